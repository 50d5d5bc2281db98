/*
 * Checks that the indexed AdListFilter and the rule-by-rule AdListBlocksPlain reach the same block
 * decision. A table of one-list cases fixes the expected answer for anchors, separators,
 * wildcards, exceptions, important rules, and the party, kind and domain options. A seeded
 * generator then compares the two paths on thousands of random lists and requests. Further tests
 * cover host extraction, site derivation, an address that hits more keys than one call tracks,
 * several lists merged into one filter, addresses longer than the stack buffer, and a snapshot
 * with no filter.
 */
#include "filter/AdListMatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "filter/AdListRules.h"

namespace tavi::filter {
namespace {

// The page rows use by default; an empty page means the request has no page at all.
constexpr const char* kPage = "https://www.example.org/";

// page and kind default to kPage and a script. kPage's site differs from every address in the
// table, so most rows describe a third-party script request.
struct DecisionCase {
  std::vector<const char*> list;
  const char* address;
  bool blocked;
  const char* page = kPage;
  RequestKind kind = RequestKind::kScript;
};

// Found by the test framework when it prints a failing parameter; it shows only the list's first
// line.
void PrintTo(const DecisionCase& c, std::ostream* os) {
  *os << "'" << (c.list.empty() ? "" : c.list.front()) << "' on '" << c.address << "' from '" << c.page << "'";
}

// Every line, the last included, gets a "\n" before conversion.
ConvertedAdList ListOf(const std::vector<const char*>& lines) {
  std::string text;
  for (const char* l : lines) text.append(l).push_back('\n');
  return ConvertAdList(text);
}

const DecisionCase kDecisions[] = {
    // "||": the start of the host name or of one of its labels.
    {{"||ads.example^"}, "https://ads.example/x.js", true},
    {{"||ads.example^"}, "https://sub.ads.example/x.js", true},
    {{"||ads.example^"}, "HTTPS://Ads.Example/X.JS", true},
    {{"||ads.example^"}, "https://notads.example/", false},
    {{"||ads.example^"}, "https://ads.example.com/", false},
    {{"||ads.example^"}, "https://ads.example:8080/", true},
    {{"||ads.example^"}, "https://ads.example", true},
    {{"||ads.example^"}, "https://x.example/?u=https://ads.example/", false},
    {{"||ads.example/banner"}, "https://ads.example/banner.gif", true},
    {{"||ads.example/banner"}, "https://ads.example/x/banner", false},
    {{"||ads."}, "https://ads.cdn.example/", true},
    {{"||ads."}, "https://cdn.ads.example/", true},
    {{"||ads."}, "https://bads.example/", false},
    // "^": a separator or the end, never a letter, digit or "_-.%".
    {{"/ad^"}, "https://x.example/ad?x=1", true},
    {{"/ad^"}, "https://x.example/ad/1", true},
    {{"/ad^"}, "https://x.example/ad", true},
    {{"/ad^"}, "https://x.example/ad.js", false},
    {{"/ad^"}, "https://x.example/ad-1", false},
    {{"/ad^"}, "https://x.example/ad_1", false},
    {{"/ad^"}, "https://x.example/ad%20", false},
    {{"a^|"}, "http://x.example/a", true},
    {{"a^|"}, "http://x.example/a/", true},
    {{"a^|"}, "http://x.example/ab", false},
    // "|" at either end, "*" in between.
    {{"|https://t."}, "https://t.example/", true},
    {{"|https://t."}, "http://x.example/https://t.", false},
    {{"swf|"}, "http://x.example/a.SWF", true},
    {{"swf|"}, "http://x.example/a.swf?x", false},
    {{"|http://a.example/x.js|"}, "HTTP://A.EXAMPLE/X.JS", true},
    {{"|http://a.example/x.js|"}, "http://a.example/x.js?", false},
    {{"/ads/*/img"}, "http://x.example/ads/1/2/img.gif", true},
    {{"/ads/*/img"}, "http://x.example/img/ads/", false},
    {{"ab*bc|"}, "http://x.example/abc", false},  // the pieces may not overlap
    {{"/addyn|*|adtech;"}, "http://x.example/addyn|3.0|5113.1|adtech;loc=100", true},
    // Exceptions, important rules and pages excepted whole.
    {{"||ads.example^", "@@||ads.example/ok/"}, "https://ads.example/ok/1.js", false},
    {{"||ads.example^", "@@||ads.example/ok/"}, "https://ads.example/no/1.js", true},
    {{"||ads.example^$important", "@@||ads.example^"}, "https://ads.example/", true},
    {{"||ads.example^", "@@||shop.example^$document"}, "https://ads.example/", false, "https://shop.example/cart"},
    {{"||ads.example^", "@@||shop.example^$document"}, "https://ads.example/", true, "https://other.example/"},
    {{"||ads.example^", "@@||shop.example^$document"}, "https://ads.example/", true, ""},
    // Party: the site is the host's last two labels (three for "co.uk" and the like).
    {{"||t.example^$third-party"}, "https://t.example/p", true},
    {{"||t.example^$third-party"}, "https://t.example/p", false, "https://t.example/"},
    {{"||t.example^$third-party"}, "https://a.t.example/p", false, "https://b.t.example/"},
    {{"||t.example^$third-party"}, "https://t.example/p", false, ""},
    {{"||t.co.uk^$third-party"}, "https://t.co.uk/p", true, "https://s.co.uk/"},
    {{"||t.example^$~third-party"}, "https://t.example/p", true, "https://www.t.example/"},
    {{"||t.example^$~third-party"}, "https://t.example/p", false},
    // Resource kinds: by default every kind but the page itself.
    {{"/ad.js$script"}, "https://x.example/ad.js", true},
    {{"/ad.js$script"}, "https://x.example/ad.js", false, kPage, RequestKind::kImage},
    {{"/ad.js$~script"}, "https://x.example/ad.js", false},
    {{"/ad.js"}, "https://x.example/ad.js", true, kPage, RequestKind::kSubFrame},
    {{"/ad.js"}, "https://x.example/ad.js", false, kPage, RequestKind::kPage},
    {{"||evil.example^$document"}, "https://evil.example/", true, "", RequestKind::kPage},
    // Pages by domain.
    {{"/ad.$domain=a.example|~b.a.example"}, "https://x.example/ad.js", true, "https://www.A.example/"},
    {{"/ad.$domain=a.example|~b.a.example"}, "https://x.example/ad.js", false, "https://b.a.example/"},
    {{"/ad.$domain=a.example|~b.a.example"}, "https://x.example/ad.js", false, "https://x.example/"},
    {{"/ad.$domain=a.example"}, "https://x.example/ad.js", false, ""},
    {{"/ad.$domain=~a.example"}, "https://x.example/ad.js", true},
    {{"/ad.$domain=~a.example"}, "https://x.example/ad.js", false, "https://a.example/"},
    {{}, "https://x.example/", false},
};

// The fixture has no state; each row is handed in through GetParam.
class AdListDecision : public testing::TestWithParam<DecisionCase> {};

TEST_P(AdListDecision, FilterAndPlainRuleGiveTheExpectedAnswer) {
  const DecisionCase& c = GetParam();
  const ConvertedAdList list = ListOf(c.list);
  // A rule count equal to the line count shows that conversion skipped no line, so a wrong answer
  // cannot come from a dropped rule; the empty row gives 0 and 0.
  ASSERT_EQ(list.RuleCount(), c.list.size());
  const AdListRequest request{c.address, c.page, c.kind};
  EXPECT_EQ(AdListBlocksPlain({&list}, request), c.blocked);
  EXPECT_EQ(AdListFilter::Build({&list})->Blocks(request), c.blocked);
}

INSTANTIATE_TEST_SUITE_P(Table, AdListDecision, testing::ValuesIn(kDecisions));

// FindHost returns a begin offset and a size into the address. The host starts after the last
// user-info "@", stays whole in brackets for IPv6, and ends at ":", "/", "?", "#" or "^".
// Addresses with no host, a space in the scheme, or a 256-byte host give an empty span.
TEST(AdListHost, FindsTheHostName) {
  struct Case {
    const char* address;
    const char* host;
  };
  const std::string longHost = "http://" + std::string(256, 'a') + "/";
  const Case cases[] = {
      {"https://Ex.COM/x", "Ex.COM"},
      {"http://user:pw@h.example:81/p", "h.example"},
      {"http://a.example@h.example/", "h.example"},
      {"http://[::1]:8080/", "[::1]"},
      {"http://h.example?x=http://y/", "h.example"},
      {"http://h.example#f", "h.example"},
      {"http://H.Example^x/", "H.Example"},
      {"about:blank", ""},
      {"file:///tmp/x", ""},
      {"ht tp://x/", ""},
      {longHost.c_str(), ""},
  };
  for (const Case& c : cases) {
    const std::string_view a = c.address;
    const HostSpan h = FindHost(a);
    // An empty span has size 0, so substr gives "" whatever its begin.
    EXPECT_EQ(a.substr(h.begin, h.size), c.host) << c.address;
  }
}

TEST(AdListHost, SiteIsTheRegisteredPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.b.example.com", "example.com"}, {"www.bbc.co.uk", "bbc.co.uk"}, {"example.com", "example.com"},
      {"example.com.", "example.com"},    {"localhost", "localhost"},      {"192.168.1.2", "192.168.1.2"},
      {"[::1]", "[::1]"},                 {"co.uk", "co.uk"},              {"x.example.de", "example.de"},
  };
  for (const auto& [host, site] : cases) EXPECT_EQ(SiteOfHost(host), site) << host;
}

// Lists and requests over a few labels and path words, so that rules of every
// kind (host names, windows of 8 and 4 bytes, short unkeyed text, options,
// exceptions) meet addresses they match, nearly match and do not match.
class Generator {
 public:
  // A fixed seed makes every list and request reproducible, so a failure can be replayed from the
  // seed in its message.
  explicit Generator(unsigned seed) : rng_(seed) {}

  // Both bounds are inclusive, so Uniform(1, 3) gives 1, 2 or 3.
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <typename T, std::size_t N>
  const T& Pick(const T (&a)[N]) {
    // N - 1 is the last index because Uniform includes its upper bound.
    return a[static_cast<std::size_t>(Uniform(0, N - 1))];
  }

  // One to three labels from a small set, then "example" or "co.uk". Hosts therefore repeat often
  // and share suffixes, e.g. "ads.cdn.co.uk" or "a.ads.example", which puts the site and "||"
  // label rules to the test.
  std::string Host() {
    static constexpr const char* kLabels[] = {"ads", "cdn", "track", "a", "bb", "example", "co", "uk", "adserver"};
    std::string h;
    for (int n = Uniform(1, 3); n > 0; --n) h.append(Pick(kLabels)).push_back('.');
    h += Chance(0.5) ? "example" : "co.uk";
    return h;
  }
  // The separators include "^" and an escaped slash so that "^" in rules meets both real
  // separators and look-alikes.
  std::string PathPiece() {
    static constexpr const char* kWords[] = {"ad", "ads", "banner", "img", "x", "pixel.gif", "js", "a-b", "q=1", "ad_"};
    static constexpr const char* kSeps[] = {"/", "/", ".", "?", "&", "-", "^", "=", "%2f"};
    return std::string(Pick(kSeps)) + Pick(kWords);
  }

  // About 15% of rules are exceptions. Kind 0 anchors at a host, kind 1 at the start with a
  // scheme, and kinds 2 and 3 are unanchored. The unanchored kinds take at least one path piece,
  // so they always carry literal text.
  std::string Rule() {
    std::string r;
    if (Chance(0.15)) r += "@@";
    const int kind = Uniform(0, 3);
    if (kind == 0) r += "||" + Host() + (Chance(0.7) ? "^" : "");
    else if (kind == 1) r += std::string("|http") + (Chance(0.5) ? "s" : "") + "://" + Host();
    for (int n = Uniform(kind >= 2 ? 1 : 0, 3); n > 0; --n) r += (Chance(0.3) ? "*" : "") + PathPiece();
    if (Chance(0.1)) r += "|";
    std::vector<std::string> options;
    if (Chance(0.15)) options.push_back(Chance(0.5) ? "third-party" : "~third-party");
    if (Chance(0.15)) options.push_back(Chance(0.5) ? "script" : "~image");
    if (Chance(0.1)) options.push_back("domain=" + Host() + (Chance(0.5) ? "|~ads." + Host() : ""));
    // "document" goes only on exceptions and "important" only on block rules.
    if (Chance(0.05)) options.push_back(r.starts_with("@@") ? "document" : "important");
    // The first option follows "$" and the rest follow ",".
    for (std::size_t i = 0; i < options.size(); ++i) r += (i == 0 ? "$" : ",") + options[i];
    return r;
  }

  // About a tenth of the letters are upper-cased, so both paths must match without regard to case.
  std::string Address() {
    std::string a = std::string(Chance(0.8) ? "https" : "http") + "://" + Host();
    if (Chance(0.1)) a += ":8080";
    for (int n = Uniform(0, 4); n > 0; --n) a += PathPiece();
    for (char& c : a)
      if (c >= 'a' && c <= 'z' && Chance(0.1)) c = static_cast<char>(c - 'a' + 'A');
    return a;
  }

  // Casts each value from 0 to kRequestKindCount - 1 to a RequestKind, the page kind included.
  RequestKind Kind() { return static_cast<RequestKind>(Uniform(0, static_cast<int>(kRequestKindCount) - 1)); }

 private:
  std::mt19937 rng_;
};

TEST(AdListFilter, SameAnswersAsThePlainRuleOnGeneratedLists) {
  std::size_t blocked = 0, compared = 0;
  // 120 seeds with 60 requests each make 7,200 comparisons.
  for (unsigned seed = 1; seed <= 120; ++seed) {
    Generator g(seed);
    std::string text;
    for (int n = g.Uniform(1, 60); n > 0; --n) text += g.Rule() + "\n";
    const ConvertedAdList list = ConvertAdList(text);
    const auto filter = AdListFilter::Build({&list});
    for (int k = 0; k < 60; ++k) {
      const std::string address = g.Address();
      // One request in five has no page, which the party and domain options must handle.
      const std::string page = g.Chance(0.2) ? std::string() : "https://" + g.Host() + "/";
      const AdListRequest request{address, page, g.Kind()};
      const bool plain = AdListBlocksPlain({&list}, request);
      // ASSERT stops at the first mismatch and prints the seed, the request and the whole list.
      ASSERT_EQ(filter->Blocks(request), plain) << "seed " << seed << ": " << address << " from " << page << "\n" << text;
      blocked += plain;
      ++compared;
    }
  }
  // The generator makes both answers common.
  EXPECT_GT(blocked, compared / 10);
  // With 7,200 comparisons, more than 720 and fewer than 6,480 requests must be blocked.
  EXPECT_LT(blocked, compared * 9 / 10);
}

TEST(AdListFilter, AnAddressHittingMoreKeysThanTheCallTracksIsDecidedByEveryRule) {
  // Each rule's key recurs in the address, but only with an end the rule does
  // not allow; 3,000 distinct keys is more than one call tracks.
  std::string text, address = "https://h.example/";
  // Each rule has the form "/k00000zz|", which needs the address to end right after "zz". The
  // address holds every key followed by "/", so no rule's end is met; %05d keeps all 3,000 keys
  // distinct.
  char buf[64];
  for (int i = 0; i < 3000; ++i) {
    std::snprintf(buf, sizeof buf, "/k%05dzz|\n", i);
    text += buf;
    std::snprintf(buf, sizeof buf, "k%05dzz/", i);
    address += buf;
  }
  const ConvertedAdList list = ConvertAdList(text);
  ASSERT_EQ(list.RuleCount(), 3000u);
  const AdListRequest request{address, kPage, RequestKind::kImage};
  // An image request, so no kind option stands in the way; the answer is false only because no end
  // anchor is met.
  EXPECT_FALSE(AdListFilter::Build({&list})->Blocks(request));

  // Appending "ad/" lets "ad^|" match, since "^" takes the "/" and "|" the end. The filter must
  // still find this rule after its key tracking overflows.
  const ConvertedAdList withMatch = ConvertAdList(text + "ad^|\n");
  const std::string matching = address + "ad/";
  const AdListRequest again{matching, kPage, RequestKind::kImage};
  EXPECT_TRUE(AdListBlocksPlain({&withMatch}, again));
  EXPECT_TRUE(AdListFilter::Build({&withMatch})->Blocks(again));
}

TEST(AdListFilter, CombinesSeveralListsAndLongAddresses) {
  const ConvertedAdList a = ListOf({"||ads.example^"});
  const ConvertedAdList b = ListOf({"@@||ads.example/ok/", "/pixel.gif|"});
  // The merged filter counts the exception from list b along with both block rules.
  const auto filter = AdListFilter::Build({&a, &b});
  EXPECT_EQ(filter->RuleCount(), 3u);
  EXPECT_TRUE(filter->Blocks({"https://ads.example/x", kPage, RequestKind::kImage}));
  EXPECT_FALSE(filter->Blocks({"https://ads.example/ok/x", kPage, RequestKind::kImage}));
  // Past the stack buffer the address is lower-cased into the thread's own.
  const std::string longAddress = "https://cdn.example/" + std::string(AdListFilter::kStackAddressBytes, 'q') + "/PIXEL.GIF";
  EXPECT_TRUE(filter->Blocks({longAddress, kPage, RequestKind::kImage}));
  EXPECT_FALSE(filter->Blocks({longAddress + "?", kPage, RequestKind::kImage}));
}

// A default snapshot has no filter and blocks nothing; after Publish, its answers come from the
// published filter.
TEST(AdListSnapshot, NoFilterBlocksNothing) {
  AdListSnapshot snapshot;
  const AdListRequest request{"https://ads.example/", kPage, RequestKind::kImage};
  EXPECT_FALSE(snapshot.Blocks(request));
  const ConvertedAdList list = ListOf({"||ads.example^"});
  snapshot.Publish(AdListFilter::Build({&list}));
  EXPECT_TRUE(snapshot.Blocks(request));
}

}  // namespace
}  // namespace tavi::filter
