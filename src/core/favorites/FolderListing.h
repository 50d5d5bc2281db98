#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "favorites/MenuOrder.h"

// The file-system side of the favorites: what one folder holds, and the
// snapshot of the folders the favorites build needs. Everything here reads
// the disk and nothing else; it may run on any thread (an OrderSource handed
// in must then be safe to call there).
namespace tavi::favorites {

// One file of a favorites folder.
struct ListedFile {
  std::string name;
  bool isUrl = false;         // the name ends in ".url" (any case)
  std::string url;            // [InternetShortcut] "URL" of a ".url" file
  bool mostFavorite = false;  // [Vorn] "MostFav" of a ".url" file begins with "1"
  bool operator==(const ListedFile&) const = default;
};

// One folder of the favorites tree as found on disk.
struct FolderListing {
  std::string path;                  // full path with a trailing "/"
  bool readable = false;             // the folder could be read
  std::vector<std::string> folders;  // subfolders, in the folder's fixed order (see ReadFolder)
  std::vector<ListedFile> files;     // files, in the same order
  std::optional<std::vector<uint8_t>> order;  // the folder's stored Order value
};

// Hidden entries are names beginning with "." and the folder marker file
// (which the pane writes into folders and which is no favorite); they are
// listed only when `showHidden`. Entries that are neither folders nor regular
// files (sockets, FIFOs, dangling links) are never listed. ".url" files are
// read (their first kMaxShortcutFileBytes); a damaged one lists with what
// could be read from it.
FolderListing ListFolder(const std::string& path, bool showHidden);

// The path of a folder relative to the favorites root ("" for the root
// itself, "News/Local" below it; empty too for a path outside the root).
std::string RelativeFolder(const std::string& root, const std::string& folder);

// The same listing with the folder's stored Order value read through `order`
// (none when `order` is empty).
FolderListing ListFolder(const std::string& root, const std::string& path, bool showHidden, const OrderSource& order);

// The links folder of a favorites root: the first existing folder among
// root/<linksFolderName> (when given and a plain folder name), root/链接,
// root/Links and root/連結; root/links when none exists. With a trailing "/".
std::string FindLinksFolder(const std::string& root, const std::optional<std::string>& linksFolderName);

// What the one-pass favorites build reads: the root folder and the whole tree
// of the links folder (every other folder is read when first opened).
struct FavoritesSnapshot {
  std::string root;         // no trailing "/"
  std::string linksFolder;  // trailing "/"
  std::vector<FolderListing> folders;  // the root first
  const FolderListing* Find(const std::string& path) const;
};

struct SnapshotRequest {
  std::string root;                              // the favorites root
  std::optional<std::string> linksFolderName;    // the stored "LinksFolderName", if any
  bool showHidden = false;
};

// Reads the snapshot. Folder links inside the links folder are followed once
// each: a folder reached a second time (a link loop) is not read again.
FavoritesSnapshot TakeSnapshot(const SnapshotRequest& request, const OrderSource& order);

// A page that opening a folder or group takes: its address and the name the
// favorite is known by (empty for a group's members), which its tab shows
// until the page has loaded.
struct NamedPage {
  std::string url;
  std::string name;
  bool operator==(const NamedPage&) const = default;
};

// The pages that opening a folder's entries takes, in the folder's fixed
// order: folders and hidden entries are skipped; a file whose name ends in
// ".url" (exactly that case) is taken when all are wanted or when it is a
// most-favorite entry; any other file is taken only when all are wanted and
// it is a link file with an address (see ResolveLinkFile). Reading stops once
// `limit` pages are taken (0 = no limit). The name is the file's without
// its ".url" or ".desktop".
std::vector<NamedPage> FolderPages(const std::string& folder, bool mostFavoritesOnly, int limit);

}  // namespace tavi::favorites
