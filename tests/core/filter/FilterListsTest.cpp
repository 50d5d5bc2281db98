/*
 * Round trip of the filter lists through the settings save pass. Before Load both writers are
 * empty, so the pass would leave the user's sections alone. After Load they write the popup and
 * content lists into the store, and a fresh FilterLists loaded from the serialized store gets the
 * same rows back, with content entries trimmed.
 */
#include <gtest/gtest.h>

#include "filter/FilterLists.h"
#include "settings/IniDocument.h"

using tavi::filter::FilterLists;
using tavi::settings::IniDocument;

TEST(FilterLists, LoadAndWriteBackThroughTheSavePass) {
  IniDocument settings, store;
  store.Parse("[Popups]\r\npopup1=*ads*\r\npopup2=http://pop.example/\r\n[Filter]\r\nurl0= *banner* \r\nurl1=http://x/a.gif\r\n");
  FilterLists lists;
  // Nothing read yet: the save pass leaves the user's sections alone.
  EXPECT_FALSE(lists.PopupsWriter());
  EXPECT_FALSE(lists.ContentFilterWriter());
  lists.Load(store);
  EXPECT_TRUE(lists.popups().PopupListMatch("http://my.ads.example/"));
  EXPECT_TRUE(lists.snapshot().Blocks("HTTP://site/BANNER/1.gif"));
  EXPECT_FALSE(lists.snapshot().Blocks("http://site/page.html"));

  lists.popups().AddUnique("bad\r\nline");  // page text may carry line breaks
  tavi::settings::SectionWriters writers{lists.PopupsWriter(), lists.ContentFilterWriter(), {}};
  tavi::settings::Options options;
  tavi::settings::ApplySavePass(settings, store, options, writers);
  IniDocument reread;
  reread.Parse(store.Serialize());
  FilterLists again;
  again.Load(reread);
  // The carriage return and line feed are dropped on writing, so the row reads back as "badline"
  // and cannot break the file into extra keys.
  EXPECT_EQ(again.popups().patterns(), (std::vector<std::string>{"*ads*", "http://pop.example/", "badline"}));
  EXPECT_EQ(again.contentFilter().entries(), (std::vector<std::string>{"*banner*", "http://x/a.gif"}));
  // The pass also writes the settings document, where the new row follows the two loaded ones as
  // popup3.
  EXPECT_EQ(settings.GetString("Popups", "popup3"), "badline");
}
