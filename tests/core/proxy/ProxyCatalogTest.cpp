/*
 * Tests how the proxy catalogue is written to and read back from an IniDocument, how it is loaded
 * with built-in and shipped defaults, and how names and category kinds are looked up. Writing
 * gives each category its own section, [Proxy], [Proxy1], [Proxy2] and so on. Reading walks those
 * sections in order and stops at the first one without a CategoryName. Most tests write,
 * serialize, parse again and compare, so the text form is exercised and not just the in-memory
 * document.
 */
#include <gtest/gtest.h>

#include <string>

#include "proxy/ProxyCatalog.h"
#include "settings/IniDocument.h"

namespace tavi::proxy {
namespace {

using settings::IniDocument;

// Turns each message number into text that shows the number, so the built-in entries can be
// checked by which messages they came from.
std::string Msg(int n) { return "m" + std::to_string(n); }

// Parses text into a fresh document so that a test can start from a given settings file.
IniDocument Doc(const std::string& text) {
  IniDocument doc;
  doc.Parse(text);
  return doc;
}

// Builds one category of each kind. The third field is isWeb and the fourth marks a web category
// as translation. Entries are name, address, speed and menuId, and the Office category holds a
// "--" separator and a socks= address.
ProxyCatalog Sample() {
  ProxyCatalog c;
  c.categories.push_back({"Office", "<local> *.corp", false, false,
                          {{"Main", "10.0.0.1:8080", 4, -1}, {"--", "--", 3, -1}, {"Tor", "socks=127.0.0.1:9050", 0, -1}}});
  c.categories.push_back({"Web Proxy", "", true, false, {{"Hide", "http://hide.example/?u=%s", 5, -1}}});
  c.categories.push_back({"Translation", "", true, true, {{"EN-DE", "http://tr.example/?url=", 2, -1}}});
  return c;
}

TEST(ProxyCatalogFile, WrittenCatalogueReadsBackTheSame) {
  IniDocument store;
  WriteCatalog(Sample(), store);
  // Reading back from the serialized text rather than from the same object proves that the file
  // form holds everything.
  const IniDocument reread = Doc(store.Serialize());
  // The result equals Sample() even with "<unused>" as the fallback bypass. So an empty bypass is
  // written back explicitly, since a missing one would read as the fallback.
  EXPECT_EQ(ReadCatalog(reread, "<unused>"), Sample());
  EXPECT_EQ(reread.GetString("Proxy1", "CategoryName"), "Web Proxy");
  EXPECT_EQ(reread.GetString("Proxy2", "Translation"), "1");
}

TEST(ProxyCatalogFile, WritingDropsTheSectionAfterTheLastAndTheOldLayout) {
  // The store holds three categories, an old-layout [WebProxy] section, and an unrelated
  // [Settings] section.
  IniDocument store = Doc(
      "[Proxy]\r\nCategoryName=A\r\n[Proxy1]\r\nCategoryName=B\r\n[Proxy2]\r\nCategoryName=C\r\n"
      "[WebProxy]\r\np1=http://old/\r\n[Settings]\r\nDefaultProxy=x:1\r\n");
  ProxyCatalog two;
  two.categories.push_back({"A", "", false, false, {}});
  two.categories.push_back({"B", "", true, false, {}});
  WriteCatalog(two, store);
  // Writing two categories must remove [Proxy2], which would otherwise be read back as a third
  // category. It must also remove [WebProxy] and keep [Settings].
  EXPECT_EQ(store.FindSection("Proxy2"), nullptr);
  EXPECT_EQ(store.FindSection("WebProxy"), nullptr);
  EXPECT_EQ(store.GetString("Settings", "DefaultProxy"), "x:1");
  EXPECT_EQ(ReadCatalog(store, "").categories.size(), 2u);
}

TEST(ProxyCatalogFile, DamagedSectionsReadAsFarAsTheyGo) {
  // Entries are read as p1, p2, … in order, with keys matched regardless of case and speeds pulled
  // into 0..5. The walk stops at the first empty address, so p5 is never reached.
  const IniDocument store = Doc(
      "[Proxy]\r\nCategoryName=A\r\n"
      "p1=a:1\r\nps1=-2\r\n"              // negative speed: Invalid
      "P2=b:2\r\nPS2=9\r\nPN2=Bee\r\n"     // keys in other case; speed over 5: Faster
      "p3=c:3\r\nps3=\r\n"                // empty speed: Normal; no name: the address
      "p03=zero:3\r\n"                    // not the key p3
      "p4=\r\np5=never:5\r\n"             // an empty address ends the entries
      "ProxyType=0\r\n"
      "[Proxy1]\r\nCategoryName=W\r\nProxyType=7\r\np1=http://t\tab/\r\n"
      "[Proxy2]\r\np1=lost:1\r\n"         // no name: the catalogue ends here
      "[Proxy3]\r\nCategoryName=Unreachable\r\n");
  // "<local>" is the bypass a category gets when its section has no ProxyByPass key.
  const ProxyCatalog c = ReadCatalog(store, "<local>");
  ASSERT_EQ(c.categories.size(), 2u);
  const auto& a = c.categories[0];
  ASSERT_EQ(a.entries.size(), 3u);
  EXPECT_EQ(a.entries[0], (ProxyEntry{"a:1", "a:1", 0, -1}));
  EXPECT_EQ(a.entries[1], (ProxyEntry{"Bee", "b:2", 5, -1}));
  EXPECT_EQ(a.entries[2], (ProxyEntry{"c:3", "c:3", 3, -1}));
  EXPECT_EQ(a.byPass, "<local>");  // missing: the current "ProxyByPass"
  // ProxyType=7 reads as a web category, and the tab inside its address is turned into a blank.
  EXPECT_EQ(c.categories[1].Kind(), CategoryKind::Web);
  EXPECT_EQ(c.categories[1].entries[0].address, "http://t ab/");  // a control character becomes a blank
}

TEST(ProxyCatalogFile, TextsCannotBreakOutOfTheirLine) {
  // Names and addresses here contain CR LF followed by text that looks like a [Settings] line.
  // After writing and re-reading, the real DefaultProxy must be unchanged.
  ProxyCatalog c;
  c.categories.push_back({"X\r\n[Settings]\r\nDefaultProxy=evil:1", "", false, false,
                          {{"n\r\n[Settings]\r\nDefaultProxy=evil:2", "a:1\r\nDefaultProxy=evil:3", 3, -1},
                           {"no address", "", 3, -1},
                           {"kept", "k:1", 3, -1}}});
  IniDocument store = Doc("[Settings]\r\nDefaultProxy=mine:1\r\n");
  WriteCatalog(c, store);
  const IniDocument reread = Doc(store.Serialize());
  EXPECT_EQ(reread.GetString("Settings", "DefaultProxy"), "mine:1");
  // Only one category comes back, so none of the injected lines became a section or a key of their
  // own.
  const ProxyCatalog back = ReadCatalog(reread, "");
  ASSERT_EQ(back.categories.size(), 1u);
  // The entry without address is left out instead of ending the category.
  ASSERT_EQ(back.categories[0].entries.size(), 2u);
  EXPECT_EQ(back.categories[0].entries[1].name, "kept");
}

TEST(ProxyCatalogFile, AnEmptyCategoryNameDoesNotEndTheCatalogue) {
  ProxyCatalog c;
  c.categories.push_back({"", "", false, false, {}});
  c.categories.push_back({"Second", "", false, false, {}});
  IniDocument store;
  WriteCatalog(c, store);
  const ProxyCatalog back = ReadCatalog(store, "");
  ASSERT_EQ(back.categories.size(), 2u);
  // The empty name reads back as "Proxy", so the first section still counts as a category and the
  // walk goes on to "Second".
  EXPECT_EQ(back.categories[0].name, "Proxy");
}

TEST(ProxyCatalogFile, TenThousandEntriesRoundTrip) {
  ProxyCatalog c;
  c.categories.push_back({"Big", "", false, false, {}});
  for (int i = 0; i < 10000; ++i)
    c.categories[0].entries.push_back({"n" + std::to_string(i), "10.0." + std::to_string(i / 256) + "." +
                                                                     std::to_string(i % 256) + ":80",
                                       i % 6, -1});
  IniDocument store;
  WriteCatalog(c, store);
  EXPECT_EQ(ReadCatalog(Doc(store.Serialize()), ""), c);
}

TEST(ProxyCatalogLoad, EmptyStoresGiveTheThreeBuiltInCategories) {
  // With no settings and no defaults file, three built-in categories are made. Only the
  // translation category has an entry; its name and address are the texts of messages 173 and 137,
  // and its speed is 4.
  const ProxyCatalog c = LoadCatalog(IniDocument{}, nullptr, "<local>", Msg);
  ASSERT_EQ(c.categories.size(), 3u);
  EXPECT_EQ(c.categories[0], (ProxyCategory{"Proxy", "", false, false, {}}));
  EXPECT_EQ(c.categories[1], (ProxyCategory{"Web Proxy", "", true, false, {}}));
  EXPECT_EQ(c.categories[2], (ProxyCategory{"Translation", "", true, true, {{"m173", "m137", 4, -1}}}));
  const IniDocument emptyDefaults;
  // An empty defaults document gives the same catalogue as no defaults document at all.
  EXPECT_EQ(LoadCatalog(IniDocument{}, &emptyDefaults, "", Msg), c);
}

TEST(ProxyCatalogLoad, TheDefaultsFileIsReadOnlyWhenTheSettingsHoldNone) {
  // The shipped defaults hold a server category and a web category but no translation category.
  const IniDocument defaults = Doc("[Proxy]\r\nCategoryName=Shipped\r\np1=s:1\r\n[Proxy1]\r\nCategoryName=Web\r\nProxyType=1\r\n");
  ProxyCatalog c = LoadCatalog(IniDocument{}, &defaults, "", Msg);
  ASSERT_EQ(c.categories.size(), 3u);  // the translation category is added
  EXPECT_EQ(c.categories[0].name, "Shipped");
  EXPECT_EQ(c.categories[2].Kind(), CategoryKind::Translation);

  // Once the settings hold a catalogue, the defaults file is ignored. The second category is the
  // built-in "Web Proxy", not the shipped "Web".
  c = LoadCatalog(Doc("[Proxy]\r\nCategoryName=Mine\r\n"), &defaults, "", Msg);
  EXPECT_EQ(c.categories[0].name, "Mine");
  EXPECT_EQ(c.categories[1].name, "Web Proxy");
}

TEST(ProxyCatalog, NamesAndKinds) {
  const ProxyCatalog c = Sample();
  // NameOf gives the entry's name for a known address, the address itself when no entry has it,
  // and an empty string for an empty address.
  EXPECT_EQ(c.NameOf("socks=127.0.0.1:9050"), "Tor");
  EXPECT_EQ(c.NameOf("9.9.9.9:1"), "9.9.9.9:1");
  EXPECT_EQ(c.NameOf(""), "");
  // Categories are reported by their index in categories; in Sample() only index 0 is a server
  // category.
  EXPECT_EQ(c.WebCategory(), 1);
  EXPECT_EQ(c.TranslationCategory(), 2);
  EXPECT_EQ(c.ServerCategories(), std::vector<int>{0});
}

}  // namespace
}  // namespace tavi::proxy
