#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "settings/IniDocument.h"
#include "commands/CommandId.h"

namespace tavi::chrome {

// Fixed ids of the bands of the main window's bar area: the id of the View
// command that shows or hides a band.
namespace band_id {
constexpr int kToolBar = commands::ToInt(commands::CommandId::ViewToolBar);
constexpr int kAddressBar = commands::ToInt(commands::CommandId::ViewAddressBar);
constexpr int kLinksBar = commands::ToInt(commands::CommandId::ViewLinksBar);
constexpr int kFavoritesBar = commands::ToInt(commands::CommandId::ViewFavoritesBar);
constexpr int kExternalToolBar = commands::ToInt(commands::CommandId::ViewExternalToolBar);
constexpr int kSystemBar = commands::ToInt(commands::CommandId::ViewSystemBar);
// Bands of the system browser's extensions: no command shows them.
constexpr int kExtraBand1 = 32869;
constexpr int kExtraBand2 = 32870;
}  // namespace band_id

struct BandRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const BandRect&) const = default;
};

// One band as placed in the bar area.
struct BandPlacement {
  int id = 0;
  bool show = true;
  bool lineBreak = false;          // the band starts a new row
  std::optional<int> width;        // from the stored rectangle, when there is one
  bool stored = true;              // placed by a section (false: appended)
  bool operator==(const BandPlacement&) const = default;
};

// The order, visibility, row breaks and widths of the bands the frame created
// (`created`, in creation order), read from the sections "band0", "band1", ...
// (one per created band). A section whose id is 0, unknown or already placed
// is skipped; every created band no section placed follows in creation order,
// shown and without a break.
std::vector<BandPlacement> RestoreBandLayout(const settings::IniDocument& ini, const std::vector<int>& created);

// One band as it stands at exit.
struct BandRecord {
  int id = 0;
  BandRect rect;
  bool show = true;
  bool lineBreak = false;
};

// Writes the sections "band0", "band1", ... in bar order and [Settings] "bands".
void SaveBandLayout(settings::IniDocument& ini, const std::vector<BandRecord>& bands);

// The 16-byte binary form of a rectangle (four little-endian 32-bit integers)
// and its inverse (nullopt unless exactly 16 bytes).
std::vector<uint8_t> EncodeBandRect(const BandRect& rect);
std::optional<BandRect> DecodeBandRect(const std::vector<uint8_t>& bytes);

}  // namespace tavi::chrome
