#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "address/AddressCommands.h"
#include "app/AppPaths.h"
#include "app/CommandLine.h"
#include "app/DownloadTools.h"
#include "app/PageCommands.h"
#include "app/Desktop.h"
#include "app/FileRegistry.h"
#include "app/HandOff.h"
#include "app/Session.h"
#include "app/ShellRequestService.h"
#include "app/AdListUpdates.h"
#include "app/Startup.h"
#include "app/StartupModeCommands.h"
#include "chrome/LanguagePack.h"
#include "chrome/SkinCommands.h"
#include "chrome/SkinManager.h"
#include "commands/CommandRouter.h"
#include "favorites/FavoritesBuild.h"
#include "favorites/FavoritesCommands.h"
#include "favorites/GroupFile.h"
#include "filter/FilterCommands.h"
#include "filter/FilterLists.h"
#include "filter/PopupFilter.h"
#include "output/BackgroundJobs.h"
#include "output/OutputCommands.h"
#include "platform/Clock.h"
#include "platform/FrameUi.h"
#include "platform/DefaultBrowser.h"
#include "platform/InternetLayer.h"
#include "platform/Processes.h"
#include "proxy/ProxyManager.h"
#include "system/CleanSystem.h"
#include "system/DefaultBrowserRegistration.h"
#include "system/DesktopTools.h"
#include "system/UtilityCommands.h"
#include "system/WorkOffline.h"
#include "platform/Log.h"
#include "platform/Poster.h"
#include "platform/Random.h"
#include "platform/Shell.h"
#include "platform/Timers.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "settings/Passes.h"
#include "settings/SettingsSaver.h"
#include "settings/StoreFiles.h"
#include "windows/Lifecycle.h"
#include "windows/MainFrameServices.h"
#include "windows/WindowCommands.h"
#include "windows/WindowList.h"

namespace tavi::app {

class PageMotion;
class PageServices;

// The services of the platform the program runs on, built by the desktop
// front end before the program starts.
struct PlatformServices {
  platform::Clock& clock;
  platform::Timers& timers;
  platform::Poster& poster;
  platform::Worker& worker;
  platform::FrameUi& ui;
  platform::Shell& shell;
  platform::Processes& processes;
  platform::DefaultBrowser& defaultBrowser;
  platform::Random& random;
  platform::Log& log;
};

// How a start ended.
enum class StartOutcome {
  Running,  // the main window is up: run the event loop
  Ended,    // nothing more to do (a hand-off, a registration, an error)
};

// The program: the start-up sequence, everything that lasts the run, the
// command targets and the exit sequence. The desktop front end supplies the
// platform services and the main window and forwards the user's input; the
// decisions are made here.
class MainFrame : public windows::MainFrameServices,
                  public StartupHost,
                  public HandOffTarget,
                  public ShellRequestTarget,
                  public ExitHost,
                  public platform::TimerSink,
                  public chrome::LanguageListener {
 public:
  MainFrame(PlatformServices services, Desktop& desktop);
  ~MainFrame() override;
  MainFrame(const MainFrame&) = delete;
  MainFrame& operator=(const MainFrame&) = delete;

  // Runs the start-up with the command-line arguments (without the program
  // name); `exitCode` is what the process returns when it ends here.
  StartOutcome Start(const std::vector<std::string>& args, int& exitCode);

  // The main window is being closed by the user (or the session ends): runs
  // the exit sequence. False when the user answered No to the exit question.
  bool Close(bool sessionEnding);
  bool Closed() const { return closed_; }

  // --- What the run is made of ------------------------------------------------
  const AppPaths& paths() const { return paths_; }
  settings::IniDocument& settings() { return settings_; }
  settings::IniDocument& filterStore() { return filterStore_; }
  settings::Options& options() { return options_; }
  chrome::LanguagePack& language() { return *language_; }
  platform::Registry& registry() { return *registry_; }
  settings::SettingsSaver& saver() { return *saver_; }
  commands::CommandRouter& router() { return router_; }
  filter::FilterLists& filterLists() { return filters_; }
  // The subscribed ad lists; what the request hook reads is their snapshot.
  filter::AdListSubscriptions& adLists() { return *adLists_; }
  AdListUpdates* adListUpdates() { return adListUpdates_.get(); }
  filter::FilterCommands& filterCommands() { return *filterCommands_; }
  windows::WindowList& windowList() { return *windows_; }
  windows::WindowCommands& windowCommands() { return *windowCommands_; }
  windows::ProtectionGuard& protection() { return *guard_; }
  address::AddressCommands& address() { return *address_; }
  proxy::ProxyManager& proxies() { return *proxy_; }
  favorites::FavoritesCommands& favorites() { return *favorites_; }
  favorites::FavoritesMenuModel& favoritesMenu() { return favoritesMenu_; }
  favorites::RebuildTrigger& favoritesRebuild() { return favoritesRebuild_; }
  const favorites::GroupsFolder& groups() const { return *groups_; }
  std::string FavoritesRoot() const { return paths_.programFolder + "Favorites"; }
  // A page's title arrived (kept with the page in the history).
  void PageTitled(const std::string& url, const std::string& title) override;
  system::UtilityCommands& utilities() { return *utilities_; }
  // Saving pages, the Links List, the collector and form auto-fill.
  output::OutputCommands& output() { return *output_; }
  // What pages ask of the program (script boxes, permissions, window.external, gestures).
  PageServices& pages() { return *pages_; }
  // Auto-scrolling and auto-refreshing of the windows.
  PageMotion& motion() { return *motion_; }
  // The skins and the selected one.
  chrome::SkinManager& skins() { return skins_; }
  // Selects a skin by name ("" = the built-in look) as the skin menu does.
  void SelectSkin(const std::string& name);
  // The options dialog ("Tavi Options..."): on OK the edited values are
  // taken and what takes effect at once is applied.
  void RunOptionsDialog();
  // Applies what of the options takes effect at once after they changed
  // from `before`, writes the changed keys the save pass does not write and
  // sets the settings-changed flag.
  void ApplyOptions(const settings::Options& before);
  // "Internet Options...": on OK the engine's settings are stored and
  // applied at once; whatever the answer, the start page is recorded for the
  // home-page lock.
  void RunInternetOptions();
  // The page commands and the download tool.
  PageCommands& pageCommands() { return *pageCommands_; }
  DownloadTools& downloadTools() { return *downloadTools_; }
  // The download-control flags of a new window.
  uint32_t DefaultDownloadControl() const override;
  // Items of a main-menu pop-up filled at run time (popup::kTranslate,
  // kWebProxy, kUtilities, kWindowList, kUndoClose); nothing for others.
  std::optional<std::vector<commands::MenuItem>> DynamicItems(const std::string& popupName);
  // Items of a toolbar button's drop-down that the program makes (the proxy
  // and web-proxy buttons, the Go button (1), Undo); nothing for the others.
  std::optional<std::vector<commands::MenuItem>> DropdownItems(int command);
  const PlatformServices& services() const { return s_; }
  // The context of a command chosen from the menus, the toolbar or a key.
  commands::CommandContext CurrentContext() const;
  // The context of a command of the tab menu opened for `window`.
  commands::CommandContext TabMenuContext() const;
  // Runs a command as the menus do.
  bool RunCommand(int id);
  std::string WelcomeAddress() const;
  std::string HomePage() const;
  // The settings-changed flag: the save pass runs at the next idle time.
  void SettingsChanged();
  // The list sections the save pass writes (those that were read).
  settings::SectionWriters SectionWriters();
  // The deferred start-up work has run (the lists are read).
  bool DeferredStartupDone() const { return deferredDone_; }
  // Full screen asked for by the start-up: the program's own command, posted.
  void RequestFullScreen(bool on);
  const std::string& addressText() const { return addressText_; }

  // windows::MainFrameServices
  bool IsMainWindowVisible() const override;
  void SetAddressText(const std::string& text) override;
  void PageVisited(const std::string& url) override;
  void FocusAddressField() override;
  void SetMessageText(const std::string& text) override;
  void SetProgress(int percent) override;
  void SetSecure(bool secure) override;
  void UpdateSystemButtons() override;
  std::string GetString(int number) const override;
  void StartProgram(const std::string& path) override;
  bool PopupListMatch(const std::string& address) const override;
  bool AllowPopup(view::BrowserView& opener) override;
  bool PopupSiteAllowed(const std::string& pageAddress) const override;
  // Adds `site` to the sites whose pages may open windows and saves the
  // settings (nothing when it is listed already or is no site).
  void AllowPopupsFrom(const std::string& site) override;
  std::string DefaultSearchTemplate() const override;
  void UpdateAutoScrollTimer(int progress) override;
  void StartAutoScrollIfDue() override;
  void WindowOpenedFrom(uint64_t opener, uint64_t window) override;
  // "Lock HomePage": a changed "Start Page" goes back to the recorded one.
  void EnforceHomePageLock() override;

  // StartupHost
  void OpenAddress(const std::string& address, windows::Activation activation, windows::TabPlacement tab) override;
  void OpenSavedPage(const std::string& address, const std::string& title) override;
  void OpenAddresses(const std::vector<std::string>& addresses) override;
  // Favorites or a group opened together: the first at once, the others in
  // the background through the open queue, waiting to be shown; a waiting
  // tab shows the favorite's name.
  void OpenFavoritePages(const std::vector<favorites::NamedPage>& pages);
  void PostCommand(int id) override;
  void SendCommand(int id) override;
  void OpenStartupFavorites(const std::string& folder, bool mostFavorites) override;
  void OpenStartupGroup(const std::string& name) override;
  void PostDeferredStartup() override;

  // HandOffTarget
  void OpenHandedAddress(const std::string& address) override {
    OpenAddress(address, windows::Activation::Force, windows::TabPlacement::AsConfigured);
  }
  bool LivesInTray() const override;
  void ToggleHidden() override;

  // ShellRequestTarget
  void NavigateActiveOrNew(const std::string& address) override;
  void OpenInNewActiveWindow(const std::string& address) override {
    OpenAddress(address, windows::Activation::Force, windows::TabPlacement::AsConfigured);
  }

  // ExitHost
  bool HasActiveWindow() const override;
  bool IsFullScreen() const override;
  void LeaveFullScreen() override;
  bool IsMaximised() const override;
  bool IsMinimised() const override;
  std::vector<int> NormalRect() const override;
  void StopStatusTimers() override;
  bool ProxyInUse() const override;
  void SaveBarRecords(settings::IniDocument& store) override;
  std::vector<OpenPage> OpenPages() const override;
  void CloseAllWindows() override;
  void SaveUndoList(settings::IniDocument& store) override;
  void CloseUtilities() override;
  void RunSavePass() override;
  void SaveTypedAddresses() override;
  void ReleaseRegistrations() override {}
  void StopWorkers() override;

  // platform::TimerSink: the status timer.
  void OnTimer(int id) override;
  // chrome::LanguageListener
  void OnLanguageChanged() override;

 private:
  class FrameCommands;
  class TabMenuTarget;
  class ActiveViewTarget;
  class StatusPaneCommands;
  class ActiveWebProxy;
  class WindowSaveCommands;

  // The start-up, step by step (in this order).
  bool ReadCommandLine(const std::vector<std::string>& args, int& exitCode);
  void SetUpProgramFolder();
  void OpenStores();
  bool SettleInstance(int& exitCode);
  bool RegisterWithDesktop(int& exitCode);
  void ChooseTrayIconId();
  void MarkVersionStart();
  void LoadLanguage();
  void TellOfDamagedStores();
  void ReadStartupOptions();
  void CreateMainWindow();
  void RunLoadPass();
  void ApplyUserAgent();
  void ShowMainWindow();
  void ApplyProxyState();
  void ListenForHandOffs();
  void OpenFirstWindows();
  void FinishStart();
  // The work posted at the end of the start-up: the lists and the status timer.
  void RunDeferredStartup();
  void StartAdListUpdates();
  void CreateFavorites();
  void CreateOutput();
  void CreatePageServices();
  void CreatePageCommands();
  // Auto Save stored the window's page: its tab shows the saved mark.
  void MarkAutoSaved(uint64_t window);
  // Starts the next "start with Tavi" utility, one per idle pass.
  void LaunchUtilitiesWhenIdle();
  void ReportWriteFailure(const std::string& path);
  // The skin's look of the tab bar (the settings' look without a skin).
  void ApplySkinToTabs();
  // Remembers the home page the lock keeps (at start-up and when the lock is switched on).
  void RecordHomePage();

  PlatformServices s_;
  Desktop& desktop_;

  // The start.
  CommandLine commandLine_;
  bool toggleHidden_ = false;
  ProgramFolderChoice folder_;
  AppPaths paths_;
  std::vector<settings::StoreOpenResult> openings_;
  platform::InstanceChannel* channel_ = nullptr;
  bool firstInstance_ = false;
  bool firstStartOfVersion_ = false;
  bool homePageAtStart_ = false;  // the start-up opens the home page
  int runningAtStart_ = 0;
  uint32_t trayIconId_ = 0;
  settings::LoadResult loaded_;

  // What lasts the run.
  settings::IniDocument settings_;
  settings::IniDocument filterStore_;
  settings::Options options_;
  std::unique_ptr<FileRegistry> registry_;
  std::unique_ptr<chrome::LanguagePack> language_;
  std::unique_ptr<settings::WriteFailureNotice> writeFailures_;
  std::unique_ptr<settings::SettingsSaver> saver_;
  commands::CommandRouter router_;
  filter::FilterLists filters_;
  std::unique_ptr<filter::AdListSubscriptions> adLists_;  // "Config/lists/", read with the filter lists
  std::unique_ptr<filter::PopupFilter> popupFilter_;
  std::unique_ptr<StartupModeCommands> startupModes_;
  MainWindowUi* ui_ = nullptr;
  std::unique_ptr<windows::WindowList> windows_;
  std::unique_ptr<address::WindowListAddressWindows> addressWindows_;
  std::unique_ptr<address::AddressCommands> address_;
  std::unique_ptr<filter::FilterCommands> filterCommands_;
  std::unique_ptr<windows::ProtectionGuard> guard_;
  std::unique_ptr<windows::WindowCommands> windowCommands_;
  std::unique_ptr<FrameCommands> frameCommands_;
  std::unique_ptr<TabMenuTarget> tabMenuTarget_;
  std::unique_ptr<ActiveViewTarget> activeViewTarget_;
  std::unique_ptr<StatusPaneCommands> statusPanes_;
  chrome::SkinManager skins_;
  std::unique_ptr<chrome::SkinCommands> skinCommands_;
  std::optional<EngineServices> engine_;
  std::unique_ptr<AdListUpdates> adListUpdates_;  // fetches through the engine's profile
  settings::IniDocument defaults_;  // "Config/Default.ini", read at the deferred start-up
  std::unique_ptr<ActiveWebProxy> webProxyWindows_;
  std::unique_ptr<proxy::ProxyManager> proxy_;
  std::unique_ptr<system::UtilityCommands> utilities_;
  std::unique_ptr<system::CleanSystem> clean_;
  std::unique_ptr<system::WorkOffline> offline_;
  std::unique_ptr<system::DefaultBrowserRegistration> defaultBrowser_;
  std::unique_ptr<system::DesktopToolCommands> desktopTools_;
  favorites::FavoritesMenuModel favoritesMenu_;
  favorites::RebuildTrigger favoritesRebuild_;
  std::unique_ptr<favorites::GroupsFolder> groups_;
  std::unique_ptr<favorites::FavoritesCommands> favorites_;
  // The background jobs of page output go before the commands that use them.
  output::ThreadJobs outputJobs_;
  std::unique_ptr<output::OutputCommands> output_;
  std::unique_ptr<WindowSaveCommands> windowSaves_;
  std::unique_ptr<PageServices> pages_;
  std::unique_ptr<PageMotion> motion_;
  std::unique_ptr<PageCommands> pageCommands_;
  std::unique_ptr<DownloadTools> downloadTools_;
  std::unique_ptr<ShellRequestService> shellRequests_;
  std::unique_ptr<HandOffReceiver> receiver_;
  PeriodicSave periodicSave_;
  std::string addressText_;
  std::optional<std::string> recordedHomePage_;
  bool deferredDone_ = false;
  bool closed_ = false;
};

}  // namespace tavi::app
