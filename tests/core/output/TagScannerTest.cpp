/*
 * Tests for the HTML tag scanner and the reference tools built on it. TagScanner steps through
 * tags and reports names and attributes as written, skipping comments, declarations and raw-text
 * elements. FindReferences uses it to collect resource addresses in document order.
 * RewriteReferences replaces each resource value with whatever the callback returns, changes only
 * that value and leaves every other byte as it was.
 */
#include "output/TagScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/PageReferences.h"

namespace tavi::output {
namespace {

// Every reference becomes "new:" + its (decoded) value.
std::string Rewrite(std::string_view html, bool clearBase = false) {
  // The third argument asks for the base element's href to be emptied.
  return RewriteReferences(
      html, [](std::string_view value) { return std::optional<std::string>("new:" + std::string(value)); }, clearBase);
}

TEST(RewriteReferences, FragmentTable) {
  const std::string kNul(1, '\0');
  struct Case {
    std::string html;
    std::string rewritten;
  };
  // Only the first src of a tag counts. A rewritten value is written double-quoted, with the
  // spaces around it and after "=" removed. Empty or valueless src attributes are left as they
  // are, and anchor hrefs and iframe sources are not resources. The callback gets "&amp;" decoded,
  // and it is escaped again on output. An unquoted value ends at whitespace, so the second "<img"
  // becomes part of the first tag. "<!-->" closes a comment at once.
  const Case cases[] = {
      {R"(<img src="a.gif">)", R"(<img src="new:a.gif">)"},
      {R"(<IMG SRC='a.gif' alt=x>)", R"(<IMG SRC="new:a.gif" alt=x>)"},
      {"<img src = \n a.gif >", "<img src =\"new:a.gif\" >"},
      {R"(<img alt="src=x" src="a.gif">)", R"(<img alt="src=x" src="new:a.gif">)"},
      {R"(<img data-src="d.gif" src="a.gif">)", R"(<img data-src="d.gif" src="new:a.gif">)"},
      {R"(<img src="a.gif" src="b.gif">)", R"(<img src="new:a.gif" src="b.gif">)"},
      {R"(<img title="x>y<z" src="a.gif">)", R"(<img title="x>y<z" src="new:a.gif">)"},
      {R"(<img src=a.gif <img src=b.gif>)", R"(<img src="new:a.gif" <img src=b.gif>)"},
      {R"(<img src="a&amp;b.gif">)", R"(<img src="new:a&amp;b.gif">)"},
      {R"(<img src=" a.gif ">)", R"(<img src="new:a.gif">)"},
      {R"(<img src=""><img src><img>)", R"(<img src=""><img src><img>)"},
      {R"(<body background="bg.gif"><table background=t.gif><tr background='r.gif'><td background=d.gif>)",
       R"(<body background="new:bg.gif"><table background="new:t.gif"><tr background="new:r.gif"><td background="new:d.gif">)"},
      {R"(<input type=image src="b.gif"><image src=i.svg><script src="s.js"></script>)",
       R"(<input type=image src="new:b.gif"><image src="new:i.svg"><script src="new:s.js"></script>)"},
      {R"(<link rel=stylesheet href="s.css"><a href="x.htm"><iframe src="f.htm"></iframe>)",
       R"(<link rel=stylesheet href="new:s.css"><a href="x.htm"><iframe src="f.htm"></iframe>)"},
      // Comments, script and other raw text are passed over as a browser does.
      {R"(<!-- <img src="c.gif"> --><img src="a.gif">)", R"(<!-- <img src="c.gif"> --><img src="new:a.gif">)"},
      {R"(<!----><img src=a.gif><!--><img src=b.gif>)", R"(<!----><img src="new:a.gif"><!--><img src="new:b.gif">)"},
      {R"(<!--unclosed <img src=a.gif>)", R"(<!--unclosed <img src=a.gif>)"},
      {R"(<script>var s = '<img src="c.gif">';</script><img src=a.gif>)",
       R"(<script>var s = '<img src="c.gif">';</script><img src="new:a.gif">)"},
      {R"(<SCRIPT>x="</scripty><img src=c.gif>"</SCRIPT ><img src=a.gif>)",
       R"(<SCRIPT>x="</scripty><img src=c.gif>"</SCRIPT ><img src="new:a.gif">)"},
      {R"(<style>/* <img src=c.gif> */</style><textarea><img src=c.gif></textarea><title><img src=c.gif></title>)",
       R"(<style>/* <img src=c.gif> */</style><textarea><img src=c.gif></textarea><title><img src=c.gif></title>)"},
      {R"(<script><img src=c.gif>)", R"(<script><img src=c.gif>)"},  // never closed: all text
      {R"(<plaintext><img src=a.gif>)", R"(<plaintext><img src=a.gif>)"},
      {R"(<!DOCTYPE html><?xml version="1"?></img src="c.gif"><img src=a.gif>)",
       R"(<!DOCTYPE html><?xml version="1"?></img src="c.gif"><img src="new:a.gif">)"},
      {R"(a < b, a<3 and <img src=a.gif>)", R"(a < b, a<3 and <img src="new:a.gif">)"},
      // Tags the text ends inside of are left alone.
      {R"(<img src="a.gif")", R"(<img src="a.gif")"},
      {R"(<img src="a.gif>)", R"(<img src="a.gif>)"},
      {R"(<img src=a.gif)", R"(<img src=a.gif)"},
      {R"(<img src=)", R"(<img src=)"},
      {R"(<img src="b.gif"><img alt="never closed><img src="c.gif">)",
       R"(<img src="new:b.gif"><img alt="never closed><img src="c.gif">)"},
      // Bytes are bytes: NUL and broken encodings pass through.
      {"<img src=\"a" + kNul + ".gif\">x" + kNul, "<img src=\"new:a" + kNul + ".gif\">x" + kNul},
      {"<img src=\"\xFF\xFE.gif\">\xC3", "<img src=\"new:\xFF\xFE.gif\">\xC3"},
  };
  // The HTML is streamed into the failure message so a failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(Rewrite(c.html), c.rewritten) << "html: " << c.html;
}

TEST(RewriteReferences, BaseIsClearedOnlyWhenAsked) {
  // Only the first base that has an href is emptied; one with just a target is skipped.
  const std::string html = R"(<base target=_top><base href="http://b/x/"><base href="http://c/"><img src=a.gif>)";
  EXPECT_EQ(Rewrite(html, true), R"(<base target=_top><base href=""><base href="http://c/"><img src="new:a.gif">)");
  EXPECT_EQ(Rewrite(html, false), R"(<base target=_top><base href="http://b/x/"><base href="http://c/"><img src="new:a.gif">)");
}

TEST(RewriteReferences, HugeAndBrokenInputStaysLinearAndIntact) {
  // A 1 MB attribute value, quoted and unquoted.
  const std::string big(1 << 20, 'a');
  EXPECT_EQ(Rewrite("<img alt=\"" + big + "\" src=x.gif>"), "<img alt=\"" + big + "\" src=\"new:x.gif\">");
  EXPECT_EQ(Rewrite("<img src=" + big + ">"), "<img src=\"new:" + big + "\">");

  // Many tags that never close, and a quote that never closes before many
  // tags: scanned once each, nothing changed.
  std::string opens;
  // 200000 unclosed "<a" openings, 100000 tags inside an unclosed quote and 100000 "<!-" starts
  // must each come back unchanged without rescanning.
  for (int i = 0; i < 200000; ++i) opens += "<a";
  EXPECT_EQ(Rewrite(opens), opens);
  std::string unclosed = "<img alt=\"";
  for (int i = 0; i < 100000; ++i) unclosed += "<img src=x.gif>";
  EXPECT_EQ(Rewrite(unclosed), unclosed);
  std::string comments;
  for (int i = 0; i < 100000; ++i) comments += "<!-";
  EXPECT_EQ(Rewrite(comments), comments);
}

TEST(TagScanner, ReportsNamesAndAttributesAsWritten) {
  // The doctype is skipped, names keep their case while NameIs ignores it, "/>" adds no attribute,
  // and "hidden" has no value.
  TagScanner scanner(R"(<!doctype html><Div id=a CLASS='b c' hidden data-x = "y"/><br/><p>)");
  ASSERT_TRUE(scanner.Next());
  EXPECT_EQ(scanner.Name(), "Div");
  EXPECT_TRUE(scanner.NameIs("div"));
  ASSERT_EQ(scanner.Attributes().size(), 4u);
  EXPECT_EQ(scanner.Find("class")->value, "b c");
  EXPECT_TRUE(scanner.Find("hidden") && !scanner.Find("hidden")->hasValue);
  EXPECT_EQ(scanner.Find("data-x")->value, "y");
  EXPECT_EQ(scanner.Find("missing"), nullptr);
  std::vector<std::string> rest;
  while (scanner.Next()) rest.emplace_back(scanner.Name());
  EXPECT_EQ(rest, (std::vector<std::string>{"br", "p"}));
}

TEST(FindReferences, CollectsTheRulesInDocumentOrder) {
  // Collected are the body and cell backgrounds, image sources, the stylesheet link and the script
  // source. The icon link, the empty src, the anchor and the markup inside script text are
  // skipped, and values are decoded and trimmed while keeping their case and query.
  const FoundReferences found = FindReferences(
      R"(<base href="http://cdn/&amp;/"><body background=bg.gif><img src="a.gif"><link rel=stylesheet href="S.CSS?v=2">)"
      R"(<link rel=icon href=favicon.ico><script src="x.js?a=1&amp;b=2"></script><img src=""><td background=" t.gif ">)"
      R"(<a href="page.htm"><script>document.write('<img src=no.gif>')</script>)");
  EXPECT_EQ(found.baseHref, "http://cdn/&/");
  EXPECT_EQ(found.values, (std::vector<std::string>{"bg.gif", "a.gif", "S.CSS?v=2", "x.js?a=1&b=2", "t.gif"}));
}

}  // namespace
}  // namespace tavi::output
