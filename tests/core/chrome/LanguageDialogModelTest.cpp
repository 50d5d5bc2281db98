/*
 * Checks the language-choice dialog model built on a LanguagePack over a temporary folder. It
 * covers the entry list, what Ok and Cancel do with the selection, the options-page preselection
 * and the preselection from a desktop locale. The fixture's store callback records each name the
 * pack stores. That lets each test tell the actions that persist a choice from those that only
 * list or select.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chrome/LanguageDialogModel.h"
#include "chrome/StringTable.h"
#include "LanguageTestSupport.h"

namespace tavi::chrome {
namespace {

using testing::TempFolder;
using testing::WriteFile;

class LanguageDialogModelTest : public ::testing::Test {
 protected:
  // The file names run opposite to the display names (z.ini holds Deutsch, a.ini holds
  // Nederlands). The expected list order therefore shows that entries sort by display name, not by
  // file name.
  void AddPacks() {
    WriteFile(temp.path() / "Language" / "z.ini", "[General]\r\nName=Deutsch\r\n[String]\r\n131=Leer\r\n");
    WriteFile(temp.path() / "Language" / "a.ini", "[General]\r\nName=Nederlands\r\n");
  }
  TempFolder temp;
  std::vector<std::string> stored;
  // Declared after temp and stored, because members are built in declaration order and the pack
  // takes temp's path and a callback that writes to stored.
  LanguagePack pack{temp.path() / "Language", [this](const std::string& name) { stored.push_back(name); }};
};

// With no Language folder at all, the model still offers English. Choosing it stores the name and
// leaves the built-in texts in force.
TEST_F(LanguageDialogModelTest, WithoutLanguageFolderOnlyEnglishIsListed) {
  LanguageDialogModel model(pack);
  EXPECT_EQ(model.Entries(), (std::vector<std::string>{"English"}));
  model.Select(0);
  EXPECT_EQ(model.Ok(), LanguageDialogModel::OkResult::Close);
  EXPECT_EQ(stored, (std::vector<std::string>{"English"}));
  EXPECT_EQ(pack.GetString(131), BuiltInString(131));
}

TEST_F(LanguageDialogModelTest, EnglishComesFirstThenTheLanguagesInNameOrder) {
  AddPacks();
  LanguageDialogModel model(pack);
  EXPECT_EQ(model.Entries(), (std::vector<std::string>{"English", "Deutsch", "Nederlands"}));
}

TEST_F(LanguageDialogModelTest, OkWithoutSelectionKeepsTheDialogOpenAndStoresNothing) {
  AddPacks();
  LanguageDialogModel model(pack);
  EXPECT_EQ(model.Ok(), LanguageDialogModel::OkResult::KeepOpen);
  model.Select(7);  // outside the list: no selection
  // -1 is the model's value for no selection; an index past the list end clears it rather than
  // keeping an earlier one.
  EXPECT_EQ(model.Selection(), -1);
  EXPECT_EQ(model.Ok(), LanguageDialogModel::OkResult::KeepOpen);
  EXPECT_TRUE(stored.empty());
  EXPECT_EQ(pack.Current(), "English");
}

TEST_F(LanguageDialogModelTest, OkWithSelectionLoadsThatLanguage) {
  AddPacks();
  LanguageDialogModel model(pack);
  model.Select(1);
  EXPECT_EQ(model.Ok(), LanguageDialogModel::OkResult::Close);
  EXPECT_EQ(stored, (std::vector<std::string>{"Deutsch"}));
  EXPECT_EQ(pack.Current(), "Deutsch");
  EXPECT_EQ(pack.GetString(131), "Leer");
}

// Cancel stores and loads English even though row 1 was selected, so it is not the same as closing
// without an answer.
TEST_F(LanguageDialogModelTest, CancelChoosesEnglish) {
  AddPacks();
  LanguageDialogModel model(pack);
  model.Select(1);
  model.Cancel();
  EXPECT_EQ(stored, (std::vector<std::string>{"English"}));
  EXPECT_EQ(pack.Current(), "English");
  EXPECT_EQ(pack.GetString(131), BuiltInString(131));
}

TEST_F(LanguageDialogModelTest, OptionsPageListPreselectsTheStoredLanguage) {
  AddPacks();
  struct Case {
    std::string storedLanguage;
    int selected;
  };
  // The stored name must match exactly: an empty name, an unknown name and a name differing only
  // in case all give -1.
  for (const Case& c : {Case{"Nederlands", 2}, Case{"English", 0}, Case{"", -1}, Case{"Klingon", -1},
                        Case{"deutsch", -1}}) {
    LanguageChoices choices = LanguageChoicesForOptions(pack, c.storedLanguage);
    EXPECT_EQ(choices.entries, (std::vector<std::string>{"English", "Deutsch", "Nederlands"}));
    EXPECT_EQ(choices.selected, c.selected) << c.storedLanguage;
  }
  EXPECT_TRUE(stored.empty());  // listing never stores a choice
}

}  // namespace
}  // namespace tavi::chrome

namespace tavi::chrome {
namespace {

// Pack locales come in three shapes: a bare language, a language with an underscore region and one
// with a hyphen region. The part after '.' or '@' in the desktop locale is ignored. An exact
// language-and-region match wins, and a language-only match takes the first such pack in list
// order (Brasileiro sorts before Portugues). Anything else falls back to English on row 0 rather
// than to no selection.
TEST(LanguagePreselection, TheDesktopLocalePicksItsPackElseEnglish) {
  testing::TempFolder temp;
  testing::WriteFile(temp.path() / "Language" / "de.ini", "[General]\r\nName=Deutsch\r\nLocale=de\r\n");
  testing::WriteFile(temp.path() / "Language" / "pt.ini", "[General]\r\nName=Portugues\r\nLocale=pt_PT\r\n");
  testing::WriteFile(temp.path() / "Language" / "br.ini", "[General]\r\nName=Brasileiro\r\nLocale=pt-BR\r\n");
  testing::WriteFile(temp.path() / "Language" / "x.ini", "[General]\r\nName=Ohne\r\n");
  LanguagePack pack{temp.path() / "Language", [](const std::string&) {}};
  LanguageDialogModel model(pack);
  // Maps the selection back to its entry text, or to "none" when nothing is selected, so a
  // fallback to English is told apart from no preselection.
  auto chosen = [&](const char* locale) {
    model.PreselectFor(locale);
    return model.Selection() >= 0 ? model.Entries()[static_cast<size_t>(model.Selection())] : std::string("none");
  };
  EXPECT_EQ(chosen("de_DE.UTF-8"), "Deutsch");
  EXPECT_EQ(chosen("de_AT@euro"), "Deutsch");
  EXPECT_EQ(chosen("pt_BR.UTF-8"), "Brasileiro");
  EXPECT_EQ(chosen("pt_PT"), "Portugues");
  EXPECT_EQ(chosen("pt_AO"), "Brasileiro");  // same language: the first in list order
  EXPECT_EQ(chosen("fr_FR.UTF-8"), "English");
  EXPECT_EQ(chosen("C.UTF-8"), "English");
  EXPECT_EQ(chosen(""), "English");
  // Enter on the preselected row is an answer.
  EXPECT_EQ(model.Ok(), LanguageDialogModel::OkResult::Close);
}

}  // namespace
}  // namespace tavi::chrome
