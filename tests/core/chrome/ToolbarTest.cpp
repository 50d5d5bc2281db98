/*
 * Tests the toolbar: its fixed button table, and reading and writing the [ToolBar] layout as keys
 * B0, B1, … ended by -1. It also covers cutting captions from messages, building a plan from a
 * layout, text mode, icon size, skin and language pack, the band's minimum height, and the menu
 * each dropdown button drops. The BuildToolbar fixture shares one temporary folder, an empty
 * language pack and a skin manager. Its layout holds separators and 99, a number outside the
 * table.
 */
#include "chrome/Toolbar.h"

#include <gtest/gtest.h>

#include "chrome/LanguagePack.h"
#include "LanguageTestSupport.h"
#include "chrome/SkinManager.h"
#include "commands/Menus.h"
#include "settings/DefaultSettings.h"

namespace tavi::chrome {
namespace {

settings::IniDocument Ini(std::string_view text) {
  settings::IniDocument ini;
  ini.Parse(text);
  return ini;
}

std::vector<int> Iota(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

TEST(ToolbarTable, HasFourSeparatorsAndUniqueImagesForEveryButton) {
  const auto& table = ToolbarButtons();
  std::vector<int> separators, images;
  // Separators carry no image. Every other button must have a distinct image, and together they
  // must cover 0 to kToolbarImageCount-1 with none skipped.
  for (int i = 0; i < kToolbarButtonCount; ++i) {
    if (table[i].style == ButtonStyle::Separator) separators.push_back(i);
    else images.push_back(table[i].image);
  }
  EXPECT_EQ(separators, (std::vector<int>{1, 7, 13, 26}));
  std::sort(images.begin(), images.end());
  EXPECT_EQ(images, Iota(kToolbarImageCount));
}

TEST(ToolbarLayout, ReadsTheStoredLayoutAndItsEdgeCases) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<int> expected;
  };
  // A missing key before the end stands for its own index: in the gap case B1 is absent, so entry
  // 1 is 1. Without a -1, gaps fill up to 44 entries, and with no section or an empty one the
  // whole list 0..43 is used.
  const std::vector<Case> cases = {
      {"no section", "", Iota(44)},
      {"empty section", "[ToolBar]\n", Iota(44)},
      {"only Back", "[ToolBar]\nB0=2\nB1=-1\n", {2}},
      {"terminator first", "[ToolBar]\nB0=-1\n", {}},
      {"gap stands for its index", "[ToolBar]\nB0=5\nB2=9\nB3=-1\n", {5, 1, 9}},
      {"gap caps the list at 44", "[ToolBar]\nB0=3\n", [] {
         // Only B0 is stored, so every later index fills from its gap up to the cap of 44.
         auto v = Iota(44);
         v[0] = 3;
         return v;
       }()},
      {"section name in other case", "[TOOLBAR]\nb0=4\nB1=-1\n", {4}},
      {"out-of-range entries are kept", "[ToolBar]\nB0=99\nB1=-7\nB2=-1\n", {99, -7}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadToolbarLayout(Ini(c.text)), c.expected) << c.name;

  std::string full = "[ToolBar]\n";
  for (int k = 0; k < 60; ++k) full += "B" + std::to_string(k) + "=4\n";
  // Sixty stored keys with no terminator are cut to 50, which is above the 44 a gap-filled list
  // reaches.
  EXPECT_EQ(ReadToolbarLayout(Ini(full)).size(), 50u) << "a stored list holds at most 50 entries";
}

TEST(ToolbarLayout, DefaultSettingsGiveTheDefaultLayout) {
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 1, 8, 9, 10, 11, 12, 1, 17, 18, 19, 20, 24, 1, 29, 30, 32, 34};
  EXPECT_EQ(ReadToolbarLayout(Ini(settings::DefaultSettingsText())), expected);
}

TEST(ToolbarLayout, WriteThenReadRoundTripsAndDropsLongerOldLists) {
  auto ini = Ini(settings::DefaultSettingsText());
  // Writes three entries and the -1 end, and removes longer old keys such as B4 and B25 left from
  // the default list.
  WriteToolbarLayout(ini, {2, 1, 3});
  EXPECT_EQ(ReadToolbarLayout(ini), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(ini.GetInt("ToolBar", "B3", 0), -1);
  EXPECT_FALSE(ini.HasKey("ToolBar", "B4"));
  EXPECT_FALSE(ini.HasKey("ToolBar", "B25"));
}

TEST(ToolbarCaption, TakesTheTextAfterTheFirstLineBreak) {
  EXPECT_EQ(CaptionFromMessage("Launch Email Client.\nEmail"), "Email");
  EXPECT_EQ(CaptionFromMessage("\nCopy"), "Copy");
  EXPECT_EQ(CaptionFromMessage("Back"), "Back");
  EXPECT_EQ(CaptionFromMessage("a\nb\nc"), "b\nc");
  EXPECT_EQ(CaptionFromMessage(""), "");
}

class BuildToolbarTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  LanguagePack language{temp.path() / "Language", nullptr};
  SkinManager skin;
  std::vector<int> layout = {0, 1, 2, 3, 8, 9, 10, 11, 12, 99};

  std::vector<std::string> Captions(TextMode mode) {
    std::vector<std::string> out;
    for (const auto& b : BuildToolbar(layout, mode, false, skin, language, temp.path()).buttons) out.push_back(b.caption);
    return out;
  }
};

TEST_F(BuildToolbarTest, CaptionsPerTextMode) {
  // TextMode::None gives an empty caption for each of the ten buttons.
  const std::vector<std::string> none(10);
  EXPECT_EQ(Captions(TextMode::None), none);
  EXPECT_EQ(Captions(TextMode::Labels), (std::vector<std::string>{"New", "", "Back", "Forward", "Search", "Favorites",
                                                                   "History", "Folder", "Resource", ""}));
  // SelectiveRight keeps the captions of Back, Search, Favorites, History, Folder and Resource but
  // drops New and Forward. Separators and the out-of-table entry never get a caption.
  EXPECT_EQ(Captions(TextMode::SelectiveRight), (std::vector<std::string>{"", "", "Back", "", "Search", "Favorites",
                                                                           "History", "Folder", "Resource", ""}));
}

TEST_F(BuildToolbarTest, ButtonsTakeCommandStyleAndImageFromTheTable) {
  const auto plan = BuildToolbar(layout, TextMode::SelectiveRight, false, skin, language, temp.path());
  EXPECT_TRUE(plan.listStyle);
  ASSERT_EQ(plan.buttons.size(), layout.size());
  EXPECT_EQ(plan.buttons[0], (ToolbarButton{0, 32980, ButtonStyle::Dropdown, 9, true, ""}));
  EXPECT_EQ(plan.buttons[1], (ToolbarButton{1, 0, ButtonStyle::Separator, 0, false, ""}));
  EXPECT_EQ(plan.buttons[6], (ToolbarButton{10, 32842, ButtonStyle::Plain, 12, true, "History"}));
  // The entry for 99 comes out like a separator with index -1, so an unknown id never becomes a
  // real button.
  EXPECT_EQ(plan.buttons[9], (ToolbarButton{-1, 0, ButtonStyle::Separator, 0, false, ""})) << "outside the table";
  // Only SelectiveRight sets listStyle, and in Labels mode the first button is not autosized.
  EXPECT_FALSE(BuildToolbar(layout, TextMode::Labels, false, skin, language, temp.path()).listStyle);
  EXPECT_FALSE(BuildToolbar(layout, TextMode::Labels, false, skin, language, temp.path()).buttons[0].autoSize);
}

TEST_F(BuildToolbarTest, SizesAndBitmapsComeFromTheSkinWithBuiltInFallbacks) {
  auto plan = BuildToolbar(layout, TextMode::None, false, skin, language, temp.path());
  // With no skin selected, large buttons are 24 and small ones 16, and both bitmaps are the
  // built-in files in the given folder.
  EXPECT_EQ(plan.buttonSize, 24);
  EXPECT_EQ(plan.hotBitmap, temp.path() / "hottoolb.bmp");
  EXPECT_EQ(plan.disabledBitmap, temp.path() / "coldtool.bmp");
  plan = BuildToolbar(layout, TextMode::None, true, skin, language, temp.path());
  EXPECT_EQ(plan.buttonSize, 16);
  EXPECT_EQ(plan.hotBitmap, temp.path() / "hottoolbsm.bmp");
  EXPECT_EQ(plan.disabledBitmap, temp.path() / "coldtoolsm.bmp");

  testing::WriteFile(temp.path() / "skin" / "blue" / "skin.ini",
                     "[General]\nName=Blue\n[TOOLBAR]\nMAIN_BIG_SIZE=32\nMAIN_HOT_BIG_PATH=\n"
                     "MAIN_DISABLE_BIG_PATH=cold.bmp\nMAIN_SMALL_SIZE=20\n");
  // The skin folder must be set and scanned before SelectSkin can find the new skin by its Name.
  skin.SetSkinsFolder(temp.path() / "skin");
  skin.Scan();
  ASSERT_TRUE(skin.SelectSkin("Blue"));
  plan = BuildToolbar(layout, TextMode::None, false, skin, language, temp.path());
  EXPECT_EQ(plan.buttonSize, 32);
  EXPECT_EQ(plan.hotBitmap, temp.path() / "hottoolb.bmp") << "an empty skin path uses the built-in bitmap";
  // A skin path that is set is taken relative to that skin's own folder.
  EXPECT_EQ(plan.disabledBitmap, temp.path() / "skin" / "blue" / "cold.bmp");
  EXPECT_EQ(BuildToolbar(layout, TextMode::None, true, skin, language, temp.path()).buttonSize, 20);

  // Sizes no bar can show fall back to the built-in ones.
  testing::WriteFile(temp.path() / "skin" / "huge" / "skin.ini",
                     "[General]\nName=Huge\n[TOOLBAR]\nMAIN_BIG_SIZE=2000000000\nMAIN_SMALL_SIZE=-3\n");
  skin.Scan();
  ASSERT_TRUE(skin.SelectSkin("Huge"));
  // 2000000000 and -3 are both rejected, so the built-in 24 and 16 are used.
  EXPECT_EQ(BuildToolbar(layout, TextMode::None, false, skin, language, temp.path()).buttonSize, 24);
  EXPECT_EQ(BuildToolbar(layout, TextMode::None, true, skin, language, temp.path()).buttonSize, 16);
}

TEST(ToolbarBand, MinimumHeightIsEighteenOrTheButtonHeight) {
  // 18 is a floor: a button height of 10 still gives 18, while 30 gives 30.
  EXPECT_EQ(ToolbarBandMinHeight(10), 18);
  EXPECT_EQ(ToolbarBandMinHeight(30), 30);
}

TEST(ToolbarDropdown, EveryDropdownButtonDropsAMenuHoldingItsCommandOrAList) {
  const auto mainMenu = commands::MainMenu();
  EXPECT_EQ(DropdownFor(32787, mainMenu).kind, DropdownKind::Back);
  EXPECT_EQ(DropdownFor(32788, mainMenu).kind, DropdownKind::Forward);
  EXPECT_EQ(DropdownFor(32975, mainMenu).kind, DropdownKind::Undo);
  EXPECT_EQ(DropdownFor(32795, mainMenu).section, "MENU_FONT");
  EXPECT_EQ(DropdownFor(32799, mainMenu).section, "MENU_ENCODING");
  // Every table dropdown that drops a submenu must get items. When the menu names no section, it
  // must also contain the button's own command.
  for (const auto& info : ToolbarButtons()) {
    if (info.style != ButtonStyle::Dropdown) continue;
    const auto menu = DropdownFor(info.command, mainMenu);
    if (menu.kind != DropdownKind::Submenu) continue;
    EXPECT_FALSE(menu.items.empty()) << info.command;
    if (menu.section.empty()) {
      EXPECT_NE(commands::FindMenuItem(menu.items, info.command), nullptr) << info.command;
    }
  }
}

}  // namespace
}  // namespace tavi::chrome
