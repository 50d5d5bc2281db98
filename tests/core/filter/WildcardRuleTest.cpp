#include "filter/WildcardRule.h"

#include <gtest/gtest.h>

#include <string>

namespace tavi::filter {
namespace {

struct RuleCase {
  const char* pattern;
  const char* address;
  bool matches;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << "'" << c.pattern << "' vs '" << c.address << "'";
}

// Content filter entries (already trimmed and lower-cased) against addresses
// already lower-cased.
const RuleCase kContentCases[] = {
    {"a.b/banner.gif", "a.b/banner.gif", true},
    {"a.b/banner.gif", "a.b/banner.gif?x", false},  // exact entries are whole-string
    {"*.gif", "http://x/y.gif", true},
    {"*.gif", "http://x/y.gif?x=1", false},  // the final piece is anchored at the end
    {"*", "https://anything", true},
    {"***", "x", true},
    {"*", "", true},
    {"ads.*", "ads.example/x", true},
    {"ads.*", "x.ads.example", false},  // the first piece is anchored at the start
    {"*banner*", "http://x/banner/y", true},
    {"*banner*", "http://x/bann/y", false},
    {"ab*bc", "abc", true},  // the final piece may overlap what the first matched
    {"ab*cd", "abxcd", true},
    {"ab*cd", "abcdx", false},
    {"a*b*c", "axbyc", true},
    {"a*b*c", "axcyb", false},
    {"*a*b*", "ba", false},  // middle pieces in order
    {"*a*b*", "ab", true},
    {"*ab*ab*", "xab", false},  // the second middle piece starts after the first
    {"*ab*ab*", "abab", true},
    // An empty piece moves the search back to where the last middle piece was
    // found (0 after the first piece).
    {"abc**bc*", "abc", true},
    {"abc*bc*", "abc", false},
    {"*ab**b*", "xab", true},
    {"*ab*b*", "xab", false},
    {"x*a**a*", "xa", true},
    {"*", "a*b", true},
};

class ContentRule : public testing::TestWithParam<RuleCase> {};

TEST_P(ContentRule, DecidesAsTheRuleSays) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(ContentEntryMatches(c.pattern, c.address), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Table, ContentRule, testing::ValuesIn(kContentCases));

// Popup list: case-sensitive, open end, "*" alone matches nothing.
const RuleCase kPopupCases[] = {
    {"ab*cd", "abXcd", true},
    {"ab*cd", "abcd", true},
    {"ab*cd", "abXcdY", true},  // no end anchor
    {"ab*cd", "XabYcd", false},  // start anchor
    {"*cd", "xxcdyy", true},
    {"*cd", "xxcCyy", false},
    {"*", "anything", false},
    {"*", "", false},
    {"**", "anything", true},  // not the single "*": every piece empty
    {"AB*", "ab.example", false},  // case-sensitive
    {"AB*", "AB.example", true},
    {"a.b/x", "a.b/x", true},
    {"a.b/x", "a.b/x/", false},  // exact entries are whole-string
    {"a.b/x", "A.B/X", false},
    {"ads.*", "ads.example", true},
    {"*.gif", "http://x/y.gif?x=1", true},  // the last piece need not end the address
    {"*banner*", "http://x/banner", true},
    {"ab*bc", "abc", false},  // the last piece is searched after the first
    {"abc**bc", "abc", true},  // an empty piece moves the search back to 0
    {"*a*a", "a", false},
    {"*a**a", "a", true},
    {"", "", true},
    {"", "x", false},
};

class PopupRule : public testing::TestWithParam<RuleCase> {};

TEST_P(PopupRule, DecidesAsTheRuleSays) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(PopupPatternMatches(c.pattern, c.address), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Table, PopupRule, testing::ValuesIn(kPopupCases));

}  // namespace
}  // namespace tavi::filter
