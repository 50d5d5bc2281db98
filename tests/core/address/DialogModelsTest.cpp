#include <gtest/gtest.h>

#include "address/DialogModels.h"

namespace tavi::address {
namespace {

TEST(AliasDialogTest, NewUpdateDeleteOk) {
  AliasTable table;
  table.Set("a", "http://a/");
  AliasDialogModel m(table);
  EXPECT_TRUE(m.New("  b", "  http://b/"));
  EXPECT_FALSE(m.New("c", "   "));  // an empty address adds nothing
  EXPECT_FALSE(m.New("  ", "http://c/"));
  EXPECT_FALSE(m.Update(-1, "x", "y"));
  EXPECT_FALSE(m.Update(5, "x", "y"));
  EXPECT_TRUE(m.Update(0, "a2 ", "http://a2/"));
  EXPECT_EQ(m.Rows(), (std::vector<NamedEntry>{{"a2 ", "http://a2/"}, {"b", "http://b/"}}));
  EXPECT_FALSE(m.Delete(2));
  EXPECT_TRUE(m.Delete(1));
  // Cancel: the table is untouched until OK.
  EXPECT_EQ(table.Size(), 1u);
  m.Ok(table);
  ASSERT_EQ(table.Size(), 1u);
  EXPECT_EQ(*table.Find("a2"), "http://a2/");
}

TEST(AliasDialogTest, AssignAliasOverwrites) {
  AliasTable table;
  EXPECT_TRUE(AssignAlias(table, " Page title", "http://p/"));
  EXPECT_TRUE(AssignAlias(table, "Page title", "http://q/"));
  EXPECT_FALSE(AssignAlias(table, "x", ""));
  ASSERT_EQ(table.Size(), 1u);
  EXPECT_EQ(*table.Find("Page title"), "http://q/");
}

TEST(ShortcutsDialogTest, ChooseUpdateOk) {
  ShortcutTable table{};
  table[1] = "http://f3/";
  ShortcutsDialogModel m(table);
  m.ChooseKey(1);
  EXPECT_EQ(m.Url(), "http://f3/");  // copied into the empty field
  m.SetUrl("http://new/");
  m.ChooseKey(0);
  EXPECT_EQ(m.Url(), "http://new/");  // a typed URL stays
  EXPECT_TRUE(m.Update());
  EXPECT_EQ(m.Url(), "");
  m.ChooseKey(1);
  m.SetUrl("");
  EXPECT_TRUE(m.Update());  // an empty text clears the shortcut
  EXPECT_EQ(table[0], "");  // nothing before OK
  m.Ok(table);
  EXPECT_EQ(table[0], "http://new/");
  EXPECT_EQ(table[1], "");
  EXPECT_EQ(ShortcutsDialogModel::KeyName(10), "F12");

  ShortcutsDialogModel assign(table, "http://assigned/");
  EXPECT_FALSE(assign.Update());  // no key chosen
  assign.ChooseKey(10);
  EXPECT_EQ(assign.Url(), "http://assigned/");
}

TEST(QuickSearchDialogTest, AddChecksInOrder) {
  QuickSearchTable table;
  QuickSearchDialogModel m(table);
  struct Row {
    std::string name, tmpl;
    int message;
    bool changed;
  };
  const Row rows[] = {
      {"a b", "no marker", 174, false},   // the space is checked first
      {"  g", "http://g/", 175, false},
      {"g ", "http://g/%s", 174, false},  // a trailing space is a space after the first character
      {"  g", "  http://g/?q=%s", 0, true},
      {"", "http://e/%s", 0, false},
      {"h", " ", 175, false},
  };
  for (const Row& r : rows) {
    m.SetFields(r.name, r.tmpl);
    const auto out = m.Add();
    EXPECT_EQ(out.message, r.message) << r.name;
    EXPECT_EQ(out.changed, r.changed) << r.name;
    // Add empties the fields; a refused row keeps them for correcting.
    EXPECT_EQ(m.Name(), r.changed ? "" : r.name) << r.name;
  }
  ASSERT_EQ(m.Rows().size(), 1u);
  EXPECT_EQ(m.Rows()[0], (NamedEntry{"g", "http://g/?q=%s"}));
}

TEST(QuickSearchDialogTest, SelectUpdateDeleteDefaultOk) {
  QuickSearchTable table;
  table.Set("a", "http://a/%s");
  table.Set("b", "http://b/%s");
  QuickSearchDialogModel m(table);
  m.Select(1);
  EXPECT_EQ(m.Name(), "b");
  EXPECT_EQ(m.Template(), "http://b/%s");
  m.SetFields("bb", "http://bb/%s");
  EXPECT_TRUE(m.Update().changed);
  m.Select(-1);
  EXPECT_EQ(m.Name(), "");
  m.SetFields("x", "http://x/%s");
  EXPECT_FALSE(m.Update().changed);  // no selection
  m.Select(0);
  EXPECT_TRUE(m.Delete());
  EXPECT_EQ(m.Rows(), (std::vector<NamedEntry>{{"bb", "http://bb/%s"}}));

  const std::vector<NamedEntry> defaults = {{"*", "http://d/%s"}, {"w", "http://w/%s"}};
  m.Default(false, defaults);  // No: the defaults go in front of the rows
  EXPECT_EQ(m.Rows(), (std::vector<NamedEntry>{{"*", "http://d/%s"}, {"w", "http://w/%s"}, {"bb", "http://bb/%s"}}));
  m.Default(true, defaults);  // Yes: the rows go first
  EXPECT_EQ(m.Rows(), defaults);

  EXPECT_EQ(table.Size(), 2u);  // Cancel would leave it
  m.Ok(table);
  EXPECT_EQ(table.DefaultSearchTemplate(), "http://d/%s");
  EXPECT_FALSE(table.Find("a"));
}

}  // namespace
}  // namespace tavi::address
