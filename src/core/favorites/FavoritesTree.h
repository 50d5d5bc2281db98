#pragma once
#include <optional>
#include <string>
#include <vector>

#include "favorites/FolderListing.h"

namespace tavi::platform {
class Registry;
}

// The favorites pane: the favorites folder as a tree in the menu's order,
// and the edits made from it (startup folder, most-favorite marks, delete,
// rename, move, new folder, reorder). Every edit that succeeds changes the
// favorites: the caller then requests a rebuild of the menus.
namespace tavi::favorites {

// Images of the tree's image list.
inline constexpr int kTreeFolderImage = 0;
inline constexpr int kTreeFavoriteImage = 1;
inline constexpr int kTreeOpenFolderImage = 2;
inline constexpr int kTreeMostFavoriteImage = 4;
inline constexpr int kTreeMostFolderImage = 5;
inline constexpr int kTreeMostOpenFolderImage = 6;

struct TreeEntry {
  bool isFolder = false;
  std::string name;           // the file or folder name
  std::string text;           // shown: the folder name, or the file name without its last four characters
  std::string path;           // full path (folders with a trailing "/")
  bool isUrl = false;
  std::string address;        // a ".url" file's address
  bool mostFavorite = false;  // a ".url" file's mark, or a folder's marker file
  int Image(bool open = false) const;
  bool operator==(const TreeEntry&) const = default;
};

// A folder's entries in the menu's order; with `best` ("MostFavChked") only
// the most-favorite ".url" files are listed (and every folder).
// `folderMarks[i]` says whether listing.folders[i] is a most-favorite folder
// (none given: no folder is).
std::vector<TreeEntry> TreeEntries(const FolderListing& listing, bool best,
                                   const std::vector<bool>& folderMarks = {});
// The same, read from disk now (the listing, the Order value and the folder
// markers).
std::vector<TreeEntry> ReadTreeFolder(const std::string& root, const std::string& folder, bool showHidden, bool best,
                                      const OrderSource& order);

// The pages "Open All Links" / "Open Most Favorites" of a folder take, in
// tree order: ".url" files (only most-favorite ones when asked) and desktop
// links, each with the name it is shown under; at most `limit` (0 = no limit).
std::vector<NamedPage> TreeOpenPages(const std::vector<TreeEntry>& entries, bool mostFavoritesOnly, int limit);

// "StartFolder" for a folder: the root itself without a trailing "/", any
// other folder with one.
std::string StartFolderValue(const std::string& root, const std::string& folder);
// True when `folder` is the startup folder `startFolder` (shown bold).
bool IsStartFolder(const std::string& startFolder, const std::string& root, const std::string& folder);
// "Set As Startup Favorites": the new "StartFolder"; choosing the current one
// again clears it.
std::string ToggleStartFolder(const std::string& startFolder, const std::string& root, const std::string& folder);

enum class MarkResult { Set, Unset, NotAUrl, Failed };
// "Set as Most Favorite" / "Unset Most Favorite" of a favorite file.
MarkResult ToggleMostFavorite(const std::string& file);
// "Set As Most Favorite Folder" / "Unset ...": the folder's marker file.
MarkResult ToggleFolderMostFavorite(const std::string& folder);

// "Delete": removes a favorite file (never a folder).
bool DeleteFavorite(const std::string& file);
// Removes a folder inside the root with everything in it (never the root
// itself or anything outside it).
bool DeleteFolder(const std::string& root, const std::string& folder);
// "Rename": a file keeps the last four characters of its name (the part the
// tree does not show), a folder takes the name; the name is made a safe file
// name (FavoriteFileStem). The new path, or nullopt when the name is empty,
// the new name exists or the move fails.
std::optional<std::string> RenameEntry(const std::string& path, const std::string& newName);
// A drop onto another folder: a file is copied there and, unless `copy`,
// removed from its folder; a folder is moved. Nothing is overwritten, and a
// folder never goes into itself. The new path, or nullopt.
std::optional<std::string> MoveEntry(const std::string& path, const std::string& targetFolder, bool copy);
// A new folder in `parent` with a safe form of `name`; nullopt when it exists
// or cannot be made.
std::optional<std::string> NewFolder(const std::string& parent, const std::string& name);
// "Add To Startup Favorites": copies the favorite into the startup folder
// without overwriting; nullopt when no startup folder is set, the file is in
// it already, or the copy fails.
std::optional<std::string> AddToStartupFolder(const std::string& file, const std::string& startFolder);
// "Add URL here..." and "Add To Favorites": writes `url` into the ".url"
// file of `name` (made safe) in `folder`, creating or updating it. The path,
// or nullopt.
std::optional<std::string> AddFavorite(const std::string& folder, const std::string& name, const std::string& url);

// Writes the folder's Order value for the tree's order of its entries: one
// entry per folder and file on disk, positions counted over both; entries on
// disk that `namesInOrder` leaves out follow in the menu's order.
void WriteTreeOrder(platform::Registry& registry, const std::string& root, const std::string& folder,
                    const std::vector<std::string>& namesInOrder, bool showHidden);
// A drop onto an entry of the same folder: `dragged` goes before `target`
// and the order is written. Returns the new order of names (empty when
// either name is not in the folder).
std::vector<std::string> MoveBefore(platform::Registry& registry, const std::string& root, const std::string& folder,
                                    const std::string& dragged, const std::string& target, bool showHidden);
// "Reset Order": the folder's Order value is deleted.
void ResetOrder(platform::Registry& registry, const std::string& root, const std::string& folder);

}  // namespace tavi::favorites
