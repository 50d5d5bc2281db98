/*
 * Exercises the favorites menu end to end. FavoritesBuilder reads the favorites tree off the UI
 * thread and installs the result into FavoritesMenuModel. FavoritesMenuFiller then renders the
 * model into a host menu and a Links bar, whose items run FavoritesCommands through the router.
 * The fixture records every navigate, open, start and open-all call, so a test can tell what a
 * triggered item did. The menu must be attached after a build, or be rendered again when the
 * builder signals an install, before its items can be found.
 */
#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QScreen>
#include <QSemaphore>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <memory>
#include <set>

#include "FavQtSupport.h"
#include "FavoritesMenus.h"
#include "FavoritesWorker.h"
#include "SiteIcons.h"
#include "app/FileRegistry.h"
#include "commands/CommandRouter.h"
#include "favorites/FavoritesCommands.h"
#include "favorites/MenuOrder.h"

namespace tavi::favqt {
namespace {

using favorites::OrderEntry;

// The favorites menu as the main window wires it: the model, the worker
// build, the commands behind the router and the filler of a menu whose
// first four items are fixed.
class MenusTest : public FavQtTest {
 protected:
  void SetUp() override {
    FavQtTest::SetUp();
    // The path and its Config folder are prepared for every test, but the file itself is left for
    // tests to write.
    registryFile = Path("Config/registry.ini");
    QDir().mkpath(QString::fromStdString(Path("Config")));
    // Each callback appends to its own vector, so which vector grew shows which action a trigger
    // took; openAll keeps only the addresses of the pages it receives.
    commands = std::make_unique<favorites::FavoritesCommands>(favorites::FavoritesCommands::Deps{
        .options = options,
        .menu = model,
        .groups = groups,
        .rebuild = rebuild,
        .favoritesRoot = root,
        .navigateActive = [this](const std::string& a) { navigated.push_back(a); },
        .openWindow = [this](const std::string& a) { opened.push_back(a); },
        .startFile = [this](const std::string& a) { started.push_back(a); },
        .openAll = [this](const std::vector<favorites::NamedPage>& pages) {
      std::vector<std::string> urls;
      for (const favorites::NamedPage& p : pages) urls.push_back(p.url);
      openedAll.push_back(urls);
    },
    });
    commands->RegisterWith(router);
    // Settings, hidden state and single-menu mode are read through callbacks at render time, so a
    // test can flip singleMenu and call Render again.
    filler = std::make_unique<qt::FavoritesMenuFiller>(qt::FavoritesMenuFiller::Deps{
        .model = model,
        .router = router,
        .context = [] { return commands::CommandContext{}; },
        .settings = [this] { return favorites::BuildSettingsFrom(options, language); },
        .showHidden = [] { return false; },
        .order = {},
        .singleMenu = [this] { return singleMenu; },
    });
    // These are the four fixed items ahead of the favorites; AttachMenu(&host, 4) later tells the
    // filler to leave the first four in place.
    host.addAction(QStringLiteral("&Add To Favorites..."));
    host.addAction(QStringLiteral("Organize Favorites..."));
    host.addMenu(QStringLiteral("Import/Export"));
    host.addSeparator();
  }

  qt::FavoritesBuildRequest Request() const {
    return {root, registryFile, false, favorites::BuildSettingsFrom(options, language), false};
  }

  // Builds on the worker and waits for the install.
  void Build(qt::FavoritesBuilder& builder) {
    // Counting before Start makes the wait succeed only on a new install, not on one left from an
    // earlier build.
    const int before = builder.installedCount();
    builder.Start(Request());
    ASSERT_TRUE(WaitFor([&] { return builder.installedCount() > before; }));
  }

  QMenu* Submenu(QMenu* menu, const QString& text) {
    QAction* a = ActionNamed(menu, text);
    return a ? a->menu() : nullptr;
  }

  std::string registryFile;
  favorites::FavoritesMenuModel model;
  favorites::GroupsFolder groups{Path("groups")};
  favorites::RebuildTrigger rebuild;
  commands::CommandRouter router;
  std::unique_ptr<favorites::FavoritesCommands> commands;
  std::unique_ptr<qt::FavoritesMenuFiller> filler;
  QMenu host{QStringLiteral("Favorites")};
  std::vector<std::string> navigated, opened, started;
  std::vector<std::vector<std::string>> openedAll;
  bool singleMenu = false;
};

// Makes an order entry for a plain file at a given position; positions 0 and 1 below put Zeta
// ahead of alpha.
OrderEntry FileEntry(uint32_t position, const std::string& name) {
  OrderEntry e;
  e.position = position;
  e.type = favorites::kOrderFileType;
  e.attributes = favorites::kAttrArchive;
  e.longName = name;
  return e;
}

// Rows of a widget's picture that hold a clearly red pixel.
bool HasRedPixel(const QImage& image, const QRect& rect) {
  // QRect's bottom and right are inclusive, so every pixel of the rect is visited. A colour counts
  // only with red above 200 and green and blue below 80: pure red (255,0,0) passes, while dark
  // text does not.
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
    }
  return false;
}

TEST_F(MenusTest, SeededFavoritesAppearInTheMenuAndTheLinksBarInTheirOrderAndOpen) {
  Favorite("alpha.url", "http://alpha.example/");
  Favorite("Zeta.url", "http://zeta.example/", /*most=*/true);
  Favorite("Folder Z/one.url", "http://one.example/");
  Favorite("Links/Site1.url", "http://site1.example/");
  Favorite("Links/Sub/Deep.url", "http://deep.example/");
  {
    // The stored menu order puts Zeta before alpha; the worker reads it from
    // its own copy of the registry file.
    app::FileRegistry registry(registryFile);
    // The registry object is destroyed at the end of this block, before the builder starts.
    favorites::WriteOrderValue(registry, "", {FileEntry(0, "Zeta.url"), FileEntry(1, "alpha.url")});
  }
  qt::FavoritesBuilder builder(model);
  filler->AttachMenu(&host, 4);
  // Each install triggers Render, so here the menu is attached before the build; later tests
  // instead attach after Build has returned.
  QObject::connect(&builder, &qt::FavoritesBuilder::installed, filler.get(), &qt::FavoritesMenuFiller::Render);
  qt::FavoritesBar links(qt::FavoritesBar::Kind::Links, *filler);
  filler->AttachBar(&links);
  Build(builder);

  // The four fixed items come first, then the three folder commands and a separator. Zeta precedes
  // alpha as stored, then the folders follow, all with ".url" dropped.
  EXPECT_EQ(Texts(&host), (std::vector<std::string>{"&Add To Favorites...", "Organize Favorites...", "Import/Export",
                                                    "-", "Add URL here...", "Open All Favorites",
                                                    "Open Most Favorites", "-", "Zeta", "alpha", "Folder Z", "Links"}));
  QAction* zeta = ActionNamed(&host, QStringLiteral("Zeta"));
  QAction* alpha = ActionNamed(&host, QStringLiteral("alpha"));
  ASSERT_TRUE(zeta && alpha);
  // Zeta was seeded as a most favorite, so it carries the kRed property while alpha does not.
  EXPECT_TRUE(zeta->property(qt::favorite_props::kRed).toBool());
  EXPECT_FALSE(alpha->property(qt::favorite_props::kRed).toBool());
  // The id the main menu's builder reads is the favorite's command.
  const int zetaId = qt::MenuBuilder::CommandIdOf(zeta);
  ASSERT_TRUE(model.Resolve(zetaId));
  EXPECT_EQ(model.Resolve(zetaId)->address, "http://zeta.example/");

  // Choosing it runs the command: no window is open, so a new one opens.
  zeta->trigger();
  EXPECT_EQ(opened, std::vector<std::string>{"http://zeta.example/"});

  // The Links Bar: the fixed button, then the links folder's folder and file.
  std::vector<std::string> buttons;
  for (QToolButton* b : links.Buttons()) buttons.push_back(b->text().toStdString());
  // The fixed button's text ends in a space; the Links folder's subfolder Sub comes before its
  // file Site1.
  EXPECT_EQ(buttons, (std::vector<std::string>{"Links ", "Sub", "Site1"}));
  links.show();
  QTest::mouseClick(links.Buttons()[2], Qt::LeftButton);
  EXPECT_EQ(opened.back(), "http://site1.example/");
  // A folder button drops its folder down.
  QTest::mouseClick(links.Buttons()[1], Qt::LeftButton);
  QMenu* drop = links.DropDown(links.Buttons()[1]);
  ASSERT_TRUE(drop);
  // The drop-down appears after the click returns, so the test waits for it to show.
  EXPECT_TRUE(WaitFor([&] { return drop->isVisible(); }));
  const std::vector<std::string> dropped = Texts(drop);
  EXPECT_NE(std::find(dropped.begin(), dropped.end(), "Deep"), dropped.end());
  drop->hide();
}

TEST_F(MenusTest, MostFavoritesAreDrawnRedInTheMainMenuAndInFolderMenus) {
  Favorite("Plain.url", "http://plain.example/");
  Favorite("Red.url", "http://red.example/", true);
  Favorite("Box/Inner red.url", "http://inner.example/", true);
  qt::FavoritesBuilder builder(model);
  Build(builder);
  filler->AttachMenu(&host, 4);

  // The menu is popped up and grabbed, so the check sees the pixels actually painted in each
  // action's rect, not just the property.
  host.popup(QPoint(0, 0));
  ASSERT_TRUE(WaitFor([&] { return host.isVisible(); }));
  const QImage picture = host.grab().toImage();
  EXPECT_TRUE(HasRedPixel(picture, host.actionGeometry(ActionNamed(&host, QStringLiteral("Red")))));
  EXPECT_FALSE(HasRedPixel(picture, host.actionGeometry(ActionNamed(&host, QStringLiteral("Plain")))));
  host.hide();

  // The nested favorite is checked in its own popup, showing that red drawing reaches folder menus
  // too.
  QMenu* box = Submenu(&host, QStringLiteral("Box"));
  ASSERT_TRUE(box);
  box->popup(QPoint(0, 0));
  ASSERT_TRUE(WaitFor([&] { return box->isVisible(); }));
  const QImage inner = box->grab().toImage();
  EXPECT_TRUE(HasRedPixel(inner, box->actionGeometry(ActionNamed(box, QStringLiteral("Inner red")))));
  box->hide();
}

TEST_F(MenusTest, AFolderOutsideTheLinksFolderIsReadWhenItsMenuIsAboutToShow) {
  Favorite("Top.url", "http://top.example/");
  Favorite("Later/b.url", "http://b.example/");
  Favorite("Later/a.url", "http://a.example/", true);
  qt::FavoritesBuilder builder(model);
  Build(builder);
  filler->AttachMenu(&host, 4);
  QMenu* later = Submenu(&host, QStringLiteral("Later"));
  ASSERT_TRUE(later);
  // Until opened: one disabled placeholder, and the model has not read it.
  ASSERT_EQ(later->actions().size(), 1);
  EXPECT_FALSE(later->actions()[0]->isEnabled());
  // The folder is keyed by its full path with a trailing slash.
  EXPECT_TRUE(model.NeedsFill(root + "/Later/"));
  // A file added now is found when the folder opens.
  Favorite("Later/c.url", "http://c.example/");

  // Showing the menu makes the fill read the folder from disk then, which is how c, added after
  // the build, appears.
  later->popup(QPoint(0, 0));
  ASSERT_TRUE(WaitFor([&] { return later->isVisible(); }));
  EXPECT_FALSE(model.NeedsFill(root + "/Later/"));
  EXPECT_EQ(Texts(later), (std::vector<std::string>{"Add URL here...", "Open All Favorites", "Open Most Favorites",
                                                    "-", "a", "b", "c"}));
  // Numbering goes on after the build's last number.
  QAction* a = ActionNamed(later, QStringLiteral("a"));
  // The build gave Top kFavoriteItemFirst; the fill continues after it, so a, the first file in
  // Later, gets kFavoriteItemFirst + 1.
  EXPECT_EQ(qt::MenuBuilder::CommandIdOf(a), favorites::kFavoriteItemFirst + 1);
  EXPECT_TRUE(a->property(qt::favorite_props::kRed).toBool());
  later->hide();

  // "Open Most Favorites" of the folder opens its most favorites through the queue.
  ActionNamed(later, QStringLiteral("Open Most Favorites"))->trigger();
  ASSERT_EQ(openedAll.size(), 1u);
  // Of a, b and c only a was seeded as most favorite, so one address is opened.
  EXPECT_EQ(openedAll[0], std::vector<std::string>{"http://a.example/"});
}

TEST_F(MenusTest, AFolderTallerThanTheScreenIsSplitIntoColumnsUnlessSingleMenuIsOn) {
  // The sizes are chosen so that Many overflows even when split into columns, Some fits once
  // split, and Few fits in one column.
  for (int i = 0; i < 1000; ++i) Favorite("Many/entry " + std::to_string(1000 + i) + ".url", "http://e.example/");
  for (int i = 0; i < 70; ++i) Favorite("Some/page " + std::to_string(100 + i) + ".url", "http://s.example/");
  Favorite("Few/one.url", "http://one.example/");
  qt::FavoritesBuilder builder(model);
  Build(builder);
  filler->AttachMenu(&host, 4);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

  enum class Layout { OneColumn, Columns, Scrolls };
  struct Case {
    bool singleMenu;
    const char* folder;
    Layout layout;
  };
  for (const Case& c : {
           Case{true, "Many", Layout::Scrolls},
           // 1,000 entries in columns would be far wider than this screen:
           // they scroll rather than run off its side out of reach.
           Case{false, "Many", Layout::Scrolls},
           Case{false, "Some", Layout::Columns},
           Case{true, "Some", Layout::Scrolls},
           Case{false, "Few", Layout::OneColumn},
       }) {
    SCOPED_TRACE(std::string(c.folder) + (c.singleMenu ? " SingleMenu" : " columns"));
    // The filler reads singleMenu through its callback, and Render rebuilds the submenus, so each
    // case sees its own setting.
    singleMenu = c.singleMenu;
    filler->Render();
    auto* menu = dynamic_cast<qt::FavoritesMenu*>(Submenu(&host, QString::fromLatin1(c.folder)));
    ASSERT_TRUE(menu);
    menu->popup(screen.topLeft());
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    // Never taller or wider than the screen.
    EXPECT_LE(menu->height(), screen.height());
    EXPECT_LE(menu->width(), screen.width());
    // Distinct left edges of the action rects count the columns actually laid out.
    std::set<int> lefts;
    for (QAction* a : menu->actions()) lefts.insert(menu->actionGeometry(a).left());
    QAction* last = menu->actions().back();
    switch (c.layout) {
      case Layout::Columns:
        // Side by side, each entry in sight.
        EXPECT_GT(menu->columns(), 1);
        EXPECT_EQ(static_cast<int>(lefts.size()), menu->columns());
        for (QAction* a : menu->actions())
          ASSERT_TRUE(menu->rect().contains(menu->actionGeometry(a))) << a->text().toStdString();
        break;
      case Layout::OneColumn:
        EXPECT_EQ(lefts.size(), 1u);
        EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(last)));
        break;
      case Layout::Scrolls:
        // One column; the last entry is below the visible part until the
        // menu scrolls to it.
        EXPECT_EQ(menu->columns(), 1);
        EXPECT_EQ(lefts.size(), 1u);
        // A last entry whose bottom lies below the menu's height is out of sight until the menu
        // scrolls.
        EXPECT_GT(menu->actionGeometry(last).bottom(), menu->height());
        // End makes the last entry active, which scrolls it into the visible part.
        QTest::keyClick(menu, Qt::Key_End);
        EXPECT_EQ(menu->activeAction(), last);
        EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(last)));
        break;
    }
    menu->hide();
  }
}

QIcon Filled(const QColor& color) {
  // A solid 16 by 16 pixmap, so every pixel of the icon has the given colour.
  QPixmap pix(16, 16);
  pix.fill(color);
  return QIcon(pix);
}

bool IsRed(const QIcon& icon) {
  const QImage image = icon.pixmap(16, 16).toImage();
  // Only the 2 by 2 centre is sampled, so a frame or border drawn around the icon does not change
  // the answer; a null pixmap never counts as red.
  return !image.isNull() && HasRedPixel(image, QRect(7, 7, 2, 2));
}

TEST_F(MenusTest, AFavoriteShowsTheIconItsSiteHadOnceItIsReadFromTheCache) {
  const std::string cache = Path("Profile/SiteIcons/");
  {
    // A page of the site showed its icon in an earlier run.
    qt::SiteIcons icons(cache);
    // The icon is stored under the lower-cased host, as the file name site.example.png checked
    // below shows. WaitForDisk blocks until the write has finished.
    icons.Store(QUrl(QStringLiteral("http://Site.Example/some/page.html")), Filled(Qt::red));
    icons.WaitForDisk();
  }
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(cache + "site.example.png")));
  // Another scheme and path on the same host still match the stored icon, because the key is the
  // host alone.
  Favorite("Site.url", "https://site.example/other");
  Favorite("Unknown.url", "http://unknown.example/");
  Favorite("Links/Bar site.url", "http://site.example/");
  qt::SiteIcons icons(cache);
  filler->SetSiteIcons(&icons);
  qt::FavoritesBuilder builder(model);
  Build(builder);
  filler->AttachMenu(&host, 4);
  qt::FavoritesBar links(qt::FavoritesBar::Kind::Links, *filler);
  filler->AttachBar(&links);

  QAction* site = ActionNamed(&host, QStringLiteral("Site"));
  QAction* unknown = ActionNamed(&host, QStringLiteral("Unknown"));
  ASSERT_TRUE(site && unknown);
  // The menu is there before the picture is read; then the item shows it.
  EXPECT_TRUE(WaitFor([&] { return IsRed(site->icon()); }));
  QAction* barSite = nullptr;
  for (QAction* a : links.actions())
    if (a->text() == QStringLiteral("Bar site")) barSite = a;
  ASSERT_TRUE(barSite);
  EXPECT_TRUE(WaitFor([&] { return IsRed(barSite->icon()); }));
  // No icon known: the theme's page icon stays.
  icons.WaitForDisk();
  QCoreApplication::processEvents();
  EXPECT_FALSE(IsRed(unknown->icon()));
  EXPECT_FALSE(unknown->icon().isNull());

  // A newly shown icon reaches the items of its site at once.
  icons.Store(QUrl(QStringLiteral("http://unknown.example/x")), Filled(Qt::red));
  // The icon may arrive at once or after queued events, so either counts.
  EXPECT_TRUE(IsRed(unknown->icon()) || WaitFor([&] { return IsRed(unknown->icon()); }));
  // Detached before the local SiteIcons goes out of scope, so the filler keeps no pointer to it.
  filler->SetSiteIcons(nullptr);
}

TEST(SiteIcons, TheCacheKeepsTheSitesSeenLast) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/SiteIcons/");
  QDir().mkpath(folder);
  // 505 icons of earlier runs, the oldest first.
  const QDateTime start = QDateTime::currentDateTime().addDays(-10);
  // With 505 old files plus one new icon, 506 files exist; trimming to 500 removes six, which must
  // be old0 to old5, the six oldest.
  for (int i = 0; i < 505; ++i) {
    QFile f(folder + QStringLiteral("old%1.example.png").arg(i));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush();  // written before its time is set
    // Times one second apart give a strict oldest-first order, with nothing tied.
    ASSERT_TRUE(f.setFileTime(start.addSecs(i), QFileDevice::FileModificationTime));
  }
  qt::SiteIcons icons(folder.toStdString());
  icons.Store(QUrl(QStringLiteral("https://new.example/")), Filled(Qt::red));
  icons.WaitForDisk();
  const QStringList left = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
  EXPECT_EQ(left.size(), 500);
  EXPECT_TRUE(left.contains(QStringLiteral("new.example.png")));
  EXPECT_TRUE(left.contains(QStringLiteral("old504.example.png")));
  EXPECT_FALSE(left.contains(QStringLiteral("old5.example.png")));  // among the six oldest
  // A damaged picture is no icon (and no harm).
  QFile damaged(folder + QStringLiteral("old504.example.png"));
  ASSERT_TRUE(damaged.exists());
  // The file holds the single byte "x", not a picture. Find gives a null icon both at once and
  // again after the background read has finished.
  EXPECT_TRUE(icons.Find(QStringLiteral("old504.example")).isNull());
  icons.WaitForDisk();
  QCoreApplication::processEvents();
  EXPECT_TRUE(icons.Find(QStringLiteral("old504.example")).isNull());
}

TEST(SiteIcons, OnlyAPlainHostNamesAFile) {
  struct Case {
    const char* address;
    const char* host;
  };
  // HostOf lower-cases, drops the port and turns Unicode into punycode. It returns empty for file
  // and about addresses, "..", IPv6 literals, underscores and empty input.
  for (const Case& c : {Case{"http://Example.ORG/a", "example.org"}, Case{"https://a-b.example:8080/", "a-b.example"},
                        Case{"http://xn--bcher-kva.example/", "xn--bcher-kva.example"},
                        Case{"http://b\xC3\xBC" "cher.example/", "xn--bcher-kva.example"}, Case{"file:///etc/passwd", ""},
                        Case{"http://../x", ""}, Case{"http://[::1]/", ""}, Case{"about:blank", ""},
                        Case{"http://a_b.example/", ""}, Case{"", ""}}) {
    EXPECT_EQ(qt::SiteIcons::HostOf(std::string(c.address)).toStdString(), c.host) << c.address;
  }
}

TEST_F(MenusTest, TheBuildRunsOnAWorkerAndTheLatestRequestWins) {
  Favorite("First.url", "http://first.example/");
  std::atomic<int> onUiThread{0}, runs{0};
  QSemaphore built, release;
  QThread* ui = QThread::currentThread();
  // This build function records whether it ran on the UI thread. It also holds the first run until
  // released, so the second Start arrives while the first is still busy.
  qt::FavoritesBuilder builder(model, [&](const qt::FavoritesBuildRequest& r) {
    if (QThread::currentThread() == ui) ++onUiThread;
    favorites::FavoritesBuild b = qt::RunFavoritesBuild(r);
    if (++runs == 1) {
      built.release();
      release.acquire();  // the first build ends only after the second request
    }
    return b;
  });
  bool installedOnUi = false;
  QObject::connect(&builder, &qt::FavoritesBuilder::installed, &builder,
                   [&] { installedOnUi = QThread::currentThread() == ui; });
  builder.Start(Request());
  // Waits until the first build has finished reading, so Second.url is added after that read.
  built.acquire();
  Favorite("Second.url", "http://second.example/");
  builder.Start(Request());
  release.release();
  // An install count of one after both runs finish means the first result was dropped.
  ASSERT_TRUE(WaitFor([&] { return builder.installedCount() == 1 && !builder.Busy(); }));
  EXPECT_EQ(onUiThread.load(), 0);
  EXPECT_EQ(runs.load(), 2);
  EXPECT_TRUE(installedOnUi);
  // Only the second result was installed: it has the file added in between.
  EXPECT_EQ(builder.installedCount(), 1);
  // Second sorts after First, so it takes kFavoriteItemFirst + 1, which exists only in the newer
  // build.
  ASSERT_TRUE(model.Resolve(favorites::kFavoriteItemFirst + 1).has_value());
  EXPECT_EQ(model.Resolve(favorites::kFavoriteItemFirst + 1)->address, "http://second.example/");
}

TEST_F(MenusTest, AResultWaitsWhileAPopupIsOpen) {
  Favorite("One.url", "http://one.example/");
  qt::FavoritesBuilder builder(model);
  QMenu open;
  open.addAction(QStringLiteral("busy"));
  open.popup(QPoint(0, 0));
  ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == &open; }));
  builder.Start(Request());
  // The build has finished on the worker, and the extra 300 ms lets queued events run, yet nothing
  // installs while the popup is active.
  builder.WaitForWorker();
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(builder.installedCount(), 0);
  open.hide();
  // Hiding the popup lets the held result install.
  EXPECT_TRUE(WaitFor([&] { return builder.installedCount() == 1; }));
  EXPECT_TRUE(model.Resolve(favorites::kFavoriteItemFirst).has_value());
}

TEST_F(MenusTest, ADamagedRegistryFileIsNeitherUsedNorMovedAside) {
  Favorite("b.url", "http://b.example/");
  Favorite("a.url", "http://a.example/");
  // Not a file the registry can read: a folder where the file should be.
  QDir().mkpath(QString::fromStdString(registryFile));
  qt::FavoritesBuilder builder(model);
  Build(builder);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(registryFile)).isDir());
  // The directory that stands in the file's place was neither replaced nor renamed: Config still
  // holds only that one entry.
  EXPECT_EQ(QDir(QString::fromStdString(Path("Config"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList{QStringLiteral("registry.ini")});
  ASSERT_GE(model.build().menu.size(), 2u);
  // Without a readable order the files fall back to name order, so a comes just before b, the last
  // entry.
  EXPECT_EQ(model.build().menu[model.build().menu.size() - 2].text, "a");
}

}  // namespace
}  // namespace tavi::favqt
