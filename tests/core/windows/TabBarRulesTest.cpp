/*
 * Checks the pure rules behind the tab bar: cutting titles by bytes or characters without
 * splitting UTF-8 sequences, eliding text to a pixel width and choosing the automatic tab width.
 * Further rules cover the geometry of the close spot, bar height and item layout, the mapping of
 * click settings to commands or the tab menu, and the drawing style and borders read from options.
 * Each rule is a free function fed plain values, so most checks are tables of inputs and expected
 * results.
 */
#include "windows/TabBarRules.h"

#include <gtest/gtest.h>

#include "settings/KeyTable.h"

namespace tavi::windows {
namespace {

TEST(TabBarRulesTest, CutTabTitleKeepsAtMostTheByteLimitAndNeverSplitsACharacter) {
  // Each row gives a title, the byte limit and the expected cut; a zero or negative limit yields
  // an empty string.
  struct Case {
    const char* title;
    int maxBytes;
    const char* expected;
  } cases[] = {
      {"A title longer than twenty bytes", 20, "A title longer than "},
      {"Exactly twenty bytes", 20, "Exactly twenty bytes"},
      {"Short", 20, "Short"},
      {"", 20, ""},
      {"Anything", 0, ""},
      {"Anything", -3, ""},
      // "ä" is 2 bytes: the limit falls inside it, so it goes whole.
      {"abcdefghijklmnopqrs\xC3\xA4xyz", 20, "abcdefghijklmnopqrs"},
      {"abcdefghijklmnopqr\xC3\xA4xyz", 20, "abcdefghijklmnopqr\xC3\xA4"},
      // Six 3-byte characters are 18 bytes; the seventh does not fit in 20.
      {"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD", 20,
       "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87"},
      // A 4-byte character starting at byte 17.
      {"0123456789abcdefg\xF0\x9F\x98\x80!", 20, "0123456789abcdefg"},
      {"0123456789abcdef\xF0\x9F\x98\x80!", 20, "0123456789abcdef\xF0\x9F\x98\x80"},
      // Bytes that are not UTF-8 count one by one.
      {"\x80\x80\x80\x80\x80", 3, "\x80\x80\x80"},
      {"ab\xE4\xB8", 3, "ab\xE4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutTabTitle(c.title, c.maxBytes), c.expected) << c.title << " / " << c.maxBytes;
  }
}

TEST(TabBarRulesTest, CutToCharactersCountsCodePoints) {
  // Unlike CutTabTitle, the limit counts code points: two two-byte letters keep four bytes.
  EXPECT_EQ(CutToCharacters(std::string(100, 'x'), 79), std::string(79, 'x'));
  EXPECT_EQ(CutToCharacters("\xC3\xA4\xC3\xB6\xC3\xBC", 2), "\xC3\xA4\xC3\xB6");
  EXPECT_EQ(CutToCharacters("short", 79), "short");
  EXPECT_EQ(CutToCharacters("abc", 0), "");
}

TEST(TabBarRulesTest, ElideTabTextEndsWithThreeDotsWhenTheTextDoesNotFit) {
  // Every byte measures 7 pixels, so the width of a text is its byte count times 7.
  const auto bytes7 = [](std::string_view s) { return static_cast<int>(s.size()) * 7; };
  EXPECT_EQ(ElideTabText("Hello", 35, bytes7), "Hello");
  // "Hello w..." is 10 bytes, 70 pixels, exactly the room. The dots alone are 21 pixels and are
  // still returned when the room, 5, is smaller.
  EXPECT_EQ(ElideTabText("Hello world", 70, bytes7), "Hello w...");
  EXPECT_EQ(ElideTabText("Hello world", 21, bytes7), "...");
  EXPECT_EQ(ElideTabText("Hello world", 5, bytes7), "...");
  // A character that no longer fits goes whole.
  EXPECT_EQ(ElideTabText("ab\xC3\xA4\xC3\xA4\xC3\xA4", 7 * 7, bytes7), "ab\xC3\xA4...");
  EXPECT_EQ(ElideTabText("", 0, bytes7), "");
}

TEST(TabBarRulesTest, AutoTabWidthFollowsTheBarAndStaysWithinTheLimits) {
  struct Case {
    int barWidth, tabs;
    bool flat;
    int maxWidth, minWidth, expected;
  } cases[] = {
      {600, 4, false, 82, 5, 82},   // (595)/4 = 148 -> max
      {600, 20, false, 82, 5, 29},  // 595/20
      {600, 20, true, 82, 5, 19},   // 600/20 - 11
      {600, 0, false, 82, 5, 82},   // no tabs: the maximum
      {600, 0, true, 60, 5, 60},
      {600, 200, false, 82, 5, 5},  // 2 -> min
      {600, 200, true, 82, 5, 5},   // 3 - 11 -> min
      {0, 3, false, 82, 5, 5},      // not laid out yet
      {600, 20, false, 10, 40, 40},  // crossed limits: the minimum wins
      {5, 1, false, 82, 0, 0},
  };
  for (const Case& c : cases) {
    // In the last row, (5 - 5) / 1 = 0, and with a minimum of 0 the width stays 0.
    EXPECT_EQ(AutoTabWidth(c.barWidth, c.tabs, c.flat, c.maxWidth, c.minWidth), c.expected)
        << c.barWidth << " px, " << c.tabs << " tabs, flat " << c.flat;
  }
}

TEST(TabBarRulesTest, QuickCloseAreaIsTheSquareNearTheTopRightCorner) {
  const TabRect tab{100, 10, 182, 31};
  // For a tab spanning x 100 to 182 and y 10 to 31, the spot is 16 by 16, its right edge 4 pixels
  // inside the tab and its top 2 pixels below the tab's top.
  const TabRect area = QuickCloseArea(tab);
  EXPECT_EQ(area, (TabRect{162, 12, 178, 28}));
  // contains includes the left and top edges and excludes the right and bottom ones, so 178 and 28
  // fall outside.
  EXPECT_TRUE(area.contains(162, 12));
  EXPECT_TRUE(area.contains(177, 27));
  EXPECT_FALSE(area.contains(178, 20));
  EXPECT_FALSE(area.contains(170, 28));
  EXPECT_FALSE(area.contains(161, 20));
}

TEST(TabBarRulesTest, BarHeightSpansEveryRowPlusOnePixel) {
  const TabRect oneRow[] = {{0, 2, 80, 23}, {80, 2, 160, 23}};
  // One row from top 2 to bottom 23 covers 21 pixels plus one, 22; the second row extends the
  // bottom to 44, giving 43.
  EXPECT_EQ(TabBarHeight(oneRow), 22);
  const TabRect twoRows[] = {{0, 2, 80, 23}, {0, 23, 80, 44}};
  EXPECT_EQ(TabBarHeight(twoRows), 43);
  const TabRect flat[] = {{0, 5, 80, 5}};
  EXPECT_EQ(TabBarHeight(flat), 5);
  EXPECT_EQ(TabBarHeight({}), 0);
}

TEST(TabBarRulesTest, ItemLayoutMakesRoomForTheIcon) {
  const TabRect item{10, 0, 110, 20};
  TabItemLayout withIcon = LayoutTabItem(item, true);
  // The icon is a 16-pixel square inset 2 from the item's left and top. The text starts 1 pixel
  // after the icon at 29 and ends 3 inside the right edge at 107; without an icon it starts 3
  // inside the left edge at 13.
  EXPECT_EQ(withIcon.icon, (TabRect{12, 2, 28, 18}));
  EXPECT_EQ(withIcon.text, (TabRect{29, 0, 107, 20}));
  TabItemLayout without = LayoutTabItem(item, false);
  EXPECT_EQ(without.icon, TabRect{});
  EXPECT_EQ(without.text, (TabRect{13, 0, 107, 20}));
  // A tab narrower than its insets gets an empty text box, not a negative one.
  EXPECT_EQ(LayoutTabItem(TabRect{0, 0, 5, 20}, true).text.width(), 0);
}

TEST(TabBarRulesTest, PaddingDependsOnFlatButtons) {
  EXPECT_EQ(TabItemPadding(true).x, 3);
  EXPECT_EQ(TabItemPadding(true).y, 2);
  EXPECT_EQ(TabItemPadding(false).x, 6);
  EXPECT_EQ(TabItemPadding(false).y, 4);
}

// A tab action as the settings file numbers it.
constexpr settings::TabClickAction A(int value) { return static_cast<settings::TabClickAction>(value); }

TEST(TabBarRulesTest, TabActionValuesNameTheirCommands) {
  // Values 1 to 5 each map to a command id, while 0, 6 and -1 map to 0, meaning no command.
  EXPECT_EQ(TabActionCommand(A(0)), 0);
  EXPECT_EQ(TabActionCommand(A(1)), 32774);
  EXPECT_EQ(TabActionCommand(A(2)), 32777);
  EXPECT_EQ(TabActionCommand(A(3)), 32798);
  EXPECT_EQ(TabActionCommand(A(4)), 33025);
  EXPECT_EQ(TabActionCommand(A(5)), 32815);
  EXPECT_EQ(TabActionCommand(A(6)), 0);
  EXPECT_EQ(TabActionCommand(A(-1)), 0);
}

TEST(TabBarRulesTest, ClickDecisions) {
  // The fields are the double-click, middle-click and Ctrl+right-click actions, then whether quick
  // close is on. Each expected decision is a kind, a command and the hit index.
  const TabClickSettings s{A(1), A(3), A(5), true};
  const TabClickSettings noQuickClose{A(1), A(3), A(5), false};
  const TabClickSettings none{A(0), A(0), A(0), false};
  using K = TabClickKind;
  struct Case {
    const char* what;
    TabMouse mouse;
    int hit;
    bool ctrl, overClose;
    TabClickSettings settings;
    TabClickDecision expected;
  } cases[] = {
      {"double click closes", TabMouse::DoubleLeft, 2, false, false, s, {K::Command, 32774, 2}},
      {"middle click saves html", TabMouse::MiddleDown, 0, false, false, s, {K::Command, 32798, 0}},
      {"ctrl+right runs AllowRC, no menu", TabMouse::RightUp, 1, true, false, s, {K::Command, 32815, 1}},
      {"right click opens the menu", TabMouse::RightUp, 1, false, false, s, {K::TabMenu, 0, 1}},
      {"right release on the close icon closes", TabMouse::RightUp, 1, false, true, s, {K::Command, 32774, 1}},
      {"also with ctrl", TabMouse::RightUp, 1, true, true, s, {K::Command, 32774, 1}},
      {"quick close off: the spot opens the menu", TabMouse::RightUp, 1, false, true, noQuickClose,
       {K::TabMenu, 0, 1}},
      {"outside every tab: nothing", TabMouse::RightUp, -1, false, false, s, {}},
      {"outside, double click: nothing", TabMouse::DoubleLeft, -1, false, false, s, {}},
      {"action 0: nothing", TabMouse::DoubleLeft, 1, false, false, none, {}},
      {"ctrl+right with AllowRC 0: nothing, no menu", TabMouse::RightUp, 1, true, false, none, {}},
      {"unknown action value: nothing", TabMouse::MiddleDown, 1, false, false, TabClickSettings{A(0), A(9), A(0), false}, {}},
  };
  // A release over the close spot wins over Ctrl, and Ctrl with a right release never opens the
  // menu, even when its action is 0.
  for (const Case& c : cases) {
    EXPECT_EQ(DecideTabClick(c.mouse, c.hit, c.ctrl, c.overClose, c.settings), c.expected) << c.what;
  }
}

TEST(TabBarRulesTest, DrawModesAndFonts) {
  // ParseTabDrawMode ignores letter case but not a trailing space, and it rejects an empty string.
  EXPECT_EQ(InitialTabDrawMode(true), TabDrawMode::None);
  EXPECT_EQ(InitialTabDrawMode(false), TabDrawMode::Tab);
  EXPECT_EQ(ParseTabDrawMode("ALL"), TabDrawMode::All);
  EXPECT_EQ(ParseTabDrawMode("tab"), TabDrawMode::Tab);
  EXPECT_EQ(ParseTabDrawMode("None"), TabDrawMode::None);
  EXPECT_EQ(ParseTabDrawMode("ALL "), std::nullopt);
  EXPECT_EQ(ParseTabDrawMode(""), std::nullopt);

  const TabFontWeights bold = TabFontWeightsFor(true);
  // A bold selected title raises the active and control weights to 600; the inactive weight stays
  // 500 either way.
  EXPECT_EQ(bold.active, 600);
  EXPECT_EQ(bold.inactive, 500);
  EXPECT_EQ(bold.control, 600);
  const TabFontWeights plain = TabFontWeightsFor(false);
  EXPECT_EQ(plain.active, 400);
  EXPECT_EQ(plain.inactive, 500);
  EXPECT_EQ(plain.control, 500);
}

TEST(TabBarRulesTest, PaintStyleComesFromTheTabSection) {
  settings::RuntimeDefaults rt;
  rt.buttonFaceColor = 0xC0C0C0;
  rt.buttonTextColor = 0x000000;
  rt.grayTextColor = 0x808080;
  settings::Options o = settings::DefaultOptions(rt);
  // With no tab colors set, both backgrounds come from the button face color, selected text from
  // the button text color and unselected text from the gray text color.
  TabPaintStyle defaults = TabPaintStyleFromOptions(o, false);
  EXPECT_EQ(defaults.mode, TabDrawMode::Tab);
  EXPECT_EQ(defaults.selectedBk, 0xC0C0C0u);
  EXPECT_EQ(defaults.unselectedBk, 0xC0C0C0u);
  EXPECT_EQ(defaults.selectedText, 0u);
  EXPECT_EQ(defaults.unselectedText, 0x808080u);
  EXPECT_FALSE(defaults.boldSelected);

  o.selectedTabBkColor = 0x00FF0000;
  // Stored colors keep only their low 24 bits, so the high byte of 0xFF00FF00 is dropped.
  o.unselectedTextBkColor = static_cast<int>(0xFF00FF00u);  // stray high byte ignored
  o.boldSelectedTitle = 1;
  // With true, the mode is None, as InitialTabDrawMode(true) gives.
  TabPaintStyle set = TabPaintStyleFromOptions(o, true);
  EXPECT_EQ(set.mode, TabDrawMode::None);
  EXPECT_EQ(set.selectedBk, 0xFF0000u);
  EXPECT_EQ(set.unselectedText, 0x00FF00u);
  EXPECT_TRUE(set.boldSelected);
}

TEST(TabBarRulesTest, InactiveBordersLeaveOutTheSidesTouchingTheActiveTab) {
  // The first argument is the tab and the second the active tab. The tab left of the active one
  // loses its third side and the tab right of it its first, while a tab further away, or any tab
  // when no tab is active (-1), keeps all four.
  EXPECT_EQ(InactiveTabBorderSides(0, 1), (TabBorderSides{true, true, false, true}));
  EXPECT_EQ(InactiveTabBorderSides(2, 1), (TabBorderSides{false, true, true, true}));
  EXPECT_EQ(InactiveTabBorderSides(3, 1), (TabBorderSides{true, true, true, true}));
  EXPECT_EQ(InactiveTabBorderSides(0, -1), (TabBorderSides{true, true, true, true}));
}

TEST(TabBarRulesTest, AllModeShiftsInactiveTabsAndRaisesTheActiveOne) {
  const TabRect r{0, 2, 80, 22};
  // Inactive tabs move 1 pixel down when the last argument is true and 1 pixel up when it is
  // false; with the second argument true, the top rises to 0 or the bottom grows to 24 instead.
  EXPECT_EQ(AllModeItemRect(r, false, true), (TabRect{0, 3, 80, 23}));
  EXPECT_EQ(AllModeItemRect(r, false, false), (TabRect{0, 1, 80, 21}));
  EXPECT_EQ(AllModeItemRect(r, true, true), (TabRect{0, 0, 80, 22}));
  EXPECT_EQ(AllModeItemRect(r, true, false), (TabRect{0, 2, 80, 24}));
}

}  // namespace
}  // namespace tavi::windows
