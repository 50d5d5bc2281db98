/*
 * Drives AddressCommands through a CommandRouter, backed by fakes: FakeWindows logs each
 * navigation as a text line, FakeAddressUi stands in for dialogs, focus and visibility, and a
 * FakeRegistry holds typed addresses. The fixture writes a defaults file of quick searches and
 * parses an alias document. Its callbacks count option changes and collect the command ids the
 * commands hand on. Alias and quick-search tables exist only after LoadTables, so most tests call
 * it first and then act through Execute, Query or the direct entry points.
 */
#include <gtest/gtest.h>

#include "address/AddressCommands.h"
#include "fakes/FakeAddressUi.h"
#include "commands/CommandId.h"
#include "core/settings/TempDir.h"
#include "fakes/FakeRegistry.h"
#include "settings/IniDocument.h"
#include "settings/KeyTable.h"
#include "settings/Options.h"

namespace tavi::address {
namespace {

using commands::CommandId;
using commands::ToInt;
using settings::testing::TempDir;
using settings::testing::WriteFile;

// Records the navigations asked of the windows.
struct FakeWindows : AddressWindows {
  bool HasActiveWindow() const override { return active; }
  void NavigateActive(const std::string& address, bool setCurrentUrl) override {
    // A trailing * in the prefix marks setCurrentUrl, so "active*:x" and "active:x" tell the two
    // kinds of call apart.
    log.push_back(std::string(setCurrentUrl ? "active*:" : "active:") + address);
  }
  bool NavigateNew(const std::string& address, bool setCurrentUrl) override {
    log.push_back(std::string(setCurrentUrl ? "new*:" : "new:") + address);
    // The entry is logged even when canOpen makes the open fail, so tests can still see what was
    // asked.
    return canOpen;
  }
  bool NavigateTab(int index, const std::string& address) override {
    // An index at or above tabs fails without a log entry, as a tab that does not exist would.
    if (index >= tabs) return false;
    log.push_back("tab" + std::to_string(index) + ":" + address);
    return true;
  }
  bool active = true;
  bool canOpen = true;
  int tabs = 2;
  std::vector<std::string> log;
};

using FakeUi = fakes::FakeAddressUi;

class AddressCommandsTest : public ::testing::Test {
 protected:
  AddressCommandsTest() : options(settings::DefaultOptions({})) {
    // '*' gives the default search template and 'g' a named one; QuickSearch.ini is never written
    // here, so reads fall back to this file.
    WriteFile(dir.File("Default.ini"), "[QuickSearch]\r\nN0=*\r\nS0=http://search/?q=%s\r\nN1=g\r\nS1=http://g/?q=%s\r\n");
    settingsDoc.Parse("[Alias]\r\nA0=home\r\nU0=http://home/\r\n");
    // The first lambda counts option changes and the second records the ids of commands handed on
    // to be run.
    commands = std::make_unique<AddressCommands>(AddressCommands::Deps{
        options, registry, windows, ui, [this] { ++changed; }, [this](int id) { ran.push_back(id); },
        dir.File("QuickSearch.ini"), dir.File("Default.ini")});
    commands->RegisterCommands(router);
  }
  // Types into the field as a user edit, not as a text set by code.
  void Type(const std::string& text) { commands->field().UserEdited(text); }
  // Returns whether the router executed the command; the braces pass no extra argument.
  bool Run(CommandId id) { return router.Execute(id, {}); }

  TempDir dir;
  settings::Options options;
  settings::IniDocument settingsDoc;
  fakes::FakeRegistry registry;
  FakeWindows windows;
  FakeUi ui;
  commands::CommandRouter router;
  std::unique_ptr<AddressCommands> commands;
  int changed = 0;
  std::vector<int> ran;
};

TEST_F(AddressCommandsTest, TablesArriveAtTheDeferredStartUp) {
  EXPECT_FALSE(commands->AliasSectionWriter());  // nothing read, nothing written over
  Type("home");
  Run(CommandId::Go);
  // Before LoadTables the alias is unknown, so the text goes out unchanged.
  EXPECT_EQ(windows.log.back(), "active:home");
  commands->LoadTables(settingsDoc);
  EXPECT_TRUE(commands->AliasSectionWriter());
  EXPECT_EQ(commands->DefaultSearchTemplate(), "http://search/?q=%s");
  // The same text now resolves through the alias table.
  Run(CommandId::Go);
  EXPECT_EQ(windows.log.back(), "active:http://home/");
  Type("g two words");
  Run(CommandId::Go);
  EXPECT_EQ(windows.log.back(), "active:http://g/?q=two words");
}

TEST_F(AddressCommandsTest, GoFocusesRecordsAndReplacesTheText) {
  commands->LoadTables(settingsDoc);
  ui.keys = {true, false, false};
  Type("example");
  Run(CommandId::Go);
  EXPECT_EQ(ui.focused, 1);
  EXPECT_EQ(windows.log, (std::vector<std::string>{"active:http://www.example.com"}));
  EXPECT_EQ(commands->field().GetAddressText(), "http://www.example.com");
  EXPECT_EQ(commands->field().Items(), (std::vector<std::string>{"http://www.example.com"}));

  // No window to be had: nothing navigated, still recorded.
  ui.keys = {};
  windows.active = false;
  windows.canOpen = false;
  Type("a.b");
  commands->Go({});
  EXPECT_EQ(windows.log.back(), "new:a.b");
  EXPECT_EQ(commands->field().Items().front(), "http://a.b");

  // A focused extension band keeps the key.
  ui.bandFocus = true;
  // The count lets the next Go be shown to navigate nothing.
  const size_t before = windows.log.size();
  commands->Go({});
  EXPECT_EQ(windows.log.size(), before);
  EXPECT_EQ(ui.focused, 2);
}

TEST_F(AddressCommandsTest, ListSelectionNavigatesTheItemAsItIs) {
  commands->LoadTables(settingsDoc);
  commands->field().InsertAddressItem("home");
  // Index 3 is past the single item, so only the first call navigates; the item goes out as
  // stored, not through the alias table, and adds no second entry.
  commands->GoToListItem(0);
  commands->GoToListItem(3);
  EXPECT_EQ(windows.log, (std::vector<std::string>{"active:home"}));
  EXPECT_EQ(commands->field().Items().size(), 1u);
}

TEST_F(AddressCommandsTest, FunctionKeys) {
  options.useFunctionKeys = 1;
  options.shortcuts[0] = "http://f2/";
  Run(CommandId::FunctionKeyF2);
  Run(CommandId::FunctionKeyF3);
  Run(CommandId::FunctionKeyF4);
  Run(CommandId::FunctionKeyF5);
  Run(CommandId::FunctionKeyF6);
  // Of the five keys, only F2 navigates, opening shortcuts[0] in a new window.
  EXPECT_EQ(windows.log, (std::vector<std::string>{"new:http://f2/"}));
  // Two of the other keys are handed on as NextWindow and then Refresh, and one toggles the UI
  // once.
  EXPECT_EQ(ran, (std::vector<int>{ToInt(CommandId::NextWindow), ToInt(CommandId::Refresh)}));
  EXPECT_EQ(ui.toggled, 1);
}

TEST_F(AddressCommandsTest, Drops) {
  commands->LoadTables(settingsDoc);
  EXPECT_TRUE(commands->DropOnAddressField({"home", {}}));
  // A script address is refused.
  EXPECT_FALSE(commands->DropOnAddressField({"javascript:x", {}}));
  EXPECT_TRUE(commands->DropOnTab({"word", {}}, 1));
  EXPECT_TRUE(commands->DropOnTab({"word", {}}, -1));
  EXPECT_TRUE(commands->DropOnTab({"word", {}}, 7));  // no such tab: a new window
  // A drop on the field opens a new window even though one is active, and resolves the alias. Tab
  // 1 exists (tabs is 2), so it gets the text, while -1 and 7 both open new windows.
  EXPECT_EQ(windows.log, (std::vector<std::string>{"new:http://home/", "tab1:word", "new:word", "new:word"}));
}

TEST_F(AddressCommandsTest, SwitchesToggleAndShowTheirState) {
  // The starting value is read rather than assumed.
  const int alias = options.useAliases;
  EXPECT_EQ(router.Query(CommandId::UseUrlAlias, {}).checked, alias != 0);
  Run(CommandId::UseUrlAlias);
  EXPECT_EQ(options.useAliases != 0, alias == 0);
  EXPECT_EQ(router.Query(CommandId::UseUrlAlias, {}).checked, alias == 0);
  Run(CommandId::UseUrlShortcut);
  Run(CommandId::UseDefaultSearch);
  // Each toggle flipped its option, so useFunctionKeys started at 0 and useDefaultSearch at 1.
  EXPECT_EQ(options.useFunctionKeys, 1);
  EXPECT_EQ(options.useDefaultSearch, 0);
  // Each of the three toggles reported one change.
  EXPECT_EQ(changed, 3);

  // The address bar starts shown.
  EXPECT_TRUE(router.Query(CommandId::ViewAddressBar, {}).checked);
  Run(CommandId::ViewAddressBar);
  EXPECT_FALSE(ui.shown);
  EXPECT_FALSE(router.Query(CommandId::ViewAddressBar, {}).checked);
  Run(CommandId::ViewAddressBar);
  EXPECT_TRUE(ui.shown);
}

TEST_F(AddressCommandsTest, OpenFile) {
  // Only the registry copy feeds the open dialog's list; the in-memory item is not shown.
  registry.SetString(kTypedUrlsKey, "url1", "http://typed/");
  commands->field().InsertAddressItem("in memory only");
  ui.openFileAnswer = "";
  Run(CommandId::OpenFile);
  EXPECT_EQ(ui.openFileList, (std::vector<std::string>{"http://typed/"}));
  // An empty answer navigates nothing.
  EXPECT_TRUE(windows.log.empty());  // empty text: nothing
  ui.openFileAnswer = "c:\\x.htm";
  Run(CommandId::OpenFile);
  // With addressInNewWindow set, the second open goes to a new window; both opens set the current
  // URL, as the * in the log shows.
  options.addressInNewWindow = 1;
  Run(CommandId::OpenFile);
  EXPECT_EQ(windows.log, (std::vector<std::string>{"active*:c:\\x.htm", "new*:c:\\x.htm"}));
  // Opened files are not added to the list; the one item is the in-memory one.
  EXPECT_EQ(commands->field().Items().size(), 1u);  // not recorded
  // refuseLocalFiles disables the command, and Execute then returns false.
  options.refuseLocalFiles = 1;
  EXPECT_FALSE(router.Query(CommandId::OpenFile, {}).enabled);
  EXPECT_FALSE(Run(CommandId::OpenFile));
}

TEST_F(AddressCommandsTest, DialogsChangeTablesOnlyOnOk) {
  commands->LoadTables(settingsDoc);
  ui.ok = false;
  // The editor callbacks work on the dialog model; the table changes only when ok is true.
  ui.editAliases = [](AliasDialogModel& m) { m.Delete(0); };
  Run(CommandId::EditUrlAlias);
  EXPECT_TRUE(commands->aliases().Find("home"));
  ui.ok = true;
  Run(CommandId::EditUrlAlias);
  EXPECT_FALSE(commands->aliases().Find("home"));

  ui.editQuick = [](QuickSearchDialogModel& m) {
    m.SetFields("w", "http://w/?%s");
    m.Add();
  };
  ui.ok = false;
  Run(CommandId::EditQuickSearch);
  // A cancelled quick-search dialog writes no file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("QuickSearch.ini")));
  ui.ok = true;
  Run(CommandId::EditQuickSearch);
  EXPECT_TRUE(commands->quickSearches().Find("w"));
  // Reading the written file back, with a defaults file that does not exist, gives the same
  // entries as the table in memory.
  const QuickSearchTable reread = ReadQuickSearchTable(dir.File("QuickSearch.ini"), dir.File("none.ini"));
  EXPECT_EQ(reread.Entries(), commands->quickSearches().Entries());

  ui.editShortcuts = [](ShortcutsDialogModel& m) {
    m.ChooseKey(3);
    m.SetUrl("http://f5/");
    m.Update();
  };
  // ok is still true from above; index 3 is F5 because index 0 is F2.
  Run(CommandId::EditUrlShortcut);
  EXPECT_EQ(options.shortcuts[3], "http://f5/");
}

TEST_F(AddressCommandsTest, TabMenuAssignsAliasAndShortcut) {
  commands->LoadTables(settingsDoc);
  // The leading space of the answered name is trimmed, so the alias is "mine".
  ui.inputAnswer = NamedEntry{" mine", "http://page/"};
  EXPECT_TRUE(commands->ExecuteTabCommand(ToInt(CommandId::TabAssignAlias), "Page", "http://page/"));
  // The input dialog is prefilled with the tab's title and address.
  EXPECT_EQ(ui.inputPrefill, (NamedEntry{"Page", "http://page/"}));
  ASSERT_TRUE(commands->aliases().Find("mine"));
  ui.inputAnswer = NamedEntry{"empty", ""};
  // An empty address adds no alias.
  commands->ExecuteTabCommand(ToInt(CommandId::TabAssignAlias), "Page", "");
  EXPECT_FALSE(commands->aliases().Find("empty"));

  ui.editShortcuts = [](ShortcutsDialogModel& m) {
    // The dialog starts with the tab's address as its URL, so choosing key 0 and updating stores
    // that address.
    m.ChooseKey(0);
    m.Update();
  };
  EXPECT_TRUE(commands->ExecuteTabCommand(ToInt(CommandId::TabAssignShortcut), "Page", "http://page/"));
  EXPECT_EQ(ui.shortcutPrefill, "http://page/");
  EXPECT_EQ(options.shortcuts[0], "http://page/");
}

}  // namespace
}  // namespace tavi::address
