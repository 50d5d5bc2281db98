/*
 * Checks how raw titles and addresses become plain file and folder names, and how a free name is
 * claimed on disk. Names are percent-decoded, and separators, colons and control bytes become "_".
 * Leading dots and spaces and trailing spaces are dropped, each invalid UTF-8 byte becomes "_",
 * and a name with nothing left takes the given fallback. Site names pick one label of the host,
 * and auto-save folders built from them stay directly under the save folder. Claimed names add
 * "[n]" before the extension instead of replacing an existing file.
 */
#include "output/FileNames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "OutputTestSupport.h"
#include "output/PageSaving.h"
#include "output/UrlText.h"

namespace tavi::output {
namespace {

using testing::TempDir;

// Utf8CharAt gives the byte length of the character at the front of s, and 0 for an invalid
// sequence. The loop consumes s one character at a time, so an empty string counts as valid.
bool IsValidUtf8(std::string_view s) {
  while (!s.empty()) {
    uint32_t cp = 0;
    const std::size_t len = Utf8CharAt(s, cp);
    if (len == 0) return false;
    s.remove_prefix(len);
  }
  return true;
}

TEST(SafeFileName, CaseTable) {
  struct Case {
    std::string raw;
    std::string safe;
  };
  // 300 copies of a two-byte sequence make 600 bytes. The expected result is the first 160 bytes,
  // which ends on a whole character because 160 is even.
  const std::string longAccents = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "\xC3\xA9";
    return s;
  }();
  const Case cases[] = {
      {"page.htm", "page.htm"},
      {"Grüße aus Köln", "Grüße aus Köln"},
      {"a/b\\c:d", "a_b_c_d"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"..%2F..%2Fetc%2fpasswd", "_.._etc_passwd"},
      {"%2e%2e", "page"},
      {"..", "page"},
      {".", "page"},
      {"", "page"},
      {"   ", "page"},
      {".bashrc", "bashrc"},
      {" . .hidden", "hidden"},
      {"tab\there\nline\r", "tab_here_line_"},
      {std::string("nul\0byte", 8), "nul_byte"},
      {"\x7f\xC2\x85", "__"},
      {"caf\xC3", "caf_"},
      {"\xFF\xFE", "__"},
      {"\xC0\xAF", "__"},                 // an overlong "/"
      {"\xED\xA0\x80", "___"},            // a surrogate
      {"100% sure %zz", "100% sure %zz"}, // not escapes
      {"name  ", "name"},
      {longAccents, longAccents.substr(0, 160)},
  };
  // Worked case: "../../etc/passwd" turns its separators into ".._.._etc_passwd", then loses its
  // leading dots, leaving "_.._etc_passwd". The escaped form decodes to the same text first and
  // ends the same way.
  for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.raw, "page"), c.safe) << "raw: " << c.raw;
}

TEST(SafeFileName, HostileNamesStayPlainNames) {
  const std::string hostile[] = {"../x",       "..\\..\\x",  "%2F%2F",       "/etc/passwd", "%00",
                                 "a%2F..%2Fb", ".%2e/.%2e/", "\n.\n",        "\xC3",        "...",
                                 "%c0%af",     "./.",        "x\x1b[31mred", std::string(5000, '/')};
  // These inputs are checked only against the rules every output here must keep: non-empty, no
  // "/", no leading ".", not "..", within kMaxSafeNameBytes, valid UTF-8 and no byte below 0x20.
  // The 5000 slashes test both the length limit and an input that is all separators.
  for (const std::string& raw : hostile) {
    const std::string safe = SafeFileName(raw, "fallback");
    EXPECT_FALSE(safe.empty()) << raw;
    EXPECT_EQ(safe.find('/'), std::string::npos) << raw;
    EXPECT_NE(safe.front(), '.') << raw;
    EXPECT_NE(safe, "..");
    EXPECT_LE(safe.size(), kMaxSafeNameBytes);
    EXPECT_TRUE(IsValidUtf8(safe)) << raw;
    for (char c : safe) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << raw;
  }
}

TEST(NameFromAddress, CaseTable) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://host/dir/page.asp?id=3", "page.asp"},
      {"http://host/dir/", "dir"},
      {"http://host/", "host"},
      {"http://host", "host"},
      {"http://host/a/b.html#part", "b.html"},
      {"http://host/p?u=/a/b", "p"},
      {"C:\\dir\\x.htm", "x.htm"},
      {"http://host/x:y.htm", "x_y.htm"},
  };
  // The last path segment is used after query and fragment are cut, so "/p?u=/a/b" gives "p". A
  // trailing "/" uses the segment before it, no path gives the host, backslashes separate too, and
  // ":" becomes "_".
  for (const auto& [address, name] : cases) EXPECT_EQ(NameFromAddress(address), name) << address;
}

TEST(NameFromTitle, AddressTitlesKeepTheirLastPart) {
  EXPECT_EQ(NameFromTitle("My Page"), "My Page");
  EXPECT_EQ(NameFromTitle("http://host/dir/"), "dir");
  EXPECT_EQ(NameFromTitle("file:///C:/x.htm"), "x.htm");
  EXPECT_EQ(NameFromTitle("https://host/a"), "https://host/a");  // only "file:" and "http:" count
}

// SplitExtension splits at the last dot. ChooseExtension lowercases the extension and keeps it
// only when the given list has it, and otherwise gives ".htm". ".HTML" passes the quick-save list
// but ".asp" and ".JPG" do not, while the original-page list takes ".JPG" and ".shtml".
TEST(Extensions, KeptOrMadeHtm) {
  EXPECT_EQ(SplitExtension("page.asp").stem, "page");
  EXPECT_EQ(SplitExtension("page.asp").extension, ".asp");
  EXPECT_EQ(SplitExtension("archive.tar.gz").stem, "archive.tar");
  EXPECT_EQ(SplitExtension("noext").extension, "");
  EXPECT_EQ(ChooseExtension(".asp", kQuickSaveExtensions), ".htm");
  EXPECT_EQ(ChooseExtension(".HTML", kQuickSaveExtensions), ".html");
  EXPECT_EQ(ChooseExtension(".JPG", kQuickSaveExtensions), ".htm");
  EXPECT_EQ(ChooseExtension(".JPG", kOriginalPageExtensions), ".jpg");
  EXPECT_EQ(ChooseExtension(".shtml", kOriginalPageExtensions), ".shtml");
  EXPECT_EQ(ChooseExtension("", kOriginalPageExtensions), ".htm");
}

TEST(SiteName, CaseTable) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://www.example.com/a/b.htm", "example"},  // three labels: the middle one
      {"http://example.com/", "com"},                 // two labels: the last one
      {"http://10.1.2.3/x", "10.1.2.3"},              // numeric: whole
      {"HTTP://WWW.Example.COM", "example"},
      {"http://www.x.com:8080/", "x"},
      {"http://localhost:8080/", "localhost:8080"},
      {"http://host:/", "host"},
      {"http:\\\\www.a.org\\x", "a"},
      {"file:///home/user/x.htm", "home"},
  };
  // Beyond the commented cases, case is lowered and a port is dropped from a dotted host. It is
  // kept on a single-label host such as "localhost:8080", an empty port is dropped, backslashes
  // count as slashes, and a file: address gives its first folder.
  for (const auto& [address, site] : cases) EXPECT_EQ(SiteName(address), site) << address;
}

TEST(AutoSaveFolder, SiteFoldersStayInsideTheSaveFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://www.example.com/", "/save/example/"},
      {"http://%2E%2E%2F/", "/save/_/"},         // "%2F" decoded to "/" is still no separator
      {"http://x.%2e%2e%2fetc/", "/save/_etc/"},
      {"http://./x", "/save/"},                  // no name left: the save folder itself
      {"http://.hidden.com/", "/save/hidden.com/"},
      {"http://a\x01\x02.b.c/", "/save/b/"},
  };
  // The site name is cleaned like a file name and appended with "/". "a\x01\x02.b.c" has three
  // labels, so the middle "b" is used, and when nothing is left the save folder itself is
  // returned. With by-site off, the save folder comes back with a single trailing "/", even when
  // it already had one.
  for (const auto& [address, folder] : cases) EXPECT_EQ(AutoSaveFolder("/save", true, address), folder) << address;
  EXPECT_EQ(AutoSaveFolder("/save/", false, "http://www.example.com/"), "/save/");
}

TEST(ClaimFreeName, NumbersInsteadOfReplacing) {
  TempDir dir;
  testing::WriteFile(dir.File("page.htm"), "old");
  // ClaimFreeName creates the file it hands out. "page.htm" exists, so "page[1]" is claimed, and
  // the old file keeps its content.
  const auto first = ClaimFreeName(dir.path(), "page", ".htm", false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, dir.File("page[1].htm"));
  EXPECT_EQ(first->stem, "page[1]");
  EXPECT_EQ(testing::ReadFile(dir.File("page.htm")), "old");

  // A "_files" folder makes the name taken as well.
  ASSERT_EQ(::mkdir(dir.File("page[2]_files").c_str(), 0700), 0);
  // Worked case: "page.htm" and the claimed "page[1].htm" are taken, and "page[2]_files" blocks
  // "page[2]" because the last argument is true, so "page[3]" comes back.
  const auto second = ClaimFreeName(dir.path(), "page", ".htm", true);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->path, dir.File("page[3].htm"));

  // A link in the way is neither followed nor replaced.
  ASSERT_EQ(::symlink(dir.File("target").c_str(), dir.File("link.htm").c_str()), 0);
  const auto third = ClaimFreeName(dir.path(), "link", ".htm", false);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->path, dir.File("link[1].htm"));
  // "target" still not existing shows that nothing was written through the link.
  EXPECT_FALSE(std::filesystem::exists(dir.File("target")));

  // A folder that does not exist yields no name, and it is not created.
  EXPECT_FALSE(ClaimFreeName(dir.File("missing-folder"), "x", ".htm", false));
}

}  // namespace
}  // namespace tavi::output
