/*
 * Carries out the program's start: it reads the start-up mode and the first-start-of-version
 * marker, and keeps the user-agent token in the registry. It splits the saved page lists, runs the
 * crash guard and opens the first windows. OpenFirstWindows runs before FinishStartup.
 * FinishStartup writes "Running" = 1, which CloseMainWindow resets to 0. A nonzero "Running" at a
 * later start therefore means the previous run did not end normally. CrashesAfterResume compares
 * PagesMark of the resumed pages to count such ends in a row.
 */
#include "app/Startup.h"
#include "commands/CommandId.h"

#include <algorithm>

#include "app/FolderSetup.h"
#include "base/Text.h"
#include "settings/IniDocument.h"
#include "settings/KeyTable.h"
#include "commands/MessageId.h"

namespace tavi::app {

StartupMode ToStartupMode(int value) {
  // Values 0..6 map straight onto the enum; anything else, negative included, becomes Blank.
  if (value < 0 || value > 6) return StartupMode::Blank;
  return static_cast<StartupMode>(value);
}

// Returns true only while the stored value differs. Because the marker is then written, the next
// call returns false.
bool MarkVersion(settings::IniDocument& store) {
  if (settings::Stored<&settings::Options::version>(store) == kVersionMarker) return false;
  settings::Store<&settings::Options::version>(store, kVersionMarker);
  return true;
}

void ApplyUserAgentToken(platform::Registry& registry, int addUserAgent) {
  // The listed older values are always deleted. The current token is then set or removed according
  // to addUserAgent.
  for (const char* old : {"Vorn2 0.3", "Vorn2 0.45", "Vorn2 0.46"}) registry.DeleteValue(kUserAgentKey, old);
  if (addUserAgent != 0)
    registry.SetString(kUserAgentKey, "Vorn2", "IEAK");
  else
    registry.DeleteValue(kUserAgentKey, "Vorn2");
}

// Example: "A/5.0 (X11; Linux) B" with one value name "T" gives "A/5.0 (X11; Linux; T) B". With no
// ")" the result is "A/5.0 B (T)", where substr(2) drops the leading "; ".
std::string UserAgentWithTokens(const std::string& engineUserAgent, const platform::Registry& registry) {
  std::string tokens;
  for (const std::string& name : registry.ValueNames(kUserAgentKey)) {
    // A token is a plain word: nothing that could break the header.
    bool clean = !name.empty();
    for (char c : name)
      if (static_cast<unsigned char>(c) < 0x20 || c == ';' || c == '(' || c == ')' || c == 0x7f) clean = false;
    if (clean) tokens += "; " + name;
  }
  if (tokens.empty()) return engineUserAgent;
  const size_t close = engineUserAgent.find(')');
  if (close == std::string::npos) return engineUserAgent + " (" + tokens.substr(2) + ")";
  return engineUserAgent.substr(0, close) + tokens + engineUserAgent.substr(close);
}

// Example: "a\n\nb" then a NUL gives {"a", "b"}. Empty lines are dropped, bytes after the first
// NUL are ignored, and a last line without "\n" is still kept.
std::vector<std::string> SplitLastVisit(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> out;
  std::string current;
  for (uint8_t b : bytes) {
    if (b == 0) break;  // the list ends with a NUL
    if (b == '\n') {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(static_cast<char>(b));
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

std::map<std::string, std::string> SplitLastVisitTitles(const std::vector<uint8_t>& bytes) {
  std::map<std::string, std::string> titles;
  std::string line;
  auto take = [&] {
    const size_t tab = line.find('\t');
    // A line counts only when its tab is neither first nor last. emplace keeps the first title of
    // a repeated address.
    if (tab != std::string::npos && tab > 0 && tab + 1 < line.size())
      titles.emplace(line.substr(0, tab), line.substr(tab + 1));
    line.clear();
  };
  for (uint8_t b : bytes) {
    if (b == 0) break;
    if (b == '\n') take();
    else line += static_cast<char>(b);
  }
  // Handles a final line that has no line feed.
  take();
  return titles;
}

void ResumeLastVisited(const std::vector<uint8_t>& lastVisit, const std::vector<uint8_t>& titles,
                       StartupHost& host) {
  ResumePages(SplitLastVisit(lastVisit), SplitLastVisitTitles(titles), host);
}

void ResumePages(const std::vector<std::string>& pages, const std::map<std::string, std::string>& titles,
                 StartupHost& host) {
  for (const std::string& address : pages) {
    const auto it = titles.find(address);
    // A page without a saved title gets an empty title.
    host.OpenSavedPage(address, it == titles.end() ? std::string() : it->second);
  }
}

std::string PagesMark(const std::vector<uint8_t>& lastVisit) {
  // No pages gives "" so that a run which resumed nothing can never match a mark.
  if (SplitLastVisit(lastVisit).empty()) return {};
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the stored bytes
  for (uint8_t b : lastVisit) {
    h ^= b;
    h *= 1099511628211ull;
  }
  static const char* digits = "0123456789abcdef";
  std::string out;
  // 16 lowercase hex digits, high nibble first, hashed over every stored byte including the NUL.
  for (int shift = 60; shift >= 0; shift -= 4) out += digits[(h >> shift) & 15];
  return out;
}

int CrashesAfterResume(int storedCrashes, const std::string& resumedMark, const std::vector<uint8_t>& lastVisit) {
  // Example: stored 1 with equal marks gives 2, which reaches kCrashesBeforePicker. A different
  // mark starts over at 0, and a negative stored count counts as 0.
  if (resumedMark.empty() || resumedMark != PagesMark(lastVisit)) return 0;
  return std::max(0, storedCrashes) + 1;
}

FirstWindowsResult OpenFirstWindows(const FirstWindowsInput& in, StartupHost& host, platform::FrameUi& ui,
                      const std::function<std::string(int)>& getString) {
  // A command-line argument takes precedence over resume and the start-up mode. Addresses that
  // OpenableAddress empties are dropped; one address uses OpenAddress, several use OpenAddresses,
  // and none opens nothing.
  if (in.fileArgument) {
    std::vector<std::string> all{*in.fileArgument};
    all.insert(all.end(), in.moreArguments.begin(), in.moreArguments.end());
    std::vector<std::string> addresses;
    for (std::string address : all) {
      address = OpenableAddress(address);
      if (!address.empty()) addresses.push_back(std::move(address));
    }
    if (addresses.size() == 1)
      host.OpenAddress(addresses[0], windows::Activation::AsConfigured, windows::TabPlacement::AsConfigured);
    else if (!addresses.empty()) host.OpenAddresses(addresses);
    return {};
  }
  bool resume = false;
  const std::vector<std::string> stored = SplitLastVisit(in.lastVisit);
  const StartupMode mode = ToStartupMode(static_cast<int>(in.startupMode));
  if (in.running != 0 && in.crashesAfterResume >= kCrashesBeforePicker && in.choosePages && !stored.empty()) {
    // The same pages ended the program twice in a row: the user picks which
    // come back. Cancel resumes none, whatever the start-up mode says.
    ui.PaintNow();
    const std::optional<std::vector<std::string>> chosen = in.choosePages(stored);
    // An empty choice is treated like Cancel. In Resume mode nothing opens; in other modes control
    // falls through to the mode switch with resume false.
    if (chosen && !chosen->empty()) {
      ResumePages(*chosen, SplitLastVisitTitles(in.lastVisitTitles), host);
      return {true};
    }
    if (mode == StartupMode::Resume) return {};
  } else if (in.running != 0) {
    ui.PaintNow();
    resume = ui.MessageBox(getString(messages::kResumeQuestion), platform::MsgButtons::YesNo,
                           platform::MsgIcon::Question) == platform::MsgAnswer::Yes;
  }
  if (resume || mode == StartupMode::Resume) {
    ResumeLastVisited(in.lastVisit, in.lastVisitTitles, host);
    // resumed is true only when there were stored pages to reopen.
    return {!stored.empty()};
  }
  switch (mode) {
    case StartupMode::Blank: host.PostCommand(commands::ToInt(commands::CommandId::NewBlank)); break;
    case StartupMode::HomePage:
      host.PostCommand(commands::ToInt(commands::CommandId::NewHomePage));
      // HomePage is the only mode that returns homePage true.
      return {false, true};
    case StartupMode::StartupFavorites: host.OpenStartupFavorites(in.startFolder, false); break;
    case StartupMode::MostFavorites: host.OpenStartupFavorites(in.startFolder, true); break;
    case StartupMode::StartupGroup: host.OpenStartupGroup(in.startGroup); break;
    case StartupMode::Nothing:
    // Resume already returned above; Nothing opens no window.
    case StartupMode::Resume: break;
  }
  return {};
}

void FinishStartup(const FinishInput& in, settings::IniDocument& store, StartupHost& host, platform::FrameUi& ui) {
  if (settings::Stored<&settings::Options::fullScreen>(store) != 0) ui.SetFullScreen(true);
  ui.PaintNow();
  host.PostDeferredStartup();
  // "Running" is written and flushed at once, so it is on disk if the run later ends abnormally.
  settings::Store<&settings::Options::running>(store, 1);
  store.Flush();
  if (in.firstStartOfVersion && !in.welcomeAddress.empty())
    host.OpenAddress(in.welcomeAddress, windows::Activation::AsConfigured, windows::TabPlacement::AsConfigured);
}

}  // namespace tavi::app
