// Reads arbitrary bytes as a bookmark HTML document and checks what the
// importer guarantees: folders no deeper than the limit, links with a usable
// address, and a document written from what was read reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "favorites/BookmarkHtml.h"
#include "favorites/ShortcutFile.h"

using namespace tavi::favorites;

namespace {

void Check(const std::vector<BookmarkNode>& nodes, int depth) {
  if (depth > kMaxBookmarkDepth) std::abort();
  for (const BookmarkNode& n : nodes) {
    if (n.isFolder) {
      if (!n.url.empty()) std::abort();
      Check(n.children, depth + 1);
      continue;
    }
    if (n.url.empty() || n.url.size() > kMaxUrlLength || !n.children.empty()) std::abort();
    for (char c : n.url)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  const std::vector<BookmarkNode> nodes = ParseBookmarkHtml(html);
  Check(nodes, 0);
  if (ParseBookmarkHtml(BookmarkHtml(nodes)) != nodes) std::abort();
  return 0;
}
