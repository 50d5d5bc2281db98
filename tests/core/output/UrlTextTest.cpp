/*
 * Checks the URL and text helpers used by the output layer. They resolve references against a
 * base, take a page's base address, decode character references and percent escapes, escape text
 * for HTML, and map file addresses to local paths. Each expectation compares a helper's result
 * with an exact string, so any change to a helper's output shows up as a mismatch naming its
 * input.
 */
#include "output/UrlText.h"

#include <gtest/gtest.h>

#include <string>

namespace tavi::output {
namespace {

// The base has the path /b/c/d with the parameter ;p and the query q. A relative reference
// therefore replaces d, and each leading .. climbs one more segment.
TEST(ResolveAddress, ReferenceResolutionTable) {
  const std::string base = "http://a/b/c/d;p?q";
  const std::pair<std::string, std::string> cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {";x", "http://a/b/c/;x"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"HTTPS://X/y/../z", "https://X/z"},
      // What pages write in practice.
      {"\\\\cdn\\img\\x.gif", "http://cdn/img/x.gif"},
      {" \n a.gif\t", "http://a/b/c/a.gif"},
      {"a\nb\r.gif", "http://a/b/c/ab.gif"},
      {"//cdn.example.com/x.png", "http://cdn.example.com/x.png"},
  };
  // Each row's reference is streamed into the failure message so that a failing row names its
  // input.
  for (const auto& [reference, resolved] : cases) EXPECT_EQ(ResolveAddress(base, reference), resolved) << reference;

  EXPECT_EQ(ResolveAddress("http://site/dir/sub/page.htm", "../img/a.gif"), "http://site/dir/img/a.gif");
  EXPECT_EQ(ResolveAddress("http://host", "a.gif"), "http://host/a.gif");
  // More .. segments than the path holds stop at the root instead of failing.
  EXPECT_EQ(ResolveAddress("https://host/x/", "../../../a.gif"), "https://host/a.gif");
}

// The result keeps everything up to the last / of the path only. The / inside the query ?x=/y does
// not count, and an address with no path gains a trailing /.
TEST(BaseAddress, UpToTheLastSlashOfThePath) {
  EXPECT_EQ(BaseAddress("http://h/dir/page.htm?x=/y#z"), "http://h/dir/");
  EXPECT_EQ(BaseAddress("http://h/dir/"), "http://h/dir/");
  EXPECT_EQ(BaseAddress("http://h"), "http://h/");
  // An address with no // authority is returned unchanged.
  EXPECT_EQ(BaseAddress("about:blank"), "about:blank");
}

TEST(UrlText, DecodingAndEscaping) {
  // Named, decimal and hex references are decoded. &#0; and a number too large both become the
  // UTF-8 replacement character, while an unknown name or a name without its semicolon stays as
  // written.
  EXPECT_EQ(DecodeCharacterReferences("a&amp;b&lt;&gt;&quot;&apos;&#65;&#x42;&#0;&unknown;&amp &#99999999999;"),
            "a&b<>\"'AB\xEF\xBF\xBD&unknown;&amp \xEF\xBF\xBD");
  EXPECT_EQ(EscapeHtml("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  // Only a % followed by two hex digits is decoded, so %zz and the trailing %4 are kept.
  EXPECT_EQ(PercentDecode("a%20b%2Fc%zz%4"), "a b/c%zz%4");
  // Slashes stay as path separators, while blanks, brackets, #, ? and % itself are escaped so the
  // text remains a single path.
  EXPECT_EQ(PercentEncodePath("page [1]_files/a b#?%.gif"), "page%20%5B1%5D_files/a%20b%23%3F%25.gif");
  // CR and LF each become one blank, so \r\n gives two blanks. A control byte becomes a blank, and
  // an invalid byte becomes the replacement character.
  EXPECT_EQ(PrintableText("a\r\nb\x01\xFF"), "a  b \xEF\xBF\xBD");
}

TEST(LocalPathOfFileAddress, OnlyLocalFiles) {
  EXPECT_EQ(LocalPathOfFileAddress("file:///home/u/a%20b.htm"), "/home/u/a b.htm");
  // The scheme matches regardless of case, a localhost host counts as local, and the query and
  // fragment are dropped before percent-decoding.
  EXPECT_EQ(LocalPathOfFileAddress("FILE://localhost/x?q#f"), "/x");
  EXPECT_EQ(LocalPathOfFileAddress("file:/x"), "/x");
  // The next three lines give no path: another host, an escaped NUL byte, or a scheme other than
  // file.
  EXPECT_EQ(LocalPathOfFileAddress("file://server/x"), std::nullopt);
  EXPECT_EQ(LocalPathOfFileAddress("file:///a%00b"), std::nullopt);
  EXPECT_EQ(LocalPathOfFileAddress("http://h/x"), std::nullopt);
  // Schemes come back in lower case, and text with no colon has no scheme.
  EXPECT_EQ(SchemeOf("HTTPS://x"), "https");
  EXPECT_EQ(SchemeOf("localhost:8080"), "localhost");  // by the syntax alone
  EXPECT_EQ(SchemeOf("/path"), "");
}

}  // namespace
}  // namespace tavi::output
