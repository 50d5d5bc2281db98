#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandRouter.h"
#include "commands/MenuModel.h"
#include "platform/ProcessProxy.h"
#include "proxy/ProxyCatalog.h"
#include "proxy/ProxyDialogs.h"
#include "settings/Passes.h"

namespace tavi::platform {
class Clock;
class FrameUi;
}  // namespace tavi::platform
namespace tavi::settings {
class IniDocument;
struct Options;
}  // namespace tavi::settings

namespace tavi::proxy {

// The filter of the export and import file dialogs.
inline constexpr const char* kListFileFilter = "Result Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// The web-proxy state of a browser window.
struct WindowWebProxy {
  bool on = false;             // webProxyOn
  std::string proxyTemplate;   // webProxyTemplate
  std::string currentUrl;
};

// The active browser window, as the web-proxy commands use it.
class WebProxyWindows {
 public:
  virtual ~WebProxyWindows() = default;
  // nullopt while no browser window is open.
  virtual std::optional<WindowWebProxy> Active() const = 0;
  // Sets the active window's webProxyOn and webProxyTemplate.
  virtual void SetActive(bool on, const std::string& proxyTemplate) = 0;
  // NavigateTo(currentUrl) of the active window, navigating only when the
  // web proxy rewrites the address.
  virtual void RenavigateActive() = 0;
  // Go with the address field's text (the Go button).
  virtual void GoWithAddressText() = 0;
};

// The dialogs proxy management opens. Each returns nothing on Cancel.
class ProxyDialogs {
 public:
  virtual ~ProxyDialogs() = default;
  // "Set Proxy Server", modal, bound to `model`; true on OK.
  virtual bool RunSetProxy(SetProxyDialogModel& model) = 0;
  // "Select Proxy Category": `names` are the proxy-server categories (the
  // first preselected); the check box is enabled only with `offerClean`.
  virtual std::optional<CategoryChoice> SelectCategory(const std::vector<std::string>& names, bool offerClean) = 0;
  // Save-file dialog (kListFileFilter, asks before overwriting) proposing
  // `suggestedName`.
  virtual std::optional<std::string> ChooseExportFile(const std::string& suggestedName) = 0;
  // Open-file dialog (kListFileFilter).
  virtual std::optional<std::string> ChooseImportFile() = 0;
};

// The drop-down buttons that show the web-proxy menu.
enum class WebDropDown { None, GoButton, WebProxyButton };

// Proxy management of the main frame: the catalogue, the process proxy
// (on/off, choice, by-pass list), the web proxy of the active window, the
// menus, dialogs, import and export, and the page's addProxy.
class ProxyManager : public commands::CommandTarget {
 public:
  struct Deps {
    settings::Options& options;  // defaultProxy, proxyByPass, proxyList, defaultWebProxy
    platform::ProcessProxy& engine;
    platform::FrameUi& ui;
    const platform::Clock& clock;
    WebProxyWindows& windows;
    ProxyDialogs& dialogs;
    // The language pack's text of a numbered message.
    std::function<std::string(int)> message;
    // Sets the settings-changed flag (a save at the next idle time).
    std::function<void()> settingsChanged;
    // Runs the full settings save now (before an import).
    std::function<void()> saveSettingsNow;
    // The web menus changed: the main menu's "Translate(Current Window)" and
    // "&Web Proxy(Current Window)" are to be filled again (FillMainMenu).
    std::function<void()> webMenusChanged;
  };

  explicit ProxyManager(Deps deps);

  // Registers 32828, 32829, 32998, 32999 and the ranges 4352-4607,
  // 4608-4735 and 25376-26368.
  void RegisterWith(commands::CommandRouter& router);
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // ---- start, run, exit
  // The deferred start-up: reads the catalogue (settings store, else the
  // defaults file `defaults` when it was loaded, else built-ins) and asks for
  // the web menus.
  void LoadCatalog(const settings::IniDocument& store, const settings::IniDocument* defaults);
  // The proxy state at start from "EnableProxy" (-1 when never stored): with
  // a stored state and a default proxy, the engine connects directly, and the
  // default proxy is used again when it was in use at the last exit. A
  // default proxy on this machine ("127.0.0.1", "localhost") is left alone.
  void ApplyStartState(int enableProxy);
  // "EnableProxy" at exit: 1 while the engine uses a proxy, else 0.
  int EnableProxyAtExit() const { return deps_.engine.Current() ? 1 : 0; }
  // The save pass's writer of the catalogue sections: writes only after a
  // change (and then forgets the change).
  settings::SectionWriter CatalogWriter();

  const ProxyCatalog& Catalog() const { return catalog_; }
  bool CatalogDirty() const { return catalogDirty_; }
  const std::string& DefaultProxyName() const { return defaultProxyName_; }

  // ---- the process proxy
  // "Use &Proxy Server" (32828).
  void ToggleUseProxy();
  // An entry of the proxy drop-down (25376 + k).
  void SelectProxyEntry(int k);
  // The state of 32828: checked while a proxy is in use, the text message 154
  // with the default proxy's name. Asked of the engine when a menu shows it
  // (`forMenu`), else at most once a second after a change and otherwise
  // every 10 seconds.
  commands::CommandState ProxyDisplay(bool forMenu) const;

  // ---- the web proxy of the active window
  // An entry of the translation (4352 + k) or web-proxy (4608 + k) category.
  void SelectWebEntry(CategoryKind kind, int k);

  // ---- menus
  // The drop-down of the Proxy button (assigns the entries' menu ids).
  std::vector<commands::MenuItem> ProxyDropDown();
  // The drop-down of the Go button or of the web-proxy button; remembers
  // which one was shown last.
  std::vector<commands::MenuItem> WebDropDownMenu(WebDropDown button);
  WebDropDown LastWebDropDown() const { return lastDropDown_; }
  // Fills the two web pop-ups of the main menu.
  void FillMainMenu(std::vector<commands::MenuItem>& mainMenu) const;

  // ---- dialogs and lists
  // "Quick P&roxy Setting" (32829); `defaults` is the defaults file for the
  // dialog's "Default" button (nullptr when it was not loaded).
  void EditProxies(const settings::IniDocument* defaults = nullptr);
  // The OK of "Set Proxy Server".
  void ApplySetProxy(const SetProxyDialogModel::Result& result);
  // "Export Proxy List..." (32998); true when a file was written.
  bool ExportProxies();
  // "Import Proxy List..." (32999); true when entries were imported.
  bool ImportProxies();
  // The page's window.external.addProxy(name, address, speed, kind): kind <= 0
  // a proxy server (the user picks the category), 1 a web proxy, above 1 a
  // translation service. A server that does not parse or a template that is
  // not an http(s) address is refused. True when the entry was added.
  bool AddProxyFromPage(const std::string& name, const std::string& address, int speed, int kind);

  // Defaults file used by the Quick Proxy Setting command.
  void SetDefaultsFile(const settings::IniDocument* defaults) { defaults_ = defaults; }

 private:
  bool ProxyInUse() const { return deps_.engine.Current().has_value(); }
  std::string ReportedServer() const;
  void SetDefaultProxy(const std::string& address);
  // The process proxy on `server` / off; message 139 when refused.
  bool ApplyProxy(const std::string& server, const std::string& byPass);
  bool ProxyOff();
  void UseCategory(int index);
  void Show(int message) const;
  void CatalogChanged();
  int EntryOfMenuId(int k, int& category) const;

  Deps deps_;
  ProxyCatalog catalog_;
  const settings::IniDocument* defaults_ = nullptr;
  std::string defaultProxyName_;
  bool catalogDirty_ = false;
  mutable bool proxyDisplayDue_ = false;
  WebDropDown lastDropDown_ = WebDropDown::None;

  // The cached proxy display.
  mutable commands::CommandState display_;
  mutable bool displayValid_ = false;
  mutable bool refreshing_ = false;
  mutable uint32_t displayTicks_ = 0;
};

}  // namespace tavi::proxy
