// Reads arbitrary bytes as a folder's menu-order value and checks what the
// format guarantees: positions come back unique, in order and inside the
// stated count; writing what was read and reading it again gives the same
// entries (those a writer keeps); placing a folder's entries by the value
// lists every entry exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "favorites/FavoritesBuild.h"
#include "favorites/MenuOrder.h"

using namespace tavi::favorites;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::vector<OrderEntry> entries = ParseOrder(bytes);
  const uint32_t count = size >= 20 ? static_cast<uint32_t>(data[16] | data[17] << 8 | data[18] << 16 |
                                                            static_cast<uint32_t>(data[19]) << 24)
                                    : 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].position >= count) std::abort();
    if (i > 0 && entries[i].position <= entries[i - 1].position) std::abort();
    if (entries.size() * 24 > size) std::abort();  // every entry takes bytes of the value
  }

  // Written entries: folders and files, read back with positions below the
  // written count.
  const std::vector<uint8_t> written = SerializeOrder(entries);
  std::vector<OrderEntry> kept;
  for (const OrderEntry& e : entries)
    if ((e.type == kOrderFolderType || e.type == kOrderFileType) && 16 + e.longName.size() + e.shortName.size() <= 0xFFFF)
      kept.push_back(e);
  std::vector<OrderEntry> expected;
  for (const OrderEntry& e : kept)
    if (e.position < kept.size()) expected.push_back(e);
  if (ParseOrder(written) != expected) std::abort();

  // A folder holding the names the value speaks of (and one more of each kind).
  FolderListing listing;
  listing.path = "/f/";
  for (const OrderEntry& e : entries) {
    if (e.longName.empty() || listing.folders.size() + listing.files.size() > 64) continue;
    if (e.attributes & kAttrDirectory) listing.folders.push_back(e.longName);
    else listing.files.push_back(ListedFile{e.longName, false, {}, false});
  }
  listing.folders.push_back("other");
  listing.files.push_back(ListedFile{"other.url", false, {}, false});
  listing.order = std::vector<uint8_t>(bytes.begin(), bytes.end());
  std::vector<int> seenFolders(listing.folders.size()), seenFiles(listing.files.size());
  for (const ArrangedEntry& a : ArrangeFolder(listing, 7)) {
    if (a.isFolder) {
      ++seenFolders.at(a.index);
      continue;
    }
    ++seenFiles.at(a.index);
    if (a.number < 7 || a.number >= 7 + static_cast<int>(listing.files.size())) std::abort();
  }
  for (int n : seenFolders)
    if (n != 1) std::abort();
  for (int n : seenFiles)
    if (n != 1) std::abort();
  return 0;
}
