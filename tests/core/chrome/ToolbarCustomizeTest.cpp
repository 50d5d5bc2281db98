/*
 * Exercises the toolbar customize model, built from a layout, a text mode and two icon flags. It
 * keeps a current list that always ends in a blank item (-1), and an available list that starts
 * with the separator. SelectCurrent and SelectAvailable set the positions that Add, Remove, MoveUp
 * and MoveDown act on, and each of those reports whether it changed anything. Ok writes the layout
 * back to the settings document and reports the chosen text mode and whether the images must be
 * rebuilt.
 */
#include "chrome/ToolbarCustomize.h"

#include <gtest/gtest.h>

namespace tavi::chrome {
namespace {

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

TEST(ToolbarCustomize, ListsStartFromTheLayout) {
  ToolbarCustomizeModel m({2, 1, 3}, TextMode::None, false, true);
  EXPECT_EQ(m.Current(), (std::vector<int>{2, 1, 3, -1}));
  EXPECT_EQ(m.CurrentSelection(), 3) << "the blank end item starts selected";
  EXPECT_EQ(m.Available().front(), 1) << "Separator first";
  EXPECT_FALSE(Contains(m.Available(), 2));
  EXPECT_FALSE(Contains(m.Available(), 7)) << "table separators are not offered";
  // The count is the separator entry plus 40 table buttons, less the two buttons already on the
  // bar (2 and 3). The separator in the layout uses nothing up.
  EXPECT_EQ(m.Available().size(), 1u + 40 - 2);
}

TEST(ToolbarCustomize, AddRemoveAndMoveRules) {
  ToolbarCustomizeModel m({2, 3}, TextMode::None, false, true);
  // ">>" the separator twice before the end: it is copied, never used up.
  m.SelectAvailable(0);
  EXPECT_TRUE(m.Add());
  EXPECT_TRUE(m.Add());
  EXPECT_EQ(m.Current(), (std::vector<int>{2, 3, 1, 1, -1}));
  EXPECT_EQ(m.Available().front(), 1);
  // A button moves: it leaves the left list.
  m.SelectCurrent(0);
  const int home = 6;
  // Looks up home's index afresh, because positions in the available list shift as buttons move
  // between the lists.
  m.SelectAvailable(static_cast<int>(std::find(m.Available().begin(), m.Available().end(), home) - m.Available().begin()));
  EXPECT_TRUE(m.Add());
  EXPECT_EQ(m.Current(), (std::vector<int>{6, 2, 3, 1, 1, -1}));
  EXPECT_FALSE(Contains(m.Available(), home));
  // "<<" puts a button back; a separator just goes away; the end item stays.
  m.SelectCurrent(0);
  EXPECT_TRUE(m.Remove());
  EXPECT_TRUE(Contains(m.Available(), home));
  m.SelectCurrent(2);
  EXPECT_TRUE(m.Remove());
  EXPECT_EQ(m.Current(), (std::vector<int>{2, 3, 1, -1}));
  m.SelectCurrent(3);
  EXPECT_FALSE(m.Remove());
  EXPECT_FALSE(m.MoveUp()) << "the end item never moves";
  // Move Down stops before the end item; Move Up at the top does nothing.
  m.SelectCurrent(2);
  EXPECT_FALSE(m.MoveDown());
  m.SelectCurrent(0);
  EXPECT_FALSE(m.MoveUp());
  EXPECT_TRUE(m.MoveDown());
  EXPECT_EQ(m.Current(), (std::vector<int>{3, 2, 1, -1}));
  // The selection follows the moved item from index 0 to index 1.
  EXPECT_EQ(m.CurrentSelection(), 1);
  EXPECT_TRUE(m.MoveUp());
  EXPECT_EQ(m.Current(), (std::vector<int>{2, 3, 1, -1}));
}

TEST(ToolbarCustomize, OkWritesTheListWithItsEndAndReportsImageChanges) {
  settings::IniDocument ini;
  ini.Parse("[ToolBar]\nB0=0\nB1=4\nB2=5\nB3=6\nB4=-1\n");
  ToolbarCustomizeModel m(ReadToolbarLayout(ini), TextMode::Labels, false, true);
  m.SelectCurrent(1);
  m.Remove();
  m.textMode = TextMode::SelectiveRight;
  auto result = m.Ok(ini);
  // Removing index 1 (button 4) leaves 0, 5, 6. B3 now holds the -1 end, and the B4 key left from
  // the five-entry list is deleted.
  EXPECT_EQ(ReadToolbarLayout(ini), (std::vector<int>{0, 5, 6}));
  EXPECT_EQ(ini.GetInt("ToolBar", "B3", 0), -1);
  EXPECT_FALSE(ini.HasKey("ToolBar", "B4"));
  EXPECT_EQ(result.textMode, TextMode::SelectiveRight);
  // Only a change of icon size or colour asks for new images; a change of text mode alone does
  // not.
  EXPECT_FALSE(result.rebuildImages);
  m.smallIcons = true;
  EXPECT_TRUE(m.Ok(ini).rebuildImages);
  m.smallIcons = false;
  m.colorIcons = false;
  EXPECT_TRUE(m.Ok(ini).rebuildImages);
}

}  // namespace
}  // namespace tavi::chrome
