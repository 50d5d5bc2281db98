#include <gtest/gtest.h>

#include "FavoritesTestSupport.h"
#include "commands/CommandId.h"
#include "favorites/FavoritesCommands.h"
#include "favorites/ShortcutFile.h"
#include "settings/KeyTable.h"
#include "settings/Options.h"

using namespace tavi;
using namespace tavi::favorites;
using namespace tavi::favorites::testing;
using Strings = std::vector<std::string>;

namespace {

class FavoritesCommandsTest : public ::testing::Test {
 protected:
  FavoritesCommandsTest()
      : options(settings::DefaultOptions({})), groups(dir.File("groups")), commands(MakeDeps()) {
    for (int i = 1; i <= 5; ++i) PutUrl(At("News/" + std::to_string(i) + ".url"), "http://n" + std::to_string(i) + "/", i == 2);
    PutUrl(At("a.url"), "http://a/");
    Put(dir.File("groups/Five.cgp"), "[TabsetGroup]\r\nblank1=http://g1/\r\nblank2=http://g2/\r\nblank3=http://g3/\r\n"
                                     "blank4=http://g4/\r\nblank5=http://g5/\r\n");
    Rebuild();
    commands.RegisterWith(router);
  }

  std::string root() const { return dir.File("Favorites"); }
  std::string At(const std::string& rel) const { return root() + "/" + rel; }
  void Rebuild() {
    SnapshotRequest request;
    request.root = root();
    menu.Install(BuildFavorites(TakeSnapshot(request, nullptr), BuildSettings{}));
  }
  int IdOf(const std::string& path) const {
    for (const FavoriteItem& i : menu.build().menu)
      if (i.path == path) return i.commandId;
    return 0;
  }

  FavoritesCommands::Deps MakeDeps() {
    FavoritesCommands::Deps d{options, menu, groups, rebuild, root()};
    d.ctrlHeld = [this] { return ctrl; };
    d.activePage = [this] { return active; };
    d.pageFor = [this](const commands::CommandContext& c) { return c.tabWindow ? std::optional<PageRef>(tabPage) : active; };
    d.navigateActive = [this](const std::string& a) { log.push_back("navigate " + a); };
    d.openWindow = [this](const std::string& a) { log.push_back("window " + a); };
    d.startFile = [this](const std::string& a) { log.push_back("start " + a); };
    d.openAll = [this](const std::vector<NamedPage>& all) { opened.push_back(all); };
    d.openPages = [this] { return pages; };
    d.runAddFavorite = [this](AddFavoriteDialogModel& m) {
      shownName = m.name;
      if (!answer) return false;
      if (!typedName.empty()) m.name = typedName;
      return true;
    };
    d.runGroupUrl = [this](GroupUrlDialogModel& m) {
      shownName = m.name;
      return answer;
    };
    d.chooseGroupFile = [this] { return answer ? std::optional<std::string>(dir.File("groups/Saved")) : std::nullopt; };
    d.runOrganizeGroups = [this](OrganizeGroupsModel& m) {
      if (!m.groups().empty()) m.ToggleTick(0);
      return answer;
    };
    d.chooseImport = [this] { return std::optional<BookmarkFileRequest>({dir.File("in.html"), At("News")}); };
    d.chooseExport = [this] { return std::optional<BookmarkFileRequest>({dir.File("out.html"), ""}); };
    d.favoritesChanged = [this] { ++favoritesChanged; };
    d.groupsChanged = [this] { ++groupsChanged; };
    d.settingsChanged = [this] { ++settingsChanged; };
    d.imported = [this](const ImportResult& r, bool readable) { imported = readable ? r.favorites : -1; };
    return d;
  }

  TempDir dir;
  settings::Options options;
  FavoritesMenuModel menu;
  GroupsFolder groups;
  RebuildTrigger rebuild;
  FavoritesCommands commands;
  commands::CommandRouter router;

  bool ctrl = false, answer = true;
  std::optional<PageRef> active = PageRef{"http://page/", "A page: \"1/2\""};
  PageRef tabPage{"http://tab/", "tab=title"};
  std::vector<OpenPage> pages;
  std::string typedName, shownName;
  Strings log;
  std::vector<std::vector<NamedPage>> opened;
  int favoritesChanged = 0, groupsChanged = 0, settingsChanged = 0, imported = 0;
};

TEST_F(FavoritesCommandsTest, OpensFavoritesAndFolders) {
  const int a = IdOf(At("a.url"));
  ASSERT_NE(a, 0);
  options.favoritesInNewWindow = 0;
  EXPECT_TRUE(router.Execute(a, {}));
  ctrl = true;
  EXPECT_TRUE(router.Execute(a, {}));
  EXPECT_EQ(log, (Strings{"navigate http://a/", "window http://a/"}));

  // The root's folder commands are k = 0; "News" is filled when opened.
  ASSERT_TRUE(menu.Fill(ListFolder(At("News"), false), BuildSettings{}));
  options.maxWins = 2;
  EXPECT_TRUE(router.Execute(4096 + 1, {}));
  EXPECT_TRUE(router.Execute(4736 + 1, {}));
  // Each page with the favorite's name, which its tab shows until it loads.
  EXPECT_EQ(opened, (std::vector<std::vector<NamedPage>>{{{"http://n1/", "1"}, {"http://n2/", "2"}}, {{"http://n2/", "2"}}}));
  EXPECT_FALSE(router.Query(4096 + 2, {}).enabled);
}

TEST_F(FavoritesCommandsTest, StartupFavoritesAndGroups) {
  EXPECT_FALSE(router.Query(commands::CommandId::OpenStartupFavorites, {}).enabled);
  options.startFolder = At("News/");
  options.maxWins = 3;
  EXPECT_TRUE(router.Execute(commands::CommandId::OpenStartupFavorites, {}));
  commands.OpenFolder(options.startFolder, true);
  // A group opens whole, whatever "MaxWins" says.
  options.maxWins = 1;
  commands.OpenGroup("Five");
  commands.OpenGroup("");
  commands.OpenGroup("missing");
  EXPECT_EQ(opened, (std::vector<std::vector<NamedPage>>{
                        {{"http://n1/", "1"}, {"http://n2/", "2"}, {"http://n3/", "3"}},
                        {{"http://n2/", "2"}},
                        {{"http://g1/", ""}, {"http://g2/", ""}, {"http://g3/", ""}, {"http://g4/", ""}, {"http://g5/", ""}}}));
}

TEST_F(FavoritesCommandsTest, AddsTheCurrentPage) {
  const int addHere = 25120;  // the root's
  EXPECT_TRUE(router.Query(addHere, {}).enabled);
  EXPECT_TRUE(router.Execute(addHere, {}));
  EXPECT_EQ(shownName, "A page_ _1-2_");
  EXPECT_EQ(ReadInternetShortcut(At("A page_ _1-2_.url"))->url, "http://page/");
  EXPECT_TRUE(rebuild.Requested());
  EXPECT_EQ(favoritesChanged, 1);

  typedName = "../mine";
  EXPECT_TRUE(commands.AddToFavorites({"http://tab/", "whatever"}));
  EXPECT_EQ(ReadInternetShortcut(At("__-mine.url"))->url, "http://tab/");

  answer = false;
  EXPECT_FALSE(commands.AddToFavorites({"http://x/", "x"}));
  EXPECT_FALSE(Exists(At("x.url")));
  active.reset();
  EXPECT_FALSE(router.Query(addHere, {}).enabled);
  EXPECT_FALSE(router.Query(commands::CommandId::AddToFavorites, {}).enabled);
}

class NoTarget : public commands::CommandTarget {
 public:
  bool Execute(int, const commands::CommandContext&) override { return false; }
  commands::CommandState Query(int) const override { return {}; }
};

TEST_F(FavoritesCommandsTest, GroupsMenusAndCommands) {
  const auto items = commands.GroupsMenu();
  ASSERT_EQ(items, (std::vector<GroupMenuItem>{{24577, "1. Five", true}}));
  EXPECT_TRUE(router.Execute(24577, {}));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(router.Query(24578, {}).enabled);

  // From the tab menu: the tab's page, its title as the member's name.
  ASSERT_EQ(commands.AddToGroupMenu().front().id, 24833);
  NoTarget tab;
  commands::CommandContext fromTab;
  fromTab.tabWindow = &tab;
  EXPECT_TRUE(router.Execute(24833, fromTab));
  EXPECT_EQ(shownName, "tab=title");
  EXPECT_EQ(groups.Read("Five")->members.back(), (GroupMember{"tab_title", "http://tab/"}));
  EXPECT_TRUE(router.Execute(24833, {}));  // from the main menu: the active page
  EXPECT_EQ(groups.Read("Five")->members.back(), (GroupMember{"A page: \"1/2\"", "http://page/"}));
}

TEST_F(FavoritesCommandsTest, SavesWindowsAsAGroup) {
  EXPECT_TRUE(router.Execute(commands::CommandId::SaveWindowsAsGroup, {}));  // no tabs: nothing
  EXPECT_EQ(groupsChanged, 0);
  pages = {{"http://1/", "one", true}, {"", "", false}, {"http://3/", "three", true}};
  EXPECT_TRUE(router.Execute(commands::CommandId::SaveWindowsAsGroup, {}));
  EXPECT_EQ(groups.Addresses("Saved"), (Strings{"http://1/", "http://3/"}));
  EXPECT_EQ(groups.Read("Saved")->members.back().name, "blank3");
  EXPECT_EQ(groupsChanged, 1);
  // Closing every window and opening the group gives the same pages in order.
  commands.GroupsMenu();
  EXPECT_TRUE(router.Execute(24578, {}));
  EXPECT_EQ(opened.back(), (std::vector<NamedPage>{{"http://1/", ""}, {"http://3/", ""}}));
}

TEST_F(FavoritesCommandsTest, OrganizeGroupsStoresTheStartupGroupOnlyOnClose) {
  answer = false;  // Esc
  EXPECT_TRUE(router.Execute(commands::CommandId::OrganizeGroups, {}));
  EXPECT_EQ(options.startGroup, "");
  EXPECT_EQ(settingsChanged, 0);
  answer = true;  // "Close"
  EXPECT_TRUE(router.Execute(commands::CommandId::OrganizeGroups, {}));
  EXPECT_EQ(options.startGroup, "Five");
  EXPECT_EQ(settingsChanged, 1);
  EXPECT_EQ(groupsChanged, 1);
}

TEST_F(FavoritesCommandsTest, ImportAndExportBookmarks) {
  Put(dir.File("in.html"), "<DL><DT><A HREF=\"http://imported/\">Imported</A></DL>");
  EXPECT_TRUE(router.Execute(commands::CommandId::ImportFavorites, {}));
  EXPECT_EQ(imported, 1);
  EXPECT_EQ(ReadInternetShortcut(At("News/Imported.url"))->url, "http://imported/");
  EXPECT_TRUE(rebuild.Requested());
  EXPECT_TRUE(router.Execute(commands::CommandId::ExportFavorites, {}));
  const std::string html = Get(dir.File("out.html"));
  EXPECT_NE(html.find("<A HREF=\"http://imported/\">Imported</A>"), std::string::npos);
  EXPECT_NE(html.find("<A HREF=\"http://a/\">a</A>"), std::string::npos);
}

TEST_F(FavoritesCommandsTest, BestSwitch) {
  EXPECT_FALSE(router.Query(commands::CommandId::FavoritesBest, {}).checked);
  EXPECT_TRUE(router.Execute(commands::CommandId::FavoritesBest, {}));
  EXPECT_TRUE(router.Query(commands::CommandId::FavoritesBest, {}).checked);
  EXPECT_EQ(options.openMostFavorites, 1);
  EXPECT_EQ(settingsChanged, 1);
  EXPECT_EQ(favoritesChanged, 1);
}

}  // namespace
