/*
 * Pure decisions used when opening windows: whether an address goes to a new window for each
 * opening path, which command Ctrl+N runs, whether a script's blank popup is reused, the open
 * queue's pacing, which queued addresses are programs, and whether a background window waits to
 * load.
 */
#include "windows/OpeningRules.h"
#include "commands/CommandId.h"

#include <algorithm>

namespace tavi::windows {

bool OpensInNewWindow(const OpenPathInput& in) {
  // With no active window, or with the path's option on, the answer is always a new window; the
  // modifier keys matter only otherwise.
  if (!in.hasActiveWindow || in.ruleOn != 0) return true;
  switch (in.path) {
    case OpenPath::TypedAddress: return in.alt;
    // The open dialog has no modifier key, so without its option it always navigates the active
    // window.
    case OpenPath::OpenDialog: return false;
    case OpenPath::Favorite:
    case OpenPath::History:
    case OpenPath::LocalFile: return in.ctrl;
  }
  // Reached only for a value outside the enumeration.
  return false;
}

int NewWindowCommandFor(settings::NewWindowPage page) {
  using settings::NewWindowPage;
  switch (page) {
    case NewWindowPage::Blank: return commands::ToInt(commands::CommandId::NewBlank);
    case NewWindowPage::HomePage: return commands::ToInt(commands::CommandId::NewHomePage);
    case NewWindowPage::CurrentPage: return commands::ToInt(commands::CommandId::NewCurrentPage);
    default: return 0;
  }
}

bool ReuseBlankPopup(const std::string& locationUrl, double secondsSinceOpened) {
  if (locationUrl == "about:blank") return true;
  // An empty address counts as blank only within the first quarter second.
  return locationUrl.empty() && secondsSinceOpened < 0.25;
}

// An interval of 0 means fast draining, 6 addresses every 20 ms. Otherwise one address per
// interval: 3 seconds gives 3000 ms and a batch of 1.
int QueuePeriodMs(int intervalSeconds) { return intervalSeconds != 0 ? intervalSeconds * 1000 : 20; }
int QueueBatch(int intervalSeconds) { return intervalSeconds != 0 ? 1 : 6; }

bool IsProgramAddress(const std::string& address) {
  // Only an exact ".EXE" or ".exe" ending matches; ".Exe" does not.
  return address.size() >= 4 &&
         (address.compare(address.size() - 4, 4, ".EXE") == 0 || address.compare(address.size() - 4, 4, ".exe") == 0);
}

bool WaitsToBeShown(const WaitToLoadInput& in) {
  return in.requestAllows && in.loadTabsWhenShown != 0 && in.activeNew == 0 && !in.forced && in.anotherWindowActive;
}

}  // namespace tavi::windows
