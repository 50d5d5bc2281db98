#pragma once
#include <QIcon>
#include <QString>

class QWidget;

namespace tavi::qt {

// The pictures of the favorites bar and the links bar: a skin's
// "FAV_IMAGE_PATH" strip cut into 16 x 16 images (0 a folder, 1 a favorite,
// magenta transparent), or the program's own where the strip has none.
void SetFavoritesBarImages(const QString& skinBitmap);
QIcon FavoritesBarFolderIcon();
QIcon FavoritesBarPageIcon();
// Gives the buttons of the bars below `root` the current pictures.
void RefreshFavoritesBarImages(QWidget& root);

}  // namespace tavi::qt
