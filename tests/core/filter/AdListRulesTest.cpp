/*
 * Checks ConvertAdListLine, which turns one list line into a rule or a skip reason, and
 * ConvertAdList, which reads a whole list. Block and exception lines become a pattern in the
 * index's form plus option fields. Comments, element-hiding lines, regular expressions,
 * unsupported or malformed options and match-everything lines are skipped with a kind, and an
 * option skip also names its option. The whole-list test checks the title, the rule vectors, the
 * skip counts and the per-option counts.
 */
#include "filter/AdListRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavi::filter {
namespace {

using Kind = AdListLine::Kind;
// One-kind masks keep the table rows short.
constexpr KindMask kScript = KindBit(RequestKind::kScript);
constexpr KindMask kImage = KindBit(RequestKind::kImage);
constexpr KindMask kPage = KindBit(RequestKind::kPage);

// The defaults describe a rule with no options: not host-anchored, kDefaultKinds, any party, no
// domains and not important. Each row lists only the fields that differ.
struct RuleCase {
  const char* line;
  Kind kind;
  const char* pattern;
  bool hostAnchored = false;
  KindMask kinds = kDefaultKinds;
  Party party = Party::kAny;
  std::vector<std::string> domains = {};
  std::vector<std::string> notDomains = {};
  bool important = false;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << "'" << c.line << "'"; }

// Patterns are lower-cased, and blanks around the line are trimmed. "||" sets hostAnchored in
// place of a leading "*". "$1p" means the same as "~third-party". "$document" alone gives
// kAllKinds on a block rule, but with "script" it gives script plus page. "@@...$document" becomes
// a page exception. Domain entries are lower-cased, with "~" entries going to notDomains.
// "domain=shop.*|a.example" drops only the wildcard entry, while "domain=shop.*" alone is skipped.
const RuleCase kRules[] = {
    // Anchors become the index's own form: a leading "*" unless anchored at
    // the start, a trailing "*" unless anchored at the end.
    {"||ads.example.com^", Kind::kBlock, "ads.example.com^*", true},
    {"||Ads.Example.COM/Banner/", Kind::kBlock, "ads.example.com/banner/*", true},
    {"|https://track.", Kind::kBlock, "https://track.*"},
    {"|http://a.example/x.js|", Kind::kBlock, "http://a.example/x.js"},
    {".gif|", Kind::kBlock, "*.gif"},
    {"/banner/*/img^", Kind::kBlock, "*/banner/*/img^*"},
    {"-ad-banner.", Kind::kBlock, "*-ad-banner.*"},
    {"ad**banner", Kind::kBlock, "*ad*banner*"},  // runs of "*" are one
    {"/addyn|*|adtech;", Kind::kBlock, "*/addyn|*|adtech;*"},  // "|" inside is itself
    {"|*ads|", Kind::kBlock, "*ads"},             // a "*" next to an anchor undoes it
    {"||*ads^", Kind::kBlock, "*ads^*"},
    {"  ||x.example^  ", Kind::kBlock, "x.example^*", true},
    // Exceptions and options.
    {"@@||cdn.example^$script", Kind::kException, "cdn.example^*", true, kScript},
    {"||t.example^$third-party", Kind::kBlock, "t.example^*", true, kDefaultKinds, Party::kThird},
    {"||t.example^$~third-party", Kind::kBlock, "t.example^*", true, kDefaultKinds, Party::kFirst},
    {"||t.example^$1p", Kind::kBlock, "t.example^*", true, kDefaultKinds, Party::kFirst},
    {"/ads.js$script,image", Kind::kBlock, "*/ads.js*", false, kScript | kImage},
    {"/ads.js$css,xhr", Kind::kBlock, "*/ads.js*", false,
     KindBit(RequestKind::kStylesheet) | KindBit(RequestKind::kXhr)},
    {"/ads.js$~script", Kind::kBlock, "*/ads.js*", false, kDefaultKinds & ~kScript},
    {"||evil.example^$document", Kind::kBlock, "evil.example^*", true, kAllKinds},
    {"||evil.example^$document,script", Kind::kBlock, "evil.example^*", true, kScript | kPage},
    {"@@||shop.example^$document", Kind::kPageException, "shop.example^*", true, kPage},
    {"/ad.$domain=a.example|~b.a.example|C.Example", Kind::kBlock, "*/ad.*", false, kDefaultKinds, Party::kAny,
     {"a.example", "c.example"}, {"b.a.example"}},
    // An entry for any top-level domain is dropped when wanted.
    {"/ad.$domain=shop.*|a.example", Kind::kBlock, "*/ad.*", false, kDefaultKinds, Party::kAny, {"a.example"}},
    {"||x.example^$important", Kind::kBlock, "x.example^*", true, kDefaultKinds, Party::kAny, {}, {}, true},
    // Without literal text, a rule needs an option that narrows it.
    {"$script,domain=a.example", Kind::kBlock, "*", false, kScript, Party::kAny, {"a.example"}},
    {"*$third-party", Kind::kBlock, "*", false, kDefaultKinds, Party::kThird},
    {"@@|||", Kind::kException, "*"},  // anchors around nothing
};

class AdListRuleTable : public testing::TestWithParam<RuleCase> {};

TEST_P(AdListRuleTable, ConvertsToPatternAndOptions) {
  const RuleCase& c = GetParam();
  const AdListLine out = ConvertAdListLine(c.line);
  // Kind is checked first, and the message gives the skip reason and option, so a line skipped by
  // mistake shows why.
  ASSERT_EQ(out.kind, c.kind) << "skipped as " << SkipKindName(out.skip) << " " << out.option;
  EXPECT_EQ(out.rule.pattern, c.pattern);
  EXPECT_EQ(out.rule.hostAnchored, c.hostAnchored);
  EXPECT_EQ(out.rule.kinds, c.kinds);
  EXPECT_EQ(out.rule.party, c.party);
  EXPECT_EQ(out.rule.domains, c.domains);
  EXPECT_EQ(out.rule.notDomains, c.notDomains);
  EXPECT_EQ(out.rule.important, c.important);
}

INSTANTIATE_TEST_SUITE_P(Rules, AdListRuleTable, testing::ValuesIn(kRules));

struct SkipCase {
  const char* line;
  SkipKind skip;
  // Only unsupported-option rows name an option: the name before any "=", or "domain=" for domain
  // lists it cannot use.
  const char* option = "";
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << "'" << c.line << "'"; }

// Comment skips cover "!" lines, a bracketed header and blank lines. The "#" separators all mean
// element hiding, and "/.../" means a regular expression. Malformed lines include an empty option
// list, an empty option between commas, an empty domain entry and a hosts-file line. Anchors or
// "^" around nothing match everything. "script,~script" leaves no kind, so it is called malformed.
const SkipCase kSkips[] = {
    {"! Title: Public list", SkipKind::kComment},
    {"[Adblock Plus 2.0]", SkipKind::kComment},
    {"   ", SkipKind::kComment},
    {"##.ad-banner", SkipKind::kElementHiding},
    {"example.com##.ad", SkipKind::kElementHiding},
    {"example.com#@#.ad", SkipKind::kElementHiding},
    {"example.com#?#div:has(.ad)", SkipKind::kElementHiding},
    {"example.com#@?#div", SkipKind::kElementHiding},
    {"example.com#$#abort-on-property-read x", SkipKind::kElementHiding},
    {"example.com#%#window.x=1", SkipKind::kElementHiding},
    {"/banner\\d+\\.gif/", SkipKind::kRegularExpression},
    {"@@/^https?:\\/\\/x\\//$script", SkipKind::kRegularExpression},
    {"||pop.example^$popup", SkipKind::kUnsupportedOption, "popup"},
    {"||x.example^$script,csp=script-src 'none'", SkipKind::kUnsupportedOption, "csp"},
    {"||x.example^$redirect=noop.js", SkipKind::kUnsupportedOption, "redirect"},
    {"/ad.js$match-case", SkipKind::kUnsupportedOption, "match-case"},
    {"@@||x.example^$generichide", SkipKind::kUnsupportedOption, "generichide"},
    {"/ad.$domain=shop.*", SkipKind::kUnsupportedOption, "domain="},
    {"/ad.$domain=a.example|~shop.*", SkipKind::kUnsupportedOption, "domain="},
    {"||x.example^$~document", SkipKind::kUnsupportedOption, "document"},
    {"||x.example^$", SkipKind::kMalformed},
    {"||x.example^$script,,image", SkipKind::kMalformed},
    {"/ad.$domain=", SkipKind::kMalformed},
    {"/ad.$domain=a.example||b.example", SkipKind::kMalformed},
    {"0.0.0.0 ads.example", SkipKind::kMalformed},  // a hosts-file line
    {"*", SkipKind::kMatchesEverything},
    {"|", SkipKind::kMatchesEverything},
    {"||", SkipKind::kMatchesEverything},
    {"|||", SkipKind::kMatchesEverything},
    {"^", SkipKind::kMatchesEverything},
    {"/ad.$script,~script", SkipKind::kMalformed},  // applies to no request at all
};

class AdListSkipTable : public testing::TestWithParam<SkipCase> {};

TEST_P(AdListSkipTable, IsSkippedAsItsKind) {
  const SkipCase& c = GetParam();
  const AdListLine out = ConvertAdListLine(c.line);
  // If the line was not skipped, the message shows the pattern it became.
  ASSERT_EQ(out.kind, Kind::kSkipped) << "read as " << out.rule.pattern;
  EXPECT_EQ(out.skip, c.skip) << SkipKindName(out.skip);
  EXPECT_EQ(out.option, c.option);
}

INSTANTIATE_TEST_SUITE_P(Skips, AdListSkipTable, testing::ValuesIn(kSkips));

// The list starts with a byte-order mark before its header, and it mixes "\r\n", "\n" and bare
// "\r" line ends. Its last line has no line end.
TEST(AdList, ReadsAWholeListWithItsCounts) {
  const ConvertedAdList list = ConvertAdList(
      "\xEF\xBB\xBF[Adblock Plus 2.0]\r\n"
      "! Title: Test list \r\n"
      "! Expires: 4 days\n"
      "||ads.example^\r"
      "@@||ads.example/ok/\n"
      "@@||shop.example^$document\n"
      "##.banner\n"
      "||a.example^$popup\n"
      "||b.example^$popup,third-party\n"
      "/x/*$rewrite=abp-resource:blank-js\n"
      "/re+gex/\n"
      "\n"
      "/last-line-without-end");
  // The title loses its trailing blank.
  EXPECT_EQ(list.title, "Test list");
  ASSERT_EQ(list.blocks.size(), 2u);
  EXPECT_EQ(list.blocks[0].pattern, "ads.example^*");
  EXPECT_EQ(list.blocks[1].pattern, "*/last-line-without-end*");
  ASSERT_EQ(list.exceptions.size(), 1u);
  EXPECT_EQ(list.exceptions[0].pattern, "ads.example/ok/*");
  ASSERT_EQ(list.pageExceptions.size(), 1u);
  // Two blocks, one exception and one page exception make four rules.
  EXPECT_EQ(list.RuleCount(), 4u);
  // Four comments: the header, the two "!" lines and the empty line.
  EXPECT_EQ(list.Skipped(SkipKind::kComment), 4u);
  EXPECT_EQ(list.Skipped(SkipKind::kElementHiding), 1u);
  // Three: two "popup" lines and one "rewrite", which the map below counts by name.
  EXPECT_EQ(list.Skipped(SkipKind::kUnsupportedOption), 3u);
  EXPECT_EQ(list.Skipped(SkipKind::kRegularExpression), 1u);
  EXPECT_EQ(list.unsupportedOptions, (std::map<std::string, std::size_t>{{"popup", 2}, {"rewrite", 1}}));
}

}  // namespace
}  // namespace tavi::filter
