#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FrameUi.h"
#include "settings/Options.h"
#include "platform/InternetLayer.h"
#include "platform/Registry.h"
#include "windows/OpenRequest.h"

namespace tavi::settings {
class IniDocument;
}

namespace tavi::app {

inline constexpr int kVersionMarker = 50552;

// Start-up modes ([Settings] "goHome").
using StartupMode = settings::StartupMode;
// Any value outside 0..6 behaves as Blank.
StartupMode ToStartupMode(int value);

// What the start-up asks of the main frame.
class StartupHost {
 public:
  virtual ~StartupHost() = default;
  // A window showing `address` (a ready blank window serves when there is one).
  virtual void OpenAddress(const std::string& address, windows::Activation activation,
                           windows::TabPlacement tab) = 0;
  // A saved page opened again at the end of the tabs, with the title known
  // for it (empty: none); in the background it waits to be shown.
  virtual void OpenSavedPage(const std::string& address, const std::string& title) = 0;
  // Several addresses in order: the first at once, the others appended to the
  // tabs through the open queue, so the first page loads without waiting.
  virtual void OpenAddresses(const std::vector<std::string>& addresses) = 0;
  // Post a menu command to the main frame.
  virtual void PostCommand(int id) = 0;
  // Send a menu command now.
  virtual void SendCommand(int id) = 0;
  // Opens a favorites folder (plain or most-favorites mode) / a group.
  virtual void OpenStartupFavorites(const std::string& folder, bool mostFavorites) = 0;
  virtual void OpenStartupGroup(const std::string& name) = 0;
  // The deferred start-up work (alias, quick-search and filter lists, status
  // timer), posted once at the end of the start.
  virtual void PostDeferredStartup() = 0;
};

// "Version": true on the first start of this version (the marker is written).
bool MarkVersion(settings::IniDocument& store);

// The user-agent token kept in the registry ("Vorn2" under the "Post
// Platform" key); the engine's user agent is built from that key.
inline constexpr const char* kUserAgentKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\User Agent\\Post Platform";
void ApplyUserAgentToken(platform::Registry& registry, int addUserAgent);
// The engine's user agent with the tokens of that key added to its first
// parenthesised comment ("Mozilla/5.0 (X11; Linux x86_64; Vorn2) ...").
std::string UserAgentWithTokens(const std::string& engineUserAgent, const platform::Registry& registry);

// "lastvisit": addresses separated by line feeds, ending with a NUL.
std::vector<std::string> SplitLastVisit(const std::vector<uint8_t>& bytes);

// Everything the first-windows step looks at.
struct FirstWindowsInput {
  std::optional<std::string> fileArgument;  // the command line's address or file
  std::vector<std::string> moreArguments;   // further addresses of the command line
  int running = 0;                          // "Running" (0 for a later instance)
  StartupMode startupMode = StartupMode::HomePage;  // "goHome"
  std::vector<uint8_t> lastVisit;           // "lastvisit"
  std::vector<uint8_t> lastVisitTitles;     // "LastVisitTitles"
  std::string startFolder;                  // "StartFolder"
  std::string startGroup;                   // "StartGroup"
  // Runs in a row that ended without a normal exit after resuming these same
  // pages (see CrashesAfterResume); from kCrashesBeforePicker on, the resume
  // question becomes a choice of pages.
  int crashesAfterResume = 0;
  // Shows the pages to resume, every one ticked; the ones left ticked, or
  // nothing when the user cancelled.
  std::function<std::optional<std::vector<std::string>>(const std::vector<std::string>& pages)> choosePages;
};

// Two abnormal ends in a row after resuming the same pages: the next start
// lets the user leave out the page that ends the program.
inline constexpr int kCrashesBeforePicker = 2;
// The guard keeps its count in [Settings] "ResumeCrashes" (the runs in a row
// that ended without a normal exit after resuming) and "ResumedPages" (the mark
// of the pages resumed, "" when the last start resumed none). A normal exit
// clears both.

// A short mark of the pages of "lastvisit" ("" for none).
std::string PagesMark(const std::vector<uint8_t>& lastVisit);

// At a start after a run that did not end normally: how many runs in a row
// that is after resuming the same pages. `resumedMark` is the mark of the
// pages the ended run resumed ("" when it resumed none).
int CrashesAfterResume(int storedCrashes, const std::string& resumedMark, const std::vector<uint8_t>& lastVisit);

// What the first windows were.
struct FirstWindowsResult {
  bool resumed = false;  // the stored pages (all or some) were opened again
  bool homePage = false;  // the start-up mode opens the home page
};

// Opens the first windows: the argument, the resume question after a crash,
// or the start-up mode.
FirstWindowsResult OpenFirstWindows(const FirstWindowsInput& in, StartupHost& host, platform::FrameUi& ui,
                      const std::function<std::string(int)>& getString);

// The titles kept beside "lastvisit": address to title (the first line of an
// address counts).
std::map<std::string, std::string> SplitLastVisitTitles(const std::vector<uint8_t>& bytes);

// Reopens the saved addresses in order, each appended at the end of the tabs
// with its saved title.
void ResumeLastVisited(const std::vector<uint8_t>& lastVisit, const std::vector<uint8_t>& titles,
                       StartupHost& host);
void ResumePages(const std::vector<std::string>& pages, const std::map<std::string, std::string>& titles,
                 StartupHost& host);

// Steps after the first windows: full screen, the deferred start-up message,
// "Running" = 1 written to disk, and the welcome page on a version's first start.
struct FinishInput {
  bool firstStartOfVersion = false;
  std::string welcomeAddress;
};
void FinishStartup(const FinishInput& in, settings::IniDocument& store, StartupHost& host, platform::FrameUi& ui);

}  // namespace tavi::app
