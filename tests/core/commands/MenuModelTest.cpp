#include <gtest/gtest.h>

#include "commands/MenuModel.h"

using tavi::commands::MenuItem;

TEST(MenuModel, FindsCommandsInNestedPopups) {
  std::vector<MenuItem> items{
      MenuItem::Popup("&File", {MenuItem::Command(1, "&Open"), MenuItem::Separator()}),
      MenuItem::Popup("&View", {MenuItem::Popup("&Bars", {MenuItem::Command(7, "&Status")})})};
  ASSERT_NE(FindMenuItem(items, 7), nullptr);
  EXPECT_EQ(FindMenuItem(items, 7)->text, "&Status");
  EXPECT_EQ(FindMenuItem(items, 2), nullptr);
  EXPECT_EQ(FindMenuItem(items, 0), nullptr);  // separators and pop-ups carry no id
}
