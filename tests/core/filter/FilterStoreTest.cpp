#include "filter/FilterStore.h"

#include <gtest/gtest.h>

namespace tavi::filter {
namespace {

using Strings = std::vector<std::string>;

TEST(FilterStore, ReadsFilterEntriesFromZeroTrimmedUntilAGap) {
  const IniEntries section = {{"url1", " *b* "}, {"URL0", "a.b/c"}, {"url2", "\tc*"},
                              {"url4", "after the gap"}};
  EXPECT_EQ(ReadContentFilterSection(section), (Strings{"a.b/c", "*b*", "c*"}));
}

TEST(FilterStore, FilterReadingStopsAtAnEmptyValue) {
  EXPECT_EQ(ReadContentFilterSection({{"url0", "a"}, {"url1", ""}, {"url2", "b"}}), (Strings{"a"}));
  EXPECT_EQ(ReadContentFilterSection({{"url1", "a"}}), Strings{});
  // Only white space is not empty: it is read, and trims to an empty entry.
  EXPECT_EQ(ReadContentFilterSection({{"url0", "  "}, {"url1", "b"}}), (Strings{"", "b"}));
}

TEST(FilterStore, ReadsPopupsFromOneAsStored) {
  const IniEntries section = {{"popup0", "ignored"}, {"Popup1", " a* "}, {"popup2", "b"},
                              {"popup2", "second b ignored"}, {"popup3", ""}, {"popup4", "c"}};
  EXPECT_EQ(ReadPopupsSection(section), (Strings{" a* ", "b"}));
}

TEST(FilterStore, WritesInListOrderNumberedFromZeroAndOne) {
  EXPECT_EQ(WriteContentFilterSection({"a", "*b*"}),
            (IniEntries{{"url0", "a"}, {"url1", "*b*"}}));
  EXPECT_EQ(WritePopupsSection({"a", " b "}), (IniEntries{{"popup1", "a"}, {"popup2", " b "}}));
}

// An entry that would read back empty would end the reading there and lose
// every later entry at the next start: it is not written.
TEST(FilterStore, EmptyEntriesAreNotWrittenSoLaterOnesSurvive) {
  const Strings content = {"a", "", "  ", "b"};
  EXPECT_EQ(ReadContentFilterSection(WriteContentFilterSection(content)), (Strings{"a", "b"}));
  const Strings popups = {"a", "", " ", "b\r"};
  EXPECT_EQ(ReadPopupsSection(WritePopupsSection(popups)), (Strings{"a", " ", "b\r"}));
}

}  // namespace
}  // namespace tavi::filter
