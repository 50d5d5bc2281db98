#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/Timers.h"

namespace tavi::settings {
struct Options;
}

namespace tavi::view {

// A window's auto-scroll switches.
struct ScrollSwitches {
  int speed = 1;           // 1 slow, 2 medium, 3 fast
  bool afterLoad = true;   // "Auto Scrolling after downloading": not while the page loads
  bool thisWindow = false; // "&Current Window Uses Auto Scrolling"
};

// The cursor over a window's view (client coordinates) and the view's size.
struct CursorSpot {
  int x = 0, y = 0;
  int width = 0, height = 0;
};

// The vertical scroll bar's width and the height of its arrow.
struct ScrollBarMetrics {
  int width = 16;
  int arrowHeight = 16;
};

// What auto-scrolling needs of the windows. Windows are named by their ids.
class AutoScrollHost {
 public:
  virtual ~AutoScrollHost() = default;
  // The active window; 0 when there is none.
  virtual uint64_t ActiveWindow() const = 0;
  // The window's `progress` (0..100 loading, negative idle).
  virtual int Progress(uint64_t window) const = 0;
  virtual bool Closing(uint64_t window) const = 0;
  // Scrolls the window's page one pixel down.
  virtual void ScrollDown(uint64_t window) = 0;
  // Where the cursor is over the window's view; nothing when unknown.
  virtual std::optional<CursorSpot> Cursor(uint64_t window) const = 0;
};

// Period of the auto-scroll timer for a speed: (factor x 100 + 26) / speed ms,
// truncated; the factor is "SpeedSeed" x 0.01, or 1.0 when it is 0.
int ScrollInterval(int speedSeed, int speed);

// Auto-scrolling. Only the active window scrolls, so one timer (2132) serves
// the program; each window keeps its own switches. "All Windows Use Auto
// Scrolling" starts off at every start and is not saved.
class AutoScroll : public platform::TimerSink {
 public:
  static constexpr int kTimerId = 2132;
  // The period that stands still (ticks at it do not scroll).
  static constexpr int kStandStill = 950;

  AutoScroll(platform::Timers& timers, AutoScrollHost& host, settings::Options& options,
             std::function<void()> settingsChanged);
  ~AutoScroll() override;
  AutoScroll(const AutoScroll&) = delete;
  AutoScroll& operator=(const AutoScroll&) = delete;

  // A window's switches (a window seen for the first time takes "SrSpeed" and
  // "AutoScrollAfterDL", with its own switch off).
  const ScrollSwitches& SwitchesOf(uint64_t window);
  // A window opened for `opener` takes the opener's switches.
  void InheritSwitches(uint64_t opener, uint64_t window);
  // The window is gone.
  void Forget(uint64_t window);
  void SetMetrics(ScrollBarMetrics metrics) { metrics_ = metrics; }

  // --- The rules ------------------------------------------------------------
  // RestartAutoScroll(a) on the active window.
  void Restart(int a);
  // The start rule on the active window.
  void StartIfDue();
  // Progress of the active window: a new page starting (0 < p < 20) stops a
  // running timer; then the start rule.
  void OnProgress(int progress);
  // A window became active (the start rule) or stopped being it (its timer stops).
  void OnActivated(uint64_t window, bool active);
  void Stop();

  bool Running() const { return running_ != 0; }
  uint64_t RunningWindow() const { return running_; }
  int interval() const { return interval_; }
  bool allWindows() const { return allWindows_; }

  // --- Commands ----------------------------------------------------------------
  void SetSpeed(int speed);    // "&Slow", "&Medium", "&Fast"
  void ToggleAfterLoad();      // "Auto Scrolling after downloading"
  void ToggleThisWindow();     // "&Current Window Uses Auto Scrolling"
  void ToggleAllWindows();     // "All Windows Use Auto Scrolling"
  void ToggleMouseControl();   // "Use Mouse to Control Speed"

  void OnTimer(int id) override;

 private:
  ScrollSwitches& Mutable(uint64_t window);
  bool SwitchedOn(const ScrollSwitches& s) const { return s.thisWindow || allWindows_; }
  bool MouseControl() const;
  void StartTimer(uint64_t window, int interval);

  platform::Timers& timers_;
  AutoScrollHost& host_;
  settings::Options& options_;
  std::function<void()> settingsChanged_;
  std::map<uint64_t, ScrollSwitches> switches_;
  ScrollBarMetrics metrics_;
  bool allWindows_ = false;
  uint64_t running_ = 0;  // the window the timer runs for
  int interval_ = 0;
};

// What auto-refreshing needs of the windows.
class AutoRefreshHost {
 public:
  virtual ~AutoRefreshHost() = default;
  virtual bool Exists(uint64_t window) const = 0;
  virtual bool IsActive(uint64_t window) const = 0;
  // Reloads the window's page bypassing the cache (its `progress` becomes 0).
  virtual void RefreshCompletely(uint64_t window) = 0;
};

// "Use Auto Refresh"'s item text for a period: the text before its first "("
// (unless "(" is the first character), then "(", the seconds, ")".
std::string RefreshItemText(const std::string& text, int seconds);

// Auto-refreshing: a timer per window that reloads it every given number of
// seconds while it is in the background.
class AutoRefresh : public platform::TimerSink {
 public:
  static constexpr int kFirstTimerId = 3132;
  static constexpr int kMinSeconds = 1;
  static constexpr int kMaxSeconds = 10000;

  AutoRefresh(platform::Timers& timers, AutoRefreshHost& host, settings::Options& options,
              std::function<void()> settingsChanged);
  ~AutoRefresh() override;
  AutoRefresh(const AutoRefresh&) = delete;
  AutoRefresh& operator=(const AutoRefresh&) = delete;

  bool On(uint64_t window) const;
  // The window's period (a window seen first takes "AutoRefresh").
  int Seconds(uint64_t window) const;
  // "Use Auto Refresh".
  void Toggle(uint64_t window);
  // "Set Refresh Frequency" answered with `seconds` (1..10000; others are
  // refused): the window's period and the default for later windows.
  bool SetSeconds(uint64_t window, int seconds);
  void Forget(uint64_t window);
  bool TimerRunning(uint64_t window) const;

  void OnTimer(int id) override;

 private:
  struct Entry {
    bool on = false;
    int seconds = 60;
    int timerId = 0;
  };
  Entry& EntryOf(uint64_t window);
  void StartTimer(uint64_t window, Entry& e);
  void StopTimer(Entry& e);

  platform::Timers& timers_;
  AutoRefreshHost& host_;
  settings::Options& options_;
  std::function<void()> settingsChanged_;
  std::map<uint64_t, Entry> entries_;
  std::map<int, uint64_t> byTimer_;
};

}  // namespace tavi::view
