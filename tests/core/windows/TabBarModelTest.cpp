/*
 * Drives the tab bar model through fakes and checks where tabs land, how the selection follows its
 * window, how titles are cut, and how mouse actions, drags and menus turn into host calls.
 * TabBarModel reads the shared Options, asks TabBarHost which window is active and sends commands
 * to it. It reports every change to a TabBarListener and defers layout, tip refresh and
 * system-button updates as tasks on a Poster. The fixture builds the model lazily so each test can
 * set options first. QueuePoster holds the posted tasks until RunAll, letting tests count requests
 * and run the deferred passes at a chosen moment.
 */
#include "windows/TabBarModel.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chrome/LanguagePack.h"
#include "platform/Poster.h"
#include "settings/KeyTable.h"

namespace tavi::windows {
namespace {

// Posted tasks wait until the test runs them.
class QueuePoster : public platform::Poster {
 public:
  // Tasks are only stored; nothing runs until RunAll.
  void Post(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  void RunAll() {
    while (!tasks.empty()) {
      // The task is moved out and popped before it runs, so a task that posts another only appends
      // to the deque. The loop keeps going until none is left, including tasks posted by earlier
      // ones.
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }
  std::deque<std::function<void()>> tasks;
};

class RecordingHost : public TabBarHost {
 public:
  // A window counts as active only when it equals the active field, which Open sets before adding
  // the tab.
  bool IsActiveWindow(WindowId window) const override { return window == active; }
  void ActivateWindowFromTab(WindowId window, int index) override { activations.push_back({window, index}); }
  void RunTabCommand(WindowId window, int commandId) override { commands.push_back({window, commandId}); }
  void UpdateSystemButtons() override { ++systemButtonUpdates; }

  WindowId active = kNoWindow;
  std::vector<std::pair<WindowId, int>> activations;
  std::vector<std::pair<WindowId, int>> commands;
  int systemButtonUpdates = 0;
};

// A widget stand-in: keeps its own copy of the texts it was told about, lays
// tabs out in rows of a fixed bar width, and records the calls.
class RecordingListener : public TabBarListener {
 public:
  explicit RecordingListener(const TabBarModel& model) : model_(model) {}
  // Reads the text back from the model, so the model must already hold the new item at that index
  // when it notifies; the mirrored texts then show whether notifications arrived in the right
  // order.
  void OnTabInserted(int index) override { texts.insert(texts.begin() + index, model_.Item(index)->text); }
  void OnTabRemoved(int index) override { texts.erase(texts.begin() + index); }
  void OnTabMoved(int from, int to) override {
    auto t = texts[static_cast<size_t>(from)];
    texts.erase(texts.begin() + from);
    texts.insert(texts.begin() + to, t);
  }
  void OnTabTextChanged(int index) override { texts[static_cast<size_t>(index)] = model_.Item(index)->text; }
  void OnTabImageChanged(int index) override { imageChanges.push_back(index); }
  void OnTabTooltipChanged(int index) override { tipOrder.push_back(index); }
  void OnSelectionChanged(int index) override { selection = index; }
  void OnStyleChanged() override { ++styleChanges; }
  // Remembers the width so Geometry lays out later rows with the width the model fixed.
  void OnFixedTabSize(int width, int height) override { fixedSizes.push_back({width, height}); tabWidth = width; }
  void OnRowCountChanged(int rows) override { rowChanges.push_back(rows); }
  TabBarGeometry Geometry() const override {
    TabBarGeometry g;
    g.barWidth = barWidth;
    const int n = model_.Count();
    // An empty bar reports a zero-sized first tab and one row.
    g.firstTabWidth = n ? tabWidth : 0;
    g.firstTabHeight = n ? 20 : 0;
    // The inner max avoids dividing by zero and the outer one keeps at least one tab per row. With
    // the defaults, 600 / 100 gives 6 tabs per row, so 7 tabs need (7 + 5) / 6 = 2 rows.
    const int perRow = std::max(1, barWidth / std::max(1, tabWidth));
    g.rowCount = n ? (n + perRow - 1) / perRow : 1;
    return g;
  }

  int barWidth = 600;
  int tabWidth = 100;
  std::vector<std::string> texts;
  std::vector<int> imageChanges;
  std::vector<int> tipOrder;
  int selection = -1;
  int styleChanges = 0;
  std::vector<std::pair<int, int>> fixedSizes;
  std::vector<int> rowChanges;

 private:
  const TabBarModel& model_;
};

class TabBarModelTest : public ::testing::Test {
 protected:
  TabBarModelTest() {
    // Default options built from empty runtime defaults; tests overwrite single fields before
    // their first Model() call.
    options = settings::DefaultOptions(settings::RuntimeDefaults{});
  }
  // Builds the model after the test set the options that are taken at creation.
  TabBarModel& Model() {
    if (!model) {
      model = std::make_unique<TabBarModel>(options, texts, poster, host);
      listener = std::make_unique<RecordingListener>(*model);
      model->SetListener(listener.get());
    }
    return *model;
  }
  // Opens a window the way a first navigation does: where "NextTab" says,
  // title "Blank".
  int Open(WindowId w, bool becomesActive = false) {
    if (becomesActive) host.active = w;
    // The insertion rule is read from the options at each call, so a test may change
    // tabsNextToCurrent between opens.
    return Model().AddTab(w, options.tabsNextToCurrent ? TabInsertion::AfterSelected() : TabInsertion::AtEnd(), std::nullopt);
  }
  std::vector<WindowId> Order() { return Model().Windows(); }

  // Declared before model, like texts, poster and host, which the model is built from, so all four
  // are destroyed after it.
  settings::Options options;
  chrome::LanguagePack texts{"/nonexistent-language-folder", nullptr};
  QueuePoster poster;
  RecordingHost host;
  std::unique_ptr<TabBarModel> model;
  std::unique_ptr<RecordingListener> listener;
};

// With appending, windows 10 to 14 follow 1 and 2 in opening order; none becomes active, so the
// selection of tab 0 stays.
TEST_F(TabBarModelTest, NextTabOffAppendsInOpeningOrderAndKeepsTheCurrentTab) {
  options.tabsNextToCurrent = 0;
  Open(1, true);
  Open(2, true);
  Model().SelectTab(0);
  for (WindowId w = 10; w < 15; ++w) Open(w);
  EXPECT_EQ(Order(), (std::vector<WindowId>{1, 2, 10, 11, 12, 13, 14}));
  EXPECT_EQ(Model().CurrentTab(), 0);
  EXPECT_EQ(listener->selection, 0);
}

TEST_F(TabBarModelTest, NextTabPutsEachNewTabRightAfterTheCurrentOne) {
  options.tabsNextToCurrent = 1;
  Open(1, true);
  Open(2, true);
  Open(3, true);
  Model().SelectTab(1);
  // Five favorites opened in the background: the last one ends nearest.
  for (WindowId w = 10; w < 15; ++w) EXPECT_EQ(Open(w), 2);
  EXPECT_EQ(Order(), (std::vector<WindowId>{1, 2, 14, 13, 12, 11, 10, 3}));
  EXPECT_EQ(Model().CurrentWindow(), 2u);
  // An active new window moves the selection, and the next one follows it.
  Open(20, true);
  EXPECT_EQ(Model().CurrentTab(), 2);
  EXPECT_EQ(Open(21), 3);
}

TEST_F(TabBarModelTest, InsertingInFrontOfTheSelectedTabKeepsThatTabSelected) {
  options.tabsNextToCurrent = 0;
  Open(1, true);
  Open(2, true);
  Open(3, true);
  ASSERT_EQ(Model().CurrentWindow(), 3u);
  // Not appended: after position -1, i.e. first.
  EXPECT_EQ(Model().AddTab(4, TabInsertion::After(-1), std::string_view("Four")), 0);
  EXPECT_EQ(Order(), (std::vector<WindowId>{4, 1, 2, 3}));
  EXPECT_EQ(Model().CurrentWindow(), 3u);
  EXPECT_EQ(listener->selection, 3);
  EXPECT_EQ(listener->texts, (std::vector<std::string>{"Four", "Blank", "Blank", "Blank"}));
}

TEST_F(TabBarModelTest, TabsEverAddedCountsEveryInsertionAndNeverShrinks) {
  options.tabsNextToCurrent = 0;
  Open(1);
  Open(2);
  Open(3);
  Model().RemoveTabOfWindow(2);
  Model().RemoveTabOfWindow(1);
  // Removals do not lower the counter: three tabs were added, though one is left.
  EXPECT_EQ(Model().TabsEverAdded(), 3);
  // Appending uses the counter as an index past the end: still last.
  EXPECT_EQ(Open(4), 1);
  EXPECT_EQ(Order(), (std::vector<WindowId>{3, 4}));
  EXPECT_EQ(Model().TabsEverAdded(), 4);
}

TEST_F(TabBarModelTest, BadWindowsGetNoSecondTab) {
  Open(1);
  Open(2);
  // kNoWindow is refused with kNoTab. A window that already has a tab gets its existing index
  // back, even with an out-of-range position, and neither call counts as an added tab.
  EXPECT_EQ(Model().AddTab(kNoWindow, TabInsertion::AtEnd(), std::nullopt), kNoTab);
  EXPECT_EQ(Model().AddTab(1, TabInsertion::After(5), std::nullopt), Model().FindTabOfWindow(1));
  EXPECT_EQ(Model().Count(), 2);
  EXPECT_EQ(Model().TabsEverAdded(), 2);
  EXPECT_EQ(Model().FindTabOfWindow(99), kNoTab);
  EXPECT_EQ(Model().FindTabOfWindow(kNoWindow), kNoTab);
}

TEST_F(TabBarModelTest, TabsChangedFlagIsSetByInsertRemoveAndMove) {
  options.tabsNextToCurrent = 0;
  Open(1);
  Open(2);
  EXPECT_TRUE(Model().TabsChanged());
  Model().ClearTabsChanged();
  // Title and icon changes leave the flag clear; only changes to the set or order of tabs raise
  // it.
  Model().SetTabText(0, "Title");
  Model().SetTabIcon(0, kTabImageLocked);
  EXPECT_FALSE(Model().TabsChanged());
  Model().MoveTab(1, 0);
  EXPECT_TRUE(Model().TabsChanged());
  Model().ClearTabsChanged();
  Model().RemoveTab(0);
  EXPECT_TRUE(Model().TabsChanged());
}

TEST_F(TabBarModelTest, TextIsCutToTabSizeBytesAndTheTipKeepsTheWholeTitle) {
  options.tabSize = 20;
  options.tabsNextToCurrent = 0;
  Open(1);
  Open(2);
  const std::string longTitle = "A rather long page title that goes on";
  Model().SetTabText(1, longTitle);
  // tabSize is a byte limit: the tab and the listener's mirror keep the first 20 bytes, while the
  // tooltip returns the full title.
  EXPECT_EQ(Model().Item(1)->text, "A rather long page t");
  EXPECT_EQ(listener->texts[1], "A rather long page t");
  EXPECT_EQ(Model().TabTooltip(1), longTitle);
  // A multi-byte character at the limit goes whole.
  Model().SetTabText(1, "Grüße aus München, Bayern");
  // Counting ü and ß as two bytes each, "Grüße aus München" is exactly 20 bytes, so the cut lands
  // before the comma.
  EXPECT_EQ(Model().Item(1)->text, "Grüße aus München");
  // The first tab's tip is at most 79 characters.
  Model().SetTabText(0, std::string(120, 'x'));
  EXPECT_EQ(Model().TabTooltip(0), std::string(79, 'x'));
  // An index with no tab gives an empty tip.
  EXPECT_EQ(Model().TabTooltip(5), "");
}

TEST_F(TabBarModelTest, TabSizeChangesApplyToTheNextTitle) {
  Open(1);
  // The size is read when a title is set, so changing it after creation still cuts the next title
  // to 4 bytes.
  options.tabSize = 4;
  Model().SetTabText(0, "abcdefgh");
  EXPECT_EQ(Model().Item(0)->text, "abcd");
}

TEST_F(TabBarModelTest, SetTabIconAcceptsOnlyImagesOfTheStrip) {
  Open(1);
  EXPECT_EQ(Model().SetTabIcon(0, kTabImageFinished), kTabImageFinished);
  // Values outside the strip are refused, and the old icon stays and is returned; a missing tab
  // gives kNoTab. Only the two accepted changes reach the listener.
  EXPECT_EQ(Model().SetTabIcon(0, 8), kTabImageFinished);
  EXPECT_EQ(Model().SetTabIcon(0, -7), kTabImageFinished);
  EXPECT_EQ(Model().SetTabIcon(3, 1), kNoTab);
  EXPECT_EQ(Model().SetTabIcon(0, kTabImageNone), kTabImageNone);
  EXPECT_EQ(listener->imageChanges, (std::vector<int>{0, 0}));
}

TEST_F(TabBarModelTest, RemovingTheSelectedTabLeavesNoSelection) {
  options.tabsNextToCurrent = 0;
  Open(1, true);
  Open(2, true);
  Open(3);
  ASSERT_EQ(Model().CurrentTab(), 1);
  // Removing a tab in front of the selection shifts it from 1 to 0 while it stays on the same
  // window.
  Model().RemoveTab(0);
  EXPECT_EQ(Model().CurrentTab(), 0);
  EXPECT_EQ(listener->selection, 0);
  // This removes the selected tab itself, and no neighbour is selected in its place.
  Model().RemoveTab(0);
  EXPECT_EQ(Model().CurrentTab(), -1);
  EXPECT_EQ(listener->selection, -1);
  EXPECT_EQ(listener->texts.size(), 1u);
  EXPECT_FALSE(Model().RemoveTab(4));
  EXPECT_FALSE(Model().RemoveTabOfWindow(77));
}

TEST_F(TabBarModelTest, DraggingTheThirdTabOntoTheFirstPutsItFirstAndKeepsItSelected) {
  options.tabsNextToCurrent = 0;
  Open(1);
  Open(2);
  Open(3, true);
  Model().SetTabText(2, "Third");
  ASSERT_EQ(Model().CurrentTab(), 2);
  Model().BeginDrag(2);
  // The drop cursor shows over other tabs only, not over the dragged tab or outside every tab.
  EXPECT_TRUE(Model().DragCursorAt(0));
  EXPECT_FALSE(Model().DragCursorAt(2));
  EXPECT_FALSE(Model().DragCursorAt(-1));
  // The dragged tab keeps its selection while moving from index 2 to 0, and its title moves with
  // it in the listener's mirror.
  EXPECT_TRUE(Model().EndDrag(0));
  EXPECT_EQ(Order(), (std::vector<WindowId>{3, 1, 2}));
  EXPECT_EQ(Model().CurrentTab(), 0);
  EXPECT_EQ(listener->selection, 0);
  EXPECT_EQ(listener->texts, (std::vector<std::string>{"Third", "Blank", "Blank"}));
  EXPECT_FALSE(Model().Dragging());
}

TEST_F(TabBarModelTest, DraggingRightEndsAtTheTargetIndexAndTheSelectionStaysWithItsTab) {
  options.tabsNextToCurrent = 0;
  for (WindowId w = 1; w <= 4; ++w) Open(w);
  Model().SelectTab(2);
  Model().BeginDrag(0);
  // Window 1 moves from 0 to 2 and shifts windows 2 and 3 left, so the selected window 3 goes from
  // index 2 to 1.
  EXPECT_TRUE(Model().EndDrag(2));
  EXPECT_EQ(Order(), (std::vector<WindowId>{2, 3, 1, 4}));
  EXPECT_EQ(Model().CurrentWindow(), 3u);
  EXPECT_EQ(Model().CurrentTab(), 1);
}

TEST_F(TabBarModelTest, DropOnItselfOrOutsideChangesNothing) {
  options.tabsNextToCurrent = 0;
  Open(1);
  Open(2);
  Model().BeginDrag(1);
  // Dropping onto the starting tab or outside every tab returns false and leaves the order as it
  // was.
  EXPECT_FALSE(Model().EndDrag(1));
  Model().BeginDrag(1);
  EXPECT_FALSE(Model().EndDrag(-1));
  // A press outside every tab starts no drag.
  Model().BeginDrag(-1);
  EXPECT_FALSE(Model().Dragging());
  EXPECT_FALSE(Model().EndDrag(0));
  // The dragged tab closing mid-drag ends the drag.
  Model().BeginDrag(0);
  // Removing the dragged tab ends the drag, and the remaining tab stays.
  Model().RemoveTab(0);
  EXPECT_FALSE(Model().Dragging());
  EXPECT_EQ(Order(), (std::vector<WindowId>{2}));
}

TEST_F(TabBarModelTest, ClickingATabSelectsItAndActivatesItsWindow) {
  options.tabsNextToCurrent = 0;
  Open(1, true);
  Open(2);
  // The host is told both the window and its tab index; clicks at -1 or past the end are ignored.
  Model().OnTabClicked(1);
  EXPECT_EQ(Model().CurrentTab(), 1);
  EXPECT_EQ(host.activations, (std::vector<std::pair<WindowId, int>>{{2, 1}}));
  Model().OnTabClicked(-1);
  Model().OnTabClicked(7);
  EXPECT_EQ(host.activations.size(), 1u);
}

TEST_F(TabBarModelTest, MouseActionsRunTheirCommandsOnTheClickedWindow) {
  options.tabsNextToCurrent = 0;
  options.tabDoubleClick = settings::TabClickAction::CloseWindow;
  options.tabMiddleClick = settings::TabClickAction::AutoSave;
  options.tabCtrlRightClick = settings::TabClickAction::LockWindow;
  options.tabCloseButton = 1;
  Open(1);
  Open(2);
  // Each call maps one gesture through its option to a command id, which is sent to the host with
  // the clicked window: CloseWindow gives 32774, AutoSave 33025 and LockWindow 32815. The last
  // call is a plain right release over the close spot with the close button on, which closes
  // window 1.
  Model().OnMouseAction(TabMouse::DoubleLeft, 0, false, false);
  Model().OnMouseAction(TabMouse::MiddleDown, 1, false, false);
  Model().OnMouseAction(TabMouse::RightUp, 1, true, false);
  Model().OnMouseAction(TabMouse::RightUp, 0, false, true);
  EXPECT_EQ(host.commands,
            (std::vector<std::pair<WindowId, int>>{{1, 32774}, {2, 33025}, {2, 32815}, {1, 32774}}));
  // A right click with Ctrl opened no menu.
  EXPECT_EQ(Model().MenuWindow(), kNoWindow);
}

TEST_F(TabBarModelTest, QuickCloseDoesNotCountWhileDragging) {
  options.tabCloseButton = 1;
  Open(1);
  Model().BeginDrag(0);
  // While a drag runs, the close-spot flag is ignored, and a right release opens the tab menu
  // instead of closing.
  TabClickDecision d = Model().OnMouseAction(TabMouse::RightUp, 0, false, true);
  EXPECT_EQ(d.kind, TabClickKind::TabMenu);
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(TabBarModelTest, TabMenuRemembersItsWindowUntilThatWindowCloses) {
  options.tabsNextToCurrent = 0;
  options.tabCloseButton = 0;
  Open(1);
  Open(2);
  Open(3);
  // The decision carries the window id, and the model remembers that id rather than the index.
  TabClickDecision d = Model().OnMouseAction(TabMouse::RightUp, 2, false, true);
  EXPECT_EQ(d.kind, TabClickKind::TabMenu);
  EXPECT_EQ(d.window, 3u);
  EXPECT_EQ(Model().MenuWindow(), 3u);
  // The tab moves: the menu still acts on the same window.
  Model().RemoveTab(0);
  EXPECT_EQ(Model().MenuTabIndex(), 1);
  EXPECT_EQ(Model().MenuWindow(), 3u);
  // Once that window's tab is gone, MenuWindow and MenuTabIndex both report none.
  Model().RemoveTabOfWindow(3);
  EXPECT_EQ(Model().MenuWindow(), kNoWindow);
  EXPECT_EQ(Model().MenuTabIndex(), kNoTab);
  // Outside every tab: no menu.
  EXPECT_EQ(Model().OnMouseAction(TabMouse::RightUp, -1, false, false).kind, TabClickKind::None);
}

TEST_F(TabBarModelTest, TabMenuStartsWithCloseWhenTheTabsAreAtTheTop) {
  options.tabPosition = settings::TabPosition::Top;
  // The menu is built from the options alone, without any tabs; 32774 is the id that CloseWindow
  // maps to in the mouse test above.
  commands::Menu top = Model().TabMenu();
  ASSERT_GE(top.items.size(), 2u);
  EXPECT_EQ(top.items[0].id, 32774);
  EXPECT_EQ(top.items[1].kind, commands::MenuItem::Kind::Separator);
}

TEST_F(TabBarModelTest, TabMenuEndsWithCloseWhenTheTabsAreAtTheBottom) {
  options.tabPosition = settings::TabPosition::Bottom;
  commands::Menu bottom = Model().TabMenu();
  ASSERT_FALSE(bottom.items.empty());
  EXPECT_NE(bottom.items[0].id, 32774);
  EXPECT_EQ(bottom.items.back().id, 32774);
}

TEST_F(TabBarModelTest, PostedLayoutFixesTheWidthByTheRuleAndReportsRows) {
  // Auto width with limits 82 and 5: four tabs on the 600-pixel bar would get (600 - 5) / 4 = 148,
  // so the maximum of 82 is used.
  options.autoTabWidth = 1;
  options.maxTabWidth = 82;
  options.minTabWidth = 5;
  options.tabsNextToCurrent = 0;
  for (WindowId w = 1; w <= 4; ++w) Open(w);
  // Requests before the pass are one pass.
  EXPECT_EQ(poster.tasks.size(), 3u);  // one layout, the system-buttons updates of tabs 1 and 2
  poster.RunAll();
  // The three requests ran as a single layout pass, which fixed one size with the listener's
  // height of 20. Seven 82-pixel tabs fit in a 600-pixel row, so four tabs stay on one row and no
  // row change is reported.
  EXPECT_EQ(listener->fixedSizes, (std::vector<std::pair<int, int>>{{82, 20}}));
  EXPECT_EQ(Model().RowCount(), 1);
  EXPECT_TRUE(listener->rowChanges.empty());

  // With twenty tabs, (600 - 5) / 20 = 29.75, cut to 29.
  for (WindowId w = 5; w <= 20; ++w) Open(w);
  poster.RunAll();
  EXPECT_EQ(listener->fixedSizes.back(), (std::pair<int, int>{29, 20}));
  EXPECT_EQ(Model().FixedTabWidth(), 29);
  // Unchanged width: no new size.
  Model().RelayoutTabs(true);
  EXPECT_EQ(listener->fixedSizes.size(), 2u);
}

TEST_F(TabBarModelTest, FlatButtonsUseTheirOwnWidthRule) {
  options.autoTabWidth = 1;
  options.flatButtonTabs = 1;
  options.tabsNextToCurrent = 0;
  for (WindowId w = 1; w <= 20; ++w) Open(w);
  poster.RunAll();
  // Flat buttons use 600 / 20 - 11 = 19 instead of the 29 that plain tabs get.
  EXPECT_EQ(Model().FixedTabWidth(), 19);
  EXPECT_TRUE(Model().Style().flatButtons);
  EXPECT_FALSE(Model().Style().BottomShape());
}

TEST_F(TabBarModelTest, RowCountChangesAreReported) {
  options.autoTabWidth = 0;
  options.tabsNextToCurrent = 0;
  listener.reset();
  Model();
  listener->tabWidth = 100;  // six per row
  // With 100-pixel tabs and 6 per row, seven tabs need two rows and removing one leaves one row.
  // autoTabWidth is 0, so no fixed size is sent.
  for (WindowId w = 1; w <= 7; ++w) Open(w);
  poster.RunAll();
  EXPECT_EQ(listener->rowChanges, (std::vector<int>{2}));
  EXPECT_TRUE(listener->fixedSizes.empty());
  Model().RemoveTab(0);
  poster.RunAll();
  EXPECT_EQ(listener->rowChanges, (std::vector<int>{2, 1}));
}

TEST_F(TabBarModelTest, TipRefreshRunsFromTheLastTabDownToTheSecond) {
  options.tabsNextToCurrent = 0;
  for (WindowId w = 1; w <= 4; ++w) Open(w);
  poster.RunAll();
  // Two requests before the run give one refresh pass, which walks from the last index down and
  // leaves tab 0 out.
  Model().PostRefreshTips();
  Model().PostRefreshTips();
  poster.RunAll();
  EXPECT_EQ(listener->tipOrder, (std::vector<int>{3, 2, 1}));
}

TEST_F(TabBarModelTest, SystemButtonsFollowOnlyWhileTwoTabsOrFewer) {
  options.tabsNextToCurrent = 0;
  Open(1);
  poster.RunAll();
  Open(2);
  poster.RunAll();
  Open(3);
  poster.RunAll();
  // Only the first and second opens post an update; once there are three tabs, none is posted.
  EXPECT_EQ(host.systemButtonUpdates, 2);
}

TEST_F(TabBarModelTest, PostedPassesAfterTheModelIsGoneDoNothing) {
  Open(1);
  ASSERT_FALSE(poster.tasks.empty());
  model.reset();
  // The model is destroyed with tasks still queued; running them reaches no host call.
  poster.RunAll();  // must not touch the destroyed model
  EXPECT_EQ(host.systemButtonUpdates, 0);
}

TEST_F(TabBarModelTest, OptionsChangesSwitchStylesAtOnceButNotPositionOrFlatButtons) {
  options.autoTabWidth = 1;
  options.multiRowTabs = 1;
  options.tabPosition = settings::TabPosition::Top;
  options.flatButtonTabs = 0;
  Model();
  options.autoTabWidth = 0;
  options.multiRowTabs = 0;
  options.tabPosition = settings::TabPosition::Bottom;
  options.flatButtonTabs = 1;
  options.boldSelectedTitle = 1;
  // The model was created with top tabs and no flat buttons. After the change, fixed width and
  // multi-line follow the new options at once, while position and flat buttons keep their creation
  // values. The listener hears one style change.
  Model().OnOptionsChanged(false);
  TabBarStyle s = Model().Style();
  EXPECT_FALSE(s.fixedWidth);
  EXPECT_FALSE(s.multiLine);
  EXPECT_TRUE(s.tabsAtTop);
  EXPECT_FALSE(s.flatButtons);
  EXPECT_TRUE(Model().PaintStyle().boldSelected);
  EXPECT_EQ(Model().PaintStyle().mode, TabDrawMode::Tab);
  EXPECT_EQ(listener->styleChanges, 1);
  // A skin's style is kept when the options change.
  TabPaintStyle skin;
  skin.mode = TabDrawMode::All;
  Model().SetPaintStyle(skin);
  // With true, the style set through SetPaintStyle is kept instead of being rebuilt from the
  // options.
  Model().OnOptionsChanged(true);
  EXPECT_EQ(Model().PaintStyle().mode, TabDrawMode::All);
}

}  // namespace
}  // namespace tavi::windows
