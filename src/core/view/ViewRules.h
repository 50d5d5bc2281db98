#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view/BrowserView.h"

// The browser view's decisions as pure functions: every input is an argument,
// the answer is a value. BrowserView applies them.

namespace tavi::view {

// Elapsed seconds from `stamp` to `now` on the counter's low 32 bits (the
// difference is taken modulo 2^32, so one wrap between the two is harmless).
// std::nullopt when the low 32 bits of `frequency` are 0: no time test then.
std::optional<double> ElapsedSeconds32(uint32_t stamp, uint32_t now, uint64_t frequency);

// The followed-link rule's timing: does this navigation follow a left click
// (or Enter) closely enough to count as the user's doing?
enum class LinkTiming {
  NotApplicable,  // rule off and window not locked, no click stamp, post data, or no clock
  Stale,          // 0.6 s or more since the click (or no time at all): forget the click
  Recent,         // more than 0 and less than 0.6 s: a followed link
};
struct LinkTimingInput {
  bool linkInNewWindow = false;
  bool locked = false;
  uint32_t leftClickTime = 0;
  bool hasPostData = false;
  uint32_t now = 0;
  uint64_t frequency = 0;
};
LinkTiming FollowedLinkTiming(const LinkTimingInput& in);

// Whether a followed link may open in another window: not a "mailto:" or
// "javascript:" address and not a jump to a fragment of the current page.
bool LinkMayOpenElsewhere(std::string_view url, std::string_view currentUrl);

// ProgressChange(p, max) as the window's `progress` (-10 when the pair is not
// a valid progress).
int ProgressFromEvent(int progress, int progressMax);
// The loading image for a progress value: -1 when not loading, else the
// quarter 0..3.
int LoadingIcon(int progress);
// The image of a finished page's tab.
int FinishedIcon(bool active, bool locked, bool isProtected);
// Whether a progress step changes the tab's kind enough to re-lay out the
// flat-button tabs.
bool ProgressNeedsRelayout(int oldProgress, int newProgress, int oldIcon, int newIcon, bool fbTab);

// "DisScrollText": whether a status text from the control is shown. Always
// true when the switch is off or the text is empty.
bool ShowStatusText(std::string_view text, bool disScrollText);

// The secure flag from the document's protocol description.
bool IsSecureProtocol(std::string_view protocol);

// The tab caption for a page title ("about:blank" shows `blankText`).
std::string TabTextForTitle(const std::string& title, const std::string& blankText);

// Whether a refused (or hidden) window is closed at NavigateComplete2 with the
// control at `location`. The caller has checked that the window is refused or
// hidden and that `location` is not empty.
bool ShouldCloseRefusedWindow(std::string_view location, std::string_view filteredUrl,
                              bool mainWindowVisible, bool frameVisible);

// Spaces trimmed from both ends.
std::string TrimSpaces(std::string_view text);
// The default search: when `enabled` and the first word of `text` contains
// neither ":" nor ".", the template of the "*" quick-search entry with every
// "%s" replaced by the whole text and then every "+" of the result written
// "%2B". std::nullopt when it does not apply (also for an empty template).
std::optional<std::string> ApplyDefaultSearch(const std::string& text, bool enabled,
                                              const std::string& searchTemplate);
// The web-proxy rewriting of an address: std::nullopt when the address is not
// rewritten (it does not begin with "http" or "www.", or already contains the
// template).
std::optional<std::string> RewriteForWebProxy(const std::string& address,
                                              const std::string& proxyTemplate);

// Whether an address names a file the download tool takes, by its extension
// and the "FileExt" list (";"-separated, "?" matching any one character).
bool IsDownloadToolExtension(std::string_view address, std::string_view fileExtList);
// Whether a navigation address may go to the download tool at all: no "?", or
// ".jsp?" after its first character.
bool DownloadToolMayTake(std::string_view address);

// Keyboard routing of a key press offered before dispatch.
KeyRouting RouteKey(const KeyEvent& event);

// Where the control sits for a view client area of `width` x `height`.
struct ControlRect {
  int x, y, width, height;
  bool operator==(const ControlRect&) const = default;
};
ControlRect ControlBoundsFor(int width, int height);

}  // namespace tavi::view
