#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "FavoritesTestSupport.h"
#include "chrome/LanguagePack.h"
#include "favorites/FavoritesBuild.h"
#include "settings/KeyTable.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

using namespace tavi::favorites;
using namespace tavi::favorites::testing;

namespace {

// The menu as lines: "fav <id> <text>" ("!" for red), "folder <text>" with
// its items indented, "cmd <id> <text>", "sep", "wait" (a placeholder).
void Render(const std::vector<FavoriteItem>& items, std::string& out, int depth = 0) {
  for (const FavoriteItem& i : items) {
    out += std::string(static_cast<std::size_t>(2 * depth), ' ');
    switch (i.kind) {
      case FavoriteKind::Favorite: out += "fav " + std::to_string(i.commandId) + " " + i.text + (i.mostFavorite ? "!" : ""); break;
      case FavoriteKind::Folder: out += "folder " + i.text; break;
      case FavoriteKind::Command: out += "cmd " + std::to_string(i.commandId) + " " + i.text; break;
      case FavoriteKind::Separator: out += "sep"; break;
      case FavoriteKind::Placeholder: out += "wait"; break;
    }
    out += "\n";
    if (i.kind == FavoriteKind::Folder) Render(i.children, out, depth + 1);
  }
}

std::string Render(const std::vector<FavoriteItem>& items) {
  std::string out;
  Render(items, out);
  return out;
}

std::vector<uint8_t> Order(std::vector<std::pair<std::string, uint16_t>> entries) {
  std::vector<OrderEntry> out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    OrderEntry e;
    e.position = static_cast<uint32_t>(i);
    e.longName = entries[i].first;
    e.attributes = entries[i].second;
    e.type = entries[i].second & kAttrDirectory ? kOrderFolderType : kOrderFileType;
    out.push_back(e);
  }
  return SerializeOrder(out);
}

TEST(FavoritesOrder, OrderValueThenFoldersThenFilesByName) {
  FolderListing listing;
  listing.path = "/f/";
  listing.folders = {"zeta", "Alpha", "alpha", "Beta"};
  listing.files = {{"b.url"}, {"A.url"}, {"c.txt"}, {"a.url"}};
  auto arranged = [&](int start) {
    std::vector<std::string> out;
    for (const ArrangedEntry& e : ArrangeFolder(listing, start))
      out.push_back(e.isFolder ? listing.folders[e.index] + "/" : listing.files[e.index].name + "#" + std::to_string(e.number));
    return out;
  };
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> order;
    std::vector<std::string> expected;
  } cases[] = {
      // Numbers follow the name order of the files, names equal without
      // regard to case in their listed order; folders: small letters first.
      {"no Order value", std::nullopt, {"alpha/", "Alpha/", "Beta/", "zeta/", "A.url#10", "a.url#11", "b.url#12", "c.txt#13"}},
      {"placed by the Order value",
       Order({{"c.txt", kAttrArchive}, {"zeta", kAttrDirectory}, {"B.URL", 0}}),
       {"c.txt#13", "zeta/", "b.url#12", "alpha/", "Alpha/", "Beta/", "A.url#10", "a.url#11"}},
      {"a folder entry takes every folder of that name",
       Order({{"ALPHA", kAttrDirectory | kAttrSystem}}),
       {"Alpha/", "alpha/", "Beta/", "zeta/", "A.url#10", "a.url#11", "b.url#12", "c.txt#13"}},
      {"read-only archive (0x21) and unknown names match nothing",
       Order({{"b.url", 0x21}, {"gone.url", kAttrArchive}, {"a.url", kAttrArchive}}),
       {"A.url#10", "alpha/", "Alpha/", "Beta/", "zeta/", "a.url#11", "b.url#12", "c.txt#13"}},
      {"a file entry never takes a folder", Order({{"zeta", kAttrArchive}}),
       {"alpha/", "Alpha/", "Beta/", "zeta/", "A.url#10", "a.url#11", "b.url#12", "c.txt#13"}},
  };
  for (const Case& c : cases) {
    listing.order = c.order;
    EXPECT_EQ(arranged(10), c.expected) << c.what;
  }
}

TEST(FavoritesOrder, MenuTexts) {
  struct Case {
    std::string name;
    int menuSize;
    std::string expected;
  } cases[] = {
      {std::string(26, 'a'), 26, std::string(26, 'a')},
      {std::string(27, 'a'), 26, std::string(23, 'a') + "..."},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 4, "\xc3\xa9..."},  // characters, not bytes
      {"abcdef", 2, "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(CutMenuText(c.name, c.menuSize), c.expected) << c.name;
  EXPECT_EQ(FavoriteDisplayName("readme.html"), "readme.");
  EXPECT_EQ(FavoriteDisplayName("news.URL"), "news");
  EXPECT_EQ(FavoriteDisplayName("x.y"), "");
}

class FavoritesBuildTest : public ::testing::Test {
 protected:
  std::string root() const { return dir.File("Favorites"); }
  std::string At(const std::string& rel) const { return root() + "/" + rel; }

  FavoritesBuild Build(bool compact = false) {
    SnapshotRequest request;
    request.root = root();
    return BuildFavorites(TakeSnapshot(request, [this](const std::string& rel) -> std::optional<std::vector<uint8_t>> {
                            auto it = orders.find(rel);
                            if (it == orders.end()) return std::nullopt;
                            return it->second;
                          }),
                          settings, compact);
  }

  TempDir dir;
  BuildSettings settings;
  std::map<std::string, std::vector<uint8_t>> orders;
};

TEST_F(FavoritesBuildTest, OnePassBuildsMenuAndBars) {
  PutUrl(At("b.url"), "http://b/", true);
  PutUrl(At("a.url"), "http://a/");
  Put(At("readme.html"), "<p>");
  PutUrl(At("News/n1.url"), "http://n1/");
  PutUrl(At("Links/l1.url"), "http://l1/");
  PutUrl(At("Links/Sub/s.url"), "http://s/");
  Put(At(".hidden.url"), "");
  Put(At("vornfolder.mic"), "[Vorn]\nMostFav=1\n");

  const FavoritesBuild build = Build();
  EXPECT_EQ(Render(build.menu),
            "cmd 25122 Add URL here...\n"
            "cmd 4098 Open All Favorites\n"
            "cmd 4738 Open Most Favorites\n"
            "sep\n"
            "folder Links\n"
            "  cmd 25121 Add URL here...\n"
            "  cmd 4097 Open All Favorites\n"
            "  sep\n"
            "  folder Sub\n"
            "    cmd 25120 Add URL here...\n"
            "    cmd 4096 Open All Favorites\n"
            "    sep\n"
            "    fav 4996 s\n"
            "  fav 4995 l1\n"
            "folder News\n"
            "  wait\n"
            "fav 4992 a\n"
            "fav 4993 b!\n"
            "fav 4994 readme.\n");
  EXPECT_EQ(build.folderCommands,
            (std::vector<std::string>{At("Links/Sub/"), At("Links/"), root() + "/"}));
  EXPECT_EQ(build.nextItemNumber, 5);
  EXPECT_EQ(build.linksFolder, At("Links/"));

  ASSERT_EQ(build.favoritesBar.size(), 2u);
  EXPECT_EQ(build.favoritesBar[0], (BarButton{"Links", kFavoritesBarFolderButton, true, At("Links/"), "", true}));
  EXPECT_EQ(build.favoritesBar[1].text, "News");
  ASSERT_EQ(build.linksBar.size(), 2u);
  EXPECT_EQ(build.linksBar[0], (BarButton{"Sub", kLinksBarFolderButton, true, At("Links/Sub/"), "", true}));
  EXPECT_EQ(build.linksBar[1], (BarButton{"l1", 4995, false, "", "http://l1/", true}));

  EXPECT_FALSE(Build(true).favoritesBar[0].showImage);
}

TEST_F(FavoritesBuildTest, FoldersFillWhenFirstOpenedAndCommandsResolve) {
  PutUrl(At("a.url"), "http://a/");
  PutUrl(At("News/n2.url"), "http://n2/", true);
  PutUrl(At("News/n1.url"), "http://n1/");
  std::filesystem::create_directories(At("News/Deep"));

  FavoritesMenuModel model;
  model.Install(Build());
  ASSERT_TRUE(model.NeedsFill(At("News")));
  const FavoriteItem* news = model.Fill(ListFolder(At("News"), false), settings);
  ASSERT_TRUE(news);
  EXPECT_EQ(Render(news->children),
            "cmd 25121 Add URL here...\n"
            "cmd 4097 Open All Favorites\n"
            "cmd 4737 Open Most Favorites\n"
            "sep\n"
            "folder Deep\n"
            "  wait\n"
            "fav 4993 n1\n"
            "fav 4994 n2!\n");
  EXPECT_EQ(model.build().nextItemNumber, 3);
  EXPECT_FALSE(model.Fill(ListFolder(At("News"), false), settings));  // once per build
  EXPECT_TRUE(model.NeedsFill(At("News/Deep/")));

  struct Case {
    int id;
    std::optional<FavoriteCommand::Kind> kind;
    std::string path;
    bool most = false;
  } cases[] = {
      {4994, FavoriteCommand::Kind::OpenItem, At("News/n2.url")},
      {4097, FavoriteCommand::Kind::OpenFolder, At("News/")},
      {4737, FavoriteCommand::Kind::OpenFolder, At("News/"), true},
      {25120, FavoriteCommand::Kind::AddHere, root() + "/"},
      {32872, FavoriteCommand::Kind::OpenFolder, At("links/")},  // no links folder: the default name
      {32907, FavoriteCommand::Kind::OpenFolder, At("links/"), true},
      {4995, std::nullopt, ""},
      {4098, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    auto command = model.Resolve(c.id);
    ASSERT_EQ(command.has_value(), c.kind.has_value()) << c.id;
    if (!command) continue;
    EXPECT_EQ(command->kind, *c.kind) << c.id;
    EXPECT_EQ(command->path, c.path) << c.id;
    EXPECT_EQ(command->mostFavoritesOnly, c.most) << c.id;
  }
  EXPECT_EQ(model.Resolve(4994)->address, "http://n2/");
}

TEST_F(FavoritesBuildTest, SettingsAndEmptyFolders) {
  std::filesystem::create_directories(At("Links"));
  std::filesystem::create_directories(At("Empty"));
  // No file anywhere: the root gets no commands; the links folder gets its own.
  EXPECT_EQ(Render(Build().menu),
            "folder Empty\n"
            "  wait\n"
            "folder Links\n"
            "  cmd 25120 Add URL here...\n"
            "  sep\n");
  settings.displayAddFav = false;
  settings.displayOpenAll = false;
  PutUrl(At("a.url"), "http://a/");
  const FavoritesBuild build = Build();
  EXPECT_EQ(Render(build.menu), "folder Empty\n  wait\nfolder Links\nfav 4992 a\n");
  EXPECT_TRUE(build.folderCommands.empty());
}

TEST_F(FavoritesBuildTest, OrderValueOfTheRootAndAFolderLinkLoop) {
  PutUrl(At("a.url"), "http://a/");
  PutUrl(At("z.url"), "http://z/");
  PutUrl(At("Links/l.url"), "http://l/");
  std::filesystem::create_directory_symlink(At("Links"), At("Links/loop"));
  orders[""] = Order({{"z.url", kAttrArchive}, {"Links", kAttrDirectory}});
  settings.displayAddFav = settings.displayOpenAll = false;
  const FavoritesBuild build = Build();
  // The loop is read once: the folder it leads back to stays unfilled.
  EXPECT_EQ(Render(build.menu),
            "fav 4993 z\n"
            "folder Links\n"
            "  folder loop\n"
            "    wait\n"
            "  fav 4994 l\n"
            "fav 4992 a\n");
}

TEST_F(FavoritesBuildTest, ALargeLinksTreeReadsAsEachFolderDoesAlone) {
  // Enough files for the reading to be shared out, in folders of different
  // sizes; every tenth a most favorite, some not ".url" files, a big one.
  int n = 0;
  for (int f = 0; f < 12; ++f) {
    const std::string folder = At("Links/F" + std::to_string(f) + "/");
    for (int i = 0; i < 10 + 9 * f; ++i, ++n)
      PutUrl(folder + "p" + std::to_string(i) + ".url", "http://e/" + std::to_string(n), n % 10 == 0);
    Put(folder + "notes.txt", "text");
  }
  // Longer than one read: the address after 6,000 bytes is found.
  Put(At("Links/F3/big.url"), "[Other]\r\n" + std::string(6000, ';') + "\r\n[InternetShortcut]\r\nURL=http://big/\r\n");
  SnapshotRequest request;
  request.root = root();
  const FavoritesSnapshot snap = TakeSnapshot(request, nullptr);
  ASSERT_EQ(snap.folders.size(), 14u);  // the root, Links and its 12 folders
  std::size_t files = 0, most = 0;
  for (const FolderListing& listing : snap.folders) {
    const FolderListing alone = ListFolder(listing.path, false);
    EXPECT_EQ(listing.folders, alone.folders) << listing.path;
    EXPECT_EQ(listing.files, alone.files) << listing.path;
    for (const ListedFile& f : listing.files) {
      files += f.isUrl ? 1 : 0;
      most += f.mostFavorite ? 1 : 0;
      if (f.isUrl) EXPECT_FALSE(f.url.empty()) << listing.path << f.name;
    }
  }
  EXPECT_EQ(files, static_cast<std::size_t>(n) + 1);
  EXPECT_EQ(most, static_cast<std::size_t>((n + 9) / 10));
  const FolderListing* f3 = snap.Find(At("Links/F3/"));
  ASSERT_TRUE(f3);
  bool big = false;
  for (const ListedFile& f : f3->files) big = big || (f.name == "big.url" && f.url == "http://big/");
  EXPECT_TRUE(big);
}

TEST_F(FavoritesBuildTest, LinksFolderName) {
  std::filesystem::create_directories(At("Links"));
  std::filesystem::create_directories(At("Mine"));
  std::filesystem::create_directories(At("\xe9\x93\xbe\xe6\x8e\xa5"));
  EXPECT_EQ(FindLinksFolder(root(), "Mine"), At("Mine/"));
  EXPECT_EQ(FindLinksFolder(root(), "Missing"), At("\xe9\x93\xbe\xe6\x8e\xa5/"));
  EXPECT_EQ(FindLinksFolder(root(), "../../etc"), At("\xe9\x93\xbe\xe6\x8e\xa5/"));  // a name, never a path
  std::filesystem::remove(At("\xe9\x93\xbe\xe6\x8e\xa5"));
  EXPECT_EQ(FindLinksFolder(root(), std::nullopt), At("Links/"));
}

TEST(FavoritesSettings, FromOptionsAndTexts) {
  tavi::settings::Options options = tavi::settings::DefaultOptions({});
  options.showAddFavorite = 0;
  tavi::chrome::LanguagePack texts{"/nonexistent-language-folder", nullptr};
  const BuildSettings s = BuildSettingsFrom(options, texts);
  EXPECT_EQ(s.menuSize, 26);
  EXPECT_TRUE(s.displayOpenAll);
  EXPECT_FALSE(s.displayAddFav);
  EXPECT_EQ(s.openMostText, texts.GetString(tavi::messages::kOpenMostFavorites));
}

TEST(FavoritesMenus, ColumnBreaks) {
  struct Case {
    std::size_t count;
    int textHeight, available;
    bool favorites;
    std::vector<std::size_t> expected;
  } cases[] = {
      {5, 14, 200, true, {}},              // (5 + 3) rows of 20 fit
      {30, 14, 200, true, {7, 15, 23}},    // rows of max(14 + 4, 20); first break at 10 - 3, then every 8
      {30, 14, 200, false, {10, 21}},      // rows of 20; first at 10, then every 11
      {30, 14, 10, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
      {30, 14, 0, true, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColumnBreaks(c.count, c.textHeight, c.available, c.favorites), c.expected) << c.count << " " << c.available;
}

TEST(FavoritesMenus, RebuildIsDueAfterMoreThanThirtyIdlePasses) {
  RebuildTrigger trigger;
  EXPECT_FALSE(trigger.OnIdle());
  trigger.Request();
  for (int i = 0; i < 31; ++i) EXPECT_FALSE(trigger.OnIdle()) << i;
  EXPECT_TRUE(trigger.OnIdle());
  EXPECT_FALSE(trigger.Requested());
  EXPECT_FALSE(trigger.OnIdle());
}

TEST(FavoritesMenus, HowAFavoriteOpens) {
  TempDir dir;
  Put(dir.File("l.desktop"), "[Desktop Entry]\nType=Link\nURL=http://l/\n");
  using A = FavoriteOpen::Action;
  const FavoriteCommand url{FavoriteCommand::Kind::OpenItem, dir.File("a.url"), "http://a/", true, false};
  const FavoriteCommand link{FavoriteCommand::Kind::OpenItem, dir.File("l.desktop"), "", false, false};
  const FavoriteCommand doc{FavoriteCommand::Kind::OpenItem, dir.File("doc.pdf"), "", false, false};
  struct Case {
    const FavoriteCommand* item;
    int rule;
    bool ctrl, active;
    A action;
    std::string target;
  } cases[] = {
      {&url, 0, false, true, A::NavigateActive, "http://a/"},
      {&url, 1, false, true, A::OpenWindow, "http://a/"},
      {&url, 0, true, true, A::OpenWindow, "http://a/"},
      {&url, 0, false, false, A::OpenWindow, "http://a/"},
      {&link, 0, false, true, A::NavigateActive, "http://l/"},
      {&doc, 0, false, true, A::StartFile, dir.File("doc.pdf")},
  };
  for (const Case& c : cases) {
    const FavoriteOpen open = DecideFavoriteOpen(*c.item, c.rule, c.ctrl, c.active);
    EXPECT_EQ(open.action, c.action) << c.item->path << c.rule << c.ctrl << c.active;
    EXPECT_EQ(open.target, c.target);
  }
}

TEST(FavoritesMenus, OpeningAFolderTakesAtMostMaxWins) {
  TempDir dir;
  for (int i = 0; i < 150; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.url", i);
    PutUrl(dir.File(name), "http://" + std::to_string(i) + "/", i % 50 == 0);
  }
  const auto all = FolderPages(dir.path(), false, 100);
  ASSERT_EQ(all.size(), 100u);
  EXPECT_EQ(all.front(), (NamedPage{"http://0/", "000"}));
  EXPECT_EQ(all.back(), (NamedPage{"http://99/", "099"}));
  EXPECT_EQ(FolderPages(dir.path(), true, 0),
            (std::vector<NamedPage>{{"http://0/", "000"}, {"http://50/", "050"}, {"http://100/", "100"}}));

  TempDir other;
  PutUrl(other.File("a.url"), "http://a/", true);
  PutUrl(other.File("news.URL"), "http://news/");  // no Internet shortcut by its exact name, no link either
  Put(other.File("l.desktop"), "[Desktop Entry]\nType=Link\nURL=http://l/\n");
  PutUrl(other.File(".hidden.url"), "http://hidden/");
  PutUrl(other.File("sub/x.url"), "http://x/");
  Put(other.File("doc.txt"), "x");
  EXPECT_EQ(FolderPages(other.path(), false, 0), (std::vector<NamedPage>{{"http://a/", "a"}, {"http://l/", "l"}}));
  EXPECT_EQ(FolderPages(other.path(), true, 0), (std::vector<NamedPage>{{"http://a/", "a"}}));
  EXPECT_TRUE(FolderPages("", false, 0).empty());
}

}  // namespace
