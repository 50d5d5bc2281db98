#pragma once
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <vector>

namespace tavi::qt {

// The program's own toolbar artwork: image `index` (the order of the toolbar
// bitmap, 0 Back .. 39 Set Proxy) drawn at `size` pixels; `disabled` draws it
// greyed.
QPixmap DrawToolImage(int index, int size, bool disabled);

// A bitmap strip cut into square images of `size`; magenta (255, 0, 255) is
// transparent. Empty when the file cannot be read.
std::vector<QPixmap> CutImageStrip(const QImage& strip, int size);
std::vector<QPixmap> LoadImageStrip(const QString& path, int size);

// The whole strip of `count` drawn images, as the built-in bitmaps hold it
// (magenta background).
QImage DrawToolStrip(int count, int size, bool disabled);

// The toolbar's icons: the normal and disabled strips from the files, each
// image falling back to the drawn one when a strip is missing or short.
std::vector<QIcon> ToolbarIcons(const QString& hotPath, const QString& disabledPath, int size, int count);

// Status bar pictures: the padlock, the hint marker and the five strip buttons.
QPixmap DrawLockIcon(int size);
QPixmap DrawHintIcon(int size);
QPixmap DrawStatusButton(int index, int size);
// The Go button's built-in picture: an arrow pointing right.
QPixmap DrawGoArrow(int size);

// The freedesktop icon name of a toolbar image ("go-previous" for Back, ...);
// null for an image no standard name stands for.
const char* ToolbarThemeIconName(int image);
// The desktop theme's icon of a toolbar image; null when the theme has none.
// Looked up once per image and run (a theme lookup reads many folders).
QIcon ToolbarThemeIcon(int image);

}  // namespace tavi::qt
