/*
 * Carries out the proxy commands of the main frame. Execute sends command ids, both single ones
 * and ranges, to the right action: toggling the process proxy, choosing a proxy-server entry,
 * choosing a web-proxy or translation template for the active window, or opening the edit, import
 * and export dialogs. Query reports the enabled, checked and text state of the same ids. The
 * catalogue lives in catalog_, and each change marks it dirty so that CatalogWriter writes it at
 * the next save pass. Proxy-entry commands find their entries only through the menu ids that
 * ProxyDropDown assigns, so the drop-down must be built first. The options hold the default proxy,
 * its by-pass list and its category, while the engine alone tells whether a proxy is really in
 * use.
 */
#include "proxy/ProxyManager.h"

#include <utility>

#include "commands/CommandId.h"
#include "base/Text.h"
#include "platform/Clock.h"
#include "platform/FrameUi.h"
#include "proxy/ProxyLists.h"
#include "proxy/ProxyMenus.h"
#include "proxy/ProxyServer.h"
#include "proxy/TextFields.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::proxy {

using commands::CommandId;
using commands::CommandState;
using commands::ToInt;

namespace {

// Longest text of the "Use Proxy Server" item; the message, the bracket and the name are cut
// together, and the closing bracket is added after the cut.
constexpr std::size_t kDisplayChars = 35;

// Both ends are inclusive, matching the First/Last pairs of the command ranges.
bool InRange(int id, CommandId first, CommandId last) { return id >= ToInt(first) && id <= ToInt(last); }

bool IsHttpAddress(std::string_view text) {
  const std::string lower = base::LowerAscii(text.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

}  // namespace

ProxyManager::ProxyManager(Deps deps) : deps_(std::move(deps)) {
  // The catalogue is not read yet: the name is the address itself.
  defaultProxyName_ = deps_.options.defaultProxy;
}

// Each id or range registered here has a branch in Execute and in Query.
void ProxyManager::RegisterWith(commands::CommandRouter& router) {
  router.Register(*this, CommandId::UseProxy);
  router.Register(*this, CommandId::QuickProxySetting);
  router.Register(*this, CommandId::ExportProxyList);
  router.Register(*this, CommandId::ImportProxyList);
  router.Register(*this, CommandId::TranslateFirst, CommandId::TranslateLast);
  router.Register(*this, CommandId::WebProxyFirst, CommandId::WebProxyLast);
  router.Register(*this, CommandId::ProxyEntryFirst, CommandId::ProxyEntryLast);
}

// Range commands pass their offset from the range start. For example, TranslateFirst + 3 selects
// entry 3 of the translation category. A proxy-entry offset is a menu id instead, which
// EntryOfMenuId maps back to a category and an entry.
bool ProxyManager::Execute(int id, const commands::CommandContext&) {
  if (id == ToInt(CommandId::UseProxy)) {
    ToggleUseProxy();
  } else if (id == ToInt(CommandId::QuickProxySetting)) {
    EditProxies(defaults_);
  } else if (id == ToInt(CommandId::ExportProxyList)) {
    ExportProxies();
  } else if (id == ToInt(CommandId::ImportProxyList)) {
    ImportProxies();
  } else if (InRange(id, CommandId::TranslateFirst, CommandId::TranslateLast)) {
    SelectWebEntry(CategoryKind::Translation, id - ToInt(CommandId::TranslateFirst));
  } else if (InRange(id, CommandId::WebProxyFirst, CommandId::WebProxyLast)) {
    SelectWebEntry(CategoryKind::Web, id - ToInt(CommandId::WebProxyFirst));
  } else if (InRange(id, CommandId::ProxyEntryFirst, CommandId::ProxyEntryLast)) {
    SelectProxyEntry(id - ToInt(CommandId::ProxyEntryFirst));
  } else {
    // False reports an id this manager does not handle.
    return false;
  }
  return true;
}

CommandState ProxyManager::Query(int id) const {
  // Goes through the cached display, so the engine is asked only as often as ProxyDisplay allows.
  if (id == ToInt(CommandId::UseProxy)) return ProxyDisplay(false);
  if (id == ToInt(CommandId::QuickProxySetting) || id == ToInt(CommandId::ExportProxyList) ||
      id == ToInt(CommandId::ImportProxyList))
    return CommandState{true, false, std::nullopt};
  const bool translate = InRange(id, CommandId::TranslateFirst, CommandId::TranslateLast);
  if (translate || InRange(id, CommandId::WebProxyFirst, CommandId::WebProxyLast)) {
    const int c = translate ? catalog_.TranslationCategory() : catalog_.WebCategory();
    // k is never negative inside the range. A missing category, or an offset past the category's
    // entries, gives the default state.
    const int k = id - ToInt(translate ? CommandId::TranslateFirst : CommandId::WebProxyFirst);
    if (c < 0 || k >= static_cast<int>(catalog_.categories[static_cast<std::size_t>(c)].entries.size()))
      return {};
    const ProxyEntry& entry = catalog_.categories[static_cast<std::size_t>(c)].entries[static_cast<std::size_t>(k)];
    const auto window = deps_.windows.Active();
    // Checked only when the active window's web proxy is on and its template is exactly this
    // entry's address.
    return CommandState{true, window && window->on && window->proxyTemplate == entry.address, std::nullopt};
  }
  if (InRange(id, CommandId::ProxyEntryFirst, CommandId::ProxyEntryLast)) {
    int category = -1;
    // Needs the menu ids that BuildProxyMenu assigned. For an id no entry carries, nothing is
    // found and the default state is returned.
    const int e = EntryOfMenuId(id - ToInt(CommandId::ProxyEntryFirst), category);
    if (e < 0) return {};
    const ProxyEntry& entry = catalog_.categories[static_cast<std::size_t>(category)].entries[static_cast<std::size_t>(e)];
    // Checked when the engine has a proxy and this entry is the default proxy, even when the
    // engine's server differs from it.
    return CommandState{true, ProxyInUse() && deps_.options.defaultProxy == entry.address, std::nullopt};
  }
  return {};
}

// ---------------------------------------------------------------- start and exit

void ProxyManager::LoadCatalog(const settings::IniDocument& store, const settings::IniDocument* defaults) {
  // Replaces catalog_ without marking it dirty, so a catalogue just read is written back only
  // after a later change.
  catalog_ = proxy::LoadCatalog(store, defaults, deps_.options.proxyByPass, deps_.message);
  // Kept for the Quick Proxy Setting command, which passes it to the dialog's Default button.
  defaults_ = defaults;
  if (deps_.webMenusChanged) deps_.webMenusChanged();
}

void ProxyManager::ApplyStartState(int enableProxy) {
  const std::string& proxy = deps_.options.defaultProxy;
  // A default proxy on this machine is left as the engine has it, whatever state was stored.
  if (proxy.find("127.0.0.1") != std::string::npos || proxy.find("localhost") != std::string::npos) return;
  // With a stored state the engine is first set direct, so ToggleUseProxy below finds no proxy in
  // use and applies the default. A state of -1 or an empty default changes nothing.
  if (enableProxy != -1 && !proxy.empty()) ProxyOff();
  if (enableProxy == 1 && !proxy.empty()) ToggleUseProxy();
}

settings::SectionWriter ProxyManager::CatalogWriter() {
  // The lambda holds `this`, so the manager must outlive the writer. The second document is not
  // used.
  return [this](settings::IniDocument& store, settings::IniDocument&) {
    // An unchanged catalogue leaves the stored sections as they are; the flag is cleared only
    // after writing.
    if (!catalogDirty_) return;
    WriteCatalog(catalog_, store);
    catalogDirty_ = false;
  };
}

// ---------------------------------------------------------------- process proxy

std::string ProxyManager::ReportedServer() const {
  const auto current = deps_.engine.Current();
  // Empty when the engine uses no proxy.
  return current ? current->text : std::string();
}

void ProxyManager::SetDefaultProxy(const std::string& address) {
  deps_.options.defaultProxy = address;
  // defaultProxyName_ follows defaultProxy here; SelectProxyEntry sets both directly instead.
  defaultProxyName_ = catalog_.NameOf(address);
}

void ProxyManager::Show(int message) const {
  deps_.ui.MessageBox(deps_.message(message), platform::MsgButtons::Ok, platform::MsgIcon::None);
}

bool ProxyManager::ApplyProxy(const std::string& server, const std::string& byPass) {
  const ProxySetting setting = MakeProxySetting(server, byPass);
  // A setting that does not parse and one the engine refuses end the same way: the refusal message
  // and false.
  if (!setting.ok() || !deps_.engine.Apply(setting.config)) {
    Show(messages::kProxyRefused);
    return false;
  }
  return true;
}

bool ProxyManager::ProxyOff() {
  if (!deps_.engine.SetDirect()) {
    Show(messages::kProxyRefused);
    return false;
  }
  return true;
}

void ProxyManager::ToggleUseProxy() {
  // Makes the next ProxyDisplay refresh after one second instead of ten.
  proxyDisplayDue_ = true;
  if (ProxyInUse()) {
    // The server the engine actually reports becomes the default, so turning the proxy on again
    // returns to it even when it differs from the stored default.
    SetDefaultProxy(ReportedServer());
    ProxyOff();
  } else if (!deps_.options.defaultProxy.empty()) {
    ApplyProxy(deps_.options.defaultProxy, deps_.options.proxyByPass);
  } else {
    Show(messages::kNoProxySet);
  }
}

// Linear search over every category. `category` is written only when an entry is found; otherwise
// -1 is returned.
int ProxyManager::EntryOfMenuId(int k, int& category) const {
  for (std::size_t c = 0; c < catalog_.categories.size(); ++c) {
    const auto& entries = catalog_.categories[c].entries;
    for (std::size_t e = 0; e < entries.size(); ++e)
      if (entries[e].menuId == k) {
        category = static_cast<int>(c);
        return static_cast<int>(e);
      }
  }
  return -1;
}

void ProxyManager::SelectProxyEntry(int k) {
  proxyDisplayDue_ = true;
  // Copied before the options change, to tell a new choice from the one already set as default.
  const std::string old = deps_.options.defaultProxy;
  int category = -1;
  const int e = EntryOfMenuId(k, category);
  if (e < 0) return;
  const ProxyCategory& c = catalog_.categories[static_cast<std::size_t>(category)];
  const ProxyEntry& entry = c.entries[static_cast<std::size_t>(e)];
  deps_.options.defaultProxy = entry.address;
  defaultProxyName_ = entry.name;
  // Takes the category's by-pass list as it is, without the " <local>" that UseCategory adds.
  deps_.options.proxyByPass = c.byPass;
  deps_.options.proxyList = category;
  // Example: with A in use, choosing A turns the proxy off; choosing B turns it off, then on with
  // B. With nothing in use, the chosen entry is switched on.
  if (!ProxyInUse()) {
    ToggleUseProxy();
  } else if (ProxyOff()) {
    // Choosing the proxy in use turns it off; another one is switched to.
    // (After a refusal the engine keeps its proxy and nothing more is tried.)
    if (old != deps_.options.defaultProxy) ToggleUseProxy();
  }
}

CommandState ProxyManager::ProxyDisplay(bool forMenu) const {
  // A call made while a refresh is under way gets the previous state instead of starting another
  // refresh.
  if (refreshing_) return display_;
  const uint32_t now = deps_.clock.CounterLow32();
  // Whole seconds since the last refresh: the elapsed ticks divided by the counter frequency.
  const uint64_t seconds = base::ElapsedTicks(displayTicks_, now) / deps_.clock.CounterFrequency();
  // Returns the cached state unless a menu shows it, one second has passed after a change, or ten
  // seconds have passed in all. Example: toggled at t, asked at t+0.4, the cached state comes
  // back; asked at t+1.1, a fresh one is built.
  if (displayValid_ && !forMenu && !(proxyDisplayDue_ && seconds >= 1) && seconds < 10) return display_;
  refreshing_ = true;
  proxyDisplayDue_ = false;
  displayTicks_ = now;
  displayValid_ = true;
  std::string text = deps_.message(messages::kUseProxyServer);
  // Without a default proxy name, the plain message is shown with no brackets.
  if (!defaultProxyName_.empty()) text = CutToChars(text + "(" + OneLine(defaultProxyName_), kDisplayChars) + ")";
  // The checked state comes from the engine, not from the options.
  display_ = CommandState{true, ProxyInUse(), std::move(text)};
  refreshing_ = false;
  return display_;
}

// ---------------------------------------------------------------- web proxy

void ProxyManager::SelectWebEntry(CategoryKind kind, int k) {
  const auto window = deps_.windows.Active();
  const int c = kind == CategoryKind::Translation ? catalog_.TranslationCategory() : catalog_.WebCategory();
  // With no browser window or no such category, nothing happens.
  if (!window || c < 0) return;
  const auto& entries = catalog_.categories[static_cast<std::size_t>(c)].entries;
  // Separators and offsets past the entries are ignored.
  if (k < 0 || k >= static_cast<int>(entries.size()) || entries[static_cast<std::size_t>(k)].IsSeparator()) return;
  const std::string address = entries[static_cast<std::size_t>(k)].address;
  // Choosing the template that is already on switches the web proxy off but leaves the template in
  // the window.
  if (window->on && window->proxyTemplate == address) {
    deps_.windows.SetActive(false, window->proxyTemplate);
    return;
  }
  deps_.windows.SetActive(true, address);
  // Remembered as the default only when it is switched on.
  deps_.options.defaultWebProxy = address;
  // The next step depends on the drop-down shown last. The web-proxy button reloads the current
  // page through the template, unless the page is empty or about:blank. The Go button navigates
  // once and then switches the template off. When no drop-down has been shown yet, the template is
  // only switched on.
  if (lastDropDown_ == WebDropDown::WebProxyButton) {
    if (!window->currentUrl.empty() && window->currentUrl != "about:blank") deps_.windows.RenavigateActive();
  } else if (lastDropDown_ == WebDropDown::GoButton) {
    // The template applies to this one Go.
    deps_.windows.GoWithAddressText();
    deps_.windows.SetActive(false, address);
  }
}

// ---------------------------------------------------------------- menus

std::vector<commands::MenuItem> ProxyManager::ProxyDropDown() {
  // Writes the entries' menu ids into catalog_ for the proxy-entry commands; the catalogue is not
  // marked dirty for it.
  return BuildProxyMenu(catalog_, deps_.message);
}

std::vector<commands::MenuItem> ProxyManager::WebDropDownMenu(WebDropDown button) {
  // None keeps the button remembered from before.
  if (button != WebDropDown::None) lastDropDown_ = button;
  return WebDropDownItems(catalog_, deps_.message);
}

void ProxyManager::FillMainMenu(std::vector<commands::MenuItem>& mainMenu) const {
  FillWebMenus(mainMenu, catalog_, deps_.message);
}

// ---------------------------------------------------------------- dialogs and lists

void ProxyManager::CatalogChanged() {
  // Marks the catalogue for the next save pass and asks for a save at idle time.
  catalogDirty_ = true;
  if (deps_.settingsChanged) deps_.settingsChanged();
}

void ProxyManager::EditProxies(const settings::IniDocument* defaults) {
  SetProxyDialogModel::Start start;
  // The dialog works on a copy of the catalogue; catalog_ changes only through ApplySetProxy after
  // OK.
  start.catalog = catalog_;
  start.chosenProxy = deps_.options.defaultProxy;
  start.chosenCategory = deps_.options.proxyList;
  const auto window = deps_.windows.Active();
  // The active window's own template comes first; otherwise the remembered default template is
  // used.
  start.chosenTemplate = window && !window->proxyTemplate.empty() ? window->proxyTemplate : deps_.options.defaultWebProxy;
  start.proxyInUse = ProxyInUse();
  // Read fresh from the defaults file for the dialog's Default button; without the file the dialog
  // gets no defaults.
  if (defaults) start.storedDefaults = ReadCatalog(*defaults, deps_.options.proxyByPass);
  SetProxyDialogModel model(std::move(start));
  if (deps_.dialogs.RunSetProxy(model)) ApplySetProxy(model.Ok());
}

void ProxyManager::UseCategory(int index) {
  // An out-of-range index changes nothing, the options included.
  if (index < 0 || index >= static_cast<int>(catalog_.categories.size())) return;
  deps_.options.proxyList = index;
  std::string byPass = catalog_.categories[static_cast<std::size_t>(index)].byPass;
  // Adds " <local>" only once: "*.lan" becomes "*.lan <local>", an empty list becomes " <local>",
  // and a list that already holds it stays as it is.
  if (byPass.find("<local>") == std::string::npos) byPass += " <local>";
  deps_.options.proxyByPass = byPass;
}

void ProxyManager::ApplySetProxy(const SetProxyDialogModel::Result& result) {
  // The catalogue is replaced whole. Setting displayValid_ to false makes the next ProxyDisplay
  // rebuild its text with the new name.
  catalog_ = result.catalog;
  CatalogChanged();
  proxyDisplayDue_ = true;
  displayValid_ = false;

  // The web side.
  const std::string webTemplate = Trimmed(result.chosenTemplate);
  if (const auto window = deps_.windows.Active())
    deps_.windows.SetActive(webTemplate.empty() ? false : window->on, webTemplate);
  // An empty template does not clear the remembered default.
  if (!webTemplate.empty()) deps_.options.defaultWebProxy = webTemplate;

  // The proxy side.
  const std::string chosen = base::LowerAscii(Trimmed(result.chosenProxy));
  SetDefaultProxy(chosen);
  // The proxy is applied only when one was in use before the dialog and the chosen address is
  // neither empty nor begins with '-'.
  if (result.proxyWasInUse && !chosen.empty() && chosen.front() != '-') {
    UseCategory(result.chosenCategory);
    ApplyProxy(deps_.options.defaultProxy, deps_.options.proxyByPass);
  } else {
    // Otherwise the engine is set direct. If the engine reported no server and the choice does not
    // begin with "-", the chosen category's by-pass list is taken. In every other case the default
    // becomes the reported server, which can be empty.
    const std::string reported = ReportedServer();
    if (reported.empty() && !chosen.starts_with("-"))
      UseCategory(result.chosenCategory);
    else
      SetDefaultProxy(reported);
    ProxyOff();
  }
  if (deps_.webMenusChanged) deps_.webMenusChanged();
}

bool ProxyManager::ExportProxies() {
  // Only proxy-server categories are offered, and the dialog's index points into that list, not
  // into catalog_.categories.
  const std::vector<int> servers = catalog_.ServerCategories();
  std::vector<std::string> names;
  for (int c : servers) names.push_back(catalog_.categories[static_cast<std::size_t>(c)].name);
  const auto choice = deps_.dialogs.SelectCategory(names, false);
  // Cancel, or an index outside the offered list, writes nothing.
  if (!choice || choice->serverIndex < 0 || choice->serverIndex >= static_cast<int>(servers.size())) return false;
  const ProxyCategory& category = catalog_.categories[static_cast<std::size_t>(servers[static_cast<std::size_t>(choice->serverIndex)])];
  const auto path = deps_.dialogs.ChooseExportFile(category.name + ".txt");
  if (!path) return false;
  return WriteListFile(*path, category);
}

bool ProxyManager::ImportProxies() {
  // The file is chosen before the category, and the empty-first box is offered.
  const auto path = deps_.dialogs.ChooseImportFile();
  if (!path) return false;
  const std::vector<int> servers = catalog_.ServerCategories();
  std::vector<std::string> names;
  for (int c : servers) names.push_back(catalog_.categories[static_cast<std::size_t>(c)].name);
  const auto choice = deps_.dialogs.SelectCategory(names, true);
  if (!choice || choice->serverIndex < 0 || choice->serverIndex >= static_cast<int>(servers.size())) return false;
  // The settings are saved before the catalogue changes.
  if (deps_.saveSettingsNow) deps_.saveSettingsNow();
  // A file that cannot be read, or that holds no proxy server, changes
  // nothing (the category is not emptied for it).
  const auto text = ReadListFile(*path);
  if (!text) return false;
  ProxyCategory& category = catalog_.categories[static_cast<std::size_t>(servers[static_cast<std::size_t>(choice->serverIndex)])];
  // The import goes into a copy, so a list that adds and updates nothing leaves the category as it
  // was, even with cleanFirst. Example: three lines that do not parse give 0 added, 0 updated and
  // 3 skipped, which shows the message and changes nothing.
  ProxyCategory imported = category;
  const ImportReport report = ImportText(*text, imported, choice->cleanFirst);
  if (report.added + report.updated == 0) {
    Show(messages::kNothingImported);
    return false;
  }
  category = std::move(imported);
  CatalogChanged();
  if (deps_.webMenusChanged) deps_.webMenusChanged();
  // Skipped lines are reported only after a successful import.
  if (report.skipped > 0) Show(messages::kLinesSkipped);
  return true;
}

bool ProxyManager::AddProxyFromPage(const std::string& name, const std::string& address, int speed, int kind) {
  ProxyEntry entry;
  // Line breaks are removed from the address and the name, and an empty name takes the address.
  entry.address = OneLine(address);
  entry.name = OneLine(name);
  if (entry.name.empty()) entry.name = entry.address;
  entry.speed = ClampSpeed(speed);

  if (kind <= 0) {
    // A server that does not parse is refused before any dialog opens.
    if (!ParseProxyServer(entry.address).ok()) return false;
    const std::vector<int> servers = catalog_.ServerCategories();
    std::vector<std::string> names;
    for (int c : servers) names.push_back(catalog_.categories[static_cast<std::size_t>(c)].name);
    const auto choice = deps_.dialogs.SelectCategory(names, false);
    if (!choice || choice->serverIndex < 0 || choice->serverIndex >= static_cast<int>(servers.size())) return false;
    ProxyCategory& category = catalog_.categories[static_cast<std::size_t>(servers[static_cast<std::size_t>(choice->serverIndex)])];
    // An address the category already holds is refused without a message.
    if (category.Find(entry.address) >= 0) return false;
    category.entries.push_back(std::move(entry));
    Show(messages::kProxyAdded);
    CatalogChanged();
    return true;
  }

  // A page's template is navigated to with the page address appended: only
  // web addresses are taken.
  if (!IsHttpAddress(entry.address)) return false;
  CatalogChanged();
  // Kind 1 goes to the web-proxy category and anything above 1 to translations. When that category
  // is missing or already holds the address, nothing is added, but the web menus are still
  // refilled.
  const int c = kind == 1 ? catalog_.WebCategory() : catalog_.TranslationCategory();
  bool added = false;
  if (c >= 0 && catalog_.categories[static_cast<std::size_t>(c)].Find(entry.address) < 0) {
    catalog_.categories[static_cast<std::size_t>(c)].entries.push_back(std::move(entry));
    Show(messages::kProxyAdded);
    added = true;
  }
  if (deps_.webMenusChanged) deps_.webMenusChanged();
  return added;
}

}  // namespace tavi::proxy
