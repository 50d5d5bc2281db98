/*
 * Builds the menu items of the proxy catalogue: the web-proxy and translation entries for the main
 * menu's two pop-ups and for the web drop-down, and the proxy-server drop-down. Web entries get
 * command ids by their position from the start of their range, separators included, so an id minus
 * the range start gives the entry's index. Proxy-server entries instead get sequential menu ids
 * across all server categories. These ids are stored in each entry's menuId, where the command
 * handlers look them up later.
 */
#include "proxy/ProxyMenus.h"

#include "commands/CommandId.h"
#include "commands/CommandTable.h"
#include "commands/Menus.h"
#include "proxy/TextFields.h"
#include "commands/MessageId.h"

namespace tavi::proxy {

using commands::CommandId;
using commands::MenuItem;
using commands::ToInt;

namespace {
// Longest entry name shown in a menu before the speed.
constexpr std::size_t kMenuNameChars = 50;
}

std::string EntryMenuText(const ProxyEntry& entry, const MessageText& message) {
  // The speed text is message kInvalidSpeed plus the clamped speed, shown in brackets after the
  // cut name.
  return CutToChars(OneLine(entry.name), kMenuNameChars) + "(" + message(messages::kInvalidSpeed + ClampSpeed(entry.speed)) + ")";
}

std::vector<std::string> SpeedNames(const MessageText& message) {
  std::vector<std::string> names;
  // Gives one name for each speed from kSpeedInvalid to kSpeedFaster, using the same message
  // numbering as EntryMenuText.
  for (int speed = kSpeedInvalid; speed <= kSpeedFaster; ++speed) names.push_back(message(messages::kInvalidSpeed + speed));
  return names;
}

std::vector<MenuItem> WebEntryItems(const ProxyCategory* category, int first, int last, const MessageText& message) {
  std::vector<MenuItem> items;
  if (!category) return items;
  int id = first;
  for (const ProxyEntry& entry : category->entries) {
    if (id > last) break;
    // Separators still take an id, which keeps id minus `first` equal to the entry's index;
    // entries past `last` are dropped.
    items.push_back(entry.IsSeparator() ? MenuItem::Separator() : MenuItem::Command(id, EntryMenuText(entry, message)));
    ++id;
  }
  return items;
}

namespace {

const ProxyCategory* CategoryAt(const ProxyCatalog& catalog, int index) {
  // A negative index, meaning there is no such category, gives nullptr, which WebEntryItems turns
  // into no items.
  return index < 0 ? nullptr : &catalog.categories[static_cast<std::size_t>(index)];
}

std::vector<MenuItem> TranslationItems(const ProxyCatalog& catalog, const MessageText& message) {
  return WebEntryItems(CategoryAt(catalog, catalog.TranslationCategory()), ToInt(CommandId::TranslateFirst),
                       ToInt(CommandId::TranslateLast), message);
}

std::vector<MenuItem> WebProxyItems(const ProxyCatalog& catalog, const MessageText& message) {
  return WebEntryItems(CategoryAt(catalog, catalog.WebCategory()), ToInt(CommandId::WebProxyFirst),
                       ToInt(CommandId::WebProxyLast), message);
}

}  // namespace

void FillWebMenus(std::vector<MenuItem>& mainMenu, const ProxyCatalog& catalog, const MessageText& message) {
  // A pop-up that the main menu does not contain is left out without error.
  if (MenuItem* translate = commands::FindNamedPopup(mainMenu, commands::popup::kTranslate))
    translate->items = TranslationItems(catalog, message);
  if (MenuItem* web = commands::FindNamedPopup(mainMenu, commands::popup::kWebProxy))
    web->items = WebProxyItems(catalog, message);
}

std::vector<MenuItem> WebDropDownItems(const ProxyCatalog& catalog, const MessageText& message) {
  std::vector<MenuItem> items = WebProxyItems(catalog, message);
  items.push_back(MenuItem::Separator());
  for (MenuItem& item : TranslationItems(catalog, message)) items.push_back(std::move(item));
  return items;
}

std::vector<MenuItem> BuildProxyMenu(ProxyCatalog& catalog, const MessageText& message) {
  const commands::CommandDescriptor* quick = commands::FindCommand(CommandId::QuickProxySetting);
  std::vector<MenuItem> menu{
      MenuItem::Command(ToInt(CommandId::QuickProxySetting), std::string(quick ? quick->menuText : ""))};
  // Clears every old id first, so an entry that gets no id this time no longer matches a menu id.
  for (ProxyCategory& category : catalog.categories)
    for (ProxyEntry& entry : category.entries) entry.menuId = -1;

  const std::vector<int> servers = catalog.ServerCategories();
  const int first = ToInt(CommandId::ProxyEntryFirst);
  const int last = ToInt(CommandId::ProxyEntryLast);
  int k = 0;
  for (int index : servers) {
    ProxyCategory& category = catalog.categories[static_cast<std::size_t>(index)];
    std::vector<MenuItem> items;
    for (ProxyEntry& entry : category.entries) {
      if (entry.IsSeparator()) {
        items.push_back(MenuItem::Separator());
        continue;
      }
      // Past the id range an entry keeps -1 and gets no item. Separators take no id here, unlike
      // in the web menus.
      if (first + k > last) continue;
      entry.menuId = k;
      items.push_back(MenuItem::Command(first + k, EntryMenuText(entry, message)));
      ++k;
    }
    // With several server categories, each becomes a pop-up; with a single one, its entries follow
    // Quick Proxy Setting directly. Example: categories of 2 and 3 entries get ids first to
    // first+1 and first+2 to first+4.
    if (servers.size() > 1) {
      menu.push_back(MenuItem::Popup(OneLine(category.name), std::move(items)));
    } else {
      for (MenuItem& item : items) menu.push_back(std::move(item));
    }
  }
  return menu;
}

}  // namespace tavi::proxy
