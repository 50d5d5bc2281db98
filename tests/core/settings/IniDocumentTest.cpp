/*
 * Checks IniDocument's text format, case-insensitive lookups and edits, the letter encoding of
 * binary values, the built-in default settings text, and loading from disk. Every parsed text must
 * serialize to one normal form with CR LF line ends and load back to that same text. Load must
 * fail on missing, oversized, non-regular or empty paths without touching the content already
 * held. It must succeed on files at the size limit or full of random bytes.
 */
#include "settings/IniDocument.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "settings/DefaultSettings.h"
#include "TempDir.h"

namespace tavi::settings {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A fresh document with no path, so these tests never touch the disk.
IniDocument Parsed(std::string_view text) {
  IniDocument doc;
  doc.Parse(text);
  return doc;
}

// ------------------------------------------------------------ text format

struct ParseCase {
  const char* name;
  std::string input;
  std::string serialized;
};

// Each ParseCase gives an input and the exact text Serialize must produce; its name labels the
// generated test.
class ParseRules : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRules, SerializesAsExpectedAndIsStable) {
  const ParseCase& c = GetParam();
  const IniDocument doc = Parsed(c.input);
  EXPECT_EQ(doc.Serialize(), c.serialized);
  // What Flush writes loads back to the same text.
  EXPECT_EQ(Parsed(doc.Serialize()).Serialize(), c.serialized);
}

// The cases pin these rules down. LF, CR or CR LF each end a line, and LF then CR is two lines. A
// header repeating an earlier one in any case is dropped with its lines up to the next header. A
// repeated key puts the later value at the first key's place and spelling. Lines before the first
// header vanish. Only trailing white space of the whole text is cut. A header loses its first and
// last character whatever they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRules,
    ::testing::Values(
        ParseCase{"Empty", "", ""},
        ParseCase{"OnlyWhiteSpace", " \r\n\t\n", ""},
        ParseCase{"RepeatedSectionFirstWins", "[A]\nk=1\n[a]\nk=2\n", "[A]\r\nk=1\r\n"},
        ParseCase{"RepeatedSectionDroppedWithItsLines", "[A]\nx=1\n[B]\ny=2\n[a]\nx=9\nz=3\n;c\n[C]\nw=4",
                  "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n"},
        ParseCase{"ValueKeepsLaterEquals", "[S]\nk=1=2", "[S]\r\nk=1=2\r\n"},
        ParseCase{"CommentSurvives", "[S]\n;note\nk=1", "[S]\r\n;note\r\nk=1\r\n"},
        ParseCase{"LinesBeforeFirstHeaderDropped", "junk\nk=0\n\n[S]\nk=1", "[S]\r\nk=1\r\n"},
        ParseCase{"RepeatedKeyReplacesInPlace", "[S]\na=1\nb=2\nA=3", "[S]\r\na=3\r\nb=2\r\n"},
        ParseCase{"TrailingWhiteSpaceOfTextCut", "[S]\r\nk=1  \r\n\r\n\t \n", "[S]\r\nk=1\r\n"},
        ParseCase{"InnerBlanksKept", "[S]\nk=1  \nj=2", "[S]\r\nk=1  \r\nj=2\r\n"},
        ParseCase{"BlankLinesKeptVerbatim", "[S]\n\nk=1\n\n[T]", "[S]\r\n\r\nk=1\r\n\r\n[T]\r\n"},
        ParseCase{"CarriageReturnOnly", "[S]\rk=1\rj=2", "[S]\r\nk=1\r\nj=2\r\n"},
        ParseCase{"MixedLineEnds", "[S]\nk=1\r\nj=2\rx=3", "[S]\r\nk=1\r\nj=2\r\nx=3\r\n"},
        ParseCase{"LineFeedThenCarriageReturnIsTwoLines", "[S]\n\rk=1", "[S]\r\n\r\nk=1\r\n"},
        ParseCase{"HeaderLosesFirstAndLastCharacter", "[Name\nk=1", "[Nam]\r\nk=1\r\n"},
        ParseCase{"HeaderWithEqualsIsAHeader", "[A]\n[x=1]\nk=v", "[A]\r\n[x=1]\r\nk=v\r\n"},
        ParseCase{"LoneBracketIsEmptyName", "[\nk=1", "[]\r\nk=1\r\n"},
        ParseCase{"NulBytesKept", std::string("[S]\nk=a\0b", 9), std::string("[S]\r\nk=a\0b\r\n", 12)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniDocument, KeyAndValueKeepTheirBlanks) {
  // Key and value split at the first '=' with no trimming, giving key "  k " and value " 1".
  const IniDocument doc = Parsed("[S]\n  k = 1");
  EXPECT_EQ(doc.GetString("S", "  k "), " 1");
  EXPECT_FALSE(doc.HasKey("S", "k"));
}

TEST(IniDocument, LookupIgnoresCaseAndKeepsFirstSpelling) {
  IniDocument doc = Parsed("[Settings]\nMaxWins=5");
  EXPECT_EQ(doc.GetInt("SETTINGS", "maxwins", 0), 5);
  doc.PutInt("settings", "MAXWINS", 7);
  doc.PutString("SETTINGS", "NewKey", "x");
  doc.PutString("settings", "NEWKEY", "y");
  // Section and key keep the spelling first seen; later Puts in other cases change only the value.
  EXPECT_EQ(doc.Serialize(), "[Settings]\r\nMaxWins=7\r\nNewKey=y\r\n");
}

TEST(IniDocument, CaseFoldingIsAsciiOnly) {
  const IniDocument doc = Parsed("[S]\n\xC3\x84=1");  // U+00C4
  EXPECT_TRUE(doc.HasKey("s", "\xC3\x84"));
  EXPECT_FALSE(doc.HasKey("s", "\xC3\xA4"));  // U+00E4 is another key
}

// ------------------------------------------------------------ operations

TEST(IniDocument, PutCreatesSectionAtEndAndAppendsKeyAtEndOfSection) {
  IniDocument doc = Parsed("[A]\nk=1\n;tail\n[B]\nx=1");
  // The new key goes after the last line of section A, past the comment ";tail", not right after
  // its last key.
  doc.PutString("a", "n", "2");
  doc.PutString("C", "c", "3");
  EXPECT_EQ(doc.Serialize(), "[A]\r\nk=1\r\n;tail\r\nn=2\r\n[B]\r\nx=1\r\n[C]\r\nc=3\r\n");
  ASSERT_EQ(doc.SectionCount(), 3u);
  EXPECT_EQ(doc.Section(2).name, "C");
}

TEST(IniDocument, DeleteKeyAndSection) {
  IniDocument doc = Parsed("[A]\nk=1\n;k\nj=2\n[B]\nx=1\n[C]");
  doc.DeleteKey("A", "K");
  doc.DeleteKey("A", ";k");  // a verbatim line is no key
  doc.DeleteKey("Missing", "k");
  // Deleting a section drops its header and all its lines; names not found are ignored.
  doc.DeleteSection("b");
  doc.DeleteSection("Missing");
  EXPECT_EQ(doc.Serialize(), "[A]\r\n;k\r\nj=2\r\n[C]\r\n");
}

TEST(IniDocument, ReplaceSectionKeepsItsPlaceAndMergesRepeatedKeys) {
  IniDocument doc;
  doc.Parse("[A]\r\nold=1\r\n; note\r\n[B]\r\nb=2\r\n");
  // The replaced section's comment is gone, and the repeated "k1" keeps its first position with
  // the last value "z". Section C did not exist, so it is appended.
  doc.ReplaceSection("a", {{"k1", "x"}, {"K2", "y"}, {"k1", "z"}});
  doc.ReplaceSection("C", {{"c", "3"}});
  EXPECT_EQ(doc.Serialize(), "[A]\r\nk1=z\r\nK2=y\r\n[B]\r\nb=2\r\n[C]\r\nc=3\r\n");
}

TEST(IniDocument, GetStringDefaultOnlyWhenMissing) {
  const IniDocument doc = Parsed("[S]\nempty=\nv=x");
  // An empty value is still a value: the default comes back only for a missing key or section, and
  // is "" when none is given.
  EXPECT_EQ(doc.GetString("S", "empty", "def"), "");
  EXPECT_EQ(doc.GetString("S", "v", "def"), "x");
  EXPECT_EQ(doc.GetString("S", "none", "def"), "def");
  EXPECT_EQ(doc.GetString("None", "v", "def"), "def");
  EXPECT_EQ(doc.GetString("None", "v"), "");
}

TEST(IniDocument, GetIntReadsLikeAtoi) {
  struct Case {
    const char* value;
    int expected;
  };
  // Parsing is like atoi: leading blanks and tabs, one sign, then decimal digits up to the first
  // other character. "0x10" therefore gives 0, and values beyond int saturate at INT_MAX or
  // INT_MIN. A blank-only value gives 0, not the default.
  const Case cases[] = {
      {"12abc", 12},       {"abc", 0},          {"  -7", -7},    {"\t+5", 5},     {" ", 0},
      {"0x10", 0},         {"-", 0},            {"- 3", 0},      {"007", 7},      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX}, {"99999999999999999999", INT_MAX}, {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    IniDocument doc;
    doc.PutString("S", "k", c.value);
    EXPECT_EQ(doc.GetInt("S", "k", 42), c.expected) << '"' << c.value << '"';
  }
  const IniDocument doc = Parsed("[S]\nempty=");
  // An empty value gives the default here, unlike GetString, which returns "" for it.
  EXPECT_EQ(doc.GetInt("S", "empty", 42), 42);
  EXPECT_EQ(doc.GetInt("S", "missing", 42), 42);
  EXPECT_EQ(doc.GetInt("Missing", "k", -1), -1);
}

TEST(IniDocument, PutIntWritesDecimal) {
  IniDocument doc;
  doc.PutInt("S", "a", -858993460);
  doc.PutInt("S", "b", 0);
  EXPECT_EQ(doc.Serialize(), "[S]\r\na=-858993460\r\nb=0\r\n");
}

// ------------------------------------------------------------ binary values

TEST(BinaryEncoding, LetterPairsLowNibbleFirst) {
  // Each byte becomes two letters, 'A' plus a nibble, low nibble first. For 0x26 the low nibble 6
  // gives 'G' and the high nibble 2 gives 'C', so "GC"; 'a', 0x61, gives "BG".
  EXPECT_EQ(EncodeBinary(std::vector<uint8_t>{0x26}), "GC");
  EXPECT_EQ(EncodeBinary(std::vector<uint8_t>{'a', 'b', 'c'}), "BGCGDG");
  EXPECT_EQ(EncodeBinary(std::vector<uint8_t>{0x00, 0xFF}), "AAPP");
  EXPECT_EQ(EncodeBinary(std::vector<uint8_t>{}), "");
}

TEST(BinaryEncoding, EveryByteRoundTrips) {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  IniDocument doc;
  doc.PutBinary("S", "b", all);
  EXPECT_EQ(doc.GetBinary("S", "b"), all);
}

TEST(BinaryEncoding, DecodeCases) {
  using Bytes = std::vector<uint8_t>;
  struct Case {
    const char* value;
    std::optional<Bytes> expected;
  };
  // Letters are read in pairs. A lone last letter is ignored unchecked, any paired letter outside
  // 'A' to 'P' rejects the whole value, and a single letter gives an empty but present result.
  const Case cases[] = {
      {"BGCGDG", Bytes{'a', 'b', 'c'}},
      {"BGC", Bytes{'a'}},       // trailing single letter ignored
      {"B", Bytes{}},            // only a single letter: no bytes, but present
      {"BGZ", Bytes{'a'}},       // the ignored letter is not checked
      {"BQ", std::nullopt},      // 'Q' is outside A..P
      {"bg", std::nullopt},      // lower case is not the encoding
      {"BG@A", std::nullopt},
      {"BG\xC1" "A", std::nullopt},
  };
  for (const Case& c : cases) {
    IniDocument doc;
    doc.PutString("S", "k", c.value);
    EXPECT_EQ(doc.GetBinary("S", "k"), c.expected) << c.value;
  }
  const IniDocument doc = Parsed("[S]\nempty=");
  // Unlike a one-letter value, an empty or missing value gives no result at all.
  EXPECT_EQ(doc.GetBinary("S", "empty"), std::nullopt);
  EXPECT_EQ(doc.GetBinary("S", "missing"), std::nullopt);
}

// ------------------------------------------------------------ default text

TEST(DefaultSettings, RoundTripsUnchanged) {
  const std::string& text = DefaultSettingsText();
  EXPECT_EQ(Parsed(text).Serialize(), text);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // every line ends with CR LF
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++lf;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++crlf;
  }
  // Each LF counted is part of a CR LF, so the text has no bare LF line end.
  EXPECT_EQ(lf, crlf);
}

TEST(DefaultSettings, SectionsAndToolbarLayout) {
  const IniDocument doc = Parsed(DefaultSettingsText());
  std::vector<std::string> names;
  for (size_t i = 0; i < doc.SectionCount(); ++i) names.push_back(doc.Section(i).name);
  EXPECT_EQ(names, (std::vector<std::string>{"TOOLBAR", "WINBUTTONS", "BAND0", "BAND1", "BAND2", "BAND3", "BAND4",
                                             "BAND5", "BAND6", "BAND7"}));
  EXPECT_EQ(doc.FindSection("ToolBar")->entries.size(), 26u);
  EXPECT_EQ(doc.GetInt("ToolBar", "B24", 0), -1);
  EXPECT_EQ(doc.GetInt("ToolBar", "B14", 0), 17);
  for (int w = 0; w < 6; ++w) EXPECT_EQ(doc.GetInt("WinButtons", "W" + std::to_string(w), 0), 1);
  EXPECT_EQ(doc.GetInt("Band4", "SHOW", 1), 0);
  EXPECT_EQ(doc.GetInt("Band3", "ID", 0), 59392);
}

TEST(DefaultSettings, BandRectanglesDecode) {
  struct Rect {
    int32_t left, top, right, bottom;
    bool operator==(const Rect&) const = default;
  };
  const Rect expected[] = {{0, 0, 550, 22},  {552, 0, 720, 22},          {722, 0, 821, 22},  {0, 24, 821, 51},
                           {0, 97, -858993460, 119}, {0, 53, 821, 75}, {0, 77, 821, 99}, {0, 101, 821, 120}};
  const IniDocument doc = Parsed(DefaultSettingsText());
  for (int i = 0; i < 8; ++i) {
    auto bytes = doc.GetBinary("BAND" + std::to_string(i), "RECT");
    ASSERT_TRUE(bytes.has_value()) << i;
    ASSERT_EQ(bytes->size(), 16u) << i;
    int32_t v[4];
    // Each RECT holds four 32-bit integers, least significant byte first, e.g. bytes 26 02 00 00
    // (hex) give 0x226, 550.
    for (int j = 0; j < 4; ++j)
      v[j] = static_cast<int32_t>(uint32_t((*bytes)[j * 4]) | uint32_t((*bytes)[j * 4 + 1]) << 8 |
                                  uint32_t((*bytes)[j * 4 + 2]) << 16 | uint32_t((*bytes)[j * 4 + 3]) << 24);
    EXPECT_EQ((Rect{v[0], v[1], v[2], v[3]}), expected[i]) << "BAND" << i;
  }
}

// ------------------------------------------------------------ files

TEST(IniDocumentFile, HandEditedFileLoadsAndFlushesNormalised) {
  TempDir dir;
  const std::string path = dir.File("vorn.ini");
  // The sample is copied into a temporary folder so the Flush below rewrites the copy, not the
  // test data.
  WriteFile(path, ReadFile(TAVI_TEST_DATA "/settings/hand-edited.ini"));
  IniDocument doc;
  doc.SetPath(path);
  ASSERT_TRUE(doc.Load());
  EXPECT_TRUE(doc.Loaded());
  EXPECT_EQ(doc.GetInt("Settings", "top", 0), 44);
  EXPECT_EQ(doc.GetString("shortcuts", "f3"), "http://b.example/?q=1=2");
  EXPECT_FALSE(doc.HasKey("Settings", "OneInstance"));
  ASSERT_TRUE(doc.Flush());
  EXPECT_EQ(ReadFile(path), ReadFile(TAVI_TEST_DATA "/settings/hand-edited.expected.ini"));
}

TEST(IniDocumentFile, LoadFailuresLeaveDocumentUnchanged) {
  TempDir dir;
  const std::string big = dir.File("big.ini");
  {
    WriteFile(big, "[S]\nk=1\n");
    // truncate extends the file with a hole one byte past kMaxFileSize, without writing that much
    // data.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(IniDocument::kMaxFileSize) + 1), 0);  // sparse
  }
  const std::string fifo = dir.File("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  const std::string paths[] = {dir.File("missing.ini"), dir.path(), big, fifo, ""};
  for (const std::string& p : paths) {
    IniDocument doc;
    doc.Parse("[Keep]\nk=1");
    doc.SetPath(p);
    EXPECT_FALSE(doc.Load()) << p;  // a FIFO without writer must not block either
    EXPECT_FALSE(doc.Loaded()) << p;
    EXPECT_EQ(doc.Serialize(), "[Keep]\r\nk=1\r\n") << p;
  }
}

TEST(IniDocumentFile, FileAtTheSizeLimitLoads) {
  TempDir dir;
  const std::string path = dir.File("limit.ini");
  WriteFile(path, "[S]\nk=1\n");
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(IniDocument::kMaxFileSize)), 0);
  IniDocument doc;
  doc.SetPath(path);
  ASSERT_TRUE(doc.Load());
  EXPECT_EQ(doc.GetString("S", "k"), "1");
  ASSERT_EQ(doc.Section(0).entries.size(), 2u);
  // The zero bytes added by truncate (kMaxFileSize minus the 8 bytes written) form one line
  // without '=' that is kept whole as section S's second entry.
  EXPECT_EQ(doc.Section(0).entries[1].key, std::string(IniDocument::kMaxFileSize - 8, '\0'));
}

TEST(IniDocumentFile, BinaryGarbageLoadsWithoutHarm) {
  TempDir dir;
  const std::string path = dir.File("garbage.ini");
  std::mt19937 rng(7);
  std::string data(200000, '\0');
  // About one byte in seven comes from '[', '=', CR and LF, so the data has many headers, pairs
  // and line breaks; the rest are arbitrary bytes, NUL included.
  for (char& c : data) c = static_cast<char>(rng() % 7 == 0 ? "[=\r\n"[rng() % 4] : rng());
  WriteFile(path, data);
  IniDocument doc;
  doc.SetPath(path);
  ASSERT_TRUE(doc.Load());
  // One parse and serialize pass normalises the loaded content; a second pass must change nothing.
  const std::string once = Parsed(doc.Serialize()).Serialize();
  EXPECT_EQ(Parsed(once).Serialize(), once);
}

TEST(IniDocumentFile, SuccessfulLoadReplacesContent) {
  TempDir dir;
  const std::string path = dir.File("a.ini");
  WriteFile(path, "[New]\nn=1\n");
  IniDocument doc;
  doc.Parse("[Old]\no=1");
  doc.SetPath(path);
  ASSERT_TRUE(doc.Load());
  // The old section is gone, so Load replaces content rather than merging.
  EXPECT_EQ(doc.Serialize(), "[New]\r\nn=1\r\n");
}

}  // namespace
}  // namespace tavi::settings
