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
  void AddPacks() {
    WriteFile(temp.path() / "Language" / "z.ini", "[General]\r\nName=Deutsch\r\n[String]\r\n131=Leer\r\n");
    WriteFile(temp.path() / "Language" / "a.ini", "[General]\r\nName=Nederlands\r\n");
  }
  TempFolder temp;
  std::vector<std::string> stored;
  LanguagePack pack{temp.path() / "Language", [this](const std::string& name) { stored.push_back(name); }};
};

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
