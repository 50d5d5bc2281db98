/*
 * Tests the alias table, stored as A<n>/U<n> pairs in the Alias section of an IniDocument, and the
 * quick-search table, stored as N<n>/S<n> pairs in its own file with a defaults file behind it.
 * Reading stops at the first gap. Writing ends with an empty pair and turns line breaks into
 * spaces so no value can add keys or sections. WriteQuickSearchFile rewrites only its own section
 * and refuses a file it cannot read. CompletionAffixes is built from six option strings.
 */
#include <gtest/gtest.h>

#include "address/AddressTables.h"
#include "core/settings/TempDir.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"

namespace tavi::address {
namespace {

using settings::IniDocument;
using settings::testing::ReadFile;
using settings::testing::TempDir;
using settings::testing::WriteFile;

TEST(AliasTableTest, ReadsUntilTheFirstEmptyPairAndTrimsAliases) {
  IniDocument doc;
  doc.Parse(
      "[Alias]\r\nA0= home \r\nU0= http://h/ \r\nA1=x\r\nU1=http://x/\r\nA2=gap\r\nU2=\r\nA3=late\r\nU3=http://l/\r\n");
  AliasTable t;
  ReadAliases(doc, t);
  // Pair 2 has an empty address, so reading stops there and A3 is never seen.
  ASSERT_EQ(t.Size(), 2u);
  ASSERT_TRUE(t.Find("home"));
  // The alias is trimmed but its URL keeps its spaces.
  EXPECT_EQ(*t.Find("home"), " http://h/ ");
  EXPECT_FALSE(t.Find("late"));
  EXPECT_FALSE(t.Find("Home"));  // exact keys
}

TEST(AliasTableTest, WriteEndsWithAnEmptyPairAndLeavesStaleKeys) {
  IniDocument doc;
  doc.Parse("[Alias]\r\nA0=old0\r\nU0=u0\r\nA1=old1\r\nU1=u1\r\nA2=old2\r\nU2=u2\r\n");
  AliasTable t;
  t.Set("a", "http://a/");
  // One entry writes A0/U0 and then an empty A1/U1 pair that ends later reads, so A2 may stay
  // behind.
  WriteAliases(t, doc);
  EXPECT_EQ(doc.GetString("Alias", "A0"), "a");
  EXPECT_EQ(doc.GetString("Alias", "U0"), "http://a/");
  EXPECT_EQ(doc.GetString("Alias", "A1"), "");
  EXPECT_EQ(doc.GetString("Alias", "U1"), "");
  EXPECT_EQ(doc.GetString("Alias", "A2"), "old2");  // stale, never read
  AliasTable back;
  ReadAliases(doc, back);
  EXPECT_EQ(back.Entries(), t.Entries());
}

TEST(AliasTableTest, BadEntriesNeitherBreakTheFileNorHideLaterOnes) {
  AliasTable t;
  t.Set("", "http://nameless/");
  t.Set("a", "");
  t.Set("b", "http://b/\r\n[Settings]\r\nSecure=1");
  // The nameless entry and the empty address are dropped, and the CR and LF in b's value each
  // become a space, so no new line appears.
  t.Set("c", "http://c/");
  IniDocument doc;
  doc.Parse("[Settings]\r\nSecure=0\r\n");
  WriteAliases(t, doc);
  IniDocument reread;
  reread.Parse(doc.Serialize());
  // The Secure=1 inside b's value does not reach the Settings section.
  EXPECT_EQ(reread.GetString("Settings", "Secure"), "0");
  AliasTable back;
  ReadAliases(reread, back);
  ASSERT_EQ(back.Size(), 2u);
  EXPECT_EQ(*back.Find("b"), "http://b/  [Settings]  Secure=1");
  EXPECT_EQ(*back.Find("c"), "http://c/");
}

TEST(QuickSearchFilesTest, FallsBackToTheDefaultsFileFromTheFirstMissingName) {
  TempDir dir;
  WriteFile(dir.File("QuickSearch.ini"),
            "[QuickSearch]\r\nN0=a\r\nS0=http://a/%s\r\nN1= b \r\nS1=http://b/%s\r\nN2=c\r\nS2=http://c/%s\r\n");
  std::string defaults = "[QuickSearch]\r\n";
  for (int n = 0; n < 6; ++n)
    defaults += "N" + std::to_string(n) + "=d" + std::to_string(n) + "\r\nS" + std::to_string(n) + "=http://d" +
                std::to_string(n) + "/%s\r\n";
  WriteFile(dir.File("Default.ini"), defaults);
  // The own file gives rows 0 to 2, with " b " trimmed to "b". N3 is missing there, so rows from
  // index 3 on come from the defaults (d3, d4, d5), and d0 to d2 are not used: 3 + 3 = 6.
  const QuickSearchTable t = ReadQuickSearchTable(dir.File("QuickSearch.ini"), dir.File("Default.ini"));
  ASSERT_EQ(t.Size(), 6u);
  EXPECT_EQ(*t.Find("a"), "http://a/%s");
  EXPECT_EQ(*t.Find("b"), "http://b/%s");
  EXPECT_EQ(*t.Find("d3"), "http://d3/%s");
  EXPECT_EQ(*t.Find("d5"), "http://d5/%s");
  EXPECT_FALSE(t.Find("d0"));
}

TEST(QuickSearchFilesTest, MissingDamagedAndTruncatedFiles) {
  TempDir dir;
  // The lowercase section and key names still match. N1 has no S1, which ends the list after one
  // row.
  WriteFile(dir.File("Default.ini"), "[quicksearch]\r\nn0=*\r\ns0=http://s/?q=%s\r\nN1=x\r\n");
  // No own file: everything from the defaults, up to the missing template.
  QuickSearchTable t = ReadQuickSearchTable(dir.File("QuickSearch.ini"), dir.File("Default.ini"));
  ASSERT_EQ(t.Size(), 1u);
  EXPECT_EQ(t.DefaultSearchTemplate(), "http://s/?q=%s");

  // A binary file reads as nothing and falls back.
  std::string junk;
  // 70000 generated bytes; the reader finds no rows in them and uses the defaults.
  for (int i = 0; i < 70000; ++i) junk.push_back(static_cast<char>(i * 131 % 256));
  WriteFile(dir.File("QuickSearch.ini"), junk);
  t = ReadQuickSearchTable(dir.File("QuickSearch.ini"), dir.File("Default.ini"));
  EXPECT_EQ(t.DefaultSearchTemplate(), "http://s/?q=%s");

  // A value with a control character reads as empty; long values are cut to 1023.
  WriteFile(dir.File("QuickSearch.ini"),
            "[QuickSearch]\r\nN0=long\r\nS0=" + std::string(2000, 'x') + "\r\nN1=bad\r\nS1=a\x01b\r\nN2=z\r\nS2=z\r\n");
  t = ReadQuickSearchTable(dir.File("QuickSearch.ini"), dir.File("Default.ini"));
  // S1 reads as empty, which ends the list, so z is not reached.
  ASSERT_EQ(t.Size(), 1u);
  // The 2000-character S0 is cut to kQuickSearchValueMax.
  EXPECT_EQ(t.Find("long")->size(), kQuickSearchValueMax);

  // Neither file: an empty table.
  t = ReadQuickSearchTable(dir.File("none.ini"), dir.File("none2.ini"));
  EXPECT_EQ(t.Size(), 0u);
}

TEST(QuickSearchFilesTest, WriteReplacesOnlyItsSectionAndRoundTrips) {
  TempDir dir;
  const std::string file = dir.File("QuickSearch.ini");
  // Besides another section, the file has a stale N5 beyond the rows about to be written.
  WriteFile(file, "[Other]\r\nk=v\r\n[QuickSearch]\r\nN0=old\r\nS0=old%s\r\nN5=stale\r\nS5=s\r\n");
  const std::vector<NamedEntry> rows = {{"g", "http://g/?q=%s"}, {"*", "http://d/?q=%s"}, {"n", "a\nb%s"},
                                         {"t", "a\tb\x7f%s"}};
  ASSERT_TRUE(WriteQuickSearchFile(file, rows));
  const std::string text = ReadFile(file);
  EXPECT_NE(text.find("[Other]\r\nk=v\r\n"), std::string::npos);
  // The old section is replaced whole, so the stale N5 row is gone.
  EXPECT_EQ(text.find("stale"), std::string::npos);
  // A line feed or tab in a template is written as a space, while DEL (0x7f) stays.
  EXPECT_EQ(ReadQuickSearchEntries(file),
            (std::vector<NamedEntry>{{"g", "http://g/?q=%s"}, {"*", "http://d/?q=%s"}, {"n", "a b%s"},
                                     {"t", "a b\x7f%s"}}));
}

TEST(QuickSearchFilesTest, HeadersTheReaderTakesForTheSectionDoNotShadowTheNewRows) {
  // Hand-edited headers that the settings document reads as other text but
  // the reader of the file takes for "QuickSearch": their old rows would win.
  const char* files[] = {
      "[QuickSearch] \r\nN0=old\r\nS0=old%s\r\nN1=stale\r\nS1=s\r\n",
      "[Other]\r\nk=v\r\n [QuickSearch]\r\nN0=old\r\nS0=old%s\r\nN1=stale\r\nS1=s\r\n",
      "[quicksearch]x]\r\nN0=old\r\nS0=old%s\r\n",
      "[Other]\r\nk=v\r\n [QuickSearch]x=y\r\nN0=old\r\nS0=old%s\r\n",
  };
  // Each file gets one row written, and that row alone must read back, with no old row ahead of
  // it.
  for (const char* content : files) {
    TempDir dir;
    const std::string file = dir.File("QuickSearch.ini");
    WriteFile(file, content);
    ASSERT_TRUE(WriteQuickSearchFile(file, {{"g", "http://g/?q=%s"}}));
    EXPECT_EQ(ReadQuickSearchEntries(file), (std::vector<NamedEntry>{{"g", "http://g/?q=%s"}})) << content;
  }
}

TEST(QuickSearchFilesTest, AFileThatCannotBeReadIsNotOverwritten) {
  TempDir dir;
  const std::string file = dir.File("QuickSearch.ini");
  // A directory in place of the file makes the read fail, so the write returns false and leaves it
  // alone.
  std::filesystem::create_directory(file);  // not a regular file
  EXPECT_FALSE(WriteQuickSearchFile(file, {{"g", "http://g/%s"}}));
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(CompletionAffixesTest, FromOptions) {
  settings::Options o;
  o.ce1 = "a";
  o.ce2 = "b";
  o.se1 = "c";
  o.se2 = "d";
  o.cse1 = "e";
  o.cse2 = "f";
  // The six strings map in order to prefix and suffix for ctrl, shift and ctrl+shift.
  const CompletionAffixes c = CompletionAffixes::FromOptions(o);
  EXPECT_EQ(c.ctrl.prefix + c.ctrl.suffix + c.shift.prefix + c.shift.suffix + c.ctrlShift.prefix + c.ctrlShift.suffix,
            "abcdef");
}

}  // namespace
}  // namespace tavi::address
