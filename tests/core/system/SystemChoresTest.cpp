/*
 * Tests three system commands on fakes: CleanSystem, which erases browser stores, history, typed
 * addresses and the form data file; WorkOffline, which keeps an offline switch in the registry and
 * passes it to the internet layer; and the default browser registration, which makes a plan from
 * the user's answer and then carries it out. CleanSystem and DefaultBrowserRegistration are
 * reached through a CommandRouter and ask questions through FakeFrameUi, whose queued answers
 * drive each branch. RefusedWhileOffline and PlanDefaultBrowser are checked directly against
 * tables of inputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include "core/settings/TempDir.h"
#include "fakes/FakeBrowserStores.h"
#include "fakes/FakeDefaultBrowser.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeHistoryStore.h"
#include "fakes/FakeInternetLayer.h"
#include "fakes/FakeRegistry.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "system/CleanSystem.h"
#include "system/DefaultBrowserRegistration.h"
#include "system/WorkOffline.h"
#include "commands/MessageId.h"

namespace tavi::system {
namespace {

using commands::CommandId;
using platform::MsgAnswer;
using settings::testing::TempDir;
using Names = std::vector<std::string>;

class CleanSystemTest : public ::testing::Test {
 protected:
  CleanSystemTest() {
    // Typed addresses url1, url2 and url4 leave a gap at url3, which the clean step must respect.
    for (const char* name : {"url1", "url2", "url4"}) registry.SetString(kTypedUrlsKey, name, "http://x/");
    history.AddVisit("http://x/", "x");
    // A real form data file in the temporary folder, so its deletion can be checked on disk.
    settings::testing::WriteFile(dir.File("FormData.ini"), "[Forms]\r\n");
    clean.RegisterWith(router);
  }
  // Clears only the per-row counters; history, registry and the form file stay as cleaned by
  // earlier rows.
  void Reset() {
    stores.erased.clear();
    addressLists = 0;
  }

  TempDir dir;
  fakes::FakeBrowserStores stores;
  fakes::FakeHistoryStore history;
  fakes::FakeRegistry registry;
  fakes::FakeFrameUi ui;
  int addressLists = 0;
  CleanSystem clean{CleanSystem::Deps{stores, history, registry, ui, [](int n) { return std::to_string(n); },
                                      [this] { ++addressLists; }, dir.File("FormData.ini")}};
  commands::CommandRouter router;
  commands::CommandContext context;
};

TEST_F(CleanSystemTest, EachItemErasesItsStores) {
  struct Row {
    CommandId command;
    Names erased;
    int addressLists;
  };
  const Row rows[] = {
      {CommandId::CleanCookies, {"cookies"}, 0},
      {CommandId::CleanCache, {"cache"}, 0},
      {CommandId::CleanAddresses, {}, 1},
      {CommandId::CleanHistory, {"visited"}, 1},
      {CommandId::CleanFormData, {}, 0},
  };
  for (const Row& row : rows) {
    Reset();
    EXPECT_TRUE(router.Execute(row.command, context));
    EXPECT_EQ(stores.erased, row.erased) << commands::ToInt(row.command);
    EXPECT_EQ(addressLists, row.addressLists) << commands::ToInt(row.command);
  }
  // All rows have run by now, so these checks cover their combined effect.
  EXPECT_TRUE(history.visits.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("FormData.ini")));
  // The stored typed addresses are deleted up to the first gap.
  EXPECT_EQ(registry.ValueNames(kTypedUrlsKey), Names{"url4"});
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CleanSystemTest, CleanAllAsksFirst) {
  router.Execute(CommandId::CleanAll, context);  // the fake answers No
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, std::to_string(messages::kCleanAllQuestion));
  EXPECT_EQ(ui.boxes[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_TRUE(stores.erased.empty());
  EXPECT_EQ(addressLists, 0);

  // With a Yes queued, the same command erases all three stores in order and clears the address
  // lists once.
  ui.answers.push_back(MsgAnswer::Yes);
  router.Execute(CommandId::CleanAll, context);
  EXPECT_EQ(stores.erased, (Names{"cookies", "cache", "visited"}));
  EXPECT_EQ(addressLists, 1);
  EXPECT_TRUE(history.visits.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("FormData.ini")));
}

TEST(WorkOffline, TheStoredSwitchTogglesAndReachesTheEngine) {
  fakes::FakeRegistry registry;
  fakes::FakeInternetLayer engine;
  WorkOffline offline(registry, engine);
  commands::CommandRouter router;
  offline.RegisterWith(router);
  commands::CommandContext context;

  // Nothing stored reads as online, so the first toggle switches offline and writes 1.
  EXPECT_FALSE(router.Query(CommandId::WorkOffline, context).checked);
  router.Execute(CommandId::WorkOffline, context);  // nothing stored: on
  EXPECT_TRUE(engine.offline);
  EXPECT_EQ(registry.GetDword(kInternetSettingsKey, kOfflineValue), 1u);
  EXPECT_TRUE(router.Query(CommandId::WorkOffline, context).checked);

  // Kept across runs: a new start applies the stored value.
  fakes::FakeInternetLayer nextRun;
  // A new WorkOffline on the same registry applies the stored 1 to a fresh engine at start.
  WorkOffline(registry, nextRun).ApplyAtStart();
  EXPECT_TRUE(nextRun.offline);

  // A second toggle goes back online and stores 0.
  router.Execute(CommandId::WorkOffline, context);
  EXPECT_FALSE(engine.offline);
  EXPECT_EQ(registry.GetDword(kInternetSettingsKey, kOfflineValue), 0u);
}

TEST(WorkOffline, OnlyRequestsThatLeaveTheMachineAreRefused) {
  // Rows mix schemes, letter case, hosts that only begin with a loopback name, user info before
  // the host, and IPv6; only loopback hosts and schemes that do not reach the network pass, and
  // http:example.com is refused even without slashes.
  const std::pair<const char*, bool> rows[] = {
      {"http://example.com/", true},
      {"https://example.com:8443/x?y#z", true},
      {"wss://example.com/socket", true},
      {"ftp://example.com/f", true},
      {"HTTP://EXAMPLE.COM/", true},
      {"http://127.0.0.1.example.com/", true},
      {"http://127.0.0.1@example.com/", true},  // the host is example.com
      {"http://localhost.example.com/", true},
      {"http://[::2]/", true},
      {"http:example.com", true},
      {"http://127.0.0.1:8080/", false},
      {"http://127.1.2.3/", false},
      {"http://user:pw@localhost:3000/", false},
      {"http://LocalHost./", false},
      {"http://app.localhost/", false},
      {"http://[::1]:9000/", false},
      {"file:///home/me/page.html", false},
      {"data:text/html,hi", false},
      {"about:blank", false},
      {"qrc:/offline.html", false},
  };
  for (const auto& [url, refused] : rows) EXPECT_EQ(RefusedWhileOffline(url), refused) << url;
}

TEST(DefaultBrowserPlan, AnswersDecideWhatChanges) {
  struct Row {
    DefaultBrowserAnswer answer;
    std::string current, remembered;
    bool installed;
    bool writeEntry;
    std::optional<std::string> remember, makeDefault;
  };
  // Yes writes the desktop entry only when it is not installed, and remembers the current browser
  // only when another one is current; No restores the remembered browser or, with none remembered,
  // changes nothing; Cancel changes nothing.
  const Row rows[] = {
      {DefaultBrowserAnswer::Yes, "firefox.desktop", "", false, true, "firefox.desktop", "tavi.desktop"},
      {DefaultBrowserAnswer::Yes, "Tavi.desktop", "firefox.desktop", true, false, std::nullopt, "tavi.desktop"},
      {DefaultBrowserAnswer::Yes, "", "", true, false, std::nullopt, "tavi.desktop"},
      {DefaultBrowserAnswer::No, "tavi.desktop", "firefox.desktop", true, false, std::nullopt, "firefox.desktop"},
      {DefaultBrowserAnswer::No, "tavi.desktop", "", true, false, std::nullopt, std::nullopt},
      {DefaultBrowserAnswer::Cancel, "firefox.desktop", "x.desktop", false, false, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    const DefaultBrowserPlan plan = PlanDefaultBrowser(row.answer, row.current, row.remembered, row.installed);
    EXPECT_EQ(plan.writeDesktopEntry, row.writeEntry) << row.current;
    EXPECT_EQ(plan.rememberPrevious, row.remember) << row.current;
    EXPECT_EQ(plan.makeDefault, row.makeDefault) << row.current;
  }
}

TEST(DefaultBrowserRegistration, YesThenNoGivesTheOldBrowserBack) {
  fakes::FakeDefaultBrowser desktop;
  desktop.current = "firefox.desktop";
  fakes::FakeFrameUi ui;
  settings::IniDocument store;
  settings::Options options;
  int saves = 0;
  DefaultBrowserRegistration registration(DefaultBrowserRegistration::Deps{
      desktop, ui, store, options, [](int n) { return std::to_string(n); }, [&] { ++saves; }});
  commands::CommandRouter router;
  registration.RegisterWith(router);
  commands::CommandContext context;

  // Three answers are queued for three runs: Yes, then No, then Cancel.
  ui.answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
  router.Execute(CommandId::SetDefaultBrowser, context);
  EXPECT_EQ(ui.boxes[0].text, std::to_string(messages::kDefaultBrowserQuestion));
  EXPECT_EQ(ui.boxes[0].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_EQ(desktop.entryWrites, 1);  // the desktop entry is written before it is chosen
  EXPECT_EQ(desktop.current, "tavi.desktop");
  // The previous browser is kept under Settings oldshell and the save callback runs once, so a
  // later No can give it back.
  EXPECT_EQ(store.GetString("Settings", "oldshell"), "firefox.desktop");
  EXPECT_EQ(saves, 1);

  router.Execute(CommandId::SetDefaultBrowser, context);
  EXPECT_EQ(desktop.current, "firefox.desktop");
  // Cancel changes nothing and writes no second desktop entry.
  router.Execute(CommandId::SetDefaultBrowser, context);
  EXPECT_EQ(desktop.current, "firefox.desktop");
  EXPECT_EQ(desktop.entryWrites, 1);

  // When the desktop refuses the change, Carry reports false.
  desktop.refuse = true;
  EXPECT_FALSE(registration.Carry(PlanDefaultBrowser(DefaultBrowserAnswer::Yes, "firefox.desktop", "", true)));
}

}  // namespace
}  // namespace tavi::system
