/*
 * Draws the toolbar and status-bar artwork in code and turns bitmap strips into per-image pixmaps.
 * Every shape is laid out in fractions of the square's side s, so one index gives the same picture
 * at any pixel size. Draw sends an image index to small shape helpers, DrawToolImage wraps it in a
 * transparent square, and Greyed makes the disabled look. ToolbarIcons prefers images cut from
 * strip files and falls back to the drawn ones index by index. DrawToolStrip goes the other way,
 * packing drawn images into a magenta-backed strip.
 */
#include "ToolIcons.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <array>
#include <optional>

#include "chrome/Toolbar.h"

namespace tavi::qt {

namespace {

// Colours of the artwork.
const QColor kBlue(0x2a, 0x6f, 0xd6);
const QColor kGreen(0x2e, 0x9e, 0x44);
const QColor kRed(0xd6, 0x3a, 0x2a);
const QColor kOrange(0xe8, 0x8a, 0x1a);
const QColor kGold(0xf2, 0xbe, 0x22);
const QColor kGrey(0x60, 0x66, 0x70);
const QColor kPaper(0xfa, 0xfa, 0xf6);

// Draws a block arrow in the s-by-s square at the origin: a triangular head from the tip to the
// middle, then a shaft 0.32·s tall running to the far margin. With s = 16 the margin m is 2.24, so
// a left arrow's tip is at (2.24, 8), its head ends at x = 8 and its shaft reaches x = 13.76.
// Callers pass a smaller s to place the arrow in the top-left part of a larger image.
void Arrow(QPainter& p, qreal s, bool left, const QColor& c) {
  QPainterPath path;
  const qreal m = s * 0.14, mid = s / 2;
  if (left) {
    path.moveTo(m, mid);
    path.lineTo(mid, m);
    path.lineTo(mid, mid - s * 0.16);
    path.lineTo(s - m, mid - s * 0.16);
    path.lineTo(s - m, mid + s * 0.16);
    path.lineTo(mid, mid + s * 0.16);
    path.lineTo(mid, s - m);
  } else {
    path.moveTo(s - m, mid);
    path.lineTo(mid, m);
    path.lineTo(mid, mid - s * 0.16);
    path.lineTo(m, mid - s * 0.16);
    path.lineTo(m, mid + s * 0.16);
    path.lineTo(mid, mid + s * 0.16);
    path.lineTo(mid, s - m);
  }
  path.closeSubpath();
  // The outline is a darker shade of the fill, one pixel wide up to s = 24 and s/24 beyond that.
  p.setPen(QPen(c.darker(140), qMax(1.0, s / 24)));
  p.setBrush(c);
  p.drawPath(path);
}

// Draws a sheet in r with faint text lines inset a fifth of the width on each side. The first line
// is a quarter of the way down, then one every fifth of the height while above the bottom less one
// pixel. A page 12.8 high with its top at 1.6 gets lines at 4.8, 7.36, 9.92 and 12.48.
void Page(QPainter& p, qreal s, const QRectF& r) {
  p.setPen(QPen(kGrey, qMax(1.0, s / 24)));
  p.setBrush(kPaper);
  p.drawRect(r);
  p.setPen(QPen(kGrey.lighter(150), qMax(1.0, s / 32)));
  for (qreal y = r.top() + r.height() * 0.25; y < r.bottom() - 1; y += r.height() * 0.2)
    p.drawLine(QPointF(r.left() + r.width() * 0.2, y), QPointF(r.right() - r.width() * 0.2, y));
}

// Draws bold text centred in the whole s-by-s square. Its pixel size is scale·s truncated and
// never under 6, so s = 8 with scale 0.45 gives 6, not 3. The painter keeps this font and pen
// afterwards.
void Letter(QPainter& p, qreal s, const QString& text, const QColor& c, qreal scale = 0.6) {
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(qMax(6, int(s * scale)));
  p.setFont(f);
  p.setPen(c);
  p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, text);
}

// The ten points alternate between radius 0.45·s and 0.2·s, 36 degrees apart, starting straight
// above a centre set 0.04·s below the middle. A smaller s places the star in the top-left corner,
// which the New image uses.
void Star(QPainter& p, qreal s, const QColor& c) {
  QPainterPath path;
  const QPointF centre(s / 2, s / 2 + s * 0.04);
  for (int i = 0; i < 10; ++i) {
    const qreal r = (i % 2 ? 0.2 : 0.45) * s;
    const qreal a = -M_PI / 2 + i * M_PI / 5;
    const QPointF pt(centre.x() + r * qCos(a), centre.y() + r * qSin(a));
    if (i == 0) path.moveTo(pt);
    else path.lineTo(pt);
  }
  path.closeSubpath();
  p.setPen(QPen(c.darker(150), qMax(1.0, s / 24)));
  p.setBrush(c);
  p.drawPath(path);
}

void Folder(QPainter& p, qreal s) {
  QPainterPath path;
  path.moveTo(s * 0.1, s * 0.25);
  path.lineTo(s * 0.4, s * 0.25);
  path.lineTo(s * 0.48, s * 0.33);
  path.lineTo(s * 0.9, s * 0.33);
  path.lineTo(s * 0.9, s * 0.82);
  path.lineTo(s * 0.1, s * 0.82);
  path.closeSubpath();
  p.setPen(QPen(kOrange.darker(140), qMax(1.0, s / 24)));
  p.setBrush(kGold);
  p.drawPath(path);
}

// The brush is cleared before the narrow meridian ellipse so it does not paint over the filled
// globe. Callers may stack a Letter on top.
void Globe(QPainter& p, qreal s, const QColor& c) {
  const QRectF r(s * 0.15, s * 0.15, s * 0.7, s * 0.7);
  p.setPen(QPen(c.darker(140), qMax(1.0, s / 20)));
  p.setBrush(c.lighter(150));
  p.drawEllipse(r);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(s * 0.35, s * 0.15, s * 0.3, s * 0.7));
  p.drawLine(QPointF(s * 0.15, s / 2), QPointF(s * 0.85, s / 2));
}

void Magnifier(QPainter& p, qreal s) {
  p.setPen(QPen(kGrey, qMax(1.5, s / 10), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(QColor(0xd8, 0xe8, 0xff));
  p.drawEllipse(QRectF(s * 0.14, s * 0.14, s * 0.5, s * 0.5));
  p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.86, s * 0.86));
}

// Paints toolbar image index into the s-by-s square. Each case sets its own pen and brush, because
// the painter keeps whatever the previous drawing left. w is the shared outline width: one pixel
// up to s = 16, s/16 above.
void Draw(QPainter& p, int index, qreal s) {
  const qreal w = qMax(1.0, s / 16);
  switch (index) {
    case 0: Arrow(p, s, true, kGreen); break;   // Back
    case 1: Arrow(p, s, false, kGreen); break;  // Forward
    case 2: {                                   // Stop
      QPolygonF oct;
      for (int i = 0; i < 8; ++i) {
        // The first vertex sits 22.5 degrees off the axis, so eight vertices 45 degrees apart give
        // an octagon with flat top, bottom and sides.
        const qreal a = M_PI / 8 + i * M_PI / 4;
        oct << QPointF(s / 2 + s * 0.42 * qCos(a), s / 2 + s * 0.42 * qSin(a));
      }
      p.setPen(QPen(kRed.darker(140), w));
      p.setBrush(kRed);
      p.drawPolygon(oct);
      p.setPen(QPen(Qt::white, qMax(1.5, s / 9), Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.35, s * 0.35), QPointF(s * 0.65, s * 0.65));
      p.drawLine(QPointF(s * 0.65, s * 0.35), QPointF(s * 0.35, s * 0.65));
      break;
    }
    case 3: {  // Refresh
      p.setPen(QPen(kGreen, qMax(1.5, s / 8), Qt::SolidLine, Qt::FlatCap));
      p.setBrush(Qt::NoBrush);
      const QRectF r(s * 0.2, s * 0.2, s * 0.6, s * 0.6);
      // Qt arc angles are in sixteenths of a degree. The arc starts at 60 degrees and runs 280,
      // leaving an 80-degree gap at the upper right where the head goes.
      p.drawArc(r, 60 * 16, 280 * 16);
      QPolygonF head;
      head << QPointF(s * 0.62, s * 0.06) << QPointF(s * 0.86, s * 0.27) << QPointF(s * 0.56, s * 0.38);
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawPolygon(head);
      break;
    }
    case 4: {  // Home
      QPolygonF roof;
      roof << QPointF(s * 0.5, s * 0.1) << QPointF(s * 0.92, s * 0.5) << QPointF(s * 0.08, s * 0.5);
      p.setPen(QPen(kRed.darker(140), w));
      p.setBrush(kRed);
      p.drawPolygon(roof);
      p.setPen(QPen(kGrey, w));
      p.setBrush(kPaper);
      p.drawRect(QRectF(s * 0.2, s * 0.5, s * 0.6, s * 0.38));
      p.setBrush(kOrange);
      p.drawRect(QRectF(s * 0.42, s * 0.62, s * 0.16, s * 0.26));
      break;
    }
    case 5: Magnifier(p, s); break;        // Search
    case 6: Star(p, s, kGold); break;      // Favorites
    case 7: {                              // Print
      p.setPen(QPen(kGrey, w));
      p.setBrush(kPaper);
      p.drawRect(QRectF(s * 0.28, s * 0.1, s * 0.44, s * 0.3));
      p.setBrush(QColor(0xb0, 0xb6, 0xc0));
      p.drawRoundedRect(QRectF(s * 0.1, s * 0.38, s * 0.8, s * 0.34), s * 0.06, s * 0.06);
      p.setBrush(kPaper);
      p.drawRect(QRectF(s * 0.28, s * 0.6, s * 0.44, s * 0.3));
      break;
    }
    case 8: Letter(p, s, QStringLiteral("A"), kBlue, 0.75); break;  // Font
    case 9: {                                                       // New
      Page(p, s, QRectF(s * 0.18, s * 0.1, s * 0.6, s * 0.8));
      Star(p, s * 0.5, kGold);
      break;
    }
    case 10: {  // Image
      p.setPen(QPen(kGrey, w));
      p.setBrush(QColor(0xcf, 0xe8, 0xff));
      p.drawRect(QRectF(s * 0.1, s * 0.18, s * 0.8, s * 0.64));
      QPolygonF hill;
      hill << QPointF(s * 0.12, s * 0.8) << QPointF(s * 0.4, s * 0.45) << QPointF(s * 0.6, s * 0.66)
           << QPointF(s * 0.72, s * 0.55) << QPointF(s * 0.88, s * 0.8);
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawPolygon(hill);
      p.setBrush(kGold);
      p.drawEllipse(QRectF(s * 0.62, s * 0.24, s * 0.14, s * 0.14));
      break;
    }
    case 11: {  // Full Screen
      p.setPen(QPen(kBlue, qMax(1.5, s / 10)));
      p.setBrush(Qt::NoBrush);
      const qreal a = s * 0.14, b = s * 0.86, l = s * 0.26;
      p.drawPolyline(QPolygonF{{QPointF(a, a + l), QPointF(a, a), QPointF(a + l, a)}});
      p.drawPolyline(QPolygonF{{QPointF(b - l, a), QPointF(b, a), QPointF(b, a + l)}});
      p.drawPolyline(QPolygonF{{QPointF(a, b - l), QPointF(a, b), QPointF(a + l, b)}});
      p.drawPolyline(QPolygonF{{QPointF(b - l, b), QPointF(b, b), QPointF(b, b - l)}});
      break;
    }
    case 12: {  // History
      p.setPen(QPen(kGrey, w));
      p.setBrush(kPaper);
      p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
      p.setPen(QPen(kBlue, qMax(1.5, s / 12), Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s / 2, s / 2), QPointF(s / 2, s * 0.26));
      p.drawLine(QPointF(s / 2, s / 2), QPointF(s * 0.68, s * 0.6));
      break;
    }
    case 13: {  // Email
      p.setPen(QPen(kGrey, w));
      p.setBrush(kPaper);
      p.drawRect(QRectF(s * 0.1, s * 0.24, s * 0.8, s * 0.52));
      p.drawPolyline(QPolygonF{{QPointF(s * 0.1, s * 0.24), QPointF(s / 2, s * 0.54), QPointF(s * 0.9, s * 0.24)}});
      break;
    }
    case 14: Globe(p, s, kBlue); Letter(p, s, QStringLiteral("e"), kGrey, 0.45); break;  // Encode
    case 15: {  // Utilities: a spanner
      p.setPen(QPen(kGrey, qMax(2.0, s / 6), Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.25, s * 0.75), QPointF(s * 0.62, s * 0.38));
      p.setPen(QPen(kGrey, qMax(1.5, s / 10)));
      p.setBrush(Qt::NoBrush);
      // The jaw arc starts at -30 degrees and spans 240, leaving a 120-degree opening at the
      // bottom, where the handle meets it.
      p.drawArc(QRectF(s * 0.5, s * 0.12, s * 0.38, s * 0.38), -30 * 16, 240 * 16);
      break;
    }
    case 16: {  // HTile
      p.setPen(QPen(kGrey, w));
      p.setBrush(QColor(0xdd, 0xe8, 0xf8));
      p.drawRect(QRectF(s * 0.1, s * 0.14, s * 0.8, s * 0.33));
      p.drawRect(QRectF(s * 0.1, s * 0.53, s * 0.8, s * 0.33));
      break;
    }
    case 17: Globe(p, s, kOrange); break;                              // WProxy
    case 18: Globe(p, s, kGreen); break;                               // Proxy
    case 19: {                                                         // Offline: a cut plug
      p.setPen(QPen(kGrey, qMax(1.5, s / 8), Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.1, s * 0.5), QPointF(s * 0.38, s * 0.5));
      p.drawLine(QPointF(s * 0.62, s * 0.5), QPointF(s * 0.9, s * 0.5));
      p.setPen(QPen(kRed, qMax(1.5, s / 10)));
      p.drawLine(QPointF(s * 0.42, s * 0.25), QPointF(s * 0.58, s * 0.75));
      break;
    }
    case 20: {  // Edit: a pencil over a page
      Page(p, s, QRectF(s * 0.12, s * 0.1, s * 0.56, s * 0.8));
      p.setPen(QPen(kOrange.darker(120), qMax(2.0, s / 7), Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.42, s * 0.78), QPointF(s * 0.86, s * 0.3));
      break;
    }
    case 21: Folder(p, s); Arrow(p, s * 0.6, false, kGreen); break;  // Open
    case 22: Folder(p, s); break;                                    // Stop Open (overlay below)
    case 23: Folder(p, s); break;                                    // Folder
    case 24: {                                                       // Resource: a chip
      p.setPen(QPen(kGrey, w));
      p.setBrush(QColor(0x3a, 0x40, 0x4a));
      p.drawRect(QRectF(s * 0.25, s * 0.25, s * 0.5, s * 0.5));
      for (int i = 0; i < 3; ++i) {
        const qreal t = s * (0.33 + i * 0.17);
        p.drawLine(QPointF(t, s * 0.1), QPointF(t, s * 0.25));
        p.drawLine(QPointF(t, s * 0.75), QPointF(t, s * 0.9));
      }
      break;
    }
    case 25: Letter(p, s, QStringLiteral("B"), kBlue, 0.7); break;  // B/Mode
    case 26: {                                                      // Scroll
      // The left arrow fills the top-left 0.7·s square. For the second arrow, the translations
      // move that square's centre (0.35·s, 0.35·s) onto the image centre, and the 90-degree
      // rotation turns the right arrow so it points down. save and restore keep the transform from
      // reaching later drawing.
      Arrow(p, s * 0.7, true, kBlue);
      p.save();
      p.translate(s / 2, s / 2);
      p.rotate(90);
      p.translate(-s * 0.35, -s * 0.35);
      Arrow(p, s * 0.7, false, kBlue);
      p.restore();
      break;
    }
    case 27: {  // Undo: a curved arrow
      p.setPen(QPen(kBlue, qMax(1.5, s / 8), Qt::SolidLine, Qt::FlatCap));
      p.setBrush(Qt::NoBrush);
      // The top half of an ellipse, 0 to 180 degrees; the triangle below its left end turns it
      // into an arrow curving back.
      p.drawArc(QRectF(s * 0.25, s * 0.3, s * 0.6, s * 0.5), 0, 180 * 16);
      QPolygonF head;
      head << QPointF(s * 0.1, s * 0.52) << QPointF(s * 0.4, s * 0.52) << QPointF(s * 0.25, s * 0.78);
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawPolygon(head);
      break;
    }
    case 28: {  // Save As: a disk
      p.setPen(QPen(kBlue.darker(150), w));
      p.setBrush(kBlue);
      p.drawRoundedRect(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76), s * 0.06, s * 0.06);
      p.setBrush(kPaper);
      p.drawRect(QRectF(s * 0.26, s * 0.12, s * 0.48, s * 0.3));
      p.setBrush(QColor(0xcc, 0xcc, 0xcc));
      p.drawRect(QRectF(s * 0.3, s * 0.58, s * 0.4, s * 0.3));
      break;
    }
    case 29:  // Copy
      Page(p, s, QRectF(s * 0.1, s * 0.08, s * 0.5, s * 0.62));
      Page(p, s, QRectF(s * 0.38, s * 0.3, s * 0.5, s * 0.62));
      break;
    case 30: {  // Options: a gear
      p.setPen(QPen(kGrey, qMax(2.0, s / 7)));
      for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(QPointF(s / 2 + s * 0.22 * qCos(a), s / 2 + s * 0.22 * qSin(a)),
                   QPointF(s / 2 + s * 0.4 * qCos(a), s / 2 + s * 0.4 * qSin(a)));
      }
      p.setBrush(kGrey.lighter(160));
      p.setPen(QPen(kGrey, w));
      p.drawEllipse(QPointF(s / 2, s / 2), s * 0.25, s * 0.25);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(s / 2, s / 2), s * 0.1, s * 0.1);
      break;
    }
    case 31:  // Stop All
      Draw(p, 2, s);
      p.setPen(QPen(Qt::white, w));
      break;
    case 32: Draw(p, 3, s); Letter(p, s, QStringLiteral("*"), kBlue, 0.4); break;  // Refresh All
    case 33: {  // BG Color
      const QColor colours[] = {kRed, kGreen, kBlue, kGold};
      for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(kGrey, w));
        p.setBrush(colours[i]);
        // i % 2 picks the column and i / 2 the row, each step 0.4·s. The last swatch (i = 3)
        // starts at 0.52·s and, at 0.36·s wide, ends 0.12·s from the edges.
        p.drawRect(QRectF(s * (0.12 + (i % 2) * 0.4), s * (0.12 + (i / 2) * 0.4), s * 0.36, s * 0.36));
      }
      break;
    }
    case 34:  // Group
      // Each page sits 0.14·s right of and 0.12·s below the one before, so the last one drawn
      // covers the others.
      for (int i = 0; i < 3; ++i) Page(p, s, QRectF(s * (0.1 + i * 0.14), s * (0.1 + i * 0.12), s * 0.5, s * 0.6));
      break;
    case 35: Page(p, s, QRectF(s * 0.1, s * 0.08, s * 0.6, s * 0.8)); Magnifier(p, s); break;  // Find
    case 36: Magnifier(p, s); Arrow(p, s * 0.55, false, kGreen); break;                         // Next
    case 37: {                                                                                 // Preview
      Page(p, s, QRectF(s * 0.18, s * 0.1, s * 0.64, s * 0.8));
      p.setPen(QPen(kBlue, w));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(s * 0.3, s * 0.38, s * 0.4, s * 0.24));
      p.setBrush(kBlue);
      p.drawEllipse(QPointF(s / 2, s / 2), s * 0.07, s * 0.07);
      break;
    }
    case 38: {  // Clean Histories: a broom
      p.setPen(QPen(kOrange.darker(140), qMax(1.5, s / 10), Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.8, s * 0.1), QPointF(s * 0.45, s * 0.55));
      QPolygonF brush;
      brush << QPointF(s * 0.38, s * 0.48) << QPointF(s * 0.56, s * 0.64) << QPointF(s * 0.3, s * 0.92)
            << QPointF(s * 0.08, s * 0.72);
      p.setPen(QPen(kOrange.darker(160), w));
      p.setBrush(kGold);
      p.drawPolygon(brush);
      break;
    }
    case 39: Globe(p, s, kGrey); Letter(p, s, QStringLiteral("P"), kBlue, 0.45); break;  // Set Proxy
    // Any other index, negative ones included, is drawn as its number in grey.
    default: Letter(p, s, QString::number(index), kGrey, 0.5); break;
  }
  // This runs after the switch, so the red cross lands on top of the folder that case 22 drew.
  if (index == 22) {  // Stop Open: the folder with a red cross
    p.setPen(QPen(kRed, qMax(1.5, s / 8), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.85, s * 0.85));
    p.drawLine(QPointF(s * 0.85, s * 0.5), QPointF(s * 0.5, s * 0.85));
  }
}

// Maps each pixel's grey level g to 140 + g / 3, so black becomes 140 and white 225, and cuts
// alpha to two thirds (255 becomes 170). The image is converted to non-premultiplied ARGB32 first,
// so colour and alpha can be set on their own.
QPixmap Greyed(const QPixmap& source) {
  QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int g = qGray(line[x]);
      const int v = 140 + g / 3;
      line[x] = qRgba(v, v, v, qAlpha(line[x]) * 2 / 3);
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

QPixmap DrawToolImage(int index, int size, bool disabled) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Draw(p, index, size);
  }
  QPixmap pixmap = QPixmap::fromImage(image);
  return disabled ? Greyed(pixmap) : pixmap;
}

// Returns nothing when the image is null, size is not positive or the strip is shorter than size.
// A pixel whose colour is exactly magenta becomes fully transparent, whatever its alpha. Only
// whole squares along the top size rows are kept: a strip 50 wide with size 16 yields three images
// and drops the last two columns.
std::vector<QPixmap> CutImageStrip(const QImage& strip, int size) {
  std::vector<QPixmap> images;
  if (strip.isNull() || size <= 0 || strip.height() < size) return images;
  QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFF00FF) line[x] = 0;
  }
  for (int x = 0; x + size <= argb.width(); x += size) images.push_back(QPixmap::fromImage(argb.copy(x, 0, size, size)));
  return images;
}

// An empty path or a non-file gives nothing. An unreadable file loads as a null QImage, which
// CutImageStrip also turns into nothing.
std::vector<QPixmap> LoadImageStrip(const QString& path, int size) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
  return CutImageStrip(QImage(path), size);
}

// Images 0 to count - 1 are placed side by side on magenta in an opaque RGB32 image.
QImage DrawToolStrip(int count, int size, bool disabled) {
  QImage strip(size * count, size, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 255));
  QPainter p(&strip);
  for (int i = 0; i < count; ++i) {
    // Magenta is the only transparency a bitmap has: faint edge pixels go,
    // the soft ones are blended over a light button face so edges stay smooth.
    QImage image = DrawToolImage(i, size, disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = line[x];
        const int a = qAlpha(c);
        // Pixels under a quarter of full alpha are zeroed, so drawing them leaves the magenta
        // showing.
        if (a < 64) {
          line[x] = 0;
          continue;
        }
        // Blends each channel over 0xF0 by alpha and makes the pixel opaque: black at alpha 128
        // becomes (240·127) / 255 = 119.
        const auto mix = [a](int v) { return (v * a + 0xF0 * (255 - a)) / 255; };
        line[x] = qRgba(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)), 255);
      }
    }
    p.drawImage(i * size, 0, image);
  }
  return strip;
}

// Builds one icon per index. The normal pixmap comes from the hot strip when that strip reaches
// the index, and the disabled one from the disabled strip when that strip does; otherwise each
// falls back to the drawn artwork. The two strips are checked separately, so file and drawn
// pictures can mix in one icon.
std::vector<QIcon> ToolbarIcons(const QString& hotPath, const QString& disabledPath, int size, int count) {
  const auto hot = LoadImageStrip(hotPath, size);
  const auto cold = LoadImageStrip(disabledPath, size);
  std::vector<QIcon> icons;
  for (int i = 0; i < count; ++i) {
    QIcon icon;
    const auto at = static_cast<std::size_t>(i);
    icon.addPixmap(at < hot.size() ? hot[at] : DrawToolImage(i, size, false), QIcon::Normal);
    icon.addPixmap(at < cold.size() ? cold[at] : DrawToolImage(i, size, true), QIcon::Disabled);
    // A crisp double-size rendering for high-density screens when drawing.
    if (at >= hot.size()) icon.addPixmap(DrawToolImage(i, size * 2, false), QIcon::Normal);
    icons.push_back(icon);
  }
  return icons;
}

// The shackle is the top half of an ellipse with two short legs. The gold body, drawn last, covers
// the lower ends of the legs.
QPixmap DrawLockIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  p.setPen(QPen(kGrey, qMax(1.5, s / 8)));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(s * 0.28, s * 0.08, s * 0.44, s * 0.5), 0, 180 * 16);
  p.drawLine(QPointF(s * 0.28, s * 0.33), QPointF(s * 0.28, s * 0.45));
  p.drawLine(QPointF(s * 0.72, s * 0.33), QPointF(s * 0.72, s * 0.45));
  p.setPen(QPen(kOrange.darker(150), qMax(1.0, s / 16)));
  p.setBrush(kGold);
  p.drawRoundedRect(QRectF(s * 0.16, s * 0.44, s * 0.68, s * 0.48), s * 0.08, s * 0.08);
  return QPixmap::fromImage(image);
}

// The disc is inset one pixel so its one-pixel outline stays inside the square.
QPixmap DrawHintIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kBlue.darker(130), 1));
  p.setBrush(kBlue);
  p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  Letter(p, size, QStringLiteral("i"), Qt::white, 0.7);
  return QPixmap::fromImage(image);
}

// An index outside 0 to 4 gives a null pixmap.
QPixmap DrawStatusButton(int index, int size) {
  // Offline, auto popup filter, activate new window, links in new windows, collector.
  static const int kImages[] = {19, 2, 9, 21, 29};
  if (index < 0 || index >= 5) return {};
  return DrawToolImage(kImages[index], size, false);
}

// An empty optional means the image has not been looked up yet. A miss is stored as a null QIcon
// so it is not looked up again. An out-of-range index returns a null icon without touching the
// cache.
QIcon ToolbarThemeIcon(int image) {
  static std::array<std::optional<QIcon>, chrome::kToolbarImageCount> cache;
  if (image < 0 || image >= chrome::kToolbarImageCount) return {};
  std::optional<QIcon>& slot = cache[static_cast<std::size_t>(image)];
  if (!slot) {
    const char* name = ToolbarThemeIconName(image);
    slot = name && QIcon::hasThemeIcon(QLatin1String(name)) ? QIcon::fromTheme(QLatin1String(name)) : QIcon();
  }
  return *slot;
}

QPixmap DrawGoArrow(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Arrow(p, size, false, kGreen);
  }
  return QPixmap::fromImage(image);
}

// Null entries mark images with no standard name. An out-of-range index also gives null, so
// ToolbarThemeIcon can pass any index through.
const char* ToolbarThemeIconName(int image) {
  static constexpr const char* kNames[chrome::kToolbarImageCount] = {
      "go-previous", "go-next", "process-stop", "view-refresh", "go-home", "system-search", "user-bookmarks",
      "document-print", "preferences-desktop-font", "window-new", "image-x-generic", "view-fullscreen",
      "document-open-recent", "mail-send", nullptr, "applications-utilities", nullptr, nullptr, nullptr,
      "network-offline", "accessories-text-editor", "document-open", nullptr, "folder", nullptr, nullptr, nullptr,
      "edit-undo", "document-save-as", "edit-copy", "preferences-system", nullptr, nullptr, nullptr, nullptr,
      "edit-find", nullptr, "document-print-preview", "edit-clear", nullptr};
  return image >= 0 && image < chrome::kToolbarImageCount ? kNames[image] : nullptr;
}

}  // namespace tavi::qt
