/*
 * Tests the favorites tree against the fixture's temporary Favorites folder and a fake registry.
 * The tree covers listing a folder with its images, choosing pages to open, the startup folder,
 * most-favorite marks, renaming, moving, deleting and adding favorites, and writing a folder's
 * order. The order value written to the registry is read back by the tree listing and by the menu
 * build, so the two must agree.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FavoritesTestSupport.h"
#include "fakes/FakeRegistry.h"
#include "favorites/FavoritesBuild.h"
#include "favorites/FavoritesTree.h"
#include "favorites/FileOps.h"
#include "favorites/ShortcutFile.h"

using namespace tavi::favorites;
using namespace tavi::favorites::testing;

namespace {

class FavoritesTreeTest : public ::testing::Test {
 protected:
  // Fixture content: three shortcuts of two kinds (b.url marked most-favorite), a file that is not
  // a shortcut, a plain subfolder, and a subfolder whose marker file marks the folder itself
  // most-favorite.
  FavoritesTreeTest() {
    PutUrl(At("a.url"), "http://a/");
    PutUrl(At("b.url"), "http://b/", true);
    Put(At("l.desktop"), "[Desktop Entry]\nType=Link\nURL=http://l/\n");
    Put(At("doc.txt"), "x");
    PutUrl(At("News/n.url"), "http://n/");
    PutUrl(At("Best/x.url"), "http://x/");
    Put(At("Best/vornfolder.mic"), "[Vorn]\nMostFav=1\n");
  }
  std::string root() const { return dir.File("Favorites"); }
  std::string At(const std::string& rel) const { return root() + "/" + rel; }
  // Lists the root through the same fake registry the tests write to, so a stored order shows up
  // here; best keeps only most-favorites, yet folders are still listed.
  std::vector<std::string> Names(bool best = false) {
    std::vector<std::string> out;
    for (const TreeEntry& e : ReadTreeFolder(root(), root(), false, best, RegistryOrderSource(registry)))
      out.push_back(e.name);
    return out;
  }

  TempDir dir;
  tavi::fakes::FakeRegistry registry;
};

TEST_F(FavoritesTreeTest, EntriesInMenuOrderWithImages) {
  // With no stored order the expected listing is folders first, then files, each by name: Best,
  // News, a.url, b.url, doc.txt, l.desktop; text drops the extension.
  const auto entries = ReadTreeFolder(root(), root(), false, false, RegistryOrderSource(registry));
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0].name, "Best");
  EXPECT_EQ(entries[0].Image(), kTreeMostFolderImage);
  EXPECT_EQ(entries[0].Image(true), kTreeMostOpenFolderImage);
  EXPECT_EQ(entries[1].name, "News");
  EXPECT_EQ(entries[1].Image(true), kTreeOpenFolderImage);
  EXPECT_EQ(entries[2].text, "a");
  EXPECT_EQ(entries[2].Image(), kTreeFavoriteImage);
  EXPECT_EQ(entries[3].Image(), kTreeMostFavoriteImage);
  EXPECT_EQ(entries[4].text, "doc");
  EXPECT_EQ(Names(true), (std::vector<std::string>{"Best", "News", "b.url"}));  // folders always shown

  // Only entries with an address count, so folders and doc.txt give none; the third argument caps
  // the count (0 means no cap), and true keeps only most-favorites.
  EXPECT_EQ(TreeOpenPages(entries, false, 0), (std::vector<NamedPage>{{"http://a/", "a"}, {"http://b/", "b"}, {"http://l/", "l"}}));
  EXPECT_EQ(TreeOpenPages(entries, false, 2), (std::vector<NamedPage>{{"http://a/", "a"}, {"http://b/", "b"}}));
  EXPECT_EQ(TreeOpenPages(entries, true, 0), (std::vector<NamedPage>{{"http://b/", "b"}}));
}

TEST_F(FavoritesTreeTest, StartupFolder) {
  // With no start folder set, toggling stores the clicked one, and toggling it again clears it; a
  // subfolder is stored with a trailing "/", the root without one.
  EXPECT_EQ(ToggleStartFolder("", root(), root() + "/"), root());  // the root without a trailing "/"
  EXPECT_EQ(ToggleStartFolder(root(), root(), root()), "");
  const std::string news = ToggleStartFolder(root(), root(), At("News"));
  EXPECT_EQ(news, At("News/"));
  EXPECT_TRUE(IsStartFolder(news, root(), At("News/")));
  EXPECT_FALSE(IsStartFolder(news, root(), root()));
  EXPECT_FALSE(IsStartFolder("", root(), root()));

  ASSERT_EQ(AddToStartupFolder(At("a.url"), news), At("News/a.url"));
  EXPECT_FALSE(AddToStartupFolder(At("a.url"), news));        // never overwrites
  EXPECT_FALSE(AddToStartupFolder(At("News/n.url"), news));   // already in it
  EXPECT_FALSE(AddToStartupFolder(At("a.url"), ""));
}

TEST_F(FavoritesTreeTest, MostFavoriteMarks) {
  // The mark is flipped inside the .url file itself; a file that is no shortcut and a missing file
  // give two different results.
  EXPECT_EQ(ToggleMostFavorite(At("a.url")), MarkResult::Set);
  EXPECT_TRUE(ReadInternetShortcut(At("a.url"))->mostFavorite);
  EXPECT_EQ(ToggleMostFavorite(At("a.url")), MarkResult::Unset);
  EXPECT_EQ(ToggleMostFavorite(At("doc.txt")), MarkResult::NotAUrl);
  EXPECT_EQ(ToggleMostFavorite(At("gone.url")), MarkResult::Failed);
  // For a folder the mark lives in a marker file: News has none, so it is set, and Best has one,
  // so it is unset.
  EXPECT_EQ(ToggleFolderMostFavorite(At("News")), MarkResult::Set);
  EXPECT_TRUE(ReadFolderMarker(At("News")));
  EXPECT_EQ(ToggleFolderMostFavorite(At("Best")), MarkResult::Unset);
  // The marker file is no favorite.
  EXPECT_EQ(ListFolder(At("News"), false).files.size(), 1u);
}

TEST_F(FavoritesTreeTest, RenameMoveDeleteNeverReplaceOrEscape) {
  // The extension is kept and "/" becomes "-"; in "../Old" the leading dots become "_", so the
  // folder is named "__-Old" inside the root rather than landing above it.
  ASSERT_EQ(RenameEntry(At("a.url"), "A new/name"), At("A new-name.url"));
  EXPECT_FALSE(RenameEntry(At("A new-name.url"), "b"));  // b.url exists
  EXPECT_FALSE(RenameEntry(At("b.url"), "  "));
  ASSERT_EQ(RenameEntry(At("doc.txt"), "paper"), At("paper.txt"));  // keeps the part not shown
  ASSERT_EQ(RenameEntry(At("News/"), "../Old"), At("__-Old/"));

  // A move needs a different target folder, and true copies instead of moving. A folder cannot go
  // onto or into itself, but moves whole into another folder.
  EXPECT_FALSE(MoveEntry(At("b.url"), root(), false));             // same folder
  ASSERT_EQ(MoveEntry(At("b.url"), At("Best"), true), At("Best/b.url"));
  EXPECT_TRUE(Exists(At("b.url")));                                   // Ctrl: copied
  EXPECT_FALSE(MoveEntry(At("b.url"), At("Best"), false));            // never overwrites
  ASSERT_EQ(MoveEntry(At("paper.txt"), At("Best"), false), At("Best/paper.txt"));
  EXPECT_FALSE(Exists(At("paper.txt")));
  EXPECT_FALSE(MoveEntry(At("Best/"), At("Best/"), false));
  std::filesystem::create_directories(At("Best/Inner"));
  EXPECT_FALSE(MoveEntry(At("Best/"), At("Best/Inner"), false));     // never into itself
  ASSERT_EQ(MoveEntry(At("Best/"), At("__-Old"), false), At("__-Old/Best/"));

  // ".." is made safe the same way as in renames; the second call fails because "__" now exists.
  ASSERT_EQ(NewFolder(root(), ".."), At("__/"));
  EXPECT_FALSE(NewFolder(root(), ".."));
  EXPECT_FALSE(DeleteFavorite(At("__")));  // a folder is no favorite
  EXPECT_TRUE(DeleteFavorite(At("b.url")));
  // DeleteFolder refuses the root, its parent and the temp dir, and removes only a folder below
  // the root.
  EXPECT_FALSE(DeleteFolder(root(), root()));
  EXPECT_FALSE(DeleteFolder(root(), dir.path()));
  EXPECT_FALSE(DeleteFolder(root(), At("../")));
  EXPECT_TRUE(DeleteFolder(root(), At("__-Old/")));
  EXPECT_TRUE(Exists(root()));
  EXPECT_FALSE(Exists(At("__-Old")));
}

TEST_F(FavoritesTreeTest, AddFavoriteMakesTheNameSafe) {
  // ':', '"' and '?' become '_' and '/' becomes '-'. Adding the same title again rewrites the
  // address in the existing file instead of failing.
  ASSERT_EQ(AddFavorite(At("News"), "Page: \"1/2\"?", "http://p/"), At("News/Page_ _1-2__.url"));
  EXPECT_EQ(ReadInternetShortcut(At("News/Page_ _1-2__.url"))->url, "http://p/");
  ASSERT_EQ(AddFavorite(At("News"), "Page: \"1/2\"?", "http://q/"), At("News/Page_ _1-2__.url"));  // updated
  EXPECT_EQ(ReadInternetShortcut(At("News/Page_ _1-2__.url"))->url, "http://q/");
  // Only the leading ".." becomes "__"; once "/" is "-", the later ".." parts are plain text and
  // the file stays in the root.
  ASSERT_EQ(AddFavorite(root(), "../../../x", "http://x/"), At("__-..-..-x.url"));
  EXPECT_FALSE(AddFavorite(root(), "", "http://x/"));
  EXPECT_FALSE(AddFavorite(At("missing"), "n", "http://x/"));
}

TEST_F(FavoritesTreeTest, ReorderingWritesTheOrderTheMenuThenShows) {
  // Drop "b.url" onto "Best": it goes before it.
  const auto order = MoveBefore(registry, root(), root(), "b.url", "Best", false);
  // MoveBefore rewrites the whole folder order with b.url ahead of Best and returns it; the tree
  // listing must show exactly that order.
  EXPECT_EQ(order, (std::vector<std::string>{"b.url", "Best", "News", "a.url", "doc.txt", "l.desktop"}));
  EXPECT_EQ(Names(), order);
  // Every entry of the folder is in the value, positions counted over both kinds.
  const auto entries = ParseOrder(*registry.GetBinary(OrderKeyFor(""), kOrderValueName));
  // The value holds one entry per item, with positions counted across folders and files (Best is
  // 1); files carry the archive attribute and their real size.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[1].longName, "Best");
  EXPECT_EQ(entries[1].attributes, kAttrDirectory);
  EXPECT_EQ(entries[0].attributes, kAttrArchive);
  EXPECT_EQ(entries[0].fileSize, std::filesystem::file_size(At("b.url")));

  // The menu shows the same order.
  SnapshotRequest request;
  request.root = root();
  // The menu build reads the same registry order through a snapshot, so its folders and favorites
  // must come out in that order too.
  const FavoritesBuild build = BuildFavorites(TakeSnapshot(request, RegistryOrderSource(registry)), BuildSettings{});
  std::vector<std::string> menu;
  for (const FavoriteItem& i : build.menu)
    if (i.kind == FavoriteKind::Folder || i.kind == FavoriteKind::Favorite) menu.push_back(BaseName(i.path));
  EXPECT_EQ(menu, order);

  // An unknown name changes nothing and returns empty; ResetOrder removes the value, so the
  // default folders-then-files order returns.
  EXPECT_TRUE(MoveBefore(registry, root(), root(), "gone", "Best", false).empty());
  ResetOrder(registry, root(), root());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Best", "News", "a.url", "b.url", "doc.txt", "l.desktop"}));

  // A subfolder has its own value; a folder outside the root writes none.
  PutUrl(At("Best/y.url"), "http://y/");
  // Best gets its own key; writing for a folder outside the root (its parent here) must leave the
  // root's key absent.
  EXPECT_EQ(MoveBefore(registry, root(), At("Best"), "y.url", "x.url", false), (std::vector<std::string>{"y.url", "x.url"}));
  EXPECT_TRUE(registry.GetBinary(OrderKeyFor("Best"), kOrderValueName));
  WriteTreeOrder(registry, root(), dir.path(), {"Favorites"}, false);
  EXPECT_FALSE(registry.GetBinary(OrderKeyFor(""), kOrderValueName));
}

}  // namespace
