/*
 * Tests DesktopToolCommands, which registers the mail, address book and synchronize commands with
 * a CommandRouter and starts an external program for each through FakeProcesses. A table of cases
 * fixes what each command launches, given the installed programs and the address book and sync
 * commands set in Options, and whether the router reports the command as enabled. A second test
 * checks that a program that fails to start is reported in one message box naming it, with no
 * fallback to the next candidate.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeProcesses.h"
#include "settings/Options.h"
#include "system/DesktopTools.h"
#include "commands/MessageId.h"

namespace tavi::system {
namespace {

using platform::LaunchRequest;

class DesktopToolsTest : public ::testing::Test {
 protected:
  // Registering in the constructor lets every test reach the tools both through the router and
  // through Run.
  DesktopToolsTest() { tools.RegisterWith(router); }

  fakes::FakeProcesses processes;
  fakes::FakeFrameUi ui;
  settings::Options options;
  DesktopToolCommands tools{DesktopToolCommands::Deps{
      processes, ui, options, [](int n) { return n == messages::kDesktopToolNotStarted ? std::string("%1 failed") : std::to_string(n); }}};
  commands::CommandRouter router;
  commands::CommandContext context;
};

// What each command starts (and whether it is enabled) for the programs
// installed and the commands set.
TEST_F(DesktopToolsTest, EachCommandStartsTheSetProgramOrTheFirstOneFound) {
  struct Case {
    const char* what;
    int command;
    std::set<std::string> installed;
    std::string addressBook, sync;
    std::optional<LaunchRequest> expected;  // nullopt: disabled, nothing starts
  };
  // Cases cover the preferred launcher, a fallback to the first installed candidate, a set command
  // parsed into program and arguments without a shell, a set program that is missing, blank
  // settings, and a command with an unbalanced quote.
  const Case cases[] = {
      {"mail: the composer", 32821, {"xdg-email", "xdg-open"}, "", "", LaunchRequest{"xdg-email", {}, {}}},
      {"mail: the mailto handler", 32821, {"xdg-open"}, "", "", LaunchRequest{"xdg-open", {"mailto:"}, {}}},
      {"mail: nothing to hand it to", 32821, {}, "", "", std::nullopt},
      {"address book: the first one found", 32822, {"thunderbird", "evolution"}, "", "",
       LaunchRequest{"evolution", {"--component=contacts"}, {}}},
      {"address book: none", 32822, {"xdg-open"}, "", "", std::nullopt},
      {"address book: the set command, quoted path and arguments", 32822, {"/opt/my tools/book", "kaddressbook"},
       "\"/opt/my tools/book\" --contacts \"a b\"", "", LaunchRequest{"/opt/my tools/book", {"--contacts", "a b"}, {}}},
      {"address book: a set program that is missing is not replaced", 32822, {"kaddressbook"}, "/opt/gone", "",
       std::nullopt},
      {"address book: blanks only count as unset", 32822, {"kaddressbook"}, "   ", "",
       LaunchRequest{"kaddressbook", {}, {}}},
      {"sync: an unbalanced quote starts nothing", 33012, {"grsync", "/bin/sync"}, "", "\"/bin/sync -a", std::nullopt},
      {"sync: shell text stays arguments", 33012, {"unison"}, "", "unison a;rm -rf ~ `x` $(y)",
       LaunchRequest{"unison", {"a;rm", "-rf", "~", "`x`", "$(y)"}, {}}},
      {"sync: the first one found", 33012, {"grsync", "syncthing-gtk"}, "", "", LaunchRequest{"grsync", {}, {}}},
      {"mail ignores the other settings", 32821, {"xdg-email", "/x"}, "/x", "/x", LaunchRequest{"xdg-email", {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case resets the fake state it reads, because all cases share one fixture.
    processes.installed = c.installed;
    processes.started.clear();
    ui.boxes.clear();
    options.addressBookCommand = c.addressBook;
    options.syncCommand = c.sync;
    EXPECT_EQ(router.Query(c.command, context).enabled, c.expected.has_value());
    // The router runs only an enabled command.
    EXPECT_EQ(router.Execute(c.command, context), c.expected.has_value());
    // Neither a disabled command nor a successful start shows a message box.
    EXPECT_TRUE(ui.boxes.empty());
    if (c.expected) {
      ASSERT_EQ(processes.started.size(), 1u);
      EXPECT_EQ(processes.started[0], *c.expected);
    } else {
      EXPECT_TRUE(processes.started.empty());
    }
  }
}

// A program that is there but does not start is reported once, by name; the
// next candidate is not tried behind the user's back.
TEST_F(DesktopToolsTest, AProgramThatFailsToStartIsReportedOnceByName) {
  processes.installed = {"xdg-email", "xdg-open", "/opt/book"};
  // Listed as installed but also as missing, so the program looks present yet fails to start.
  processes.missing = {"xdg-email", "/opt/book"};
  EXPECT_FALSE(tools.Run(DesktopTool::Mail));
  // Only one start was tried: xdg-open was installed and not missing, but it is not tried after
  // xdg-email failed.
  ASSERT_EQ(processes.started.size(), 1u);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "\"xdg-email\" failed");

  options.addressBookCommand = "/opt/book -x";
  EXPECT_FALSE(tools.Run(DesktopTool::AddressBook));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "\"/opt/book\" failed");

  // Run while nothing can start (the program went away since the menu was
  // shown) names what is missing.
  options.syncCommand = "/opt/sync --all";
  // The sync program is not installed, so nothing is started (the count stays at two), yet the box
  // still names /opt/sync.
  EXPECT_FALSE(tools.Run(DesktopTool::Synchronize));
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[2].text, "\"/opt/sync\" failed");
  EXPECT_EQ(processes.started.size(), 2u);
}

}  // namespace
}  // namespace tavi::system
