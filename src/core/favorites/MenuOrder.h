#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavi::platform {
class Registry;
}

// The per-folder menu order of the favorites: the binary "Order" value kept
// under the menu-order key of each folder (root: the key itself; a folder
// "News/Local" below the root: the key + "\News\Local").
//
// Layout, all integers little-endian:
//   header: 8 (u32), 2 (u32), bytes from offset 8 to the end (u32), 1 (u32),
//           entry count N (u32)
//   entry:  size (u32, including this field; the next entry starts at
//           entry start + size), position (u32), item-id size (u16), type
//           (u16: 0x31 folder, 0x32 file; bit 0x04 of the low byte: the long
//           name is UTF-16), file size (u32), DOS date (u16), DOS time (u16),
//           attributes (u16), long name NUL-terminated, short name
//           NUL-terminated, 0 (u16), 0 (u32)
namespace tavi::favorites {

inline constexpr const char* kMenuOrderKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Favorites";
inline constexpr const char* kOrderValueName = "Order";

inline constexpr uint16_t kOrderFolderType = 0x31;
inline constexpr uint16_t kOrderFileType = 0x32;
inline constexpr uint16_t kAttrSystem = 0x04;
inline constexpr uint16_t kAttrDirectory = 0x10;
inline constexpr uint16_t kAttrArchive = 0x20;

struct OrderEntry {
  uint32_t position = 0;
  uint16_t type = kOrderFileType;
  uint32_t fileSize = 0;
  uint16_t dosDate = 0;
  uint16_t dosTime = 0;
  uint16_t attributes = 0;
  std::string longName;   // UTF-8 (a UTF-16 name is converted on reading)
  std::string shortName;
  bool operator==(const OrderEntry&) const = default;
};

// The entries of a stored value, by position: for each position 0..N-1 the
// last entry that claims it; positions outside 0..N-1 and positions no entry
// claims are left out. Nothing in the value is trusted: reading stops at the
// first entry whose size, names or fields do not fit inside the entry and the
// value, and the entries read up to there are kept. A value shorter than its
// header gives no entries.
std::vector<OrderEntry> ParseOrder(std::span<const uint8_t> bytes);

// The value for `entries`: sorted by long name without regard to case (equal
// names keep their order), folders (type 0x31) first, then files (0x32);
// other types are not written. Each entry keeps its position. Names longer
// than an entry can hold are left out.
std::vector<uint8_t> SerializeOrder(std::vector<OrderEntry> entries);

// The registry key of a folder given by its path relative to the favorites
// root ("" for the root; "/" separated, surrounding "/" ignored).
std::string OrderKeyFor(std::string_view relativeFolder);

// Reads the stored Order value of a folder, if any.
using OrderSource = std::function<std::optional<std::vector<uint8_t>>(const std::string& relativeFolder)>;
OrderSource RegistryOrderSource(const platform::Registry& registry);

void WriteOrderValue(platform::Registry& registry, std::string_view relativeFolder,
                     const std::vector<OrderEntry>& entries);
void DeleteOrderValue(platform::Registry& registry, std::string_view relativeFolder);

// DOS date and time of a file time (seconds since 1970, local time).
void ToDosDateTime(int64_t unixSeconds, uint16_t& dosDate, uint16_t& dosTime);

}  // namespace tavi::favorites
