#pragma once
#include <functional>
#include <string>
#include <vector>

#include "commands/MenuModel.h"
#include "commands/CommandId.h"
#include "proxy/ProxyCatalog.h"

// The menus built from the proxy catalogue. Check marks are not part of the
// items: the menus ask the command state of each id (ProxyManager::Query).

namespace tavi::proxy {

using MessageText = std::function<std::string(int)>;

// The text of an entry in a menu: its name cut to 50 characters, then its
// speed name in parentheses ("Office(Normal)").
std::string EntryMenuText(const ProxyEntry& entry, const MessageText& message);

// The entries of a web-proxy or translation category as commands `first`,
// `first` + 1, ... in entry order; every entry takes a number, a "--" entry
// gives a separator. Entries past `last` get no item. An empty list for a
// null category.
std::vector<commands::MenuItem> WebEntryItems(const ProxyCategory* category, int first, int last,
                                              const MessageText& message);

// Fills the "Translate(Current Window)" and "&Web Proxy(Current Window)"
// pop-ups of the main menu (found by name) with the translation and web-proxy
// entries, replacing what they held.
void FillWebMenus(std::vector<commands::MenuItem>& mainMenu, const ProxyCatalog& catalog, const MessageText& message);

// The drop-down of the Go button and of the web-proxy button: the web-proxy
// entries, a separator, the translation entries.
std::vector<commands::MenuItem> WebDropDownItems(const ProxyCatalog& catalog, const MessageText& message);

// The drop-down of the Proxy button: "Quick P&roxy Setting", then the
// proxy-server entries (in one pop-up per category when there is more than
// one proxy-server category). Every entry that is not a "--" separator gets
// the next command 25376 + k, and k is stored as its menuId (every other
// entry's menuId becomes -1). Entries past the command range get no item.
std::vector<commands::MenuItem> BuildProxyMenu(ProxyCatalog& catalog, const MessageText& message);

// The speed pop-up ("MENU_SPEED"): commands 32895-32900 for speeds 0-5.
inline int SpeedCommand(int speed) { return commands::ToInt(commands::CommandId::SpeedFirst) + ClampSpeed(speed); }

// The six speed names, "Invalid" to "Faster" (the entry dialog's drop-down).
std::vector<std::string> SpeedNames(const MessageText& message);

}  // namespace tavi::proxy
