/*
 * Reads and writes a binary menu order value kept under a registry key: a 20-byte header whose
 * entry count lies at offset 16, then entries that each begin with their own byte size. ParseOrder
 * walks the entries within both the count and the buffer, decodes each with ReadEntry, and keeps
 * one entry per position. SerializeOrder writes folders, then files, each sorted by name without
 * regard to case. OrderKeyFor turns a "/"-separated folder into a "\"-separated key path under
 * kMenuOrderKey for the registry helpers.
 */
#include "favorites/MenuOrder.h"

#include <algorithm>
#include <ctime>

#include "favorites/FileOps.h"
#include "platform/Registry.h"

namespace tavi::favorites {

namespace {

constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kEntryFixedSize = 22;  // size .. attributes
// The fixed part plus one zero terminator for each of the two names.
constexpr std::size_t kMinEntrySize = kEntryFixedSize + 2;  // two empty names

// Little-endian; the caller must make sure bytes at through at + 3 exist.
uint32_t U32(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t U16(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Picks one to four bytes by range; for example, 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16LE units [begin, end) as UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::span<const uint8_t> b, std::size_t begin, std::size_t end) {
  std::string out;
  // A trailing odd byte is ignored.
  for (std::size_t i = begin; i + 1 < end; i += 2) {
    const uint32_t u = U16(b, i);
    // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < end) {
      const uint32_t low = U16(b, i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  return out;
}

// Reads one entry at `at` inside `b`; nullopt when it does not fit.
std::optional<OrderEntry> ReadEntry(std::span<const uint8_t> b, std::size_t at, std::size_t end) {
  OrderEntry e;
  // Bytes 8–9 are not read; SerializeOrder fills them with 16 plus the name lengths.
  e.position = U32(b, at + 4);
  e.type = U16(b, at + 10);
  e.fileSize = U32(b, at + 12);
  e.dosDate = U16(b, at + 16);
  e.dosTime = U16(b, at + 18);
  e.attributes = U16(b, at + 20);
  std::size_t p = at + kEntryFixedSize;
  // When type bit 0x04 is set, the long name is UTF-16LE ended by a zero unit. Otherwise it is a
  // byte string ended by a zero byte.
  if (e.type & 0x04) {
    std::size_t q = p;
    while (q + 1 < end && U16(b, q) != 0) q += 2;
    // A terminator must lie inside the entry's own size. If it does not, the entry is rejected and
    // ParseOrder stops there.
    if (q + 1 >= end) return std::nullopt;
    e.longName = Utf16ToUtf8(b, p, q);
    p = q + 2;
  } else {
    std::size_t q = p;
    while (q < end && b[q] != 0) ++q;
    if (q >= end) return std::nullopt;
    e.longName.assign(reinterpret_cast<const char*>(b.data() + p), q - p);
    p = q + 1;
  }
  std::size_t q = p;
  while (q < end && b[q] != 0) ++q;
  if (q >= end) return std::nullopt;
  // The short name is always a byte string; bytes after its terminator are ignored.
  e.shortName.assign(reinterpret_cast<const char*>(b.data() + p), q - p);
  return e;
}

}  // namespace

std::vector<OrderEntry> ParseOrder(std::span<const uint8_t> bytes) {
  std::vector<OrderEntry> read;
  if (bytes.size() < kHeaderSize) return read;
  const uint32_t count = U32(bytes, 16);
  std::size_t at = kHeaderSize;
  // Every entry takes at least kMinEntrySize bytes, so the loop is bounded by
  // the value's size whatever the count says.
  for (uint32_t i = 0; i < count && bytes.size() - at >= 4; ++i) {
    const uint32_t size = U32(bytes, at);
    // A size below the minimum, or one running past the buffer, ends parsing; earlier entries are
    // kept.
    if (size < kMinEntrySize || size > bytes.size() - at) break;
    auto entry = ReadEntry(bytes, at, at + size);
    if (!entry) break;
    // Entries whose position is not below the count are dropped.
    if (entry->position < count) read.push_back(std::move(*entry));
    at += size;
  }
  // The last entry claiming a position wins it.
  std::stable_sort(read.begin(), read.end(),
                   [](const OrderEntry& a, const OrderEntry& b) { return a.position < b.position; });
  std::vector<OrderEntry> out;
  for (std::size_t i = 0; i < read.size(); ++i)
    if (i + 1 == read.size() || read[i + 1].position != read[i].position) out.push_back(std::move(read[i]));
  return out;
}

std::vector<uint8_t> SerializeOrder(std::vector<OrderEntry> entries) {
  // Stable, so names equal without regard to case keep their input order.
  std::stable_sort(entries.begin(), entries.end(), [](const OrderEntry& a, const OrderEntry& b) {
    return CompareNoCase(a.longName, b.longName) < 0;
  });
  auto writable = [](const OrderEntry& e) {
    // Leaves out entries whose 16-bit length field would overflow, and names holding a NUL, which
    // would end the name early on reading.
    return 16 + e.longName.size() + e.shortName.size() <= 0xFFFF && e.longName.find('\0') == std::string::npos &&
           e.shortName.find('\0') == std::string::npos;
  };
  std::vector<uint8_t> body;
  uint32_t count = 0;
  // Folders are written first, then files; entries of any other type are not written at all.
  for (uint16_t type : {kOrderFolderType, kOrderFileType}) {
    for (const OrderEntry& e : entries) {
      if (e.type != type || !writable(e)) continue;
      // The 22 fixed bytes, the names and their two terminators, then six zero bytes; with long
      // name "a" and empty short name the size is 31.
      const std::size_t size = 28 + e.longName.size() + e.shortName.size() + 2;
      PutU32(body, static_cast<uint32_t>(size));
      PutU32(body, e.position);
      PutU16(body, static_cast<uint16_t>(16 + e.longName.size() + e.shortName.size()));
      PutU16(body, e.type);
      PutU32(body, e.fileSize);
      PutU16(body, e.dosDate);
      PutU16(body, e.dosTime);
      PutU16(body, e.attributes);
      body.insert(body.end(), e.longName.begin(), e.longName.end());
      body.push_back(0);
      body.insert(body.end(), e.shortName.begin(), e.shortName.end());
      body.push_back(0);
      PutU16(body, 0);
      PutU32(body, 0);
      ++count;
    }
  }
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + body.size());
  PutU32(out, 8);
  PutU32(out, 2);
  // The header's only size-dependent fields are this one and the count at offset 16, which
  // ParseOrder reads.
  PutU32(out, static_cast<uint32_t>(12 + body.size()));
  PutU32(out, 1);
  PutU32(out, count);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::string OrderKeyFor(std::string_view relativeFolder) {
  std::string key = kMenuOrderKey;
  std::size_t i = 0;
  // Empty segments from leading, trailing or repeated slashes are skipped: "Links//News/" gives
  // kMenuOrderKey + "\Links\News", and an empty folder gives the key itself.
  while (i < relativeFolder.size()) {
    while (i < relativeFolder.size() && relativeFolder[i] == '/') ++i;
    std::size_t j = i;
    while (j < relativeFolder.size() && relativeFolder[j] != '/') ++j;
    if (j > i) {
      key += '\\';
      key.append(relativeFolder.substr(i, j - i));
    }
    i = j;
  }
  return key;
}

OrderSource RegistryOrderSource(const platform::Registry& registry) {
  // The lambda captures the registry by reference, so the returned source must not outlive it.
  return [&registry](const std::string& relativeFolder) {
    return registry.GetBinary(OrderKeyFor(relativeFolder), kOrderValueName);
  };
}

void WriteOrderValue(platform::Registry& registry, std::string_view relativeFolder,
                     const std::vector<OrderEntry>& entries) {
  registry.SetBinary(OrderKeyFor(relativeFolder), kOrderValueName, SerializeOrder(entries));
}

void DeleteOrderValue(platform::Registry& registry, std::string_view relativeFolder) {
  registry.DeleteValue(OrderKeyFor(relativeFolder), kOrderValueName);
}

void ToDosDateTime(int64_t unixSeconds, uint16_t& dosDate, uint16_t& dosTime) {
  dosDate = dosTime = 0;
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm {};
  // The year field holds 1980 + 0..127, so times outside 1980–2107, or a failed conversion, leave
  // both values 0.
  if (!::localtime_r(&t, &tm) || tm.tm_year < 80 || tm.tm_year > 80 + 127) return;
  dosDate = static_cast<uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  // Seconds are stored halved, so the time has two-second resolution; 31 seconds is stored as 15.
  dosTime = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
}

}  // namespace tavi::favorites
