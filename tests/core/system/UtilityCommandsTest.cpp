/*
 * Tests UtilityCommands, which loads the ExUtils list and turns it into menu items, toolbar
 * buttons and numbered router commands. It starts entries on request or one at a time on idle, and
 * at exit closes only what it started itself. The fixture list has four entries: Editor starts and
 * closes with Tavi, Clock starts but stays open, Broken has an unbalanced quote, and Monitor
 * starts and, having no cls, closes as its sta says. The save and rebuild callbacks only count
 * calls, so the tests can check that a dialog OK saves and rebuilds the menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeProcesses.h"
#include "settings/IniDocument.h"
#include "fakes/FakeUtilityUi.h"
#include "system/UtilityCommands.h"
#include "commands/MessageId.h"

namespace tavi::system {
namespace {

using commands::CommandId;
using commands::MenuItem;
using commands::ToInt;

using FakeUtilityUi = fakes::FakeUtilityUi;

class UtilityCommandsTest : public ::testing::Test {
 protected:
  UtilityCommandsTest() {
    settings::IniDocument store;
    store.Parse(
        "[ExUtils]\r\n"
        "name1=Editor\r\ncmds1=\"/usr/bin/editor\" --new\r\nsta1=1\r\ncls1=1\r\n"
        "name2=Clock\r\ncmds2=/usr/bin/clock\r\nsta2=1\r\ncls2=0\r\n"
        "name3=Broken\r\ncmds3=\"/usr/bin/broken --x\r\nsta3=0\r\n"
        "name4=Monitor\r\ncmds4=/usr/bin/monitor\r\nsta4=1\r\n");
    utilities.Load(store);
    utilities.RegisterWith(router);
  }
  // Turns each box text back into its number, which works because the lookup returns just the
  // digits.
  std::vector<int> Messages() const {
    std::vector<int> out;
    for (const auto& box : ui.boxes) out.push_back(std::stoi(box.text));
    return out;
  }

  fakes::FakeProcesses processes;
  fakes::FakeFrameUi ui;
  FakeUtilityUi utilityUi;
  int saves = 0, rebuilds = 0;
  UtilityCommands utilities{UtilityCommands::Deps{processes, ui, utilityUi, [](int n) { return std::to_string(n); },
                                                  [this] { ++saves; }, [this] { ++rebuilds; }}};
  commands::CommandRouter router;
  commands::CommandContext context;
};

TEST_F(UtilityCommandsTest, MenuAndToolBarNumberTheEntries) {
  const auto items = utilities.MenuItems();
  // Six items: the manager, a separator and one item per entry, with entry ids starting at 3328
  // and following the list order.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].id, ToInt(CommandId::UtilityManager));
  EXPECT_EQ(items[1].kind, MenuItem::Kind::Separator);
  EXPECT_EQ(items[2].id, 3328);
  EXPECT_EQ(items[5].text, "Monitor");
  EXPECT_TRUE(router.Query(3328, context).checked);   // starts with Tavi
  EXPECT_FALSE(router.Query(3330, context).checked);
  // 3332 would be a fifth entry, which does not exist, so the command is disabled.
  EXPECT_FALSE(router.Query(3332, context).enabled);  // no fifth entry

  const auto buttons = utilities.Buttons();
  ASSERT_EQ(buttons.size(), 4u);
  EXPECT_EQ(buttons[0].toolTip, "*Editor\n\"/usr/bin/editor\" --new");
  EXPECT_EQ(buttons[0].program, "/usr/bin/editor");
  EXPECT_EQ(buttons[2].program, "");  // the command does not parse

  // The toolbar button drops down the same six items.
  router.Execute(CommandId::UtilitiesButton, context);
  EXPECT_EQ(utilityUi.dropped.size(), 6u);
}

TEST_F(UtilityCommandsTest, RunningAnEntryStartsItsProgramOrSaysWhyNot) {
  EXPECT_TRUE(router.Execute(3328, context));
  ASSERT_EQ(processes.started.size(), 1u);
  EXPECT_EQ(processes.started[0],
            (platform::LaunchRequest{"/usr/bin/editor", {"--new"}, "/usr/bin/"}));

  router.Execute(3330, context);  // unbalanced quote: nothing starts
  EXPECT_EQ(processes.started.size(), 1u);
  EXPECT_EQ(Messages(), std::vector<int>{messages::kUtilityBadCommand});

  // Clock is now missing, so its start fails and a second message follows.
  processes.missing.insert("/usr/bin/clock");
  router.Execute(3329, context);
  EXPECT_EQ(Messages(), (std::vector<int>{messages::kUtilityBadCommand, messages::kUtilityFailed}));
}

TEST_F(UtilityCommandsTest, StartWithTaviOneEntryPerIdlePass) {
  EXPECT_TRUE(utilities.LaunchNextOnIdle());
  EXPECT_EQ(processes.started.size(), 1u);
  EXPECT_EQ(processes.started[0].workingFolder, "");  // the browser's own folder
  EXPECT_TRUE(utilities.LaunchNextOnIdle());
  EXPECT_TRUE(utilities.LaunchNextOnIdle());  // "Broken" does not start with Tavi: "Monitor"
  // Each call starts at most one entry and returns false once none are left.
  EXPECT_FALSE(utilities.LaunchNextOnIdle());
  ASSERT_EQ(processes.started.size(), 3u);
  EXPECT_EQ(processes.started[2].program, "/usr/bin/monitor");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(UtilityCommandsTest, ClosingAtExitSparesProcessesTaviDidNotStart) {
  while (utilities.LaunchNextOnIdle()) {
  }
  // started holds the handle of a process that Tavi launched at start.
  const auto editor = *utilities.List()[0].started;
  const auto monitor = *utilities.List()[3].started;  // closes with Tavi: "cls" follows "sta"
  router.Execute(3328, context);                    // started from the menu: never closed
  processes.ReusePid(monitor.pid);                  // ended; its id went to another program
  // Only the editor is closed: the menu start is not closed at exit, and Monitor's id now belongs
  // to another process, which is left running.
  EXPECT_EQ(utilities.CloseAtExit(), 1);
  EXPECT_EQ(processes.closed, std::vector<platform::ProcessHandle>{editor});
  EXPECT_TRUE(processes.StartTimeOf(monitor.pid).has_value());  // the other program lives on
}

TEST_F(UtilityCommandsTest, ManagerOkReplacesTheListAndCancelKeepsIt) {
  // The edit callback plays the dialog; returning false means Cancel, so the deletion must be
  // discarded.
  utilityUi.edit = [](UtilityManagerDialogModel& m) {
    m.Select(0);
    m.Delete();
    return false;  // Cancel
  };
  router.Execute(CommandId::UtilityManager, context);
  EXPECT_EQ(utilities.List().size(), 4u);
  EXPECT_EQ(saves, 0);

  utilityUi.edit = [](UtilityManagerDialogModel& m) {
    m.Select(0);
    m.Delete();
    return true;
  };
  // OK replaces the list, saves once and rebuilds the menu once.
  const int before = rebuilds;
  router.Execute(CommandId::UtilityManager, context);
  EXPECT_EQ(utilities.List().size(), 3u);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(rebuilds, before + 1);
  settings::IniDocument store;
  settings::IniDocument filter;
  // Writer returns a section writer that fills the store from the current list; with Editor
  // deleted, Clock becomes entry 1.
  utilities.Writer()(store, filter);
  EXPECT_EQ(store.GetString("ExUtils", "name1"), "Clock");
}

}  // namespace
}  // namespace tavi::system
