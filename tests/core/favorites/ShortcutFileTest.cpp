/*
 * Exercises the internet-shortcut reader and writer. ParseInternetShortcut must pull the URL from
 * [InternetShortcut] and the MostFav mark from [Vorn], even out of damaged text. SetProfileValue
 * must change one key and keep every other byte. The file-level calls must read only regular
 * files, must not rewrite a file too large to read whole, and must not create a missing favorite
 * just to mark it. TempDir, Put, Get and PutUrl come from the shared test support header.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "FavoritesTestSupport.h"
#include "favorites/ShortcutFile.h"

using namespace tavi::favorites;
using namespace tavi::favorites::testing;

namespace {

TEST(ShortcutFile, DamagedFilesGiveWhatIsValid) {
  // One million bytes with no line end, placed before or inside the sections to show that an
  // overlong line neither hides what follows it nor ends the section it sits in.
  const std::string junkLine(1000000, 'x');
  struct Case {
    const char* what;
    std::string text;
    // Compared as {url, mostFavorite}. Section and key names match without regard to case, and
    // blanks around keys and values are trimmed. Any nonzero MostFav counts, so "10" sets the mark
    // and "0" does not. A URL reads empty when its section is missing or unterminated, when the
    // key sits in another section, or when the value holds a control character.
    ShortcutInfo expected;
  } cases[] = {
      {"plain", "[InternetShortcut]\r\nURL=http://a/\r\n[Vorn]\r\nMostFav=1\r\n", {"http://a/", true}},
      {"no section", "URL=http://a/\r\nMostFav=1\r\n", {"", false}},
      {"LF and CR line ends, case and blanks",
       "[internetshortcut]\n  url = http://a/ \r[VORN]\rmostfav= 10\r", {"http://a/", true}},
      {"binary bytes around", std::string("\x00\xff\xfe[x]\x01\n[InternetShortcut]\nURL=http://\xc3\xa9/\n\x00\x00", 44),
       {"http://\xc3\xa9/", false}},
      {"1 MB line before", junkLine + "\n[InternetShortcut]\nURL=http://a/\n", {"http://a/", false}},
      {"1 MB line inside", "[InternetShortcut]\nURL=http://a/\n" + junkLine + "\n[Vorn]\nMostFav=1\n", {"http://a/", true}},
      {"first value wins, across repeated sections",
       "[InternetShortcut]\nURL=http://first/\n[InternetShortcut]\nURL=http://second/\n", {"http://first/", false}},
      {"control character reads empty", "[InternetShortcut]\nURL=http://a/\x01\n", {"", false}},
      {"MostFav 0", "[InternetShortcut]\nURL=u\n[Vorn]\nMostFav=0\n", {"u", false}},
      {"header without end", "[InternetShortcut\nURL=u\n", {"", false}},
      {"key in another section", "[Other]\nURL=u\n", {"", false}},
  };
  // c.what names the failing case in the message.
  for (const auto& c : cases) EXPECT_EQ(ParseInternetShortcut(c.text), c.expected) << c.what;

  // The address is cut at 2,048 bytes.
  const std::string longUrl = "http://a/" + std::string(3000, 'b');
  // The nine-byte prefix plus 3,000 'b' makes 3,009 bytes, so the cut lands inside the run of 'b'.
  EXPECT_EQ(ParseInternetShortcut("[InternetShortcut]\nURL=" + longUrl + "\n").url, longUrl.substr(0, 2048));
}

TEST(ShortcutFile, ReadsOnlyRegularFiles) {
  TempDir dir;
  PutUrl(dir.File("a.url"), "http://a/", true);
  EXPECT_EQ(ReadInternetShortcut(dir.File("a.url")), (ShortcutInfo{"http://a/", true}));
  EXPECT_FALSE(ReadInternetShortcut(dir.File("missing.url")));
  // A directory fails just as a missing file does.
  EXPECT_FALSE(ReadInternetShortcut(dir.path()));
  // A blocking open of a named pipe for reading waits for a writer, so the next call must return
  // false without opening it that way.
  ASSERT_EQ(::mkfifo(dir.File("fifo.url").c_str(), 0600), 0);
  EXPECT_FALSE(ReadInternetShortcut(dir.File("fifo.url")));  // and does not wait for a writer
}

TEST(ShortcutFile, SetProfileValueKeepsEveryOtherByte) {
  struct Case {
    const char* what;
    // text is the input, section, key and value give the change, and expected is the whole
    // resulting text. A replaced key keeps its own spelling but loses the blanks around "=". Added
    // lines use the text's own line end, or "\r\n" for new text or a text that has none. A value's
    // line breaks become spaces, one per byte. "=" and "[" in a key become "_".
    std::string text, section, key, value, expected;
  } cases[] = {
      {"replaces in place", "junk\r\n[Vorn]\r\n; note\r\nmostfav = 0\r\nX=1\r\n", "Vorn", "MostFav", "1",
       "junk\r\n[Vorn]\r\n; note\r\nmostfav=1\r\nX=1\r\n"},
      {"adds after the section's last line", "[InternetShortcut]\nURL=u\n\n[Other]\nA=1\n", "InternetShortcut",
       "IconIndex", "0", "[InternetShortcut]\nURL=u\nIconIndex=0\n\n[Other]\nA=1\n"},
      {"adds the section", "[InternetShortcut]\r\nURL=u", "Vorn", "MostFav", "1",
       "[InternetShortcut]\r\nURL=u\r\n[Vorn]\r\nMostFav=1\r\n"},
      {"new text", "", "InternetShortcut", "URL", "http://a/", "[InternetShortcut]\r\nURL=http://a/\r\n"},
      {"header without line end", "[Vorn]", "Vorn", "MostFav", "1", "[Vorn]\r\nMostFav=1\r\n"},
      {"binary bytes stay", std::string("\xff\x00\n[Vorn]\nMostFav=0\n\xfe", 21), "Vorn", "MostFav", "1",
       std::string("\xff\x00\n[Vorn]\nMostFav=1\n\xfe", 21)},
      {"first of repeated sections", "[Vorn]\nA=1\n[Vorn]\nMostFav=0\n", "Vorn", "MostFav", "1",
       "[Vorn]\nA=1\nMostFav=1\n[Vorn]\nMostFav=0\n"},
      // A value or key can never add lines, sections or keys of its own.
      {"line breaks in value", "", "S", "K", "a\r\n[Evil]\nB=2", "[S]\r\nK=a  [Evil] B=2\r\n"},
      {"= and [ in key", "", "S", "[x=y", "v", "[S]\r\n_x_y=v\r\n"},
  };
  // Each call works on text only, with no file involved.
  for (const auto& c : cases) EXPECT_EQ(SetProfileValue(c.text, c.section, c.key, c.value), c.expected) << c.what;
}

TEST(ShortcutFile, WritesMarksAndAddresses) {
  TempDir dir;
  const std::string file = dir.File("a.url");
  Put(file, "[InternetShortcut]\nURL=http://a/\n");
  // The mark goes in a new [Vorn] section at the end, written with the file's "\n" line ends.
  ASSERT_TRUE(WriteMostFavorite(file, true));
  EXPECT_EQ(Get(file), "[InternetShortcut]\nURL=http://a/\n[Vorn]\nMostFav=1\n");
  ASSERT_TRUE(WriteMostFavorite(file, false));
  EXPECT_FALSE(ReadInternetShortcut(file)->mostFavorite);
  EXPECT_FALSE(WriteMostFavorite(dir.File("missing.url"), true));  // never creates a favorite

  // Unlike WriteMostFavorite, WriteShortcutUrl creates a file that does not exist yet.
  ASSERT_TRUE(WriteShortcutUrl(dir.File("new.url"), "http://new/"));
  EXPECT_EQ(ReadInternetShortcut(dir.File("new.url"))->url, "http://new/");

  // A folder starts unmarked, and writing false clears the marker again.
  EXPECT_FALSE(ReadFolderMarker(dir.path()));
  ASSERT_TRUE(WriteFolderMarker(dir.path(), true));
  EXPECT_TRUE(ReadFolderMarker(dir.path()));
  ASSERT_TRUE(WriteFolderMarker(dir.path(), false));
  EXPECT_FALSE(ReadFolderMarker(dir.path()));
}

TEST(ShortcutFile, NeverRewritesWhatItCannotReadWhole) {
  TempDir dir;
  const std::string big = dir.File("big.url");
  // The text is longer than kMaxShortcutFileBytes by its header and "\nEND", so a capped read
  // would see only a prefix; rewriting from that prefix would lose "END".
  const std::string text = "[InternetShortcut]\nURL=http://a/\n" + std::string(kMaxShortcutFileBytes, 'x') + "\nEND";
  Put(big, text);
  EXPECT_FALSE(WriteMostFavorite(big, true));
  EXPECT_EQ(Get(big), text);  // untouched, its end not lost
}

TEST(ShortcutFile, ResolvesLinkFiles) {
  TempDir dir;
  // The upper-case ".URL" still resolves, so the extension match ignores case. A desktop entry
  // gives an address only with Type=Link, and any other file gives nothing.
  PutUrl(dir.File("a.URL"), "http://a/");
  Put(dir.File("l.desktop"), "[Desktop Entry]\nType=Link\nURL=http://l/\n");
  Put(dir.File("app.desktop"), "[Desktop Entry]\nType=Application\nExec=x\n");
  Put(dir.File("doc.txt"), "text");
  EXPECT_EQ(ResolveLinkFile(dir.File("a.URL")), "http://a/");
  EXPECT_EQ(ResolveLinkFile(dir.File("l.desktop")), "http://l/");
  EXPECT_FALSE(ResolveLinkFile(dir.File("app.desktop")));
  EXPECT_FALSE(ResolveLinkFile(dir.File("doc.txt")));
}

}  // namespace
