/*
 * Checks the content filter from list entries to the answer a reader gets. Each table case runs
 * the plain rule over prepared entries and also the built index, and both must give the expected
 * answer, so the two paths cannot drift apart. The snapshot tests cover the published index: with
 * no index or a stale one everything passes, edits to the list take effect only at a rebuild, and
 * a reader holding an index keeps it across a swap, even with threads reading while the owner
 * swaps. The list's line adding and the blocked image's header bytes are checked last.
 */
#include "filter/ContentFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tavi::filter {
namespace {

// One table row: the filter entries, the address asked about, and whether that address must be
// blocked.
struct BlockCase {
  std::vector<std::string> list;
  const char* address;
  bool blocked;
};

// Lets gtest name a failing case by its address instead of printing the raw bytes of the struct.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << "'" << c.address << "'"; }

// Matching ignores case, and a whole entry must match the whole address, so a trailing query
// string escapes an exact or suffix rule. A lone "*" matches any address, and an empty list or
// entries that match nothing let the address pass.
const BlockCase kBlockCases[] = {
    {{"a.b/Banner.GIF"}, "A.B/banner.gif", true},
    {{"a.b/banner.gif"}, "a.b/banner.gif?x", false},
    {{"  a.b/banner.gif \t"}, "a.b/banner.gif", true},  // entries are trimmed
    {{"a.b/banner.gif"}, " a.b/banner.gif", false},  // addresses are not
    {{"*.GIF"}, "http://x/y.Gif", true},
    {{"*.GIF"}, "http://x/y.gif?x=1", false},
    {{"*"}, "https://example.org/", true},
    {{" * "}, "http://example.org/", true},
    {{"ads.*"}, "ADS.example/x", true},
    {{"*BANNER*"}, "http://x/Banner/y", true},
    {{}, "http://x/", false},
    {{"x", "*y*", "z*"}, "http://q/", false},
};

class ContentFilterDecision : public testing::TestWithParam<BlockCase> {};

TEST_P(ContentFilterDecision, IndexAndPlainRuleAgreeWithTheExpectedAnswer) {
  const BlockCase& c = GetParam();
  // Build is given the raw list, so it has to trim and lower-case the entries just as
  // PrepareContentFilterEntries does, or the trimmed and upper-case rows would fail.
  EXPECT_EQ(ContentFilterBlocksPlain(PrepareContentFilterEntries(c.list), c.address), c.blocked);
  EXPECT_EQ(ContentFilterIndex::Build(c.list)->Blocks(c.address), c.blocked);
}

INSTANTIATE_TEST_SUITE_P(Table, ContentFilterDecision, testing::ValuesIn(kBlockCases));

TEST(ContentFilterEntries, SplitsTheNormalisedListIntoExactAndWildcardParts) {
  // Spaces are trimmed and letters lower-cased. Entries with a star go to the wildcard list in
  // their order and the others go to the exact set, where "X.Y" and "x.y " collapse into one.
  const ContentFilterEntries e = PrepareContentFilterEntries({" B*A ", "X.Y", "c*", "x.y "});
  EXPECT_EQ(e.wildcardEntries, (std::vector<std::string>{"b*a", "c*"}));
  EXPECT_EQ(e.exactEntries, (std::unordered_set<std::string>{"x.y"}));
}

TEST(ContentFilterSnapshot, NoIndexLetsEveryRequestPass) {
  // A new snapshot has no index and counts as stale.
  ContentFilterSnapshot snapshot;
  EXPECT_TRUE(snapshot.IsStale());
  EXPECT_FALSE(snapshot.Blocks("http://ads.example/"));

  ContentFilterList list;
  list.Replace({"*"});
  ASSERT_TRUE(RebuildContentFilterIndex(list, snapshot));
  EXPECT_FALSE(snapshot.IsStale());
  EXPECT_TRUE(snapshot.Blocks("http://ads.example/"));

  snapshot.MarkStale();  // the list is being edited
  EXPECT_FALSE(snapshot.Blocks("http://ads.example/"));
}

TEST(ContentFilterSnapshot, ChangingTheListChangesNothingUntilTheRebuild) {
  ContentFilterSnapshot snapshot;
  ContentFilterList list;
  list.Replace({"*/ads/*"});
  RebuildContentFilterIndex(list, snapshot);
  EXPECT_EQ(list.AddLines("*/track/*\n*/ads/*"), 1u);
  EXPECT_FALSE(snapshot.Blocks("http://h/track/1"));
  RebuildContentFilterIndex(list, snapshot);
  EXPECT_TRUE(snapshot.Blocks("http://h/track/1"));
  EXPECT_TRUE(snapshot.Blocks("http://h/ads/1"));
}

TEST(ContentFilterSnapshot, AReaderKeepsTheIndexItTookAcrossASwap) {
  ContentFilterSnapshot snapshot;
  snapshot.Publish(ContentFilterIndex::Build({"*/old/*"}));
  // The handle the reader took keeps answering from the old index after the next Publish.
  const auto held = snapshot.Current();
  snapshot.Publish(ContentFilterIndex::Build({"*/new/*"}));
  EXPECT_TRUE(held->Blocks("http://h/old/x"));
  EXPECT_FALSE(snapshot.Blocks("http://h/old/x"));
  EXPECT_TRUE(snapshot.Blocks("http://h/new/x"));
}

// Readers on other threads while the owner swaps indexes: each index a reader
// takes is a whole one, whose answers stay its own, however the swaps go on.
TEST(ContentFilterSnapshot, ReadersOnOtherThreadsSeeWholeIndexes) {
  ContentFilterSnapshot snapshot;
  // Each index blocks its own path plus "both". A whole index gives exactly one of a and b and
  // always blocks both, so a mixed or torn index counts as wrong.
  const auto first = ContentFilterIndex::Build({"*/a/*", "*/both/*"});
  const auto second = ContentFilterIndex::Build({"*/b/*", "*/both/*"});
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> seen{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 2; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const auto index = snapshot.Current();
        // Nothing has been published yet: skip the round without counting it as seen.
        if (!index) continue;
        ++seen;
        const bool a = index->Blocks("http://h/a/x");
        const bool b = index->Blocks("http://h/b/x");
        if (a == b || !index->Blocks("http://h/both/x")) ++wrong;
      }
    });
  }
  // Runs at least 2000 swaps, and keeps going until the readers have taken 100 indexes between
  // them, so the check cannot pass with readers that never ran.
  for (int i = 0; i < 2000 || seen.load() < 100; ++i) {
    snapshot.MarkStale();
    snapshot.Publish(i % 2 ? first : second);
  }
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ContentFilterList, AddsLinesOfPageTextUnlessPresent) {
  ContentFilterList list;
  list.Replace({"x"});
  // Lines are split at line feeds only, so the carriage return of "y\r\n" stays in the entry. "x"
  // is present already, so two lines are added.
  EXPECT_EQ(list.AddLines("x\ny\r\nz"), 2u);
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"x", "y\r", "z"}));
  EXPECT_FALSE(list.AddUnique("z"));
  EXPECT_TRUE(list.AddUnique("Z"));  // the list itself is compared exactly
}

TEST(BlockedImage, IsTheTransparentOnePixelGif) {
  // Only the size, the header, both size fields and the last byte are checked, not the whole
  // table.
  ASSERT_EQ(kBlockedImage.size(), 42u);
  EXPECT_EQ(std::string(kBlockedImage.begin(), kBlockedImage.begin() + 6), "GIF89a");
  EXPECT_EQ(kBlockedImage[6], 1);   // width 1
  EXPECT_EQ(kBlockedImage[8], 1);   // height 1
  EXPECT_EQ(kBlockedImage[41], 0x3b);  // trailer
}

}  // namespace
}  // namespace tavi::filter
