#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include "settings/Options.h"

namespace tavi::windows {

// The browser window a tab stands for. The window list hands out the ids;
// the tab bar only carries them. 0 is no window.
using WindowId = std::uint64_t;
inline constexpr WindowId kNoWindow = 0;

// FindTabOfWindow's answer for a window without a tab.
inline constexpr int kNoTab = -2;

// "(Private)": the mark of a private window, before its tab text and its
// caption (which the main window's title shows while it is maximised).

// Item height used for the layout while the bar has no tab to measure.
inline constexpr int kDefaultTabHeight = 21;

// The first tab's tool tip text is at most this many characters.
inline constexpr int kFirstTabTipChars = 79;

// ---- Titles --------------------------------------------------------------

// The tab text for a title: at most `maxBytes` bytes of it (nothing when
// `maxBytes` <= 0). A cut never splits a UTF-8 character: when the byte limit
// falls inside one, the cut moves back to the start of that character, so the
// text may be a few bytes shorter than the limit.
std::string CutTabTitle(std::string_view title, int maxBytes);

// At most `maxChars` characters (UTF-8 code points) of `text`; a byte that is
// not valid UTF-8 counts as one character.
std::string CutToCharacters(std::string_view text, int maxChars);

// `text` shortened at its end with "..." so that `measure` of the result is
// at most `width`. Unchanged when it fits; "..." alone when not even one
// character fits beside it. Never splits a UTF-8 character.
std::string ElideTabText(std::string_view text, int width, const std::function<int(std::string_view)>& measure);

// ---- Widths and geometry ------------------------------------------------

// The width of every tab with "AutoTab" on, for a bar `barWidth` pixels wide
// holding `tabCount` tabs: barWidth / n - 11 with flat buttons, (barWidth - 5)
// / n otherwise (integer division), "MaxTabWidth" without tabs; then clamped
// to at most `maxTabWidth` and at least `minTabWidth` (the minimum wins when
// the two cross).
int AutoTabWidth(int barWidth, int tabCount, bool flatButtons, int maxTabWidth, int minTabWidth);

// A rectangle in bar coordinates; right and bottom are exclusive.
struct TabRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const TabRect&, const TabRect&) = default;
};

// The quick-close icon's square on a tab: 16 x 16, from 20 to 4 pixels left
// of the tab's right edge and from 2 to 18 pixels below its top.
TabRect QuickCloseArea(const TabRect& tab);

// The bar's height for its item rectangles: from the highest top to the
// lowest bottom plus one pixel; the first item's bottom when that distance is
// 0; 0 without items.
int TabBarHeight(std::span<const TabRect> items);

// Space around an item's icon and text: 3 x 2 pixels with flat buttons, 6 x 4
// otherwise.
struct TabPadding {
  int x = 0;
  int y = 0;
};
TabPadding TabItemPadding(bool flatButtons);

// Where an owner-drawn item puts its icon and text: the icon 2 pixels from the
// left, centred vertically; the text starts 16 pixels further right when
// there is an icon and is inset 3 pixels on both sides.
struct TabItemLayout {
  TabRect icon;  // empty when there is no icon
  TabRect text;
};
TabItemLayout LayoutTabItem(const TabRect& item, bool hasIcon, int iconSize = 16);

// ---- Click actions ------------------------------------------------------

// The mouse events that can run a configured action.
enum class TabMouse {
  DoubleLeft,  // "AllowDBC"
  MiddleDown,  // "AllowMC"
  RightUp,     // "AllowRC" with Ctrl held; the tab menu without it
};

// The command a tab action runs on the clicked tab's window: close (32774),
// "&Save As..." (32777), "Save &HTML..." (32798), "Auto Save" (33025), toggle
// the lock (32815); None or a value without a name, none (0).
int TabActionCommand(settings::TabClickAction action);

// The values of "AllowDBC", "AllowMC", "AllowRC" and "TabQuickClose".
struct TabClickSettings {
  settings::TabClickAction doubleClick = settings::TabClickAction::None;
  settings::TabClickAction middleClick = settings::TabClickAction::None;
  settings::TabClickAction ctrlRightClick = settings::TabClickAction::None;
  bool quickClose = false;
};
TabClickSettings TabClickSettingsFrom(const settings::Options& options);

enum class TabClickKind {
  None,     // nothing to do
  Command,  // run `commandId` on the tab's window
  TabMenu,  // open the tab menu for the tab
};

struct TabClickDecision {
  TabClickKind kind = TabClickKind::None;
  int commandId = 0;
  int tabIndex = -1;
  WindowId window = kNoWindow;  // filled in by the tab bar model
  friend bool operator==(const TabClickDecision&, const TabClickDecision&) = default;
};

// What a mouse event on tab `hitIndex` (-1 outside every tab) does. A right
// button release over the quick-close icon (`overQuickClose`, only counted
// while quick close is on) closes the tab and nothing else; with Ctrl held it
// runs "AllowRC" and opens no menu; otherwise it opens the tab menu.
TabClickDecision DecideTabClick(TabMouse mouse, int hitIndex, bool ctrl, bool overQuickClose,
                                const TabClickSettings& clicks);

// ---- Painting -----------------------------------------------------------

// Who draws: "NONE" the system everything, "TAB" the system the control and
// the program the items, "ALL" the program everything.
enum class TabDrawMode { None, Tab, All };

// The mode a bar starts in: "NONE" with flat buttons, "TAB" otherwise.
TabDrawMode InitialTabDrawMode(bool flatButtons);
// A skin's "DRAW_TYPE" value ("NONE", "TAB", "ALL", any case); nothing for
// any other text.
std::optional<TabDrawMode> ParseTabDrawMode(std::string_view text);

// Font weights: the active tab 600 with "Bold_Selected_Title" on, else 400;
// inactive tabs 500; the control's own font the heavier of the two.
struct TabFontWeights {
  int active = 400;
  int inactive = 500;
  int control = 500;
};
TabFontWeights TabFontWeightsFor(bool boldSelected);

// Border of an item (skin): width 0 draws none. Colours are 0x00BBGGRR.
struct TabBorders {
  int width = 0;
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t right = 0;
  std::uint32_t bottom = 0;
  friend bool operator==(const TabBorders&, const TabBorders&) = default;
};

// Colours (0x00BBGGRR) and modes of the tab bar's painting.
struct TabPaintStyle {
  TabDrawMode mode = TabDrawMode::Tab;
  std::uint32_t selectedBk = 0;
  std::uint32_t unselectedBk = 0;
  std::uint32_t selectedText = 0;
  std::uint32_t unselectedText = 0;
  std::uint32_t mainBk = 0;  // the whole control in mode "ALL"
  bool boldSelected = false;
  TabBorders activeBorders;
  TabBorders inactiveBorders;
  friend bool operator==(const TabPaintStyle&, const TabPaintStyle&) = default;
};

// The style without a skin: the settings section "TAB" and the start mode.
TabPaintStyle TabPaintStyleFromOptions(const settings::Options& options, bool flatButtons);

// Which borders an inactive item at `index` gets when `activeIndex` is the
// active one: top and bottom always, left unless it follows the active tab,
// right unless the active tab follows it.
struct TabBorderSides {
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;
  friend bool operator==(const TabBorderSides&, const TabBorderSides&) = default;
};
TabBorderSides InactiveTabBorderSides(int index, int activeIndex);

// Where mode "ALL" paints an item: an inactive one a pixel nearer the
// windows (lower with the tabs at the top, higher at the bottom); the active
// one 2 pixels taller on the side away from the windows.
TabRect AllModeItemRect(const TabRect& item, bool active, bool tabsAtTop);

}  // namespace tavi::windows
