/*
 * Reads favorites folders from disk into FolderListing values: ListNames gathers a folder's
 * subfolder and file names from an OpenFolder, and ReadUrlFiles then parses the ".url" files among
 * them. TakeSnapshot lists the root and walks the links folder depth first, skipping folders
 * already seen by device and inode, and reads shortcut contents only after the whole tree is
 * named, on two threads when there are many. An OrderSource, when given, supplies each readable
 * folder's stored order, looked up by the folder's path relative to the root. FolderPages
 * separately turns one folder's shortcut and desktop link files into pages to open.
 */
#include "favorites/FolderListing.h"

#include <sys/stat.h>

#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "favorites/FileOps.h"
#include "favorites/ShortcutFile.h"
#include "settings/PrivateProfile.h"

namespace tavi::favorites {

namespace {

// An empty name also counts as hidden.
bool IsHiddenName(const std::string& name) { return name.empty() || name.front() == '.' || name == kFolderMarkerName; }

// Accepts one path element only, so the name cannot climb out of the root through "..", reach
// further through "/", or be cut short by a NUL in c_str().
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The folder's entries; ".url" files are listed by name only (ReadUrlFiles
// reads them).
FolderListing ListNames(OpenFolder& folder, const std::string& path, bool showHidden) {
  FolderListing out;
  out.path = path;
  // An unopened folder returns with readable false and no entries.
  if (!folder.ok()) return out;
  out.readable = true;
  // Entries that are Missing or Other are dropped, since only Folder and File are taken.
  for (DirEntry& e : folder.Entries()) {
    if (!showHidden && IsHiddenName(e.name)) continue;
    if (e.kind == PathKind::Folder) {
      out.folders.push_back(std::move(e.name));
    } else if (e.kind == PathKind::File) {
      ListedFile f;
      f.isUrl = base::EndsWithIgnoreCase(e.name, ".url");
      f.name = std::move(e.name);
      out.files.push_back(std::move(f));
    }
  }
  return out;
}

// A ".url" file that cannot be read keeps its empty url and a false mostFavorite but stays listed.
void ReadUrlFiles(const OpenFolder& folder, FolderListing& listing) {
  for (ListedFile& f : listing.files) {
    if (!f.isUrl) continue;
    if (auto text = folder.ReadFile(f.name, kMaxShortcutFileBytes)) {
      ShortcutInfo info = ParseInternetShortcut(*text);
      f.url = std::move(info.url);
      f.mostFavorite = info.mostFavorite;
    }
  }
}

std::size_t UrlFileCount(const FolderListing& listing) {
  std::size_t n = 0;
  for (const ListedFile& f : listing.files) n += f.isUrl ? 1 : 0;
  return n;
}

// Reads the ".url" files of the listed folders [first, last).
void ReadUrlFilesOf(std::vector<FolderListing>& folders, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    // Unreadable folders and folders without ".url" files are not reopened.
    if (!folders[i].readable || UrlFileCount(folders[i]) == 0) continue;
    OpenFolder folder(folders[i].path);
    ReadUrlFiles(folder, folders[i]);
  }
}

// Below this many ".url" files a second thread costs more than it saves.
constexpr std::size_t kFilesForTwoThreads = 400;

// Reads the ".url" files of the listed folders from `first` on (each folder
// opened again: a tree may have more folders than a process may hold open).
// A large tree is read on two threads, each taking whole folders, about half
// the files.
void ReadAllUrlFiles(std::vector<FolderListing>& folders, std::size_t first) {
  // With first 1 and folders holding 100, 250, 150 and 100 ".url" files (600 in all), split stops
  // at 3 once 350 reaches 300, so this thread reads 350 files and the second reads 250.
  std::size_t total = 0;
  for (std::size_t i = first; i < folders.size(); ++i) total += UrlFileCount(folders[i]);
  std::size_t split = folders.size();
  if (total >= kFilesForTwoThreads) {
    std::size_t counted = 0;
    for (split = first; split < folders.size() && counted < total / 2; ++split) counted += UrlFileCount(folders[split]);
  }
  // Under the threshold split stays at folders.size(), and everything is read on this thread.
  if (split <= first || split >= folders.size()) {
    ReadUrlFilesOf(folders, first, folders.size());
    return;
  }
  // Set only when the second thread finished its range; it is read after join, which orders the
  // write before it.
  bool secondDone = false;
  try {
    // The two threads write disjoint ranges of `folders`, which is not resized while they run.
    std::thread second([&folders, &secondDone, split] {
      try {
        ReadUrlFilesOf(folders, split, folders.size());
        secondDone = true;
      } catch (...) {
      }
    });
    try {
      ReadUrlFilesOf(folders, first, split);
    } catch (...) {
      // Joined before rethrowing, because destroying a joinable std::thread calls std::terminate.
      second.join();
      throw;
    }
    second.join();
  } catch (const std::system_error&) {
    // No second thread: everything is read here.
    ReadUrlFilesOf(folders, first, split);
  }
  // Covers the second range when the thread never started or stopped on an exception.
  if (!secondDone) ReadUrlFilesOf(folders, split, folders.size());
}

}  // namespace

FolderListing ListFolder(const std::string& path, bool showHidden) {
  // The path gets a trailing slash, so out.path is normalized and entry names can be appended to
  // it directly.
  const std::string p = WithSlash(path);
  OpenFolder folder(p);
  FolderListing out = ListNames(folder, p, showHidden);
  ReadUrlFiles(folder, out);
  return out;
}

// Root "/f" and folder "/f/News/Local" give "News/Local"; the root itself fails the size test and
// "/fa/x" fails the prefix test, both giving "".
std::string RelativeFolder(const std::string& root, const std::string& folder) {
  const std::string r = WithSlash(WithoutSlash(root));
  const std::string f = WithSlash(folder);
  if (f.size() <= r.size() || f.compare(0, r.size(), r) != 0) return {};
  return WithoutSlash(f.substr(r.size()));
}

FolderListing ListFolder(const std::string& root, const std::string& path, bool showHidden, const OrderSource& order) {
  FolderListing out = ListFolder(path, showHidden);
  if (order && out.readable) out.order = order(RelativeFolder(root, out.path));
  return out;
}

// The fallback root/links/ is returned even when it does not exist.
std::string FindLinksFolder(const std::string& root, const std::optional<std::string>& linksFolderName) {
  const std::string base = WithSlash(WithoutSlash(root));
  std::vector<std::string> names;
  if (linksFolderName && IsPlainName(*linksFolderName)) names.push_back(*linksFolderName);
  names.push_back("\xE9\x93\xBE\xE6\x8E\xA5");  // 链接
  names.push_back("Links");
  names.push_back("\xE9\x80\xA3\xE7\xB5\x90");  // 連結
  for (const std::string& name : names)
    if (KindOf(base + name) == PathKind::Folder) return base + name + "/";
  return base + "links/";
}

// Linear search on the slash-normalized path; the pointer stays valid only while `folders` is not
// modified.
const FolderListing* FavoritesSnapshot::Find(const std::string& path) const {
  const std::string p = WithSlash(path);
  for (const FolderListing& f : folders)
    if (f.path == p) return &f;
  return nullptr;
}

FavoritesSnapshot TakeSnapshot(const SnapshotRequest& request, const OrderSource& order) {
  FavoritesSnapshot snap;
  snap.root = WithoutSlash(request.root);
  snap.linksFolder = FindLinksFolder(snap.root, request.linksFolderName);
  snap.folders.push_back(ListFolder(snap.root, snap.root, request.showHidden, order));

  // The links folder and everything below it, depth first. A folder reached
  // again through a link is read once.
  std::set<std::pair<dev_t, ino_t>> seen;
  auto firstVisit = [&seen](const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return seen.emplace(st.st_dev, st.st_ino).second;
  };
  // The root is marked seen, so a link back to it is not listed again.
  firstVisit(snap.root);
  std::vector<std::string> pending;
  if (KindOf(snap.linksFolder) == PathKind::Folder) pending.push_back(snap.linksFolder);
  while (!pending.empty()) {
    const std::string path = std::move(pending.back());
    pending.pop_back();
    // A folder that cannot be stat'ed is skipped like one already seen.
    if (!firstVisit(path)) continue;
    // The tree's folders first (names only), then the files' contents.
    OpenFolder folder(WithSlash(path));
    FolderListing listing = ListNames(folder, WithSlash(path), request.showHidden);
    if (order && listing.readable) listing.order = order(RelativeFolder(snap.root, listing.path));
    // Pushed in reverse, so they pop in the folder's order: for subfolders A and B, B is pushed
    // first and A is read first.
    for (auto it = listing.folders.rbegin(); it != listing.folders.rend(); ++it) pending.push_back(listing.path + *it + "/");
    snap.folders.push_back(std::move(listing));
  }
  // Starts at 1 because the root's ".url" files were already read by ListFolder.
  ReadAllUrlFiles(snap.folders, 1);  // the root's are read
  return snap;
}

std::vector<NamedPage> FolderPages(const std::string& folder, bool mostFavoritesOnly, int limit) {
  std::vector<NamedPage> out;
  const std::string base = WithSlash(folder);
  // WithSlash keeps an empty path empty, so an empty folder is refused here.
  if (folder.empty()) return out;
  for (const DirEntry& e : ReadFolder(base)) {
    // A limit of 0 or below means no limit.
    if (limit > 0 && out.size() >= static_cast<std::size_t>(limit)) break;
    if (e.kind != PathKind::File || IsHiddenName(e.name)) continue;
    const std::string path = base + e.name;
    // This test is case-sensitive, so a ".URL" file fails it and, not being ".desktop", is
    // skipped.
    if (e.name.size() >= 4 && e.name.compare(e.name.size() - 4, 4, ".url") == 0) {
      auto info = ReadInternetShortcut(path);
      // A shortcut that cannot be read is skipped.
      if (!info) continue;
      if (!mostFavoritesOnly || info->mostFavorite) out.push_back({std::move(info->url), e.name.substr(0, e.name.size() - 4)});
    } else if (!mostFavoritesOnly && base::EndsWithIgnoreCase(e.name, ".desktop")) {
      std::string url = settings::ReadDesktopLinkUrl(path);
      // The name drops the 8 characters of ".desktop", whatever their case.
      if (!url.empty()) out.push_back({std::move(url), e.name.substr(0, e.name.size() - 8)});
    }
  }
  return out;
}

}  // namespace tavi::favorites
