#pragma once
#include <functional>
#include <span>
#include <string>

#include "commands/CommandId.h"
#include "commands/CommandRouter.h"

namespace tavi::platform {
class BrowserStores;
class FrameUi;
class HistoryStore;
class Registry;
}  // namespace tavi::platform

// The "&Clean System" commands: each erases some of the traces the browser
// keeps.

namespace tavi::system {
// Where the typed addresses are kept: "url1", "url2", ...
inline constexpr const char* kTypedUrlsKey = "Software\\Microsoft\\Internet Explorer\\TypedUrls";

// The stores a cleaning command erases.
enum CleanStore : unsigned {
  kCleanCookies = 1u << 0,         // the engine's cookies
  kCleanCache = 1u << 1,           // the engine's cache of page resources
  kCleanTypedAddresses = 1u << 2,  // the address field's list and its stored copy
  kCleanHistory = 1u << 3,         // the visited pages and the engine's visited links
  kCleanFormData = 1u << 4,        // the saved form values ("FormData.ini")
};

struct CleanItem {
  commands::CommandId command;
  unsigned stores = 0;      // CleanStore bits
  int question = 0;         // a Yes/No question asked first (0: none)
};

// The menu's items in order: Clean Cookies, Clean Cache, Clean Addresses,
// Clean History, Clean Tavi Form Data, Clean All.
std::span<const CleanItem> CleanItems();

class CleanSystem : public commands::CommandTarget {
 public:
  struct Deps {
    platform::BrowserStores& stores;
    platform::HistoryStore& history;
    platform::Registry& registry;
    platform::FrameUi& ui;
    std::function<std::string(int)> message;
    // Empties the address field's drop-down list.
    std::function<void()> clearAddressList;
    // The form data file ("Config/FormData.ini").
    std::string formDataFile;
  };
  explicit CleanSystem(Deps deps) : deps_(std::move(deps)) {}

  void RegisterWith(commands::CommandRouter& router);
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // Erases the stores of `stores` (CleanStore bits), asking nothing.
  void Clean(unsigned stores);

 private:
  void ClearTypedAddresses();
  Deps deps_;
};

}  // namespace tavi::system
