/*
 * Tests AutoScroll and AutoRefresh against fake timers and a FakeWindows host that records scrolls
 * and refreshes per window id. AutoScroll starts one periodic timer for the active window, either
 * at once or only after its page finishes loading. It takes its period from the speed or from the
 * mouse over the scroll bar, and it writes its switches back into Options. AutoRefresh runs one
 * timer per window and refreshes a window only while that window is not active.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fakes/FakeTimers.h"
#include "settings/Options.h"
#include "view/AutoScroll.h"

namespace tavi::view {
namespace {

// Windows by id: which is active, their progress, pixels scrolled, refreshes.
class FakeWindows : public AutoScrollHost, public AutoRefreshHost {
 public:
  uint64_t active = 1;
  std::map<uint64_t, int> progress;
  std::map<uint64_t, int> scrolled;
  std::map<uint64_t, int> refreshed;
  std::set<uint64_t> closed;
  std::optional<CursorSpot> cursor;

  uint64_t ActiveWindow() const override { return active; }
  // An unknown window reports -1, which the tests use as "the top document has completed".
  int Progress(uint64_t w) const override {
    auto it = progress.find(w);
    return it == progress.end() ? -1 : it->second;
  }
  bool Closing(uint64_t) const override { return false; }
  void ScrollDown(uint64_t w) override { ++scrolled[w]; }
  std::optional<CursorSpot> Cursor(uint64_t) const override { return cursor; }
  bool Exists(uint64_t w) const override { return !closed.count(w); }
  bool IsActive(uint64_t w) const override { return w == active; }
  // Setting progress to 0 makes a refreshed window look as if it is loading again.
  void RefreshCompletely(uint64_t w) override {
    ++refreshed[w];
    progress[w] = 0;
  }
};

// The fixture starts from speed 1, "after loading" on, speed seed 100 and a 60 s refresh.
// AutoScroll and AutoRefresh share the same timers, windows and options, and both callbacks count
// into changes.
class AutoScrollTest : public ::testing::Test {
 protected:
  AutoScrollTest() {
    options.autoScrollSpeed = 1;
    options.autoScrollAfterLoad = 1;
    options.speedSeed = 100;
    options.autoRefresh = 60;
  }
  settings::Options options;
  fakes::FakeTimers timers;
  FakeWindows windows;
  int changes = 0;
  AutoScroll scroll{timers, windows, options, [this] { ++changes; }};
  AutoRefresh refresh{timers, windows, options, [this] { ++changes; }};
};

TEST(ScrollInterval, SpeedFormula) {
  struct Case {
    int seed, speed, ms;
  };
  // The rows fit (seed + 26) / speed with integer division, where a seed of 0 acts as 100. For
  // example, seed 100 at speed 1 gives 126, and seed 50 at speed 3 gives 76 / 3 = 25. Speed 0
  // gives 0.
  const Case cases[] = {{100, 1, 126}, {100, 2, 63}, {100, 3, 42}, {50, 3, 25}, {0, 1, 126}, {0, 3, 42},
                        {200, 1, 226}, {1, 1, 27},   {100, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(ScrollInterval(c.seed, c.speed), c.ms) << c.seed << "/" << c.speed;
}

TEST_F(AutoScrollTest, ScrollsTheActiveWindowOnePixelPerTickOnceItsPageHasLoaded) {
  windows.progress[1] = 40;
  scroll.ToggleThisWindow();  // stored in "UseAutoScroll"
  EXPECT_EQ(options.useAutoScroll, 1);
  EXPECT_FALSE(scroll.Running()) << "loading with 'after downloading' on";
  scroll.OnProgress(80);
  EXPECT_FALSE(scroll.Running());
  windows.progress[1] = -1;
  scroll.StartIfDue();  // the top document completed
  ASSERT_TRUE(scroll.Running());
  EXPECT_EQ(timers.PeriodOf(scroll, AutoScroll::kTimerId), 126);
  // At 126 ms a tick, 1260 ms is ten ticks, and each tick scrolls one pixel.
  timers.Advance(1260);
  EXPECT_EQ(windows.scrolled[1], 10);

  // A new page starting stops it; the next page's completion starts it again.
  windows.progress[1] = 5;
  scroll.OnProgress(5);
  EXPECT_FALSE(scroll.Running());
  windows.progress[1] = 100;
  scroll.OnProgress(100);
  EXPECT_TRUE(scroll.Running());

  // The faster speed restarts it at once and is stored in "SrSpeed".
  scroll.SetSpeed(3);
  EXPECT_EQ(options.autoScrollSpeed, 3);
  // 126 / 3 = 42 ms, so the running timer was restarted with the new period.
  EXPECT_EQ(timers.PeriodOf(scroll, AutoScroll::kTimerId), 42);
  scroll.ToggleThisWindow();
  EXPECT_FALSE(scroll.Running());
}

TEST_F(AutoScrollTest, WithoutAfterLoadItStartsAtTheFirstProgress) {
  scroll.ToggleAfterLoad();
  EXPECT_EQ(options.autoScrollAfterLoad, 0);
  windows.progress[1] = 30;
  scroll.ToggleThisWindow();
  EXPECT_TRUE(scroll.Running());
}

TEST_F(AutoScrollTest, OnlyTheActiveWindowScrolls) {
  scroll.ToggleThisWindow();  // window 1
  ASSERT_TRUE(scroll.Running());
  windows.active = 2;  // another tab: its own switch is off
  // Each switch is reported as the old window going inactive and then the new one going active.
  scroll.OnActivated(1, false);
  scroll.OnActivated(2, true);
  EXPECT_FALSE(scroll.Running());
  timers.Advance(1000);
  EXPECT_EQ(windows.scrolled[1], 0);
  windows.active = 1;
  scroll.OnActivated(2, false);
  scroll.OnActivated(1, true);
  EXPECT_EQ(scroll.RunningWindow(), 1u);

  // "All windows" makes every window scroll, and is not stored.
  scroll.ToggleAllWindows();
  windows.active = 2;
  scroll.OnActivated(1, false);
  scroll.OnActivated(2, true);
  EXPECT_EQ(scroll.RunningWindow(), 2u);
  scroll.ToggleAllWindows();
  EXPECT_FALSE(scroll.Running()) << "window 2's own switch is off";
}

TEST_F(AutoScrollTest, OpenedWindowsTakeTheOpenersSwitchesOthersTheSettings) {
  scroll.SetSpeed(2);
  scroll.ToggleThisWindow();
  scroll.InheritSwitches(1, 5);
  // Window 5 was opened from window 1, so it copies window 1's speed and switch. Window 6 has no
  // opener, so it reads the current options, including the speed changed afterwards.
  EXPECT_EQ(scroll.SwitchesOf(5).speed, 2);
  EXPECT_TRUE(scroll.SwitchesOf(5).thisWindow);
  options.autoScrollSpeed = 3;
  EXPECT_EQ(scroll.SwitchesOf(6).speed, 3);
  EXPECT_FALSE(scroll.SwitchesOf(6).thisWindow);
}

TEST_F(AutoScrollTest, MouseOverTheScrollBarSteersTheSpeed) {
  scroll.SetMetrics({16, 16});
  scroll.ToggleMouseControl();
  EXPECT_EQ(options.mouseControlsScrollSpeed, 1);
  scroll.ToggleThisWindow();
  ASSERT_TRUE(scroll.Running());
  // With mouse control on and the cursor off the strip, the timer runs at the standing-still
  // period, 950 ms in the rows below.
  EXPECT_EQ(scroll.interval(), AutoScroll::kStandStill);
  timers.Advance(950);
  EXPECT_EQ(windows.scrolled[1], 0) << "ticks at 950 ms stand still";

  struct Case {
    CursorSpot at;
    int interval;
  };
  // View 800 x 416: the strip is x 784..800, y 1..400.
  const Case cases[] = {
      {{790, 400, 800, 416}, 1},    // bottom of the strip: fastest
      {{790, 200, 800, 416}, 401},  // half way
      {{790, 202, 800, 416}, 401},  // 397 is within 5 ms: kept
      {{790, 1, 800, 416}, 799},    // top
      {{700, 200, 800, 416}, 950},  // off the strip: stands still
      {{790, 410, 800, 416}, 950},  // on the arrow
      {{790, 0, 800, 416}, 950},
  };
  for (const Case& c : cases) {
    windows.cursor = c.at;
    timers.Fire(scroll, AutoScroll::kTimerId);
    EXPECT_EQ(scroll.interval(), c.interval) << c.at.x << "," << c.at.y;
  }
  scroll.ToggleMouseControl();
  // With mouse control off, speed 1 gives 126 ms again.
  EXPECT_EQ(scroll.interval(), 126) << "back to the speed";
}

TEST(RefreshItemText, PeriodInTheText) {
  // A trailing "(n)" is replaced by the new period, and any other text, even "(x" or an empty one,
  // has "(n)" appended.
  EXPECT_EQ(RefreshItemText("Use Auto Refresh", 60), "Use Auto Refresh(60)");
  EXPECT_EQ(RefreshItemText("Use Auto Refresh(60)", 15), "Use Auto Refresh(15)");
  EXPECT_EQ(RefreshItemText("(x", 5), "(x(5)");
  EXPECT_EQ(RefreshItemText("", 5), "(5)");
}

TEST_F(AutoScrollTest, AutoRefreshReloadsOnlyInTheBackground) {
  EXPECT_EQ(refresh.Seconds(2), 60);
  refresh.Toggle(2);
  EXPECT_TRUE(refresh.On(2));
  windows.active = 1;
  // Window 2 stays in the background, so 180 s on its 60 s timer gives three refreshes.
  timers.Advance(180 * 1000);
  EXPECT_EQ(windows.refreshed[2], 3);
  windows.active = 2;  // looked at: never refreshed by its timer
  // While window 2 is active its ticks still come but refresh nothing.
  timers.Advance(120 * 1000);
  EXPECT_EQ(windows.refreshed[2], 3);

  // A new period restarts the timer and becomes the default of later windows.
  windows.active = 1;
  // Periods outside 1..10000 seconds are refused and change nothing.
  EXPECT_FALSE(refresh.SetSeconds(2, 0));
  EXPECT_FALSE(refresh.SetSeconds(2, 10001));
  EXPECT_TRUE(refresh.SetSeconds(2, 10));
  EXPECT_EQ(options.autoRefresh, 10);
  EXPECT_EQ(refresh.Seconds(9), 10);
  // The timer restarted at 10 s, so 30 s adds three refreshes: 3 + 3 = 6.
  timers.Advance(30 * 1000);
  EXPECT_EQ(windows.refreshed[2], 6);

  // Two windows have timers of their own.
  refresh.Toggle(3);
  EXPECT_TRUE(refresh.TimerRunning(3));
  // Each window ticks on its own 10 s timer, so each gets one more refresh.
  timers.Advance(10 * 1000);
  EXPECT_EQ(windows.refreshed[3], 1);
  EXPECT_EQ(windows.refreshed[2], 7);

  refresh.Toggle(2);
  EXPECT_FALSE(refresh.TimerRunning(2));
  // Window 2 is off, while window 3 keeps its 10 s timer and goes from 1 to 7 refreshes in these
  // 60 s.
  timers.Advance(60 * 1000);
  EXPECT_EQ(windows.refreshed[2], 7);

  windows.closed.insert(3);  // gone: its timer stops at its next tick
  timers.Advance(20 * 1000);
  // The count stays at 7: the closed window's tick finds it gone, stops the timer and refreshes
  // nothing.
  EXPECT_EQ(windows.refreshed[3], 7);
  EXPECT_FALSE(refresh.TimerRunning(3));
}

}  // namespace
}  // namespace tavi::view
