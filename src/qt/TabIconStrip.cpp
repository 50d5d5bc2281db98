/*
 * Makes the tab bar's state icons and its quick-close icon, either drawn in code or cut from a
 * skin bitmap. Each drawing helper paints into a 16-unit square, and DrawBuiltIn scales that
 * square so one QIcon can hold a 16- and a 32-pixel copy. FromBitmap starts from the built-in
 * strip and replaces only the cells the bitmap supplies, so its close icon and any missing images
 * stay built-in.
 */
#include "TabIconStrip.h"

#include <QImage>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>

namespace tavi::qt {
namespace {

// Holding the 1x and 2x pixmaps lets the QIcon pick the sharper copy on high-density screens.
QIcon BuiltInIcon(int index) {
  QIcon icon;
  icon.addPixmap(TabIconStrip::DrawBuiltIn(index, 1));
  icon.addPixmap(TabIconStrip::DrawBuiltIn(index, 2));
  return icon;
}


// Shapes sit on half-pixel coordinates so that 1-pixel antialiased pens fall on pixel centres.
void LoadingQuarter(QPainter& p, int quarter) {
  const QRectF circle(1.5, 1.5, 13, 13);
  p.setPen(QPen(QColor(120, 120, 120), 1));
  p.setBrush(QColor(235, 240, 248));
  p.drawEllipse(circle);
  // The filled quarter runs clockwise from twelve o'clock.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 110, 210));
  // Angles are in sixteenths of a degree, counter-clockwise from three o'clock; for quarter 1 the
  // start is 0° and the span of -90° reaches six o'clock.
  p.drawPie(circle, (90 - 90 * quarter) * 16, -90 * 16);
  // The ring is drawn again so the outline sits on top of the fill.
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(circle);
}

void Padlock(QPainter& p) {
  QPen shackle(QColor(90, 90, 90), 1.8);
  p.setPen(shackle);
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
  p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
  p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
  p.setPen(QPen(QColor(130, 90, 10), 1));
  QLinearGradient body(0, 7, 0, 15);
  body.setColorAt(0, QColor(250, 210, 80));
  body.setColorAt(1, QColor(210, 150, 20));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7), 1.2, 1.2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 60, 0));
  p.drawEllipse(QRectF(7, 9.5, 2, 2));
  p.drawRect(QRectF(7.6, 10.5, 0.8, 2.5));
}

void FinishedDot(QPainter& p) {
  QRadialGradient g(QPointF(6.5, 6.5), 7);
  g.setColorAt(0, QColor(140, 235, 120));
  g.setColorAt(1, QColor(30, 150, 40));
  p.setPen(QPen(QColor(20, 100, 30), 1));
  p.setBrush(g);
  p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
}

void Shield(QPainter& p) {
  QPainterPath path;
  path.moveTo(8, 1.5);
  path.lineTo(14, 3.5);
  path.cubicTo(14, 9.5, 11.5, 12.5, 8, 14.5);
  path.cubicTo(4.5, 12.5, 2, 9.5, 2, 3.5);
  path.closeSubpath();
  QLinearGradient g(2, 0, 14, 0);
  g.setColorAt(0, QColor(90, 140, 230));
  g.setColorAt(1, QColor(30, 70, 170));
  p.setPen(QPen(QColor(20, 40, 110), 1));
  p.setBrush(g);
  p.drawPath(path);
  p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(5.2, 7.8), QPointF(7.3, 10), QPointF(10.8, 5.5)}));
}

void Disk(QPainter& p) {
  QPainterPath body;
  body.moveTo(1.5, 1.5);
  body.lineTo(12.5, 1.5);
  body.lineTo(14.5, 3.5);
  body.lineTo(14.5, 14.5);
  body.lineTo(1.5, 14.5);
  body.closeSubpath();
  p.setPen(QPen(QColor(20, 30, 70), 1));
  p.setBrush(QColor(50, 80, 170));
  p.drawPath(body);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 205, 215));
  p.drawRect(QRectF(4, 2, 7, 4.5));  // shutter
  p.setBrush(QColor(50, 80, 170));
  p.drawRect(QRectF(8.5, 2.8, 1.6, 2.9));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3.5, 8.5, 9, 5.5));  // label
  p.setPen(QPen(QColor(150, 150, 170), 0.7));
  p.drawLine(QPointF(4.5, 10.3), QPointF(11.5, 10.3));
  p.drawLine(QPointF(4.5, 12.2), QPointF(11.5, 12.2));
}

}  // namespace

// Out-of-range indices still get a transparent pixmap of the requested size, and painting only
// begins after that check; at scale 2 the pixmap is 32x32.
QPixmap TabIconStrip::DrawBuiltIn(int index, int scale) {
  QPainter p;
  QPixmap pm(kIconSize * scale, kIconSize * scale);
  pm.fill(Qt::transparent);
  if (index < 0 || index >= kCount) return pm;
  p.begin(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Scaling lets every helper use the same 16-unit coordinates at any size.
  p.scale(scale, scale);
  switch (index) {
    case 0: case 1: case 2: case 3: LoadingQuarter(p, index); break;
    case 4: Padlock(p); break;
    case 5: FinishedDot(p); break;
    case 6: Shield(p); break;
    case 7: Disk(p); break;
  }
  p.end();
  return pm;
}

QPixmap TabIconStrip::DrawClose(int scale) {
  QPixmap pm(kIconSize * scale, kIconSize * scale);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  p.setPen(QPen(QColor(150, 40, 30), 1));
  p.setBrush(QColor(215, 75, 60));
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
  p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5, 5), QPointF(11, 11));
  p.drawLine(QPointF(11, 5), QPointF(5, 11));
  return pm;
}

TabIconStrip::TabIconStrip() {
  for (int i = 0; i < kCount; ++i) icons_[static_cast<size_t>(i)] = BuiltInIcon(i);
  close_.addPixmap(DrawClose(1));
  close_.addPixmap(DrawClose(2));
}

TabIconStrip TabIconStrip::FromBitmap(const QString& path) {
  TabIconStrip strip;
  QImage image(path);
  if (image.isNull()) return strip;
  // After conversion each pixel is one QRgb, so the loop can read whole scan lines.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFFu) == 0xFF00FFu) line[x] = 0;
  }
  // A bitmap 100 pixels wide gives 6 cells, so images 6 and 7 stay built-in; any rows below the
  // first 16 are ignored.
  const int available = std::min(kCount, image.width() / kIconSize);
  for (int i = 0; i < available; ++i) {
    // A bitmap shorter than 16 pixels gives shorter cells.
    const QImage cell = image.copy(i * kIconSize, 0, kIconSize, std::min(kIconSize, image.height()));
    strip.icons_[static_cast<size_t>(i)] = QIcon(QPixmap::fromImage(cell));
  }
  return strip;
}

QIcon TabIconStrip::icon(int index) const {
  // A null icon covers -1 and every other out-of-range index.
  if (index < 0 || index >= kCount) return {};
  return icons_[static_cast<size_t>(index)];
}

}  // namespace tavi::qt
