#include <gtest/gtest.h>

#include "address/Completion.h"
#include "fakes/FakeHistoryStore.h"

namespace tavi::address {
namespace {

TEST(CompletionTest, KeysIgnoreSchemeWwwAndCase) {
  EXPECT_EQ(CompletionKey("HTTP://WWW.Example.org/A"), "example.org/a");
  EXPECT_EQ(CompletionKey("ftp://a.b/"), "a.b/");
  EXPECT_EQ(CompletionKey("exa"), "exa");
  EXPECT_EQ(CompletionKey("www.x"), "x");
  EXPECT_EQ(CompletionKey("a b://c"), "a b://c");  // not a scheme
}

TEST(CompletionTest, TypedFirstThenVisitedOnceEach) {
  const std::vector<std::string> typed = {"http://example.org/", "http://other/", "HTTP://EXAMPLE.ORG/"};
  const std::vector<std::string> visited = {"https://www.example.com/x", "http://example.org/", "http://ex/"};
  EXPECT_EQ(CompletionCandidates("exa", typed, visited, 10),
            (std::vector<std::string>{"http://example.org/", "https://www.example.com/x"}));
  // A scheme in the input is ignored too, and the limit of 2 cuts the list.
  EXPECT_EQ(CompletionCandidates("http://ex", typed, visited, 2),
            (std::vector<std::string>{"http://example.org/", "https://www.example.com/x"}));
  EXPECT_TRUE(CompletionCandidates("  ", typed, visited, 10).empty());
}

TEST(CompletionTest, HistoryStoreFeedsSuggestions) {
  fakes::FakeHistoryStore history;
  for (const char* url : {"http://a.test/1", "http://a.test/2", "http://a.test/2", "about:blank"})
    if (KeepsForCompletion(url)) history.AddVisit(url, CompletionKey(url));
  // about:blank is never stored, and the two remaining visits are the two distinct addresses.
  EXPECT_EQ(history.visits.size(), 2u);
  // The later visit is suggested first.
  EXPECT_EQ(Suggest("a.t", {}, &history, 5), (std::vector<std::string>{"http://a.test/2", "http://a.test/1"}));
  // With no history store, only typed addresses are searched.
  EXPECT_EQ(Suggest("a.t", {"http://a.typed/"}, nullptr, 5), (std::vector<std::string>{"http://a.typed/"}));
  EXPECT_FALSE(KeepsForCompletion(std::string(5000, 'x')));
  EXPECT_FALSE(KeepsForCompletion("JavaScript:x"));
}

TEST(FileFilterTest, ParsesTheBrowseFilter) {
  const auto f = ParseFileFilter("HTML Files|*.htm;*.html|All Files|*.*||");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0], (FileFilter{"HTML Files", {"*.htm", "*.html"}}));
  EXPECT_EQ(f[1], (FileFilter{"All Files", {"*.*"}}));
  EXPECT_TRUE(ParseFileFilter("").empty());
  // A name without patterns still counts as one filter.
  EXPECT_EQ(ParseFileFilter("Odd|").size(), 1u);
  EXPECT_TRUE(ParseFileFilter("|||").empty());
}

}  // namespace
}  // namespace tavi::address
