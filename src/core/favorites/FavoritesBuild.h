#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "favorites/FolderListing.h"
#include "commands/CommandId.h"

namespace tavi::settings {
struct Options;
}
namespace tavi::chrome {
class LanguagePack;
}

// The favorites menu, the Links Bar and the Favorites Bar as values: one pass
// over a FavoritesSnapshot builds all three (on any thread); the UI thread
// installs the result in a FavoritesMenuModel, fills folders when they are
// first opened and asks it what a favorites command means.
namespace tavi::favorites {

// Command ids of the favorites menus and bars.
inline constexpr int kOpenAllFavoritesFirst = 4096;   // + k, folder k of the folder-command list
inline constexpr int kOpenMostFavoritesFirst = 4736;  // + k
inline constexpr int kAddUrlHereFirst = 25120;       // + k
inline constexpr int kMaxFolderCommands = 256;
inline constexpr int kFavoriteItemFirst = 4992;  // + item number n
inline constexpr int kFavoriteItemLast = 24575;
inline constexpr int kFavoritesBarFolderButton = commands::ToInt(commands::CommandId::FavoritesBarFolder);
inline constexpr int kLinksBarFolderButton = commands::ToInt(commands::CommandId::LinksBarFolder);
inline constexpr int kLinksBarBand = commands::ToInt(commands::CommandId::ViewLinksBar);
inline constexpr int kFavoritesBarBand = commands::ToInt(commands::CommandId::ViewFavoritesBar);

struct BuildSettings {
  int menuSize = 26;           // "MenuSize": longest item text in characters
  bool displayOpenAll = true;  // "DisplayOpenAll"
  bool displayAddFav = true;   // "DisplayAddFav"
  std::string openAllText = "Open All Favorites";    // message 766
  std::string openMostText = "Open Most Favorites";  // message 775
  std::string addHereText = "Add URL here...";       // message 787
};
BuildSettings BuildSettingsFrom(const settings::Options& options, const chrome::LanguagePack& texts);

enum class FavoriteKind {
  Favorite,     // a file: commandId 4992 + n
  Folder,       // a submenu
  Command,      // a folder command ("Add URL here...", "Open All/Most Favorites")
  Separator,
  Placeholder,  // the one disabled item of a folder not filled yet
};

struct FavoriteItem {
  FavoriteKind kind = FavoriteKind::Favorite;
  int commandId = 0;          // 0: no command (separators, folders, placeholders, numbers past the range)
  std::string text;           // shown text, cut to MenuSize
  std::string path;           // full path (folders with a trailing "/")
  std::string address;        // a ".url" file's address
  bool isUrl = false;         // a ".url" file
  bool mostFavorite = false;  // a most-favorite ".url" file: drawn in red
  bool filled = false;        // folders: children are the folder's entries (else one placeholder)
  std::vector<FavoriteItem> children;
  bool operator==(const FavoriteItem&) const = default;
};

struct BarButton {
  std::string text;
  int commandId = 0;       // 32847 / 32868 for folders, 4992 + n for favorites
  bool isFolder = false;
  std::string folderPath;  // folders: the folder whose submenu drops down (FindFolder)
  std::string tooltip;     // favorites: the address
  bool showImage = true;   // false for Favorites Bar buttons with "CompactFavBar"
  bool operator==(const BarButton&) const = default;
};

struct FavoritesBuild {
  std::string root;
  std::string linksFolder;              // trailing "/"
  std::vector<FavoriteItem> menu;       // the items after the menu's four fixed items
  std::vector<BarButton> linksBar;      // after the bar's fixed "Links " button (32872)
  std::vector<BarButton> favoritesBar;  // one button per top-level folder
  std::vector<std::string> folderCommands;  // folder k of the ids 4096/4736/25120 + k
  int nextItemNumber = 0;               // the running item number after the build
};

// The full build: the root and the links folder's whole tree filled, every
// other folder a placeholder; numbering from 0. `compactFavBar` is
// "CompactFavBar".
FavoritesBuild BuildFavorites(const FavoritesSnapshot& snapshot, const BuildSettings& settings,
                              bool compactFavBar = false);

// Where each entry of a folder goes in its menu: the entries named by the
// folder's Order value in its position order, then the other folders by
// name, then the other files by name.
struct ArrangedEntry {
  bool isFolder = false;
  std::size_t index = 0;  // into listing.folders or listing.files
  int number = 0;         // files: start + the file's place in name order
  bool operator==(const ArrangedEntry&) const = default;
};
std::vector<ArrangedEntry> ArrangeFolder(const FolderListing& listing, int startNumber);

// The shown text of a name cut to `menuSize` characters: a longer text is
// cut to menuSize - 3 characters followed by "..." (UTF-8 characters are
// never split).
std::string CutMenuText(const std::string& text, int menuSize);
// A file's shown name: the name without its last four characters.
std::string FavoriteDisplayName(const std::string& fileName);

// Where a menu that is too tall for the screen gets its column breaks (item
// positions, each starting a new column). `textHeight` is the menu font's
// text height, `availableHeight` the screen height less the menu bar and the
// caption; the favorites variant leaves room for three more rows.
std::vector<std::size_t> ColumnBreaks(std::size_t itemCount, int textHeight, int availableHeight,
                                      bool favoritesVariant);

// What a favorites command means.
struct FavoriteCommand {
  enum class Kind { OpenItem, OpenFolder, AddHere };
  Kind kind = Kind::OpenItem;
  std::string path;     // the item's file, or the folder (trailing "/")
  std::string address;  // OpenItem of a ".url" file
  bool isUrl = false;
  bool mostFavoritesOnly = false;  // OpenFolder from "Open Most Favorites"
};

// The installed favorites menu on the UI thread.
class FavoritesMenuModel {
 public:
  // Takes a finished build (the previous one is dropped).
  void Install(FavoritesBuild build) { build_ = std::move(build); }
  const FavoritesBuild& build() const { return build_; }

  // The folder item of that path in the menu, or nullptr.
  const FavoriteItem* FindFolder(const std::string& path) const;
  // True when that folder still shows its placeholder.
  bool NeedsFill(const std::string& path) const;
  // Fills a folder that still shows its placeholder from its listing (read
  // now: ListFolder with its Order value), numbering on from the running item
  // number and adding its folder commands. nullptr when the folder is not in
  // the menu or was filled already.
  const FavoriteItem* Fill(const FolderListing& listing, const BuildSettings& settings);

  // A favorites command id: 4992 + n, 4096 + k, 4736 + k, 25120 + k, and the
  // links folder's 32872 ("&Open All Links") and 32907 ("Open &Favorite
  // Links"). nullopt for other ids and numbers nothing carries.
  std::optional<FavoriteCommand> Resolve(int commandId) const;

 private:
  FavoritesBuild build_;
};

// How a favorite item opens.
struct FavoriteOpen {
  enum class Action {
    NavigateActive,  // the active window navigates to `target`
    OpenWindow,      // a new window opens `target`
    StartFile,       // the desktop opens the file `target`
  };
  Action action = Action::OpenWindow;
  std::string target;
};
// A ".url" file opens its address; a desktop link (".desktop", Type=Link) its
// address; any other file is handed to the desktop. Addresses go to a new
// window when "FavInNewWindow" is on, Ctrl is held or no window is active.
FavoriteOpen DecideFavoriteOpen(const FavoriteCommand& item, int favInNewWindow, bool ctrl, bool hasActiveWindow);

// The favorites-changed flag and its idle count: a rebuild is due on the
// idle pass after more than 30 passes with the flag set.
class RebuildTrigger {
 public:
  void Request() { requested_ = true; }
  bool Requested() const { return requested_; }
  // One idle pass; true when the rebuild is to be posted now (the flag and
  // the count are then cleared).
  bool OnIdle();

 private:
  bool requested_ = false;
  int passes_ = 0;
};

}  // namespace tavi::favorites
