/*
 * Builds the tab bar's paint style from the current skin's "TAB" section, starting from the
 * unskinned style and overriding each value the skin supplies.
 */
#include "windows/TabSkin.h"

#include <algorithm>
#include <string>

#include "chrome/SkinManager.h"

namespace tavi::windows {

namespace {

constexpr std::string_view kTab = "TAB";
constexpr int kMaxBorderWidth = 8;

TabBorders ReadBorders(const chrome::SkinManager& skin, const std::string& prefix, std::uint32_t colour) {
  TabBorders b;
  // Width is clamped to 0..8 pixels: a skin value of 12 gives 8, -3 gives 0, and a missing key
  // gives 0.
  b.width = std::clamp(skin.GetSkinInt(kTab, prefix + "BORDER_WIDTH", 0), 0, kMaxBorderWidth);
  b.left = skin.GetSkinColor(kTab, prefix + "BORDER_LEFT_COLOR", colour);
  b.top = skin.GetSkinColor(kTab, prefix + "BORDER_TOP_COLOR", colour);
  b.right = skin.GetSkinColor(kTab, prefix + "BORDER_RIGHT_COLOR", colour);
  b.bottom = skin.GetSkinColor(kTab, prefix + "BORDER_BOTTOM_COLOR", colour);
  return b;
}

}  // namespace

TabPaintStyle TabPaintStyleFromSkin(const chrome::SkinManager& skin, const TabPaintStyle& unskinned) {
  // An empty current skin name means no skin, so the settings' look is kept whole.
  if (skin.Current().empty()) return unskinned;
  TabPaintStyle s = unskinned;
  if (const auto mode = ParseTabDrawMode(skin.GetSkinString(kTab, "DRAW_TYPE", ""))) s.mode = *mode;
  // Every colour keeps only its low 24 bits, dropping any top byte the skin value carries.
  s.selectedBk = skin.GetSkinColor(kTab, "Selected_TAB_BK_COLOR", unskinned.selectedBk) & 0xFFFFFFu;
  s.unselectedBk = skin.GetSkinColor(kTab, "Unselected_TAB_BK_COLOR", unskinned.unselectedBk) & 0xFFFFFFu;
  s.selectedText = skin.GetSkinColor(kTab, "Selected_TAB_Text_COLOR", unskinned.selectedText) & 0xFFFFFFu;
  s.unselectedText = skin.GetSkinColor(kTab, "UnSelected_Text_BK_COLOR", unskinned.unselectedText) & 0xFFFFFFu;
  // Defaults to the already skinned unselected background, not to unskinned.mainBk.
  s.mainBk = skin.GetSkinColor(kTab, "TAB_MAINBK_COLOR", s.unselectedBk) & 0xFFFFFFu;
  s.boldSelected = skin.GetSkinInt(kTab, "Bold_Selected_Title", unskinned.boldSelected ? 1 : 0) != 0;
  // Both border sets fall back to the skinned selected text colour.
  s.activeBorders = ReadBorders(skin, "ACTIVE_", s.selectedText);
  s.inactiveBorders = ReadBorders(skin, "INACTIVE_", s.selectedText);
  return s;
}

}  // namespace tavi::windows
