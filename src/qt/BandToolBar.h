#pragma once
#include <QToolBar>
#include <optional>

namespace tavi::qt {

// A band of the main window's bar area. Qt lays the bands of a row out at
// their size hints (the last one takes the rest of the row) until the user
// drags a band's handle, and ignores a plain resize. A band given the width
// it had when the program last ended reports that width as its hint, so it
// comes back as wide as the user left it; dragging it afterwards works as for
// any tool bar, and a band the user takes out of its row (to another row or
// floating) gets its natural width there.
class BandToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit BandToolBar(QWidget* parent = nullptr);

  // The width to lay the band out at while it is horizontal; nullopt or a
  // width below 1 gives the band its natural width again.
  void SetStoredWidth(std::optional<int> width);
  std::optional<int> storedWidth() const { return storedWidth_; }

  QSize sizeHint() const override;

 private:
  std::optional<int> storedWidth_;
};

}  // namespace tavi::qt
