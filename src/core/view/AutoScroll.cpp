/*
 * Drives two timer features over browser windows named by ids. AutoScroll keeps per-window
 * switches, created lazily from Options, and runs one timer for the active window, tracked by
 * running_ and interval_. Restart and StartIfDue apply the start rules, and OnTimer scrolls and,
 * under mouse control, derives a new interval from the cursor. AutoRefresh keeps per-window
 * entries and a map from timer id to window, and reloads windows that are in the background.
 * Commands in both classes write Options and then call settingsChanged.
 */
#include "view/AutoScroll.h"

#include <cstdlib>

#include "settings/Options.h"

namespace tavi::view {

// With seed 0 the factor is 1, giving 126 ms at speed 1, 63 at speed 2 and 42 at speed 3; with
// seed 50 and speed 2 it gives (50 + 26) / 2 = 38. A speed of 0 or less gives 0.
int ScrollInterval(int speedSeed, int speed) {
  if (speed <= 0) return 0;
  const float factor = speedSeed == 0 ? 1.0f : static_cast<float>(speedSeed) * 0.01f;
  // Single precision throughout, as the factor is kept.
  return static_cast<int>((factor * 100.0f + 26.0f) / static_cast<float>(speed));
}

AutoScroll::AutoScroll(platform::Timers& timers, AutoScrollHost& host, settings::Options& options,
                       std::function<void()> settingsChanged)
    : timers_(timers), host_(host), options_(options), settingsChanged_(std::move(settingsChanged)) {}

// Kills every timer set for this sink, so none is left running for it after it is gone.
AutoScroll::~AutoScroll() { timers_.KillAll(*this); }

// A window seen for the first time takes the saved speed and after-load switch, with its own
// switch off; SwitchesOf also inserts through this.
ScrollSwitches& AutoScroll::Mutable(uint64_t window) {
  auto it = switches_.find(window);
  if (it == switches_.end()) {
    ScrollSwitches s;
    s.speed = options_.autoScrollSpeed;
    s.afterLoad = options_.autoScrollAfterLoad != 0;
    s.thisWindow = false;
    it = switches_.emplace(window, s).first;
  }
  return it->second;
}

const ScrollSwitches& AutoScroll::SwitchesOf(uint64_t window) { return Mutable(window); }

void AutoScroll::InheritSwitches(uint64_t opener, uint64_t window) {
  // An unseen opener is first given default switches; the copy then overwrites any switches the
  // new window already had.
  const ScrollSwitches from = Mutable(opener);
  switches_[window] = from;
}

void AutoScroll::Forget(uint64_t window) {
  // A timer running for this window is stopped before its switches are dropped.
  if (running_ == window) Stop();
  switches_.erase(window);
}

bool AutoScroll::MouseControl() const { return options_.mouseControlsScrollSpeed != 0; }

void AutoScroll::StartTimer(uint64_t window, int interval) {
  running_ = window;
  interval_ = interval;
  timers_.SetTimer(*this, kTimerId, interval);
}

void AutoScroll::Stop() {
  if (running_ == 0) return;
  timers_.KillTimer(*this, kTimerId);
  running_ = 0;
}

// Always stops first. A value of 0 leaves the timer stopped; otherwise `a` becomes the interval
// only under mouse control, and the period is taken from the speed.
void AutoScroll::Restart(int a) {
  Stop();
  const uint64_t w = host_.ActiveWindow();
  if (w == 0) return;
  const ScrollSwitches& s = Mutable(w);
  if (!SwitchedOn(s) || a == 0) return;
  const int progress = host_.Progress(w);
  // While the page is loading (0..99) and after-load is on, the timer stays stopped.
  if (progress >= 0 && progress <= 99 && s.afterLoad) return;
  StartTimer(w, MouseControl() ? a : ScrollInterval(options_.speedSeed, s.speed));
}

void AutoScroll::StartIfDue() {
  const uint64_t w = host_.ActiveWindow();
  if (running_ != 0 && running_ != w) Stop();  // only the active window scrolls
  // Does nothing if the timer already runs for the active window.
  if (w == 0 || running_ != 0) return;
  const ScrollSwitches& s = Mutable(w);
  if (!SwitchedOn(s) || s.speed == 0) return;
  const int progress = host_.Progress(w);
  // Starts only when the page has loaded (100), is idle (negative), or after-load is off.
  if (!(progress == 100 || progress < 0 || !s.afterLoad)) return;
  // Under mouse control the timer starts standing still, and OnTimer then sets the interval from
  // the cursor.
  StartTimer(w, MouseControl() ? kStandStill : ScrollInterval(options_.speedSeed, s.speed));
}

void AutoScroll::OnProgress(int progress) {
  // Progress 1..19 marks a new page: the timer stops, and StartIfDue restarts it at once only if
  // after-load is off.
  if (running_ != 0 && progress > 0 && progress < 20) Stop();
  StartIfDue();
}

void AutoScroll::OnActivated(uint64_t window, bool active) {
  if (!active) {
    if (running_ == window) Stop();
    return;
  }
  if (running_ != 0 && running_ != window) Stop();  // only the active window scrolls
  StartIfDue();
}

void AutoScroll::SetSpeed(int speed) {
  const uint64_t w = host_.ActiveWindow();
  if (w == 0) return;
  Mutable(w).speed = speed;
  // The active window's speed also becomes the default for windows seen later.
  options_.autoScrollSpeed = speed;
  if (settingsChanged_) settingsChanged_();
  Restart(speed);
}

void AutoScroll::ToggleAfterLoad() {
  const uint64_t w = host_.ActiveWindow();
  if (w == 0) return;
  ScrollSwitches& s = Mutable(w);
  s.afterLoad = !s.afterLoad;
  // Toggling after-load does not restart or stop a running timer.
  options_.autoScrollAfterLoad = s.afterLoad;
  if (settingsChanged_) settingsChanged_();
}

void AutoScroll::ToggleThisWindow() {
  const uint64_t w = host_.ActiveWindow();
  if (w == 0) return;
  ScrollSwitches& s = Mutable(w);
  s.thisWindow = !s.thisWindow;
  // The window's own switch is also saved as the useAutoScroll option.
  options_.useAutoScroll = s.thisWindow;
  if (settingsChanged_) settingsChanged_();
  if (running_ == 0 && SwitchedOn(s) && s.speed != 0) StartIfDue();
  else if (!SwitchedOn(s) && running_ != 0) Stop();
}

void AutoScroll::ToggleAllWindows() {
  // The all-windows switch is never written to Options.
  allWindows_ = !allWindows_;
  const uint64_t w = host_.ActiveWindow();
  if (allWindows_) {
    Restart(kStandStill);
  } else if (w != 0 && !Mutable(w).thisWindow) {
    Stop();
  }
}

void AutoScroll::ToggleMouseControl() {
  // Turning mouse control off restarts from the speed; turning it on leaves the interval as it is
  // until the next tick.
  options_.mouseControlsScrollSpeed = !MouseControl();
  if (settingsChanged_) settingsChanged_();
  if (!MouseControl()) {
    const uint64_t w = host_.ActiveWindow();
    if (w != 0) Restart(Mutable(w).speed);
  }
}

void AutoScroll::OnTimer(int id) {
  // Ticks with another id, or ticks arriving after Stop, are ignored.
  if (id != kTimerId || running_ == 0) return;
  const uint64_t w = running_;
  // The timer stops once its window is no longer active or is switched off.
  if (w != host_.ActiveWindow() || !SwitchedOn(Mutable(w))) {
    Stop();
    return;
  }
  // A period at or above kStandStill ticks without scrolling.
  if (interval_ < kStandStill && !host_.Closing(w)) host_.ScrollDown(w);
  if (!MouseControl() || running_ != w) return;
  const std::optional<CursorSpot> c = host_.Cursor(w);
  if (!c) return;
  const int stripBottom = c->height - metrics_.arrowHeight;
  // The strip is the scroll bar's column at the right edge, from y > 0 down to the top of the
  // bottom arrow.
  const bool inStrip = c->width - metrics_.width <= c->x && c->x <= c->width && 0 < c->y && c->y <= stripBottom;
  // A cursor outside the strip, or a view too short for one, sets the standstill period.
  if (!inStrip || stripBottom <= 0) {
    if (interval_ != kStandStill) Restart(kStandStill);
    return;
  }
  // With stripBottom 400, y = 1 gives 799 ms, y = 100 gives 601 and y = 400 gives 1, so the cursor
  // near the bottom scrolls fastest; the product is taken in 64 bits.
  const int d = 801 - static_cast<int>(static_cast<long long>(c->y) * 800 / stripBottom);
  // Changes of 5 ms or less are ignored, so the timer is not reset on every tick.
  if (std::abs(d - interval_) > 5) Restart(d);
}

// --- Auto-refresh ---------------------------------------------------------------

std::string RefreshItemText(const std::string& text, int seconds) {
  // "Use Auto Refresh (60)" with 30 becomes "Use Auto Refresh (30)", keeping the space; text
  // starting with "(" is kept whole, so "(x)" becomes "(x)(30)".
  const size_t open = text.find('(');
  const std::string base = (open != std::string::npos && open != 0) ? text.substr(0, open) : text;
  return base + "(" + std::to_string(seconds) + ")";
}

AutoRefresh::AutoRefresh(platform::Timers& timers, AutoRefreshHost& host, settings::Options& options,
                         std::function<void()> settingsChanged)
    : timers_(timers), host_(host), options_(options), settingsChanged_(std::move(settingsChanged)) {}

AutoRefresh::~AutoRefresh() { timers_.KillAll(*this); }

// A new entry starts off, with the saved default period.
AutoRefresh::Entry& AutoRefresh::EntryOf(uint64_t window) {
  auto it = entries_.find(window);
  if (it == entries_.end()) {
    Entry e;
    e.seconds = options_.autoRefresh;
    it = entries_.emplace(window, e).first;
  }
  return it->second;
}

bool AutoRefresh::On(uint64_t window) const {
  auto it = entries_.find(window);
  return it != entries_.end() && it->second.on;
}

// Reads without creating an entry; an unseen window reports the saved default.
int AutoRefresh::Seconds(uint64_t window) const {
  auto it = entries_.find(window);
  return it == entries_.end() ? options_.autoRefresh : it->second.seconds;
}

bool AutoRefresh::TimerRunning(uint64_t window) const {
  auto it = entries_.find(window);
  return it != entries_.end() && it->second.timerId != 0;
}

// Picks the lowest free id from kFirstTimerId upward: with 3132 and 3133 taken, it uses 3134. A
// period of 0 or less leaves the entry with no timer; 10000 s is 10,000,000 ms, which fits in an
// int.
void AutoRefresh::StartTimer(uint64_t window, Entry& e) {
  StopTimer(e);
  if (e.seconds <= 0) return;
  int id = kFirstTimerId;
  while (byTimer_.count(id)) ++id;
  e.timerId = id;
  byTimer_[id] = window;
  timers_.SetTimer(*this, id, e.seconds * 1000);
}

void AutoRefresh::StopTimer(Entry& e) {
  if (e.timerId == 0) return;
  timers_.KillTimer(*this, e.timerId);
  byTimer_.erase(e.timerId);
  e.timerId = 0;
}

void AutoRefresh::Toggle(uint64_t window) {
  Entry& e = EntryOf(window);
  e.on = !e.on;
  // Turning on with a period of 0 starts no timer.
  if (e.on && e.timerId == 0 && e.seconds != 0) StartTimer(window, e);
  else if (!e.on) StopTimer(e);
}

bool AutoRefresh::SetSeconds(uint64_t window, int seconds) {
  if (seconds < kMinSeconds || seconds > kMaxSeconds) return false;
  Entry& e = EntryOf(window);
  e.seconds = seconds;
  options_.autoRefresh = seconds;
  if (settingsChanged_) settingsChanged_();
  // A new period takes effect at once only while the entry is on; otherwise it waits for the next
  // Toggle.
  if (e.on) StartTimer(window, e);
  return true;
}

void AutoRefresh::Forget(uint64_t window) {
  auto it = entries_.find(window);
  if (it == entries_.end()) return;
  StopTimer(it->second);
  entries_.erase(it);
}

void AutoRefresh::OnTimer(int id) {
  auto t = byTimer_.find(id);
  if (t == byTimer_.end()) return;
  const uint64_t window = t->second;
  // A tick for a window that no longer exists removes its entry and timer.
  if (!host_.Exists(window)) {
    Forget(window);
    return;
  }
  const Entry& e = EntryOf(window);
  // The active window is not reloaded, but its timer keeps running.
  if (e.on && !host_.IsActive(window)) host_.RefreshCompletely(window);
}

}  // namespace tavi::view
