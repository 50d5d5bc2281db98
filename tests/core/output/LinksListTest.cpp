/*
 * Checks the script text the links list page is filled with, and the page and window title built
 * around it. Each link becomes its trimmed text, its address and a flag, with both strings
 * HTML-escaped and then written as JavaScript string literals. Empty text falls back to the
 * address. javascript: and data: addresses get flag 0 in any letter case, and lowercase mailto:
 * links go to a separate MailtoArray.
 */
#include "output/LinksList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OutputTestSupport.h"

namespace tavi::output {
namespace {

TEST(LinksList, EntriesAreEscapedSplitAndMarked) {
  const std::vector<PageLink> links = {
      {"http://h/a", "  Plain text  "},
      {"http://h/q?a=1&b=\"2\"", "say \"hi\" & 'bye'"},
      {"http://h/empty", " \r\n "},
      {"http://h/x", "</script><script>alert(1)</script>"},
      {"http://h/y", "back\\slash\\"},
      {"http://h/z", "two\r\nlines\tand\x01more\x01"},
      {"javascript:alert(document.cookie)", "Click"},
      {"JavaScript:alert(1)", ""},
      {"data:text/html,<b>x</b>", "data"},
      {"mailto:someone@example.com", "Mail me"},
      {"MAILTO:loud@example.com", "Loud"},
      {"http://h/\xE2\x80\xA8", "sep\xE2\x80\xA8\xFF"},
  };
  EXPECT_EQ(LinksListScript(links),
            "var urllinks = new LinkArray([\r\n"
            "\"Plain text\",\"http://h/a\",1,\r\n"
            "\"say &quot;hi&quot; &amp; &#39;bye&#39;\",\"http://h/q?a=1&amp;b=&quot;2&quot;\",1,\r\n"
            "\"http://h/empty\",\"http://h/empty\",1,\r\n"
            "\"&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;\",\"http://h/x\",1,\r\n"
            "\"back\\\\slash\\\\\",\"http://h/y\",1,\r\n"
            "\"two\\r\\nlines\\x09and\\x01more\",\"http://h/z\",1,\r\n"
            "\"Click\",\"javascript:alert(document.cookie)\",0,\r\n"
            "\"JavaScript:alert(1)\",\"JavaScript:alert(1)\",0,\r\n"
            "\"data\",\"data:text/html,&lt;b&gt;x&lt;/b&gt;\",0,\r\n"
            "\"Loud\",\"MAILTO:loud@example.com\",1,\r\n"
            "\"sep\\u2028\\uFFFD\",\"http://h/\\u2028\",1]);\r\n"
            "var mailtos = new MailtoArray([\r\n"
            "\"Mail me\",\"mailto:someone@example.com\",1]);");
}

TEST(LinksList, TheTemplateGetsTheScriptAtEveryMarker) {
  const std::vector<PageLink> links = {{"http://h/", "home"}};
  const std::string script = LinksListScript(links);
  // Every marker is replaced, not just the first, and a template without one is returned
  // unchanged.
  EXPECT_EQ(BuildLinksListPage("<script>\n<!--LINK LIST HERE-->\n</script><!--LINK LIST HERE-->", links),
            "<script>\n" + script + "\n</script>" + script);
  EXPECT_EQ(BuildLinksListPage("no marker", links), "no marker");
  // An empty list still writes both arrays, each closed on its own line.
  EXPECT_EQ(LinksListScript({}), "var urllinks = new LinkArray([\r\n]);\r\nvar mailtos = new MailtoArray([\r\n]);");
  // The title is "Links - " followed by the address, whatever the previous title held.
  EXPECT_EQ(LinksListWindowTitle("Links List", "http://h/p"), "Links - http://h/p");
  EXPECT_EQ(LinksListWindowTitle("Links - http://old/", "http://new/"), "Links - http://new/");
}

TEST(LinksList, TheShippedTemplateHasTheMarkerInAScript) {
  // The shipped template is read from the data folder two levels above TAVI_TEST_DATA. The checks
  // require the marker to lie between the nearest "<script>" before it and a "</script>" after it,
  // and the template to define both constructors the generated script calls.
  const std::string text = testing::ReadFile(std::string(TAVI_TEST_DATA) + "/../../data/urllist.htm");
  const std::size_t marker = text.find(kLinksListMarker);
  ASSERT_NE(marker, std::string::npos);
  EXPECT_LT(text.rfind("<script>", marker), marker);
  EXPECT_GT(text.find("</script>", marker), marker);
  EXPECT_NE(text.find("function LinkArray("), std::string::npos);
  EXPECT_NE(text.find("function MailtoArray("), std::string::npos);
}

}  // namespace
}  // namespace tavi::output
