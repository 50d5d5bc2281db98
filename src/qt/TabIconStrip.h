#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <array>

namespace tavi::qt {

// The tab bar's 16x16 state icons by image index: 0-3 the quarters of the
// loading animation, 4 locked, 5 finished in the background, 6 protected,
// 7 auto-saved; and the quick-close icon. The built-in images are drawn
// here; a skin's strip ("TAB_IMAGE_PATH") replaces them.
class TabIconStrip {
 public:
  static constexpr int kIconSize = 16;
  static constexpr int kCount = 8;

  // The built-in strip.
  TabIconStrip();

  // A skin's bitmap cut into squares of 16 pixels, magenta (255, 0, 255)
  // transparent. Images the bitmap lacks (or an unreadable file) stay built-in.
  static TabIconStrip FromBitmap(const QString& path);

  // The icon of an image index; a null icon for -1 and any other index.
  QIcon icon(int index) const;
  // The close icon of the quick-close button.
  const QIcon& closeIcon() const { return close_; }

  // One built-in image drawn at `scale` times 16 pixels.
  static QPixmap DrawBuiltIn(int index, int scale = 1);
  static QPixmap DrawClose(int scale = 1);

 private:
  std::array<QIcon, kCount> icons_;
  QIcon close_;
};

}  // namespace tavi::qt
