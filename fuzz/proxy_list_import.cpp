// Imports arbitrary bytes as a proxy list and checks what the import
// guarantees: only proxy servers get in, every text stays on one line, the
// counts add up, the result survives the settings file unchanged, and its
// export is a list the import takes whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "proxy/ProxyCatalog.h"
#include "proxy/ProxyLists.h"
#include "proxy/ProxyServer.h"
#include "settings/IniDocument.h"

using namespace tavi::proxy;

namespace {

bool HasControl(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  ProxyCatalog catalog;
  catalog.categories.push_back({"Imported", "<local>", false, false, {{"Kept", "kept.example:8080", 3, -1}}});
  ProxyCategory& category = catalog.categories[0];
  const ImportReport report = ImportText(input, category, size % 2 == 0);

  std::size_t lines = 1;
  for (char c : input) lines += c == '\n';
  if (report.added + report.updated + report.skipped > lines) std::abort();
  if (category.entries.size() > lines + 1) std::abort();

  for (const ProxyEntry& entry : category.entries) {
    if (!ParseProxyServer(entry.address).ok()) std::abort();
    if (HasControl(entry.address) || HasControl(entry.name)) std::abort();
    if (entry.speed != kSpeedInvalid && entry.speed != kSpeedNormal) std::abort();
  }

  // Through the settings file and back.
  tavi::settings::IniDocument store;
  WriteCatalog(catalog, store);
  tavi::settings::IniDocument reread;
  reread.Parse(store.Serialize());
  if (!(ReadCatalog(reread, "") == catalog)) std::abort();

  // Exported: one line per server, and every line imports again.
  const std::string exported = ExportText(category);
  std::size_t exportedLines = 0;
  for (char c : exported) exportedLines += c == '\n';
  if (exportedLines != category.entries.size()) std::abort();
  ProxyCategory again;
  if (ImportText(exported, again, false).skipped != 0) std::abort();

  // Any text given as a server.
  const ProxySetting setting = MakeProxySetting(input.substr(0, 256), input.substr(std::min<size_t>(size, 256)));
  if (setting.ok() && (setting.config.server.port == 0 || setting.config.server.host.empty())) std::abort();
  return 0;
}
