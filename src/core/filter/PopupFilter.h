#pragma once

// The auto popup filter: whether a page's request for a new window is let
// through. A request made during loading, or long after the user's last
// click, is refused; a request that follows a click closely (or one on a
// link, or from a page that has finished loading and been looked at) opens.
//
// The rest of the popup filter lives where its state is: the view makes the
// popup-list and duplicate checks before a navigation, closes refused windows
// and catches listed addresses reached by redirection; the window list finds
// duplicates and reuses a blank script window.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavi::platform {
class BrowserControl;
class Clock;
}  // namespace tavi::platform

namespace tavi::settings {
class IniDocument;
}

namespace tavi::filter {

// Seconds between two readings of the counter's low 32 bits (one wrap in
// between is harmless); std::nullopt when the low 32 bits of the frequency
// are 0 (no usable clock).
std::optional<double> SecondsBetween(uint32_t stamp, uint32_t now, uint64_t frequency);

// A page's progress value that means "settled" (idle, or a navigation the
// program started): the browser view's idle progress.
inline constexpr int kSettledProgress = -1;

// What the auto popup filter reads of the window whose page asks for a new
// window, and what it changes there (progress, the pending left press).
struct PopupOpener {
  bool autoPopupFilter = false;
  bool closing = false;
  bool leftClickPending = false;
  bool rightClickPending = false;
  uint32_t leftClickTime = 0;
  uint32_t rightClickTime = 0;
  int progress = kSettledProgress;
  std::string clickElementTag;
};

// Everything the decision reads, as values.
struct AutoFilterInput {
  bool leftClickPending = false;
  bool rightClickPending = false;
  // Seconds since the last left press (or Enter) and right press; nullopt
  // when the clock has no frequency.
  std::optional<double> sinceLeftClick;
  std::optional<double> sinceRightClick;
  int progress = -1;           // the opener's `progress`
  bool busy = false;           // the opener's control reports that it is loading
  std::string_view clickTag;   // element under the last left press ("" unknown)
};

struct AutoFilterDecision {
  bool allow = false;
  // The opener's `progress` after the decision: a settled page (-1) whose
  // control is still busy counts as loading (0) from now on.
  int progress = -1;
  friend bool operator==(const AutoFilterDecision&, const AutoFilterDecision&) = default;
};

// The decision for an opener whose auto filter is on and which is not being
// closed. Without a clock every request is allowed.
AutoFilterDecision DecideAutoFilter(const AutoFilterInput& in);

// The main frame's auto popup filter (MainFrameServices::AllowPopup). It
// keeps [Settings] "InAutoFilter" at 1 in the settings store while it
// decides: a run that ends with the marker still set starts the next run with
// the auto filter off (the load pass reads it; every save pass writes 0).
class PopupFilter {
 public:
  PopupFilter(const platform::Clock& clock, settings::IniDocument& settings);

  // A page in `opener` asks for a new window: true lets it open. An opener
  // whose auto filter is off is always allowed, one being closed never.
  // Sets the opener's `progress` as the decision says; a refusal clears its
  // `leftClickPending`. `control` is the opener's (asked whether it is busy).
  bool Allow(PopupOpener& opener, const platform::BrowserControl& control);

 private:
  void SetMarker(int value);

  const platform::Clock& clock_;
  settings::IniDocument& settings_;
};

}  // namespace tavi::filter
