/*
 * Tests LanguagePack against pack files written into a temporary Language folder. It covers string
 * lookup with escapes and built-in fallback, menu translation by command id and by position path,
 * dialog translation, the folder scan, the load rules and listener notification. Damaged, binary
 * and oversized files are checked too, and ParsePackText is tested on its own. The fixture's store
 * callback records every name LoadLanguage stores, which shows that a name is stored even when the
 * load fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chrome/LanguagePack.h"
#include "chrome/StringTable.h"
#include "LanguageTestSupport.h"

namespace tavi::chrome {
namespace {

using commands::Menu;
using commands::MenuItem;
using testing::RecordingDialog;
using testing::TempFolder;
using testing::WriteFile;

class LanguagePackTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return temp.path() / "Language"; }
  void AddPack(const std::string& file, const std::string& text) { WriteFile(folder() / file, text); }

  // A pack loaded from `text` under the display name "Test".
  LanguagePack& Loaded(const std::string& body) {
    // Every pack needs a Name under [General] for the scan to offer it; the body appended here
    // supplies the sections under test. EXPECT is used rather than ASSERT because gtest's ASSERT
    // macros cannot be used in a function that returns a reference.
    AddPack("test.ini", "[General]\r\nName=Test\r\n" + body);
    EXPECT_TRUE(pack.LoadLanguage("Test"));
    return pack;
  }

  TempFolder temp;
  std::vector<std::string> stored;
  // Declared after temp, which folder() reads while this initializer runs.
  LanguagePack pack{folder(), [this](const std::string& name) { stored.push_back(name); }};
};

TEST_F(LanguagePackTest, WithoutAPackEveryTextIsTheBuiltInOne) {
  // Each of these numbers has a non-empty built-in English text.
  for (int number : {131, 169, 779, 1201, 32893, 178}) {
    EXPECT_EQ(pack.GetString(number), BuiltInString(number)) << number;
    EXPECT_FALSE(pack.GetString(number).empty()) << number;
  }
  // A number with no built-in text gives an empty string rather than failing.
  EXPECT_EQ(pack.GetString(4242), "");
  EXPECT_EQ(pack.Current(), "English");
  // Locale stays empty while no pack is loaded.
  EXPECT_EQ(pack.Locale(), "");
}

TEST_F(LanguagePackTest, StringEscapesBecomeLineBreaksAndTabs) {
  // The escape handling is traced through these lines. \n becomes CR LF, and \t becomes a tab
  // followed by a space, as the expected "a\t b" shows. In 135 the first backslash is followed by
  // another backslash, so it stays as it is. The second backslash pairs with n to form a line
  // break, and \x and the trailing backslash are kept.
  Loaded(
      "[String]\r\n"
      "131=Leer\r\n"
      "132=one\\ntwo\r\n"
      "133=a\\tb\r\n"
      "135=\\\\n\\x\\\r\n"
      "136=\r\n");
  EXPECT_EQ(pack.GetString(131), "Leer");
  EXPECT_EQ(pack.GetString(132), "one\r\ntwo");
  EXPECT_EQ(pack.GetString(133), "a\t b");
  // A backslash followed by anything else stays; a trailing backslash stays.
  EXPECT_EQ(pack.GetString(135), "\\\r\n\\x\\");
  // An empty value is a translation too.
  EXPECT_EQ(pack.GetString(136), "");
  // Numbers the pack lacks keep their English text.
  EXPECT_EQ(pack.GetString(169), BuiltInString(169));
}

// Keys are decimal command ids. The translation replaces only the part before a tab, so
// "Refresh\tF5" becomes "Neu laden\tF5". Keys that match no item or are not numbers change
// nothing, and pop-up captions stay because no id key names them.
TEST_F(LanguagePackTest, TranslateMenuByCommandIdKeepsTheAcceleratorText) {
  Loaded(
      "[MENU_MAIN]\r\n"
      "32779=Neu laden\r\n"
      "32772=&Leer\r\n"
      "99999=nobody\r\n"
      "abc=ignored\r\n"
      "0=ignored\r\n");
  Menu menu{{MenuItem::Popup("&File", {MenuItem::Command(32772, "&Blank")}),
             MenuItem::Popup("&View", {MenuItem::Command(32779, "Refresh\tF5")})}};
  pack.TranslateMenu(menu, "MENU_MAIN");
  EXPECT_EQ(menu.items[0].items[0].text, "&Leer");
  EXPECT_EQ(menu.items[1].items[0].text, "Neu laden\tF5");
  EXPECT_EQ(menu.items[0].text, "&File");
  EXPECT_EQ(menu.items[1].text, "&View");
}

// An M path names an item by its zero-based position at each level: M1M2M1 is item 1 of pop-up 2
// of top-level item 1. Paths that leave the menu, step through a command, or have an empty or
// non-numeric step are skipped. A separator keeps its kind and its empty text.
TEST_F(LanguagePackTest, TranslateMenuByPositionPath) {
  Loaded(
      "[MENU_MAIN]\r\n"
      "M1M0=Erstes\r\n"       // first item of the second pop-up
      "M1=&Ansicht\r\n"       // the second pop-up itself
      "M1M2M1=Tief\r\n"       // nested pop-up, second item (accelerator kept)
      "M1M1=Trenner\r\n"      // a separator stays a separator
      "M0M0M0=nothing\r\n"    // descends through a command: ignored
      "M7=out of range\r\n"
      "M1M99=out of range\r\n"
      "Mx=bad\r\n"
      "M=bad\r\n"
      "M1MM0=bad\r\n");
  std::vector<MenuItem> items{
      MenuItem::Popup("&File", {MenuItem::Command(1, "&Open")}),
      MenuItem::Popup("&View", {MenuItem::Command(2, "&Status"), MenuItem::Separator(),
                                MenuItem::Popup("&More", {MenuItem::Command(3, "A"), MenuItem::Command(4, "B\tCtrl+B")})})};
  pack.TranslateMenu(items, "MENU_MAIN");
  EXPECT_EQ(items[0].text, "&File");
  EXPECT_EQ(items[0].items[0].text, "&Open");
  EXPECT_EQ(items[1].text, "&Ansicht");
  EXPECT_EQ(items[1].items[0].text, "Erstes");
  EXPECT_EQ(items[1].items[1].kind, MenuItem::Kind::Separator);
  EXPECT_EQ(items[1].items[1].text, "");
  EXPECT_EQ(items[1].items[2].items[0].text, "A");
  EXPECT_EQ(items[1].items[2].items[1].text, "Tief\tCtrl+B");
}

TEST_F(LanguagePackTest, MenuKeysApplyInKeyOrderSoAPositionPathWinsOverAnId) {
  // Byte order puts "32772" before "M0M0": the position path is applied last.
  Loaded("[MENU_MAIN]\r\nM0M0=by position\r\n32772=by id\r\n");
  std::vector<MenuItem> items{MenuItem::Popup("&File", {MenuItem::Command(32772, "&Blank")})};
  pack.TranslateMenu(items, "MENU_MAIN");
  EXPECT_EQ(items[0].items[0].text, "by position");
}

// A pack whose only menu section has another name leaves this menu unchanged.
TEST_F(LanguagePackTest, MissingMenuSectionChangesNothing) {
  Loaded("[MENU_RTAB]\r\n32774=Schliessen\r\n");
  std::vector<MenuItem> items{MenuItem::Popup("&File", {MenuItem::Command(32774, "&Close")})};
  pack.TranslateMenu(items, "MENU_MAIN");
  EXPECT_EQ(items[0].items[0].text, "&Close");
}

// A key ending in C fills a combo box with the value split at escaped line breaks; a trailing
// break adds a final empty item. Plain numeric keys set text only for controls the dialog reports,
// and CAPTION sets the title.
TEST_F(LanguagePackTest, TranslateDialogSetsCaptionControlsAndCombos) {
  Loaded(
      "[DIALOG_X]\r\n"
      "CAPTION=Titel\r\n"
      "1166C=eins\\nzwei\r\n"
      "1167C=solo\r\n"
      "1168C=a\\n\r\n"
      "1057=Bilder laden\r\n"
      "1999=no such control\r\n"
      "abc=ignored\r\n");
  RecordingDialog dialog({1057, 1166, 1167, 1168});
  pack.TranslateDialog(dialog, "DIALOG_X");
  EXPECT_EQ(dialog.caption, "Titel");
  EXPECT_EQ(dialog.combos[1166], (std::vector<std::string>{"eins", "zwei"}));
  EXPECT_EQ(dialog.combos[1167], (std::vector<std::string>{"solo"}));
  EXPECT_EQ(dialog.combos[1168], (std::vector<std::string>{"a", ""}));  // the last piece counts
  EXPECT_EQ(dialog.texts, (std::map<int, std::string>{{1057, "Bilder laden"}}));

  RecordingDialog untouched({1057});
  pack.TranslateDialog(untouched, "DIALOG_MISSING");
  // The caption still holds RecordingDialog's initial marker, so SetCaption was never called for a
  // missing section.
  EXPECT_EQ(untouched.caption, "<unset>");
  EXPECT_TRUE(untouched.texts.empty());
}

// Without a folder no name is known, so the load fails with UnknownName rather than Unreadable.
TEST_F(LanguagePackTest, ListLanguagesWithoutAFolderOffersNothing) {
  EXPECT_TRUE(pack.ListLanguages().empty());
  EXPECT_FALSE(pack.LoadLanguage("Deutsch"));
  EXPECT_EQ(pack.LastLoadProblem(), LanguagePack::LoadProblem::UnknownName);
}

// The extension check ignores case, and so do the section and key names. Spaces around the key and
// value are trimmed, and b.INI replaces a.ini because both give the same name. Files without a
// non-empty Name under [General], files with other extensions and a directory are not offered. A
// file with leading bytes before its first header is still read.
TEST_F(LanguagePackTest, ListLanguagesReadsNamesAndTheLaterFileWins) {
  AddPack("a.ini", "[General]\r\nName=Deutsch\r\n");
  AddPack("b.INI", "[general]\nname = Deutsch \n");  // same name: replaces a.ini
  AddPack("c.ini", "[General]\r\nLocale=fr\r\n");     // no name: not offered
  AddPack("d.ini", "[General]\r\nName=\r\n");         // empty name: not offered
  AddPack("e.ini", "[String]\r\nName=Wrong section\r\n");
  AddPack("f.txt", "[General]\r\nName=Not a pack\r\n");
  AddPack("g.ini", "\xEF\xBB\xBF[General]\r\nName=Fran\xC3\xA7" "ais\r\n");
  std::filesystem::create_directories(folder() / "h.ini");  // a folder, not a file
  const auto& languages = pack.ListLanguages();
  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(languages.at("Deutsch"), folder() / "b.INI");
  EXPECT_EQ(languages.at("Fran\xC3\xA7" "ais"), folder() / "g.ini");
}

// English has no file, so LoadLanguage returns false for it. The name is still stored, and the
// built-in texts stay in force.
TEST_F(LanguagePackTest, LoadingStoresTheNameFirstAndEnglishHasNoFile) {
  AddPack("de.ini", "[General]\r\nName=Deutsch\r\n[String]\r\n131=Leer\r\n");
  EXPECT_FALSE(pack.LoadLanguage("English"));
  EXPECT_EQ(stored, (std::vector<std::string>{"English"}));
  EXPECT_EQ(pack.Current(), "English");

  EXPECT_TRUE(pack.LoadLanguage("Deutsch"));
  EXPECT_EQ(pack.Current(), "Deutsch");
  EXPECT_EQ(pack.GetString(131), "Leer");

  // An unknown name is stored too but leaves the loaded language in force.
  EXPECT_FALSE(pack.LoadLanguage("Klingon"));
  EXPECT_EQ(stored, (std::vector<std::string>{"English", "Deutsch", "Klingon"}));
  EXPECT_EQ(pack.Current(), "Deutsch");
  EXPECT_EQ(pack.GetString(131), "Leer");
}

// The scanned list still holds the path of the removed file, so the load fails as Unreadable
// rather than UnknownName. The name is stored anyway, and the built-in texts stay because nothing
// was loaded before.
TEST_F(LanguagePackTest, LoadingAFileDeletedAfterTheScanStoresTheNameAndKeepsTheTexts) {
  AddPack("de.ini", "[General]\r\nName=Deutsch\r\n[String]\r\n131=Leer\r\n");
  ASSERT_EQ(pack.ListLanguages().count("Deutsch"), 1u);
  std::filesystem::remove(folder() / "de.ini");
  EXPECT_FALSE(pack.LoadLanguage("Deutsch"));
  EXPECT_EQ(pack.LastLoadProblem(), LanguagePack::LoadProblem::Unreadable);
  EXPECT_EQ(stored, (std::vector<std::string>{"Deutsch"}));
  EXPECT_EQ(pack.Current(), "English");
  EXPECT_EQ(pack.GetString(131), BuiltInString(131));
}

// Logs "name:current language" on each notification. It can also run an extra action from inside
// the callback, which the tests use to change the listener list during notification.
class RecordingListener : public LanguageListener {
 public:
  RecordingListener(std::vector<std::string>& log, std::string name, const LanguagePack& pack)
      : log_(log), name_(std::move(name)), pack_(pack) {}
  void OnLanguageChanged() override {
    log_.push_back(name_ + ":" + pack_.Current());
    if (onChange) onChange();
  }
  std::function<void()> onChange;

 private:
  std::vector<std::string>& log_;
  std::string name_;
  const LanguagePack& pack_;
};

// Registration keeps first-add order and ignores duplicates, nullptr and removed listeners. Only a
// load that returns true notifies anyone, so loading English notifies no one.
TEST_F(LanguagePackTest, ListenersHearEverySuccessfulLoadInRegistrationOrderOnce) {
  AddPack("de.ini", "[General]\r\nName=Deutsch\r\n");
  std::vector<std::string> log;
  RecordingListener first(log, "first", pack), second(log, "second", pack), third(log, "third", pack);
  pack.AddListener(&second);
  pack.AddListener(&first);
  pack.AddListener(&second);  // already registered: nothing changes
  pack.AddListener(&third);
  pack.RemoveListener(&third);
  pack.AddListener(nullptr);

  EXPECT_FALSE(pack.LoadLanguage("English"));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(pack.LoadLanguage("Deutsch"));
  // The new name is in force when the listeners hear of it.
  EXPECT_EQ(log, (std::vector<std::string>{"second:Deutsch", "first:Deutsch"}));
}

// A listener removed while another is being told is not called in that round. Neither listener
// hears the second load.
TEST_F(LanguagePackTest, AListenerMayRemoveListenersWhileBeingTold) {
  AddPack("de.ini", "[General]\r\nName=Deutsch\r\n");
  std::vector<std::string> log;
  RecordingListener first(log, "first", pack), second(log, "second", pack);
  first.onChange = [&] {
    pack.RemoveListener(&first);
    pack.RemoveListener(&second);
  };
  pack.AddListener(&first);
  pack.AddListener(&second);
  EXPECT_TRUE(pack.LoadLanguage("Deutsch"));
  EXPECT_EQ(log, (std::vector<std::string>{"first:Deutsch"}));
  EXPECT_TRUE(pack.LoadLanguage("Deutsch"));
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(LanguagePackTest, DamagedAndBinaryPacksNeverCrash) {
  // The file holds a valid header, 4096 generated bytes, an embedded NUL, a lone-CR line end and a
  // section header cut off at the end of the file. The test asks only that loading succeeds and
  // that the line after the lone CR parses. Translating with an empty section name must also
  // return normally.
  std::string binary("[General]\r\nName=Binary\r\n", 24);
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  using namespace std::string_literals;
  binary += "\r\n\0garbage\r\n[String]\r131=ok\r\n["s;
  AddPack("binary.ini", binary);
  ASSERT_TRUE(pack.LoadLanguage("Binary"));
  EXPECT_EQ(pack.GetString(131), "ok");  // lines ending in a lone CR count
  std::vector<MenuItem> items{MenuItem::Popup("&File", {})};
  pack.TranslateMenu(items, "");
  RecordingDialog dialog({1});
  pack.TranslateDialog(dialog, "");
}

// kMaxPackFileBytes is checked both during the scan and during the load. A file one byte over the
// limit is not listed. A listed file that grows past the limit fails with TooLarge, and the texts
// already loaded stay in force.
TEST_F(LanguagePackTest, AnOversizedPackIsNeitherOfferedNorLoaded) {
  AddPack("small.ini", "[General]\r\nName=Small\r\n[String]\r\n131=Klein\r\n");
  std::string huge = "[General]\r\nName=Huge\r\n[String]\r\n131=Riesig\r\n";
  huge.resize(static_cast<std::size_t>(kMaxPackFileBytes) + 1, 'x');
  AddPack("huge.ini", huge);
  EXPECT_EQ(pack.ListLanguages().count("Huge"), 0u);
  ASSERT_TRUE(pack.LoadLanguage("Small"));

  // Grown past the limit after the scan: the load is refused and says why.
  std::string grown = "[General]\r\nName=Small\r\n[String]\r\n131=Gross\r\n";
  grown.resize(static_cast<std::size_t>(kMaxPackFileBytes) + 1, 'y');
  AddPack("small.ini", grown);
  EXPECT_FALSE(pack.LoadLanguage("Small"));
  EXPECT_EQ(pack.LastLoadProblem(), LanguagePack::LoadProblem::TooLarge);
  EXPECT_EQ(pack.GetString(131), "Klein");
}

// Keys before the first section are dropped and only the first '=' splits a line. Lines without
// '=' are skipped, an empty key is kept and text after ']' is ignored. A lone CR ends a line, a
// header without ']' still opens a section, and the last line needs no line end.
TEST(ParsePackText, FollowsThePlainIniRules) {
  PackDocument doc = ParsePackText(
      "ignored=before any section\n"
      "[A]\r\n"
      "k=v=w\r\n"
      "no equals sign\r\n"
      "=empty key\r\n"
      "[B] trailing\r"
      "x=1\r"
      "[Unclosed\n"
      "y=2");
  ASSERT_EQ(doc.size(), 3u);
  EXPECT_EQ(doc[0].name, "A");
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(doc[0].entries, (Entries{{"k", "v=w"}, {"", "empty key"}}));
  EXPECT_EQ(doc[1].name, "B");
  EXPECT_EQ(doc[1].entries, (Entries{{"x", "1"}}));
  EXPECT_EQ(doc[2].name, "Unclosed");
  EXPECT_EQ(doc[2].entries, (Entries{{"y", "2"}}));
}

// The parser keeps repeated sections apart, but loading merges them into one lookup in which the
// later value overrides the earlier one.
TEST_F(LanguagePackTest, RepeatedSectionsMergeAndTheLastValueWins) {
  Loaded("[String]\r\n131=eins\r\n[String]\r\n131=zwei\r\n132=drei\r\n");
  EXPECT_EQ(pack.GetString(131), "zwei");
  EXPECT_EQ(pack.GetString(132), "drei");
}

}  // namespace
}  // namespace tavi::chrome
