#include "BandToolBar.h"

#include <algorithm>

namespace tavi::qt {

BandToolBar::BandToolBar(QWidget* parent) : QToolBar(parent) {
  // Qt floats a band while it is dragged to another place of the bar area.
  connect(this, &QToolBar::topLevelChanged, this, [this] { SetStoredWidth(std::nullopt); });
}

void BandToolBar::SetStoredWidth(std::optional<int> width) {
  if (width && *width < 1) width.reset();
  // A damaged file's width stays one the layout can add up.
  if (width) width = std::min(*width, QWIDGETSIZE_MAX);
  if (width == storedWidth_) return;
  storedWidth_ = width;
  updateGeometry();
}

QSize BandToolBar::sizeHint() const {
  QSize hint = QToolBar::sizeHint();
  if (storedWidth_ && orientation() == Qt::Horizontal) hint.setWidth(*storedWidth_);
  return hint;
}

}  // namespace tavi::qt
