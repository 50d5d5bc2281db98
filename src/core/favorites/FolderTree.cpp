/*
 * Splits a ";"-separated list of wildcard patterns into a filter and matches file names against
 * it, ignoring ASCII case. It builds one level of the folder tree from ReadFolder's entries:
 * subfolders first, then the files the filter accepts, with dot entries left out unless asked for.
 * It also picks a click's action from the path's kind on disk now and from its extension.
 */
#include "favorites/FolderTree.h"

#include "favorites/FileOps.h"

namespace tavi::favorites {

FileTypeFilter::FileTypeFilter(std::string_view fileTypes) {
  std::size_t at = 0;
  // The "<=" lets a last piece with no ";" after it, or an empty list, still be looked at once.
  // Empty pieces are dropped, so "*.htm; ;*.html" gives two patterns. When find fails, end becomes
  // size and at becomes size + 1, which stops the loop.
  while (at <= fileTypes.size()) {
    std::size_t end = fileTypes.find(';', at);
    if (end == std::string_view::npos) end = fileTypes.size();
    const std::string_view p = TrimBlanks(fileTypes.substr(at, end - at));
    if (!p.empty()) patterns_.emplace_back(p);
    at = end + 1;
  }
}

bool FileTypeFilter::Matches(std::string_view fileName) const {
  for (const std::string& p : patterns_)
    if (WildcardMatch(p, fileName)) return true;
  return false;
}

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  auto same = [](char a, char b) {
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    return a == b;
  };
  // Greedy match with one back-track point: the last "*" seen.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    // "?" takes any one character. "*" is never compared as a literal.
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], text[t])))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<FolderTreeEntry> ReadFolderTree(const std::string& folder, const FileTypeFilter& filter, bool showHidden) {
  std::vector<FolderTreeEntry> folders, files;
  const std::string base = WithSlash(folder);
  for (const DirEntry& e : ReadFolder(base)) {
    if (!showHidden && !e.name.empty() && e.name.front() == '.') continue;
    if (e.kind == PathKind::Folder) folders.push_back({e.name, base + e.name + "/", true});
    else if (e.kind == PathKind::File && filter.Matches(e.name)) files.push_back({e.name, base + e.name, false});
  }
  // Folders come before files, each kept in ReadFolder's order; nothing is sorted here.
  folders.insert(folders.end(), files.begin(), files.end());
  return folders;
}

FolderTreeClick DecideFolderTreeClick(const std::string& path) {
  switch (KindOf(path)) {
    case PathKind::Folder: return FolderTreeClick::Toggle;
    case PathKind::File: {
      const std::string_view p = path;
      // Only an exact ".exe" or ".EXE" starts a program; a mixed case such as ".Exe" opens as a
      // page.
      if (p.size() >= 4 && (p.substr(p.size() - 4) == ".exe" || p.substr(p.size() - 4) == ".EXE"))
        return FolderTreeClick::StartFile;
      return FolderTreeClick::OpenPage;
    }
    default: return FolderTreeClick::NotFound;
  }
}

}  // namespace tavi::favorites
