#include "BandToolBar.h"

namespace tavi::qt {

void BandToolBar::SetStoredWidth(std::optional<int> width) {
  if (width && *width < 1) width.reset();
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
