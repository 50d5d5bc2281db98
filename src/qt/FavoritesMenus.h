#pragma once
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QToolBar>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BandToolBar.h"
#include "QtCommandActions.h"
#include "favorites/FavoritesBuild.h"

class QToolButton;

namespace tavi::commands {
class CommandRouter;
}

namespace tavi::qt {

// The pictures of the favorites menus, bars and trees: the desktop theme's
// folder and page icons, drawn ones where the theme has none. Made once.
class FavoriteIcons {
 public:
  static const QIcon& Folder();
  static const QIcon& OpenFolder();
  static const QIcon& Page();
  // The icon of a favorites tree image (0 folder, 1 favorite, 2 open folder,
  // 4 most-favorite favorite, 5 most-favorite folder, 6 its open form).
  static QIcon TreeImage(int image);
};

// Dynamic properties of the favorites actions and menus.
namespace favorite_props {
// The command id of an action or button: the property MenuBuilder::CommandIdOf reads.
inline constexpr const char* kCommandId = "taviCommandId";
// A most-favorite item: its text is red.
inline constexpr const char* kRed = "taviFavoriteRed";
// A folder's menu: the folder's path in the favorites build.
inline constexpr const char* kFolderPath = "taviFavoritesFolder";
}  // namespace favorite_props

// A favorites folder's menu: draws most-favorite items in red and shows each
// item's address as its tool tip.
class FavoritesMenu : public QMenu {
 public:
  explicit FavoritesMenu(const QString& title, QWidget* parent = nullptr);

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

// The same red text for a menu made elsewhere (the main menu's Favorites
// pop-up): set as that menu's style.
class FavoriteItemStyle : public QProxyStyle {
 public:
  FavoriteItemStyle();
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

// Makes an option's texts red (normal and highlighted).
void PaintTextRed(QStyleOptionMenuItem& option);

class FavoritesBar;

// Renders the installed favorites build into Qt menus and bars:
//  - the items after the fixed ones of a menu (the Favorites menu: after its
//    four fixed items), and after every install again;
//  - folders as sub-menus whose items are made when they are first about to
//    show; a folder still not read (a placeholder in the build) is read then
//    (ListFolder with its Order value) and filled in the model;
//  - favorites and folder commands as actions carrying their command id
//    (run through the router); items without a command are disabled; most
//    favorites red;
//  - the Links Bar and the Favorites Bar (see FavoritesBar).
class FavoritesMenuFiller : public QObject {
 public:
  struct Deps {
    favorites::FavoritesMenuModel& model;
    commands::CommandRouter& router;
    CommandContextFn context;
    // What filling a folder on first opening needs: the build settings now
    // (BuildSettingsFrom(options, language)), the hidden-files switch and the
    // folders' Order values (RegistryOrderSource over the UI thread's registry).
    std::function<favorites::BuildSettings()> settings;
    std::function<bool()> showHidden;
    favorites::OrderSource order;
  };

  explicit FavoritesMenuFiller(Deps deps, QObject* parent = nullptr);

  // The menu whose items after the first `fixedCount` are the build's. Rendered
  // at once and after each Render(). Its style becomes FavoriteItemStyle.
  void AttachMenu(QMenu* menu, int fixedCount);
  void AttachBar(FavoritesBar* bar);

  // Renders the installed build into the attached menu and bars (connect it
  // to FavoritesBuilder::installed).
  void Render();

  // A menu showing a folder of the build (a bar button's drop-down), made
  // when it is about to show.
  FavoritesMenu* NewFolderMenu(const std::string& folderPath, const QString& title, QWidget* parent);

  // Fills `menu` now, as if it were about to show (its folder read when still
  // a placeholder). False when its folder is not in the installed build.
  bool Populate(QMenu* menu);

  // Adds one level of items to `menu`.
  void AddItems(QMenu* menu, const std::vector<favorites::FavoriteItem>& items);

  favorites::FavoritesMenuModel& model() { return d_.model; }
  void Execute(int commandId);

 private:
  void AboutToShow(QMenu* menu);

  Deps d_;
  QPointer<QMenu> menu_;
  int fixedCount_ = 0;
  std::vector<QPointer<FavoritesBar>> bars_;
};

// The Links Bar (band 32866: the fixed "Links " button, 32872, then the
// links folder's entries) or the Favorites Bar (band 32953: one button per
// top-level folder). A folder button drops its folder's menu at its
// lower-left corner, one pixel below; a favorite button runs its command.
class FavoritesBar : public BandToolBar {
 public:
  enum class Kind { Links, Favorites };

  FavoritesBar(Kind kind, FavoritesMenuFiller& filler, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  int bandId() const;
  // Replaces the build's buttons (the fixed one stays).
  void Render(const std::vector<favorites::BarButton>& buttons);
  // The buttons in order, the fixed one first.
  std::vector<QToolButton*> Buttons() const;
  // The drop-down of a folder button (made on its first use), or null.
  QMenu* DropDown(QToolButton* button);

 private:
  void ShowDropDown(QToolButton* button);

  Kind kind_;
  FavoritesMenuFiller& filler_;
  std::vector<QAction*> actions_;  // the build's buttons
  std::map<QAction*, QPointer<QMenu>> dropDowns_;
  QAction* fixed_ = nullptr;
};

}  // namespace tavi::qt
