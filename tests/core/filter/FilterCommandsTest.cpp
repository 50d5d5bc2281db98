/*
 * Drives the filter commands both through a command router and directly, using a fake frame UI, a
 * fake browser control and a test window. The fixture loads one popup pattern and one content
 * entry, switches the popup list on and registers the commands. Its deps record saves, content
 * hook switches and runs of the filter sheet. The tests cover the switch commands and their check
 * marks, listing a window's address after a question, the per-window auto filter, adding selected
 * text as filters, and applying or dropping the filter sheet.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include "fakes/FakeBrowserControl.h"
#include "fakes/FakeFrameUi.h"
#include "filter/FilterCommands.h"
#include "filter/FilterLists.h"
#include "filter/FilterSheet.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"

using tavi::commands::CommandId;
using tavi::commands::CommandRouter;
using tavi::commands::CommandState;
using tavi::filter::FilterCommands;
using tavi::filter::FilterSheet;
using tavi::platform::MsgAnswer;
using tavi::platform::MsgButtons;
using tavi::platform::MsgIcon;
using Rows = std::vector<std::string>;

namespace {

// A window as the filter commands see it; a finished page (-10) is marked
// seen as the browser view marks it.
struct TestWindow : tavi::filter::FilterWindow {
  // The location comes from the fake control, so tests set it there. CurrentAddress is what the
  // command falls back to when the location is empty.
  std::string Location() const override { return control->LocationURL(); }
  std::string CurrentAddress() const override { return currentUrl; }
  bool AutoPopupFilter() const override { return autoPopupFilter; }
  void SetAutoPopupFilter(bool on) override { autoPopupFilter = on; }
  // Only a finished page turns seen. Any other progress, such as 40 while loading, stays as it
  // was.
  void MarkSeen() override {
    if (progress == -10) progress = -1;
  }
  // Counts into the fixture's counter, so closes of the same window add up across calls.
  void CloseNow() override {
    closing = true;
    ++*closes;
  }
  std::string currentUrl;
  bool autoPopupFilter = false;
  bool closing = false;
  int progress = -1;
  // Both pointers are set only by Window(), so tests hand commands Window() rather than window
  // itself before Location or CloseNow can be reached.
  const tavi::fakes::FakeBrowserControl* control = nullptr;
  int* closes = nullptr;
};

class FilterCommandsTest : public ::testing::Test {
 protected:
  FilterCommandsTest() {
    tavi::settings::IniDocument store;
    store.Parse("[Popups]\r\npopup1=*listed*\r\n[Filter]\r\nurl0=*/ad.gif\r\n");
    lists.Load(store);
    // The popup list is on and the content filter is left off, which the toggle test relies on.
    options.usePopupList = 1;
    window.currentUrl = "http://current/";
    window.autoPopupFilter = true;
    commands.RegisterWith(router);
  }

  // The values follow the field order of Deps: options, lists, ui, a text lookup that yields
  // "<n>", no active window, a save counter, a recorder for content hook switches, and a sheet
  // runner that answers Cancel when a test sets none.
  FilterCommands::Deps MakeDeps() {
    return {options,
            lists,
            ui,
            [](int n) { return "<" + std::to_string(n) + ">"; },
            []() -> tavi::filter::FilterWindow* { return nullptr; },
            [this] { ++saves; },
            [this](bool on) { switches.push_back(on); },
            [this](FilterSheet& sheet) { return sheetRunner ? sheetRunner(sheet) : false; }};
  }
  TestWindow& Window() {
    window.control = &control;
    window.closes = &closes;
    return window;
  }

  tavi::settings::Options options;
  tavi::filter::FilterLists lists;
  tavi::fakes::FakeFrameUi ui;
  tavi::fakes::FakeBrowserControl control;
  TestWindow window;
  std::function<bool(FilterSheet&)> sheetRunner;
  int saves = 0;
  int closes = 0;
  std::vector<bool> switches;
  // Declared after every member that MakeDeps reads or captures, so those members are built before
  // it.
  FilterCommands commands{MakeDeps()};
  CommandRouter router;
};

TEST_F(FilterCommandsTest, SwitchesToggleWithTheirCheckMarks) {
  // The query reports the command as enabled and checked, because the popup list starts on.
  EXPECT_EQ(router.Query(CommandId::EnablePopupFilterList, {}), (CommandState{true, true, std::nullopt}));
  EXPECT_TRUE(router.Execute(CommandId::EnablePopupFilterList, {}));
  EXPECT_EQ(options.usePopupList, 0);
  EXPECT_FALSE(router.Query(CommandId::EnablePopupFilterList, {}).checked);

  EXPECT_FALSE(router.Query(CommandId::EnableContentFilter, {}).checked);
  EXPECT_TRUE(router.Execute(CommandId::EnableContentFilter, {}));
  EXPECT_EQ(options.useContentFilter, 1);
  EXPECT_TRUE(router.Query(CommandId::EnableContentFilter, {}).checked);
  EXPECT_TRUE(router.Execute(CommandId::EnableContentFilter, {}));
  EXPECT_EQ(options.useContentFilter, 0);
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));  // hook installed, then removed
  // One save for each executed switch, three in all.
  EXPECT_EQ(saves, 3);

  // Ctrl+Q needs an active window.
  EXPECT_FALSE(router.Query(CommandId::AddToPopupFilter, {}).enabled);
  // With no active window the command returns false and shows no box.
  EXPECT_FALSE(router.Execute(CommandId::AddToPopupFilter, {}));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FilterCommandsTest, AddToPopupFilterAsksThenListsTheAddressAndClosesTheWindow) {
  control.SetLocation("http://pop.example/ad");
  // Answering No leaves the address unlisted and the window open, and the call returns false.
  ui.answers = {MsgAnswer::No};
  EXPECT_FALSE(commands.AddToPopupFilter(Window()));
  ASSERT_EQ(ui.boxes.size(), 1u);
  // The question is the address followed by the lookup's text for 133, with Yes and No buttons.
  EXPECT_EQ(ui.boxes[0].text, "http://pop.example/ad<133>");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
  EXPECT_EQ(lists.popups().patterns(), (Rows{"*listed*"}));
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(window.closing);

  ui.answers = {MsgAnswer::Yes};
  // The tab command id reaches the same action through ExecuteForWindow.
  EXPECT_TRUE(commands.ExecuteForWindow(tavi::commands::ToInt(CommandId::TabAddToPopupFilter), Window()));
  EXPECT_EQ(lists.popups().patterns(), (Rows{"*listed*", "http://pop.example/ad"}));
  EXPECT_TRUE(lists.popups().PopupListMatch("http://pop.example/ad"));
  EXPECT_TRUE(window.closing);
  EXPECT_EQ(closes, 1);
  // One save for the one address that was listed.
  EXPECT_EQ(saves, 1);

  // No location yet: the window's current address; an address listed already
  // is not listed twice, but the window still goes.
  control.SetLocation("");
  window.currentUrl = "http://pop.example/ad";
  ui.answers = {MsgAnswer::Yes};
  EXPECT_TRUE(commands.AddToPopupFilter(Window()));
  EXPECT_EQ(ui.boxes.back().text, "http://pop.example/ad<133>");
  // Still two rows, because the address was present already.
  EXPECT_EQ(lists.popups().size(), 2u);
  EXPECT_EQ(closes, 2);
}

TEST_F(FilterCommandsTest, AltPTogglesTheWindowsAutoFilterAndItsRefreshMarksThePageSeen) {
  const int id = tavi::commands::ToInt(CommandId::AutoPopupFilter);
  // A finished page.
  window.progress = -10;
  // The query reports the check mark and, on the way, marks the finished page seen.
  EXPECT_EQ(commands.QueryForWindow(id, Window()), (CommandState{true, true, std::nullopt}));
  EXPECT_EQ(window.progress, -1);
  EXPECT_TRUE(commands.ExecuteForWindow(id, Window()));
  EXPECT_FALSE(window.autoPopupFilter);
  window.progress = 40;  // loading stays loading
  EXPECT_FALSE(commands.QueryForWindow(id, Window()).checked);
  EXPECT_EQ(window.progress, 40);
  EXPECT_TRUE(commands.ExecuteForWindow(id, Window()));
  EXPECT_TRUE(window.autoPopupFilter);
  EXPECT_EQ(options.autoPopupFilter, 0);  // the program-wide switch is not touched

  // This command has no per-window form: executing it returns false, and a query for the list
  // editor reports it disabled.
  EXPECT_FALSE(commands.ExecuteForWindow(tavi::commands::ToInt(CommandId::EnablePopupFilterList), Window()));
  EXPECT_FALSE(commands.QueryForWindow(tavi::commands::ToInt(CommandId::EditFilterList), Window()).enabled);
}

TEST_F(FilterCommandsTest, AddFiltersSplitsAtLineFeedsOnly) {
  struct Row {
    const char* text;
    int kind;
    Rows popups;
    Rows content;
  };
  // Kind 1 feeds the popup list, and kinds 2 and 0 feed the content list. A "\r" stays with its
  // line, and a line already listed or repeated in the text is added once.
  const Row rows[] = {
      {"x\ny", 1, {"*listed*", "x", "y"}, {"*/ad.gif"}},
      {"x\r\ny", 1, {"*listed*", "x\r", "y"}, {"*/ad.gif"}},
      {"*listed*\nz\nz", 1, {"*listed*", "z"}, {"*/ad.gif"}},
      {"*/ad.gif\n*/b.gif", 2, {"*listed*"}, {"*/ad.gif", "*/b.gif"}},
      {"*/c.gif", 0, {"*listed*"}, {"*/ad.gif", "*/c.gif"}},
  };
  for (const Row& r : rows) {
    tavi::settings::IniDocument store;
    // Each row starts again from the fixture's lists, so no row sees another row's additions.
    store.Parse("[Popups]\r\npopup1=*listed*\r\n[Filter]\r\nurl0=*/ad.gif\r\n");
    lists.Load(store);
    ui.answers = {MsgAnswer::Ok};
    commands.AddFilters(r.text, r.kind);
    // The confirmation shows the lookup's text for 796, a line feed and the raw selection, with OK
    // and Cancel buttons.
    EXPECT_EQ(ui.boxes.back().text, std::string("<796>\n") + r.text);
    EXPECT_EQ(ui.boxes.back().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(lists.popups().patterns(), r.popups) << r.text;
    EXPECT_EQ(lists.contentFilter().entries(), r.content) << r.text;
  }
  EXPECT_EQ(saves, 0);  // written at the next save, not asked for

  // Content entries wait for the next rebuild of the index.
  EXPECT_FALSE(lists.snapshot().Blocks("http://a/c.gif"));
  lists.RebuildIndex();
  EXPECT_TRUE(lists.snapshot().Blocks("http://a/c.gif"));

  ui.answers = {MsgAnswer::Cancel};
  // Cancel adds nothing, and the call returns zero.
  EXPECT_EQ(commands.AddFilters("never", 1), 0u);
  EXPECT_FALSE(lists.popups().Contains("never"));
}

TEST_F(FilterCommandsTest, FilterSheetOkAppliesAndCancelChangesNothing) {
  // The runner edits the sheet as a user would, then returns false for Cancel.
  sheetRunner = [](FilterSheet& sheet) {
    sheet.popupList().FinishEdit(sheet.popupList().Insert(), "*dropped*");
    sheet.contentFilter = true;
    sheet.filterListed = false;
    return false;  // Cancel
  };
  EXPECT_TRUE(router.Execute(CommandId::EditFilterList, {}));
  // After Cancel the lists, switches, hook and save count are as they were.
  EXPECT_EQ(lists.popups().patterns(), (Rows{"*listed*"}));
  EXPECT_EQ(options.usePopupList, 1);
  EXPECT_EQ(options.useContentFilter, 0);
  EXPECT_TRUE(switches.empty());
  EXPECT_EQ(saves, 0);

  sheetRunner = [](FilterSheet& sheet) {
    sheet.popupList().FinishEdit(sheet.popupList().Insert(), "*kept*");
    sheet.contentFilter = true;
    return true;  // OK
  };
  EXPECT_TRUE(router.Execute(CommandId::EditFilterList, {}));
  EXPECT_EQ(lists.popups().patterns(), (Rows{"*listed*", "*kept*"}));
  EXPECT_EQ(options.useContentFilter, 1);
  // The content switch turned on, so the hook callback runs once with true, and there is one save.
  EXPECT_EQ(switches, (std::vector<bool>{true}));
  EXPECT_EQ(saves, 1);

  // OK with the content switch as it was: the hook is left alone.
  sheetRunner = [](FilterSheet&) { return true; };
  EXPECT_TRUE(router.Execute(CommandId::EditFilterList, {}));
  EXPECT_EQ(switches.size(), 1u);
  // OK saves even when nothing changed.
  EXPECT_EQ(saves, 2);
}

}  // namespace
