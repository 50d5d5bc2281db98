#pragma once
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QToolBar>
#include <functional>
#include <map>
#include <optional>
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
  // An icon with the most-favorite mark on it.
  static QIcon WithMostMark(const QIcon& base);
};

// Dynamic properties of the favorites actions and menus.
namespace favorite_props {
// The command id of an action or button: the property MenuBuilder::CommandIdOf reads.
inline constexpr const char* kCommandId = "taviCommandId";
// A most-favorite item: its text is red.
inline constexpr const char* kRed = "taviFavoriteRed";
// A folder's menu: the folder's path in the favorites build.
inline constexpr const char* kFolderPath = "taviFavoritesFolder";
// An entry of a menu: its file or folder (folders with a trailing "/"), whether
// it is a folder, its address and whether it is a ".url" file.
inline constexpr const char* kEntryPath = "taviFavoriteEntryPath";
inline constexpr const char* kEntryFolder = "taviFavoriteEntryFolder";
inline constexpr const char* kEntryAddress = "taviFavoriteEntryAddress";
inline constexpr const char* kEntryUrl = "taviFavoriteEntryUrl";
}  // namespace favorite_props

// A favorites folder's menu: draws most-favorite items in red and shows each
// item's address as its tool tip.
class FavoritesMenu : public QMenu {
 public:
  explicit FavoritesMenu(const QString& title, QWidget* parent = nullptr);
  // The columns the menu is laid out in (more than one when it is taller
  // than the screen and may not scroll).
  int columns() const { return columnCount(); }

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

// The style of the favorites menus: the red text of most favorites also in a
// menu made elsewhere (the main menu's Favorites pop-up), and how a menu taller
// than the screen is laid out: in columns side by side, or ("SingleMenu") in
// one column that scrolls, as also a menu whose columns would be wider than
// the screen.
class FavoriteItemStyle : public QProxyStyle {
 public:
  // `singleColumn` is asked each time a menu lays itself out; none: columns.
  explicit FavoriteItemStyle(std::function<bool()> singleColumn = {});
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;

 private:
  std::function<bool()> singleColumn_;
};

// Makes an option's texts red (normal and highlighted).
void PaintTextRed(QStyleOptionMenuItem& option);

class FavoritesBar;
class FavoriteItemMenu;
class SiteIcons;
struct FavoriteTarget;

// Renders the installed favorites build into Qt menus and bars:
//  - the items after the fixed ones of a menu (the Favorites menu: after its
//    four fixed items), and after every install again;
//  - folders as sub-menus whose items are made when they are first about to
//    show; a folder still not read (a placeholder in the build) is read then
//    (ListFolder with its Order value) and filled in the model;
//  - favorites and folder commands as actions carrying their command id
//    (run through the router); items without a command are disabled; most
//    favorites red;
//  - the Links Bar and the Favorites Bar (see FavoritesBar);
//  - a right-click on a favorite or folder of its menus and bars shows that
//    entry's menu (FavoriteItemMenu, when one is set).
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
    // "SingleMenu": a menu taller than the screen scrolls in one column
    // instead of being split into columns.
    std::function<bool()> singleMenu = {};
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

  // The right-click menu of the entries (not owned; null: none).
  void SetItemMenu(FavoriteItemMenu* itemMenu) { itemMenu_ = itemMenu; }
  bool HasItemMenu() const { return itemMenu_ != nullptr; }
  // The sites' icons (not owned; null: favorites show the theme's page icon).
  void SetSiteIcons(SiteIcons* icons);
  // Gives a favorite's action its site's icon, now when it is at hand, else
  // once it has been read.
  void ApplySiteIcon(QAction* action, const std::string& address);
  // The entry an action of the menus or bars shows, if it is one.
  std::optional<FavoriteTarget> TargetOf(const QAction* action) const;
  // Shows the entry menu of `action` at `global` and runs its choice; true
  // when the action is an entry (the click is then used up).
  bool ShowItemMenu(QAction* action, const QPoint& global, QWidget* parent);
  // The same once the event being handled is done (what a right-click does).
  void ShowItemMenuLater(QAction* action, const QPoint& global, QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AboutToShow(QMenu* menu);
  void WatchRightClicks(QMenu* menu);
  void SetMenuStyle(QMenu* menu);

  Deps d_;
  QPointer<QMenu> menu_;
  int fixedCount_ = 0;
  std::vector<QPointer<FavoritesBar>> bars_;
  FavoriteItemMenu* itemMenu_ = nullptr;
  SiteIcons* siteIcons_ = nullptr;
  std::multimap<QString, QPointer<QAction>> awaitingIcons_;  // by host
};

// The Links Bar (band 32866: the fixed "Links " button, 32872, then the
// links folder's entries) or the Favorites Bar (band 32953: one button per
// top-level folder). A folder button drops its folder's menu at its
// lower-left corner, one pixel below; a favorite button runs its command. A
// right-click on a button of the build shows its entry's menu.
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ShowDropDown(QToolButton* button);

  Kind kind_;
  FavoritesMenuFiller& filler_;
  std::vector<QAction*> actions_;  // the build's buttons
  std::map<QAction*, QPointer<QMenu>> dropDowns_;
  QAction* fixed_ = nullptr;
};

}  // namespace tavi::qt
