/*
 * Supplies the pictures for the system-buttons toolbar and keeps its actions in step with the
 * button list it is given. SystemButtonIcons cuts icons from the skin's image strip when the skin
 * names one with a usable size, and paints any missing ones with QPainter in the palette's
 * button-text colour, plus a faded copy for the disabled state. The bar stores the last button
 * list so ReloadImages can reassign icons to existing actions by command id. RebuildSystemBar
 * instead recreates every action from the list and then refreshes their states.
 */
#include "SystemButtonsBar.h"

#include <QAction>
#include <algorithm>
#include <QPainter>

#include "QtPlatform.h"
#include "ToolIcons.h"
#include "chrome/SkinManager.h"
#include "commands/CommandRouter.h"

namespace tavi::qt {

namespace {

constexpr int kBuiltInSize = 16;

// The built-in picture of a button: window-control glyphs in the desktop's text colour.
QPixmap DrawSystemButton(int index, int size, const QColor& ink) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  // The stroke grows with the size but never drops below 1.5 px; at the built-in 16 px it is 16 /
  // 9 ≈ 1.78 px.
  const qreal w = qMax(1.5, s / 9);
  p.setPen(QPen(ink, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  const auto cross = [&](const QRectF& r) {
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
  };
  switch (index) {
    case 0:
    case 1: {  // previous, next: a solid triangle
      QPolygonF tri;
      // Points are fractions of the side, so the glyph scales with any size; index 0 points left,
      // index 1 points right.
      if (index == 0) tri << QPointF(s * 0.3, s / 2) << QPointF(s * 0.68, s * 0.22) << QPointF(s * 0.68, s * 0.78);
      else tri << QPointF(s * 0.7, s / 2) << QPointF(s * 0.32, s * 0.22) << QPointF(s * 0.32, s * 0.78);
      p.setPen(QPen(ink, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(ink);
      p.drawPolygon(tri);
      break;
    }
    case 2: {  // close all: two windows, the front one crossed
      p.setPen(QPen(ink, qMax(1.0, s / 16)));
      p.drawRect(QRectF(s * 0.34, s * 0.12, s * 0.54, s * 0.5));
      // Clear mode punches a transparent hole where the front window goes, so the back window's
      // outline does not show through it.
      p.setCompositionMode(QPainter::CompositionMode_Clear);
      p.fillRect(QRectF(s * 0.08, s * 0.32, s * 0.58, s * 0.58), Qt::transparent);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      p.setPen(QPen(ink, w));
      cross(QRectF(s * 0.16, s * 0.4, s * 0.42, s * 0.42));
      break;
    }
    case 3:  // minimise: a bar at the bottom
      p.drawLine(QPointF(s * 0.22, s * 0.74), QPointF(s * 0.78, s * 0.74));
      break;
    case 4: {  // restore: two overlapping windows
      p.setPen(QPen(ink, qMax(1.0, s / 14)));
      p.drawRect(QRectF(s * 0.36, s * 0.18, s * 0.44, s * 0.4));
      p.setCompositionMode(QPainter::CompositionMode_Clear);
      p.fillRect(QRectF(s * 0.2, s * 0.4, s * 0.44, s * 0.4), Qt::transparent);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      p.drawRect(QRectF(s * 0.2, s * 0.4, s * 0.44, s * 0.4));
      p.drawLine(QPointF(s * 0.2, s * 0.45), QPointF(s * 0.64, s * 0.45));
      break;
    }
    // Every index other than 0 to 4 draws this cross, negative ones included.
    default:  // close: a cross
      cross(QRectF(s * 0.26, s * 0.26, s * 0.48, s * 0.48));
      break;
  }
  return QPixmap::fromImage(image);
}

}  // namespace

std::vector<QIcon> SystemButtonIcons(const chrome::SkinManager& skin) {
  const QColor ink = QPalette().color(QPalette::ButtonText);
  std::vector<QPixmap> cut;
  int size = kBuiltInSize;
  // With no current skin the path stays empty and every picture is drawn.
  const std::string path = skin.Current().empty() ? std::string() : skin.GetSkinString("TOOLBAR", "SYSTEMBAR_IMAGE_PATH", "");
  if (!path.empty()) {
    size = skin.GetSkinInt("TOOLBAR", "SYSTEMBAR_IMAGE_SIZE", 15);
    // A size outside 1 to 256 is ignored and the built-in 16 px drawings are used; a short strip
    // leaves the remaining pictures to be drawn.
    if (size > 0 && size <= 256) cut = LoadImageStrip(ToQ((skin.SkinFolder() / path).string()), size);
    else size = kBuiltInSize;
  }
  std::vector<QIcon> icons;
  for (std::size_t i = 0; i < windows::kSystemButtons.size(); ++i) {
    QIcon icon;
    if (i < cut.size()) {
      // A cut picture is added without a mode, so QIcon derives its disabled look itself.
      icon.addPixmap(cut[i]);
    } else {
      icon.addPixmap(DrawSystemButton(static_cast<int>(i), size, ink), QIcon::Normal);
      QColor grey = ink;
      // Alpha 90 of 255 fades the drawn glyph for the disabled state.
      grey.setAlpha(90);
      icon.addPixmap(DrawSystemButton(static_cast<int>(i), size, grey), QIcon::Disabled);
    }
    icons.push_back(icon);
  }
  return icons;
}

SystemButtonsBar::SystemButtonsBar(Deps deps, QWidget* parent)
    : CommandToolBar(deps.router, deps.context, parent), d_(std::move(deps)) {
  setObjectName(QStringLiteral("SystemBar32792"));
  setIconSize(QSize(kBuiltInSize, kBuiltInSize));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  ReloadImages();
}

void SystemButtonsBar::ReloadImages() {
  icons_ = SystemButtonIcons(d_.skin);
  if (!icons_.empty()) {
    // The first icon's size becomes the bar's icon size, so a 15 px skin strip replaces the 16 px
    // default set in the constructor.
    const QList<QSize> sizes = icons_.front().availableSizes();
    if (!sizes.isEmpty()) setIconSize(sizes.front());
  }
  for (QAction* a : actions()) {
    // Each action's data holds its command id, matched against the stored buttons to find its
    // picture; actions with no match or an out-of-range image keep their current icon.
    const auto it = std::find_if(buttons_.begin(), buttons_.end(),
                                 [&](const windows::SystemButton& b) { return b.command == a->data().toInt(); });
    if (it != buttons_.end() && it->image >= 0 && it->image < static_cast<int>(icons_.size()))
      a->setIcon(icons_[static_cast<std::size_t>(it->image)]);
  }
}

void SystemButtonsBar::RebuildSystemBar(const std::vector<windows::SystemButton>& buttons) {
  // Stored so a later ReloadImages can find each action's picture.
  buttons_ = buttons;
  clear();
  for (const windows::SystemButton& b : buttons) {
    const QIcon icon = b.image >= 0 && b.image < static_cast<int>(icons_.size())
                           ? icons_[static_cast<std::size_t>(b.image)]
                           : QIcon();
    // Without a caption function the button gets an empty caption; an image index outside the icon
    // list gives an empty icon.
    AddCommandButton(icon, d_.caption ? d_.caption(b.command) : QString(), b.command);
  }
  RefreshStates();
}

}  // namespace tavi::qt
