/*
 * Holds one process-wide list of favorites bar images cut from a skin bitmap and hands out the
 * folder and page icons. When the list lacks an image, FavoriteIcons supplies it.
 * RefreshFavoritesBarImages reapplies the icons to the bars already built.
 */
#include "FavoritesBarImages.h"

#include <QAction>
#include <QToolBar>
#include <QVariant>
#include <QWidget>
#include <vector>

#include "FavoritesMenus.h"
#include "ToolIcons.h"

namespace tavi::qt {

namespace {
// The list is empty until SetFavoritesBarImages fills it.
std::vector<QPixmap>& SkinImages() {
  static std::vector<QPixmap> images;
  return images;
}
}  // namespace

// The whole list is replaced, so a strip with fewer images brings back the fallback icons.
void SetFavoritesBarImages(const QString& skinBitmap) { SkinImages() = LoadImageStrip(skinBitmap, 16); }

QIcon FavoritesBarFolderIcon() {
  const auto& images = SkinImages();
  // Image 0 is the folder and image 1 the page.
  return images.size() > 0 ? QIcon(images[0]) : FavoriteIcons::Folder();
}

QIcon FavoritesBarPageIcon() {
  const auto& images = SkinImages();
  return images.size() > 1 ? QIcon(images[1]) : FavoriteIcons::Page();
}

void RefreshFavoritesBarImages(QWidget& root) {
  for (QToolBar* toolBar : root.findChildren<QToolBar*>()) {
    auto* bar = dynamic_cast<FavoritesBar*>(toolBar);
    if (!bar) continue;
    for (QAction* action : bar->actions()) {
      // Only actions that already show an icon and carry a command id are touched; a folder path
      // property selects the folder icon.
      if (action->icon().isNull() || !action->property(favorite_props::kCommandId).isValid()) continue;
      action->setIcon(action->property(favorite_props::kFolderPath).isValid() ? FavoritesBarFolderIcon()
                                                                               : FavoritesBarPageIcon());
    }
  }
}

}  // namespace tavi::qt
