/*
 * Checks the start-up file helpers on temporary folders. MoveOldFiles moves files from the old
 * layout into place, CreatePrivateFolders and SeedProgramFolder set up owner-only folders and copy
 * shipped files, and ReadInternetShortcutUrl reads a shortcut's address. For the helpers that
 * return a list, an empty list means every step succeeded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StartupTestSupport.h"
#include "app/FolderSetup.h"

using namespace tavi::app;
using tavi::testing::TempDir;
namespace fs = std::filesystem;

// Read in binary so CRLF endings are compared byte for byte.
static std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FolderSetup, MovesOldFilesIntoPlace) {
  TempDir dir;
  dir.Write("vorn.ini", "[Settings]\r\nold=1\r\n");
  // The old root file replaces the copy already in Config.
  dir.Write("Config/vorn.ini", "[Settings]\r\nnew=1\r\n");  // overwritten by the old one
  dir.Write("urlfilter.ini", "[Filter]\r\n");
  dir.Write("vornskin/a/skin.ini", "[x]\r\n");
  AppPaths paths = AppPaths::FromProgramFolder(dir.Str());
  EXPECT_TRUE(MoveOldFiles(paths).empty());
  EXPECT_EQ(ReadAll(paths.settingsFile), "[Settings]\r\nold=1\r\n");
  EXPECT_FALSE(fs::exists(dir.Path() / "vorn.ini"));
  EXPECT_TRUE(fs::exists(paths.filterFile));
  EXPECT_FALSE(fs::exists(dir.Path() / "urlfilter.ini"));
  EXPECT_TRUE(fs::exists(dir.Path() / "skin/a/skin.ini"));
  EXPECT_FALSE(fs::exists(dir.Path() / "vornskin"));
  // A second run with nothing to move changes nothing.
  EXPECT_TRUE(MoveOldFiles(paths).empty());
  EXPECT_EQ(ReadAll(paths.settingsFile), "[Settings]\r\nold=1\r\n");
}

// When skin already exists, vornskin is left where it is and nothing is merged into skin.
TEST(FolderSetup, KeepsOldSkinFolderWhenTargetExists) {
  TempDir dir;
  dir.Write("vornskin/a.ini", "1");
  dir.Write("skin/b.ini", "2");
  MoveOldFiles(AppPaths::FromProgramFolder(dir.Str()));
  EXPECT_TRUE(fs::exists(dir.Path() / "vornskin/a.ini"));
  EXPECT_FALSE(fs::exists(dir.Path() / "skin/a.ini"));
}

TEST(FolderSetup, SettingsAndProfileFoldersAreTheOwnersOnly) {
  TempDir dir;
  const AppPaths paths = AppPaths::FromProgramFolder(dir.Str());
  EXPECT_TRUE(CreatePrivateFolders(paths).empty());
  // Masking with perms::all drops type bits, so only owner read, write and execute may remain.
  for (const std::string& folder : {paths.configFolder, paths.profileFolder})
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  // Seeding the shipped defaults afterwards keeps them private.
  TempDir shipped;
  shipped.Write("Config/Default.ini", "shipped");
  SeedProgramFolder(shipped.Str(), dir.Str());
  EXPECT_EQ(fs::status(paths.configFolder).permissions() & fs::perms::all, fs::perms::owner_all);
}

// A file the user already has is kept, and the shipped icons folder is not copied.
TEST(FolderSetup, SeedsWithoutOverwriting) {
  TempDir shipped, home;
  shipped.Write("Language/Deutsch.ini", "[General]\nName=Deutsch\n");
  shipped.Write("Default.ini", "shipped");
  home.Write("Default.ini", "mine");
  shipped.Write("icons/hicolor/16x16/apps/tavi.png", "png");
  EXPECT_TRUE(SeedProgramFolder(shipped.Str(), home.Str()).empty());
  EXPECT_FALSE(fs::exists(home.Path() / "icons"));  // installed for the desktop, not per user
  EXPECT_EQ(ReadAll(home.Path() / "Default.ini"), "mine");
  EXPECT_TRUE(fs::exists(home.Path() / "Language/Deutsch.ini"));
}

TEST(InternetShortcut, ReadsUrlOfItsSection) {
  TempDir dir;
  struct Case {
    std::string content, url;
  };
  // The rows show these rules. The section and key names ignore case, and spaces around "=" and
  // the value are trimmed. A URL outside the section is ignored. A longer address is cut to 2048
  // characters, and binary junk reads as empty.
  const Case cases[] = {
      {"[InternetShortcut]\r\nURL=http://a.example/\r\n", "http://a.example/"},
      {"[Other]\nURL=http://no/\n[internetshortcut]\nurl = http://b/ \n", "http://b/"},
      {"[InternetShortcut]\nIconIndex=0\n", ""},
      {"URL=http://outside/\n", ""},
      {"[InternetShortcut]\nURL=" + std::string(3000, 'x') + "\n", std::string(2048, 'x')},
      {std::string("\0\1\2[InternetShortcut]\x01\xff", 12), ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own file, f0.url and so on, so the cases never read one another's
    // content.
    std::string path = dir.Write("f" + std::to_string(n++) + ".url", c.content);
    EXPECT_EQ(ReadInternetShortcutUrl(path), c.url) << c.content;
  }
  // A missing file and a folder both read as an empty address.
  EXPECT_EQ(ReadInternetShortcutUrl(dir.Str() + "missing.url"), "");
  EXPECT_EQ(ReadInternetShortcutUrl(dir.Str()), "");  // a folder
}
