/*
 * Tests AddressList, the address field's item list, and its storage as url1, url2 and later values
 * under kTypedUrlsKey in a FakeRegistry. It covers the rules that stop loading and saving without
 * gaps. It also covers case-insensitive lookup with a trailing slash toggled, listener
 * notifications, the ShowGoButton setting with the field width, and TypedUrlPage, which applies
 * deletions to both the list and the registry.
 */
#include <gtest/gtest.h>

#include "address/AddressList.h"
#include "fakes/FakeRegistry.h"
#include "settings/Passes.h"

namespace tavi::address {
namespace {

using fakes::FakeRegistry;

// Value names start at url1.
void Put(FakeRegistry& r, int n, const std::string& v) { r.SetString(kTypedUrlsKey, "url" + std::to_string(n), v); }

// Loads into a fresh list, so the result reflects only the registry.
std::vector<std::string> Loaded(const FakeRegistry& r) {
  AddressList list;
  list.LoadTypedAddresses(r);
  return list.Items();
}

TEST(TypedAddressesTest, LoadRules) {
  {
    FakeRegistry r;
    Put(r, 1, "a");
    Put(r, 2, "");
    Put(r, 3, "b");
    // Loading skips the empty url2 and goes on, while the open-dialog reader keeps it as an empty
    // row.
    EXPECT_EQ(Loaded(r), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ReadTypedAddressesForOpenDialog(r), (std::vector<std::string>{"a", "", "b"}));
  }
  {
    FakeRegistry r;
    Put(r, 1, "a");
    Put(r, 3, "b");
    // A missing url2 ends loading, so url3 is never reached.
    EXPECT_EQ(Loaded(r), (std::vector<std::string>{"a"}));
  }
  {
    FakeRegistry r;
    for (int n = 1; n <= 4; ++n) Put(r, n, "u" + std::to_string(n));
    Put(r, 5, std::string(300, 'x'));
    Put(r, 6, "u6");
    // The 300-character url5 ends loading, so u6 is never read; the open-dialog reader stops at
    // the same place.
    EXPECT_EQ(Loaded(r), (std::vector<std::string>{"u1", "u2", "u3", "u4"}));
    EXPECT_EQ(ReadTypedAddressesForOpenDialog(r).size(), 4u);
  }
  {
    FakeRegistry r;
    Put(r, 1, std::string(258, 'y'));
    Put(r, 2, std::string(259, 'z'));
    // A 258-character value loads, but a 259-character one ends the list.
    EXPECT_EQ(Loaded(r), (std::vector<std::string>{std::string(258, 'y')}));
  }
  EXPECT_TRUE(Loaded(FakeRegistry{}).empty());
}

TEST(TypedAddressesTest, SaveWritesTheNewestNonEmptyItemsWithoutGaps) {
  FakeRegistry r;
  r.SetString(kTypedUrlsKey, "url40", "stale");
  r.SetString(kTypedUrlsKey, "other", "x");
  AddressList list;
  // Inserting from 30 down to 1 puts item1 first, with an empty item at position 3.
  for (int i = 30; i >= 1; --i) list.InsertAddressItem(i == 3 ? "" : "item" + std::to_string(i));
  list.SaveTypedAddresses(r);
  // The empty item is skipped and the names close up, so item4 becomes url3. Only 23 values are
  // written, and every old value, url40 and "other" included, is removed.
  EXPECT_EQ(r.keys[kTypedUrlsKey].size(), 23u);
  EXPECT_EQ(*r.GetString(kTypedUrlsKey, "url1"), "item1");
  EXPECT_EQ(*r.GetString(kTypedUrlsKey, "url3"), "item4");
  EXPECT_EQ(*r.GetString(kTypedUrlsKey, "url23"), "item24");
  EXPECT_FALSE(r.GetString(kTypedUrlsKey, "url24"));
  EXPECT_FALSE(r.GetString(kTypedUrlsKey, "url40"));
  EXPECT_FALSE(r.GetString(kTypedUrlsKey, "other"));
}

TEST(TypedAddressesTest, ALongItemStaysWholeInMemoryButNeverBlocksTheListOnDisk) {
  AddressList list;
  list.InsertAddressItem("after");
  list.InsertAddressItem(std::string(300, 'L'));
  list.InsertAddressItem("first");
  EXPECT_EQ(list.Items()[1].size(), 300u);
  // GetAddressItem cuts what it returns to kItemReadLength, while Items keeps all 300 characters.
  EXPECT_EQ(list.GetAddressItem(1)->size(), kItemReadLength);
  FakeRegistry r;
  list.SaveTypedAddresses(r);
  // The long item is left out on save, so "after" still loads right after "first".
  EXPECT_EQ(Loaded(r), (std::vector<std::string>{"first", "after"}));
}

TEST(TypedAddressesTest, SurvivesARoundTrip) {
  AddressList list;
  list.InsertAddressItem("http://b/");
  // A control byte survives a save and a load.
  list.InsertAddressItem("http://a/ \x01 binary");
  FakeRegistry r;
  list.SaveTypedAddresses(r);
  EXPECT_EQ(Loaded(r), list.Items());
}

TEST(AddressFieldTest, FindAndRecord) {
  AddressList list;
  list.InsertAddressItem("ab/cd");
  list.InsertAddressItem("x");
  // Lookup ignores case, and the second argument is the index to search after, with -1 meaning the
  // start.
  EXPECT_EQ(list.FindAddressItem("AB/CD", -1), 1);
  EXPECT_EQ(list.FindAddressItem("x", 0), -1);  // after 0 never returns item 0
  EXPECT_EQ(list.FindAddressItem("nope", -1), -1);

  list.InsertAddressItem("ftp://a.b/");
  EXPECT_FALSE(list.Record("FTP://A.B"));  // the trailing "/" toggled finds it
  EXPECT_FALSE(list.Record("X/"));
  // Record returns true only when it inserts, and new items go to the front.
  EXPECT_TRUE(list.Record("http://new"));
  EXPECT_EQ(list.Items().front(), "http://new");
  EXPECT_FALSE(list.Record("http://new/"));
  EXPECT_EQ(list.Items().size(), 4u);
  // Indexes out of range give no item.
  EXPECT_FALSE(list.GetAddressItem(-1));
  EXPECT_FALSE(list.GetAddressItem(4));
}

struct RecordingListener : AddressListListener {
  void OnAddressTextSet(const std::string& text, bool resetIcon) override {
    // resetIcon tells SetAddressText (true) from ReplaceAddressText (false).
    log.push_back((resetIcon ? "set:" : "replace:") + text);
  }
  void OnAddressItemsChanged() override { log.push_back("items"); }
  std::vector<std::string> log;
};

TEST(AddressFieldTest, TextOperationsNotifyTheWidget) {
  AddressList list;
  RecordingListener l;
  list.SetListener(&l);
  list.SetAddressText("http://a/");
  list.ReplaceAddressText("b");
  list.UserEdited("typed");
  EXPECT_EQ(list.GetAddressText(), "typed");
  list.InsertAddressItem("i");
  list.ClearAddressItems();
  // UserEdited changes the text without notifying, while insert and clear each notify once.
  EXPECT_EQ(l.log, (std::vector<std::string>{"set:http://a/", "replace:b", "items", "items"}));
}

TEST(AddressBarTest, ShowGoAndLayout) {
  struct Row {
    std::optional<std::string> value;
    bool showGo;
  };
  // Only a value of "no" in any case hides the Go button, and a missing or empty value shows it.
  const Row rows[] = {{"no", false}, {"No", true}, {"NO", true}, {"yes", true}, {std::nullopt, true}, {"", true}};
  for (const Row& row : rows) {
    FakeRegistry r;
    if (row.value) r.SetString(settings::kBrowserMainKey, "ShowGoButton", *row.value);
    EXPECT_EQ(ReadShowGo(r), row.showGo) << row.value.value_or("(missing)");
  }
  // With the Go button the field shrinks from 300 to 275; without it the full 300 is kept.
  EXPECT_EQ(AddressFieldWidth(300, 23, true), 275);
  EXPECT_EQ(AddressFieldWidth(300, 23, false), 300);
}

TEST(TypedUrlPageTest, DeleteDeleteAllAndApply) {
  AddressList field;
  // Each insert goes to the front, so the order is a, b, c.
  for (const char* s : {"c", "b", "a"}) field.InsertAddressItem(s);
  TypedUrlPage page(field);
  // The page starts with its first entry selected.
  EXPECT_EQ(page.Selected(), 0);
  page.Select(1);
  page.Delete();  // removes "b", selects "c" now at 1
  EXPECT_EQ(page.Entries(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(page.Selected(), 1);
  page.Delete();
  // Deleting the last entry leaves no selection.
  EXPECT_EQ(page.Selected(), -1);
  page.Delete();  // no selection: nothing
  EXPECT_EQ(page.Entries(), (std::vector<std::string>{"a"}));
  FakeRegistry r;
  // Apply copies the page's entries into the list and saves them to the registry.
  page.Apply(field, r);
  EXPECT_EQ(field.Items(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Loaded(r), (std::vector<std::string>{"a"}));
  page.DeleteAll();
  page.Apply(field, r);
  EXPECT_TRUE(field.Items().empty());
  // After DeleteAll, Apply leaves no url values at all.
  EXPECT_TRUE(r.ValueNames(kTypedUrlsKey).empty());
}

}  // namespace
}  // namespace tavi::address
