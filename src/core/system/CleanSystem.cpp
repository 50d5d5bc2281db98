/*
 * Runs the Clean System menu commands. Each command maps through one fixed table to a set of store
 * bits, optionally after a Yes/No question, and Clean erases each store whose bit is set. The same
 * table drives registration, the lookup in Execute and the state from Query.
 */
#include "system/CleanSystem.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/BrowserStores.h"
#include "platform/FrameUi.h"
#include "platform/HistoryStore.h"
#include "platform/Registry.h"
#include "commands/MessageId.h"

namespace tavi::system {

using commands::CommandId;

std::span<const CleanItem> CleanItems() {
  // Clean History also clears typed addresses. Clean All sets all five bits and is the only item
  // that asks first.
  static constexpr std::array<CleanItem, 6> kItems{{
      {CommandId::CleanCookies, kCleanCookies, 0},
      {CommandId::CleanCache, kCleanCache, 0},
      {CommandId::CleanAddresses, kCleanTypedAddresses, 0},
      {CommandId::CleanHistory, kCleanHistory | kCleanTypedAddresses, 0},
      {CommandId::CleanFormData, kCleanFormData, 0},
      {CommandId::CleanAll, kCleanTypedAddresses | kCleanCookies | kCleanCache | kCleanHistory | kCleanFormData,
       messages::kCleanAllQuestion},
  }};
  return kItems;
}

namespace {

// Linear search over the table by numeric command id.
const CleanItem* FindItem(int id) {
  for (const CleanItem& item : CleanItems())
    if (commands::ToInt(item.command) == id) return &item;
  return nullptr;
}

}  // namespace

void CleanSystem::RegisterWith(commands::CommandRouter& router) {
  for (const CleanItem& item : CleanItems()) router.Register(*this, item.command);
}

bool CleanSystem::Execute(int id, const commands::CommandContext&) {
  const CleanItem* item = FindItem(id);
  if (!item) return false;
  // Any answer but Yes cancels, yet the command still counts as handled.
  if (item->question != 0 &&
      deps_.ui.MessageBox(deps_.message(item->question), platform::MsgButtons::YesNo, platform::MsgIcon::Question) !=
          platform::MsgAnswer::Yes)
    return true;
  Clean(item->stores);
  return true;
}

commands::CommandState CleanSystem::Query(int id) const {
  // Every listed command gets the same enabled state; unknown ids get the default state.
  return FindItem(id) ? commands::CommandState{true, false, std::nullopt} : commands::CommandState{};
}

void CleanSystem::ClearTypedAddresses() {
  if (deps_.clearAddressList) deps_.clearAddressList();
  // "url1", "url2", ... until one is missing.
  for (int n = 1;; ++n) {
    const std::string name = "url" + std::to_string(n);
    if (!deps_.registry.GetString(kTypedUrlsKey, name)) break;
    deps_.registry.DeleteValue(kTypedUrlsKey, name);
  }
}

void CleanSystem::Clean(unsigned stores) {
  if (stores & kCleanTypedAddresses) ClearTypedAddresses();
  if (stores & kCleanCookies) deps_.stores.DeleteAllCookies();
  if (stores & kCleanCache) deps_.stores.ClearCache();
  if (stores & kCleanHistory) {
    deps_.history.Clear();
    deps_.stores.ClearVisitedLinks();
  }
  // An empty path skips the removal. Errors, including a missing file, are discarded.
  if ((stores & kCleanFormData) && !deps_.formDataFile.empty()) {
    std::error_code ignored;
    std::filesystem::remove(deps_.formDataFile, ignored);
  }
}

}  // namespace tavi::system
