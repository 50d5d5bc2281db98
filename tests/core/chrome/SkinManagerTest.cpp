/*
 * Tests the skin colour parser and SkinManager's scan, selection and lookup of values from
 * skin.ini files in a temporary skins folder. It includes the fallback to the caller's default
 * when no skin is in force or a value is absent.
 */
#include "chrome/SkinManager.h"

#include <gtest/gtest.h>

#include "LanguageTestSupport.h"

namespace tavi::chrome {
namespace {

TEST(SkinColor, ReadsTheThreeFormsAndFallsBack) {
  constexpr ColorRef def = 0x123456;
  struct Case {
    const char* value;
    ColorRef expected;
  };
  // Hex needs six digits in either case, so a three-digit or invalid hex value gives the default.
  // Junk before '#' is skipped, and a two-part comma list still parses, giving 1*65536+2*256.
  const Case cases[] = {
      {"#FF0000", MakeColorRef(255, 0, 0)},  {"#00ff80", MakeColorRef(0, 255, 128)},
      {"255,0,0", MakeColorRef(0, 0, 255)},  {"255", MakeColorRef(255, 0, 0)},
      {"#FFF", def},                         {"#GG0000", def},
      {"  x#FF0000", MakeColorRef(255, 0, 0)}, {"1,2", 1u * 65536 + 2 * 256},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSkinColor(c.value, def), c.expected) << c.value;
}

TEST(SkinManager, NoSkinGivesEveryDefault) {
  // With no skins folder and no selection, every lookup returns the caller's default.
  SkinManager skins;
  EXPECT_EQ(skins.GetSkinInt("TOOLBAR", "STATUS_BAR_HEIGHT", 22), 22);
  EXPECT_EQ(skins.GetSkinString("Toolbar", "MAIN_HOT_BIG_PATH", ""), "");
  EXPECT_EQ(skins.GetSkinColor("TOPBAR", "BK_COLOR", 7), 7u);
  EXPECT_TRUE(skins.SkinFolder().empty());
}

TEST(SkinManager, ScansSelectsAndLooksUp) {
  testing::TempFolder temp;
  const auto root = temp.path() / "skin";
  // Folders a and b share a name, so it is listed once. Folders without a Name or without skin.ini
  // are not offered, and the list comes back as Classic, Same.
  testing::WriteFile(root / "a" / "skin.ini", "[General]\nName=Same\n[topbar]\nBK_COLOR=#0000FF\n");
  testing::WriteFile(root / "b" / "skin.ini", "[General]\nName=Same\n[topbar]\nBK_COLOR=#0000FF\n");
  testing::WriteFile(root / "c" / "skin.ini", "[General]\nName=Classic\n[TOOLBAR]\nSTATUS_BAR_HEIGHT=30\n");
  testing::WriteFile(root / "noname" / "skin.ini", "[General]\n");
  testing::WriteFile(root / "noini" / "other.txt", "x");
  SkinManager skins;
  skins.SetSkinsFolder(root);
  skins.Scan();
  EXPECT_EQ(skins.ListSkins(), (std::vector<std::string>{"Classic", "Same"}));

  EXPECT_TRUE(skins.SelectSkin("Classic"));
  EXPECT_EQ(skins.SkinFolder(), root / "c");
  // Section names match regardless of case.
  EXPECT_EQ(skins.GetSkinInt("toolbar", "STATUS_BAR_HEIGHT", 22), 30);
  // Classic's file has no TOPBAR section, so the default comes back and nothing remains from
  // another skin.
  EXPECT_EQ(skins.GetSkinColor("TOPBAR", "BK_COLOR", 7), 7u);
  EXPECT_FALSE(skins.SelectSkin("Classic")) << "the current skin is not reloaded";
  EXPECT_TRUE(skins.SelectSkin("Same"));
  EXPECT_EQ(skins.GetSkinColor("TOPBAR", "BK_COLOR", 7), MakeColorRef(0, 0, 255));
  // An empty name returns to the built-in look.
  EXPECT_TRUE(skins.SelectSkin(""));
  EXPECT_EQ(skins.GetSkinColor("TOPBAR", "BK_COLOR", 7), 7u);
  // A name no folder offers (a stored skin that was deleted) is the built-in look.
  ASSERT_TRUE(skins.SelectSkin("Classic"));
  EXPECT_TRUE(skins.SelectSkin("Gone"));
  EXPECT_EQ(skins.Current(), "");
  EXPECT_EQ(skins.GetSkinInt("TOOLBAR", "STATUS_BAR_HEIGHT", 22), 22);
  // Selecting the name already in force returns false, even when that name fell back to the
  // built-in look.
  EXPECT_FALSE(skins.SelectSkin("Gone"));

  SkinManager empty;
  empty.SetSkinsFolder(temp.path() / "missing");
  empty.Scan();
  EXPECT_TRUE(empty.ListSkins().empty());
}

}  // namespace
}  // namespace tavi::chrome
