/*
 * Checks the command table and the menus built from it. Descriptor ids are unique and lie outside
 * the id ranges, and the ranges are well formed and disjoint. Accelerators are unique and match
 * the key text shown after the tab in menu entries. Every command with menu text appears in some
 * menu, and the main and tab menus keep their items at fixed positions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "commands/CommandTable.h"
#include "commands/Menus.h"

namespace tavi::commands {
namespace {

// Lists every menu the program builds, both tab-menu placements included, so the coverage test
// sees all of them.
std::vector<Menu> AllMenus() {
  return {MainMenu(),          TabMenu(false),     TabMenu(true),          FavoriteItemMenu(),
          FavoriteFolderMenu(), FavoriteEntryMenu(), FavoriteEntryFolderMenu(), HistoryFolderMenu(),
          HistoryUrlMenu(),     SpeedMenu(),        FontMenu(),             EncodingMenu()};
}

// Walks depth-first, calling f for commands only and descending into pop-ups; separators are
// skipped.
void ForEachCommandItem(const std::vector<MenuItem>& items, const std::function<void(const MenuItem&)>& f) {
  for (const MenuItem& item : items) {
    if (item.kind == MenuItem::Kind::Command) f(item);
    if (item.kind == MenuItem::Kind::Popup) ForEachCommandItem(item.items, f);
  }
}

// Returns the text after the first tab, or empty text when there is no tab.
std::string AfterTab(std::string_view text) {
  auto tab = text.find('\t');
  return tab == std::string_view::npos ? std::string() : std::string(text.substr(tab + 1));
}

TEST(CommandTable, IdsAreUniqueAndRangesDisjoint) {
  std::set<int> ids;
  for (const CommandDescriptor& d : AllCommands()) {
    EXPECT_TRUE(ids.insert(d.id).second) << "duplicate id " << d.id;
    EXPECT_EQ(FindCommandRange(d.id), nullptr) << d.id << " lies inside a range";
    // FindCommand must return the table's own descriptor, so the pointer is compared, not the
    // value.
    ASSERT_EQ(FindCommand(d.id), &d);
  }
  const auto ranges = AllCommandRanges();
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_LE(ranges[i].first, ranges[i].last);
    for (std::size_t j = i + 1; j < ranges.size(); ++j) {
      // Two inclusive ranges are disjoint when one ends before the other starts.
      EXPECT_TRUE(ranges[i].last < ranges[j].first || ranges[j].last < ranges[i].first)
          << ranges[i].what << " overlaps " << ranges[j].what;
    }
  }
  EXPECT_EQ(FindCommand(32790), nullptr);
  EXPECT_FALSE(ScopeOf(0).has_value());
  // The undo list is 16 slots from 25088, so 25103 is a main-frame command and 25104 belongs to
  // nothing.
  EXPECT_EQ(ScopeOf(25088 + 15), Scope::MainFrame);   // last undo slot
  EXPECT_FALSE(ScopeOf(25104).has_value());           // one past it
}

TEST(CommandTable, AcceleratorsAreUniqueAndMatchTheMenuTexts) {
  std::map<std::pair<int, unsigned>, int> seen;
  for (const AcceleratorEntry& e : AcceleratorTable()) {
    ASSERT_FALSE(e.chord.empty());
    ASSERT_NE(FindCommand(e.id), nullptr) << e.id;
    // The map key is the chord's key and modifier mask. A second command on the same chord fails
    // the insert and is reported with both ids.
    auto [it, fresh] = seen.emplace(std::pair{static_cast<int>(e.chord.key), e.chord.modifiers}, e.id);
    EXPECT_TRUE(fresh) << ChordText(e.chord) << " bound to " << it->second << " and " << e.id;
  }
  for (const CommandDescriptor& d : AllCommands()) {
    if (d.accel.chord.empty()) continue;
    EXPECT_EQ(FindAccelerator(d.accel.chord), d.id) << d.id;
    // The menu shows the key it is bound to.
    if (d.menuText.find('\t') != std::string_view::npos) {
      EXPECT_EQ(AfterTab(d.menuText), d.accel.text) << d.id;
    }
  }
  struct Row { KeyChord chord; CommandId id; };
  const Row rows[] = {
      {{LetterKey('N'), kCtrl}, CommandId::NewWindow},
      {{LetterKey('L'), kCtrl}, CommandId::OpenFile},
      {{LetterKey('O'), kCtrl}, CommandId::OpenFile},
      {{Key::F5, 0}, CommandId::FunctionKeyF5},    // F5 refreshes through the function-key command
      {{Key::F11, 0}, CommandId::FunctionKeyF11},
      {{Key::Left, kAlt}, CommandId::Back},
      {{Key::Left, kCtrl}, CommandId::PreviousWindow},
      {{LetterKey('S'), kCtrl | kAlt}, CommandId::AutoSave},
      {{Key::Backquote, kAlt}, CommandId::Hidden},
  };
  for (const Row& row : rows) EXPECT_EQ(FindAccelerator(row.chord), ToInt(row.id)) << ChordText(row.chord);
  // A chord bound to nothing gives 0.
  EXPECT_EQ(FindAccelerator({LetterKey('W'), kAlt}), 0);
  EXPECT_EQ(ChordText({LetterKey('H'), kCtrl | kShift}), "Ctrl+Shift+H");
}

TEST(Menus, EveryItemIsAKnownCommandAndEveryMenuTextIsShown) {
  std::set<int> shown;
  for (const Menu& menu : AllMenus()) {
    ForEachCommandItem(menu.items, [&](const MenuItem& item) {
      const CommandDescriptor* d = FindCommand(item.id);
      ASSERT_NE(d, nullptr) << item.text;
      EXPECT_FALSE(item.text.empty()) << item.id;
      // The item's label up to its tab must equal the descriptor's, so a menu cannot rename a
      // command.
      EXPECT_EQ(item.text.substr(0, item.text.find('\t')), d->menuText.substr(0, d->menuText.find('\t')));
      if (!d->accel.chord.empty()) {
        EXPECT_EQ(AfterTab(item.text), d->accel.text) << item.id;
      }
      shown.insert(item.id);
    });
  }
  for (const CommandDescriptor& d : AllCommands()) {
    if (!d.menuText.empty()) {
      EXPECT_TRUE(shown.count(d.id)) << d.id << " " << d.menuText << " is in no menu";
    }
  }
}

TEST(Menus, MainMenuKeepsThePositionsOthersAddressItemsBy) {
  const Menu main = MainMenu();
  ASSERT_EQ(main.items.size(), 9u);
  EXPECT_EQ(main.items[3].name, popup::kFavorites);
  EXPECT_EQ(main.items[4].text, "Short&cuts");
  EXPECT_EQ(main.items[4].items[0].name, popup::kGroups);
  EXPECT_EQ(main.items[1].items[0].name, popup::kUndoClose);

  // Favorites, Groups, Undo Close and Window keep fixed heads that rebuilds leave alone.
  const MenuItem& favorites = main.items[3];
  ASSERT_EQ(favorites.items.size(), 4u);
  EXPECT_EQ(favorites.items[0].id, ToInt(CommandId::AddToFavorites));
  EXPECT_EQ(favorites.items[2].items[1].id, ToInt(CommandId::ExportFavorites));
  const MenuItem& groups = main.items[4].items[0];
  ASSERT_EQ(groups.items.size(), 4u);
  EXPECT_EQ(groups.items[2].name, popup::kAddToGroup);
  const MenuItem* window = FindNamedPopup(main.items, popup::kWindowList);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->items.size(), 7u);
  EXPECT_EQ(window->items[1].text, "Tile &Vertical\tCtrl+T");
  EXPECT_EQ(window->items[6].kind, MenuItem::Kind::Separator);

  const MenuItem& options = main.items[5];
  EXPECT_EQ(options.items[2].name, popup::kTranslate);
  EXPECT_EQ(options.items[3].name, popup::kWebProxy);

  const MenuItem* startup = FindNamedPopup(main.items, popup::kStartup);
  ASSERT_NE(startup, nullptr);
  // The start-up pop-up lists the modes in order, so an item's index is its mode.
  const int modes[] = {32855, 32927, 32856, 32857, 32928, 32979, 33039};  // start-up mode 0 .. 6
  ASSERT_EQ(startup->items.size(), std::size(modes));
  for (std::size_t i = 0; i < std::size(modes); ++i) EXPECT_EQ(startup->items[i].id, modes[i]);

  ASSERT_NE(FindMenuItem(main.items, ToInt(CommandId::StartPage)), nullptr);
  EXPECT_EQ(FindMenuItem(main.items, ToInt(CommandId::StartPage))->text, "&Start Page\tAlt+Home");
}

TEST(Menus, TabMenuPutsCloseNextToTheTabs) {
  const Menu bottom = TabMenu(false);
  const Menu top = TabMenu(true);
  // Close sits on the side nearest the tabs. With tabs at the bottom it is last, after a
  // separator; with tabs at the top it is first, before one. The item count is the same either
  // way.
  EXPECT_EQ(bottom.items.back().id, ToInt(CommandId::TabClose));
  EXPECT_EQ(bottom.items[bottom.items.size() - 2].kind, MenuItem::Kind::Separator);
  EXPECT_EQ(top.items.front().id, ToInt(CommandId::TabClose));
  EXPECT_EQ(top.items[1].kind, MenuItem::Kind::Separator);
  EXPECT_EQ(top.items.size(), bottom.items.size());
  EXPECT_NE(FindNamedPopup(top.items, popup::kAddToGroup), nullptr);
  // Every item of the tab menu acts on the tab's window.
  ForEachCommandItem(bottom.items, [](const MenuItem& item) {
    EXPECT_EQ(ScopeOf(item.id), Scope::TabWindow) << item.text;
  });
}

}  // namespace
}  // namespace tavi::commands
