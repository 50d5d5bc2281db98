#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniDocument.h"

namespace tavi::chrome {

// A colour in the system layout: 0x00BBGGRR (the lowest byte is red).
using ColorRef = uint32_t;
constexpr ColorRef MakeColorRef(int r, int g, int b) {
  return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

// Reads a skin colour value:
//  "#RRGGBB" (a value with "#" of at least 7 characters; a shorter one gives `def`),
//  "x,y,z"   three decimals making x*65536 + y*256 + z (so the triple is blue, green, red),
//  "n"       one decimal taken as the colour value.
ColorRef ParseSkinColor(std::string_view value, ColorRef def);

// The skins found under the skins folder, the selected one and lookups into its
// "skin.ini". With no skin selected every lookup returns its default: that is
// the built-in look.
class SkinManager {
 public:
  void SetSkinsFolder(std::filesystem::path folder) { skinsFolder_ = std::move(folder); }
  const std::filesystem::path& SkinsFolder() const { return skinsFolder_; }

  // Rescans the skins folder: every sub-folder holding "skin.ini" with a
  // non-empty [General] "Name" (at most 255 characters) is offered under that
  // name; of two folders with the same name the one scanned last wins.
  void Scan();
  std::vector<std::string> ListSkins() const;

  // The folder of the selected skin; empty for "None".
  std::filesystem::path SkinFolder() const;
  const std::string& Current() const { return current_; }

  // Selects a skin by display name (empty = "None"). Reloads "skin.ini" only
  // when the name differs from the current one; a name that is not offered
  // selects nothing (the built-in look). True when the selection changed.
  bool SelectSkin(const std::string& name);

  std::string GetSkinString(std::string_view section, std::string_view key, std::string_view def) const;
  int GetSkinInt(std::string_view section, std::string_view key, int def) const;
  ColorRef GetSkinColor(std::string_view section, std::string_view key, ColorRef def) const;

 private:
  std::filesystem::path skinsFolder_;
  std::map<std::string, std::filesystem::path> skins_;
  std::string current_;
  settings::IniDocument values_;
};

}  // namespace tavi::chrome
