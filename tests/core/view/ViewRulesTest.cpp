/*
 * Table-driven tests of the view's pure decision functions: link-click timing on a wrapping 32-bit
 * tick counter, whether a link may open elsewhere, progress numbers and icons, status text
 * filtering, secure protocol names, closing refused windows, default search and web-proxy
 * rewriting, download-tool extension matching, key routing, control bounds and trimming. Each test
 * runs rows of inputs through one function and prints the row's name or input when an expectation
 * fails. The functions hold no state, so rows are independent of each other.
 */
#include "view/ViewRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tavi::view {
namespace {

// A one-megahertz counter: one second is 1,000,000 ticks.
constexpr uint64_t kFreq = 1'000'000;

// Truncates toward zero, so Ticks(0.6) is exactly 600,000.
uint32_t Ticks(double seconds) { return static_cast<uint32_t>(seconds * kFreq); }

TEST(FollowedLinkTiming, ClickWindowIncludingCounterWrap) {
  // 0xFFFFFFFF minus 200,000; adding Ticks(0.5) overflows uint32 and lands near 300,000, so the
  // elapsed time must be taken modulo 2^32.
  const uint32_t nearWrap = 0xFFFFFFFFu - Ticks(0.2);  // the counter wraps 0.2 s after the click
  struct Row {
    const char* name;
    // Fields, as the row names use them: rule on, window locked, click tick (0 for no click), post
    // data, current tick, counter frequency.
    LinkTimingInput in;
    LinkTiming expected;
  } rows[] = {
      {"0.5 s after the click", {true, false, 1000, false, 1000 + Ticks(0.5), kFreq}, LinkTiming::Recent},
      {"0.7 s after the click", {true, false, 1000, false, 1000 + Ticks(0.7), kFreq}, LinkTiming::Stale},
      {"exactly 0.6 s", {true, false, 1000, false, 1000 + Ticks(0.6), kFreq}, LinkTiming::Stale},
      {"same tick", {true, false, 1000, false, 1000, kFreq}, LinkTiming::Stale},
      {"0.5 s across the wrap", {true, false, nearWrap, false, nearWrap + Ticks(0.5), kFreq}, LinkTiming::Recent},
      {"0.7 s across the wrap", {true, false, nearWrap, false, nearWrap + Ticks(0.7), kFreq}, LinkTiming::Stale},
      {"locked window, rule off", {false, true, 1000, false, 1000 + Ticks(0.1), kFreq}, LinkTiming::Recent},
      {"rule off, not locked", {false, false, 1000, false, 1000 + Ticks(0.1), kFreq}, LinkTiming::NotApplicable},
      {"no click", {true, false, 0, false, Ticks(0.1), kFreq}, LinkTiming::NotApplicable},
      {"form with post data", {true, false, 1000, true, 1000 + Ticks(0.1), kFreq}, LinkTiming::NotApplicable},
      {"frequency's low 32 bits 0", {true, false, 1000, false, 1001, uint64_t{1} << 32}, LinkTiming::NotApplicable},
  };
  // The window is open only strictly between zero and 0.6 s: the same tick and exactly 0.6 s are
  // both Stale. A locked window counts as Recent even with the rule off, and a frequency whose low
  // 32 bits are zero makes timing not applicable.
  for (const Row& r : rows) EXPECT_EQ(FollowedLinkTiming(r.in), r.expected) << r.name;
}

TEST(ElapsedSeconds32, DifferenceModulo2To32) {
  // From 0xFFFFFFF0 to 0x10 is 32 ticks modulo 2^32, which at 16 per second is 2.0 s; a zero
  // frequency gives no value.
  EXPECT_DOUBLE_EQ(*ElapsedSeconds32(0xFFFFFFF0u, 0x10u, 16), 2.0);
  EXPECT_DOUBLE_EQ(*ElapsedSeconds32(5, 5, 16), 0.0);
  EXPECT_FALSE(ElapsedSeconds32(1, 2, 0).has_value());
  // Only the low 32 bits of the frequency count.
  EXPECT_DOUBLE_EQ(*ElapsedSeconds32(0, 10, (uint64_t{1} << 32) + 10), 1.0);
}

TEST(LinkMayOpenElsewhere, MailScriptAndSamePageFragmentsStay) {
  struct Row {
    const char* url;
    const char* current;
    bool expected;
  } rows[] = {
      {"http://b.example/page", "http://a.example/", true},
      {"mailto:x@y.example", "http://a.example/", false},
      {"javascript:void(0)", "http://a.example/", false},
      {"http://a.example/p#part", "http://a.example/p", false},
      {"http://a.example/p#part", "http://a.example/p#other", false},
      {"http://a.example/q#part", "http://a.example/p", true},
      {"http://a.example/long/path#x", "http://a.example/", true},  // current page shorter
      {"#top", "", false},
  };
  // mailto and javascript links stay, as does a fragment link whose address before '#' is the
  // current page's (its own fragment ignored); a different path, a longer one included, may open
  // elsewhere.
  for (const Row& r : rows) EXPECT_EQ(LinkMayOpenElsewhere(r.url, r.current), r.expected) << r.url;
}

TEST(ProgressRules, ProgressAndLoadingIcon) {
  struct Row {
    int p, max, progress, icon;
  } rows[] = {
      {50, 1000, 5, 0},   {999, 1000, 99, 3}, {1000, 1000, 100, 3}, {10, 50, -10, -1},
      {-1, 10000, -10, -1}, {0, 0, -10, -1},  {5, -100, -10, -1},   {2000, 1000, 100, 3},
      {25, 100, 25, 1},   {74, 100, 74, 2},   {75, 100, 75, 3},     {0, 100, 0, 0},
  };
  // Rows show progress as position times 100 over maximum, truncated (999 of 1000 gives 99) and
  // capped at 100; -10 comes back for a negative position, a zero or negative maximum, and also
  // for 10 of 50.
  for (const Row& r : rows) {
    const int progress = ProgressFromEvent(r.p, r.max);
    EXPECT_EQ(progress, r.progress) << r.p << "/" << r.max;
    // Icons seen here: -10 maps to -1; 0 and 5 map to 0, 25 to 1, 74 to 2, and 75 and above to 3.
    EXPECT_EQ(LoadingIcon(progress), r.icon) << r.p << "/" << r.max;
  }
}

TEST(ProgressRules, FinishedIcon) {
  // Four flag combinations give 5, 4, 6 and no icon (-1).
  EXPECT_EQ(FinishedIcon(false, true, true), 5);
  EXPECT_EQ(FinishedIcon(true, true, true), 4);
  EXPECT_EQ(FinishedIcon(true, false, true), 6);
  EXPECT_EQ(FinishedIcon(true, false, false), -1);
}

TEST(ProgressRules, RelayoutOnlyWhenKindChanges) {
  struct Row {
    int oldP, newP, oldIcon, newIcon;
    bool fb, expected;
  } rows[] = {
      {-1, 0, -1, 0, true, true},     // starts loading
      {-1, 0, -1, 0, false, false},   // flat buttons off
      {5, 30, 0, 1, true, false},     // still loading
      {100, -10, 3, 5, true, false},  // finished in the background: both icons set
      {100, -10, 3, -1, true, true},  // finished, active
      {-10, -10, 5, 5, true, false},  // nothing changed
      {-1, 0, 0, 0, true, false},     // same icon
  };
  // Every row is consistent with a relayout only when fb is true and the icon changes between -1
  // and a shown icon; a change from one shown icon to another, or a progress change alone, needs
  // none.
  for (const Row& r : rows) {
    EXPECT_EQ(ProgressNeedsRelayout(r.oldP, r.newP, r.oldIcon, r.newIcon, r.fb), r.expected)
        << r.oldP << "->" << r.newP << " icon " << r.oldIcon << "->" << r.newIcon;
  }
}

TEST(ShowStatusText, DisScrollTextKeepsTheControlsOwnMessages) {
  struct Row {
    std::string text;
    bool shown;
  } rows[] = {
      {"Done", true},
      {"Opening page http://x.example/...", true},
      {"about:blank", true},
      {"Welcome to our shop! Best prices!", false},
      {"0123456://x", true},           // "://" at offset 7
      {"0123456789://x", true},        // at offset 10
      {"01234567890://x", false},      // at offset 11
      {"see mailto:me@x", true},
      {"please click javascript:go()", false},  // offset 13
      {"Shortcut to x", true},
      {"Wait...", true},
      {"Connecting to site", true},
      {"Finding site", true},
      {"downloading picture", true},
      {"Website", true},
      {"2 items remaining", true},
      {"正在打开网页", true},
      {"完成", true},
      {"(还有 3 项剩余)", true},
      {"Doneish text", false},
      {"", true},
  };
  // With the second argument true, unknown text is hidden. Kept: "://" at offset 10 or less
  // (offset 11 fails), mailto, the listed control phrases and the empty string. "Doneish text" is
  // hidden, so "Done" does not match as a mere prefix.
  for (const Row& r : rows) EXPECT_EQ(ShowStatusText(r.text, true), r.shown) << r.text;
  // With the second argument false every text is shown.
  EXPECT_TRUE(ShowStatusText("Welcome to our shop! Best prices!", false));
}

TEST(IsSecureProtocol, PrivacyProtocolNames) {
  // The English phrase is matched case-sensitively, so the lower-case spelling fails; the empty
  // string is never secure.
  EXPECT_TRUE(IsSecureProtocol("HyperText Transfer Protocol with Privacy"));
  EXPECT_FALSE(IsSecureProtocol("HyperText Transfer Protocol"));
  EXPECT_FALSE(IsSecureProtocol("hypertext transfer protocol with privacy"));
  EXPECT_TRUE(IsSecureProtocol("超文本私人验证协议"));
  EXPECT_FALSE(IsSecureProtocol("私人验证"));  // must follow something
  EXPECT_TRUE(IsSecureProtocol("超文本保密"));
  EXPECT_FALSE(IsSecureProtocol(""));
}

TEST(ShouldCloseRefusedWindow, CancelPagesAndHiddenFrames) {
  struct Row {
    const char* location;
    const char* filtered;
    bool mainVisible, frameVisible, expected;
  } rows[] = {
      {"http://x/", "", true, false, true},  // hidden frame, visible main window: always
      {"about:NavigationCanceled", "http://ad/", false, false, true},
      {"res://shdoclc.dll/navcancl.htm#http://ad/", "http://ad/", true, true, true},
      {"res://shdoclc.dll/navcancl.htm#http://other/", "http://ad/", true, true, false},
      {"http://ad/", "http://ad/", true, true, true},
      {"http://elsewhere/", "http://ad/", true, true, false},
      {"http://elsewhere/", "http://ad/", false, false, false},
      {"ad/", "http://ad/", true, true, false},  // shorter than the cancel page text
  };
  // Besides the hidden-frame row, a cancel page closes only when its fragment equals the filtered
  // address, and a plain location closes only when it is the filtered address itself.
  for (const Row& r : rows) {
    EXPECT_EQ(ShouldCloseRefusedWindow(r.location, r.filtered, r.mainVisible, r.frameVisible), r.expected)
        << r.location;
  }
}

TEST(ApplyDefaultSearch, FirstWordDecides) {
  const std::string t = "http://s.example/?q=%s&x=%s";
  // '+' is encoded as %2B, spaces stay as they are, and every %s in the template is replaced.
  EXPECT_EQ(ApplyDefaultSearch("a+b tips", true, t), "http://s.example/?q=a%2Bb tips&x=a%2Bb tips");
  EXPECT_EQ(ApplyDefaultSearch("cheap flights", true, t), "http://s.example/?q=cheap flights&x=cheap flights");
  // A first word with a dot or colon looks like an address and yields no search; a dot in a later
  // word does not.
  EXPECT_EQ(ApplyDefaultSearch("x.example things", true, t), std::nullopt);
  EXPECT_EQ(ApplyDefaultSearch("a:b", true, t), std::nullopt);
  EXPECT_EQ(ApplyDefaultSearch("words with.dot later", true, t).has_value(), true);
  // With searching off, or with an empty template, nothing is produced.
  EXPECT_EQ(ApplyDefaultSearch("words", false, t), std::nullopt);
  EXPECT_EQ(ApplyDefaultSearch("words", true, ""), std::nullopt);
}

TEST(RewriteForWebProxy, TemplateKinds) {
  struct Row {
    const char* address;
    const char* tmpl;
    std::optional<std::string> expected;
  } rows[] = {
      {"www.a.example/p", "http://p.example/?u=%s", "http://p.example/?u=http%3A%2F%2Fwww.a.example%2Fp"},
      {"http://a.example/p", "http://p.example/?u=%s", "http://p.example/?u=http%3A%2F%2Fa.example%2Fp"},
      {"www.a.example/p", "http://p.example/%S", "http://p.example/http://www.a.example/p"},
      {"www.a.example/p", "http://p.example/go?", "http://p.example/go?http://www.a.example/p"},
      {"ftp://a.example/", "http://p.example/?u=%s", std::nullopt},
      {"http://p.example/?u=x", "http://p.example/?u=", std::nullopt},  // already through the proxy
      {"http://a.example/", "", std::nullopt},
      {"www.a.example", "%shttp://p.example/", "%shttp://p.example/http://www.a.example"},  // "%s" only at the start is no marker
  };
  for (const Row& r : rows) EXPECT_EQ(RewriteForWebProxy(r.address, r.tmpl), r.expected) << r.address << " " << r.tmpl;
}

TEST(IsDownloadToolExtension, DefaultList) {
  // Entries are separated by ';' and '?' matches any single character.
  const std::string list = ".ZIP;.EXE;.BIN;.TGZ;.GZ;.Z;.TAR;.ARJ;.LZH;.MP3;.IMP;.COM;.RAR;.ACE;.RM;.A??";
  struct Row {
    const char* address;
    bool expected;
  } rows[] = {
      {"http://x.example/file.zip", true},
      {"http://x.example/file.ZIP", true},
      {"http://x.example/file.abc", true},  // ".A??"
      {"http://x.example/file.ex", true},   // beginning of ".EXE"
      {"http://x.example/file.htm", false},
      {"http://x.example/file.html", false},
      {"http://x.example/file.asp", false},
      {"http://x.example/dir.d/file", false},
      {"http://x.example/noext", false},  // the last dot is in the host, followed by "/"
      {"nodot", false},
      {".zip", false},  // dot at the start
      {"http://x.example/file.gz", true},
      {"http://x.example/file.z", true},
      {"http://x.example/file.rm", true},
      {"http://x.example/file.doc", false},
  };
  // Matching ignores case and accepts a leading part of a listed extension; the dot must come
  // after the last '/' and not at position 0.
  for (const Row& r : rows) EXPECT_EQ(IsDownloadToolExtension(r.address, list), r.expected) << r.address;
  // A match right after a partial match that shares its first characters.
  EXPECT_TRUE(IsDownloadToolExtension("f.ZIP", ".ZIX;.ZIP"));
  EXPECT_TRUE(IsDownloadToolExtension("f.ZIP", ".Z.ZIP"));
}

TEST(DownloadToolMayTake, QueryOnlyForJsp) {
  // A query string refuses the tool unless the path before '?' ends in .jsp with something before
  // it.
  EXPECT_TRUE(DownloadToolMayTake("http://x/a.zip"));
  EXPECT_FALSE(DownloadToolMayTake("http://x/get?a.zip"));
  EXPECT_TRUE(DownloadToolMayTake("http://x/get.jsp?f=a.zip"));
  EXPECT_FALSE(DownloadToolMayTake(".jsp?f=a.zip"));
}

TEST(RouteKey, Table) {
  struct Row {
    KeyEvent e;
    KeyRouting expected;
  } rows[] = {
      {{Key::Other, false, true}, {true, false, false, true}},
      {{Key::Backspace, false, true}, {false, false, false, true}},
      {{Key::Tab, false, false}, {true, false, false, true}},
      {{Key::Tab, true, true}, {true, true, false, false}},
      {{Key::O, true, true}, {true, true, false, false}},
      {{Key::C, true, true}, {true, false, false, true}},
      {{Key::F6, false, true}, {true, true, false, false}},
      {{Key::Enter, false, true}, {true, false, true, false}},
      {{Key::Escape, false, false}, {false, false, false, false}},
  };
  // KeyRouting's four flags are compared one by one, and the key's numeric value is printed on a
  // mismatch.
  for (const Row& r : rows) {
    const KeyRouting k = RouteKey(r.e);
    EXPECT_EQ(k.offerToControl, r.expected.offerToControl) << static_cast<int>(r.e.key);
    EXPECT_EQ(k.alsoToFrameWhenControlTakes, r.expected.alsoToFrameWhenControlTakes) << static_cast<int>(r.e.key);
    EXPECT_EQ(k.countsAsClick, r.expected.countsAsClick) << static_cast<int>(r.e.key);
    EXPECT_EQ(k.dialogTranslation, r.expected.dialogTranslation) << static_cast<int>(r.e.key);
  }
}

// The control is placed 2 pixels beyond every edge: origin (-2, -2), size 804 by 604 for 800 by
// 600.
TEST(ControlBoundsFor, HidesTheBorder) { EXPECT_EQ(ControlBoundsFor(800, 600), (ControlRect{-2, -2, 804, 604})); }

TEST(TrimSpaces, BothEnds) {
  // Only spaces are removed; the leading tab at 489 is kept.
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_EQ(TrimSpaces("\ta"), "\ta");
}

}  // namespace
}  // namespace tavi::view
