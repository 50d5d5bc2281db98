#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandRouter.h"
#include "favorites/BookmarkHtml.h"
#include "favorites/FavoritesBuild.h"
#include "favorites/GroupFile.h"
#include "favorites/OrganizeGroups.h"

namespace tavi::settings {
struct Options;
}

// The favorites and groups commands of the main frame:
//   4992 + n      open favorite n (menu item or Links Bar button)
//   4096 + k      "Open All Favorites" of folder k, 4736 + k "Open Most Favorites"
//   25120 + k     "Add URL here..." for folder k
//   32872 / 32907 the links folder's entries: all / most favorites
//   32901         "Open &Startup Favorites"
//   32803         "&Add To Favorites..." (the active window's page)
//   32804         "Organize Favorites..."
//   32805 / 32806 "Import Favorites..." / "Export Favorites..." (bookmark HTML)
//   32894         the favorites pane's "Best" switch ("MostFavChked")
//   24577 + i     open group i + 1 of the Groups menu
//   24833 + i     add the page to group i + 1 (the tab-menu window's page when
//                 the command comes from the tab menu, else the active one)
//   33023         "Save Windows As Group..."
//   32977         "&Organize Groups..."
// and the start-up modes that open a favorites folder or a group. Everything
// outside the core (windows, dialogs, file choosers) comes in through Deps.
namespace tavi::favorites {

// The "Add to Favorite" dialog: the name (the page's title made a safe file
// name at first), the address and the folder it goes into.
struct AddFavoriteDialogModel {
  std::string name;
  std::string url;
  std::string folder;  // full path, trailing "/"
  bool OkEnabled() const;
};

struct PageRef {
  std::string url;
  std::string title;
};

struct BookmarkFileRequest {
  std::string file;    // the bookmark HTML file
  std::string folder;  // the favorites folder imported into or exported
};

class FavoritesCommands : public commands::CommandTarget {
 public:
  struct Deps {
    settings::Options& options;
    FavoritesMenuModel& menu;
    const GroupsFolder& groups;
    RebuildTrigger& rebuild;
    std::string favoritesRoot;
    bool showHidden = false;  // hidden favorites are listed
    // The folders' stored menu order (exports follow it); may be empty.
    OrderSource order;
    // Ctrl is held (a favorite then opens in a new window).
    std::function<bool()> ctrlHeld;
    // The active window's page; nullopt while no window is open.
    std::function<std::optional<PageRef>()> activePage;
    // The page a command is for: the tab-menu window's when `context` names
    // one, else the active window's.
    std::function<std::optional<PageRef>(const commands::CommandContext& context)> pageFor;
    // The active window navigates / a new window opens (OpenBrowserWindow
    // with the address) / the desktop opens a file.
    std::function<void(const std::string&)> navigateActive;
    std::function<void(const std::string&)> openWindow;
    std::function<void(const std::string&)> startFile;
    // Opens addresses: the first at once, the others through the open queue.
    std::function<void(const std::vector<NamedPage>&)> openAll;
    // The tabs in order, for "Save Windows As Group...".
    std::function<std::vector<OpenPage>()> openPages;
    // Dialogs and choosers: false / nullopt when cancelled.
    std::function<bool(AddFavoriteDialogModel&)> runAddFavorite;
    std::function<bool(GroupUrlDialogModel&)> runGroupUrl;
    std::function<std::optional<std::string>()> chooseGroupFile;  // save dialog starting in the groups folder
    // Runs the Organize Groups dialog on the model; true when it was closed
    // with "Close" (Esc and the close box: false).
    std::function<bool(OrganizeGroupsModel&)> runOrganizeGroups;
    std::function<std::optional<BookmarkFileRequest>()> chooseImport;
    std::function<std::optional<BookmarkFileRequest>()> chooseExport;
    // Shows the favorites for editing (the favorites pane, the file manager).
    std::function<void()> organizeFavorites;
    // The favorites changed (the favorites pane refreshes its tree); the
    // menus are rebuilt through the RebuildTrigger.
    std::function<void()> favoritesChanged;
    // The group files changed: the Groups menu is rebuilt.
    std::function<void()> groupsChanged;
    // A setting changed (a save at the next idle time).
    std::function<void()> settingsChanged;
    // What an import or export did, for the front end to tell the user:
    // `readable` false when the bookmark file could not be read; `written`
    // false when the export file could not be written.
    std::function<void(const ImportResult& result, bool readable)> imported;
    std::function<void(bool written)> exported;
  };

  explicit FavoritesCommands(Deps deps);

  // Registers every main-frame command above with the router.
  void RegisterWith(commands::CommandRouter& router);

  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // "Add to Favorite" of the tab menu (32865), for the window target of that
  // tab to forward; also the address a page script adds (external.addFavorite).
  bool AddToFavorites(const PageRef& page);

  // The Groups menu's items after its fixed ones, and an "&Add To Group"
  // submenu's items, read from the groups folder now (the folder is created
  // when missing). Command ids refer to the list of the last call.
  std::vector<GroupMenuItem> GroupsMenu();
  std::vector<GroupMenuItem> AddToGroupMenu();

  // Start-up modes: a favorites folder (all or most favorites, at most
  // "MaxWins"), a group (all of it). Nothing happens for an empty folder or
  // name.
  void OpenFolder(const std::string& folder, bool mostFavoritesOnly);
  void OpenGroup(const std::string& name);

 private:
  void OpenItem(const FavoriteCommand& item);
  bool AddFavoriteIn(const std::string& folder, const PageRef& page);
  void AddToGroup(int id, const commands::CommandContext& context);
  void SaveWindowsAsGroup();
  void OrganizeGroups();
  void ImportFavorites();
  void ExportFavorites();
  void FavoritesChanged();

  Deps d_;
  std::vector<std::string> groupNames_;
};

}  // namespace tavi::favorites
