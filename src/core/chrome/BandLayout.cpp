/*
 * Restores and saves the bar-area band layout as INI sections "band0", "band1", and so on. Each
 * band's rectangle is stored as 16 little-endian bytes. Restoring reads one section per created
 * band, keeps those naming a created band not yet placed, then appends the remaining bands. Saving
 * writes the sections in bar order and the band count.
 */
#include "chrome/BandLayout.h"

#include <algorithm>
#include <string>

#include "settings/KeyTable.h"

namespace tavi::chrome {

namespace {
std::string BandSection(std::size_t i) { return "band" + std::to_string(i); }

void PutLe32(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  // Low byte first; for example, 0x01020304 becomes 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((u >> shift) & 0xFF));
}
int32_t GetLe32(const std::vector<uint8_t>& bytes, std::size_t at) {
  uint32_t u = 0;
  // Reads four bytes from `at`; the caller must ensure they exist, which DecodeBandRect does by
  // requiring exactly 16.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
  return static_cast<int32_t>(u);
}
}  // namespace

std::vector<uint8_t> EncodeBandRect(const BandRect& rect) {
  std::vector<uint8_t> out;
  out.reserve(16);
  PutLe32(out, rect.left);
  PutLe32(out, rect.top);
  PutLe32(out, rect.right);
  PutLe32(out, rect.bottom);
  return out;
}

std::optional<BandRect> DecodeBandRect(const std::vector<uint8_t>& bytes) {
  if (bytes.size() != 16) return std::nullopt;
  return BandRect{GetLe32(bytes, 0), GetLe32(bytes, 4), GetLe32(bytes, 8), GetLe32(bytes, 12)};
}

std::vector<BandPlacement> RestoreBandLayout(const settings::IniDocument& ini, const std::vector<int>& created) {
  std::vector<BandPlacement> placed;
  const auto isPlaced = [&](int id) {
    return std::any_of(placed.begin(), placed.end(), [&](const BandPlacement& p) { return p.id == id; });
  };
  // Only as many sections are read as bands were created, so stored sections beyond that count are
  // ignored.
  for (std::size_t i = 0; i < created.size(); ++i) {
    const std::string section = BandSection(i);
    const int id = ini.GetInt(section, "id", 0);
    // A repeated id in a later section is skipped, so the first section naming a band decides its
    // place.
    if (id == 0 || std::find(created.begin(), created.end(), id) == created.end() || isPlaced(id)) continue;
    BandPlacement band;
    band.id = id;
    band.show = ini.GetInt(section, "show", 1) != 0;
    band.lineBreak = ini.GetInt(section, "break", 0) != 0;
    if (const auto bytes = ini.GetBinary(section, "rect")) {
      if (const auto rect = DecodeBandRect(*bytes)) {
        // Subtracts in 64 bits so that extreme values such as right = INT_MAX and left = -1 cannot
        // overflow.
        const int64_t width = static_cast<int64_t>(rect->right) - rect->left;
        // A negative width, or one over 1 << 20 (1048576), leaves width empty.
        if (width >= 0 && width <= 1 << 20) band.width = static_cast<int>(width);
      }
    }
    placed.push_back(band);
  }
  for (int id : created) {
    // Appended bands get stored = false, which tells them apart from bands a section placed.
    if (!isPlaced(id)) placed.push_back(BandPlacement{id, true, false, std::nullopt, false});
  }
  return placed;
}

void SaveBandLayout(settings::IniDocument& ini, const std::vector<BandRecord>& bands) {
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const std::string section = BandSection(i);
    ini.PutInt(section, "id", bands[i].id);
    const auto bytes = EncodeBandRect(bands[i].rect);
    ini.PutBinary(section, "rect", bytes);
    ini.PutInt(section, "show", bands[i].show ? 1 : 0);
    ini.PutInt(section, "break", bands[i].lineBreak ? 1 : 0);
  }
  settings::Store<&settings::Options::bandCount>(ini, bands.size());
}

}  // namespace tavi::chrome
