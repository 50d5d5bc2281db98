/*
 * Tests HistoryList, which keeps its own list of visited addresses and titles and builds back and
 * forward drop-down menus from it, plus the free functions that build the same menus straight from
 * a platform travel log. The fixture plays the view's part: it keeps a simulated browser history
 * length and position, and every arrival sets the address, updates the list, sets the title and
 * updates again. Each update receives Inputs derived from that simulated state, so the list sees
 * the same numbers a real browser would report.
 */
#include "view/HistoryList.h"

#include <gtest/gtest.h>

namespace tavi::view {
namespace {

using Inputs = HistoryList::Inputs;

// Drives the list the way the view does for a sequence of navigations.
class HistoryListTest : public ::testing::Test {
 protected:
  // Reads and changes only the list under test; each test gets a fresh one.
  HistoryList list;
  // Simulated browser history: current starts at -1 so the first Visit yields length 1 and current
  // 0.
  int length = 0;
  int current = -1;

  // Inputs in order: history length, whether a step back exists, whether a step forward exists,
  // and a last flag that this fixture always leaves false.
  Inputs In() const { return {length, current > 0, current + 1 < length, false}; }

  void Visit(const std::string& url, const std::string& title) {
    // A new page drops every entry after the current one, as a browser does: with current 1 after
    // going back from 3, the length becomes 3 and current 2.
    length = current + 2;
    current = length - 1;
    Arrive(url, title);
  }
  // Two updates per arrival, once with only the address and once after the title, matching the
  // order in which the view learns them.
  void Arrive(const std::string& url, const std::string& title) {
    list.SetCurrentUrl(url);
    list.UpdateHistoryList(url, In());
    list.SetCurrentTitle(title);
    list.UpdateHistoryList(url, In());
  }
};

// The blank page leaves the probe unfinished; the first real address with the last flag true
// switches the list to the travel log and it keeps no addresses of its own.
TEST_F(HistoryListTest, BlankPageWaitsForTheProbeAndATravelLogStopsTheList) {
  list.UpdateHistoryList("about:blank", {1, false, false, true});
  EXPECT_FALSE(list.TravelLogProbed());
  list.UpdateHistoryList("http://a/", {1, false, false, true});
  EXPECT_TRUE(list.UsesTravelLog());
  EXPECT_TRUE(list.Urls().empty());
}

TEST_F(HistoryListTest, GrowsWithNavigationsAndMenusListNeighbours) {
  Visit("http://a/", "A");
  Visit("http://b/", "");
  Visit("http://c/", "C");
  EXPECT_EQ(list.Urls(), (std::vector<std::string>{"http://a/", "http://b/", "http://c/"}));
  // The second page had an empty title, so its address stands in as the title.
  EXPECT_EQ(list.Titles(), (std::vector<std::string>{"A", "http://b/", "C"}));
  EXPECT_EQ(list.Index(), 2);
  // Nearest entry first, and each item carries the number of steps back it takes.
  EXPECT_EQ(list.BackMenu(), (std::vector<HistoryMenuItem>{{"http://b/", 1}, {"A", 2}}));
  EXPECT_TRUE(list.ForwardMenu().empty());
}

TEST_F(HistoryListTest, GoingBackByTwoMovesTheIndexThenFindsTheAddress) {
  Visit("http://a/", "A");
  Visit("http://b/", "B");
  Visit("http://c/", "C");
  Visit("http://d/", "D");
  // The second item of the back drop-down: GoBackBy(2).
  const auto back = list.BackMenu();
  ASSERT_GE(back.size(), 2u);
  // The pending steps are recorded before the page arrives; the arrival then uses them to move the
  // index and checks the address.
  list.WentBack(back[1].steps);
  // Mirror the browser's own position change before the arrival is reported.
  current -= 2;
  Arrive("http://b/", "B");
  EXPECT_EQ(list.Index(), 1);
  EXPECT_EQ(list.PendingSteps(), 0);
  EXPECT_EQ(list.BackMenu(), (std::vector<HistoryMenuItem>{{"A", 1}}));
  EXPECT_EQ(list.ForwardMenu(), (std::vector<HistoryMenuItem>{{"C", 1}, {"D", 2}}));
}

TEST_F(HistoryListTest, ANewPageAfterGoingBackCutsTheForwardEntries) {
  for (const char* u : {"http://1/", "http://2/", "http://3/", "http://4/"}) Visit(u, u);
  list.WentBack(2);
  current -= 2;
  Arrive("http://2/", "http://2/");
  // From index 1 of four entries, the new page replaces entries 2 and 3.
  Visit("http://x/", "X");
  EXPECT_EQ(list.Urls(), (std::vector<std::string>{"http://1/", "http://2/", "http://x/"}));
  EXPECT_TRUE(list.ForwardMenu().empty());
}

TEST_F(HistoryListTest, MenusHoldAtMostNineItems) {
  // After 15 visits the index is 14 with 14 entries behind it, but only the nearest nine appear.
  for (int i = 0; i < 15; ++i) Visit("http://p" + std::to_string(i) + "/", "");
  EXPECT_EQ(list.BackMenu().size(), 9u);
  EXPECT_EQ(list.BackMenu().front().steps, 1);
}

TEST_F(HistoryListTest, UnreadableLengthOnlyClearsPendingSteps) {
  Visit("http://a/", "A");
  list.WentBack(3);
  // A missing length does nothing but drop the pending steps; a negative length at 90 leaves the
  // single address in place.
  list.UpdateHistoryList("http://a/", {std::nullopt, false, false, false});
  EXPECT_EQ(list.PendingSteps(), 0);
  list.UpdateHistoryList("http://a/", {-4, true, true, false});
  EXPECT_EQ(list.Urls().size(), 1u);
}

TEST(TravelLogMenu, ListsEntriesAroundTheCurrentOne) {
  platform::HistoryList history;
  // Entry fields are title then address; entry 3 has an empty title, so its item shows the address
  // u3. From index 4 there are four entries back and nine ahead.
  for (int i = 0; i < 14; ++i) history.entries.push_back({i == 3 ? "" : "T" + std::to_string(i), "u" + std::to_string(i)});
  history.currentIndex = 4;
  const auto back = TravelLogBackMenu(history);
  EXPECT_EQ(back, (std::vector<HistoryMenuItem>{{"u3", 1}, {"T2", 2}, {"T1", 3}, {"T0", 4}}));
  const auto forward = TravelLogForwardMenu(history);
  ASSERT_EQ(forward.size(), 9u);
  EXPECT_EQ(forward.front(), (HistoryMenuItem{"T5", 1}));
  EXPECT_EQ(forward.back(), (HistoryMenuItem{"T13", 9}));
  // An empty travel log gives an empty menu.
  EXPECT_TRUE(TravelLogBackMenu({}).empty());
}

}  // namespace
}  // namespace tavi::view
