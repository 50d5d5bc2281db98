#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "ExplorerBar.h"
#include "FavQtSupport.h"
#include "FavoriteItemMenu.h"
#include "FavoritesDialogs.h"
#include "FavoritesMenus.h"
#include "FavoritesWorker.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeRegistry.h"
#include "favorites/FavoritesCommands.h"
#include "favorites/ShortcutFile.h"

namespace tavi::favqt {
namespace {

std::string UrlOf(const std::string& file) {
  const auto info = favorites::ReadInternetShortcut(file);
  return info ? info->url : "<unreadable>";
}

// The Favorites menu, the Links Bar and the Favorites Bar as the main window
// wires them, with the entries' right-click menu.
class ItemMenuTest : public ExplorerFakesTest {
 protected:
  void SetUp() override {
    ExplorerFakesTest::SetUp();
    commandsTarget = std::make_unique<favorites::FavoritesCommands>(favorites::FavoritesCommands::Deps{
        .options = options,
        .menu = model,
        .groups = groups,
        .rebuild = rebuild,
        .favoritesRoot = root,
        .navigateActive = [this](const std::string& a) { navigated.push_back(a); },
        .openWindow = [this](const std::string& a) { opened.push_back(a); },
        .openAll = [this](const std::vector<favorites::NamedPage>& pages) {
      std::vector<std::string> urls;
      for (const favorites::NamedPage& p : pages) urls.push_back(p.url);
      openedAll.push_back(urls);
    },
    });
    commandsTarget->RegisterWith(router);
    filler = std::make_unique<qt::FavoritesMenuFiller>(qt::FavoritesMenuFiller::Deps{
        .model = model,
        .router = router,
        .context = [] { return commands::CommandContext{}; },
        .settings = [this] { return favorites::BuildSettingsFrom(options, language); },
        .showHidden = [] { return false; },
        .order = {},
    });
    qt::ExplorerDeps deps = ExplorerDepsOnFakes();
    deps.openWindow = [this](const std::string& a) { opened.push_back(a); };
    deps.startFile = [this](const std::string& a) { started.push_back(a); };
    deps.openAll = [this](const std::vector<favorites::NamedPage>& pages) {
      std::vector<std::string> urls;
      for (const favorites::NamedPage& p : pages) urls.push_back(p.url);
      openedAll.push_back(urls);
    };
    itemMenu = std::make_unique<qt::FavoriteItemMenu>(deps, [this] { ++changes; });
    filler->SetItemMenu(itemMenu.get());
    host.addAction(QStringLiteral("&Add To Favorites..."));
    host.addAction(QStringLiteral("Organize Favorites..."));
    host.addMenu(QStringLiteral("Import/Export"));
    host.addSeparator();
  }

  void Build() {
    model.Install(qt::RunFavoritesBuild(
        {root, Path("Config/registry.ini"), false, favorites::BuildSettingsFrom(options, language), false}));
    filler->Render();
  }

  // Chooses `text` in the next pop-up menu that shows it (the entry's menu).
  static void WhenPopupChoose(const QString& text) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QAction* action = nullptr;
      for (QAction* a : menu ? menu->actions() : QList<QAction*>{})
        if (a->text().remove(QLatin1Char('&')) == text) action = a;
      if (!action) return;
      timer->stop();
      timer->deleteLater();
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    });
    timer->start();
  }
  // Types `text` into the next dialog's first line edit and accepts it.
  static void WhenModalType(const QString& text, int edit = 0) {
    WhenModal([text, edit](QWidget* dialog) {
      const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
      ASSERT_GT(edits.size(), edit);
      edits[edit]->selectAll();
      QTest::keyClicks(edits[edit], text);
      QTest::keyClick(edits[edit], Qt::Key_Return);
    });
  }
  // A real right-click on an item of a shown menu.
  static void RightClick(QMenu* menu, const QString& text) {
    QAction* action = ActionNamed(menu, text);
    ASSERT_TRUE(action) << text.toStdString();
    QTest::mouseClick(menu, Qt::RightButton, {}, menu->actionGeometry(action).center());
    QCoreApplication::processEvents();  // the entry's menu, and what is chosen in it
  }
  static void RightClick(QToolButton* button) {
    QTest::mouseClick(button, Qt::RightButton);
    QCoreApplication::processEvents();
  }
  void ShowHost() {
    host.popup(QPoint(0, 0));
    ASSERT_TRUE(WaitFor([&] { return host.isVisible(); }));
  }
  static QToolButton* Button(qt::FavoritesBar& bar, const QString& text) {
    for (QToolButton* b : bar.Buttons())
      if (b->text() == text) return b;
    return nullptr;
  }
  bool Exists(const std::string& relative) const { return QFileInfo::exists(QString::fromStdString(Path(relative))); }

  favorites::FavoritesMenuModel model;
  std::unique_ptr<favorites::FavoritesCommands> commandsTarget;
  std::unique_ptr<qt::FavoritesMenuFiller> filler;
  std::unique_ptr<qt::FavoriteItemMenu> itemMenu;
  QMenu host{QStringLiteral("Favorites")};
  std::vector<std::string> navigated, opened, started;
  std::vector<std::vector<std::string>> openedAll;
  int changes = 0;
};

TEST_F(ItemMenuTest, RightClicksOnFavoritesMenuEntriesDeleteRenameOpenAndMakeFolders) {
  Favorite("Gone.url", "http://gone.example/");
  Favorite("Keep.url", "http://keep.example/");
  Folder("Box");
  Build();
  filler->AttachMenu(&host, 4);

  // Delete: the file goes, the entry with it, and the menus are to be rebuilt.
  ShowHost();
  WhenPopupChoose(QStringLiteral("Delete"));
  RightClick(&host, QStringLiteral("Gone"));
  EXPECT_FALSE(Exists("Favorites/Gone.url"));
  EXPECT_TRUE(Exists("Favorites/Keep.url"));
  EXPECT_FALSE(ActionNamed(&host, QStringLiteral("Gone"))->isVisible());
  EXPECT_TRUE(rebuild.Requested());
  EXPECT_EQ(changes, 1);
  // The right-click chose nothing itself, and the command closed the menu.
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(host.isVisible());

  // Rename: the file moves to the typed name, its extension kept.
  ShowHost();
  WhenPopupChoose(QStringLiteral("Rename"));
  WhenModalType(QStringLiteral("Kept"));
  RightClick(&host, QStringLiteral("Keep"));
  EXPECT_FALSE(Exists("Favorites/Keep.url"));
  ASSERT_TRUE(Exists("Favorites/Kept.url"));
  EXPECT_EQ(UrlOf(Path("Favorites/Kept.url")), "http://keep.example/");
  EXPECT_TRUE(ActionNamed(&host, QStringLiteral("Kept")));

  // Open: the favorite's own command (no window is active: a new one).
  ShowHost();
  WhenPopupChoose(QStringLiteral("Open"));
  RightClick(&host, QStringLiteral("Kept"));
  EXPECT_EQ(opened, std::vector<std::string>{"http://keep.example/"});

  // A folder's menu makes a new folder in it.
  ShowHost();
  WhenPopupChoose(QStringLiteral("New Folder..."));
  WhenModalType(QStringLiteral("Fresh"));
  RightClick(&host, QStringLiteral("Box"));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("Favorites/Box/Fresh"))).isDir());

  // A cancelled name changes nothing.
  ShowHost();
  WhenPopupChoose(QStringLiteral("Rename"));
  WhenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  RightClick(&host, QStringLiteral("Box"));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("Favorites/Box"))).isDir());
}

TEST_F(ItemMenuTest, RightClicksInAFolderMenuAndOnBarButtonsReachTheirEntries) {
  Favorite("Later/inner.url", "http://inner.example/");
  Favorite("Links/Site.url", "http://site.example/");
  Folder("Links/Empty");
  Favorite("Links/Full/x.url", "http://x.example/");
  Build();
  filler->AttachMenu(&host, 4);
  qt::FavoritesBar links(qt::FavoritesBar::Kind::Links, *filler);
  qt::FavoritesBar bar(qt::FavoritesBar::Kind::Favorites, *filler);
  filler->AttachBar(&links);
  filler->AttachBar(&bar);
  links.show();
  bar.show();

  // In a folder's own menu (read when it opens): "Open in New Window".
  QAction* later = ActionNamed(&host, QStringLiteral("Later"));
  ASSERT_TRUE(later && later->menu());
  QMenu* laterMenu = later->menu();
  laterMenu->popup(QPoint(0, 0));
  ASSERT_TRUE(WaitFor([&] { return laterMenu->isVisible(); }));
  WhenPopupChoose(QStringLiteral("Open in New Window"));
  RightClick(laterMenu, QStringLiteral("inner"));
  EXPECT_EQ(opened, std::vector<std::string>{"http://inner.example/"});

  // A Links Bar favorite: "Property..." changes its address in the file.
  QToolButton* site = Button(links, QStringLiteral("Site"));
  ASSERT_TRUE(site);
  WhenPopupChoose(QStringLiteral("Property..."));
  WhenModal([](QWidget* dialog) {
    auto* d = qobject_cast<qt::GroupUrlDialog*>(dialog);
    ASSERT_TRUE(d);
    d->urlEdit()->selectAll();
    QTest::keyClicks(d->urlEdit(), QStringLiteral("http://moved.example/"));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
  });
  RightClick(site);
  EXPECT_EQ(UrlOf(Path("Favorites/Links/Site.url")), "http://moved.example/");
  EXPECT_EQ(opened.size(), 1u);  // the right-click did not open it

  // A Links Bar folder: only an empty one can be deleted.
  QToolButton* full = Button(links, QStringLiteral("Full"));
  ASSERT_TRUE(full);
  bool deleteEnabled = true;
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, &deleteEnabled] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* del = menu ? ActionNamed(menu, QStringLiteral("Delete")) : nullptr;
    if (!del) return;
    timer->stop();
    timer->deleteLater();
    deleteEnabled = del->isEnabled();
    menu->close();
  });
  timer->start();
  RightClick(full);
  EXPECT_FALSE(deleteEnabled);
  EXPECT_TRUE(Exists("Favorites/Links/Full/x.url"));

  QToolButton* empty = Button(links, QStringLiteral("Empty"));
  ASSERT_TRUE(empty);
  WhenPopupChoose(QStringLiteral("Delete"));
  RightClick(empty);
  EXPECT_FALSE(Exists("Favorites/Links/Empty"));
  EXPECT_TRUE(WaitFor([&] { return !empty->isVisible(); }));

  // A Favorites Bar folder: "New Folder..." inside it.
  QToolButton* laterButton = Button(bar, QStringLiteral("Later"));
  ASSERT_TRUE(laterButton);
  WhenPopupChoose(QStringLiteral("New Folder..."));
  WhenModalType(QStringLiteral("Inside"));
  RightClick(laterButton);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("Favorites/Later/Inside"))).isDir());
  // Nothing dropped down: the right-click is the entry's menu only.
  EXPECT_FALSE(bar.DropDown(laterButton)->isVisible());
}

TEST_F(ItemMenuTest, ThePanesFolderMenuMakesANewFolder) {
  Favorite("Docs/a.url", "http://a.example/");
  qt::ExplorerDeps deps = ExplorerDepsOnFakes();
  qt::FavoritesPane pane(deps);
  pane.resize(300, 400);
  pane.show();
  QTreeWidgetItem* docs = pane.ItemOf(root + "/Docs/");
  ASSERT_TRUE(docs);
  WhenPopupChoose(QStringLiteral("New Folder..."));
  WhenModalType(QStringLiteral("Sub: one"));
  // What a right-click gives the tree's view.
  const QPoint at = pane.tree()->visualItemRect(docs).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane.tree()->viewport()->mapToGlobal(at));
  QApplication::sendEvent(pane.tree()->viewport(), &event);
  // The name is made a safe file name; the new folder shows in the tree.
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("Favorites/Docs/Sub_ one"))).isDir());
  EXPECT_TRUE(pane.ItemOf(root + "/Docs/Sub_ one/"));
  EXPECT_TRUE(rebuild.Requested());
}

}  // namespace
}  // namespace tavi::favqt
