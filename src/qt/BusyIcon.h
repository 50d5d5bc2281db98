#pragma once
#include <QIcon>
#include <QObject>
#include <functional>
#include <vector>

class QTimer;
class QWidget;

namespace tavi::chrome {
class SkinManager;
}

namespace tavi::qt {

// The main window's small icon while pages load ("AnimateIcon"): whether any
// window is loading is looked at every 1.5 s; while one is, the icon shows
// the next frame every 250 ms, and the window's own icon comes back when
// none is. The frames are the skin's "ANIMATE_ICON_PATH" strip (16 x 16, its
// first frame also the window's icon) or the built-in loading pictures.
class BusyIcon : public QObject {
  Q_OBJECT

 public:
  struct Deps {
    QWidget& window;
    const chrome::SkinManager& skin;
    std::function<bool()> animate;     // the option "AnimateIcon"
    std::function<bool()> anyLoading;  // a browser window is loading
  };
  explicit BusyIcon(Deps deps, QObject* parent = nullptr);

  // The frames and the window's icon from the selected skin again.
  void ReloadSkin();
  bool animating() const { return animating_; }
  int frame() const { return frame_; }

 private:
  void Check();
  void Step();
  void ShowResting();

  Deps d_;
  QTimer* check_ = nullptr;
  QTimer* step_ = nullptr;
  std::vector<QIcon> frames_;
  QIcon resting_;
  bool animating_ = false;
  int frame_ = 0;
};

}  // namespace tavi::qt
