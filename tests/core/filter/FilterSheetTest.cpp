/*
 * Tests the filter sheet, the editable copy of the filter lists and switches. A FilterListPage
 * holds rows and a selection: Insert adds a "New Item" row and selects it, FinishEdit stores text
 * as typed, and DeleteSelected moves the selection to the row that took the deleted row's place,
 * or to the new last row. A sheet starts from the current lists and options, and Ok writes the
 * pages and switches back and rebuilds the content index. The ad list and allowed popup pages are
 * applied only when they were set on the sheet.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "filter/FilterLists.h"
#include "filter/FilterSheet.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"

using tavi::filter::FilterListPage;
using tavi::filter::FilterLists;
using tavi::filter::FilterSheet;
using Rows = std::vector<std::string>;

namespace {

TEST(FilterListPage, InsertEditDelete) {
  FilterListPage page(Rows{"a", "b", "c"});
  // A new page has no selection.
  EXPECT_FALSE(page.selected());
  EXPECT_FALSE(page.DeleteSelected());  // nothing selected

  const std::size_t row = page.Insert();
  EXPECT_EQ(row, 3u);
  EXPECT_EQ(page.selected(), 3u);
  EXPECT_EQ(page.EditTarget(), 3u);
  EXPECT_EQ(page.rows(), (Rows{"a", "b", "c", "New Item"}));
  EXPECT_TRUE(page.FinishEdit(row, "  *ads* "));  // kept as typed
  // A row past the end is refused.
  EXPECT_FALSE(page.FinishEdit(9, "x"));
  EXPECT_EQ(page.rows(), (Rows{"a", "b", "c", "  *ads* "}));

  page.Select(1);
  EXPECT_TRUE(page.DeleteSelected());
  EXPECT_EQ(page.rows(), (Rows{"a", "c", "  *ads* "}));
  EXPECT_EQ(page.selected(), 1u);  // the row that took its place
  page.Select(2);
  EXPECT_TRUE(page.DeleteSelected());
  EXPECT_EQ(page.selected(), 1u);  // the last one was deleted: the new last
  page.Select(7);
  // Selecting past the end clears the selection.
  EXPECT_FALSE(page.selected());
  page.Select(0);
  EXPECT_TRUE(page.DeleteSelected());
  EXPECT_TRUE(page.DeleteSelected());
  EXPECT_TRUE(page.rows().empty());
  EXPECT_FALSE(page.selected());
  // With the page empty there is no selection and nothing to edit.
  EXPECT_FALSE(page.EditTarget());
}

class FilterSheetTest : public ::testing::Test {
 protected:
  FilterSheetTest() {
    tavi::settings::IniDocument store;
    store.Parse("[Popups]\r\npopup1=*pop*\r\npopup2=http://x/\r\n[Filter]\r\nurl0=*/old.gif\r\n");
    lists.Load(store);
    options.usePopupList = 1;
    // The switches mix on and off, so the sheet's start values and the values Ok writes back each
    // show up.
    options.filterDuplicates = 0;
    options.autoPopupFilter = 1;
    options.useContentFilter = 0;
  }
  // Each call builds a new sheet copied from the current lists and options.
  FilterSheet Sheet() { return FilterSheet(options, lists.popups(), lists.contentFilter()); }

  tavi::settings::Options options;
  FilterLists lists;
};

TEST_F(FilterSheetTest, StartsFromTheCurrentListsAndSwitches) {
  const FilterSheet sheet = Sheet();
  EXPECT_EQ(sheet.popupList().rows(), (Rows{"*pop*", "http://x/"}));
  EXPECT_EQ(sheet.contentList().rows(), (Rows{"*/old.gif"}));
  EXPECT_TRUE(sheet.filterListed);
  EXPECT_FALSE(sheet.filterDuplicates);
  EXPECT_TRUE(sheet.autoFilter);
  EXPECT_FALSE(sheet.contentFilter);
}

TEST_F(FilterSheetTest, OkReplacesBothListsRebuildsTheIndexAndSetsTheSwitches) {
  FilterSheet sheet = Sheet();
  sheet.popupList().FinishEdit(sheet.popupList().Insert(), "");  // left empty
  sheet.popupList().FinishEdit(sheet.popupList().Insert(), "*later*");
  sheet.contentList().Select(0);
  sheet.contentList().DeleteSelected();
  // Whitespace only, which trims to nothing and is dropped on Ok like the empty popup row.
  sheet.contentList().FinishEdit(sheet.contentList().Insert(), " \t ");
  // An upper-case entry: the rebuilt index still blocks the lower-case address checked below.
  sheet.contentList().FinishEdit(sheet.contentList().Insert(), "*/NEW.gif");
  sheet.filterListed = false;
  sheet.filterDuplicates = true;
  sheet.autoFilter = false;
  sheet.contentFilter = true;

  const FilterSheet::Applied applied = sheet.Ok(options, lists);
  // Rows that would read back empty are left out: they would hide "*later*"
  // at the next start.
  EXPECT_EQ(lists.popups().patterns(), (Rows{"*pop*", "http://x/", "*later*"}));
  EXPECT_TRUE(lists.popups().PopupListMatch("http://a/later"));
  EXPECT_EQ(lists.contentFilter().entries(), (Rows{"*/NEW.gif"}));
  EXPECT_TRUE(lists.snapshot().Blocks("http://a/new.gif"));
  EXPECT_FALSE(lists.snapshot().Blocks("http://a/old.gif"));
  EXPECT_EQ(options.usePopupList, 0);
  EXPECT_EQ(options.filterDuplicates, 1);
  EXPECT_EQ(options.autoPopupFilter, 0);
  EXPECT_EQ(options.useContentFilter, 1);
  // Tells the caller that the content switch changed.
  EXPECT_TRUE(applied.contentFilterSwitched);

  // The content switch unchanged: nothing to switch.
  FilterSheet again = Sheet();
  EXPECT_FALSE(again.Ok(options, lists).contentFilterSwitched);
  EXPECT_EQ(options.useContentFilter, 1);
}

}  // namespace

#include <filesystem>

#include "core/settings/TempDir.h"
#include "filter/AdListSubscriptions.h"
#include "settings/Passes.h"

TEST(FilterSheet, AdListsPageSubscribesAndUnsubscribes) {
  tavi::settings::testing::TempDir dir;
  tavi::filter::AdListSubscriptions subscriptions(dir.File("lists"));
  tavi::settings::IniDocument store;
  store.Parse("[AdLists]\r\nlist0=https://a.example/a.txt\r\nlist1=https://b.example/b.txt\r\n");
  subscriptions.Load(store);
  std::filesystem::create_directories(dir.File("lists"));
  // Only the first list gets a stored copy, so unsubscribing it can be seen to remove that copy.
  tavi::settings::testing::WriteFile(subscriptions.StoredCopyPath("https://a.example/a.txt"), "||ads.example^\n");

  tavi::settings::Options options;
  FilterLists lists;
  FilterSheet sheet(options, lists.popups(), lists.contentFilter());
  // A sheet has no ad list page until SetAdLists is called.
  EXPECT_FALSE(sheet.hasAdLists());
  sheet.SetAdLists(subscriptions);
  ASSERT_TRUE(sheet.hasAdLists());
  EXPECT_EQ(sheet.adLists().rows(), (Rows{"https://a.example/a.txt", "https://b.example/b.txt"}));

  // The user deletes the first row, keeps the second, adds three and leaves a
  // "New Item" untouched.
  sheet.adLists().Select(0);
  ASSERT_TRUE(sheet.adLists().DeleteSelected());
  // A padded address, a file address and an address subscribed already.
  for (const char* row : {"  https://c.example/c.txt ", "file:///etc/passwd", "https://b.example/b.txt"}) {
    const std::size_t n = sheet.adLists().Insert();
    sheet.adLists().FinishEdit(n, row);
  }
  sheet.adLists().Insert();
  // Apply compares the rows with the subscriptions: the padded address is trimmed and added, the
  // file address is refused, b stays once, and the untouched "New Item" is ignored.
  const FilterSheet::AdListChanges changes = sheet.ApplyAdLists(subscriptions);
  EXPECT_EQ(changes.removed, Rows{"https://a.example/a.txt"});
  EXPECT_EQ(changes.added, Rows{"https://c.example/c.txt"});
  EXPECT_EQ(changes.refused, Rows{"file:///etc/passwd"});
  std::vector<std::string> now;
  for (const auto& s : subscriptions.subscriptions()) now.push_back(s.address);
  EXPECT_EQ(now, (Rows{"https://b.example/b.txt", "https://c.example/c.txt"}));
  EXPECT_FALSE(std::filesystem::exists(subscriptions.StoredCopyPath("https://a.example/a.txt")))
      << "an unsubscribed list's copy goes";
}

TEST(FilterSheet, AdListCheckBoxSwitchesAListWithoutRemovingIt) {
  tavi::settings::testing::TempDir dir;
  tavi::filter::AdListSubscriptions subscriptions(dir.File("lists"));
  tavi::settings::IniDocument store;
  store.Parse("[AdLists]\r\nlist0=https://a.example/a.txt\r\nenabled0=1\r\n"
              "list1=https://b.example/b.txt\r\nenabled1=0\r\n");
  subscriptions.Load(store);
  tavi::settings::Options options;
  FilterLists lists;
  FilterSheet sheet(options, lists.popups(), lists.contentFilter());
  sheet.SetAdLists(subscriptions);
  // Each box starts from the list's enabled value.
  EXPECT_TRUE(sheet.adLists().checked(0));
  EXPECT_FALSE(sheet.adLists().checked(1));

  // Switch a off and b on; a new row starts checked and keeps its box when
  // an earlier row is deleted.
  sheet.adLists().SetChecked(0, false);
  sheet.adLists().SetChecked(1, true);
  const std::size_t added = sheet.adLists().Insert();
  sheet.adLists().FinishEdit(added, "https://c.example/c.txt");
  sheet.adLists().SetChecked(added, false);
  const std::size_t gone = sheet.adLists().Insert();
  sheet.adLists().FinishEdit(gone, "https://d.example/d.txt");
  sheet.adLists().Select(gone);
  ASSERT_TRUE(sheet.adLists().DeleteSelected());
  // Deleting the later row d leaves c's box unchecked.
  EXPECT_FALSE(sheet.adLists().checked(added));

  const FilterSheet::AdListChanges changes = sheet.ApplyAdLists(subscriptions);
  EXPECT_TRUE(changes.changed());
  EXPECT_EQ(changes.switchedOff, Rows{"https://a.example/a.txt"});
  EXPECT_EQ(changes.switchedOn, Rows{"https://b.example/b.txt"});
  EXPECT_EQ(changes.added, Rows{"https://c.example/c.txt"});
  std::vector<std::pair<std::string, bool>> now;
  for (const auto& s : subscriptions.subscriptions()) now.emplace_back(s.address, s.enabled);
  EXPECT_EQ(now, (std::vector<std::pair<std::string, bool>>{
                     {"https://a.example/a.txt", false}, {"https://b.example/b.txt", true}, {"https://c.example/c.txt", false}}));
  // A disabled list is neither applied nor fetched.
  EXPECT_EQ(subscriptions.EnabledCopies(), Rows{subscriptions.StoredCopyPath("https://b.example/b.txt")});
  // Only the enabled list b is due at the time given.
  EXPECT_EQ(subscriptions.DueAddresses(1'000'000), Rows{"https://b.example/b.txt"});
  // Stored in the "AdLists" entry.
  tavi::settings::IniDocument settings;
  // Only the ad list writer is set; the popup and content writers are empty.
  tavi::settings::SectionWriters writers{{}, {}, {subscriptions.Writer()}};
  tavi::settings::ApplySavePass(settings, store, options, writers);
  // One enabledN key per row, in subscription order a, b, c.
  EXPECT_EQ(store.GetString("AdLists", "enabled0"), "0");
  EXPECT_EQ(store.GetString("AdLists", "enabled1"), "1");
  EXPECT_EQ(store.GetString("AdLists", "enabled2"), "0");
}

TEST(FilterSheet, AllowedPopupsPageReplacesTheSitesOnOkOnly) {
  tavi::settings::Options options;
  FilterLists lists;
  lists.popupSites().Add("kept.example");
  lists.popupSites().Add("dropped.example");
  {
    FilterSheet untouched(options, lists.popups(), lists.contentFilter());
    EXPECT_FALSE(untouched.hasPopupSites());
    untouched.Ok(options, lists);  // a sheet without the page leaves the sites alone
    EXPECT_EQ(lists.popupSites().size(), 2u);
  }
  FilterSheet sheet(options, lists.popups(), lists.contentFilter());
  sheet.SetPopupSites(lists.popupSites());
  EXPECT_EQ(sheet.popupSites().rows(), (Rows{"kept.example", "dropped.example"}));
  sheet.popupSites().Select(1);
  sheet.popupSites().DeleteSelected();
  // A URL with scheme and path, a name with a line break and brackets, and a duplicate of a kept
  // site.
  for (const char* row : {" https://New.Example/path ", "bad site\r\n[x]", "kept.example"})
    sheet.popupSites().FinishEdit(sheet.popupSites().Insert(), row);
  sheet.popupSites().Insert();  // an untouched "New Item"
  const FilterSheet::Applied applied = sheet.Ok(options, lists);
  // Ok keeps kept.example once, reduces the URL to its lower-case host and drops the untouched
  // "New Item".
  EXPECT_EQ(lists.popupSites().sites(), (Rows{"kept.example", "new.example"}));
  // The refused row is reported exactly as it was typed.
  EXPECT_EQ(applied.refusedSites, Rows{"bad site\r\n[x]"});
}
