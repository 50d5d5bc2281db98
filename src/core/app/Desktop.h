#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "address/AddressCommands.h"
#include "app/AppPaths.h"
#include "app/DesktopEntry.h"
#include "app/PageCommands.h"
#include "app/Session.h"
#include "platform/BrowserStores.h"
#include "platform/ChildWindow.h"
#include "platform/EngineSettings.h"
#include "platform/InternetLayer.h"
#include "platform/ProcessProxy.h"
#include "favorites/FavoritesCommands.h"
#include "favorites/OrganizeGroups.h"
#include "output/OutputCommands.h"
#include "output/QuickSave.h"
#include "proxy/ProxyManager.h"
#include "system/UtilityCommands.h"
#include "view/AutoScroll.h"
#include "platform/HistoryStore.h"
#include "platform/InstanceChannel.h"
#include "settings/KeyTable.h"
#include "windows/Lifecycle.h"
#include "windows/WindowCommands.h"

// What the program core asks of the desktop front end. The front end builds
// the platform adapters, hands them to the main frame and forwards events;
// everything it decides is decided here, in the core.

namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::filter {
class FilterSheet;
}
namespace tavi::settings {
class IniDocument;
class OptionsDialogModel;
}
namespace tavi::address {
class TypedUrlPage;
}

namespace tavi::app {

class MainFrame;
class InternetOptionsModel;

// What the page engine offers once its storage is open.
struct EngineServices {
  platform::ProcessProxy& proxy;      // the process proxy
  platform::InternetLayer& internet;  // proxy and offline switch together
  platform::BrowserStores& stores;    // cookies, cache, visited links
  output::ResourceFetcher& fetcher;   // a page's resources, with the profile's cookies
  platform::EngineSettingsTarget& settings;  // cookies, cache, encoding, fonts, languages
  // A page's resources with the private windows' session (its cookies);
  // nothing while no private window was opened.
  std::function<output::ResourceFetcher*()> privateFetcher;
};

// The process around the program: its environment and the steps of the
// start-up that need the desktop (dialogs before the main window, the page
// engine's profile, the desktop registration).
class Desktop {
 public:
  virtual ~Desktop() = default;

  // --- The process ---------------------------------------------------------
  virtual std::optional<std::string> Environment(const std::string& name) const = 0;
  // The running program's file and folder, and whether that folder is writable.
  virtual std::string ExecutablePath() const = 0;
  virtual std::string ExecutableFolder() const = 0;
  virtual bool ExecutableFolderWritable() const = 0;
  // The working folder of the command line.
  virtual std::string WorkingFolder() const = 0;
  virtual bool PathExists(const std::string& path) const = 0;
  // The folder of the read-only files shipped with the program.
  virtual std::string ShippedDataFolder() const = 0;
  // Today as "YYYY-MM-DD" (names of kept damaged files).
  virtual std::string Today() const = 0;
  // Writes a line to the terminal the program was started from.
  virtual void PrintError(const std::string& line) = 0;
  // The program's version as the About box shows it.
  virtual std::string ProgramVersion() const = 0;

  // --- Steps of the start-up -----------------------------------------------
  // The single-instance channel of the program folder.
  virtual platform::InstanceChannel& InstanceChannel(const std::string& programFolder) = 0;
  // The language question of a first start (the pack stores the choice).
  virtual void ChooseLanguage(chrome::LanguagePack& pack) = 0;
  // The toolkit's own texts in the pack's locale.
  virtual void InstallTranslations(const std::string& locale) = 0;
  // Values the key table takes from the desktop (colours, folders).
  virtual settings::RuntimeDefaults RuntimeDefaults() const = 0;
  // Opens the page engine's storage of the program folder (`installed`: the
  // cache goes to the user's cache folder) and returns the engine's services.
  virtual EngineServices OpenEngineProfile(const AppPaths& paths, bool installed) = 0;
  // The engine's user agent, and a new one for every page.
  virtual std::string EngineUserAgent() const = 0;
  virtual void SetEngineUserAgent(const std::string& agent) = 0;
  // Writes the desktop entry and the program's icons (false when a file
  // could not be written), or removes them.
  virtual bool RegisterWithDesktop(const std::string& entryPath, const std::string& entryText,
                                   const std::vector<IconFile>& icons) = 0;
  virtual void UnregisterFromDesktop(const std::string& entryPath, const std::vector<IconFile>& icons) = 0;

  // --- The main window -------------------------------------------------------
  // Creates the main window's widgets over the frame's models. Called once,
  // while the frame is being built: the frame's run-long objects exist.
  virtual class MainWindowUi& CreateMainWindow(MainFrame& frame) = 0;
};

// What the About box shows.
struct AboutInfo {
  std::string version;        // the program's version
  std::string programFolder;  // the folder of the program's files
};

// The favorites' dialogs and what the favorites' views show.
class FavoritesUi {
 public:
  virtual ~FavoritesUi() = default;
  virtual bool RunAddFavorite(favorites::AddFavoriteDialogModel& model) = 0;
  virtual bool RunGroupUrl(favorites::GroupUrlDialogModel& model) = 0;
  // "Save Windows As Group...": the ".cgp" file chosen in the groups folder.
  virtual std::optional<std::string> ChooseGroupFile() = 0;
  // Organize Groups; true when closed with "Close".
  virtual bool RunOrganizeGroups(favorites::OrganizeGroupsModel& model) = 0;
  virtual std::optional<favorites::BookmarkFileRequest> ChooseImport() = 0;
  virtual std::optional<favorites::BookmarkFileRequest> ChooseExport() = 0;
  // Shows the favorites for editing (the favorites pane, the file manager).
  virtual void OrganizeFavorites() = 0;
  // The favorites changed (the pane reads them again; the menus follow the
  // rebuild); the group files changed.
  virtual void FavoritesChanged() = 0;
  virtual void GroupsChanged() = 0;
  // What an import or export did.
  virtual void Imported(const favorites::ImportResult& result, bool readable) = 0;
  virtual void Exported(bool written) = 0;
};

// The main window as the main frame drives it: bars, placement, the
// services of the browser windows and the desktop parts of the commands.
class MainWindowUi {
 public:
  virtual ~MainWindowUi() = default;

  // --- Parts the frame's objects are built on ---------------------------------
  virtual platform::ChildWindowFactory& ChildWindows() = 0;
  virtual windows::FrameArrangement& Arrangement() = 0;
  virtual windows::PasswordPrompt& PasswordPrompt() = 0;
  virtual windows::StickyNamePrompt& StickyNamePrompt() = 0;
  virtual address::AddressUi& AddressUi() = 0;
  // The filter sheet, modally; true on OK.
  virtual bool RunFilterSheet(filter::FilterSheet& sheet) = 0;
  // After the same resumed pages ended the program twice in a row: the pages
  // to resume, each ticked at first; the ones left ticked, or nothing when
  // the user cancelled.
  virtual std::optional<std::vector<std::string>> ChoosePagesToResume(const std::vector<std::string>& pages) = 0;
  virtual FavoritesUi& Favorites() = 0;
  // The proxy dialogs and the utilities' dialog and menu.
  virtual proxy::ProxyDialogs& ProxyDialogs() = 0;
  virtual system::UtilityUi& UtilityUi() = 0;
  // The save dialogs, the Links List and collector windows, the mail program.
  virtual output::OutputUi& Output() = 0;
  // The find bar and the dialogs of the page commands.
  virtual PageUi& Pages() = 0;
  // Whether a program can be started (a path, or a name in the search path).
  virtual bool ProgramExists(const std::string& program) const = 0;
  // The frame's objects exist: the widgets that show them are made.
  virtual void AttachModels() = 0;
  // The options dialog over its model and the "Delete Typed URLs" list of
  // its page "Others", modally; true when OK closed it (the model has
  // accepted its values).
  virtual bool RunOptionsDialog(settings::OptionsDialogModel& model, address::TypedUrlPage& typedUrls) = 0;
  // The About box, modally.
  virtual void ShowAbout(const AboutInfo& about) = 0;
  // "Internet Options...", modally; true when OK closed it (the model has
  // accepted its values).
  virtual bool RunInternetOptions(InternetOptionsModel& model) = 0;
  // Shows the downloads window and brings it to the front.
  virtual void ShowDownloads() = 0;

  // --- Bars --------------------------------------------------------------------
  virtual void SetMessageText(const std::string& text) = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void SetSecure(bool secure) = 0;
  virtual void UpdateSystemButtons() = 0;
  virtual void UpdateStatusPanes() = 0;
  // The menus again (the language changed, the web menus changed).
  virtual void RebuildMenus() = 0;
  // The tab bar goes above (true) or below the windows.
  virtual void PlaceTabBar(bool atTop) = 0;
  // The selected skin changed (or was chosen again): every skinned element
  // takes its pictures and colours anew and the bars are laid out again.
  virtual void ApplySkin() = 0;
  // The utilities' menu and tool bar changed.
  virtual void UtilitiesChanged() = 0;

  // --- The window ----------------------------------------------------------------
  virtual bool IsVisible() const = 0;
  virtual bool IsMaximised() const = 0;
  virtual bool IsMinimised() const = 0;
  virtual bool IsFullScreen() const = 0;
  // Leaves full screen the way the user's command does (bars back first).
  virtual void LeaveFullScreen() = 0;
  // left, top, width, height of the normal (not maximised) window.
  virtual std::vector<int> NormalRect() const = 0;
  virtual void Place(int left, int top, int width, int height) = 0;
  virtual void PlaceDefault() = 0;
  virtual void Show(bool maximised) = 0;
  // The user's close: the frame's exit sequence runs from the close event.
  virtual void Close() = 0;
  // Records of the bars (band layout, status bar) for the exit.
  virtual void SaveBarRecords(settings::IniDocument& store) = 0;
  // The process's connection goes through a proxy.
  virtual bool ProxyInUse() const = 0;

  // --- Desktop parts of commands -----------------------------------------------------
  // Starts a program or opens a file with the desktop's handler.
  virtual void StartProgram(const std::string& path) = 0;
  // Installs (true) or removes (false) the content filter's request hook.
  virtual void SwitchContentFilter(bool on) = 0;
  // The filter lists were read: the request hook takes the prepared index.
  virtual void FilterListsLoaded() = 0;
  // The text of the desktop's clipboard; nothing when it has none.
  virtual std::optional<std::string> ClipboardText() const = 0;
  // Starts another instance of the program on the same program folder.
  virtual bool StartNewInstance(const std::string& programFolder) = 0;
  // The hidden mode's hot key (or `tavi --toggle-hidden`): shows a hidden
  // program again once the active window's password was given.
  virtual void ToggleHidden() = 0;
  // The pages visited (address completion); null when there is no store.
  virtual platform::HistoryStore* History() = 0;
  // A page's title arrived (the history keeps it for its tree).
  virtual void NoteTitle(const std::string& url, const std::string& title) = 0;

  // --- Auto-scroll and auto-refresh ------------------------------------------------
  // "Set Refresh Frequency": the seconds chosen (1..10000), nothing on Cancel.
  virtual std::optional<int> AskRefreshSeconds(int /*current*/) { return std::nullopt; }
  // Where the cursor is over a browser window's view, with the view's size.
  virtual std::optional<view::CursorSpot> CursorOverWindow(uint64_t /*window*/) const { return std::nullopt; }
  // The vertical scroll bar's width and arrow height.
  virtual view::ScrollBarMetrics ScrollBarSize() const { return {}; }
};

}  // namespace tavi::app
