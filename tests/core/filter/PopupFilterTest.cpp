/*
 * Tests the automatic popup decision at three levels: DecideAutoFilter as a pure function over a
 * table of press timings, page progress, busy flag and clicked tag; SecondsBetween over a 32-bit
 * counter that wraps; and PopupFilter::Allow, which drives both through a fake clock, an
 * IniDocument and a fake browser control. The fixture starts every test with the opener's auto
 * filter on and its progress at 40, which means loading. MarkerWatchingControl records the
 * InAutoFilter setting whenever Busy is asked, so the tests can see the marker's value during the
 * decision as well as after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "fakes/FakeBrowserControl.h"
#include "fakes/FakeClock.h"
#include "filter/PopupFilter.h"
#include "settings/IniDocument.h"

using tavi::filter::AutoFilterDecision;
using tavi::filter::AutoFilterInput;
using tavi::filter::DecideAutoFilter;
using tavi::filter::PopupFilter;
using tavi::filter::SecondsBetween;

namespace {

// Stands for an elapsed time that cannot be measured; the last row uses it for "no clock".
constexpr std::optional<double> kNone = std::nullopt;

// One case: the two presses (pending flag and seconds since), progress, busy flag and clicked tag
// go in; the expected verdict and progress come out. As the row texts use it, -1 is a settled
// page, -10 a page that finished unseen, and other values mean loading.
struct Row {
  const char* what;
  bool leftPending;
  std::optional<double> left;  // seconds since the left press
  bool rightPending;
  std::optional<double> right;
  int progress;
  bool busy;
  const char* tag;
  bool allow;
  int progressAfter;
};

// "no press" is a stamp far in the past, as a zero stamp reads.
constexpr double kLongAgo = 3000.0;

// Worked pair: a left press 2 s ago while loading is refused on "DIV" but allowed on "A", because
// only a press on a link counts after 0.7 s. Right presses count up to 5 s, not at 6. Only busy
// controls on settled (-1) or finished-unseen (-10) pages move progress to 0.
TEST(AutoFilterDecision, CaseTable) {
  const Row rows[] = {
      {"0.5 s after a left press, loading", true, 0.5, false, kLongAgo, 50, true, "", true, 50},
      {"0.7 s is still recent", true, 0.7, false, kLongAgo, 50, true, "", true, 50},
      {"2 s after a left press, loading, not on a link", true, 2.0, false, kLongAgo, 50, true, "DIV", false, 50},
      {"2 s after a left press on a link", true, 2.0, false, kLongAgo, 50, true, "A", true, 50},
      {"the tag must be exactly A", true, 2.0, false, kLongAgo, 50, true, "a", false, 50},
      {"a link pressed 5 s ago no longer counts", true, 5.0, false, kLongAgo, 50, true, "A", false, 50},
      {"2 s after a left press, page settled", true, 2.0, false, kLongAgo, -1, false, "", true, -1},
      {"settled page whose control is busy counts as loading", true, 2.0, false, kLongAgo, -1, true, "A", false, 0},
      {"finished unseen: the link is not looked at", true, 2.0, false, kLongAgo, -10, false, "A", false, -10},
      {"finished unseen and busy becomes loading", true, 2.0, false, kLongAgo, -10, true, "A", false, 0},
      {"finished unseen, a fresh click", true, 0.3, false, kLongAgo, -10, false, "", true, -10},
      {"a press already followed by its navigation", false, 0.5, false, kLongAgo, 50, true, "A", false, 50},
      {"3 s after a right press", false, kLongAgo, true, 3.0, 50, true, "", true, 50},
      {"5 s after a right press", false, kLongAgo, true, 5.0, 50, true, "", true, 50},
      {"6 s after a right press", false, kLongAgo, true, 6.0, 50, true, "", false, 50},
      {"a right press already followed", false, kLongAgo, false, 1.0, 50, true, "", false, 50},
      {"no press during loading", false, kLongAgo, false, kLongAgo, 30, true, "", false, 30},
      {"no press, page settled", false, kLongAgo, false, kLongAgo, -1, false, "", true, -1},
      {"no press, settled but busy", false, kLongAgo, false, kLongAgo, -1, true, "", false, 0},
      {"no press, finished unseen", false, kLongAgo, false, kLongAgo, -10, false, "", false, -10},
      {"no clock: allowed", false, kNone, false, kNone, 30, true, "", true, 30},
  };
  // Each row fills a fresh input; r.what names the failing case.
  for (const Row& r : rows) {
    AutoFilterInput in;
    in.leftClickPending = r.leftPending;
    in.sinceLeftClick = r.left;
    in.rightClickPending = r.rightPending;
    in.sinceRightClick = r.right;
    in.progress = r.progress;
    in.busy = r.busy;
    in.clickTag = r.tag;
    EXPECT_EQ(DecideAutoFilter(in), (AutoFilterDecision{r.allow, r.progressAfter})) << r.what;
  }
}

// Worked wrap: from 0xFFFFFFFF - 99999 it takes 100000 ticks to reach 0, then 400000 more, so
// 500000 ticks at 1000000 per second give 0.5 s.
TEST(AutoFilterDecision, ElapsedTimeSurvivesTheCounterWrap) {
  const uint64_t f = 1'000'000;
  EXPECT_DOUBLE_EQ(*SecondsBetween(0xFFFFFFFFu - 99'999u, 400'000u, f), 0.5);
  EXPECT_DOUBLE_EQ(*SecondsBetween(100u, 2'000'100u, f), 2.0);
  // Only the low 32 bits of the frequency count; none means no clock.
  EXPECT_FALSE(SecondsBetween(1, 2, uint64_t{1} << 32).has_value());
  // The frequency's low 32 bits are 1000, so 1000 ticks make 1.0 s.
  EXPECT_DOUBLE_EQ(*SecondsBetween(0, 1000, (uint64_t{1} << 32) + 1000), 1.0);
}

// A control whose busy flag reads the marker at the moment the filter asks.
class MarkerWatchingControl : public tavi::fakes::FakeBrowserControl {
 public:
  // Holds a reference, so the settings must outlive the control; the fixture declares them first.
  explicit MarkerWatchingControl(const tavi::settings::IniDocument& settings) : settings_(settings) {}
  bool Busy() const override {
    // GetInt falls back to -1 when the key is absent, so -1 here means the marker was missing when
    // Busy was called.
    markerSeen = settings_.GetInt("Settings", "InAutoFilter", -1);
    return FakeBrowserControl::Busy();
  }
  // -2 can only remain if Busy was never called, since the read above always stores -1 or a stored
  // value.
  mutable int markerSeen = -2;

 private:
  const tavi::settings::IniDocument& settings_;
};

class PopupFilterTest : public ::testing::Test {
 protected:
  // The marker starts at 0 so the tests can check that it is set back to 0 afterwards.
  PopupFilterTest() {
    settings.Parse("[Settings]\r\nInAutoFilter=0\r\n");
    opener.autoPopupFilter = true;
    opener.progress = 40;  // loading
  }
  // A left press `seconds` ago, the counter having wrapped since.
  void LeftPressAgo(double seconds) {
    // The counter starts 200000 ticks below 2^32, so an advance of more than 200000 ticks wraps
    // it.
    clock.SetCounter((uint64_t{1} << 32) - 200'000);
    // The press is stamped with the low 32 bits, the same width the filter measures against.
    opener.leftClickTime = clock.CounterLow32();
    opener.leftClickPending = true;
    clock.AdvanceSeconds(seconds);
  }
  int Marker() const { return settings.GetInt("Settings", "InAutoFilter", -1); }

  tavi::fakes::FakeClock clock;
  tavi::settings::IniDocument settings;
  MarkerWatchingControl control{settings};
  tavi::filter::PopupOpener opener;
  PopupFilter filter{clock, settings};
};

// The same press ages past the recent window: allowed at 0.5 s, refused at 2 s, and allowed again
// at 2 s once it was on a link.
TEST_F(PopupFilterTest, ClickJustBeforeTheCounterWrapsStillCounts) {
  LeftPressAgo(0.5);
  ASSERT_LT(clock.CounterLow32(), opener.leftClickTime);  // wrapped
  EXPECT_TRUE(filter.Allow(opener, control));

  LeftPressAgo(2.0);
  EXPECT_FALSE(filter.Allow(opener, control));
  EXPECT_FALSE(opener.leftClickPending);  // a refusal forgets the press

  // LeftPressAgo sets the pending flag again, since the refusal before it cleared it.
  LeftPressAgo(2.0);
  opener.clickElementTag = "A";
  EXPECT_TRUE(filter.Allow(opener, control));
}

// Both an allowed and a refused decision show the marker at 1 inside Busy and at 0 once Allow
// returns.
TEST_F(PopupFilterTest, MarkerIsSetWhileDecidingAndClearedAfterwards) {
  LeftPressAgo(0.2);
  EXPECT_TRUE(filter.Allow(opener, control));
  EXPECT_EQ(control.markerSeen, 1);
  EXPECT_EQ(Marker(), 0);

  // Reset, so the second call must prove on its own that it sets the marker.
  control.markerSeen = -2;
  LeftPressAgo(3.0);
  EXPECT_FALSE(filter.Allow(opener, control));
  EXPECT_EQ(control.markerSeen, 1);
  EXPECT_EQ(Marker(), 0);
}

// Parsing empty text removes the marker key, which shows that neither path below writes it.
TEST_F(PopupFilterTest, OpenerWithoutAutoFilterOrBeingClosedIsNotDecided) {
  settings.Parse("");
  opener.autoPopupFilter = false;
  EXPECT_TRUE(filter.Allow(opener, control));  // no press at all, still loading
  opener.autoPopupFilter = true;
  opener.closing = true;
  LeftPressAgo(0.1);
  // A closing opener is refused even right after a press, without asking Busy.
  EXPECT_FALSE(filter.Allow(opener, control));
  EXPECT_FALSE(settings.HasKey("Settings", "InAutoFilter"));  // never touched
  EXPECT_EQ(control.markerSeen, -2);
}

// A settled page whose control is busy is refused and moved to progress 0. From then on only a
// recent press lets a window through, and a settled page that is not busy stays at -1.
TEST_F(PopupFilterTest, SettledPageWithABusyControlIsMarkedLoading) {
  opener.progress = -1;
  control.SetBusy(true);
  EXPECT_FALSE(filter.Allow(opener, control));
  EXPECT_EQ(opener.progress, 0);
  // Now it is loading: only a click lets a window through.
  LeftPressAgo(0.3);
  EXPECT_TRUE(filter.Allow(opener, control));
  control.SetBusy(false);
  opener.progress = -1;
  EXPECT_TRUE(filter.Allow(opener, control));
  EXPECT_EQ(opener.progress, -1);
}

// With a frequency whose low 32 bits are 0 there is no clock, so the request opens, and the marker
// still ends at 0.
TEST_F(PopupFilterTest, WithoutAClockEveryRequestOpens) {
  clock.SetFrequency(uint64_t{1} << 32);  // low 32 bits 0
  EXPECT_TRUE(filter.Allow(opener, control));
  EXPECT_EQ(Marker(), 0);
}

}  // namespace
