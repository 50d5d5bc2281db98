/*
 * Checks the settings key table against the INI layer. Every key must be unique ignoring case and
 * read by some pass, and a key whose default copies another key must come after its source. The
 * round-trip tests write Options with WriteKeys or WriteKey, serialize and reparse the
 * IniDocument, and read it back with ReadKeys into Options pre-filled with distinct values, so a
 * key that reads the wrong field or shares one shows as a mismatch. Further tests cover defaults
 * from RuntimeDefaults, empty and non-numeric values, the spelling of newly written keys, and
 * single-key access through KeyOf, Stored, Store and DeleteStored.
 */
#include "settings/KeyTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "settings/IniDocument.h"
#include "settings/Options.h"

namespace tavi::settings {
namespace {

// Fixed environment values, so defaults taken from the runtime (the documents folder and the
// colour fields) can be compared exactly.
RuntimeDefaults Runtime() {
  RuntimeDefaults rt;
  rt.documentsFolder = "/home/user/Documents";
  rt.buttonFaceColor = 0x00F0F0F0;
  rt.buttonTextColor = 0x00000001;
  rt.grayTextColor = 0x006D6D6D;
  return rt;
}

// Builds the label used in failure messages, for example "Settings/height".
std::string Name(const KeySpec& k) { return std::string(k.section) + "/" + std::string(k.key); }

// A value for key number i that is no key's default.
void SetDistinct(const KeySpec& k, size_t i, Options& o) {
  // Int keys get 7000 + i and text keys a string holding i, so different i never give equal
  // values. The text also carries a space and an '=', which must survive the file format.
  if (k.type() == KeyType::Int)
    k.SetInt(o, 7000 + static_cast<int>(i));
  else
    k.TextOf(o) = "value " + std::to_string(i) + " =x";
}

TEST(KeyTable, KeysAreUniqueAndCopiesFollowTheirSource) {
  std::set<std::pair<std::string, std::string>> seen;
  for (const KeySpec& k : KeyTable()) {
    std::string section(k.section), key(k.key);
    // Both names are lowercased before the duplicate check because FindKey ignores case, so two
    // entries differing only in case would collide.
    for (char& c : section) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(seen.insert({section, key}).second) << "duplicate " << Name(k);
    // A load value of zero means no pass ever reads the key.
    EXPECT_NE(k.load, 0u) << Name(k) << " is never read";
    if (auto* c = std::get_if<CopyOf>(&k.def)) {
      const KeySpec* source = FindKey(c->section, c->key);
      ASSERT_NE(source, nullptr) << Name(k);
      // Keys are read in table order, so a CopyOf default can only take a value already read; the
      // source entry must sit at a lower address.
      EXPECT_LT(source, &k) << Name(k) << " is read before the key it copies";
      EXPECT_EQ(source->type(), k.type());
    }
  }
  // InAutoFilter has no CopyOf link but must still be read after EnableAutoFilter; the load pass
  // uses the pair to detect an interrupted auto filter.
  EXPECT_LT(FindKey("Settings", "EnableAutoFilter"), FindKey("Settings", "InAutoFilter"));
}

// Every key: written from one set of options, read back into another; each
// field has a value of its own, so two keys sharing a field or a key reading
// the wrong field shows.
TEST(KeyTable, EveryKeyRoundTripsThroughTheFile) {
  const RuntimeDefaults rt = Runtime();
  const auto keys = KeyTable();

  // The first run uses every default and the second a distinct value per key, so defaults that
  // fail to round-trip are caught as well as shared fields.
  for (bool defaults : {true, false}) {
    Options written = DefaultOptions(rt);
    if (!defaults)
      for (size_t i = 0; i < keys.size(); ++i) SetDistinct(keys[i], i, written);

    IniDocument doc;
    WriteKeys(doc, written, kSaveAny);
    // Keys never saved by the program still round-trip when written by hand.
    for (const KeySpec& k : keys)
      if (k.save == 0) WriteKey(doc, k, written);
    IniDocument reloaded;
    reloaded.Parse(doc.Serialize());

    Options read;
    // The target is pre-filled in reverse order (keys.size() - i), so it never matches written by
    // chance; a key ReadKeys skips fails the comparison.
    for (size_t i = 0; i < keys.size(); ++i) SetDistinct(keys[i], keys.size() - i, read);
    ReadKeys(reloaded, read, kLoadAny, rt);
    for (const KeySpec& k : keys) {
      if (k.type() == KeyType::Int)
        EXPECT_EQ(k.IntOf(read), k.IntOf(written)) << Name(k) << (defaults ? " (defaults)" : "");
      else
        EXPECT_EQ(k.TextOf(read), k.TextOf(written)) << Name(k) << (defaults ? " (defaults)" : "");
    }
  }
}

TEST(KeyTable, MissingKeysGiveTheDefaults) {
  const RuntimeDefaults rt = Runtime();
  Options read;
  const auto keys = KeyTable();
  // Every field starts off its default, so reading an empty document must overwrite each one for
  // the whole struct to equal DefaultOptions.
  for (size_t i = 0; i < keys.size(); ++i) SetDistinct(keys[i], i, read);
  ReadKeys(IniDocument{}, read, kLoadAny, rt);
  EXPECT_EQ(read, DefaultOptions(rt));

  // A few defaults as the table states them.
  EXPECT_EQ(read.top, 25);
  EXPECT_EQ(read.height, 560);
  EXPECT_EQ(read.maxWins, 100);
  EXPECT_EQ(read.proxyInUse, -1);
  EXPECT_EQ(read.proxyByPass, "<local>");
  EXPECT_EQ(read.cse2, ".com.cn");
  EXPECT_EQ(read.collectLeft, 600);
  EXPECT_EQ(read.linkListHeight, 430);
  EXPECT_EQ(read.winButtons, (std::array<bool, 6>{true, true, true, true, true, true}));
  EXPECT_EQ(read.downloadFileExt, ".ZIP;.EXE;.BIN;.TGZ;.GZ;.Z;.TAR;.ARJ;.LZH;.MP3;.IMP;.COM;.RAR;.ACE;.RM;.A??");
}

TEST(KeyTable, RuntimeDefaultsComeFromTheEnvironment) {
  const RuntimeDefaults rt = Runtime();
  const Options o = DefaultOptions(rt);
  EXPECT_EQ(o.defaultDir, "/home/user/Documents");
  // The image folder is derived from the documents folder with "/My Pictures/" appended.
  EXPECT_EQ(o.imagePath, "/home/user/Documents/My Pictures/");
  EXPECT_EQ(o.selectedTabBkColor, rt.buttonFaceColor);
  EXPECT_EQ(o.unselectedTabBkColor, rt.buttonFaceColor);
  EXPECT_EQ(o.selectedTabTextColor, rt.buttonTextColor);
  EXPECT_EQ(o.unselectedTextBkColor, rt.grayTextColor);
}

TEST(KeyTable, BrowseModeCopiesDefaultToTheValuesJustRead) {
  const RuntimeDefaults rt = Runtime();
  IniDocument doc;
  // Sequence=2 would seed the after-close browse mode, but [BModes] Seq is present, so that field
  // takes its own value while the other three copy their Settings keys.
  doc.Parse("[Settings]\nActiveNew=1\nAddressInNewWindow=1\nLinkInNewWindow=1\nSequence=2\n[BModes]\nSeq=0");
  Options o;
  ReadKeys(doc, o, kLoadPass, rt);
  EXPECT_EQ(o.userModeActivateNew, 1);
  EXPECT_EQ(o.userModeAddressInNewWindow, 1);
  EXPECT_EQ(o.userModeLinksInNewWindow, 1);
  EXPECT_EQ(o.userModeAfterClose, AfterClose::Default);  // present: its own value
}

TEST(KeyTable, EmptyIntValueGivesDefaultEmptyTextStaysEmpty) {
  IniDocument doc;
  // An empty int value falls back to its default (TabSize 20), an empty text stays empty, and
  // non-numeric "wide" reads as 0 rather than the default.
  doc.Parse("[Settings]\nTabSize=\nBGColor=\nMaxTabWidth=wide");
  Options o;
  ReadKeys(doc, o, kLoadAny, Runtime());
  EXPECT_EQ(o.tabSize, 20);
  EXPECT_EQ(o.bgColor, "");
  EXPECT_EQ(o.maxTabWidth, 0);
}

TEST(KeyTable, HeightIsWrittenAsHeightUnlessPresent) {
  Options o = DefaultOptions(Runtime());
  o.height = 480;
  IniDocument fresh;
  // A fresh document gets the key spelled "Height", yet GetString finds it as "height", so lookups
  // ignore case.
  WriteKeys(fresh, o, kSaveExit);
  EXPECT_EQ(fresh.GetString("Settings", "height"), "480");
  EXPECT_NE(fresh.Serialize().find("\r\nHeight=480\r\n"), std::string::npos);

  IniDocument existing;
  // When the file already spells the key "height", WriteKeys updates it in place with that
  // spelling and adds no second "Height" entry.
  existing.Parse("[Settings]\nheight=300");
  WriteKeys(existing, o, kSaveExit);
  EXPECT_NE(existing.Serialize().find("\r\nheight=480\r\n"), std::string::npos);
  EXPECT_EQ(existing.Serialize().find("Height"), std::string::npos);
}

// A key read or written on its own goes through its field's table entry: the
// entry's section, spelling, default and type.
TEST(KeyTable, SingleKeysGoThroughTheirFieldsEntry) {
  EXPECT_EQ(KeyOf<&Options::height>().key, "height");
  EXPECT_EQ(KeyOf<&Options::language>().key, "Language");
  EXPECT_EQ(KeyOf<&Options::autoFilterStartMark>().section, "Settings");

  IniDocument doc;
  // Stored on a missing key returns the table's default, not zero.
  EXPECT_EQ(Stored<&Options::proxyInUse>(doc), -1) << "the table's default when missing";
  EXPECT_EQ(Stored<&Options::oldShell>(doc), "");
  Store<&Options::height>(doc, 480);
  // A bool is stored as an int, so it reads back as 1.
  Store<&Options::fullScreen>(doc, true);
  Store<&Options::language>(doc, "Deutsch");
  EXPECT_NE(doc.Serialize().find("\r\nHeight=480\r\n"), std::string::npos) << "the spelling for a new key";
  EXPECT_EQ(Stored<&Options::height>(doc), 480);
  EXPECT_EQ(Stored<&Options::fullScreen>(doc), 1);
  EXPECT_EQ(Stored<&Options::language>(doc), "Deutsch");
  DeleteStored<&Options::height>(doc);
  EXPECT_EQ(doc.GetString("Settings", "Height"), "");
}

TEST(KeyTable, FindKeyIgnoresCase) {
  // Lookup ignores case but returns the table's own spelling.
  const KeySpec* k = FindKey("settings", "HEIGHT");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->key, "height");
  EXPECT_EQ(FindKey("Settings", "lastvisit"), nullptr);  // list values belong to their feature
  EXPECT_EQ(FindKey("Settings", "NoSuchKey"), nullptr);
}

}  // namespace
}  // namespace tavi::settings
