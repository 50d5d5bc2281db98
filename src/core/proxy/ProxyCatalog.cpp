/*
 * Reads the proxy catalogue from the settings sections "Proxy", "Proxy1", ... into categories of
 * numbered entries, adds the built-in categories at start-up, and writes the catalogue back.
 * ReadCatalog walks section names until a section has no CategoryName. ReadCategory gathers a
 * section's p/ps/pn keys in one pass and then walks the numbers from 1. LoadCatalog tries the
 * settings store, then the defaults file, then the built-ins. WriteCatalog renumbers the entries
 * and rewrites each section whole, so reading the result back stops where the catalogue ends.
 */
#include "proxy/ProxyCatalog.h"

#include <algorithm>
#include <unordered_map>

#include "proxy/TextFields.h"
#include "settings/IniDocument.h"
#include "commands/MessageId.h"

namespace tavi::proxy {

// An out-of-range speed is pulled to the nearest bound: 9 gives 5 (kSpeedFaster) and -2 gives 0
// (kSpeedInvalid).
int ClampSpeed(int speed) { return std::clamp(speed, kSpeedInvalid, kSpeedFaster); }

int ProxyCategory::Find(std::string_view address) const {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].address == address) return static_cast<int>(i);
  return -1;
}

int ProxyCatalog::WebCategory() const {
  for (std::size_t i = 0; i < categories.size(); ++i)
    if (categories[i].Kind() == CategoryKind::Web) return static_cast<int>(i);
  return -1;
}

int ProxyCatalog::TranslationCategory() const {
  for (std::size_t i = 0; i < categories.size(); ++i)
    if (categories[i].Kind() == CategoryKind::Translation) return static_cast<int>(i);
  return -1;
}

std::vector<int> ProxyCatalog::ServerCategories() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < categories.size(); ++i)
    if (categories[i].Kind() == CategoryKind::Server) out.push_back(static_cast<int>(i));
  return out;
}

// Categories are searched in order and so are their entries, so the first matching entry's name
// wins; an address found nowhere is shown as itself.
std::string ProxyCatalog::NameOf(std::string_view address) const {
  if (address.empty()) return {};
  for (const ProxyCategory& c : categories)
    if (const int i = c.Find(address); i >= 0) return c.entries[static_cast<std::size_t>(i)].name;
  return std::string(address);
}

// Index 0 has no number: 0 gives "Proxy", 1 gives "Proxy1", 2 gives "Proxy2".
std::string CatalogSectionName(std::size_t index) {
  return index == 0 ? std::string("Proxy") : "Proxy" + std::to_string(index);
}

namespace {

// The numbered keys of one section ("p1", "ps1", "pn1", ...), read in one
// pass: a category may hold thousands of entries.
struct NumberedKeys {
  std::unordered_map<std::size_t, std::string> address, speed, name;
};

// Verbatim entries, keys that do not split into a prefix and a number, and other prefixes are
// ignored; a key repeated in the section keeps its last value.
NumberedKeys ReadNumberedKeys(const settings::IniSection& section) {
  NumberedKeys keys;
  std::string prefix;
  std::size_t n = 0;
  for (const settings::IniEntry& e : section.entries) {
    if (e.verbatim || !SplitNumberedKey(e.key, prefix, n)) continue;
    if (prefix == "p") keys.address[n] = e.value;
    else if (prefix == "ps") keys.speed[n] = e.value;
    else if (prefix == "pn") keys.name[n] = e.value;
  }
  return keys;
}

const std::string* Lookup(const std::unordered_map<std::size_t, std::string>& map, std::size_t n) {
  auto it = map.find(n);
  return it == map.end() ? nullptr : &it->second;
}

ProxyCategory ReadCategory(const settings::IniDocument& store, const std::string& sectionName,
                           const std::string& categoryName, const std::string& defaultByPass) {
  ProxyCategory category;
  category.name = OneLine(categoryName);
  if (const settings::IniSection* section = store.FindSection(sectionName)) {
    const NumberedKeys keys = ReadNumberedKeys(*section);
    // Numbers are walked from 1, and the first missing or empty address ends the category, so a
    // gap drops everything after it: with p1, p2 and p4, only two entries are read.
    for (std::size_t n = 1;; ++n) {
      const std::string* address = Lookup(keys.address, n);
      if (!address || address->empty()) break;
      ProxyEntry entry;
      entry.address = OneLine(*address);
      const std::string* speed = Lookup(keys.speed, n);
      // A missing or empty speed means Normal; any other text is parsed and clamped, so "7" gives
      // 5.
      entry.speed = speed && !speed->empty() ? ClampSpeed(settings::ParseIntLikeAtoi(*speed)) : kSpeedNormal;
      const std::string* name = Lookup(keys.name, n);
      // Only a missing name falls back to the address; a "pn" key that is present but empty leaves
      // the name empty.
      entry.name = name ? OneLine(*name) : entry.address;
      category.entries.push_back(std::move(entry));
    }
  }
  category.byPass = OneLine(store.GetString(sectionName, "ProxyByPass", defaultByPass));
  category.isWeb = store.GetInt(sectionName, "ProxyType", 0) != 0;
  category.isTranslation = store.GetInt(sectionName, "Translation", 0) != 0;
  return category;
}

}  // namespace

ProxyCatalog ReadCatalog(const settings::IniDocument& store, const std::string& defaultByPass) {
  ProxyCatalog catalog;
  for (std::size_t i = 0;; ++i) {
    const std::string section = CatalogSectionName(i);
    const std::string name = store.GetString(section, "CategoryName", "");
    if (name.empty()) break;
    catalog.categories.push_back(ReadCategory(store, section, name, defaultByPass));
  }
  return catalog;
}

ProxyCatalog LoadCatalog(const settings::IniDocument& store, const settings::IniDocument* defaults,
                         const std::string& defaultByPass, const std::function<std::string(int)>& message) {
  ProxyCatalog catalog = ReadCatalog(store, defaultByPass);
  // The defaults file is used only when the store yields no category at all, not to fill in single
  // missing ones.
  if (catalog.categories.empty() && defaults) catalog = ReadCatalog(*defaults, defaultByPass);
  if (catalog.categories.empty()) catalog.categories.push_back(ProxyCategory{"Proxy", "", false, false, {}});
  // Each built-in is added only when no category of its kind exists; the web and translation
  // categories are both web categories, told apart by isTranslation.
  if (catalog.WebCategory() < 0) catalog.categories.push_back(ProxyCategory{"Web Proxy", "", true, false, {}});
  if (catalog.TranslationCategory() < 0) {
    ProxyCategory translation{"Translation", "", true, true, {}};
    // The built-in translation entry takes its name and template from the message callback and has
    // speed 4, one above Normal.
    translation.entries.push_back(ProxyEntry{message(messages::kTranslationName), message(messages::kTranslationTemplate), 4, -1});
    catalog.categories.push_back(std::move(translation));
  }
  return catalog;
}

void WriteCatalog(const ProxyCatalog& catalog, settings::IniDocument& store) {
  for (std::size_t i = 0; i < catalog.categories.size(); ++i) {
    const ProxyCategory& category = catalog.categories[i];
    const std::string section = CatalogSectionName(i);
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(category.entries.size() * 3 + 4);
    std::size_t n = 0;
    // Entries without an address are skipped and the rest are numbered consecutively, so the
    // addresses "a", "" and "b" become p1 and p2.
    for (const ProxyEntry& entry : category.entries) {
      std::string address = OneLine(entry.address);
      if (address.empty()) continue;
      const std::string number = std::to_string(++n);
      keys.emplace_back("p" + number, std::move(address));
      keys.emplace_back("ps" + number, std::to_string(ClampSpeed(entry.speed)));
      keys.emplace_back("pn" + number, OneLine(entry.name));
    }
    const std::string name = OneLine(category.name);
    keys.emplace_back("CategoryName", name.empty() ? section : name);
    keys.emplace_back("ProxyByPass", OneLine(category.byPass));
    keys.emplace_back("ProxyType", category.isWeb ? "1" : "0");
    keys.emplace_back("Translation", category.isTranslation ? "1" : "0");
    store.ReplaceSection(section, keys);
  }
  // Deleting the section right after the last one makes a later ReadCatalog stop there: when the
  // catalogue shrinks from four categories to two, "Proxy2" is removed and "Proxy3" stays but is
  // no longer reached.
  store.DeleteSection(CatalogSectionName(catalog.categories.size()));
  store.DeleteSection("WebProxy");
}

}  // namespace tavi::proxy
