#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavi::settings {
class IniDocument;
}

// The proxy catalogue: named categories of proxy servers, of web proxies and
// of translation services, and how it is stored in the settings file.

namespace tavi::proxy {

// Speeds 0-5 ("Invalid" ... "Faster"); their names are messages 769 + speed.
inline constexpr int kSpeedInvalid = 0;
inline constexpr int kSpeedNormal = 3;
inline constexpr int kSpeedFaster = 5;
// A stored or page-given speed brought into 0-5.
int ClampSpeed(int speed);

struct ProxyEntry {
  std::string name;     // an entry whose name begins with "--" is a menu separator
  std::string address;  // server text, or a web-proxy / translation template
  int speed = kSpeedNormal;
  // Position in the last proxy drop-down menu built (command 25376 + menuId);
  // -1 when the entry has none.
  int menuId = -1;
  bool IsSeparator() const { return name.starts_with("--"); }
  bool operator==(const ProxyEntry&) const = default;
};

enum class CategoryKind { Server, Web, Translation };

struct ProxyCategory {
  std::string name;
  std::string byPass;  // used with the category's servers
  bool isWeb = false;
  bool isTranslation = false;  // only together with isWeb
  std::vector<ProxyEntry> entries;

  CategoryKind Kind() const {
    return !isWeb ? CategoryKind::Server : isTranslation ? CategoryKind::Translation : CategoryKind::Web;
  }
  bool SameKind(const ProxyCategory& other) const { return Kind() == other.Kind(); }
  // Index of the first entry with exactly this address, or -1.
  int Find(std::string_view address) const;
  bool operator==(const ProxyCategory&) const = default;
};

struct ProxyCatalog {
  std::vector<ProxyCategory> categories;

  // The first web-proxy category / the first translation category; -1 when
  // there is none.
  int WebCategory() const;
  int TranslationCategory() const;
  // Catalogue indexes of the proxy-server categories, in order (what the user
  // picks from when a list of them is shown).
  std::vector<int> ServerCategories() const;
  // Empty for an empty address; else the name of the first entry (categories
  // in order) with exactly that address; else the address itself.
  std::string NameOf(std::string_view address) const;

  bool operator==(const ProxyCatalog&) const = default;
};

// Section of category `index` in the settings file: "Proxy", "Proxy1", ...
std::string CatalogSectionName(std::size_t index);

// The categories stored in `store` ("Proxy", "Proxy1", ... up to the first
// section without a "CategoryName"). `defaultByPass` is taken by a category
// without a "ProxyByPass" key.
ProxyCatalog ReadCatalog(const settings::IniDocument& store, const std::string& defaultByPass);

// The catalogue at start-up: from the settings store; when that holds none,
// from the defaults file (`defaults`, nullptr when it was not loaded); then
// the built-in categories that are missing: a proxy-server category "Proxy"
// when there is no category at all, "Web Proxy", and "Translation" with the
// built-in service (name message 173, template message 137).
ProxyCatalog LoadCatalog(const settings::IniDocument& store, const settings::IniDocument* defaults,
                         const std::string& defaultByPass, const std::function<std::string(int)>& message);

// Writes every category into its section (each rewritten from scratch),
// removes the section after the last one and the old "WebProxy" section.
// An entry without address is left out (an empty "p" key ends a category
// when it is read back), and an empty category name is written as the
// section name (an empty one ends the catalogue).
void WriteCatalog(const ProxyCatalog& catalog, settings::IniDocument& store);

}  // namespace tavi::proxy
