/*
 * Tests the options dialog model and the page layout behind it. OptionsPages gives the page tree,
 * and each KeyTable entry's PageMark places its key on a page with a control id, kind, label and
 * range. OptionsDialogModel starts from an Options and a language list, takes edits through
 * SetInt, SetText, SelectChoice and SelectLanguage, and only on Accept checks typed numbers and
 * produces Result. A refusal names the first bad field in page-tree order; ChangedPageKeys gives
 * the keys to write back, and RefusalText builds the error message from a control label.
 */
#include "settings/OptionsDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "settings/IniDocument.h"
#include "settings/KeyTable.h"

namespace tavi::settings {
namespace {

const RuntimeDefaults kRuntime{"/home/u/Documents", 0xC0C0C0, 0x000000, 0x808080};
// Index 2, "Français", is the language the round-trip test selects.
const std::vector<std::string> kLanguages{"English", "Deutsch", "Français"};

// Records a test failure naming the key when FindKey finds nothing.
const KeySpec& Key(std::string_view section, std::string_view key) {
  const KeySpec* k = FindKey(section, key);
  EXPECT_NE(k, nullptr) << key;
  return *k;
}

TEST(OptionsPagesTest, TheTreeHasEveryPageInOrderWithItsCaptionAndSection) {
  struct Row {
    OptionsPage page;
    int caption;
    std::string_view section;
    OptionsPage parent;
  };
  // The order of these rows is the required tree order; TabAppearance is the only row with a
  // parent, Tab.
  const Row expected[] = {
      {OptionsPage::General, 182, "DIALOG_PROP_GENERAL", OptionsPage::None},
      {OptionsPage::Window, 181, "DIALOG_PROP_WINDOW", OptionsPage::None},
      {OptionsPage::Favorites, 754, "DIALOG_PROP_FAVORITE", OptionsPage::None},
      {OptionsPage::Tab, 185, "DIALOG_PROP_TAB", OptionsPage::None},
      {OptionsPage::TabAppearance, 801, "DIALOG_PROP_TAB_APP", OptionsPage::Tab},
      {OptionsPage::Download, 184, "DIALOG_PROP_DOWNLOAD", OptionsPage::None},
      {OptionsPage::Save, 186, "DIALOG_PROP_SAVE", OptionsPage::None},
      {OptionsPage::Others, 187, "DIALOG_PROP_OTHER", OptionsPage::None},
      {OptionsPage::Advanced, 183, "DIALOG_PROP_ADVANCED", OptionsPage::None},
  };
  const auto pages = OptionsPages();
  ASSERT_EQ(pages.size(), std::size(expected));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].page, expected[i].page) << i;
    EXPECT_EQ(pages[i].captionMessage, expected[i].caption) << i;
    EXPECT_EQ(pages[i].section, expected[i].section) << i;
    EXPECT_EQ(pages[i].parent, expected[i].parent) << i;
    // An empty page would show nothing, so each page needs at least one control.
    EXPECT_FALSE(PageControls(pages[i].page).empty()) << expected[i].section;
  }
}

// The page marks make consistent controls: ids unique within the sheet (the
// label ids of the dialog add 10000), lists with items, sane ranges, and
// every key a user edits in the dialog reaches the settings file.
TEST(OptionsPagesTest, PageMarksDescribeUsableControls) {
  std::set<int> ids;
  int marked = 0;
  for (const KeySpec& k : KeyTable()) {
    if (k.page.page == OptionsPage::None) continue;
    ++marked;
    // The set spans all pages, so an id used twice anywhere in the sheet fails.
    EXPECT_TRUE(ids.insert(k.page.controlId).second) << k.key << " reuses id " << k.page.controlId;
    EXPECT_GT(k.page.controlId, 2) << k.key;  // 1 and 2 are OK and Cancel
    // The "Delete Typed URLs" group of the page Others has fixed ids.
    for (int fixed : {1004, 1188, 1190}) EXPECT_NE(k.page.controlId, fixed) << k.key;
    EXPECT_LT(k.page.controlId, 10000) << k.key;
    EXPECT_FALSE(k.page.label.empty()) << k.key;
    EXPECT_NE(k.save, 0u) << k.key << " is edited but never written";
    switch (k.page.kind) {
      // A choice with fewer than two items leaves nothing to choose.
      case ControlKind::Choice: EXPECT_GE(OptionsDialogModel::ChoiceCount(k), 2) << k.key; break;
      // Number fields need min < max, or no value could pass the range check.
      case ControlKind::Number: EXPECT_LT(k.page.min, k.page.max) << k.key; break;
      case ControlKind::Text:
      // Text and language controls edit text keys; every other kind edits an int key.
      case ControlKind::Language: EXPECT_EQ(k.type(), KeyType::Text) << k.key; break;
      default: EXPECT_EQ(k.type(), KeyType::Int) << k.key; break;
    }
    if (k.page.kind == ControlKind::Number || k.page.kind == ControlKind::Choice) {
      EXPECT_EQ(k.type(), KeyType::Int) << k.key;
    }
  }
  // A lower bound on marked keys, so a table that has lost its page marks fails here.
  EXPECT_GT(marked, 60);
  // The keys the issue names are all there.
  for (const char* key : {"Language", "SysTray", "ConfirmExit", "TabPos", "NewWindow2", "LockHomepage", "UseUrlFilter",
                          "AutoSave", "DefaultDir", "NoScript", "StartFolder"})
    EXPECT_NE(Key("Settings", key).page.page, OptionsPage::None) << key;
  EXPECT_NE(Key("Domains", "CE1").page.page, OptionsPage::None);
  EXPECT_EQ(Key("TAB", "Selected_TAB_BK_COLOR").page.page, OptionsPage::TabAppearance);
}

// Open → change every control of every page → OK → the options and the
// settings file hold the new values → a dialog opened on them shows them.
TEST(OptionsDialogModelTest, EveryControlOfEveryPageRoundTripsThroughTheSettingsFile) {
  // A language present in kLanguages is stored, so selecting index 2 later is a real change.
  Options start = DefaultOptions(kRuntime);
  start.language = "English";
  OptionsDialogModel model(start, kLanguages);
  Options expected = start;
  for (const KeySpec& k : KeyTable()) {
    const PageMark& m = k.page;
    if (m.page == OptionsPage::None) continue;
    switch (m.kind) {
      case ControlKind::Check:
        // Each check box is flipped from its current state, which makes it a change whatever its
        // default.
        model.SetInt(k, model.Int(k) ? 0 : 1);
        k.SetInt(expected, k.IntOf(start) ? 0 : 1);
        break;
      case ControlKind::Number:
        // The maximum is typed with spaces on both sides; Accept must trim them, and the top of
        // the range must still pass.
        model.SetText(k, " " + std::to_string(m.max) + " ");
        k.SetInt(expected, m.max);
        break;
      case ControlKind::Choice: {
        // The last item is selected. The stored value is m.min plus the index, so with min 1,
        // index 2 stores 3.
        const int last = OptionsDialogModel::ChoiceCount(k) - 1;
        model.SelectChoice(k, last);
        k.SetInt(expected, m.min + last);
        break;
      }
      case ControlKind::Text:
        model.SetText(k, "edited " + std::string(k.key));
        k.TextOf(expected) = "edited " + std::string(k.key);
        break;
      case ControlKind::Color:
        model.SetInt(k, 0x123456);
        k.SetInt(expected, 0x123456);
        break;
      case ControlKind::Language:
        // SelectLanguage takes an index into kLanguages; the result stores that entry's name.
        model.SelectLanguage(2);
        expected.language = "Français";
        break;
    }
  }
  // Accept returns nullopt when every field is valid and then records the result.
  ASSERT_EQ(model.Accept(), std::nullopt);
  EXPECT_TRUE(model.Accepted());
  EXPECT_EQ(model.Result(), expected);
  // Every marked control was changed, so the changed set must equal the marked keys one for one.
  const auto changed = ChangedPageKeys(start, model.Result());
  EXPECT_EQ(changed.size(), static_cast<std::size_t>(std::count_if(KeyTable().begin(), KeyTable().end(), [&](const KeySpec& k) {
              return k.page.page != OptionsPage::None;
            })));

  // Written as the program writes them, read back at the next start.
  IniDocument doc;
  for (const KeySpec* k : changed) WriteKey(doc, *k, model.Result());
  // Keys not written here keep their defaults.
  Options reloaded = DefaultOptions(kRuntime);
  ReadKeys(doc, reloaded, kLoadAny, kRuntime);
  for (const KeySpec* k : changed) {
    if (k->type() == KeyType::Int) EXPECT_EQ(k->IntOf(reloaded), k->IntOf(expected)) << k->key;
    else EXPECT_EQ(k->TextOf(reloaded), k->TextOf(expected)) << k->key;
  }

  // Reopened, the dialog shows them.
  OptionsDialogModel again(reloaded, kLanguages);
  EXPECT_EQ(again.LanguageIndex(), 2);
  EXPECT_EQ(again.Text(Key("Settings", "TabSize")), std::to_string(Key("Settings", "TabSize").page.max));
  // SrSpeed was set to its last item and reopens at index 2, so its list has three items.
  EXPECT_EQ(again.ChoiceIndex(Key("Settings", "SrSpeed")), 2);
  EXPECT_EQ(again.Int(Key("TAB", "Bold_Selected_Title")), 1);
  EXPECT_EQ(again.Text(Key("Domains", "CSE2")), "edited CSE2");
}

TEST(OptionsDialogModelTest, DroppingTheModelChangesNothingAndAnUntouchedOkChangesNothing) {
  Options start = DefaultOptions(kRuntime);
  {
    // This model is destroyed without Accept; its edits must not reach start.
    OptionsDialogModel cancelled(start, kLanguages);
    cancelled.SetInt(Key("Settings", "ConfirmExit"), 0);
    cancelled.SetText(Key("Settings", "MaxTabWidth"), "500");
  }
  EXPECT_EQ(start, DefaultOptions(kRuntime));
  // Accept with no edits must report no changed keys.
  OptionsDialogModel untouched(start, kLanguages);
  ASSERT_EQ(untouched.Accept(), std::nullopt);
  EXPECT_TRUE(ChangedPageKeys(start, untouched.Result()).empty());
  // No stored language: nothing is selected and nothing is chosen.
  EXPECT_EQ(untouched.LanguageIndex(), -1);
  EXPECT_EQ(untouched.Result().language, "");
}

TEST(OptionsDialogModelTest, TypedNumbersOutsideTheirRangeAreRefusedWithTheFieldNamedAndNothingStored) {
  const Options start = DefaultOptions(kRuntime);
  const KeySpec& tabSize = Key("Settings", "TabSize");          // TAB page, 1..255
  const KeySpec& interval = Key("Settings", "Interval");        // Window page, 0..3600
  const KeySpec& refresh = Key("Settings", "AutoRefresh");      // Others page, 1..86400
  struct Case {
    std::string text;
    bool accepted;
  };
  // Within 1..255, plain decimal text passes after trimming, with at most one leading '+'. Empty
  // text, a doubled sign, trailing letters, hex, inner spaces, negative numbers and numbers too
  // long for an int are refused.
  const Case cases[] = {{"0", false},   {"1", true},        {"255", true},         {"256", false}, {"-5", false},
                        {"12abc", false}, {"", false},       {"  42  ", true},      {"+7", true},   {"++7", false},
                        {"99999999999999999999", false},    {"0x10", false},       {"4 2", false}};
  for (const Case& c : cases) {
    OptionsDialogModel model(start, kLanguages);
    // A second, valid edit, so each case is more than an untouched OK.
    model.SetInt(Key("Settings", "ConfirmExit"), 0);
    model.SetText(tabSize, c.text);
    const auto refusal = model.Accept();
    EXPECT_EQ(!refusal.has_value(), c.accepted) << "'" << c.text << "'";
    EXPECT_EQ(model.Accepted(), c.accepted) << c.text;
    if (refusal) {
      EXPECT_EQ(refusal->key, &tabSize);
      EXPECT_EQ(refusal->page, OptionsPage::Tab);
      EXPECT_EQ(refusal->min, 1);
      EXPECT_EQ(refusal->max, 255);
      // Nothing else was taken either.
      EXPECT_EQ(model.Result().tabSize, start.tabSize);
    }
  }

  // Several bad fields: the first one in the page tree is named; after a
  // correction the next one is.
  OptionsDialogModel model(start, kLanguages);
  model.SetText(refresh, "0");
  model.SetText(tabSize, "1000");
  model.SetText(interval, "-1");
  // Each Accept call checks all fields again, so calling it twice names the same field.
  ASSERT_TRUE(model.Accept());
  // Interval is named first because the Window page comes before Tab and Others in the tree.
  EXPECT_EQ(model.Accept()->key, &interval);
  model.SetText(interval, "5");
  EXPECT_EQ(model.Accept()->key, &tabSize);
  model.SetText(tabSize, "30");
  EXPECT_EQ(model.Accept()->key, &refresh);
  model.SetText(refresh, "30");
  ASSERT_EQ(model.Accept(), std::nullopt);
  EXPECT_EQ(model.Result().interval, 5);
  EXPECT_EQ(model.Result().tabSize, 30);
  EXPECT_EQ(model.Result().autoRefresh, 30);
}

TEST(OptionsDialogModelTest, AnUntouchedOutOfRangeValueFromTheFileIsKeptNotRefused) {
  Options start = DefaultOptions(kRuntime);
  start.maxWins = 50000;  // typed into the file by hand; the dialog allows 0..10000
  OptionsDialogModel model(start, kLanguages);
  model.SetInt(Key("Settings", "ConfirmExit"), 0);
  // maxWins was never typed, so Accept keeps 50000 although it lies outside 0..10000.
  ASSERT_EQ(model.Accept(), std::nullopt);
  EXPECT_EQ(model.Result().maxWins, 50000);
  EXPECT_EQ(model.Result().confirmExit, 0);
  // Typed again, the same text is the user's and is checked.
  OptionsDialogModel retyped(start, kLanguages);
  // Text set through SetText is range-checked, so 50001 is refused.
  retyped.SetText(Key("Settings", "MaxWins"), "50001");
  ASSERT_TRUE(retyped.Accept());
}

TEST(OptionsDialogModelTest, ListsKeepAValueTheyDoNotNameAndSkipIndexesOutsideThem) {
  Options start = DefaultOptions(kRuntime);
  start.tabDoubleClick = static_cast<TabClickAction>(9);  // typed into the file by hand
  start.autoScrollSpeed = 2;
  OptionsDialogModel model(start, kLanguages);
  const KeySpec& dbc = Key("Settings", "AllowDBC");
  // The value 9 names no item of the list, so no index is selected.
  EXPECT_EQ(model.ChoiceIndex(dbc), -1);
  // The indexes -1 and 6 are outside the choice list, and 7 is outside the three languages; each
  // is ignored and the values are kept.
  model.SelectChoice(dbc, -1);
  model.SelectChoice(dbc, 6);
  model.SelectLanguage(7);
  // Speed 2 shows as index 1 because the list's first item is 1.
  EXPECT_EQ(model.ChoiceIndex(Key("Settings", "SrSpeed")), 1);  // the list starts at speed 1
  ASSERT_EQ(model.Accept(), std::nullopt);
  EXPECT_EQ(model.Result().tabDoubleClick, static_cast<TabClickAction>(9));
  EXPECT_EQ(model.Result().language, start.language);
}

TEST(OptionsDialogModelTest, TheRefusalNamesTheLabelAsShown) {
  // %1 becomes the label without '&', the trailing ':' and the "(*)" mark, and trimmed; %2 and %3
  // become min and max. Text without markers comes back unchanged.
  const OptionsRefusal r{nullptr, OptionsPage::Tab, 1, 255};
  EXPECT_EQ(RefusalText("%1 must be a whole number from %2 to %3.", "Max &Characters: (*)", r),
            "Max Characters must be a whole number from 1 to 255.");
  EXPECT_EQ(RefusalText("[%1] %2-%3", "Breite:", r), "[Breite] 1-255");
  EXPECT_EQ(RefusalText("no markers", "x", r), "no markers");
}

}  // namespace
}  // namespace tavi::settings
