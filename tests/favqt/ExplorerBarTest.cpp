/*
 * Tests for the explorer bar's panes, its page commands and the SQLite history store. ExplorerTest
 * starts from the fakes' dependencies and swaps in callbacks that record each address into
 * vectors. Each test drives the widgets by real clicks, keys, drag events or RunCommand, then
 * checks those vectors, the files under the temporary favorites root, or the fakes' state. The
 * helpers read an item's children as text, find a child by its text, click the centre of an item,
 * and stand in for a drag by sending enter, move and drop events in that order.
 */
#include <QDateTime>
#include <QPixmap>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <memory>

#include "CommandToolBar.h"
#include "ExplorerBar.h"
#include "FavQtSupport.h"
#include "HistoryListingStore.h"
#include "SiteIcons.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeHistoryListing.h"
#include "fakes/FakeRegistry.h"
#include "favorites/FavoritesCommands.h"
#include "favorites/FavoritesTree.h"
#include "favorites/GroupFile.h"
#include "favorites/ShortcutFile.h"
#include "commands/MessageId.h"

namespace tavi::favqt {
namespace {

class ExplorerTest : public ExplorerFakesTest {
 protected:
  void SetUp() override {
    ExplorerFakesTest::SetUp();
    // The callbacks below replace the ones from the fakes, so tests can see where each address
    // went.
    deps = std::make_unique<qt::ExplorerDeps>(ExplorerDepsOnFakes());
    deps->history = &history;
    // Read at each call, so a test can change activeWindow after SetUp.
    deps->hasActiveWindow = [this] { return activeWindow; };
    deps->navigateActive = [this](const std::string& a) { navigated.push_back(a); };
    deps->openWindow = [this](const std::string& a) { opened.push_back(a); };
    deps->startFile = [this](const std::string& a) { started.push_back(a); };
    // Keeps only the addresses: one vector for each open-all call.
    deps->openAll = [this](const std::vector<favorites::NamedPage>& pages) {
      std::vector<std::string> urls;
      for (const favorites::NamedPage& p : pages) urls.push_back(p.url);
      openedAll.push_back(urls);
    };
    deps->ctrlHeld = [] { return false; };
    // Answers every group-URL dialog with true without showing one.
    deps->runGroupUrl = [](favorites::GroupUrlDialogModel&) { return true; };
    deps->addFavorite = [this](const favorites::PageRef& p) { addedFavorites.push_back(p.url); };
    // Counted so a test can check how many times the settings changed; the startup-folder test
    // expects 2 after two toggles.
    deps->settingsChanged = [this] { ++settingsChanges; };
  }

  static std::vector<std::string> Children(QTreeWidgetItem* item) {
    std::vector<std::string> out;
    // Column 0 text in display order, so tests can compare the order of entries.
    for (int i = 0; i < item->childCount(); ++i) out.push_back(item->child(i)->text(0).toStdString());
    return out;
  }
  static QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text) {
    for (int i = 0; i < item->childCount(); ++i)
      if (item->child(i)->text(0) == text) return item->child(i);
    return nullptr;
  }
  // A real click on an item of a shown tree.
  static void Click(QTreeWidget* tree, QTreeWidgetItem* item) {
    // Scrolled first, so that visualItemRect gives an on-screen rectangle for the click.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  }
  // Drops the favorite `path` at a point of the tree's viewport, as a drag
  // would: it enters the view (which makes the view the drop target), moves
  // to the point and drops.
  static void DropAt(qt::FavoritesTreeWidget* tree, const std::string& path, QPoint pos,
                     Qt::KeyboardModifiers modifiers = {}) {
    QMimeData mime;
    // The favorite's path is the whole payload, under the tree's own MIME type.
    mime.setData(QLatin1String(qt::FavoritesTreeWidget::kMimeType), QByteArray::fromStdString(path));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, actions, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(pos, actions, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree->viewport(), &move);
    QDropEvent drop(pos, actions, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(tree->viewport(), &drop);
  }
  // Reads the folder through the registry's order source, so the result is the stored order, not
  // the widget's. Names keep their extensions.
  std::vector<std::string> OrderOnDisk(const std::string& folder) {
    std::vector<std::string> names;
    for (const favorites::TreeEntry& e :
         favorites::ReadTreeFolder(root, folder, false, false, favorites::RegistryOrderSource(registry)))
      names.push_back(e.name);
    return names;
  }

  fakes::FakeHistoryListing history;
  std::unique_ptr<qt::ExplorerDeps> deps;
  // A window is active unless a test says otherwise.
  bool activeWindow = true;
  std::vector<std::string> navigated, opened, started, addedFavorites;
  std::vector<std::vector<std::string>> openedAll;
  int settingsChanges = 0;
};

TEST_F(ExplorerTest, TheFavoritesPaneShowsTheFolderInMenuOrderAndAClickOpensTheFavorite) {
  Favorite("b.url", "http://b.example/");
  // The third argument marks A as most favorite. "Best" keeps A and hides b later in this test.
  Favorite("A.url", "http://a.example/", true);
  Favorite("Docs/inner.url", "http://inner.example/");
  // The trailing slash matches the form the startup-folder command stores, and the Docs item is
  // expected bold because of it.
  options.startFolder = root + "/Docs/";
  // 0 sends a clicked favorite to the active window through navigateActive instead of openWindow.
  options.favoritesInNewWindow = 0;
  qt::FavoritesPane pane(*deps);
  pane.resize(300, 400);
  pane.show();
  QTreeWidgetItem* top = pane.rootItem();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->text(0), QStringLiteral("Favorites"));
  // The folder comes before the favorites.
  EXPECT_EQ(Children(top), (std::vector<std::string>{"Docs", "A", "b"}));
  QTreeWidgetItem* docs = Child(top, QStringLiteral("Docs"));
  EXPECT_TRUE(docs->font(0).bold());
  EXPECT_FALSE(top->font(0).bold());

  // A favorite opens in the active window (FavInNewWindow off).
  Click(pane.tree(), Child(top, QStringLiteral("b")));
  EXPECT_EQ(navigated, std::vector<std::string>{"http://b.example/"});
  EXPECT_TRUE(opened.empty());
  // A folder opens on a click, read then.
  Click(pane.tree(), docs);
  EXPECT_TRUE(docs->isExpanded());
  // Docs's children are read only when it opens.
  EXPECT_EQ(Children(docs), std::vector<std::string>{"inner"});
  // "Best" (through the favorites commands): only most favorites (and folders) stay.
  favorites::FavoritesMenuModel menu;
  // Registered with the same router the pane's tool bar asks, so the Best button is enabled and
  // checked through these commands.
  favorites::FavoritesCommands commands({.options = options, .menu = menu, .groups = groups, .rebuild = rebuild});
  commands.RegisterWith(router);
  QToolButton* best = qobject_cast<QToolButton*>(
      pane.toolBar()->widgetForAction(pane.toolBar()->ActionFor(commands::ToInt(commands::CommandId::FavoritesBest))));
  ASSERT_TRUE(best);
  EXPECT_EQ(best->text(), QStringLiteral("Best"));
  ASSERT_TRUE(WaitFor([&] { return best->isEnabled(); }));  // the bar asks the router again
  QTest::mouseClick(best, Qt::LeftButton);
  // One click sets openMostFavorites to 1.
  EXPECT_EQ(options.openMostFavorites, 1);
  EXPECT_TRUE(best->isChecked());
  // b is not most favorite, so it is hidden; the folder and A stay.
  EXPECT_EQ(Children(pane.rootItem()), (std::vector<std::string>{"Docs", "A"}));
  // Unregistered before the local commands object goes out of scope.
  router.Unregister(commands);
}

TEST_F(ExplorerTest, AFavoriteInThePaneShowsItsSitesIconOnceItIsRead) {
  // The icon cache lives in the temporary folder, so each test starts with an empty one.
  const std::string cache = Path("Profile/SiteIcons/");
  QPixmap green(16, 16);
  green.fill(Qt::green);
  {
    qt::SiteIcons earlier(cache);
    // Stored for the site's root address, while the favorite below points at a page of that site.
    earlier.Store(QUrl(QStringLiteral("http://green.example/")), QIcon(green));
    // Waits for the disk write, so the icon is on disk before this instance is destroyed and a new
    // one reads the same folder.
    earlier.WaitForDisk();
  }
  Favorite("Green.url", "http://green.example/page");
  Favorite("Plain.url", "http://plain.example/");
  qt::SiteIcons icons(cache);
  deps->siteIcons = &icons;
  qt::FavoritesPane pane(*deps);
  // Samples the centre pixel of the 16x16 icon.
  const auto centre = [](QTreeWidgetItem* item) { return item->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8); };
  QTreeWidgetItem* site = Child(pane.rootItem(), QStringLiteral("Green"));
  QTreeWidgetItem* plain = Child(pane.rootItem(), QStringLiteral("Plain"));
  ASSERT_TRUE(site && plain);
  // The icon comes in after the pane is built, so the test polls for it.
  EXPECT_TRUE(WaitFor([&] { return centre(site) == QColor(Qt::green); }));
  // Lets any pending disk work and queued events finish, so the check below is not made too early.
  icons.WaitForDisk();
  QCoreApplication::processEvents();
  EXPECT_NE(centre(plain), QColor(Qt::green));
  // Plain gets some icon, just not the green one.
  EXPECT_FALSE(plain->icon(0).isNull());
}

TEST_F(ExplorerTest, DroppingAFavoriteReordersItsFolderOrMovesItIntoAnother) {
  Favorite("a.url", "http://a.example/");
  Favorite("b.url", "http://b.example/");
  Favorite("c.url", "http://c.example/");
  Folder("Sub");
  qt::FavoritesPane pane(*deps);
  pane.resize(300, 400);
  pane.show();
  QTreeWidgetItem* top = pane.rootItem();
  // The folder Sub comes before the favorites, which are in name order.
  ASSERT_EQ(Children(top), (std::vector<std::string>{"Sub", "a", "b", "c"}));

  // "c" dropped on the upper part of "a": it goes before "a", and the order is stored.
  const QRect a = pane.tree()->visualItemRect(Child(top, QStringLiteral("a")));
  // One pixel below the top edge of a counts as its upper part, so c goes in before a.
  DropAt(pane.tree(), root + "/c.url", QPoint(a.center().x(), a.top() + 1));
  EXPECT_EQ(Children(pane.rootItem()), (std::vector<std::string>{"Sub", "c", "a", "b"}));
  // The stored order uses file names, and the folder stays first.
  EXPECT_EQ(OrderOnDisk(root), (std::vector<std::string>{"Sub", "c.url", "a.url", "b.url"}));
  // Reordering asks for the menus to be rebuilt.
  EXPECT_TRUE(rebuild.Requested());

  // "b" dropped on the middle of the folder "Sub": its file moves there.
  const QRect sub = pane.tree()->visualItemRect(Child(pane.rootItem(), QStringLiteral("Sub")));
  // The centre of a folder row counts as "into", not "before".
  DropAt(pane.tree(), root + "/b.url", sub.center());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(root + "/b.url")));
  const auto moved = favorites::ReadInternetShortcut(root + "/Sub/b.url");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->url, "http://b.example/");
  // b leaves the root level of the tree along with its file.
  EXPECT_EQ(Children(pane.rootItem()), (std::vector<std::string>{"Sub", "c", "a"}));
}

TEST_F(ExplorerTest, TheContextMenusMarkRenameAndGroupFavorites) {
  Favorite("b.url", "http://b.example/");
  // A file that is not a ".url" still shows, named without its extension.
  Write("Favorites/notes.txt", "text");
  Folder("Docs");
  // The groups folder must exist before a group can be made in it.
  groups.Ensure();
  ASSERT_TRUE(groups.Create("Mine"));
  qt::FavoritesPane pane(*deps);
  pane.resize(300, 400);
  pane.show();
  QTreeWidgetItem* b = Child(pane.rootItem(), QStringLiteral("b"));
  ASSERT_TRUE(b);

  // Most favorite: written into the file; the item's menu then offers to unset it.
  pane.RunCommand(b, commands::ToInt(commands::CommandId::FavSetMostFavorite));
  EXPECT_TRUE(favorites::ReadInternetShortcut(root + "/b.url")->mostFavorite);
  // Built after the flag is written, so the menu offers to unset it.
  std::unique_ptr<QMenu> menu = pane.ContextMenu(b);
  std::vector<std::string> texts = Texts(menu.get());
  EXPECT_NE(std::find(texts.begin(), texts.end(), language.GetString(messages::kUnsetMostFavorite)),
            texts.end());
  // Not a ".url": the message says so.
  pane.RunCommand(Child(pane.rootItem(), QStringLiteral("notes")),
                  commands::ToInt(commands::CommandId::FavSetMostFavorite));
  // The message goes through the fake frame UI, which records one box.
  ASSERT_EQ(frameUi.boxes.size(), 1u);
  EXPECT_EQ(frameUi.boxes[0].text, language.GetString(messages::kNotAUrl));

  // "&Add to Group" lists the groups; choosing one adds the favorite.
  QMenu* toGroup = menu->actions()[0]->menu();
  ASSERT_TRUE(toGroup);
  // Groups are listed with a 1-based number before the name.
  EXPECT_EQ(Texts(toGroup), std::vector<std::string>{"1. Mine"});
  // kAddToGroupFirst stands for the first listed group, here Mine.
  pane.RunCommand(b, favorites::kAddToGroupFirst);
  EXPECT_EQ(groups.Addresses("Mine"), std::vector<std::string>{"http://b.example/"});

  // The startup folder: set, shown bold, and cleared when chosen again.
  QTreeWidgetItem* docs = Child(pane.rootItem(), QStringLiteral("Docs"));
  // The stored startup folder is the full path with a trailing slash.
  pane.RunCommand(docs, commands::ToInt(commands::CommandId::FavFolderSetStartup));
  EXPECT_EQ(options.startFolder, root + "/Docs/");
  EXPECT_TRUE(docs->font(0).bold());
  // Choosing the startup folder again clears it.
  pane.RunCommand(docs, commands::ToInt(commands::CommandId::FavFolderSetStartup));
  EXPECT_EQ(options.startFolder, "");
  EXPECT_FALSE(docs->font(0).bold());
  // Each toggle calls settingsChanged once: set, then clear.
  EXPECT_EQ(settingsChanges, 2);

  // F2 renames in place; the file follows the typed name.
  pane.tree()->setCurrentItem(b);
  pane.tree()->setFocus();
  // F2 opens an inline editor inside the tree's viewport.
  QTest::keyClick(pane.tree(), Qt::Key_F2);
  auto* editor = pane.tree()->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Renamed"));
  QTest::keyClick(editor, Qt::Key_Return);
  // Polled, because the file may be renamed after the Return key is handled.
  EXPECT_TRUE(WaitFor([&] { return QFile::exists(QString::fromStdString(root + "/Renamed.url")); }));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(root + "/b.url")));
  // The same item is renamed in place; the pointer b is still valid.
  EXPECT_EQ(b->text(0), QStringLiteral("Renamed"));

  // A renamed startup folder stays the startup folder.
  pane.RunCommand(docs, commands::ToInt(commands::CommandId::FavFolderSetStartup));
  pane.RunCommand(docs, commands::ToInt(commands::CommandId::FavRename));
  editor = pane.tree()->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Papers"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The startup option follows the folder to its new name.
  EXPECT_TRUE(WaitFor([&] { return options.startFolder == root + "/Papers/"; })) << options.startFolder;
  EXPECT_TRUE(QFileInfo(QString::fromStdString(root + "/Papers")).isDir());
}

TEST_F(ExplorerTest, TheHistoryTreeGroupsVisitsByPeriodAndSiteAndOpensAPage) {
  // Each visit time is measured from now, so the "Today" and weeks-ago groups hold whenever the
  // test runs.
  const int64_t now = QDateTime::currentSecsSinceEpoch();
  // The last visit is 30 days old, so it falls into a " Weeks ago" period.
  history.records = {{"http://a.example/x", "Page X", now},
                     {"https://b.example/docs/intro.html", "", now},
                     {"mailto:someone@example.com", "", now - 60},  // no site: not shown
                     {"http://a.example/old", "Old", now - 30 * 86400}};
  // 1 sends a clicked history page to openWindow.
  options.historyInNewWindow = 1;
  qt::HistoryPane pane(*deps);
  pane.resize(300, 400);
  pane.show();
  // The tree is filled from the fake listing here.
  pane.Refresh();
  QTreeWidget* tree = pane.tree();
  // Two periods: Today and the weeks-ago one. The mailto visit adds nothing.
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem* today = tree->topLevelItem(0);
  EXPECT_EQ(today->text(0), QStringLiteral("Today"));
  EXPECT_EQ(Children(today), (std::vector<std::string>{"a.example", "b.example"}));
  // With an empty title, the entry shows the last part of the path.
  EXPECT_EQ(Children(Child(today, QStringLiteral("b.example"))), std::vector<std::string>{"intro.html"});
  EXPECT_TRUE(tree->topLevelItem(1)->text(0).endsWith(QStringLiteral(" Weeks ago")));

  QTreeWidgetItem* pageX = Child(Child(today, QStringLiteral("a.example")), QStringLiteral("Page X"));
  ASSERT_TRUE(pageX);
  // Both levels are opened, so that the page row is visible for Click.
  today->setExpanded(true);
  pageX->parent()->setExpanded(true);
  Click(tree, pageX);
  EXPECT_EQ(opened, std::vector<std::string>{"http://a.example/x"});

  pane.RunCommand(pageX, commands::ToInt(commands::CommandId::HistoryUrlAddToFavorites));
  EXPECT_EQ(addedFavorites, std::vector<std::string>{"http://a.example/x"});
  // Deleting a.example under Today removes only the visits in that period: "old" is not removed.
  pane.RunCommand(Child(tree->topLevelItem(0), QStringLiteral("a.example")),
                  commands::ToInt(commands::CommandId::HistoryFolderDelete));
  EXPECT_EQ(history.removed, std::vector<std::string>{"http://a.example/x"});
  EXPECT_EQ(Children(tree->topLevelItem(0)), std::vector<std::string>{"b.example"});
}

TEST_F(ExplorerTest, TheFolderTreeShowsFoldersAndPageFilesAndOpensThem) {
  Write("site/index.html", "<html></html>");
  Write("site/notes.txt", "text");
  Write("site/picture.png", "png");
  Write("site/sub/deeper.htm", "<html></html>");
  // 1 sends an opened file to openWindow as a file URL.
  options.fileInNewWindow = 1;
  qt::FolderPane pane(*deps);
  // The folder tree starts from the given folders, one top-level item each.
  pane.SetTopFolders({Path("site")});
  pane.resize(300, 400);
  pane.show();
  QTreeWidgetItem* top = pane.tree()->topLevelItem(0);
  // The click opens the folder and reads it.
  Click(pane.tree(), top);
  // picture.png is not listed; sub comes before the files.
  EXPECT_EQ(Children(top), (std::vector<std::string>{"sub", "index.html", "notes.txt"}));

  Click(pane.tree(), Child(top, QStringLiteral("index.html")));
  // The file path is passed as a fully encoded file URL.
  EXPECT_EQ(opened, std::vector<std::string>{QUrl::fromLocalFile(QString::fromStdString(Path("site/index.html")))
                                                 .toString(QUrl::FullyEncoded)
                                                 .toStdString()});
  // A file gone since the tree was read.
  QFile::remove(QString::fromStdString(Path("site/notes.txt")));
  Click(pane.tree(), Child(top, QStringLiteral("notes.txt")));
  ASSERT_EQ(frameUi.boxes.size(), 1u);
  // The fake frame UI records the message, and nothing more is opened.
  EXPECT_EQ(frameUi.boxes[0].text, "Folder not found");
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ExplorerTest, TheBarsCommandsShowAndHideItsPagesAndItsStateIsStored) {
  qt::ExplorerBar bar(*deps);
  bar.RegisterWith(router);
  // An empty context is enough for the bar's commands.
  const commands::CommandContext none;
  EXPECT_FALSE(router.Query(commands::CommandId::ExplorerHistory, none).checked);
  ASSERT_TRUE(router.Execute(commands::CommandId::ExplorerHistory, none));
  EXPECT_EQ(bar.page(), qt::ExplorerBar::Page::History);
  EXPECT_TRUE(router.Query(commands::CommandId::ExplorerHistory, none).checked);
  EXPECT_EQ(bar.Caption(), "History");
  ASSERT_TRUE(router.Execute(commands::CommandId::ExplorerFolder, none));
  EXPECT_EQ(bar.page(), qt::ExplorerBar::Page::Folder);
  // Running the command of the page already shown closes it: no page, empty caption.
  ASSERT_TRUE(router.Execute(commands::CommandId::ExplorerFolder, none));
  EXPECT_EQ(bar.page(), qt::ExplorerBar::Page::None);
  EXPECT_EQ(bar.Caption(), "");

  // "Search" is not one of the bar's pages, so Restore refuses it.
  EXPECT_FALSE(bar.Restore("Search", 200));
  EXPECT_TRUE(bar.Restore("Favorites", 240));
  EXPECT_EQ(bar.page(), qt::ExplorerBar::Page::Favorites);
  // Only the page name is stored into expBar.
  bar.StoreInto(options);
  EXPECT_EQ(options.expBar, "Favorites");
}

TEST_F(ExplorerTest, TheSqliteStoreListsTitledVisitsAndKeepsAnOlderFile) {
  const QString file = QString::fromStdString(Path("history.sqlite"));
  {
    qt::SqlHistoryStore older(file);  // a file from before titles were kept
    ASSERT_TRUE(older.IsOpen());
    older.AddVisit("http://one.example/", "one.example/");
  }
  qt::SqlHistoryListingStore store(file);
  ASSERT_TRUE(store.ListingOpen());
  store.AddVisit("http://two.example/", "two.example/");
  store.SetTitle("http://two.example/", "Two");
  store.SetTitle("http://never.example/", "Never");  // not visited: not added
  std::vector<std::pair<std::string, std::string>> rows;
  for (const platform::HistoryRecord& r : store.ListVisits(10)) {
    rows.emplace_back(r.url, r.title);
    EXPECT_GT(r.lastVisit, 0);
  }
  // Sorted, because the test does not depend on the order of the listing.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{{"http://one.example/", ""},
                                                                   {"http://two.example/", "Two"}}));
  store.RemoveVisit("http://one.example/");
  ASSERT_EQ(store.ListVisits(10).size(), 1u);
  // A partial text matches inside the address.
  EXPECT_EQ(store.Suggest("two", 5), std::vector<std::string>{"http://two.example/"});
}

}  // namespace
}  // namespace tavi::favqt
