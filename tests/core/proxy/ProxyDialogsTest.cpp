/*
 * Tests the window-free models behind the two proxy dialogs. The entry dialog checks a typed name
 * and address for a category kind. The set-proxy dialog edits a copy of the catalogue and tracks
 * the chosen proxy, category and web template. That model is built from a Start holding the
 * catalogue, the current choices and stored defaults, is driven by selection and edit calls, and
 * hands back the edited copy from Ok. Each step is checked through the model's own accessors,
 * which pins down how the selection moves when entries and categories change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proxy/ProxyDialogs.h"
#include "commands/MessageId.h"

namespace tavi::proxy {
namespace {

TEST(ProxyEntryDialog, OkChecksWhatWasTyped) {
  // Each row types a name and an address into a new entry dialog of the given kind and states what
  // Ok must return.
  struct Row {
    CategoryKind kind;
    std::string name, address;
    std::string wantName, wantAddress;  // empty wantAddress: refused
    int message;
  };
  const Row rows[] = {
      {CategoryKind::Server, "", " 10.0.0.1:8080 ", "10.0.0.1:8080", "10.0.0.1:8080", 0},
      {CategoryKind::Server, " Office ", "socks=[::1]:1080", "Office", "socks=[::1]:1080", 0},
      {CategoryKind::Server, "n", "proxy.example.com", "n", "proxy.example.com", 0},  // the port is optional
      {CategoryKind::Server, "n", "10.0.0.1 8080", "", "", messages::kBadServer},  // a blank where ":" belongs
      {CategoryKind::Server, "n", "::1:8080", "", "", messages::kBadServer},
      {CategoryKind::Server, "n", "host:", "", "", messages::kBadServer},
      {CategoryKind::Server, "n", "", "", "", messages::kBadServer},
      {CategoryKind::Server, "n", "a\r\nb:1", "", "", messages::kBadServer},
      {CategoryKind::Server, "--", "", "--", "--", 0},  // a separator
      {CategoryKind::Web, "", "http://w/?u=%s", "http://w/?u=%s", "http://w/?u=%s", 0},
      {CategoryKind::Web, "n", "  ", "", "", messages::kHelpWebTemplate},
  };
  for (const Row& row : rows) {
    // ForNew fills in the kind's starting address, which the loop then overwrites with the row's
    // text.
    ProxyEntryDialogModel model = ProxyEntryDialogModel::ForNew(row.kind);
    model.name = row.name;
    model.address = row.address;
    // As the rows show, Ok trims both fields and uses the address as the name when the name is
    // empty. It refuses a malformed server address, or a blank web template, by returning only a
    // message and no entry.
    const auto outcome = model.Ok();
    EXPECT_EQ(outcome.message, row.message) << row.address;
    if (row.wantAddress.empty()) {
      EXPECT_FALSE(outcome.entry) << row.address;
    } else {
      ASSERT_TRUE(outcome.entry) << row.address;
      EXPECT_EQ(outcome.entry->name, row.wantName);
      EXPECT_EQ(outcome.entry->address, row.wantAddress);
      // Every accepted row comes back with the normal speed, whatever its kind.
      EXPECT_EQ(outcome.entry->speed, kSpeedNormal);
    }
  }
  EXPECT_EQ(ProxyEntryDialogModel::ForNew(CategoryKind::Translation).address, "http://");
  EXPECT_EQ(ProxyEntryDialogModel::ForNew(CategoryKind::Server).address, "");
}

class SetProxyDialogTest : public ::testing::Test {
 protected:
  // Office has two entries on the same address a:1, so choosing that address selects both of them.
  static ProxyCatalog Catalog() {
    ProxyCatalog c;
    c.categories.push_back({"Office", "<local>", false, false, {{"A", "a:1", 3, -1}, {"B", "b:2", 3, -1}, {"A2", "a:1", 3, -1}}});
    c.categories.push_back({"Web", "", true, false, {{"W", "http://w/", 3, -1}}});
    c.categories.push_back({"Home", "", false, false, {{"H", "h:1", 3, -1}}});
    return c;
  }
  SetProxyDialogModel Open(int chosenCategory = 0, std::string proxy = "a:1") {
    SetProxyDialogModel::Start start;
    start.catalog = Catalog();
    start.chosenProxy = std::move(proxy);
    start.chosenCategory = chosenCategory;
    start.chosenTemplate = "http://w/";
    start.storedDefaults.categories.push_back({"S", "", false, false, {{"S1", "s:1", 3, -1}}});
    start.storedDefaults.categories.push_back({"SW", "", true, false, {{"SW1", "http://s/", 3, -1}}});
    return SetProxyDialogModel(std::move(start));
  }
  // These are the answers given to the confirmation that DeleteCategory asks for.
  static bool Yes(int) { return true; }
  static bool No(int) { return false; }
};

TEST_F(SetProxyDialogTest, OpensOnTheStoredCategoryWithTheChosenEntriesSelected) {
  SetProxyDialogModel m = Open();
  EXPECT_EQ(m.SelectedCategory(), 0);
  // Both entries whose address equals the chosen proxy are selected.
  EXPECT_EQ(m.SelectedEntries(), (std::vector<int>{0, 2}));
  EXPECT_EQ(m.HelpMessage(), messages::kHelpServer);
  EXPECT_TRUE(m.ByPassEnabled());
  EXPECT_EQ(m.ByPassText(), "<local>");

  m.SelectCategory(1);
  // In the web category, the selection follows the chosen template instead, and the bypass box is
  // disabled.
  EXPECT_EQ(m.SelectedEntries(), (std::vector<int>{0}));
  EXPECT_EQ(m.HelpMessage(), messages::kHelpWebTemplate);
  EXPECT_FALSE(m.ByPassEnabled());
  EXPECT_EQ(m.ByPassText(), "");
  m.FocusByPass();
  EXPECT_EQ(m.HelpMessage(), messages::kHelpByPass);

  // A stored category that does not exist opens the first one.
  EXPECT_EQ(Open(9).SelectedCategory(), 0);
  // The out-of-range stored category is dropped, not kept, so ChosenCategory reports -1.
  EXPECT_EQ(Open(9).ChosenCategory(), -1);
}

TEST_F(SetProxyDialogTest, EntriesAreChosenAddedMovedAndDeleted) {
  SetProxyDialogModel m = Open();
  // Selecting an entry makes its address the chosen proxy.
  m.SelectEntry(1);
  EXPECT_EQ(m.ChosenProxy(), "b:2");
  ASSERT_TRUE(m.AddEntry({"New", "n:1", 3, -1}));  // after the selected entry
  EXPECT_EQ(m.Category()->entries[2].name, "New");
  // AddEntry left B selected at index 1. MoveEntry(-1) moves B up to index 0, and the selection
  // follows it there.
  ASSERT_TRUE(m.MoveEntry(-1));
  EXPECT_EQ(m.Category()->entries[0].name, "B");
  EXPECT_EQ(m.SelectedEntry(), 0);

  // EntryDialogForUpdate prefills the dialog from the selected entry, and UpdateEntry writes the
  // result back at the same place.
  auto update = m.EntryDialogForUpdate();
  ASSERT_TRUE(update);
  EXPECT_EQ(update->address, "b:2");
  ASSERT_TRUE(m.UpdateEntry({"B!", "b:3", 5, -1}));
  EXPECT_EQ(m.Category()->entries[0], (ProxyEntry{"B!", "b:3", 5, -1}));

  ASSERT_TRUE(m.DeleteEntry());  // the next entry takes its place and is chosen
  EXPECT_EQ(m.SelectedEntry(), 0);
  EXPECT_EQ(m.ChosenProxy(), "a:1");
  m.SelectEntry(static_cast<int>(m.Category()->entries.size()) - 1);
  ASSERT_TRUE(m.DeleteEntry());  // nothing takes the last one's place
  EXPECT_EQ(m.ChosenProxy(), "");
  // SetEntrySpeedByCommand turns a command number into a speed. The first number here gives 4, and
  // the second is refused with the entry unchanged.
  EXPECT_TRUE(m.SetEntrySpeedByCommand(0, 32899));
  EXPECT_EQ(m.Category()->entries[0].speed, 4);
  EXPECT_FALSE(m.SetEntrySpeedByCommand(0, 32901));
}

TEST_F(SetProxyDialogTest, CategoriesAreAddedRenamedMovedAndDeleted) {
  // Opens on Home, at index 2, with h:1 chosen.
  SetProxyDialogModel m = Open(2, "h:1");
  // New categories are named Proxy, then Proxy1, start with the bypass <local>, and become the
  // selected category.
  m.NewCategory();
  const int second = m.NewCategory();
  EXPECT_EQ(m.Catalog().categories[3].name, "Proxy");
  EXPECT_EQ(m.Catalog().categories[4].name, "Proxy1");
  EXPECT_EQ(m.Catalog().categories[4].byPass, "<local>");
  EXPECT_EQ(m.SelectedCategory(), second);
  // A name made only of blanks is refused, and other names are trimmed.
  EXPECT_FALSE(m.RenameCategory(second, "   "));
  EXPECT_TRUE(m.RenameCategory(second, "  Lab "));
  EXPECT_EQ(m.Catalog().categories[4].name, "Lab");

  // The chosen category follows its category when others move or go.
  m.SelectCategory(0);
  // Deleting asks first, and a No answer keeps all five categories.
  EXPECT_FALSE(m.DeleteCategory(No));
  EXPECT_EQ(m.Catalog().categories.size(), 5u);
  // Deleting Office at index 0 shifts Home from index 2 to 1, and the chosen category moves with
  // it.
  EXPECT_TRUE(m.DeleteCategory(Yes));
  EXPECT_EQ(m.ChosenCategory(), 1);  // "Home"
  EXPECT_EQ(m.SelectedCategory(), 0);  // the category now at that place
  // Moving the selected Web category down swaps it with Home, so Home becomes index 0 and the
  // choice follows again.
  EXPECT_TRUE(m.MoveCategory(+1));
  EXPECT_EQ(m.ChosenCategory(), 0);
  EXPECT_EQ(m.Catalog().categories[0].name, "Home");

  // Deleting the chosen category clears the chosen proxy; a web one the template.
  m.SelectCategory(0);
  // Home is the chosen category, so deleting it clears the chosen proxy and category but keeps the
  // template.
  EXPECT_TRUE(m.DeleteCategory(Yes));
  EXPECT_EQ(m.ChosenProxy(), "");
  EXPECT_EQ(m.ChosenCategory(), -1);
  EXPECT_EQ(m.ChosenTemplate(), "http://w/");
  m.SelectCategory(0);
  ASSERT_TRUE(m.Category()->isWeb);
  // Deleting the web category, now at index 0, also clears the chosen template.
  EXPECT_TRUE(m.DeleteCategory(Yes));
  EXPECT_EQ(m.ChosenTemplate(), "");
}

TEST_F(SetProxyDialogTest, DraggingCopiesOrMovesOnlyBetweenSameKinds) {
  SetProxyDialogModel m = Open();
  // Categories 0 and 2 are server categories and 1 is web. DragEntry returns 0 on success and a
  // message number on refusal.
  EXPECT_EQ(m.DragEntry(0, 1, false), messages::kCannotMoveProxy);  // server onto web
  EXPECT_EQ(m.Catalog().categories[0].entries.size(), 3u);
  // Copying leaves Office with three entries and appends A to Home.
  EXPECT_EQ(m.DragEntry(0, 2, true), 0);  // Ctrl: copied
  EXPECT_EQ(m.Catalog().categories[0].entries.size(), 3u);
  EXPECT_EQ(m.Catalog().categories[2].entries.back().name, "A");
  // Moving entry 1, which is B, removes it from Office and appends it to Home.
  EXPECT_EQ(m.DragEntry(1, 2, false), 0);  // moved
  EXPECT_EQ(m.Catalog().categories[0].entries.size(), 2u);
  EXPECT_EQ(m.Catalog().categories[2].entries.back().name, "B");
}

TEST_F(SetProxyDialogTest, DefaultsMergeOrReplaceTheSelectedCategory) {
  SetProxyDialogModel m = Open();
  // Without replacing, the stored server defaults are appended after the three existing entries.
  // With replacing, they are all that remains.
  m.RestoreDefaults(false);
  EXPECT_EQ(m.Category()->entries.size(), 4u);
  EXPECT_EQ(m.Category()->entries.back().name, "S1");
  m.RestoreDefaults(true);
  ASSERT_EQ(m.Category()->entries.size(), 1u);
  EXPECT_EQ(m.Category()->entries[0].name, "S1");
  m.SelectCategory(1);
  // For the web category, the web defaults are the ones used.
  m.RestoreDefaults(true);
  ASSERT_EQ(m.Category()->entries.size(), 1u);
  EXPECT_EQ(m.Category()->entries[0].name, "SW1");
}

TEST_F(SetProxyDialogTest, OkHandsBackTheCopyAndTheChoices) {
  SetProxyDialogModel m = Open();
  // Line breaks in the bypass text become blanks, one per character, so \r\n gives two blanks.
  m.SetByPass("<local>\r\n*.lan");
  m.SelectCategory(2);
  m.SelectEntry(0);
  // Ok returns the edited catalogue together with the chosen proxy, category and template.
  const auto result = m.Ok();
  EXPECT_EQ(result.chosenProxy, "h:1");
  EXPECT_EQ(result.chosenCategory, 2);
  // Choosing a server entry leaves the chosen template as it was.
  EXPECT_EQ(result.chosenTemplate, "http://w/");
  EXPECT_EQ(result.catalog.categories[0].byPass, "<local>  *.lan");
}

}  // namespace
}  // namespace tavi::proxy
