#pragma once
#include <string>
#include <string_view>
#include <vector>

// The folder tree of the explorer bar: disk folders and the local page files
// whose names match "FileTypes".
namespace tavi::favorites {

// The patterns of "FileTypes" ("*.htm;*.html;..."): "*" any run, "?" any one
// character, letters without regard to ASCII case.
class FileTypeFilter {
 public:
  explicit FileTypeFilter(std::string_view fileTypes);
  bool Matches(std::string_view fileName) const;
  const std::vector<std::string>& patterns() const { return patterns_; }

 private:
  std::vector<std::string> patterns_;
};

// One wildcard match ("*", "?", ASCII case ignored), linear in its inputs'
// product at worst.
bool WildcardMatch(std::string_view pattern, std::string_view text);

struct FolderTreeEntry {
  std::string name;
  std::string path;  // folders with a trailing "/"
  bool isFolder = false;
  bool operator==(const FolderTreeEntry&) const = default;
};

// A folder's subfolders, then its matching files, each by name; hidden
// (dot) entries only when `showHidden`.
std::vector<FolderTreeEntry> ReadFolderTree(const std::string& folder, const FileTypeFilter& filter, bool showHidden);

// What a click on a path of the folder tree does.
enum class FolderTreeClick {
  Toggle,      // a folder: open or close it
  StartFile,   // a program (".exe" / ".EXE"): handed to the desktop
  OpenPage,    // any other file: opened in a browser window (the "FileInNewWindow" rule)
  NotFound,    // the path is gone: "Folder not found"
};
FolderTreeClick DecideFolderTreeClick(const std::string& path);

}  // namespace tavi::favorites
