#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "favorites/MenuOrder.h"

// Importing and exporting favorites as a bookmark HTML file (the
// "NETSCAPE-Bookmark-file-1" format other browsers read and write): folders
// are <DT><H3>name</H3> followed by a <DL> list, links <DT><A HREF="...">.
namespace tavi::favorites {

// Folders nested deeper than this are not made; their entries go into the
// deepest folder that is.
inline constexpr int kMaxBookmarkDepth = 32;
// Bookmark files larger than this are not read.
inline constexpr std::size_t kMaxBookmarkFileBytes = 256u << 20;

struct BookmarkNode {
  bool isFolder = false;
  std::string title;  // blanks collapsed, entities decoded
  std::string url;    // links: the address, entities decoded, control characters dropped
  std::vector<BookmarkNode> children;
  bool operator==(const BookmarkNode&) const = default;
};

// Reads the bookmarks of a document, whatever its state: tags may be in any
// case, unclosed or stray; a list that is never closed ends with the text; a
// folder without a list is an empty folder; links without an address, or with
// an address longer than a favorite can hold, are left out. Linear in the
// size of the text.
std::vector<BookmarkNode> ParseBookmarkHtml(std::string_view html);

// The document for a tree of bookmarks.
std::string BookmarkHtml(const std::vector<BookmarkNode>& nodes);

// A favorites folder as bookmarks, in the menu's order: ".url" files and
// desktop links with their addresses (their titles without the extension),
// folders with their entries; other files are left out. A folder reached a
// second time through a link is not read again.
std::vector<BookmarkNode> ReadFavoritesAsBookmarks(const std::string& root, const std::string& folder,
                                                   bool showHidden, const OrderSource& order);

struct ImportResult {
  int folders = 0;    // folders made
  int favorites = 0;  // ".url" files written
  int present = 0;    // links already in their folder with the same address
  int failed = 0;     // links or folders that could not be written
};

// Writes bookmarks into a favorites folder: each folder becomes a subfolder
// (an existing folder of that name is filled), each link a ".url" file named
// after its title (made safe; the address when there is no title). Nothing
// is overwritten: a name taken by another address gets " (2)", " (3)", ...
ImportResult ImportBookmarks(const std::vector<BookmarkNode>& nodes, const std::string& folder);

// Reads a bookmark file and imports it into `folder`; `readable` false when
// the file cannot be read or is larger than kMaxBookmarkFileBytes.
ImportResult ImportBookmarkFile(const std::string& path, const std::string& folder, bool* readable = nullptr);
// Writes a favorites folder as a bookmark file (atomically).
bool ExportBookmarkFile(const std::string& root, const std::string& folder, const std::string& path, bool showHidden,
                        const OrderSource& order);

}  // namespace tavi::favorites
