#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FrameUi.h"
#include "platform/InternetLayer.h"
#include "platform/Registry.h"
#include "windows/OpenRequest.h"

namespace tavi::settings {
class IniDocument;
}

namespace tavi::app {

inline constexpr int kVersionMarker = 50552;
// Message number of the resume question.
inline constexpr int kMsgResumeQuestion = 169;

// Start-up modes ([Settings] "goHome").
enum class StartupMode : int {
  Blank = 0,
  HomePage = 1,
  Resume = 2,
  StartupFavorites = 3,
  MostFavorites = 4,
  StartupGroup = 5,
  Nothing = 6,
};
// Any value outside 0..6 behaves as Blank.
StartupMode ToStartupMode(int value);

// Command ids the start-up posts or sends.
inline constexpr int kCmdBlank = 32772;
inline constexpr int kCmdHomePage = 32852;

// What the start-up asks of the main frame.
class StartupHost {
 public:
  virtual ~StartupHost() = default;
  // A window showing `address` (a ready blank window serves when there is one).
  virtual void OpenAddress(const std::string& address, windows::Activation activation,
                           windows::TabPlacement tab) = 0;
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
  int startupMode = 1;                      // "goHome"
  std::vector<uint8_t> lastVisit;           // "lastvisit"
  std::string startFolder;                  // "StartFolder"
  std::string startGroup;                   // "StartGroup"
};

// Opens the first windows: the argument, the resume question after a crash,
// or the start-up mode.
void OpenFirstWindows(const FirstWindowsInput& in, StartupHost& host, platform::FrameUi& ui,
                      const std::function<std::string(int)>& getString);

// Reopens the saved addresses in order, each appended at the end of the tabs.
void ResumeLastVisited(const std::vector<uint8_t>& lastVisit, StartupHost& host);

// Steps after the first windows: full screen, the deferred start-up message,
// "Running" = 1 written to disk, and the welcome page on a version's first start.
struct FinishInput {
  bool firstStartOfVersion = false;
  std::string welcomeAddress;
};
void FinishStartup(const FinishInput& in, settings::IniDocument& store, StartupHost& host, platform::FrameUi& ui);

}  // namespace tavi::app
