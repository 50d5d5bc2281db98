/*
 * Finds skin folders, keeps the selected skin's "skin.ini" and answers style lookups from it,
 * falling back to each caller's default. Scan fills the name-to-folder map. SelectSkin resolves a
 * name against that map and loads the file once per change of selection. The Get functions read
 * only that loaded document, and ParseSkinColor turns its text values into colours.
 */
#include "chrome/SkinManager.h"

#include <system_error>

namespace tavi::chrome {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

ColorRef ParseSkinColor(std::string_view value, ColorRef def) {
  const auto hash = value.find('#');
  if (hash != std::string_view::npos) {
    // The "#" must be followed by six more characters, e.g. "#FF8000" gives red 255, green 128,
    // blue 0, which is 0x000080FF; "x#FF80" gives `def`.
    if (value.size() < 7 || value.size() - hash < 7) return def;
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      const int hi = HexDigit(value[hash + 1 + 2 * i]);
      const int lo = HexDigit(value[hash + 2 + 2 * i]);
      if (hi < 0 || lo < 0) return def;
      parts[i] = hi * 16 + lo;
    }
    return MakeColorRef(parts[0], parts[1], parts[2]);
  }
  if (value.find(',') != std::string_view::npos) {
    int parts[3] = {0, 0, 0};
    std::size_t start = 0;
    // Missing pieces stay 0 and text after a third comma is ignored. "1,2,3" gives 65536 + 512 + 3
    // = 0x010203, whose lowest byte (red) is 3.
    for (int i = 0; i < 3; ++i) {
      const auto comma = value.find(',', start);
      const auto piece = value.substr(start, comma == std::string_view::npos ? value.size() - start : comma - start);
      parts[i] = settings::ParseIntLikeAtoi(piece);
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return static_cast<ColorRef>(static_cast<uint32_t>(parts[0]) * 65536u + static_cast<uint32_t>(parts[1]) * 256u +
                                 static_cast<uint32_t>(parts[2]));
  }
  return static_cast<ColorRef>(settings::ParseIntLikeAtoi(value));
}

void SkinManager::Scan() {
  // The list is cleared first, so a missing folder leaves no skins offered.
  skins_.clear();
  std::error_code ec;
  if (skinsFolder_.empty() || !std::filesystem::is_directory(skinsFolder_, ec)) return;
  std::vector<std::filesystem::path> folders;
  // Error codes keep the walk from throwing; the first error ends it with the folders found so
  // far.
  for (std::filesystem::directory_iterator it(skinsFolder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) folders.push_back(it->path());
  }
  for (const auto& folder : folders) {
    settings::IniDocument ini;
    ini.SetPath((folder / "skin.ini").string());
    if (!ini.Load()) continue;
    std::string name = ini.GetString("General", "Name");
    // The cut to 255 characters comes before the emptiness test. The map is keyed by name, so
    // ListSkins returns names in sorted order.
    if (name.size() > 255) name.resize(255);
    if (name.empty()) continue;
    skins_[name] = folder;
  }
}

std::vector<std::string> SkinManager::ListSkins() const {
  std::vector<std::string> names;
  for (const auto& [name, folder] : skins_) names.push_back(name);
  return names;
}

std::filesystem::path SkinManager::SkinFolder() const {
  if (current_.empty()) return {};
  const auto it = skins_.find(current_);
  // A selected name dropped by a later Scan gives no folder here.
  return it == skins_.end() ? std::filesystem::path{} : it->second;
}

bool SkinManager::SelectSkin(const std::string& requested) {
  // A name no folder offers is the built-in look.
  const std::string name = skins_.count(requested) ? requested : std::string();
  // Selecting the current skin again does not reload its file, even after a rescan.
  if (name == current_) return false;
  current_ = name;
  values_ = settings::IniDocument{};
  const auto folder = SkinFolder();
  if (!folder.empty()) {
    values_.SetPath((folder / "skin.ini").string());
    // A file that fails to load leaves an empty document, so every lookup returns its default.
    if (!values_.Load()) values_ = settings::IniDocument{};
  }
  return true;
}

std::string SkinManager::GetSkinString(std::string_view section, std::string_view key, std::string_view def) const {
  // The key check makes a missing key give `def` itself.
  if (current_.empty() || !values_.HasKey(section, key)) return std::string(def);
  return values_.GetString(section, key, def);
}

int SkinManager::GetSkinInt(std::string_view section, std::string_view key, int def) const {
  if (current_.empty()) return def;
  // No key check here: a missing key is left to GetInt and its default.
  return values_.GetInt(section, key, def);
}

ColorRef SkinManager::GetSkinColor(std::string_view section, std::string_view key, ColorRef def) const {
  if (current_.empty() || !values_.HasKey(section, key)) return def;
  // A malformed "#" value also falls back to `def` inside ParseSkinColor.
  return ParseSkinColor(values_.GetString(section, key), def);
}

}  // namespace tavi::chrome
