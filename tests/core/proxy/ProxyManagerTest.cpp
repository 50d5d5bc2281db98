/*
 * Tests ProxyManager through fakes for the engine, frame UI, clock, browser windows and dialogs.
 * Commands are sent through a CommandRouter the way menus and buttons would send them. The fixture
 * loads three categories (Office servers, Web templates and Home) and registers the manager's
 * commands. Each test then checks the resulting Options, the engine's calls and current proxy, the
 * active window's web-proxy state, the message boxes shown, and the save counters. Messages render
 * as their numbers, so boxes compare by id.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include "core/settings/TempDir.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeProcessProxy.h"
#include "fakes/FakeProxyDialogs.h"
#include "proxy/ProxyManager.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::proxy {
namespace {

using commands::CommandId;
using commands::ToInt;
using settings::IniDocument;
using settings::testing::TempDir;
using Calls = std::vector<std::string>;

class FakeWindows : public WebProxyWindows {
 public:
  std::optional<WindowWebProxy> Active() const override { return active; }
  // SetActive only changes state, while RenavigateActive and GoWithAddressText log calls so a test
  // can tell which navigation happened.
  void SetActive(bool on, const std::string& proxyTemplate) override {
    active->on = on;
    active->proxyTemplate = proxyTemplate;
  }
  void RenavigateActive() override { calls.push_back("renavigate " + active->currentUrl); }
  // Go logs whether the web proxy was on at the moment of the call, and with which template.
  void GoWithAddressText() override { calls.push_back(std::string("go ") + (active->on ? "via " + active->proxyTemplate : "direct")); }

  std::optional<WindowWebProxy> active = WindowWebProxy{false, "", "http://page/"};
  Calls calls;
};

using FakeDialogs = fakes::FakeProxyDialogs;

class ProxyManagerTest : public ::testing::Test {
 protected:
  ProxyManagerTest() {
    // Options start with the bypass <local> and category 1 as the last list used.
    options.proxyByPass = "<local>";
    options.proxyList = 1;
    IniDocument store;
    store.Parse(
        "[Proxy]\r\nCategoryName=Office\r\nProxyByPass=*.corp\r\np1=a:1\r\npn1=Alpha\r\np2=b:2\r\npn2=Beta\r\n"
        "[Proxy1]\r\nCategoryName=Web\r\nProxyType=1\r\np1=http://w1/?u=%s\r\npn1=W1\r\np2=http://w2/\r\n"
        "[Proxy2]\r\nCategoryName=Home\r\nProxyByPass=<local>\r\np1=h:1\r\n");
    // No defaults document is given, so only the store is read.
    manager.LoadCatalog(store, nullptr);
    // After this, router.Execute and router.Query reach the manager's commands.
    manager.RegisterWith(router);
  }

  // The messages shown, by number.
  std::vector<int> Messages() const {
    std::vector<int> out;
    // This parse works because the message function in Deps turns every id into its decimal text.
    for (const auto& box : ui.boxes) out.push_back(std::stoi(box.text));
    return out;
  }
  // Entry commands start at ProxyEntryFirst and are offset by each entry's menuId. Tests build the
  // proxy drop-down first so the entries have menu ids, and 0 means no entry has that address.
  int ProxyMenuId(const std::string& address) {
    for (const auto& c : manager.Catalog().categories)
      for (const auto& e : c.entries)
        if (e.address == address) return ToInt(CommandId::ProxyEntryFirst) + e.menuId;
    return 0;
  }

  settings::Options options;
  fakes::FakeProcessProxy engine;
  fakes::FakeFrameUi ui;
  fakes::FakeClock clock;
  FakeWindows windows;
  FakeDialogs dialogs;
  int saves = 0, fullSaves = 0, menuBuilds = 0;
  // The callbacks count ordinary saves, full settings saves and menu rebuilds, in that order.
  ProxyManager manager{ProxyManager::Deps{options, engine, ui, clock, windows, dialogs,
                                          [](int n) { return std::to_string(n); }, [this] { ++saves; },
                                          [this] { ++fullSaves; }, [this] { ++menuBuilds; }}};
  commands::CommandRouter router;
  commands::CommandContext context;
};

TEST_F(ProxyManagerTest, UseProxyServerSwitchesTheDefaultProxyOnAndOff) {
  // With no default proxy, the command only shows a message and leaves the engine alone.
  router.Execute(CommandId::UseProxy, context);
  EXPECT_EQ(Messages(), std::vector<int>{messages::kNoProxySet});
  EXPECT_TRUE(engine.calls.empty());

  options.defaultProxy = "socks=10.0.0.1:1080";
  options.proxyByPass = "<local> *.lan";
  // socks= gives a SOCKS5 server with the host and port split apart, and the bypass text is split
  // at blanks.
  router.Execute(CommandId::UseProxy, context);
  ASSERT_TRUE(engine.current);
  EXPECT_EQ(engine.current->server, (platform::ProxyServer{platform::ProxyKind::Socks5, "10.0.0.1", 1080}));
  EXPECT_EQ(engine.current->bypass, (std::vector<std::string>{"<local>", "*.lan"}));
  // The second toggle turns the proxy off but keeps it as the default for next time.
  router.Execute(CommandId::UseProxy, context);
  EXPECT_FALSE(engine.current);
  EXPECT_EQ(options.defaultProxy, "socks=10.0.0.1:1080");
}

TEST_F(ProxyManagerTest, AProxySetElsewhereIsTurnedOffAndBecomesTheDefault) {
  // The engine reports a proxy in use that the manager did not set.
  engine.SetInUse("b:2");
  // The toggle turns it off, stores b:2 as the default, and names it from the catalogue entry with
  // that address.
  manager.ToggleUseProxy();
  EXPECT_FALSE(engine.current);
  EXPECT_EQ(options.defaultProxy, "b:2");
  EXPECT_EQ(manager.DefaultProxyName(), "Beta");
  manager.ToggleUseProxy();
  ASSERT_TRUE(engine.current);
  EXPECT_EQ(engine.current->text, "b:2");
}

TEST_F(ProxyManagerTest, ChoosingTheProxyInUseTurnsItOffAndAnotherSwitches) {
  manager.ProxyDropDown();
  // Choosing an entry applies it with its category's bypass and records the category index in
  // proxyList.
  router.Execute(ProxyMenuId("a:1"), context);
  ASSERT_TRUE(engine.current);
  EXPECT_EQ(engine.current->text, "a:1");
  EXPECT_EQ(options.proxyByPass, "*.corp");
  EXPECT_EQ(options.proxyList, 0);
  EXPECT_TRUE(router.Query(ProxyMenuId("a:1"), context).checked);
  EXPECT_FALSE(router.Query(ProxyMenuId("b:2"), context).checked);

  // A server in another category replaces the current one directly, and Home's index 2 is
  // recorded.
  router.Execute(ProxyMenuId("h:1"), context);
  ASSERT_TRUE(engine.current);
  EXPECT_EQ(engine.current->text, "h:1");
  EXPECT_EQ(options.proxyList, 2);

  // Choosing the proxy in use again turns it off and keeps it as the default.
  router.Execute(ProxyMenuId("h:1"), context);
  EXPECT_FALSE(engine.current);
  EXPECT_EQ(options.defaultProxy, "h:1");
}

TEST_F(ProxyManagerTest, ARefusedChangeIsReportedAndTheEngineKeepsItsProxy) {
  engine.SetInUse("a:1");
  engine.refuse = true;
  manager.ProxyDropDown();
  // The engine refuses the change, so a message is shown and a:1 stays in use.
  router.Execute(ProxyMenuId("b:2"), context);
  EXPECT_EQ(Messages(), std::vector<int>{messages::kProxyRefused});
  EXPECT_EQ(options.defaultProxy, "b:2");  // the settings are already updated
  EXPECT_EQ(engine.current->text, "a:1");

  // A default proxy that is no server never reaches the engine.
  engine.refuse = false;
  engine.current.reset();
  engine.calls.clear();
  ui.boxes.clear();
  // Blanks make this text no server address.
  options.defaultProxy = "not a proxy!";
  manager.ToggleUseProxy();
  EXPECT_EQ(Messages(), std::vector<int>{messages::kProxyRefused});
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(ProxyManagerTest, TheDisplayShowsTheNameAndIsAskedOfTheEngineSparingly) {
  options.defaultProxy = "x:1";
  // This manager is built without save or menu callbacks, and only its "use proxy" message has
  // real text.
  ProxyManager fresh{ProxyManager::Deps{options, engine, ui, clock, windows, dialogs,
                                        [](int n) { return n == messages::kUseProxyServer ? std::string("Use &Proxy Server") : std::to_string(n); },
                                        {}, {}, {}}};
  EXPECT_EQ(fresh.ProxyDisplay(false).text, "Use &Proxy Server(x:1)");  // before the catalogue: the address
  engine.SetInUse("a-very-long-proxy-name.example.com:8080");
  fresh.ToggleUseProxy();  // off, and that server is the default now
  // The first toggle turns the foreign proxy off and the second applies it as the default.
  fresh.ToggleUseProxy();
  EXPECT_FALSE(fresh.ProxyDisplay(false).checked);  // asked less than a second after the change
  clock.AdvanceSeconds(1);
  const auto shown = fresh.ProxyDisplay(false);
  EXPECT_TRUE(shown.checked);
  // The name, here the address since no entry has it, is shortened to 17 characters inside the
  // parentheses.
  EXPECT_EQ(shown.text, "Use &Proxy Server(a-very-long-proxy)");

  engine.current.reset();  // changed behind its back
  clock.AdvanceSeconds(5);
  // Five seconds later the display still shows the old state, while a menu's request makes the
  // engine be asked at once.
  EXPECT_TRUE(fresh.ProxyDisplay(false).checked);
  EXPECT_FALSE(fresh.ProxyDisplay(true).checked);  // a menu asks at once
  engine.SetInUse("y:2");
  clock.AdvanceSeconds(10);
  // Ten seconds later the display asks again and sees y:2 in use.
  EXPECT_TRUE(fresh.ProxyDisplay(false).checked);
}

TEST_F(ProxyManagerTest, StartStateFollowsTheLastExit) {
  struct Row {
    std::string defaultProxy;
    int enableProxy;
    Calls calls;
  };
  // Enable value -1 leaves the engine alone, 0 sets direct, and 1 sets direct and then applies the
  // default. The last three rows make no engine call at all.
  const Row rows[] = {
      {"a:1", -1, {}},
      {"a:1", 0, {"direct"}},
      {"a:1", 1, {"direct", "apply a:1"}},
      {"", 1, {}},
      {"localhost:8080", 1, {}},
      {"http=127.0.0.1:3128", 0, {}},
  };
  for (const Row& row : rows) {
    engine.calls.clear();
    engine.current.reset();
    options.defaultProxy = row.defaultProxy;
    manager.ApplyStartState(row.enableProxy);
    EXPECT_EQ(engine.calls, row.calls) << row.defaultProxy << " " << row.enableProxy;
    // EnableProxyAtExit is 1 only for rows that asked for a proxy at start and made engine calls.
    EXPECT_EQ(manager.EnableProxyAtExit(), row.enableProxy == 1 && !row.calls.empty() ? 1 : 0);
  }
}

TEST_F(ProxyManagerTest, WebEntriesSwitchTheActiveWindow) {
  // Web template commands number the Web category's entries from WebProxyFirst.
  const int w1 = ToInt(CommandId::WebProxyFirst), w2 = w1 + 1;
  // A template turns the active window's web proxy on with it and stores that template as the
  // default.
  router.Execute(w1, context);
  EXPECT_TRUE(windows.active->on);
  EXPECT_EQ(windows.active->proxyTemplate, "http://w1/?u=%s");
  EXPECT_EQ(options.defaultWebProxy, "http://w1/?u=%s");
  EXPECT_TRUE(router.Query(w1, context).checked);
  EXPECT_FALSE(router.Query(w2, context).checked);
  EXPECT_TRUE(windows.calls.empty());  // no drop-down shown yet: the next navigation uses it

  router.Execute(w1, context);  // the current template again: off
  EXPECT_FALSE(windows.active->on);

  // After the web-proxy button's drop-down has been shown, a choice also reloads the current page
  // through the template.
  manager.WebDropDownMenu(WebDropDown::WebProxyButton);
  router.Execute(w2, context);
  EXPECT_EQ(windows.calls, Calls{"renavigate http://page/"});

  // Once the Go button's drop-down was shown, a choice (from any menu) runs
  // Go through the template once.
  windows.calls.clear();
  manager.WebDropDownMenu(WebDropDown::GoButton);
  // The catalogue gained the built-in translation category, whose template is the text of message
  // 137. Go runs through it once, and the window's web proxy is off afterwards.
  router.Execute(ToInt(CommandId::TranslateFirst), context);
  EXPECT_EQ(windows.calls, Calls{"go via 137"});
  EXPECT_FALSE(windows.active->on);

  windows.active.reset();
  EXPECT_TRUE(router.Execute(w1, context));  // no window: nothing happens
  // Commands past the Web category's two entries are disabled.
  EXPECT_FALSE(router.Query(ToInt(CommandId::WebProxyFirst) + 5, context).enabled);
}

TEST_F(ProxyManagerTest, SetProxyServerOkAppliesTheChoiceAndCancelKeepsEverything) {
  // The fake dialog runs this against the model, and the return value is the OK or Cancel answer.
  dialogs.setProxy = [](SetProxyDialogModel& m) {
    m.SelectCategory(2);
    m.SelectEntry(0);
    m.RenameCategory(2, "Renamed");
    return false;  // Cancel
  };
  const ProxyCatalog before = manager.Catalog();
  router.Execute(CommandId::QuickProxySetting, context);
  // Cancel discards every edit, so the catalogue is unchanged and nothing is saved.
  EXPECT_EQ(manager.Catalog(), before);
  EXPECT_EQ(saves, 0);

  // OK while a proxy was in use: the chosen one is applied with its
  // category's list and "<local>".
  engine.SetInUse("a:1");
  dialogs.setProxy = [](SetProxyDialogModel& m) {
    m.SelectCategory(0);
    m.SetByPass("*.corp *.lan");
    m.SelectEntry(1);
    m.SelectCategory(1);
    m.SelectEntry(1);
    return true;
  };
  router.Execute(CommandId::QuickProxySetting, context);
  // OK marks the catalogue dirty and saves once.
  EXPECT_TRUE(manager.CatalogDirty());
  EXPECT_EQ(saves, 1);
  // The server choice made in Office is b:2 in category 0, and it is applied because a proxy was
  // in use.
  EXPECT_EQ(options.defaultProxy, "b:2");
  EXPECT_EQ(options.proxyList, 0);
  // The applied bypass is the category's list with <local> added at the end, while the category
  // itself keeps only the typed list.
  EXPECT_EQ(options.proxyByPass, "*.corp *.lan <local>");
  EXPECT_EQ(engine.current->text, "b:2");
  EXPECT_EQ(windows.active->proxyTemplate, "http://w2/");
  EXPECT_EQ(options.defaultWebProxy, "http://w2/");
  EXPECT_EQ(manager.Catalog().categories[0].byPass, "*.corp *.lan");

  // OK while no proxy was in use: the choice becomes the default (lower
  // case) and the proxy stays off.
  engine.current.reset();
  dialogs.setProxy = [](SetProxyDialogModel& m) {
    m.SelectCategory(0);
    m.AddEntry({"Upper", "UP.example:3", 3, -1});
    m.SelectEntry(2);
    return true;
  };
  // EditProxies opens the same dialog as the QuickProxySetting command.
  manager.EditProxies();
  EXPECT_EQ(options.defaultProxy, "up.example:3");
  EXPECT_FALSE(engine.current);
  // The engine is set to direct explicitly rather than left untouched.
  EXPECT_EQ(engine.calls.back(), "direct");
}

TEST_F(ProxyManagerTest, ThePagesAddProxyAddsNewAddressesOnly) {
  // The last argument picks the kind by where entries land: 1 is web, 2 is translation, and 0 is
  // server.
  EXPECT_TRUE(manager.AddProxyFromPage("Page web", "http://pw/?u=", 3, 1));
  EXPECT_EQ(Messages(), std::vector<int>{messages::kProxyAdded});
  // An address already present is refused without showing a message.
  EXPECT_FALSE(manager.AddProxyFromPage("Again", "http://pw/?u=", 3, 1));
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(manager.AddProxyFromPage("", "https://tr/?url=", 99, 2));
  // An empty name takes the address, and the speed 99 is pulled down to 5.
  EXPECT_EQ(manager.Catalog().categories[3].entries.back(), (ProxyEntry{"https://tr/?url=", "https://tr/?url=", 5, -1}));

  // A template the page could turn into a script, or a server that is none,
  // is not taken.
  EXPECT_FALSE(manager.AddProxyFromPage("x", "javascript:alert(1)//", 3, 1));
  EXPECT_FALSE(manager.AddProxyFromPage("x", "a b c:", 3, 0));

  dialogs.category = CategoryChoice{1, false};  // the second proxy-server category: "Home"
  EXPECT_TRUE(manager.AddProxyFromPage("Srv", "s:1", 3, 0));
  // The category dialog is offered only the server category names and no option to clean first.
  EXPECT_EQ(dialogs.categoryLists.back(), (std::vector<std::string>{"Office", "Home"}));
  EXPECT_FALSE(dialogs.offeredClean.back());
  EXPECT_EQ(manager.Catalog().categories[2].entries.back().name, "Srv");
  EXPECT_FALSE(manager.AddProxyFromPage("Srv", "s:1", 3, 0));

  // The catalogue reaches the settings file at the next save only.
  IniDocument store;
  // The writer puts the current catalogue into a store when settings are saved, and each call
  // writes it again, so a deleted section comes back.
  auto writer = manager.CatalogWriter();
  IniDocument filter;
  writer(store, filter);
  EXPECT_EQ(store.GetString("Proxy2", "p2"), "s:1");
  store.DeleteSection("Proxy2");
  writer(store, filter);
  EXPECT_EQ(store.FindSection("Proxy2"), nullptr);
}

TEST_F(ProxyManagerTest, ImportReplacesACategoryOnlyWithARealList) {
  TempDir dir;
  settings::testing::WriteFile(dir.File("junk.txt"), "<html>not a list</html>\n");
  settings::testing::WriteFile(dir.File("list.txt"), "10.0.0.2:80@HTTP$6#X\nnonsense here\n");

  // A missing file fails without showing any message.
  dialogs.file = dir.File("missing.txt");
  dialogs.category = CategoryChoice{0, true};
  EXPECT_FALSE(manager.ImportProxies());
  dialogs.file = dir.File("junk.txt");
  EXPECT_FALSE(manager.ImportProxies());
  EXPECT_EQ(manager.Catalog().categories[0].entries.size(), 2u);  // not emptied for nothing
  EXPECT_EQ(Messages(), std::vector<int>{messages::kNothingImported});
  // Nothing changed, so the catalogue is not marked dirty.
  EXPECT_FALSE(manager.CatalogDirty());

  dialogs.file = dir.File("list.txt");
  // With cleaning chosen, the real list replaces Office's two entries with its one good line, and
  // the skipped line is reported.
  EXPECT_TRUE(manager.ImportProxies());
  ASSERT_EQ(manager.Catalog().categories[0].entries.size(), 1u);
  EXPECT_EQ(manager.Catalog().categories[0].entries[0].name, "X");
  EXPECT_EQ(Messages().back(), messages::kLinesSkipped);
  EXPECT_TRUE(manager.CatalogDirty());
  EXPECT_EQ(fullSaves, 3);  // the settings are saved before each import
  EXPECT_TRUE(dialogs.offeredClean.back());

  dialogs.file = dir.File("out.txt");
  dialogs.category = CategoryChoice{1, false};
  // Export suggests a file named after the category and writes its entries in list format.
  EXPECT_TRUE(manager.ExportProxies());
  EXPECT_EQ(dialogs.suggestedNames.back(), "Home.txt");
  // Home's entry has no name, so its address is written as the name.
  EXPECT_EQ(settings::testing::ReadFile(dir.File("out.txt")), "h:1@HTTP#h:1\n");
}

}  // namespace
}  // namespace tavi::proxy
