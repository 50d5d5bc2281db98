/*
 * Checks the German pack in the data folder against the program's own strings and menus. SetUp
 * loads the pack through LanguagePack and also reads the same file raw through ParsePackText.
 * Tests can then check both the translated results and the keys the file actually contains.
 * ExpectEveryKeyHits walks each menu section key by key against the matching built-in menu.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chrome/LanguagePack.h"
#include "commands/Menus.h"
#include "chrome/StringTable.h"
#include "LanguageTestSupport.h"

namespace tavi::chrome {
namespace {

using commands::MenuItem;

// Two levels up from the test-data path; TAVI_TEST_DATA must be defined when building.
const std::filesystem::path kShippedLanguages = std::filesystem::path(TAVI_TEST_DATA) / ".." / ".." / "data" / "Language";

class ShippedPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pack.LoadLanguage("Deutsch"));
    std::string text;
    // The path comes from the scan result that the load above relies on, so both readings use the
    // same file.
    std::ifstream in(pack.ListLanguages().at("Deutsch"), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    document = ParsePackText(text);
  }
  const PackSection* Section(const std::string& name) const {
    for (const PackSection& s : document) {
      if (s.name == name) return &s;
    }
    return nullptr;
  }

  LanguagePack pack{kShippedLanguages, nullptr};
  PackDocument document;
};

TEST_F(ShippedPackTest, GermanLoadsWithItsLocale) {
  EXPECT_EQ(pack.Current(), "Deutsch");
  EXPECT_EQ(pack.Locale(), "de");
  EXPECT_EQ(pack.GetString(32893), "Das Kennwort ist falsch.");
  EXPECT_EQ(pack.GetString(133).substr(0, 2), "\r\n");  // asked right after the address
  EXPECT_EQ(pack.GetString(144).substr(0, 1), " ");     // follows a number
}

// Each key must have built-in English text and be written as plain decimal, so stoi followed by
// to_string must give it back. Each value must be non-empty. A non-numeric key makes stoi throw,
// which fails the test.
TEST_F(ShippedPackTest, EveryStringKeyIsABuiltInMessage) {
  const PackSection* strings = Section("String");
  ASSERT_NE(strings, nullptr);
  for (const auto& [key, value] : strings->entries) {
    EXPECT_FALSE(BuiltInString(std::stoi(key)).empty()) << key;
    EXPECT_EQ(std::to_string(std::stoi(key)), key) << "not a plain decimal key";
    EXPECT_FALSE(value.empty()) << key;
  }
}

TEST_F(ShippedPackTest, TranslatesTheMessagesOfStartUpSettingsWindowsAddressAndFilters) {
  const int numbers[] = {
      169,                                                   // start-up
      177, 181, 182, 183, 184, 185, 186, 187, 754, 801,      // options sheet and pages
      131, 132, 779, 32893, 141,                             // tabs and windows
      757, 174, 175, 777, 799, 1201,                         // address bar and lists
      133, 180, 188, 189, 796,                               // filters
  };
  const PackSection* strings = Section("String");
  ASSERT_NE(strings, nullptr);
  for (int number : numbers) {
    bool found = false;
    // found is ORed across all entries, so a number counts as present if any key equals its
    // decimal text.
    for (const auto& [key, value] : strings->entries) found = found || key == std::to_string(number);
    EXPECT_TRUE(found) << number;
  }
}

TEST_F(ShippedPackTest, ToolbarCaptionsKeepTheirLineBreakShape) {
  // Captions are the text after the first line break, so a pack must keep it.
  for (const BuiltInEntry& entry : BuiltInStrings()) {
    // Only the presence of a line break must agree; its position in the translation may differ.
    bool englishHasBreak = entry.text.find('\n') != std::string_view::npos;
    bool germanHasBreak = pack.GetString(entry.number).find('\n') != std::string::npos;
    EXPECT_EQ(englishHasBreak, germanHasBreak) << entry.number;
  }
}

TEST_F(ShippedPackTest, MenuItemsGetGermanTextsAndKeepTheirKeys) {
  commands::Menu menu = commands::MainMenu();
  pack.TranslateMenu(menu, commands::kMainMenuSection);
  EXPECT_EQ(menu.items[0].text, "&Datei");
  EXPECT_EQ(menu.items[3].text, "F&avoriten");
  EXPECT_EQ(menu.items[4].items[0].text, "&Gruppen");
  // Each ASSERT_NE stops the test before a missing id's null result is dereferenced.
  ASSERT_NE(commands::FindMenuItem(menu.items, 57665), nullptr);
  EXPECT_EQ(commands::FindMenuItem(menu.items, 57665)->text, "&Beenden");
  ASSERT_NE(commands::FindMenuItem(menu.items, 32779), nullptr);
  EXPECT_EQ(commands::FindMenuItem(menu.items, 32779)->text, "&Aktualisieren\tF5");
  ASSERT_NE(commands::FindMenuItem(menu.items, 32803), nullptr);
  EXPECT_EQ(commands::FindMenuItem(menu.items, 32803)->text, "Zu &Favoriten hinzufügen...\tCtrl+D");
}

TEST_F(ShippedPackTest, SpeedMenuMatchesTheSpeedNames) {
  std::vector<MenuItem> items;
  // Six commands with consecutive ids from 32895; their translations must equal strings 769 to 774
  // in the same order.
  for (int speed = 0; speed <= 5; ++speed) items.push_back(MenuItem::Command(32895 + speed, "x"));
  pack.TranslateMenu(items, "MENU_SPEED");
  for (int speed = 0; speed <= 5; ++speed) EXPECT_EQ(items[speed].text, pack.GetString(769 + speed)) << speed;
}

}  // namespace
}  // namespace tavi::chrome

namespace tavi::chrome {
namespace {

// Every key of a shipped menu section must reach an item of the program's menu:
// a position path a pop-up (or, for the last step, any item but a separator), a
// command id an item that carries it.
void ExpectEveryKeyHits(const PackDocument& document, const std::string& section,
                        const std::vector<commands::MenuItem>& items) {
  // seen records whether the section exists, since a missing section would otherwise pass with no
  // checks at all.
  bool seen = false;
  for (const PackSection& s : document) {
    if (s.name != section) continue;
    seen = true;
    for (const auto& [key, value] : s.entries) {
      if (key.starts_with('M')) {
        const std::vector<commands::MenuItem>* level = &items;
        const commands::MenuItem* item = nullptr;
        // For M1M2M1, rest starts as 1M2M1 and picks position 1 at the top level. It then becomes
        // 2M1, which picks position 2 inside that pop-up. Finally it is 1 with no further M, so
        // item is the last step.
        std::string rest = key.substr(1);
        while (true) {
          std::size_t next = rest.find('M');
          // stoul throws on an empty or non-numeric step, which fails the test.
          std::size_t position = std::stoul(rest.substr(0, next));
          ASSERT_LT(position, level->size()) << section << " " << key;
          item = &(*level)[position];
          if (next == std::string::npos) break;
          ASSERT_EQ(item->kind, commands::MenuItem::Kind::Popup) << section << " " << key;
          level = &item->items;
          rest = rest.substr(next + 1);
        }
        EXPECT_EQ(item->kind, commands::MenuItem::Kind::Popup) << section << " " << key << " " << item->text;
      } else {
        EXPECT_NE(commands::FindMenuItem(items, std::stoi(key)), nullptr) << section << " " << key;
      }
    }
  }
  EXPECT_TRUE(seen) << section;
}

TEST_F(ShippedPackTest, MenuKeysReachTheProgramsMenus) {
  ExpectEveryKeyHits(document, commands::kMainMenuSection, commands::MainMenu().items);
  ExpectEveryKeyHits(document, commands::kTabMenuSection, commands::TabMenu().items);
  // The favorites' sections also translate the entry menus of the favorites menus and bars.
  const auto both = [](commands::Menu a, const commands::Menu& b) {
    a.items.insert(a.items.end(), b.items.begin(), b.items.end());
    return a.items;
  };
  ExpectEveryKeyHits(document, commands::kFavoriteItemMenuSection,
                     both(commands::FavoriteItemMenu(), commands::FavoriteEntryMenu()));
  ExpectEveryKeyHits(document, commands::kFavoriteFolderMenuSection,
                     both(commands::FavoriteFolderMenu(), commands::FavoriteEntryFolderMenu()));
  ExpectEveryKeyHits(document, commands::kSpeedMenuSection, commands::SpeedMenu().items);
}

}  // namespace
}  // namespace tavi::chrome
