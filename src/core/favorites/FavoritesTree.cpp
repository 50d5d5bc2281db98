/*
 * Reads favorites folders into tree entries and performs the favorites pane's file edits. Entries
 * come from ListFolder and ArrangeFolder, so the tree and every Order write follow the menu's
 * arrangement; file marks come from the listing and folder marks from marker files. Renames,
 * moves, copies and new folders refuse to overwrite existing entries. Order values are stored in
 * the registry under the folder's path relative to the root, and WriteTreeOrder and ResetOrder do
 * nothing for folders outside the root.
 */
#include "favorites/FavoritesTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "favorites/FavoritesBuild.h"
#include "favorites/FileOps.h"
#include "favorites/MenuOrder.h"
#include "favorites/SafeName.h"
#include "favorites/ShortcutFile.h"
#include "platform/Registry.h"

namespace tavi::favorites {

namespace {

// True only strictly below `folder`: with folder "/f", "/f/a" passes, "/f/" fails on size and
// "/fa/b" fails on the "/f/" prefix.
bool Inside(const std::string& folder, const std::string& path) {
  const std::string f = WithSlash(folder);
  return path.size() > f.size() && path.compare(0, f.size(), f) == 0;
}

// The root itself, or a folder inside it.
bool InTree(const std::string& root, const std::string& folder) {
  // Trailing slashes are ignored, so "/f/" and "/f" are the same folder.
  return WithoutSlash(root) == WithoutSlash(folder) || Inside(root, WithoutSlash(folder));
}

}  // namespace

// Folders have open and closed images in plain and most-favorite forms; `open` is ignored for
// files.
int TreeEntry::Image(bool open) const {
  if (isFolder) {
    if (mostFavorite) return open ? kTreeMostOpenFolderImage : kTreeMostFolderImage;
    return open ? kTreeOpenFolderImage : kTreeFolderImage;
  }
  return mostFavorite ? kTreeMostFavoriteImage : kTreeFavoriteImage;
}

std::vector<TreeEntry> TreeEntries(const FolderListing& listing, bool best, const std::vector<bool>& folderMarks) {
  std::vector<TreeEntry> out;
  // ArrangeFolder gives the menu order, each entry an index into listing.folders or listing.files.
  for (const ArrangedEntry& a : ArrangeFolder(listing, 0)) {
    TreeEntry e;
    e.isFolder = a.isFolder;
    if (a.isFolder) {
      e.name = listing.folders[a.index];
      e.text = e.name;
      e.path = listing.path + e.name + "/";
      // A folder past the end of folderMarks counts as unmarked.
      e.mostFavorite = a.index < folderMarks.size() && folderMarks[a.index];
    } else {
      const ListedFile& f = listing.files[a.index];
      // In best mode, files other than marked ".url" files are skipped; folders are always kept.
      if (best && !(f.isUrl && f.mostFavorite)) continue;
      e.name = f.name;
      e.text = FavoriteDisplayName(f.name);
      e.path = listing.path + f.name;
      e.isUrl = f.isUrl;
      e.address = f.url;
      // A mark counts only on a ".url" file.
      e.mostFavorite = f.isUrl && f.mostFavorite;
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<TreeEntry> ReadTreeFolder(const std::string& root, const std::string& folder, bool showHidden, bool best,
                                      const OrderSource& order) {
  const FolderListing listing = ListFolder(root, folder, showHidden, order);
  std::vector<bool> marks;
  // One marker per folder in listing order keeps marks[i] aligned with listing.folders[i].
  for (const std::string& name : listing.folders) marks.push_back(ReadFolderMarker(listing.path + name));
  return TreeEntries(listing, best, marks);
}

std::vector<NamedPage> TreeOpenPages(const std::vector<TreeEntry>& entries, bool mostFavoritesOnly, int limit) {
  std::vector<NamedPage> out;
  for (const TreeEntry& e : entries) {
    // The limit counts pages added, not entries seen, and is checked before each entry; with limit
    // 2 the loop stops once two pages are in.
    if (limit > 0 && out.size() >= static_cast<std::size_t>(limit)) break;
    if (e.isFolder) continue;
    if (e.isUrl) {
      if (!mostFavoritesOnly || e.mostFavorite) out.push_back({e.address, e.text});
    } else if (!mostFavoritesOnly && base::EndsWithIgnoreCase(e.name, ".desktop")) {
      // A link that ResolveLinkFile cannot resolve is skipped.
      if (auto url = ResolveLinkFile(e.path)) out.push_back({*url, e.name.substr(0, e.name.size() - 8)});
    }
  }
  return out;
}

std::string StartFolderValue(const std::string& root, const std::string& folder) {
  const std::string r = WithoutSlash(root);
  const std::string f = WithoutSlash(folder);
  // With root "/r/": folder "/r" gives "/r", folder "/r/a" gives "/r/a/".
  return f == r ? r : f + "/";
}

bool IsStartFolder(const std::string& startFolder, const std::string& root, const std::string& folder) {
  // An empty startFolder never matches; slashes are ignored on both sides.
  return !startFolder.empty() && WithoutSlash(startFolder) == WithoutSlash(StartFolderValue(root, folder));
}

std::string ToggleStartFolder(const std::string& startFolder, const std::string& root, const std::string& folder) {
  // Toggling the current startup folder clears it to an empty value.
  if (IsStartFolder(startFolder, root, folder)) return {};
  return StartFolderValue(root, folder);
}

MarkResult ToggleMostFavorite(const std::string& file) {
  // Only names ending in ".url", in any case; the mark written is the opposite of the one read.
  if (!base::EndsWithIgnoreCase(file, ".url")) return MarkResult::NotAUrl;
  auto info = ReadInternetShortcut(file);
  if (!info) return MarkResult::Failed;
  const bool on = !info->mostFavorite;
  if (!WriteMostFavorite(file, on)) return MarkResult::Failed;
  return on ? MarkResult::Set : MarkResult::Unset;
}

MarkResult ToggleFolderMostFavorite(const std::string& folder) {
  const bool on = !ReadFolderMarker(folder);
  if (!WriteFolderMarker(folder, on)) return MarkResult::Failed;
  return on ? MarkResult::Set : MarkResult::Unset;
}

bool DeleteFavorite(const std::string& file) {
  struct stat st {};
  // lstat means a symlink is unlinked itself and a real folder is refused.
  if (::lstat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(file.c_str()) == 0;
}

bool DeleteFolder(const std::string& root, const std::string& folder) {
  const std::string f = WithoutSlash(folder);
  // The folder must lie strictly inside the root (the root itself fails Inside) and hold no "/../"
  // component or final "..".
  if (!Inside(root, f) || f.find("/../") != std::string::npos || BaseName(f) == "..") return false;
  struct stat st {};
  // lstat refuses a symlink to a folder.
  if (::lstat(f.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::error_code ec;
  std::filesystem::remove_all(f, ec);  // links inside are removed, never followed
  return !ec;
}

std::optional<std::string> RenameEntry(const std::string& path, const std::string& newName) {
  const bool folder = KindOf(path) == PathKind::Folder;
  const std::string old = BaseName(path);
  const std::string parent = ParentFolder(path);
  const std::string stem = FavoriteFileStem(newName);
  if (stem.empty() || old.empty()) return std::nullopt;
  std::string name = stem;
  // A file keeps its old name's last four characters, or the whole old name when four or shorter:
  // "News.url" renamed "Daily" becomes "Daily.url".
  if (!folder) name += old.substr(old.size() > 4 ? old.size() - 4 : 0);
  const std::string target = parent + name;
  // The trailing slash is dropped so a folder path moves as the folder.
  if (!MoveNoReplace(WithoutSlash(path), target)) return std::nullopt;
  return folder ? target + "/" : target;
}

std::optional<std::string> MoveEntry(const std::string& path, const std::string& targetFolder, bool copy) {
  const std::string from = WithoutSlash(path);
  const std::string to = WithSlash(targetFolder) + BaseName(from);
  // Refused when the entry is already in the target folder or the target is not a folder.
  if (ParentFolder(from) == WithSlash(targetFolder) || KindOf(targetFolder) != PathKind::Folder) return std::nullopt;
  const PathKind kind = KindOf(from);
  if (kind == PathKind::Folder) {
    // A target at or below the folder is refused: from "/r/a", "/r/a/b/" fails while "/r/ab/"
    // passes, since the test is on "/r/a/".
    if (WithSlash(targetFolder).compare(0, from.size() + 1, from + "/") == 0) return std::nullopt;  // into itself
    // A folder is moved even when `copy` is set.
    if (!MoveNoReplace(from, to)) return std::nullopt;
    return to + "/";
  }
  // A file is copied first and its source removed only afterwards, and only unless `copy`.
  if (kind != PathKind::File || !CopyNoReplace(from, to)) return std::nullopt;
  if (!copy) ::unlink(from.c_str());
  return to;
}

std::optional<std::string> NewFolder(const std::string& parent, const std::string& name) {
  const std::string stem = FavoriteFileStem(name);
  if (stem.empty()) return std::nullopt;
  const std::string path = WithSlash(parent) + stem;
  // mkdir fails when the name exists; the folder is made with mode 0700.
  if (::mkdir(path.c_str(), 0700) != 0) return std::nullopt;
  return path + "/";
}

std::optional<std::string> AddToStartupFolder(const std::string& file, const std::string& startFolder) {
  if (startFolder.empty() || KindOf(startFolder) != PathKind::Folder) return std::nullopt;
  // A file already in the startup folder is not copied again.
  if (ParentFolder(file) == WithSlash(startFolder)) return std::nullopt;
  const std::string to = WithSlash(startFolder) + BaseName(file);
  if (!CopyNoReplace(file, to)) return std::nullopt;
  return to;
}

std::optional<std::string> AddFavorite(const std::string& folder, const std::string& name, const std::string& url) {
  const std::string stem = FavoriteFileStem(name);
  if (stem.empty() || KindOf(folder) != PathKind::Folder) return std::nullopt;
  // The file is the safe stem plus ".url".
  const std::string path = WithSlash(folder) + stem + ".url";
  if (!WriteShortcutUrl(path, url)) return std::nullopt;
  return path;
}

void WriteTreeOrder(platform::Registry& registry, const std::string& root, const std::string& folder,
                    const std::vector<std::string>& namesInOrder, bool showHidden) {
  // Nothing is written for a folder outside the root or one whose listing is unreadable.
  if (!InTree(root, folder)) return;
  const FolderListing listing = ListFolder(root, folder, showHidden, RegistryOrderSource(registry));
  if (!listing.readable) return;
  // Every entry on disk, in the order asked for, then the others in the
  // menu's order.
  std::vector<std::pair<std::string, bool>> order;  // name, is a folder
  // Folders are searched before files; nullopt means the name is not on disk.
  auto find = [&](const std::string& name) -> std::optional<bool> {
    for (const std::string& f : listing.folders)
      if (f == name) return true;
    for (const ListedFile& f : listing.files)
      if (f.name == name) return false;
    return std::nullopt;
  };
  for (const std::string& name : namesInOrder) {
    // Repeated names and names not on disk are dropped.
    if (std::any_of(order.begin(), order.end(), [&](const auto& o) { return o.first == name; })) continue;
    if (auto isFolder = find(name)) order.emplace_back(name, *isFolder);
  }
  // Entries left out of namesInOrder follow in the menu's arrangement.
  for (const ArrangedEntry& a : ArrangeFolder(listing, 0)) {
    const std::string& name = a.isFolder ? listing.folders[a.index] : listing.files[a.index].name;
    if (std::none_of(order.begin(), order.end(), [&](const auto& o) { return o.first == name; }))
      order.emplace_back(name, a.isFolder);
  }
  std::vector<OrderEntry> entries;
  for (std::size_t i = 0; i < order.size(); ++i) {
    OrderEntry e;
    // Positions count folders and files together, starting at 0.
    e.position = static_cast<uint32_t>(i);
    e.longName = order[i].first;
    e.type = order[i].second ? kOrderFolderType : kOrderFileType;
    e.attributes = order[i].second ? kAttrDirectory : kAttrArchive;
    struct stat st {};
    if (::stat((listing.path + e.longName).c_str(), &st) == 0) {
      // Only files record a size, capped at 0xFFFFFFFF; if stat fails, size and date keep their
      // defaults.
      if (!order[i].second) e.fileSize = static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
      ToDosDateTime(st.st_mtime, e.dosDate, e.dosTime);
    }
    entries.push_back(std::move(e));
  }
  // The value is keyed by the folder's path relative to the root.
  WriteOrderValue(registry, RelativeFolder(root, listing.path), entries);
}

std::vector<std::string> MoveBefore(platform::Registry& registry, const std::string& root, const std::string& folder,
                                    const std::string& dragged, const std::string& target, bool showHidden) {
  const FolderListing listing = ListFolder(root, folder, showHidden, RegistryOrderSource(registry));
  std::vector<std::string> names;
  for (const ArrangedEntry& a : ArrangeFolder(listing, 0))
    names.push_back(a.isFolder ? listing.folders[a.index] : listing.files[a.index].name);
  auto from = std::find(names.begin(), names.end(), dragged);
  if (from == names.end() || std::find(names.begin(), names.end(), target) == names.end()) return {};
  // Dropping an entry on itself returns the order unchanged and writes nothing.
  if (dragged == target) return names;
  std::string moved = *from;
  names.erase(from);
  // The target is looked up again after the erase, so the dragged name lands just before it: from
  // [a, b, c], c onto a gives [c, a, b] and a onto c gives [b, a, c].
  names.insert(std::find(names.begin(), names.end(), target), moved);
  WriteTreeOrder(registry, root, folder, names, showHidden);
  return names;
}

void ResetOrder(platform::Registry& registry, const std::string& root, const std::string& folder) {
  // Like WriteTreeOrder, does nothing for a folder outside the root.
  if (!InTree(root, folder)) return;
  DeleteOrderValue(registry, RelativeFolder(root, folder));
}

}  // namespace tavi::favorites
