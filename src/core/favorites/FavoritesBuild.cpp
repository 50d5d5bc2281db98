/*
 * Turns folder listings into the favorites menu tree, the Links Bar and Favorites Bar buttons, and
 * the per-folder command lists, then answers lookups on an installed build. BuildFavorites runs
 * one Scanner over the root, recursing into folders whose listings the snapshot holds and leaving
 * the rest as placeholders. FavoritesMenuModel::Fill later runs a Scanner on one such folder. Each
 * Scanner shares a running item number and the folder-command list with earlier scans, so command
 * ids stay unique. Resolve maps a command id back to an item or folder through those same numbers
 * and lists.
 */
#include "favorites/FavoritesBuild.h"
#include "commands/CommandId.h"

#include <algorithm>
#include <numeric>

#include "chrome/LanguagePack.h"
#include "favorites/FileOps.h"
#include "favorites/ShortcutFile.h"
#include "settings/Options.h"
#include "windows/OpeningRules.h"
#include "commands/MessageId.h"

namespace tavi::favorites {

namespace {

// The two Links-folder commands, which Resolve maps to opening the links folder.
constexpr int kOpenAllLinksCommand = commands::ToInt(commands::CommandId::OpenAllLinks);
constexpr int kOpenFavoriteLinksCommand = commands::ToInt(commands::CommandId::OpenFavoriteLinks);

// Folder names in the word order of the locale: letters without regard to
// case first; where that ties, small letters before capitals; then bytes.
bool FolderNameLess(const std::string& a, const std::string& b) {
  // Differences of letter case only decide the order when the names are otherwise equal, e.g.
  // "abc" before "Abc" because 'a' is lower case and 'A' is not.
  if (int c = CompareNoCase(a, b)) return c < 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const bool aLower = a[i] >= 'a' && a[i] <= 'z';
    const bool bLower = b[i] >= 'a' && b[i] <= 'z';
    if (aLower != bLower) return aLower;
    return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  // Reached only when one name is a prefix of the other byte for byte.
  return false;
}

bool NameLessNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; }

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each multi-byte character
// counts once.
std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The byte offset after the first `chars` characters.
std::size_t Utf8Offset(const std::string& s, std::size_t chars) {
  // For "héllo" and chars 2: 'h' and the lead byte of "é" are counted, the continuation byte is
  // skipped, and the loop stops at 'l', returning 3. Asking for more characters than the text has
  // returns s.size().
  std::size_t i = 0;
  for (std::size_t seen = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (seen == chars) break;
      ++seen;
    }
  }
  return i;
}

// Number n gets id 4992 + n; negative numbers and numbers past 19583 (id above 24575) get 0, which
// means no command.
int CommandOfNumber(int number) {
  const int id = kFavoriteItemFirst + number;
  return number >= 0 && id <= kFavoriteItemLast ? id : 0;
}

// The placeholder carries the folder path as both text and path, so the unfilled submenu can be
// told which folder to read.
FavoriteItem Placeholder(const std::string& folderPath) {
  FavoriteItem p;
  p.kind = FavoriteKind::Placeholder;
  p.text = folderPath;
  p.path = folderPath;
  return p;
}

FavoriteItem CommandItem(int id, std::string text) {
  FavoriteItem c;
  c.kind = FavoriteKind::Command;
  c.commandId = id;
  c.text = std::move(text);
  return c;
}

// Only direct entries are counted: files of the scanned folder itself, and the most-favorite
// ".url" files among them.
struct Counts {
  int files = 0;
  int mostFavorites = 0;
};

// One build or one fill: the running number, the folder-command list and
// the bars are shared by every folder it scans.
class Scanner {
 public:
  // Every member is a reference to caller-owned state or the snapshot pointer, so the Scanner must
  // not outlive its caller's build.
  Scanner(const BuildSettings& settings, const std::string& linksFolder, std::vector<std::string>& folderCommands,
          int& running, const FavoritesSnapshot* snapshot, bool compactFavBar)
      : s_(settings),
        links_(linksFolder),
        folderCommands_(folderCommands),
        running_(running),
        snapshot_(snapshot),
        compact_(compactFavBar) {}

  // Filled as folders and files are added and moved out by the caller after the scan.
  std::vector<BarButton> linksBar, favoritesBar;

  Counts Scan(const FolderListing& listing, bool topLevel, std::vector<FavoriteItem>& menu) {
    const bool isLinks = listing.path == links_;
    // The whole block of numbers for this folder's files is claimed before any subfolder is
    // scanned. Subfolders scanned inside the loop therefore number on after it and never collide
    // with it.
    const int start = running_;
    running_ += static_cast<int>(listing.files.size());
    Counts counts;
    counts.files = static_cast<int>(listing.files.size());
    for (const ArrangedEntry& e : ArrangeFolder(listing, start)) {
      if (e.isFolder) AddFolder(listing.folders[e.index], listing.path, topLevel, isLinks, menu);
      else AddFile(listing.files[e.index], e.number, listing.path, isLinks, menu, counts);
    }
    return counts;
  }

  // Puts the folder commands of `folder` at `at` in `menu`.
  void AddFolderCommands(const std::string& folder, const Counts& counts, std::vector<FavoriteItem>& menu,
                         std::size_t at) {
    // Even when no item ends up in the head, the folder still takes a slot k as long as either
    // option is on.
    if (!s_.displayOpenAll && !s_.displayAddFav) return;
    const int k = static_cast<int>(folderCommands_.size());
    if (k >= kMaxFolderCommands) return;  // the id ranges hold 256 folders
    folderCommands_.push_back(folder);
    std::vector<FavoriteItem> head;
    if (s_.displayAddFav) head.push_back(CommandItem(kAddUrlHereFirst + k, s_.addHereText));
    // "Open All" needs at least one direct file; "Open Most" needs at least one direct
    // most-favorite file.
    if (s_.displayOpenAll && counts.files > 0) head.push_back(CommandItem(kOpenAllFavoritesFirst + k, s_.openAllText));
    if (s_.displayOpenAll && counts.mostFavorites > 0)
      head.push_back(CommandItem(kOpenMostFavoritesFirst + k, s_.openMostText));
    if (counts.files > 0 || counts.mostFavorites > 0 || s_.displayAddFav) {
      FavoriteItem sep;
      sep.kind = FavoriteKind::Separator;
      head.push_back(sep);
    }
    // A position past the end clamps to an append.
    menu.insert(menu.begin() + static_cast<std::ptrdiff_t>(std::min(at, menu.size())), head.begin(), head.end());
  }

 private:
  void AddFolder(const std::string& name, const std::string& parent, bool topLevel, bool isLinks,
                 std::vector<FavoriteItem>& menu) {
    FavoriteItem item;
    item.kind = FavoriteKind::Folder;
    // The trailing "/" lets FindFolderIn use prefix tests without "a/" matching "ab/".
    item.path = parent + name + "/";
    item.text = CutMenuText(name, s_.menuSize);
    // A folder is read from the snapshot only when the scan has a snapshot and the folder lies
    // under the links folder. Fill passes no snapshot, so its subfolders always become
    // placeholders.
    const bool insideLinks = item.path.compare(0, links_.size(), links_) == 0;
    const FolderListing* listing = insideLinks && snapshot_ ? snapshot_->Find(item.path) : nullptr;
    Counts counts;
    if (listing) {
      counts = Scan(*listing, false, item.children);
      item.filled = true;
    } else {
      item.children.push_back(Placeholder(item.path));
    }
    // Only root-level folders get a Favorites Bar button; it keeps the uncut name.
    if (topLevel) {
      BarButton b;
      b.text = name;
      b.commandId = kFavoritesBarFolderButton;
      b.isFolder = true;
      b.folderPath = item.path;
      b.showImage = !compact_;
      favoritesBar.push_back(std::move(b));
    }
    // Folders directly inside the links folder get a Links Bar button with the cut menu text.
    if (isLinks) {
      BarButton b;
      b.text = item.text;
      b.commandId = kLinksBarFolderButton;
      b.isFolder = true;
      b.folderPath = item.path;
      linksBar.push_back(std::move(b));
    }
    // Runs after the recursive scan, so nested folders take their slots k before this folder does.
    // Placeholder folders get their commands only when filled.
    if (listing) AddFolderCommands(item.path, counts, item.children, 0);
    menu.push_back(std::move(item));
  }

  void AddFile(const ListedFile& file, int number, const std::string& parent, bool isLinks,
               std::vector<FavoriteItem>& menu, Counts& counts) {
    FavoriteItem item;
    item.kind = FavoriteKind::Favorite;
    // The number comes from ArrangeFolder's name order, not from the position in the menu.
    item.commandId = CommandOfNumber(number);
    item.path = parent + file.name;
    item.text = CutMenuText(FavoriteDisplayName(file.name), s_.menuSize);
    item.isUrl = file.isUrl;
    if (file.isUrl) {
      item.address = file.url;
      item.mostFavorite = file.mostFavorite;
      if (file.mostFavorite) ++counts.mostFavorites;
    }
    // Only files directly in the links folder become Links Bar buttons. A non-".url" file gets an
    // empty tooltip because its address is never set.
    if (isLinks) {
      BarButton b;
      b.text = item.text;
      b.commandId = item.commandId;
      b.tooltip = item.address;
      linksBar.push_back(std::move(b));
    }
    menu.push_back(std::move(item));
  }

  const BuildSettings& s_;
  const std::string& links_;
  std::vector<std::string>& folderCommands_;
  int& running_;
  const FavoritesSnapshot* snapshot_;
  bool compact_;
};

// A template so the same search serves the const FindFolder and the mutable Fill. It descends only
// into folders whose path is a prefix of the target.
template <class Items>
auto FindFolderIn(Items& items, const std::string& path) -> decltype(&items.front()) {
  for (auto& item : items) {
    if (item.kind != FavoriteKind::Folder) continue;
    if (item.path == path) return &item;
    if (path.compare(0, item.path.size(), item.path) == 0)
      if (auto* found = FindFolderIn(item.children, path)) return found;
  }
  return nullptr;
}

const FavoriteItem* FindCommandIn(const std::vector<FavoriteItem>& items, int id) {
  for (const FavoriteItem& item : items) {
    if (item.kind == FavoriteKind::Favorite && item.commandId == id) return &item;
    // Placeholder folders hold no favorites, so only filled folders are searched.
    if (item.kind == FavoriteKind::Folder && item.filled)
      if (const FavoriteItem* found = FindCommandIn(item.children, id)) return found;
  }
  return nullptr;
}

}  // namespace

BuildSettings BuildSettingsFrom(const settings::Options& options, const chrome::LanguagePack& texts) {
  BuildSettings s;
  s.menuSize = options.menuSize;
  s.displayOpenAll = options.showOpenAll != 0;
  s.displayAddFav = options.showAddFavorite != 0;
  s.openAllText = texts.GetString(messages::kOpenAllFavorites);
  s.openMostText = texts.GetString(messages::kOpenMostFavorites);
  s.addHereText = texts.GetString(messages::kAddUrlHere);
  return s;
}

std::vector<ArrangedEntry> ArrangeFolder(const FolderListing& listing, int startNumber) {
  // Name order without regard to case; names equal that way keep the
  // folder's own order. A file's number is its place in this order.
  std::vector<std::size_t> folders(listing.folders.size()), files(listing.files.size());
  std::iota(folders.begin(), folders.end(), 0);
  std::iota(files.begin(), files.end(), 0);
  std::stable_sort(folders.begin(), folders.end(), [&](std::size_t a, std::size_t b) {
    return NameLessNoCase(listing.folders[a], listing.folders[b]);
  });
  std::stable_sort(files.begin(), files.end(), [&](std::size_t a, std::size_t b) {
    return NameLessNoCase(listing.files[a].name, listing.files[b].name);
  });
  std::vector<int> numberOf(listing.files.size());
  // Example: files "b.url" and "A.url" with start 10 give "A.url" 10 and "b.url" 11, whatever the
  // Order value does with their positions.
  for (std::size_t j = 0; j < files.size(); ++j) numberOf[files[j]] = startNumber + static_cast<int>(j);

  std::vector<ArrangedEntry> out;
  out.reserve(folders.size() + files.size());
  std::vector<bool> folderPlaced(listing.folders.size()), filePlaced(listing.files.size());
  // Each Order entry places at most one file, the first unplaced one whose name matches ignoring
  // case. An entry with attributes 0 tries a file first and looks for folders only if no file
  // matched.
  if (listing.order) {
    for (const OrderEntry& e : ParseOrder(*listing.order)) {
      bool addedFile = false;
      if (e.attributes == kAttrArchive || e.attributes == 0) {
        for (std::size_t f : files) {
          if (filePlaced[f] || CompareNoCase(listing.files[f].name, e.longName) != 0) continue;
          filePlaced[f] = true;
          out.push_back({false, f, numberOf[f]});
          addedFile = true;
          break;
        }
      }
      // Unlike the file loop, this one has no break, so an entry places each unplaced folder whose
      // name matches.
      if (!addedFile && (e.attributes == kAttrDirectory || e.attributes == (kAttrDirectory | kAttrSystem) ||
                         e.attributes == 0)) {
        for (std::size_t d : folders) {
          if (folderPlaced[d] || CompareNoCase(listing.folders[d], e.longName) != 0) continue;
          folderPlaced[d] = true;
          out.push_back({true, d, 0});
        }
      }
    }
  }
  std::vector<std::size_t> restFolders, restFiles;
  for (std::size_t d : folders)
    if (!folderPlaced[d]) restFolders.push_back(d);
  for (std::size_t f : files)
    if (!filePlaced[f]) restFiles.push_back(f);
  // The leftover folders are still in case-insensitive order from the first sort. FolderNameLess
  // then settles names that differ only in case. Leftover files keep plain name order.
  std::stable_sort(restFolders.begin(), restFolders.end(), [&](std::size_t a, std::size_t b) {
    return FolderNameLess(listing.folders[a], listing.folders[b]);
  });
  for (std::size_t d : restFolders) out.push_back({true, d, 0});
  for (std::size_t f : restFiles) out.push_back({false, f, numberOf[f]});
  return out;
}

std::string CutMenuText(const std::string& text, int menuSize) {
  // Example: menuSize 5 and "abcdefg" (7 characters) keep 5 - 3 = 2 characters, giving "ab...". A
  // menuSize of 3 or less leaves only "...".
  if (menuSize < 0) menuSize = 0;
  if (Utf8Length(text) <= static_cast<std::size_t>(menuSize)) return text;
  const std::size_t keep = menuSize > 3 ? static_cast<std::size_t>(menuSize - 3) : 0;
  return text.substr(0, Utf8Offset(text, keep)) + "...";
}

std::string FavoriteDisplayName(const std::string& fileName) {
  // Drops the last four bytes, so "News.url" shows as "News". A name of four bytes or fewer shows
  // as empty.
  return fileName.substr(0, fileName.size() > 4 ? fileName.size() - 4 : 0);
}

FavoritesBuild BuildFavorites(const FavoritesSnapshot& snapshot, const BuildSettings& settings, bool compactFavBar) {
  FavoritesBuild build;
  build.root = snapshot.root;
  build.linksFolder = snapshot.linksFolder;
  const FolderListing* root = snapshot.Find(snapshot.root);
  // Without a root listing, the build carries only the root and links paths.
  if (!root) return build;
  int running = 0;
  Scanner scanner(settings, build.linksFolder, build.folderCommands, running, &snapshot, compactFavBar);
  const Counts counts = scanner.Scan(*root, true, build.menu);
  build.linksBar = std::move(scanner.linksBar);
  build.favoritesBar = std::move(scanner.favoritesBar);
  build.nextItemNumber = running;
  if (running == 0) return build;  // no file anywhere: no commands for the root
  // Inserted after the whole scan, so the root takes the last folder-command slot, and its
  // commands sit above its entries.
  scanner.AddFolderCommands(root->path, counts, build.menu, 0);
  return build;
}

std::vector<std::size_t> ColumnBreaks(std::size_t itemCount, int textHeight, int availableHeight,
                                      bool favoritesVariant) {
  std::vector<std::size_t> breaks;
  // The favorites variant uses rows at least 20 pixels high and counts three extra rows.
  const long long h = favoritesVariant ? std::max(textHeight + 4, 20) : textHeight + 6;
  if (h <= 0 || availableHeight <= 0) return breaks;
  const long long count = static_cast<long long>(itemCount);
  const long long total = (favoritesVariant ? count + 3 : count) * h;
  if (total <= availableHeight) return breaks;
  // Non-favorites example: 50 items, textHeight 14 (h 20), height 400. The total 1000 does not fit
  // and rows is 20. Breaks come at 20, then 41, where the rest (180) fits. The favorites variant
  // with the same numbers gives total 1060, start 17 and step 18, so breaks fall at 17 and 35.
  const long long rows = availableHeight / h;
  long long at = favoritesVariant ? rows - 3 : rows;
  const long long step = std::max(1LL, favoritesVariant ? rows - 2 : rows + 1);
  if (at < 1) at = 1;
  while (at < count) {
    breaks.push_back(static_cast<std::size_t>(at));
    if (total - at * h <= availableHeight) break;
    at += step;
  }
  return breaks;
}

const FavoriteItem* FavoritesMenuModel::FindFolder(const std::string& path) const {
  // Stored folder paths end in "/", so the given path goes through WithSlash first.
  return FindFolderIn(build_.menu, WithSlash(path));
}

bool FavoritesMenuModel::NeedsFill(const std::string& path) const {
  const FavoriteItem* folder = FindFolder(path);
  return folder && !folder->filled;
}

const FavoriteItem* FavoritesMenuModel::Fill(const FolderListing& listing, const BuildSettings& settings) {
  // Unlike FindFolder, the listing path is used as given and must already end in "/".
  FavoriteItem* folder = FindFolderIn(build_.menu, listing.path);
  if (!folder || folder->filled) return nullptr;
  // Removes the placeholder before the real entries are added.
  folder->children.clear();
  // Numbering continues from the last build or fill, so new item ids never reuse earlier ones.
  int running = build_.nextItemNumber;
  // No snapshot and not top level: subfolders become placeholders, and no Favorites Bar buttons
  // are made.
  Scanner scanner(settings, build_.linksFolder, build_.folderCommands, running, nullptr, false);
  const Counts counts = scanner.Scan(listing, false, folder->children);
  build_.nextItemNumber = running;
  scanner.AddFolderCommands(listing.path, counts, folder->children, 0);
  folder->filled = true;
  return folder;
}

std::optional<FavoriteCommand> FavoritesMenuModel::Resolve(int id) const {
  auto folderCommand = [this](int first, int commandId) -> const std::string* {
    const int k = commandId - first;
    // Slot k must exist in the list. The three ranges of 256 ids end at 4351, 4991 and 25375, so
    // they do not overlap the item range 4992 to 24575.
    if (k < 0 || k >= kMaxFolderCommands || static_cast<std::size_t>(k) >= build_.folderCommands.size()) return nullptr;
    return &build_.folderCommands[static_cast<std::size_t>(k)];
  };
  FavoriteCommand c;
  // Item ids are checked first and resolve only to favorites in filled folders. An unknown number
  // yields nullopt rather than falling through to the folder checks.
  if (id >= kFavoriteItemFirst && id <= kFavoriteItemLast) {
    const FavoriteItem* item = FindCommandIn(build_.menu, id);
    if (!item) return std::nullopt;
    c.kind = FavoriteCommand::Kind::OpenItem;
    c.path = item->path;
    c.address = item->address;
    c.isUrl = item->isUrl;
    return c;
  }
  if (const std::string* f = folderCommand(kOpenAllFavoritesFirst, id)) {
    c.kind = FavoriteCommand::Kind::OpenFolder;
    c.path = *f;
    return c;
  }
  if (const std::string* f = folderCommand(kOpenMostFavoritesFirst, id)) {
    c.kind = FavoriteCommand::Kind::OpenFolder;
    c.path = *f;
    c.mostFavoritesOnly = true;
    return c;
  }
  if (const std::string* f = folderCommand(kAddUrlHereFirst, id)) {
    c.kind = FavoriteCommand::Kind::AddHere;
    c.path = *f;
    return c;
  }
  // These two commands mean nothing when the build has no links folder.
  if ((id == kOpenAllLinksCommand || id == kOpenFavoriteLinksCommand) && !build_.linksFolder.empty()) {
    c.kind = FavoriteCommand::Kind::OpenFolder;
    c.path = build_.linksFolder;
    c.mostFavoritesOnly = id == kOpenFavoriteLinksCommand;
    return c;
  }
  return std::nullopt;
}

FavoriteOpen DecideFavoriteOpen(const FavoriteCommand& item, int favInNewWindow, bool ctrl, bool hasActiveWindow) {
  FavoriteOpen open;
  if (item.isUrl) {
    open.target = item.address;
  } else if (auto link = base::EndsWithIgnoreCase(item.path, ".desktop") ? ResolveLinkFile(item.path) : std::nullopt) {
    open.target = *link;
  } else {
    open.action = FavoriteOpen::Action::StartFile;
    open.target = item.path;
    return open;
  }
  // Only addresses reach the window rule; files handed to the desktop returned above.
  windows::OpenPathInput in;
  in.path = windows::OpenPath::Favorite;
  in.ruleOn = favInNewWindow;
  in.ctrl = ctrl;
  in.hasActiveWindow = hasActiveWindow;
  open.action = windows::OpensInNewWindow(in) ? FavoriteOpen::Action::OpenWindow : FavoriteOpen::Action::NavigateActive;
  return open;
}

bool RebuildTrigger::OnIdle() {
  if (!requested_) return false;
  // Counting starts on the first idle pass after Request, and further Requests do not restart it.
  // Passes 1 to 31 raise the count to 31, and pass 32 is the first to see more than 30 and return
  // true.
  if (passes_ > 30) {
    requested_ = false;
    passes_ = 0;
    return true;
  }
  ++passes_;
  return false;
}

}  // namespace tavi::favorites
