/*
 * Supplies the program's desktop-facing interfaces in tests. FakeDesktop answers environment, path
 * and version queries from fields, hands out member fakes for the engine services and the instance
 * channel, and records registration. Its CreateMainWindow builds a FakeMainWindowUi bound to the
 * MainFrame and copies pagesChosen into it, so a test can script the resume picker before the
 * window exists. The main window owns the child-window factory, the prompts and the dialog fakes,
 * records what the frame shows, and plays scripted callbacks for both options dialogs. FakeRandom
 * feeds queued numbers and then zeros, and RecordingLog keeps formatted log lines.
 */
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Desktop.h"
#include "app/MainFrame.h"
#include "chrome/LanguagePack.h"
#include "fakes/FakeAddressUi.h"
#include "fakes/FakeBrowserStores.h"
#include "fakes/FakeEngineSettings.h"
#include "fakes/FakeInternetLayer.h"
#include "fakes/FakeOutputUi.h"
#include "fakes/FakePageUi.h"
#include "fakes/FakeResourceFetcher.h"
#include "fakes/FakeProcessProxy.h"
#include "fakes/FakeProxyDialogs.h"
#include "fakes/FakeUtilityUi.h"
#include "fakes/FakeChildWindows.h"
#include "fakes/FakeHistoryStore.h"
#include "fakes/FakeInstanceChannel.h"
#include "fakes/FakeWindowPrompts.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "settings/IniDocument.h"
#include "address/AddressList.h"
#include "settings/OptionsDialog.h"
#include "app/InternetOptions.h"

namespace tavi::fakes {

// The favorites' dialogs: every one cancelled, the rest recorded.
class FakeFavoritesUi : public app::FavoritesUi {
 public:
  // Every dialog reports cancel; ChooseGroupFile answers from groupFile, which is nullopt unless
  // the test sets it.
  bool RunAddFavorite(favorites::AddFavoriteDialogModel&) override { return false; }
  bool RunGroupUrl(favorites::GroupUrlDialogModel&) override { return false; }
  std::optional<std::string> ChooseGroupFile() override { return groupFile; }
  bool RunOrganizeGroups(favorites::OrganizeGroupsModel&) override { return false; }
  std::optional<favorites::BookmarkFileRequest> ChooseImport() override { return std::nullopt; }
  std::optional<favorites::BookmarkFileRequest> ChooseExport() override { return std::nullopt; }
  void OrganizeFavorites() override { ++organized; }
  void FavoritesChanged() override { ++favoritesChanges; }
  void GroupsChanged() override { ++groupsChanges; }
  void Imported(const favorites::ImportResult&, bool) override {}
  void Exported(bool) override {}
  std::optional<std::string> groupFile;
  int organized = 0;
  int favoritesChanges = 0;
  int groupsChanges = 0;
};

// The main window of a test: records what the frame shows and answers from
// settable fields.
class FakeMainWindowUi : public app::MainWindowUi {
 public:
  // Keeps the frame so that Close can ask it, which means the frame must outlive this window.
  explicit FakeMainWindowUi(app::MainFrame& frame) : frame_(frame) {}

  platform::ChildWindowFactory& ChildWindows() override { return factory; }
  windows::FrameArrangement& Arrangement() override { return arrangement; }
  // One ScriptedPrompts object serves both the password and the sticky-name prompt.
  windows::PasswordPrompt& PasswordPrompt() override { return prompts; }
  windows::StickyNamePrompt& StickyNamePrompt() override { return prompts; }
  address::AddressUi& AddressUi() override { return addressUi; }
  bool RunFilterSheet(filter::FilterSheet&) override { return false; }
  // Records every list offered, then answers pagesChosen, which starts as the copy
  // CreateMainWindow made from FakeDesktop.
  std::optional<std::vector<std::string>> ChoosePagesToResume(const std::vector<std::string>& pages) override {
    pagesOffered.push_back(pages);
    return pagesChosen;
  }
  std::vector<std::vector<std::string>> pagesOffered;  // every list the picker showed
  std::optional<std::vector<std::string>> pagesChosen;   // what the picker answers
  app::FavoritesUi& Favorites() override { return favoritesUi; }
  proxy::ProxyDialogs& ProxyDialogs() override { return proxyDialogs; }
  system::UtilityUi& UtilityUi() override { return utilityUi; }
  output::OutputUi& Output() override { return outputUi; }
  app::PageUi& Pages() override { return pageUi; }
  // True only for names the test put into `programs`.
  bool ProgramExists(const std::string& program) const override { return programs.count(program) > 0; }
  void UtilitiesChanged() override { ++utilityChanges; }
  void AttachModels() override { modelsAttached = true; }
  void SetMessageText(const std::string& text) override { message = text; }
  void SetProgress(int percent) override { progress = percent; }
  void SetSecure(bool on) override { secure = on; }
  void UpdateSystemButtons() override {}
  void UpdateStatusPanes() override { ++statusPaneUpdates; }
  void RebuildMenus() override { ++menuBuilds; }
  bool IsVisible() const override { return visible; }
  bool IsMaximised() const override { return maximised; }
  bool IsMinimised() const override { return false; }
  // Full-screen state lives in the arrangement's `full` field, and leaving goes through
  // SetFullScreen(false) there.
  bool IsFullScreen() const override { return arrangement.full; }
  void LeaveFullScreen() override { arrangement.SetFullScreen(false); }
  std::vector<int> NormalRect() const override { return rect; }
  void Place(int left, int top, int width, int height) override { rect = {left, top, width, height}; }
  void PlaceDefault() override { placedDefault = true; }
  void Show(bool max) override {
    visible = true;
    maximised = max;
  }
  void Close() override {
    // Hidden only when the frame agrees to close, so a refused close leaves `visible` true.
    if (frame_.Close(false)) visible = false;
  }
  // Writes one fixed record, so tests can see that the bar records were saved.
  void SaveBarRecords(settings::IniDocument& store) override { store.PutInt("Bands", "Status", 1); }
  bool ProxyInUse() const override { return false; }
  void StartProgram(const std::string& path) override { started.push_back(path); }
  void SwitchContentFilter(bool on) override { contentFilter.push_back(on); }
  void FilterListsLoaded() override { listsLoaded = true; }
  std::optional<std::string> ClipboardText() const override { return clipboard; }
  bool StartNewInstance(const std::string&) override { return true; }
  void ToggleHidden() override { ++hiddenToggles; }
  platform::HistoryStore* History() override { return &history; }
  void NoteTitle(const std::string& url, const std::string& title) override { titles.emplace_back(url, title); }
  // The options dialog: `editOptions` plays the user's edits; OK accepts
  // them unless the model refuses (the refusal is kept, the dialog stays
  // "open" and ends as cancelled); without a script the dialog is cancelled.
  bool RunOptionsDialog(settings::OptionsDialogModel& model, address::TypedUrlPage& typedUrls) override {
    ++optionsDialogs;
    // Without a script the model is left untouched and Accept is never called, so the dialog
    // counts as cancelled.
    if (!editOptions) return false;
    editOptions(model);
    // Typed URL edits are optional and run after the options edits, before Accept.
    if (editTypedUrls) editTypedUrls(typedUrls);
    // Overwritten on every scripted run, so a later accepted dialog clears an earlier refusal.
    refusal = model.Accept();
    return !refusal.has_value();
  }
  void ShowAbout(const app::AboutInfo& info) override { about = info; }
  // "Internet Options...": `editInternetOptions` plays the user's edits and
  // OK as the options dialog does; without a script it is cancelled.
  bool RunInternetOptions(app::InternetOptionsModel& model) override {
    ++internetOptionsDialogs;
    // Same flow as the options dialog: no script means cancelled, and internetRefusal is replaced
    // on each run.
    if (!editInternetOptions) return false;
    editInternetOptions(model);
    internetRefusal = model.Accept();
    return !internetRefusal.has_value();
  }
  void ShowDownloads() override { ++downloadsShown; }
  void PlaceTabBar(bool atTop) override { tabBarPlacements.push_back(atTop); }
  void ApplySkin() override { ++skinApplications; }

  FakeChildWindowFactory factory;
  RecordingArrangement arrangement;
  ScriptedPrompts prompts;
  FakeAddressUi addressUi;
  FakeFavoritesUi favoritesUi;
  FakeProxyDialogs proxyDialogs;
  std::vector<std::pair<std::string, std::string>> titles;
  FakeUtilityUi utilityUi;
  FakeOutputUi outputUi;
  FakePageUi pageUi;
  std::set<std::string> programs;  // the programs ProgramExists finds
  int utilityChanges = 0;
  FakeHistoryStore history;
  bool modelsAttached = false;
  std::string message;
  int progress = -1;
  bool secure = false;
  int statusPaneUpdates = 0;
  int menuBuilds = 0;
  bool visible = false;
  bool maximised = false;
  // Left, top, width and height of the normal rectangle until Place replaces it.
  std::vector<int> rect{10, 25, 778, 560};
  bool placedDefault = false;
  std::vector<std::string> started;
  std::vector<bool> contentFilter;
  bool listsLoaded = false;
  std::optional<std::string> clipboard;
  int hiddenToggles = 0;
  std::function<void(settings::OptionsDialogModel&)> editOptions;
  std::function<void(address::TypedUrlPage&)> editTypedUrls;
  std::optional<settings::OptionsRefusal> refusal;
  int optionsDialogs = 0;
  std::optional<app::AboutInfo> about;
  std::function<void(app::InternetOptionsModel&)> editInternetOptions;
  std::optional<app::InternetOptionsRefusal> internetRefusal;
  int internetOptionsDialogs = 0;
  int downloadsShown = 0;
  std::vector<bool> tabBarPlacements;
  int skinApplications = 0;

 private:
  app::MainFrame& frame_;
};

// The process around the program in a test: its environment, the start-up's
// dialogs and the desktop registration, all recorded.
class FakeDesktop : public app::Desktop {
 public:
  std::optional<std::string> Environment(const std::string& name) const override {
    auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second;
  }
  // Built from executableFolder, so changing that field moves both paths.
  std::string ExecutablePath() const override { return executableFolder + "/tavi"; }
  std::string ExecutableFolder() const override { return executableFolder; }
  // Always reports the folder as read-only.
  bool ExecutableFolderWritable() const override { return false; }
  std::string WorkingFolder() const override { return workingFolder; }
  bool PathExists(const std::string& path) const override {
    std::error_code ec;
    // Checks the real filesystem; the error_code overload turns a failed check into false instead
    // of an exception.
    return std::filesystem::exists(path, ec);
  }
  std::string ShippedDataFolder() const override { return shippedFolder; }
  std::string Today() const override { return "2026-12-13"; }
  void PrintError(const std::string& line) override { errors.push_back(line); }
  std::string ProgramVersion() const override { return "0.1.0"; }
  platform::InstanceChannel& InstanceChannel(const std::string& programFolder) override {
    // Records the folder asked for but returns the same channel for any folder.
    channelFolder = programFolder;
    return channel;
  }
  void ChooseLanguage(chrome::LanguagePack& pack) override {
    // Counts the question and always loads the English pack.
    ++languageQuestions;
    pack.LoadLanguage("English");
  }
  void InstallTranslations(const std::string&) override {}
  settings::RuntimeDefaults RuntimeDefaults() const override { return {"/home/u/Documents", 0xc0c0c0, 0, 0x808080}; }
  app::EngineServices OpenEngineProfile(const app::AppPaths& paths, bool) override {
    // Records the profile folder; the services are built from this desktop's member fakes, and the
    // bool argument is ignored.
    profileFolder = paths.profileFolder;
    return {proxy, internet, stores, fetcher, engineSettings, {}};
  }
  std::string EngineUserAgent() const override { return userAgent; }
  void SetEngineUserAgent(const std::string& agent) override { userAgent = agent; }
  bool RegisterWithDesktop(const std::string& entryPath, const std::string& entryText,
                           const std::vector<app::IconFile>& icons) override {
    // Always succeeds; only the entry path, its text and the number of icons are kept.
    registered = {entryPath, entryText};
    registeredIcons = icons.size();
    return true;
  }
  void UnregisterFromDesktop(const std::string& entryPath, const std::vector<app::IconFile>&) override {
    // Keeps only the path; the icons are ignored.
    unregistered = entryPath;
  }
  app::MainWindowUi& CreateMainWindow(app::MainFrame& frame) override {
    // A second call replaces and destroys the previous window along with its child-window factory.
    window = std::make_unique<FakeMainWindowUi>(frame);
    // Copied once here, so changing FakeDesktop::pagesChosen later does not reach an existing
    // window; set window->pagesChosen instead.
    window->pagesChosen = pagesChosen;
    return *window;
  }

  // What the next main window's page picker answers.
  std::optional<std::vector<std::string>> pagesChosen;
  std::map<std::string, std::string> environment;
  std::string executableFolder = "/opt/tavi/bin";
  std::string workingFolder = "/";
  std::string shippedFolder;
  std::vector<std::string> errors;
  FakeInstanceChannel channel;
  std::string channelFolder;
  int languageQuestions = 0;
  std::string profileFolder;
  FakeProcessProxy proxy;
  FakeInternetLayer internet;
  FakeBrowserStores stores;
  FakeResourceFetcher fetcher;
  FakeEngineSettings engineSettings;
  std::string userAgent = "Mozilla/5.0 (X11; Linux x86_64) Engine/1.0";
  std::pair<std::string, std::string> registered;
  size_t registeredIcons = 0;
  std::string unregistered;
  std::unique_ptr<FakeMainWindowUi> window;
};

// Random numbers from a list, then zeros.
class FakeRandom : public platform::Random {
 public:
  uint32_t Next() override {
    // Pops from the front, so values {7, 9} give 7, 9, 0, 0 and so on.
    if (values.empty()) return 0;
    const uint32_t v = values.front();
    values.erase(values.begin());
    return v;
  }
  std::vector<uint32_t> values;
};

// Keeps every line logged.
class RecordingLog : public platform::Log {
 public:
  void Write(platform::LogLevel level, std::string_view area, std::string_view message) override {
    // Warning lines start with "W " and every other level with "I ". For example, a Warning in
    // area "net" with message "down" becomes "W net: down".
    lines.push_back(std::string(level == platform::LogLevel::Warning ? "W " : "I ") + std::string(area) + ": " +
                    std::string(message));
  }
  std::vector<std::string> lines;
};

}  // namespace tavi::fakes
