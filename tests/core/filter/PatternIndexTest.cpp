#include "filter/PatternIndex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "filter/ContentFilter.h"
#include "filter/FilterText.h"
#include "filter/PopupList.h"
#include "filter/WildcardRule.h"

namespace tavi::filter {
namespace {

// Lists and addresses over a small alphabet, so that pieces of every length
// (shorter than 4, 4 to 7, 8 and more) occur in addresses by chance as well as
// by construction.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  std::string Text(int lo, int hi, bool mixedCase) {
    static constexpr std::string_view kLower = "abc./-";
    static constexpr std::string_view kUpper = "ABC./-";
    std::string s;
    for (int n = Uniform(lo, hi); n > 0; --n) {
      const std::size_t k = static_cast<std::size_t>(Uniform(0, kLower.size() - 1));
      s += (mixedCase && Chance(0.3)) ? kUpper[k] : kLower[k];
    }
    return s;
  }

  std::string Piece(bool mixedCase) {
    const int kind = Uniform(0, 9);
    if (kind < 2) return "";
    if (kind < 5) return Text(1, 3, mixedCase);
    if (kind < 7) return Text(4, 7, mixedCase);
    return Text(8, 14, mixedCase);
  }

  std::string Pattern(bool mixedCase) {
    if (Chance(0.2)) return Text(0, 16, mixedCase);  // exact
    if (Chance(0.02)) return std::string(static_cast<std::size_t>(Uniform(1, 3)), '*');
    std::string p = Piece(mixedCase);
    for (int stars = Uniform(1, 4); stars > 0; --stars) p += "*" + Piece(mixedCase);
    return p;
  }

  // An address that the pattern is likely to match: its pieces in order with
  // text between them, sometimes altered.
  std::string Towards(std::string_view pattern, bool mixedCase) {
    std::string a;
    const auto pieces = SplitPieces(pattern);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i != 0 && Chance(0.6)) a += Text(0, 5, mixedCase);
      a += pieces[i];
    }
    if (Chance(0.3)) a += Text(1, 6, mixedCase);
    if (!a.empty() && Chance(0.2)) a[static_cast<std::size_t>(Uniform(0, a.size() - 1))] = 'a';
    if (mixedCase && Chance(0.5))
      for (char& c : a)
        if (c >= 'a' && c <= 'z' && Chance(0.5)) c = static_cast<char>(c - 'a' + 'A');
    return a;
  }

  std::string Padding() {
    static constexpr std::string_view kSpace[] = {"", "", " ", "\t", " \r\n"};
    return std::string(kSpace[Uniform(0, 4)]);
  }

 private:
  std::mt19937 rng_;
};

std::vector<std::string_view> Views(const std::vector<std::string>& v) {
  return {v.begin(), v.end()};
}

TEST(ContentFilterIndexAgreement, GeneratedListsAndAddresses) {
  Generator gen(20240611);
  std::size_t blocked = 0, passed = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> list;
    for (int n = gen.Uniform(0, 60); n > 0; --n)
      list.push_back(gen.Padding() + gen.Pattern(true) + gen.Padding());
    const ContentFilterEntries plain = PrepareContentFilterEntries(list);
    const auto index = ContentFilterIndex::Build(list);
    for (int k = 0; k < 60; ++k) {
      const std::string address = (list.empty() || gen.Chance(0.3))
                                      ? gen.Text(0, 40, true)
                                      : gen.Towards(list[gen.Uniform(0, list.size() - 1)], true);
      const bool want = ContentFilterBlocksPlain(plain, address);
      ASSERT_EQ(index->Blocks(address), want) << "address '" << address << "', round " << round;
      ++(want ? blocked : passed);
    }
  }
  // The generator must exercise both answers, or the agreement means little.
  EXPECT_GT(blocked, 2000u);
  EXPECT_GT(passed, 2000u);
}

TEST(PopupListIndexAgreement, GeneratedListsAndAddresses) {
  Generator gen(77);
  std::size_t hits = 0, misses = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> patterns;
    for (int n = gen.Uniform(0, 60); n > 0; --n) patterns.push_back(gen.Pattern(true));
    if (gen.Chance(0.2)) patterns.push_back("*");
    const PopupList list(patterns);
    for (int k = 0; k < 60; ++k) {
      const std::string address =
          (patterns.empty() || gen.Chance(0.3))
              ? gen.Text(0, 40, true)
              : gen.Towards(patterns[gen.Uniform(0, patterns.size() - 1)], gen.Chance(0.3));
      const bool want = PopupListMatchPlain(patterns, address);
      ASSERT_EQ(list.PopupListMatch(address), want) << "address '" << address << "', round " << round;
      ++(want ? hits : misses);
    }
  }
  EXPECT_GT(hits, 2000u);
  EXPECT_GT(misses, 2000u);
}

TEST(PatternIndex, KeysPatternsByTheirLongestPiecesAndScansOnlyShortOnes) {
  const std::vector<std::string> patterns = {"*abcdefghij*", "*/ads/*", "x*ab*", "*.gif", "q*"};
  const PatternIndex ix = PatternIndex::Build(Views(patterns), PatternIndex::Lists::kContentFilter);
  EXPECT_EQ(ix.stats().keyedBy8, 1u);
  EXPECT_EQ(ix.stats().keyedBy4, 2u);  // "/ads/" and ".gif"
  EXPECT_EQ(ix.stats().unkeyed, 2u);
  EXPECT_TRUE(ix.Matches("http://h/abcdefghij/k"));
  EXPECT_TRUE(ix.Matches("http://h/ads/k"));
  EXPECT_TRUE(ix.Matches("x/zab"));
  EXPECT_TRUE(ix.Matches("http://h/a.gif"));
  EXPECT_TRUE(ix.Matches("q"));
  EXPECT_FALSE(ix.Matches("http://h/abcdefghi/k"));
  EXPECT_FALSE(ix.Matches("http://h/a.gif?x"));
  EXPECT_FALSE(ix.Matches(""));
}

TEST(PatternIndex, PatternsOfStarsOnly) {
  const std::vector<std::string> star = {"x.y", "*"};
  EXPECT_TRUE(PatternIndex::Build(Views(star), PatternIndex::Lists::kContentFilter).Matches("q"));
  EXPECT_FALSE(PatternIndex::Build(Views(star), PatternIndex::Lists::kPopupList).Matches("q"));
  const std::vector<std::string> stars = {"**"};
  EXPECT_TRUE(PatternIndex::Build(Views(stars), PatternIndex::Lists::kPopupList).Matches("q"));
  EXPECT_FALSE(PatternIndex().Matches("q"));
}

// A key that recurs all along the address must not be verified at every
// occurrence in a way that changes the answer, however often it recurs.
TEST(PatternIndex, AddressesRepeatingAKeyWindow) {
  const std::vector<std::string> patterns = {"*aaaaaaaa*b", "*cccc*d"};
  const PatternIndex ix = PatternIndex::Build(Views(patterns), PatternIndex::Lists::kContentFilter);
  std::string a(5000, 'a');
  EXPECT_FALSE(ix.Matches(a));
  EXPECT_TRUE(ix.Matches(a + "b"));
  std::string mixed;
  for (int i = 0; i < 200; ++i) mixed += "aaaaaaaacccc" + std::to_string(i);
  EXPECT_FALSE(ix.Matches(mixed));
  EXPECT_TRUE(ix.Matches(mixed + "d"));
}

// Long addresses woven from the keys of many patterns, none of which (or only
// one) matches: every key recurs all along the address, so an index that
// tested a pattern at each occurrence of its key would do work growing with
// the square of the address length. Each case bounds the patterns tested in
// one call and checks the answer against the plain rule.
TEST(PatternIndex, AddressesWovenFromManyKeysTestEachPatternAtMostOnce) {
  // Key i of width 8 ("zk000017") or 4 ("y017"); its pattern "*KEY*/never-here"
  // matches only an address holding "/never-here" after the key. The list ends
  // with "*.gif".
  auto key = [](int width, int i) {
    char b[16];
    std::snprintf(b, sizeof b, width == 8 ? "zk%06d" : "y%03d", i);
    return std::string(b);
  };
  struct Case {
    int width;         // of the keys
    int patterns;      // keyed ones in the list
    int keys;          // of them woven into the address
    std::size_t bytes;
    const char* tail;  // appended to the address
    bool want;
    std::size_t maxTested;
    bool testsAll;  // gives up on the keys and tests every pattern once
  };
  const Case cases[] = {
      {8, 20, 20, 200'000, "", false, 20, false},  // a few more keys than a short memory holds
      {8, 20, 20, 200'000, "/never-here", true, 20, false},
      {8, 20, 20, 200'000, "x.gif", true, 21, false},
      {8, 17, 17, 50'000, "", false, 17, false},
      {4, 40, 40, 100'000, "", false, 40, false},
      {8, 1000, 300, 100'000, "", false, 300, false},
      {4, 900, 300, 100'000, "", false, 300, false},
      // More keys than one call keeps track of: at most the plain rule's
      // count on top of what was tested before.
      {8, 3000, 3000, 100'000, "", false, 2 * 3001, true},
      {8, 3000, 3000, 100'000, "x.gif", true, 2 * 3001, true},  // the last pattern decides
      {8, 3000, 3000, 100'000, "/never-here", true, 1, false},  // the first key decides
  };
  for (const auto lists : {PatternIndex::Lists::kContentFilter, PatternIndex::Lists::kPopupList}) {
    for (const Case& c : cases) {
      std::vector<std::string> patterns;
      for (int i = 0; i < c.patterns; ++i) patterns.push_back("*" + key(c.width, i) + "*/never-here");
      patterns.push_back("*.gif");
      const PatternIndex ix = PatternIndex::Build(Views(patterns), lists);
      std::string address = "http://h/";
      while (address.size() < c.bytes)
        for (int i = 0; i < c.keys; ++i) address += key(c.width, i) + "-";
      address += c.tail;

      bool plain = false;
      for (const std::string& p : patterns)
        plain = plain || (lists == PatternIndex::Lists::kContentFilter ? ContentEntryMatches(p, address)
                                                                       : PopupPatternMatches(p, address));
      PatternIndex::Work work;
      const std::string what = "width " + std::to_string(c.width) + ", " +
                               std::to_string(c.keys) + " of " + std::to_string(c.patterns) +
                               " keys, tail '" + c.tail + "', popup list " +
                               std::to_string(lists == PatternIndex::Lists::kPopupList);
      EXPECT_EQ(plain, c.want) << what;
      EXPECT_EQ(ix.Matches(address, work), plain) << what;
      EXPECT_LE(work.verified, c.maxTested) << what;
      EXPECT_EQ(work.testedAll, c.testsAll) << what;
    }
  }
}

TEST(ContentFilterIndex, AddressesLongerThanTheStackBufferAreDecidedInFull) {
  const std::vector<std::string> list = {"*/TRACK/*.GIF", "http://exact/" + std::string(5000, 'x')};
  const auto index = ContentFilterIndex::Build(list);
  const std::string longPath = "http://h/" + std::string(ContentFilterIndex::kStackAddressBytes, 'p');
  EXPECT_TRUE(index->Blocks(longPath + "/Track/x.Gif"));
  EXPECT_FALSE(index->Blocks(longPath + "/Track/x.Gif?"));
  EXPECT_TRUE(index->Blocks("HTTP://EXACT/" + std::string(5000, 'X')));
  EXPECT_FALSE(index->Blocks("http://exact/" + std::string(4999, 'x')));
  // A short address after a long one on the same thread.
  EXPECT_TRUE(index->Blocks("http://h/track/y.gif"));
}

}  // namespace
}  // namespace tavi::filter
