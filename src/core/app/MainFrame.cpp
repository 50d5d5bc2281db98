/*
 * Runs the program's start-up and exit and owns the run-long objects that every command works
 * through. Start calls its steps in a fixed order, each building on what the steps before set up:
 * command line, folders, stores, instance decision, language, main window and command objects,
 * load pass, then the first windows. Small nested targets reach the frame's members through a
 * reference to it and route commands to the active window, the tab menu's window or the frame.
 * Every settings change goes through SettingsChanged, which marks the saver and posts an idle
 * save.
 */
#include "app/MainFrame.h"

#include "view/DownloadControl.h"

#include <filesystem>

#include "address/Completion.h"
#include "address/EngineAddress.h"
#include "app/FolderSetup.h"
#include "app/InternetOptions.h"
#include "app/PageMotion.h"
#include "app/PageServices.h"
#include "commands/CommandId.h"
#include "commands/CommandTable.h"
#include "commands/Menus.h"
#include "chrome/LanguageDialogModel.h"
#include "settings/KeyTable.h"
#include "settings/OptionsDialog.h"
#include "view/BrowserView.h"
#include "windows/ChildFrame.h"
#include "windows/TabMenuCommands.h"
#include "windows/TabSkin.h"
#include "commands/MessageId.h"

namespace tavi::app {

using commands::CommandContext;
using commands::CommandId;
using commands::CommandState;
using commands::ToInt;

namespace {

// The section of the settings store that holds the last visit's pages.
constexpr std::string_view kSettingsSection = "Settings";

}  // namespace

// --- Command targets of the frame --------------------------------------------------------

// Exit, About and the options dialog.
class MainFrame::FrameCommands : public commands::CommandTarget {
 public:
  // Owns the five frame commands it registers; Query reports them as enabled and never checked.
  explicit FrameCommands(MainFrame& frame) : frame_(frame) {}
  void RegisterWith(commands::CommandRouter& router) {
    router.Register(*this, CommandId::Exit);
    router.Register(*this, CommandId::About);
    router.Register(*this, CommandId::Options);
    router.Register(*this, CommandId::InternetOptions);
    router.Register(*this, CommandId::ShowDownloads);
  }
  // An id this target does not own returns false.
  bool Execute(int id, const CommandContext&) override {
    switch (static_cast<CommandId>(id)) {
      case CommandId::Exit: frame_.ui_->Close(); return true;
      case CommandId::About:
        frame_.ui_->ShowAbout({frame_.desktop_.ProgramVersion(), frame_.paths_.programFolder});
        return true;
      case CommandId::Options: frame_.RunOptionsDialog(); return true;
      case CommandId::InternetOptions: frame_.RunInternetOptions(); return true;
      case CommandId::ShowDownloads: frame_.ui_->ShowDownloads(); return true;
      default: return false;
    }
  }
  CommandState Query(int id) const override {
    // Enabled exactly for the ids that RegisterWith gives the router.
    const bool known = id == ToInt(CommandId::Exit) || id == ToInt(CommandId::About) ||
                       id == ToInt(CommandId::Options) || id == ToInt(CommandId::InternetOptions) ||
                       id == ToInt(CommandId::ShowDownloads);
    return {known, false, std::nullopt};
  }

 private:
  MainFrame& frame_;
};

// The commands of the tab menu, for the window whose tab it was opened on:
// the window list's own, "Assign Alias..."/"Assign Shortcut..." of address
// handling and "Add to Popup Filter" of the filters.
class MainFrame::TabMenuTarget : public windows::TabMenuCommands {
 public:
  // Acts on the window whose tab the menu was opened on, not on the active window.
  explicit TabMenuTarget(MainFrame& frame) : TabMenuCommands(*frame.windows_), frame_(frame) {}
  // Checked in this order: page output and page motion commands, the two tab-only additions, then
  // the base class for everything except address handling's tab commands. Each branch returns
  // false when the menu's window is gone.
  bool Execute(int id, const CommandContext& context) override {
    windows::ChildFrame* f = MenuWindow();
    if (output::OutputCommands::IsWindowCommand(id)) return f && frame_.output_->ExecuteForWindow(id, f->id());
    if (PageMotion::IsWindowCommand(id)) return f && frame_.motion_->ExecuteForWindow(id, f->id());
    if (id == ToInt(CommandId::TabAddToPopupFilter))
      return f && f->HasView() && frame_.filterCommands_->ExecuteForWindow(id, f->view());
    // The favorite is the window's current address together with its page title.
    if (id == ToInt(CommandId::TabAddToFavorite))
      return f && f->HasView() &&
             frame_.favorites_->AddToFavorites({f->view().state().currentUrl, f->PageTitle()});
    if (!address::AddressCommands::IsTabCommand(id)) return TabMenuCommands::Execute(id, context);
    // Address handling gets the window's title and current address, which are the inputs of an
    // alias or a shortcut.
    return f && frame_.address_->ExecuteTabCommand(id, f->PageTitle(), f->view().state().currentUrl);
  }
  // Follows the same order as Execute, so a menu item is enabled by the same branch that would run
  // it.
  CommandState Query(int id) const override {
    windows::ChildFrame* f = MenuWindow();
    if (output::OutputCommands::IsWindowCommand(id)) return f ? frame_.output_->QueryForWindow(id, f->id()) : CommandState{};
    if (PageMotion::IsWindowCommand(id)) return f ? frame_.motion_->QueryForWindow(id, f->id()) : CommandState{};
    if (id == ToInt(CommandId::TabAddToPopupFilter)) {
      if (!f || !f->HasView()) return {};
      return frame_.filterCommands_->QueryForWindow(id, f->view());
    }
    if (id == ToInt(CommandId::TabAddToFavorite)) return {f && f->HasView(), false, std::nullopt};
    if (!address::AddressCommands::IsTabCommand(id)) return TabMenuCommands::Query(id);
    // An address tab command is enabled whenever the menu's window still exists.
    return {f != nullptr, false, std::nullopt};
  }

 private:
  windows::ChildFrame* MenuWindow() const {
    windows::WindowList& list = *frame_.windows_;
    // The tab bar remembers only the window's id; Find gives null once that window has closed.
    return list.Find(list.tabs().MenuWindow());
  }
  MainFrame& frame_;
};

// The commands of the active browser window. Those whose features are built
// answer here; the others stay disabled.
class MainFrame::ActiveViewTarget : public commands::CommandTarget {
 public:
  explicit ActiveViewTarget(MainFrame& frame) : frame_(frame) {}
  // Static: the router gets only ids here, each ActiveView command with its own id as both bounds.
  // The commands reach this target through the context's activeView.
  static void RegisterWith(commands::CommandRouter& router) {
    for (const commands::CommandDescriptor& d : commands::AllCommands())
      if (d.scope == commands::Scope::ActiveView)
        router.RegisterWindowCommands(commands::Scope::ActiveView, d.id, d.id);
  }
  bool Execute(int id, const CommandContext&) override {
    windows::ChildFrame* f = frame_.windows_->ActiveWindow();
    // With no active window, or an active window without a browser view, no command runs.
    if (!f || !f->HasView()) return false;
    if (output::OutputCommands::IsWindowCommand(id)) return frame_.output_->ExecuteForWindow(id, f->id());
    if (PageMotion::IsWindowCommand(id)) return frame_.motion_->ExecuteForWindow(id, f->id());
    switch (static_cast<CommandId>(id)) {
      case CommandId::AutoPopupFilter: return frame_.filterCommands_->ExecuteForWindow(id, f->view());
      case CommandId::Back: f->view().GoBackBy(1); return true;
      case CommandId::Forward: f->view().GoForwardBy(1); return true;
      // The web proxy switch flips for this window; a page is reloaded only when it has an address
      // that is not about:blank.
      case CommandId::UseWebProxy: {
        // Off: nothing else. On: the page again through the web proxy.
        const view::BrowserView::State& st = f->view().state();
        f->view().SetWebProxy(!st.webProxyOn);
        if (st.webProxyOn && !st.currentUrl.empty() && st.currentUrl != "about:blank")
          f->view().NavigateTo(st.currentUrl, {}, true);
        return true;
      }
      // Every other command goes to the page commands.
      default: return frame_.pageCommands_->ExecuteForView(id, f->view());
    }
  }
  CommandState Query(int id) const override {
    windows::ChildFrame* f = frame_.windows_->ActiveWindow();
    if (!f || !f->HasView()) return {};
    if (output::OutputCommands::IsWindowCommand(id)) return frame_.output_->QueryForWindow(id, f->id());
    if (PageMotion::IsWindowCommand(id)) return frame_.motion_->QueryForWindow(id, f->id());
    switch (static_cast<CommandId>(id)) {
      case CommandId::AutoPopupFilter: return frame_.filterCommands_->QueryForWindow(id, f->view());
      // Back and Forward follow the view's own history.
      case CommandId::Back: return {f->view().control().CanGoBack(), false, std::nullopt};
      case CommandId::Forward: return {f->view().control().CanGoForward(), false, std::nullopt};
      // Always enabled; shown as checked while the window uses the web proxy.
      case CommandId::UseWebProxy: return {true, f->view().state().webProxyOn, std::nullopt};
      // A command the page commands do not answer stays in the default, empty state.
      default: return frame_.pageCommands_->QueryForView(id, f->view()).value_or(CommandState{});
    }
  }

 private:
  MainFrame& frame_;
};

// The status bar's optional panes: local address, memory, connection speed.
class MainFrame::StatusPaneCommands : public commands::CommandTarget {
 public:
  explicit StatusPaneCommands(MainFrame& frame) : frame_(frame) {}
  void RegisterWith(commands::CommandRouter& router) {
    router.Register(*this, CommandId::DisplayLocalIp);
    router.Register(*this, CommandId::DisplayMemory);
    router.Register(*this, CommandId::DisplayModemSpeed);
  }
  bool Execute(int id, const CommandContext&) override {
    bool* pane = Switch(id);
    if (!pane) return false;
    // FlipSwitch changes the option and reports the change through SettingsChanged; the panes are
    // then redrawn at once.
    settings::FlipSwitch(*pane, [this] { frame_.SettingsChanged(); });
    if (frame_.ui_) frame_.ui_->UpdateStatusPanes();
    return true;
  }
  CommandState Query(int id) const override {
    // Switch only returns the address of an option, so Query can reuse it through const_cast and
    // change nothing.
    const bool* pane = const_cast<StatusPaneCommands*>(this)->Switch(id);
    if (!pane) return {};
    return {true, *pane, std::nullopt};
  }

 private:
  // Maps each pane command to its option switch, and any other id to null.
  bool* Switch(int id) {
    settings::Options& o = frame_.options_;
    switch (static_cast<CommandId>(id)) {
      case CommandId::DisplayLocalIp: return &o.showIpPane;
      case CommandId::DisplayMemory: return &o.showMemoryPane;
      case CommandId::DisplayModemSpeed: return &o.showSpeedPane;
      default: return nullptr;
    }
  }
  MainFrame& frame_;
};

// The active window's web proxy, as proxy management sets it.
class MainFrame::ActiveWebProxy : public proxy::WebProxyWindows {
 public:
  explicit ActiveWebProxy(MainFrame& frame) : frame_(frame) {}
  // Returns nothing when no browser window is active, since proxy management then has no window to
  // show.
  std::optional<proxy::WindowWebProxy> Active() const override {
    view::BrowserView* v = View();
    if (!v) return std::nullopt;
    return proxy::WindowWebProxy{v->state().webProxyOn, v->state().webProxyTemplate, v->state().currentUrl};
  }
  void SetActive(bool on, const std::string& proxyTemplate) override {
    if (view::BrowserView* v = View()) v->SetWebProxy(on, proxyTemplate);
  }
  // Same rule as the UseWebProxy command: an empty address or about:blank is not reloaded.
  void RenavigateActive() override {
    view::BrowserView* v = View();
    if (v && !v->state().currentUrl.empty() && v->state().currentUrl != "about:blank")
      v->NavigateTo(v->state().currentUrl, {}, true);
  }
  void GoWithAddressText() override { frame_.address_->Go({}); }

 private:
  // Null before the window list exists, as well as when no window or no view is active.
  view::BrowserView* View() const {
    windows::ChildFrame* f = frame_.windows_ ? frame_.windows_->ActiveWindow() : nullptr;
    return f && f->HasView() ? &f->view() : nullptr;
  }
  MainFrame& frame_;
};

// The commands a tab click runs on its window: the save commands are posted
// to the window's page output; the others go to the window commands.
class MainFrame::WindowSaveCommands : public windows::TabCommandHandler {
 public:
  WindowSaveCommands(MainFrame& frame, windows::TabCommandHandler& next) : frame_(frame), next_(next) {}
  // Sits in front of the window commands and takes only page output's commands.
  bool RunTabCommand(windows::ChildFrame& window, int id) override {
    if (!output::OutputCommands::IsWindowCommand(id)) return next_.RunTabCommand(window, id);
    const windows::WindowId target = window.id();
    // Posted with the window's id rather than a pointer, so the save runs after the click is
    // handled and looks the window up again by id.
    frame_.s_.poster.Post([this, target, id] {
      // output_ is checked when the task runs, because the destructor resets it.
      if (frame_.output_) frame_.output_->ExecuteForWindow(id, target);
    });
    return true;
  }

 private:
  MainFrame& frame_;
  windows::TabCommandHandler& next_;
};

// --- The frame ---------------------------------------------------------------------------

MainFrame::MainFrame(PlatformServices services, Desktop& desktop) : s_(services), desktop_(desktop) {}

MainFrame::~MainFrame() {
  // Timers are killed first so that no OnTimer reaches members being destroyed; the language
  // listener and the activation gate are unhooked next.
  s_.timers.KillAll(*this);
  if (language_) language_->RemoveListener(this);
  if (windows_) windows_->SetActivationGate(nullptr);
  // Command targets go before what they act on; the windows before the
  // front end's factory that made them (the front end outlives the frame).
  receiver_.reset();
  shellRequests_.reset();
  // Page output stops its jobs before the windows it reads go.
  output_.reset();
  // Once page output is gone, the tab bar gets the window commands back in place of the save
  // decorator, which posts to page output.
  if (windows_ && windowSaves_) windows_->SetTabCommandHandler(windowCommands_.get());
  proxy_.reset();
  utilities_.reset();
  windowCommands_.reset();
  guard_.reset();
  filterCommands_.reset();
  address_.reset();
  addressWindows_.reset();
  // The window list goes last of these, after the objects that hold a reference to it.
  windows_.reset();
}

StartOutcome MainFrame::Start(const std::vector<std::string>& args, int& exitCode) {
  // exitCode stays 0 unless a step sets it, so a start that hands its work off ends with success.
  exitCode = 0;
  // A step that returns false ends the start before anything later is built. For example, a second
  // instance with an address hands it off in SettleInstance and never creates a window.
  if (!ReadCommandLine(args, exitCode)) return StartOutcome::Ended;
  SetUpProgramFolder();
  // The stores open before the instance decision, because OneInstance is read from the settings.
  OpenStores();
  if (!SettleInstance(exitCode)) return StartOutcome::Ended;
  if (!RegisterWithDesktop(exitCode)) return StartOutcome::Ended;
  ChooseTrayIconId();
  MarkVersionStart();
  LoadLanguage();
  TellOfDamagedStores();
  ReadStartupOptions();
  CreateMainWindow();
  RunLoadPass();
  ApplyUserAgent();
  ShowMainWindow();
  ApplyProxyState();
  ListenForHandOffs();
  OpenFirstWindows();
  // Runs last, once the first windows exist.
  FinishStart();
  return StartOutcome::Running;
}

// The command line; an embedding start does nothing. "--toggle-hidden" only
// asks the running instance to act as the hidden mode's hot key. Existing
// local paths become file addresses from the command's working folder.
bool MainFrame::ReadCommandLine(const std::vector<std::string>& args, int& exitCode) {
  std::vector<std::string> rest = args;
  // The switch is removed wherever it stands, so ParseCommandLine never sees it; erase returns how
  // many copies were removed.
  toggleHidden_ = std::erase(rest, std::string("--toggle-hidden")) > 0;
  commandLine_ = ParseCommandLine(rest);
  // An embedding start ends at once, with exit code 0.
  if (commandLine_.embedding) return false;
  for (const std::string& e : commandLine_.errors) desktop_.PrintError("tavi: " + e);
  // Every error is printed first, then the start ends with exit code 2.
  if (!commandLine_.errors.empty()) {
    exitCode = 2;
    return false;
  }
  // Existing paths are resolved against the command's working folder; an unset HOME gives empty
  // text.
  const address::LocalFiles files{[this](const std::string& p) { return desktop_.PathExists(p); },
                                  desktop_.Environment("HOME").value_or(""), desktop_.WorkingFolder()};
  ResolveLocalArguments(commandLine_, files);
  return true;
}

// The program folder, private folders for the settings and the engine, the
// shipped files it lacks, and the moves of old files.
void MainFrame::SetUpProgramFolder() {
  ProgramFolderInputs in;
  in.homeOption = commandLine_.home;
  in.homeEnv = desktop_.Environment("TAVI_HOME");
  in.executableFolder = desktop_.ExecutableFolder();
  in.executableFolderWritable = desktop_.ExecutableFolderWritable();
  in.xdgConfigHome = desktop_.Environment("XDG_CONFIG_HOME");
  // HOME falls back to "/" when it is not set.
  in.userHome = desktop_.Environment("HOME").value_or("/");
  folder_ = ChooseProgramFolder(in);
  paths_ = AppPaths::FromProgramFolder(folder_.folder);
  CreatePrivateFolders(paths_);
  std::error_code ignored;
  // The name is joined by plain concatenation, so programFolder carries its trailing separator; a
  // failure here is ignored.
  std::filesystem::create_directories(paths_.programFolder + "Favorites", ignored);
  // WithSlash gives the shipped folder the same trailing separator, so the comparison below
  // matches when the program runs from its shipped folder.
  const std::string shipped = WithSlash(desktop_.ShippedDataFolder());
  // Seeding is skipped when the shipped folder is the program folder itself, since that would copy
  // the folder onto itself.
  if (shipped != paths_.programFolder) SeedProgramFolder(shipped, folder_.folder);
  MoveOldFiles(paths_);
  // Stray temporaries are removed from the configuration folder before any store there is opened.
  settings::RemoveStrayTemporaries(paths_.configFolder);
}

// The stores; a new settings file gets the default text. A store that cannot
// be read is moved aside (or left alone), never written over.
void MainFrame::OpenStores() {
  // Today's date goes into the name of a store that is moved aside.
  const std::string today = desktop_.Today();
  settings_.SetPath(paths_.settingsFile);
  filterStore_.SetPath(paths_.filterFile);
  // The registry file opens in its constructor; its outcome comes first in openings_, so the
  // notice lists it first.
  registry_ = std::make_unique<FileRegistry>(paths_.registryFile, today);
  language_ = std::make_unique<chrome::LanguagePack>(
      paths_.languageFolder, [this](const std::string& name) { settings::Store<&settings::Options::language>(settings_, name); });
  openings_ = {registry_->opening()};
  openings_.push_back(settings::OpenStore(settings_, today));
  // A settings file that was missing or moved aside is replaced by the language pack's default
  // text and read again, so the run starts from defaults rather than an empty store.
  if (openings_.back().outcome == settings::StoreOpening::Missing ||
      openings_.back().outcome == settings::StoreOpening::SetAside) {
    settings::WriteFileAtomically(paths_.settingsFile, language_->GetString(messages::kDefaultSettingsText));
    settings_.Load();
  }
  openings_.push_back(settings::OpenStore(filterStore_, today));
  // Only outcomes that kept a copy of an unreadable store are logged, together with where the copy
  // went.
  for (const settings::StoreOpenResult& r : openings_)
    if (r.outcome == settings::StoreOpening::SetAside || r.outcome == settings::StoreOpening::Kept)
      s_.log.Write(platform::LogLevel::Warning, "settings", "unreadable store " + r.path + " kept as " + r.keptAs);
  // One sink for the write failures of every store: each failure is logged, then shown through
  // ReportWriteFailure.
  writeFailures_ = std::make_unique<settings::WriteFailureNotice>([this](const std::string& path) {
    s_.log.Write(platform::LogLevel::Warning, "settings", "cannot write " + path);
    ReportWriteFailure(path);
  });
  // The registry, the settings saver and address handling all report through this same notice.
  registry_->SetFailureReporter([this](const std::string& path) { writeFailures_->Report(path); });
}

// A failed write is told once per file, on the user-interface thread.
void MainFrame::ReportWriteFailure(const std::string& path) {
  s_.poster.Post([this, path] {
    std::string text = language_->GetString(messages::kStoreWriteFailed);
    // Only the first "%1" is replaced by the path; a text without one is shown as it is.
    if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, path);
    s_.ui.MessageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  });
}

// One instance per user and program folder: a later start hands its request
// to the running one and ends.
bool MainFrame::SettleInstance(int& exitCode) {
  // Read before the channel is claimed, because DecideInstance needs it.
  const int oneInstance = settings::Stored<&settings::Options::oneInstance>(settings_);
  platform::InstanceChannel& channel = desktop_.InstanceChannel(paths_.programFolder);
  // Kept for ListenForHandOffs, which listens on it when this is the first instance.
  channel_ = &channel;
  // Tells whether this is the first instance for this program folder.
  firstInstance_ = channel.ClaimFirst();
  if (toggleHidden_) {
    // --toggle-hidden always ends this start. It fails with exit code 1 when this is the first
    // instance or when nobody answered.
    if (firstInstance_ || !channel.Send(MakeToggleHiddenRequest())) {
      desktop_.PrintError("tavi: no running Tavi to show");
      exitCode = 1;
    }
    return false;
  }
  if (commandLine_.ddeRequest || commandLine_.ddeExecute) {
    // When both are given, a DDE execute takes precedence over a request, and the matching text is
    // sent.
    const bool execute = commandLine_.ddeExecute.has_value();
    const std::string message = MakeShellRequest(commandLine_.ddeApp, commandLine_.ddeTopic, execute,
                                                 execute ? *commandLine_.ddeExecute : *commandLine_.ddeRequest);
    // The first instance has nobody to ask, so it is treated as getting no reply.
    const auto reply = firstInstance_ ? std::nullopt : channel.Send(message);
    if (!reply) {
      desktop_.PrintError("tavi: no running Tavi to take the request");
      exitCode = 1;
    } else if (*reply == reply::kNoConversation) {
      desktop_.PrintError("tavi: the service does not answer \"" + commandLine_.ddeApp + "\"");
      exitCode = 1;
    }
    return false;
  }
  switch (DecideInstance(commandLine_.argument.has_value(), firstInstance_, oneInstance)) {
    case InstanceAction::HandOff: {
      HandOffResult r = HandOffArgument(channel, *commandLine_.argument);
      // Further arguments are sent only while each hand-off is delivered. For example, with three
      // arguments and a modal dialog answering the first, the other two are dropped and the exit
      // code stays 0.
      for (const std::string& more : commandLine_.moreArguments)
        if (r == HandOffResult::Delivered) r = HandOffArgument(channel, more);
      // Only a too-long argument gives a message and exit code 1; NoInstance ends silently.
      if (r == HandOffResult::TooLong) {
        s_.ui.MessageBox(language_->GetString(messages::kArgumentTooLong), platform::MsgButtons::Ok,
                         platform::MsgIcon::Warning);
        exitCode = 1;
      }
      return false;
    }
    case InstanceAction::ActivateRunning:
      // Send gives no answer when the running instance does not reply; this start then goes on as
      // a normal one.
      if (channel.Send(MakeActivateRequest())) return false;
      break;  // nobody answered: start normally
    case InstanceAction::StartNormally: break;
  }
  return true;
}

// "-RegServer" / "-UnregServer": the desktop entry and the program's icons.
bool MainFrame::RegisterWithDesktop(int& exitCode) {
  // Either switch ends the start once its work is done.
  if (!commandLine_.regServer && !commandLine_.unregServer) return true;
  const std::optional<std::string> dataHome = desktop_.Environment("XDG_DATA_HOME");
  const std::string home = desktop_.Environment("HOME").value_or("/");
  const std::string entry = DesktopEntryPath(dataHome, home);
  const std::vector<IconFile> icons = ProgramIconFiles(dataHome, home);
  if (commandLine_.regServer) {
    // Only a failed registration sets exit code 1; unregistering never does.
    if (!desktop_.RegisterWithDesktop(entry, DesktopEntryText(desktop_.ExecutablePath()), icons)) exitCode = 1;
  } else {
    desktop_.UnregisterFromDesktop(entry, icons);
  }
  return false;
}

// The tray icon's id for this run.
void MainFrame::ChooseTrayIconId() { trayIconId_ = s_.random.Next() / 16; }

// The version marker: true on the first start of this version.
void MainFrame::MarkVersionStart() { firstStartOfVersion_ = MarkVersion(settings_); }

// The stored language, or the question of a first start.
void MainFrame::LoadLanguage() {
  const std::string name = settings::Stored<&settings::Options::language>(settings_);
  // An empty stored name means a first start: the user is asked, and the pack stores the choice.
  if (!name.empty()) language_->LoadLanguage(name);
  else desktop_.ChooseLanguage(*language_);
  // The desktop's own translations follow the locale of whichever language ended up loaded.
  desktop_.InstallTranslations(language_->Locale());
}

// Stores that could not be read: the user is told once which file was kept where.
void MainFrame::TellOfDamagedStores() {
  std::string notice;
  for (const settings::StoreOpenResult& opening : openings_) {
    const std::string text = settings::DamagedStoreNotice(opening, [this](int n) { return language_->GetString(n); });
    // Stores that opened normally give empty texts and are skipped; the rest are joined with a
    // blank line into one message box.
    if (!text.empty()) notice += (notice.empty() ? "" : "\n\n") + text;
  }
  if (!notice.empty()) s_.ui.MessageBox(notice, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

// The keys read before the main window exists, the engine's storage and the
// settings saver.
void MainFrame::ReadStartupOptions() {
  // Only the startup, creation and own keys are read here; the rest come in RunLoadPass.
  settings::ReadKeys(settings_, options_, settings::kLoadStartup | settings::kLoadCreation | settings::kLoadOwn,
                     desktop_.RuntimeDefaults());
  engine_.emplace(desktop_.OpenEngineProfile(paths_, folder_.installed));
  // The engine's own settings hold before the first page opens.
  engine_->settings.Apply(ReadInternetOptions(*registry_).engine);
  saver_ = std::make_unique<settings::SettingsSaver>(settings_, filterStore_, s_.worker);
  // The saver's write failures reach the same notice as the registry's.
  saver_->SetFailureReporter([this](const std::string& path) { writeFailures_->Report(path); });
}

// The run-long objects, wired by constructor reference, every command target
// registered with the router; then the main window's widgets over them.
void MainFrame::CreateMainWindow() {
  startupModes_ = std::make_unique<StartupModeCommands>(options_, [this] { SettingsChanged(); });
  startupModes_->RegisterWith(router_);
  popupFilter_ = std::make_unique<filter::PopupFilter>(s_.clock, settings_);
  skins_.SetSkinsFolder(paths_.skinFolder);
  // The skins are scanned and the stored skin is selected before the skin commands and the window
  // exist.
  skins_.Scan();
  skins_.SelectSkin(options_.skinName);
  skinCommands_ = std::make_unique<chrome::SkinCommands>(chrome::SkinCommands::Deps{
      skins_, options_.skinName,
      [this] {
        // ApplySkinToTabs returns early until the window list is built, and ui_ is checked, so
        // this callback can run at any point.
        ApplySkinToTabs();
        if (ui_) ui_->ApplySkin();
      },
      [this] { SettingsChanged(); }});
  skinCommands_->RegisterWith(router_);
  // The main window exists from here on; windows_ needs its child-window area.
  ui_ = &desktop_.CreateMainWindow(*this);

  windows_ = std::make_unique<windows::WindowList>(windows::WindowList::Deps{
      options_, *language_, ui_->ChildWindows(), s_.clock, s_.poster, s_.timers, *this, [this] { SettingsChanged(); }});
  windows_->RegisterCommands(router_);
  // Run again now that the tab bar exists, since the earlier skin selection could not reach it.
  ApplySkinToTabs();
  addressWindows_ = std::make_unique<address::WindowListAddressWindows>(*windows_);
  address_ = std::make_unique<address::AddressCommands>(address::AddressCommands::Deps{
      options_, *registry_, *addressWindows_, ui_->AddressUi(), [this] { SettingsChanged(); },
      [this](int id) { RunCommand(id); }, paths_.quickSearchFile, paths_.defaultsFile,
      [this](const std::string& path) { writeFailures_->Report(path); }});
  address_->RegisterCommands(router_);
  // The typed-address list is read from the registry file.
  address_->field().LoadTypedAddresses(*registry_);
  adLists_ = std::make_unique<filter::AdListSubscriptions>(paths_.configFolder + std::string(filter::kListsFolderName));
  filterCommands_ = std::make_unique<filter::FilterCommands>(filter::FilterCommands::Deps{
      options_, filters_, s_.ui, [this](int n) { return language_->GetString(n); },
      [this]() -> filter::FilterWindow* {
        // The filter acts on the active window's browser view, or on nothing when there is none.
        windows::ChildFrame* f = windows_->ActiveWindow();
        return f && f->HasView() ? &f->view() : nullptr;
      },
      [this] { SettingsChanged(); }, [this](bool on) { ui_->SwitchContentFilter(on); },
      [this](filter::FilterSheet& sheet) { return ui_->RunFilterSheet(sheet); }, adLists_.get(),
      [this] {
        // adListUpdates_ is created only in the deferred start-up, so a change made before then is
        // not passed on.
        if (adListUpdates_) adListUpdates_->ListsChanged();
      }});
  filterCommands_->RegisterWith(router_);
  tabMenuTarget_ = std::make_unique<TabMenuTarget>(*this);
  activeViewTarget_ = std::make_unique<ActiveViewTarget>(*this);
  // Static registration: only the ActiveView ids, which are reached through the context.
  ActiveViewTarget::RegisterWith(router_);
  windows::TabMenuCommands::RegisterWith(router_);
  // Password protection guards every activation.
  guard_ = std::make_unique<windows::ProtectionGuard>(*windows_, ui_->PasswordPrompt(), s_.ui);
  // From here on, every activation of a window goes through the password guard.
  windows_->SetActivationGate(guard_.get());
  windowCommands_ = std::make_unique<windows::WindowCommands>(windows::WindowCommands::Deps{
      *windows_, options_, s_.ui, *guard_, ui_->StickyNamePrompt(), ui_->Arrangement()});
  windowCommands_->RegisterCommands(router_);
  windowCommands_->SetClipboardReader([this] { return ui_->ClipboardText(); });
  windowCommands_->SetInstanceStarter([this] { return ui_->StartNewInstance(paths_.programFolder); });
  // The undo-close list is read from the settings.
  windows_->undo().Load(settings_);
  frameCommands_ = std::make_unique<FrameCommands>(*this);
  frameCommands_->RegisterWith(router_);
  statusPanes_ = std::make_unique<StatusPaneCommands>(*this);
  statusPanes_->RegisterWith(router_);
  auto message = [this](int n) { return language_->GetString(n); };
  webProxyWindows_ = std::make_unique<ActiveWebProxy>(*this);
  proxy_ = std::make_unique<proxy::ProxyManager>(proxy::ProxyManager::Deps{
      options_, engine_->proxy, s_.ui, s_.clock, *webProxyWindows_, ui_->ProxyDialogs(), message,
      [this] { SettingsChanged(); }, [this] { saver_->FlushSettings(); },
      [this] {
        if (ui_) ui_->RebuildMenus();
      }});
  proxy_->RegisterWith(router_);
  utilities_ = std::make_unique<system::UtilityCommands>(system::UtilityCommands::Deps{
      s_.processes, s_.ui, ui_->UtilityUi(), message, [this] { SettingsChanged(); },
      [this] {
        if (ui_) ui_->UtilitiesChanged();
      }});
  utilities_->RegisterWith(router_);
  // The utilities are read from the settings; they are launched only after the deferred start-up.
  utilities_->Load(settings_);
  clean_ = std::make_unique<system::CleanSystem>(system::CleanSystem::Deps{
      engine_->stores, *ui_->History(), *registry_, s_.ui, message, [this] { address_->field().ClearAddressItems(); },
      paths_.formDataFile});
  clean_->RegisterWith(router_);
  offline_ = std::make_unique<system::WorkOffline>(*registry_, engine_->internet);
  offline_->RegisterWith(router_);
  defaultBrowser_ = std::make_unique<system::DefaultBrowserRegistration>(system::DefaultBrowserRegistration::Deps{
      s_.defaultBrowser, s_.ui, settings_, options_, message, [this] { SettingsChanged(); }});
  defaultBrowser_->RegisterWith(router_);
  desktopTools_ = std::make_unique<system::DesktopToolCommands>(
      system::DesktopToolCommands::Deps{s_.processes, s_.ui, options_, message});
  desktopTools_->RegisterWith(router_);
  // The order matters: page services calls into favorites_ and proxy_, and page output wraps the
  // window commands made above.
  CreateFavorites();
  CreateOutput();
  CreatePageServices();
  CreatePageCommands();
  // The listener is removed in the destructor.
  language_->AddListener(this);
  // Done last, once every model that the window's widgets show exists.
  ui_->AttachModels();
}

// What pages ask of the program: the adding is done by the lists' owners.
void MainFrame::CreatePageServices() {
  auto message = [this](int n) { return language_->GetString(n); };
  // The page object's hooks: it answers only while the frame has not closed, and a page's question
  // counts as yes only when the user chooses OK.
  view::ExternalObject::Deps external{
      [this] { return !closed_; },
      message,
      [this](const std::string& question) {
        return s_.ui.MessageBox(question, platform::MsgButtons::OkCancel, platform::MsgIcon::None) ==
               platform::MsgAnswer::Ok;
      },
      [this](const std::string& url, const std::string& title) {
        favorites_->AddToFavorites(favorites::PageRef{url, title});
      },
      [this](const std::string& name, const std::string& address, int speed, int kind) {
        proxy_->AddProxyFromPage(name, address, speed, kind);
      },
      [this](bool popupList, std::string_view text) -> std::size_t {
        // Lines from a page go either to the popup list or to the content filter; when none are
        // added, nothing changes.
        const std::size_t added =
            popupList ? filters_.popups().AddLines(text) : filters_.contentFilter().AddLines(text);
        if (added == 0) return 0;
        // Only the content filter has an index to rebuild and a view to refresh.
        if (!popupList) {
          filters_.RebuildIndex();
          ui_->FilterListsLoaded();
        }
        SettingsChanged();
        return added;
      }};
  // The save and image folders come from loaded_, which RunLoadPass fills after this; the lambdas
  // read it when they are called.
  pages_ = std::make_unique<PageServices>(PageServices::Deps{
      options_, settings_, message, [this](const std::string& text) { SetMessageText(text); },
      [this] { SettingsChanged(); }, [this](int id) { return RunCommand(id); }, [this](int id) { PostCommand(id); },
      std::move(external),
      [this](const std::string& address) {
        // Without an active browser view, the address is dropped.
        if (windows::ChildFrame* f = windows_->ActiveWindow(); f && f->HasView()) f->view().NavigateTo(address);
      },
      [this]() -> std::string {
        windows::ChildFrame* f = windows_->ActiveWindow();
        return f ? f->PageTitle() : std::string();
      },
      [this] { return loaded_.saveFolder; }, [this] { return loaded_.imageFolder; }});
  pages_->RegisterWith(router_);
  motion_ = std::make_unique<PageMotion>(PageMotion::Deps{
      s_.timers, *windows_, options_, [this] { SettingsChanged(); },
      [this](int current) { return ui_->AskRefreshSeconds(current); },
      [this](uint64_t window) { return ui_->CursorOverWindow(window); }});
  motion_->RegisterWith(router_);
  motion_->SetMetrics(ui_->ScrollBarSize());
}

// These forward view events; motion_ is checked because views may report before it exists.
void MainFrame::UpdateAutoScrollTimer(int progress) {
  if (motion_) motion_->OnProgress(progress);
}

void MainFrame::StartAutoScrollIfDue() {
  if (motion_) motion_->StartIfDue();
}

void MainFrame::WindowOpenedFrom(uint64_t opener, uint64_t window) {
  if (motion_) motion_->scroll().InheritSwitches(opener, window);
}
// The page commands, the download tool and the defaults of new windows'
// download control.
void MainFrame::CreatePageCommands() {
  // The browser defaults are written into the registry before the page commands and the download
  // control read them.
  view::SeedBrowserDefaults(*registry_);
  pageCommands_ = std::make_unique<PageCommands>(PageCommands::Deps{
      options_, *windows_, ui_->Pages(), [this] { SettingsChanged(); },
      [this](const std::string& address) {
        OpenAddress(address, windows::Activation::Force, windows::TabPlacement::AsConfigured);
      }});
  pageCommands_->RegisterWith(router_);
  downloadTools_ = std::make_unique<DownloadTools>(
      ReadDownloadTools(settings_), [this](const std::string& program) { return ui_->ProgramExists(program); });
  downloadTools_->SelectAtStart(options_.downloadTool);
  // A configured download tool that is not found clears the option.
  if (!downloadTools_->Current()) options_.downloadTool.clear();
}

// Computed for each new window from the registry's browser values and the options.
uint32_t MainFrame::DefaultDownloadControl() const { return view::InitialDownloadControl(*registry_, options_); }

// The load pass: every option, and the main window's placement.
void MainFrame::RunLoadPass() {
  settings::PassEnvironment env{*registry_, desktop_.RuntimeDefaults(),
                                [this](int n) { return language_->GetString(n); },
                                [this](int id) { PostCommand(id); }, {}};
  // Every option is read here, including the placement and the save and image folders.
  loaded_ = settings::LoadPass(settings_, options_, env);
  offline_->ApplyAtStart();
  // The home-page lock keeps the start page as the load pass left it.
  RecordHomePage();
  // A stored placement that applies is used as it is; otherwise the desktop places the window.
  if (loaded_.placement.apply)
    ui_->Place(loaded_.placement.left, loaded_.placement.top, loaded_.placement.width, loaded_.placement.height);
  else
    ui_->PlaceDefault();
}

// The user-agent token in the engine's user agent.
void MainFrame::ApplyUserAgent() {
  // The token is written into the registry first, then the engine's user agent is rebuilt from the
  // registry's tokens.
  ApplyUserAgentToken(*registry_, options_.addUserAgent);
  desktop_.SetEngineUserAgent(UserAgentWithTokens(desktop_.EngineUserAgent(), *registry_));
}

void MainFrame::ShowMainWindow() {
  ui_->Show(loaded_.placement.maximised);
  // Only the first instance cares how the last run ended.
  runningAtStart_ = firstInstance_ ? settings::Stored<&settings::Options::running>(settings_) : 0;
}

// Whether a proxy was in use when the settings were last written decides the proxy at start.
void MainFrame::ApplyProxyState() { proxy_->ApplyStartState(settings::Stored<&settings::Options::proxyInUse>(settings_)); }

// The running instance takes hand-offs and shell requests from now on.
void MainFrame::ListenForHandOffs() {
  shellRequests_ = std::make_unique<ShellRequestService>(*this, s_.shell);
  // Folder verbs are read from the registry file.
  shellRequests_->ReadFolderVerbs(*registry_);
  // The receiver is built in every instance, but only the first one listens; DDE payloads go to
  // the shell request service.
  receiver_ = std::make_unique<HandOffReceiver>(
      s_.ui, *this, [this](const std::string& payload) { return shellRequests_->HandleMessage(payload); });
  if (!firstInstance_) return;
  channel_->Listen([this](const std::string& request) {
    const std::string answer = receiver_->Receive(request);
    // The log records only the size of a refused request, never its text.
    if (answer == reply::kRefused)
      s_.log.Write(platform::LogLevel::Info, "handoff", "refused a request of " + std::to_string(request.size()) + " bytes");
    else if (answer == reply::kModal)
      s_.log.Write(platform::LogLevel::Info, "handoff", "a dialog is open: the address was not taken");
    return answer;
  });
}

// The command line's addresses, the resume question after a crash, or the
// start-up mode.
void MainFrame::OpenFirstWindows() {
  FirstWindowsInput in;
  in.fileArgument = commandLine_.argument;
  in.moreArguments = commandLine_.moreArguments;
  in.running = runningAtStart_;
  in.startupMode = options_.startupMode;
  // A missing last-visit record reads as empty.
  in.lastVisit = settings_.GetBinary(kSettingsSection, "lastvisit").value_or(std::vector<uint8_t>{});
  in.lastVisitTitles = settings_.GetBinary(kSettingsSection, kLastVisitTitlesKey).value_or(std::vector<uint8_t>{});
  in.startFolder = options_.startFolder;
  in.startGroup = options_.startGroup;
  // Crashes after a resume are counted only when Running was nonzero at start, meaning the last
  // run did not end cleanly.
  if (runningAtStart_ != 0)
    in.crashesAfterResume = CrashesAfterResume(settings::Stored<&settings::Options::resumeCrashes>(settings_),
                                               settings::Stored<&settings::Options::resumedPages>(settings_), in.lastVisit);
  in.choosePages = [this](const std::vector<std::string>& pages) { return ui_->ChoosePagesToResume(pages); };
  const FirstWindowsResult result =
      ::tavi::app::OpenFirstWindows(in, *this, s_.ui, [this](int n) { return language_->GetString(n); });
  homePageAtStart_ = result.homePage;
  // What this start resumed, for the guard at the next start (written to disk
  // with "Running" right after).
  if (result.resumed) {
    // The mark of the resumed pages and the crash count are kept for the next start; a start that
    // resumed nothing deletes both.
    settings::Store<&settings::Options::resumedPages>(settings_, PagesMark(in.lastVisit));
    settings::Store<&settings::Options::resumeCrashes>(settings_, in.crashesAfterResume);
  } else {
    settings::DeleteStored<&settings::Options::resumedPages>(settings_);
    settings::DeleteStored<&settings::Options::resumeCrashes>(settings_);
  }
}

// Full screen, the deferred work, "Running" and the welcome page.
void MainFrame::FinishStart() {
  FinishInput finish;
  finish.firstStartOfVersion = firstStartOfVersion_;
  // Without a start page of the user's the home page is the welcome page:
  // a start that opens the home page does not show it twice.
  if (!homePageAtStart_ || HomePage() != WelcomeAddress()) finish.welcomeAddress = WelcomeAddress();
  // Example: with no start page of the user's, HomePage() is the welcome page. A start that opened
  // the home page then leaves welcomeAddress empty; any other start sets it.
  FinishStartup(finish, settings_, *this, s_.ui);
}

void MainFrame::PostDeferredStartup() {
  // Posted, so the deferred work runs from the message loop after Start has returned.
  s_.poster.Post([this] { RunDeferredStartup(); });
}

void MainFrame::RunDeferredStartup() {
  // Starts the status timer that drives the periodic save and the ad-list ticks.
  s_.timers.SetTimer(*this, kStatusTimer, kStatusTimerPeriodMs);
  filters_.Load(filterStore_);
  StartAdListUpdates();
  address_->LoadTables(settings_);
  defaults_.SetPath(paths_.defaultsFile);
  // Load reports whether the defaults file was read; proxy management gets the file only then, and
  // null otherwise.
  const bool haveDefaults = defaults_.Load();
  proxy_->SetDefaultsFile(haveDefaults ? &defaults_ : nullptr);
  proxy_->LoadCatalog(settings_, haveDefaults ? &defaults_ : nullptr);
  // Set before the content filter is switched, so that ApplyOptions may switch the filter itself
  // from now on.
  deferredDone_ = true;
  LaunchUtilitiesWhenIdle();
  ui_->FilterListsLoaded();
  // The content filter is turned on only after its lists are loaded.
  if (options_.useContentFilter != 0) ui_->SwitchContentFilter(true);
}

// The subscribed ad lists: read with the other filter lists, their filter
// built from the stored copies, what is due fetched through the profile.
void MainFrame::StartAdListUpdates() {
  adLists_->Load(filterStore_);
  output::ResourceFetcher& fetcher = engine_->fetcher;
  adListUpdates_ = std::make_unique<AdListUpdates>(AdListUpdates::Deps{
      *adLists_, s_.poster, s_.clock, s_.log,
      [&fetcher](const std::string& address, std::stop_token stop) -> std::optional<std::string> {
        output::FetchedResource r = fetcher.Fetch(address, {}, stop);
        if (!r.ok) return std::nullopt;
        return std::move(r.content);
      },
      [this] { SettingsChanged(); }});
  adListUpdates_->Start();
}

// Favorites and groups: the commands over the favorites folder, the groups
// folder and the open windows.
void MainFrame::CreateFavorites() {
  groups_ = std::make_unique<favorites::GroupsFolder>(paths_.groupsFolder);
  app::FavoritesUi& fui = ui_->Favorites();
  // A page reference for a window with a browser view, and nothing otherwise.
  auto pageOf = [](windows::ChildFrame* f) -> std::optional<favorites::PageRef> {
    if (!f || !f->HasView()) return std::nullopt;
    return favorites::PageRef{f->view().state().currentUrl, f->PageTitle()};
  };
  // The Ctrl-key hook reads false until address handling exists.
  favorites_ = std::make_unique<favorites::FavoritesCommands>(favorites::FavoritesCommands::Deps{
      options_, favoritesMenu_, *groups_, favoritesRebuild_, FavoritesRoot(), options_.showHiddenFavorites != 0,
      favorites::RegistryOrderSource(*registry_), [this] { return address_ && ui_->AddressUi().KeyState().ctrl; },
      [this, pageOf] { return pageOf(windows_->ActiveWindow()); },
      [this, pageOf](const commands::CommandContext& context) {
        // A command from the tab menu uses the menu's window; any other command uses the active
        // window.
        if (context.tabWindow) return pageOf(windows_->Find(windows_->tabs().MenuWindow()));
        return pageOf(windows_->ActiveWindow());
      },
      [this](const std::string& url) {
        // Opens in the active window, or in a new one when no window is active.
        if (windows::ChildFrame* f = windows_->ActiveWindow()) f->view().NavigateTo(url);
        else OpenAddress(url, windows::Activation::AsConfigured, windows::TabPlacement::AsConfigured);
      },
      [this](const std::string& url) {
        windows_->OpenBrowserWindow(windows::OpenRequest::ForAddress(url, windows::Activation::Force));
      },
      [this](const std::string& path) { StartProgram(path); },
      [this](const std::vector<favorites::NamedPage>& pages) { OpenFavoritePages(pages); },
      [this] {
        std::vector<favorites::OpenPage> pages;
        // Every window in tab order; a window without a view gets an empty address.
        for (windows::ChildFrame* f : windows_->WindowsInTabOrder())
          pages.push_back({f->HasView() ? f->view().state().currentUrl : "", f->PageTitle(), f->HasView()});
        return pages;
      },
      [&fui](favorites::AddFavoriteDialogModel& m) { return fui.RunAddFavorite(m); },
      [&fui](favorites::GroupUrlDialogModel& m) { return fui.RunGroupUrl(m); },
      [&fui] { return fui.ChooseGroupFile(); },
      [&fui](favorites::OrganizeGroupsModel& m) { return fui.RunOrganizeGroups(m); },
      [&fui] { return fui.ChooseImport(); }, [&fui] { return fui.ChooseExport(); },
      [&fui] { fui.OrganizeFavorites(); }, [&fui] { fui.FavoritesChanged(); }, [&fui] { fui.GroupsChanged(); },
      [this] { SettingsChanged(); },
      [&fui](const favorites::ImportResult& r, bool readable) { fui.Imported(r, readable); },
      [&fui](bool written) { fui.Exported(written); }});
  favorites_->RegisterWith(router_);
}

// Page output: the save, mail, links-list, collector and form commands over
// the browser windows; a tab click's save commands reach it too.
void MainFrame::CreateOutput() {
  auto pageOf = [](windows::ChildFrame* f) -> std::optional<output::OutputPage> {
    if (!f || !f->HasView()) return std::nullopt;
    // The page carries the window's id, its control and whether it is private, so page output can
    // act without holding the window.
    return output::OutputPage{f->id(), f->view().state().currentUrl, f->PageTitle(), &f->view().control(),
                              f->IsPrivate()};
  };
  // TMPDIR, or /tmp when it is unset, is handed to page output.
  output_ = std::make_unique<output::OutputCommands>(output::OutputCommands::Deps{
      options_, s_.shell, s_.ui, s_.poster, s_.log, ui_->Output(), engine_->fetcher, outputJobs_,
      [this](int n) { return language_->GetString(n); }, paths_.configFolder, paths_.linkListTemplate,
      desktop_.Environment("TMPDIR").value_or("/tmp"), [this, pageOf] { return pageOf(windows_->ActiveWindow()); },
      [this, pageOf](uint64_t id) { return pageOf(windows_->Find(id)); }, [this](uint64_t id) { MarkAutoSaved(id); },
      [this](const std::string& text) { SetMessageText(text); },
      [this](const std::string& address) {
        OpenAddress(address, windows::Activation::Force, windows::TabPlacement::AsConfigured);
      },
      [this] { SettingsChanged(); }, engine_->privateFetcher});
  output_->RegisterWith(router_);
  // Built after windowCommands_, which it wraps; from here on the tab bar sends tab clicks through
  // it.
  windowSaves_ = std::make_unique<WindowSaveCommands>(*this, *windowCommands_);
  windows_->SetTabCommandHandler(windowSaves_.get());
}

void MainFrame::MarkAutoSaved(uint64_t window) {
  windows::ChildFrame* f = windows_->Find(window);
  // A closed window, a window without a view, or one without a tab is left alone.
  if (!f || !f->HasView()) return;
  const int tab = windows_->tabs().FindTabOfWindow(window);
  if (tab < 0) return;
  // The view keeps the icon id that the tab bar returns.
  f->view().NoteTabIcon(windows_->tabs().SetTabIcon(tab, view::TabImage::kAutoSaved));
  // Flat-button tabs are laid out again after the icon change.
  if (options_.flatButtonTabs) windows_->tabs().RelayoutTabs(true);
}

void MainFrame::PageTitled(const std::string& url, const std::string& title) {
  if (ui_) ui_->NoteTitle(url, title);
}

void MainFrame::LaunchUtilitiesWhenIdle() {
  // One utility per posted turn: the task posts itself again while a launch happened, so other
  // queued work runs between launches.
  s_.poster.Post([this] {
    if (utilities_ && utilities_->LaunchNextOnIdle()) LaunchUtilitiesWhenIdle();
  });
}

// --- The exit ------------------------------------------------------------------------------

bool MainFrame::Close(bool sessionEnding) {
  // A second Close does nothing more and reports success.
  if (closed_) return true;
  // When the session is ending, 0 is passed in place of confirmExit, so no question is asked.
  if (!CloseMainWindow(*this, settings_, s_.ui, sessionEnding ? 0 : options_.confirmExit,
                       [this](int n) { return language_->GetString(n); }))
    return false;
  // Set only once the close has gone through; a declined close returns false and leaves the frame
  // running.
  closed_ = true;
  return true;
}

bool MainFrame::HasActiveWindow() const { return windows_ && windows_->ActiveWindow() != nullptr; }
bool MainFrame::IsFullScreen() const { return ui_ && ui_->IsFullScreen(); }
void MainFrame::LeaveFullScreen() {
  if (ui_) ui_->LeaveFullScreen();
}
bool MainFrame::IsMaximised() const { return ui_ && ui_->IsMaximised(); }
bool MainFrame::IsMinimised() const { return ui_ && ui_->IsMinimised(); }
std::vector<int> MainFrame::NormalRect() const { return ui_ ? ui_->NormalRect() : std::vector<int>{}; }
void MainFrame::StopStatusTimers() { s_.timers.KillAll(*this); }
// The proxy state for the next start is what proxy management reports at exit.
bool MainFrame::ProxyInUse() const { return proxy_ && proxy_->EnableProxyAtExit() != 0; }
void MainFrame::CloseUtilities() {
  if (utilities_) utilities_->CloseAtExit();
}
void MainFrame::SaveBarRecords(settings::IniDocument& store) {
  if (ui_) ui_->SaveBarRecords(store);
}

std::vector<OpenPage> MainFrame::OpenPages() const {
  std::vector<OpenPage> pages;
  // Private windows are not resumed: their pages never reach the settings.
  for (windows::ChildFrame* f : windows_->WindowsInTabOrder())
    if (!f->IsPrivate()) pages.push_back({f->view().state().currentUrl, f->view().state().closing, f->PageTitle()});
  return pages;
}

void MainFrame::CloseAllWindows() {
  // The program is ending: the closes that follow ask no password.
  windows_->SetActivationGate(nullptr);
  windowCommands_->CloseAllUnlocked();
}

void MainFrame::SaveUndoList(settings::IniDocument& store) { windows_->undo().Save(store); }
void MainFrame::RunSavePass() { saver_->SaveAtExit(options_, SectionWriters()); }
void MainFrame::SaveTypedAddresses() { address_->field().SaveTypedAddresses(*registry_); }
// Page output and the ad-list updates are told to stop first; the worker's queue is then waited on
// until it is idle.
void MainFrame::StopWorkers() {
  if (output_) output_->Shutdown();
  if (adListUpdates_) adListUpdates_->Stop();
  s_.worker.WaitIdle();
}

// The status timer: the periodic save of the open pages.
void MainFrame::OnTimer(int id) {
  // Any other timer id is ignored here.
  if (id != kStatusTimer) return;
  if (adListUpdates_) adListUpdates_->Tick();
  // The changed flag is cleared only when the periodic save writes the open pages; otherwise it
  // stays set for the next tick.
  if (periodicSave_.OnTick(windows_->OpenPagesChanged(), [this] { return OpenPages(); }, settings_,
                           [this] { saver_->FlushSettings(); }))
    windows_->ClearOpenPagesChanged();
}

void MainFrame::OnLanguageChanged() {
  if (ui_) ui_->RebuildMenus();
}

// --- Services ------------------------------------------------------------------------------

commands::CommandContext MainFrame::CurrentContext() const {
  CommandContext context;
  // activeView is set only while a window is active.
  if (windows_ && windows_->ActiveWindow()) context.activeView = activeViewTarget_.get();
  return context;
}

commands::CommandContext MainFrame::TabMenuContext() const {
  CommandContext context;
  // The tab menu's context always carries its target; MenuWindow decides for each command whether
  // the window still exists.
  context.tabWindow = tabMenuTarget_.get();
  return context;
}

// Every command goes through the router with the active window's context.
bool MainFrame::RunCommand(int id) { return router_.Execute(id, CurrentContext()); }

namespace {
// Depth-first search for a popup by name, looking only inside popups; the first match wins.
const commands::MenuItem* FindPopup(const std::vector<commands::MenuItem>& items, const std::string& name) {
  for (const commands::MenuItem& item : items) {
    if (item.kind != commands::MenuItem::Kind::Popup) continue;
    if (item.name == name) return &item;
    if (const commands::MenuItem* inner = FindPopup(item.items, name)) return inner;
  }
  return nullptr;
}
}  // namespace

std::optional<std::vector<commands::MenuItem>> MainFrame::DynamicItems(const std::string& popupName) {
  namespace popup = commands::popup;
  // The translate and web-proxy popups are filled on a fresh copy of the main menu, and the named
  // popup is then taken out of it; the result is an empty list when it is not found.
  if (popupName == popup::kTranslate || popupName == popup::kWebProxy) {
    commands::Menu menu = commands::MainMenu();
    proxy_->FillMainMenu(menu.items);
    const commands::MenuItem* filled = FindPopup(menu.items, popupName);
    return filled ? filled->items : std::vector<commands::MenuItem>{};
  }
  if (popupName == popup::kUtilities) return utilities_->MenuItems();
  if (popupName == popup::kSkins) return skinCommands_->MenuItems();
  if (popupName == popup::kGroups || popupName == popup::kAddToGroup) {
    std::vector<commands::MenuItem> items;
    for (const favorites::GroupMenuItem& g :
         popupName == popup::kGroups ? favorites_->GroupsMenu() : favorites_->AddToGroupMenu())
      items.push_back(commands::MenuItem::Command(g.id, g.text));
    return items;
  }
  if (popupName == popup::kWindowList) {
    std::vector<commands::MenuItem> items;
    for (const windows::WindowMenuItem& w : windowCommands_->WindowMenuItems()) {
      commands::MenuItem item = commands::MenuItem::Command(w.id, w.text);
      item.image = w.image;
      item.isDefault = w.isDefault;
      items.push_back(std::move(item));
    }
    return items;
  }
  if (popupName == popup::kUndoClose) {
    std::vector<commands::MenuItem> items;
    for (const windows::UndoMenuItem& u : windows_->undo().MenuItems())
      items.push_back(commands::MenuItem::Command(u.id, u.text));
    return items;
  }
  // Nothing for a popup whose items are not built at run time.
  return std::nullopt;
}

std::optional<std::vector<commands::MenuItem>> MainFrame::DropdownItems(int command) {
  switch (static_cast<CommandId>(command)) {
    case CommandId::Go: return proxy_->WebDropDownMenu(proxy::WebDropDown::GoButton);
    case CommandId::UseWebProxy: return proxy_->WebDropDownMenu(proxy::WebDropDown::WebProxyButton);
    case CommandId::UseProxy: return proxy_->ProxyDropDown();
    // The Undo Close button's drop-down shows the same items as its popup.
    case CommandId::UndoClose: return DynamicItems(commands::popup::kUndoClose);
    default: return std::nullopt;
  }
}

std::string MainFrame::WelcomeAddress() const { return address::FileAddress(paths_.programFolder + "welcome.html"); }

// The literal is the same name as kStartPageValue; an empty value counts as no start page.
std::string MainFrame::HomePage() const {
  const auto start = registry_->GetString(settings::kBrowserMainKey, "Start Page");
  if (start && !start->empty()) return *start;
  return WelcomeAddress();
}

void MainFrame::SelectSkin(const std::string& name) { skinCommands_->Select(name); }

void MainFrame::ApplySkinToTabs() {
  if (!windows_) return;
  windows::TabBarModel& tabs = windows_->tabs();
  // The style starts from the options, and the skin's settings are laid over it.
  tabs.SetPaintStyle(windows::TabPaintStyleFromSkin(skins_, windows::TabPaintStyleFromOptions(options_, tabs.Style().flatButtons)));
}

void MainFrame::RunOptionsDialog() {
  settings::Options current = options_;
  // The dialog shows the stored language, which can differ from options_.language.
  current.language = settings::Stored<&settings::Options::language>(settings_);
  settings::OptionsDialogModel model(current, chrome::LanguageChoicesForOptions(*language_, current.language).entries);
  address::TypedUrlPage typedUrls(address_->field());
  // Cancelling, or a dialog that was not accepted, leaves both the options and the typed URLs
  // untouched.
  if (!ui_->RunOptionsDialog(model, typedUrls) || !model.Accepted()) return;
  typedUrls.Apply(address_->field(), *registry_);
  // Only what the dialog edits is taken: the rest of the options may have
  // changed while it was open.
  const settings::Options before = current;
  // Only keys the dialog changed are copied into options_. For example, a tab colour edited in the
  // dialog is copied, while a status pane switched from the menu while the dialog was open keeps
  // its new value.
  for (const settings::KeySpec* key : settings::ChangedPageKeys(before, model.Result())) {
    if (key->type() == settings::KeyType::Int) key->SetInt(options_, key->IntOf(model.Result()));
    else key->TextOf(options_) = key->TextOf(model.Result());
  }
  // before is the dialog's starting copy, so ApplyOptions acts only on what the dialog changed.
  ApplyOptions(before);
}

void MainFrame::ApplyOptions(const settings::Options& before) {
  const std::vector<const settings::KeySpec*> changed = settings::ChangedPageKeys(before, options_);
  // Keys the save pass leaves to their feature (the language, the tab
  // colours, ...) are written now.
  for (const settings::KeySpec* key : changed)
    if (!(key->save & settings::kSavePass)) settings::WriteKey(settings_, *key, options_);
  // Switching the lock on records the current start page as the one to keep.
  if (before.lockHomepage == 0 && options_.lockHomepage != 0) RecordHomePage();
  if (windows_) {
    windows::TabBarModel& tabs = windows_->tabs();
    const bool atTop = options_.tabPosition == settings::TabPosition::Top;
    // The tab bar is moved only when its side has changed.
    if (tabs.Style().tabsAtTop != atTop) {
      tabs.SetTabsAtTop(atTop);
      if (ui_) ui_->PlaceTabBar(atTop);
    }
    // The tabs are told whether a skin is in use.
    tabs.OnOptionsChanged(!skins_.Current().empty());
  }
  if (ui_) {
    ui_->UpdateStatusPanes();
    // Switched here only after the deferred start-up; before then, RunDeferredStartup switches the
    // filter on itself.
    if ((before.useContentFilter != 0) != (options_.useContentFilter != 0) && deferredDone_)
      ui_->SwitchContentFilter(options_.useContentFilter != 0);
    ui_->RebuildMenus();
  }
  SettingsChanged();
}

void MainFrame::RunInternetOptions() {
  InternetOptionsModel model(ReadInternetOptions(*registry_), engine_->stores,
                             [this](int n) { return language_->GetString(n); });
  if (ui_->RunInternetOptions(model) && model.Accepted()) {
    // Written and applied to the engine only when the dialog was accepted.
    WriteInternetOptions(*registry_, model.Result());
    engine_->settings.Apply(model.Result().engine);
  }
  // The start page the dialog leaves is the one the home-page lock keeps.
  RecordHomePage();
}

void MainFrame::RecordHomePage() { recordedHomePage_ = registry_->GetString(settings::kBrowserMainKey, "Start Page"); }

void MainFrame::EnforceHomePageLock() {
  const std::optional<std::string> now = registry_->GetString(settings::kBrowserMainKey, "Start Page");
  // Nothing is written when the value is unchanged, since every registry change writes the file at
  // once.
  if (now == recordedHomePage_) return;
  // The recorded page is written back, or the value is deleted when no page was recorded.
  if (recordedHomePage_) registry_->SetString(settings::kBrowserMainKey, "Start Page", *recordedHomePage_);
  else registry_->DeleteValue(settings::kBrowserMainKey, "Start Page");
}

void MainFrame::SettingsChanged() {
  // Each change posts its own idle save; the saver is marked first, so the idle save finds
  // something to write.
  saver_->MarkChanged();
  s_.poster.Post([this] { saver_->OnIdle(options_, SectionWriters()); });
}

settings::SectionWriters MainFrame::SectionWriters() {
  // Writers for features that are not built yet are left out.
  settings::SectionWriters writers{filters_.PopupsWriter(), filters_.ContentFilterWriter(), {}};
  writers.others.push_back(filters_.PopupSitesWriter());
  if (address_) writers.others.push_back(address_->AliasSectionWriter());
  if (proxy_) writers.others.push_back(proxy_->CatalogWriter());
  if (utilities_) writers.others.push_back(utilities_->Writer());
  if (adLists_) writers.others.push_back(adLists_->Writer());
  return writers;
}

bool MainFrame::IsMainWindowVisible() const { return ui_ && ui_->IsVisible(); }

void MainFrame::SetAddressText(const std::string& text) {
  // The text is kept even before address handling exists.
  addressText_ = text;
  if (address_) address_->field().SetAddressText(text);
}

void MainFrame::PageVisited(const std::string& url) {
  // Pages shown are kept for completion.
  if (platform::HistoryStore* history = ui_ ? ui_->History() : nullptr)
    if (address::KeepsForCompletion(url)) history->AddVisit(url, address::CompletionKey(url));
}

void MainFrame::FocusAddressField() {
  if (ui_) ui_->AddressUi().FocusAddressField();
}

void MainFrame::SetMessageText(const std::string& text) {
  if (ui_) ui_->SetMessageText(text);
}
void MainFrame::SetProgress(int percent) {
  if (ui_) ui_->SetProgress(percent);
}
void MainFrame::SetSecure(bool secure) {
  if (ui_) ui_->SetSecure(secure);
}
void MainFrame::UpdateSystemButtons() {
  if (ui_) ui_->UpdateSystemButtons();
}
std::string MainFrame::GetString(int number) const { return language_->GetString(number); }
void MainFrame::StartProgram(const std::string& path) {
  if (ui_) ui_->StartProgram(path);
}

bool MainFrame::PopupListMatch(const std::string& address) const {
  // Always false while the popup-list option is off.
  return options_.usePopupList != 0 && filters_.popups().PopupListMatch(address);
}

bool MainFrame::AllowPopup(view::BrowserView& opener) { return opener.AskAutoPopupFilter(*popupFilter_); }

bool MainFrame::PopupSiteAllowed(const std::string& pageAddress) const {
  return filters_.popupSites().Allows(pageAddress);
}

void MainFrame::AllowPopupsFrom(const std::string& site) {
  // Add reports whether the site is new, and only then is a save asked for.
  if (filters_.popupSites().Add(site)) SettingsChanged();
}

std::string MainFrame::DefaultSearchTemplate() const { return address_ ? address_->DefaultSearchTemplate() : ""; }

void MainFrame::OpenAddress(const std::string& address, windows::Activation activation, windows::TabPlacement tab) {
  windows_->OpenBrowserWindow(windows::OpenRequest::ForAddress(address, activation, tab));
}

void MainFrame::OpenSavedPage(const std::string& address, const std::string& title) {
  // Opens in the background at the end of the tabs, with the given title.
  windows_->OpenBrowserWindow(windows::OpenRequest::ForBackgroundAddress(address, title, windows::TabPlacement::AtEnd));
}

void MainFrame::OpenAddresses(const std::vector<std::string>& addresses) {
  windows_->OpenAll(addresses, 0, true, windows::FirstLoad::Now);
}

void MainFrame::OpenFavoritePages(const std::vector<favorites::NamedPage>& pages) {
  std::vector<windows::WindowList::Page> open;
  open.reserve(pages.size());
  for (const favorites::NamedPage& p : pages) open.push_back({p.url, p.name});
  // Favorite pages load only when their window is first shown.
  windows_->OpenAll(open, 0, false, windows::FirstLoad::WhenShown);
}

void MainFrame::PostCommand(int id) {
  // PostCommand runs the command later from the message loop; SendCommand runs it at once.
  s_.poster.Post([this, id] { RunCommand(id); });
}

void MainFrame::SendCommand(int id) { RunCommand(id); }


void MainFrame::OpenStartupFavorites(const std::string& folder, bool mostFavorites) {
  favorites_->OpenFolder(folder, mostFavorites);
}

void MainFrame::OpenStartupGroup(const std::string& name) { favorites_->OpenGroup(name); }

// Comes straight from the minimize-to-tray option.
bool MainFrame::LivesInTray() const { return options_.minimizeToTray != 0; }

void MainFrame::ToggleHidden() {
  if (ui_) ui_->ToggleHidden();
}

void MainFrame::RequestFullScreen(bool on) {
  // Posted, so that the first windows are open when the command looks for the active one.
  s_.poster.Post([this, on] {
    // The command runs only when the screen state differs from the one asked for.
    if (ui_ && on != ui_->IsFullScreen()) RunCommand(ToInt(CommandId::FullScreen));
  });
}

void MainFrame::NavigateActiveOrNew(const std::string& address) {
  // The active window navigates; otherwise a new blank window is opened and navigates if it was
  // made. Either way, the program then comes to the front.
  if (windows::ChildFrame* active = windows_->ActiveWindow()) {
    active->view().NavigateTo(address);
  } else if (windows::ChildFrame* frame =
                 windows_->OpenBrowserWindow(windows::OpenRequest())) {  // a blank window, a ready one reused
    frame->view().NavigateTo(address);
  }
  s_.ui.BringToFront();
}

}  // namespace tavi::app
