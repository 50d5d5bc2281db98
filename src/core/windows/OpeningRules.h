#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings/Options.h"

namespace tavi::windows {

// The paths on which an address may open in a new window, each with its rule.
enum class OpenPath {
  TypedAddress,  // the address bar ("AddressInNewWindow", Alt)
  OpenDialog,    // the "&Open..." dialog ("AddressInNewWindow")
  Favorite,      // favorites and the links bar ("FavInNewWindow", Ctrl)
  History,       // the history tree ("HisInNewWindow", Ctrl)
  LocalFile,     // the folder tree ("FileInNewWindow", Ctrl)
};

struct OpenPathInput {
  OpenPath path = OpenPath::TypedAddress;
  int ruleOn = 0;        // the path's option
  bool alt = false;      // Alt held (typed addresses)
  bool ctrl = false;     // Ctrl held (favorites, history, files)
  bool hasActiveWindow = false;
};

// True when the address goes to a new window, false when the active one
// navigates.
bool OpensInNewWindow(const OpenPathInput& in);

// What Ctrl+N opens by "NewWindow" (and the mouse gesture by "NewWindow2"):
// 32772 "&Blank", 32852 "&Home Page", 32773 "&Current Page", 0 nothing.
int NewWindowCommandFor(settings::NewWindowPage page);

// The reuse test for the window a page script opened last ("FilteBlank"):
// reused when its address is exactly "about:blank", or empty and opened less
// than 0.25 s ago.
bool ReuseBlankPopup(const std::string& locationUrl, double secondsSinceOpened);

// Whether a window opened for an address waits to be shown before it loads:
// the request allows it, "LoadTabsWhenShown" is on, the window opens in the
// background (not forced, "ActiveNew" off) while another window is active.
struct WaitToLoadInput {
  bool requestAllows = false;  // FirstLoad::WhenShown with an address
  int loadTabsWhenShown = 0;
  int activeNew = 0;
  bool forced = false;
  bool anotherWindowActive = false;  // an active window that is not this one
};
bool WaitsToBeShown(const WaitToLoadInput& in);

// Open-queue timing: the timer period in milliseconds, and how many
// addresses one tick takes.
int QueuePeriodMs(int intervalSeconds);
int QueueBatch(int intervalSeconds);

// An address of the queue that is a program, started instead of browsed.
bool IsProgramAddress(const std::string& address);

}  // namespace tavi::windows
