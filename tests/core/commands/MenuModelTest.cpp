#include <gtest/gtest.h>

#include "commands/Menus.h"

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

TEST(MenuBarMnemonics, AnAltAcceleratorKeepsItsLetter) {
  using namespace tavi::commands;
  Menu bar;
  bar.items = {MenuItem::Popup("&Datei", {}), MenuItem::Popup("&Ansicht", {}), MenuItem::Popup("&Bearbeiten", {}),
               MenuItem::Popup("&Zoom", {}), MenuItem::Popup("A&&B", {})};
  FreeAcceleratorMnemonics(bar);
  // Alt+D (address field) and Alt+Z (undo close) stay the program's.
  EXPECT_EQ(bar.items[0].text, "Da&tei");  // "a" is the mnemonic of "&Ansicht"
  EXPECT_EQ(bar.items[1].text, "&Ansicht");  // Alt+A is no accelerator
  EXPECT_EQ(bar.items[2].text, "&Bearbeiten");
  EXPECT_EQ(bar.items[3].text, "Z&oom");
  EXPECT_EQ(bar.items[4].text, "A&&B");  // no mnemonic at all
  // The English titles keep theirs.
  Menu english = MainMenu();
  const Menu before = english;
  FreeAcceleratorMnemonics(english);
  for (size_t i = 0; i < english.items.size(); ++i) EXPECT_EQ(english.items[i].text, before.items[i].text);
}
