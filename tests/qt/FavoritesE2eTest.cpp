#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "E2eSupport.h"
#include "ExplorerBar.h"
#include "FavoritesHost.h"
#include "FavoritesMenus.h"
#include "FavoritesWorker.h"
#include "MainWindow.h"
#include "MenuBuilder.h"
#include "TaviApp.h"
#include "app/MainFrame.h"
#include "commands/CommandId.h"
#include "commands/Menus.h"
#include "windows/WindowList.h"

using tavi::commands::CommandId;
using tavi::commands::ToInt;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// Favorites and groups of the real program: a favorites folder on disk in
// the menu and the bars, groups saved from the open windows and opened again.
class FavoritesE2e : public tavi::e2e::ProgramTest {
 protected:
  void Start(const QByteArray& more, const std::vector<QString>& addresses) {
    if (!more.isNull()) WriteSettings("ConfirmExit=0\r\nNextTab=0\r\n" + more);
    std::vector<std::string> args;
    for (const QString& a : addresses) args.push_back(a.toStdString());
    ASSERT_EQ(StartProgram(args), TaviApp::Outcome::Running);
    win().resize(900, 700);
  }
  void WriteFavorite(const QString& relative, const QString& url) {
    const QString path = home.path() + QStringLiteral("/Favorites/") + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[InternetShortcut]\r\nURL=" + url.toUtf8() + "\r\n");
  }
  tavi::app::MainFrame& frame() { return app->frame(); }
  QStringList Titles() {
    QStringList out;
    for (auto* f : frame().windowList().WindowsInTabOrder()) out << QString::fromStdString(f->PageTitle());
    return out;
  }
  static QAction* ActionNamed(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text().remove(QLatin1Char('&')) == text) return a;
    return nullptr;
  }
  // Answers the next file dialog with `path`.
  void AnswerFileDialog(const QString& path) {
    QTimer::singleShot(100, [path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // As the user does: the name typed into the field, then Enter.
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
      else dialog->selectFile(path);
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
  }
};

TEST_F(FavoritesE2e, AFavoritesFolderOnDiskFillsTheMenuAndTheLinksBarAndOpensItsPages) {
  WriteFavorite(QStringLiteral("News.url"), http.pageUrl(QStringLiteral("FromMenu")));
  WriteFavorite(QStringLiteral("Links/OnBar.url"), http.pageUrl(QStringLiteral("FromBar")));
  Start("", {http.pageUrl(QStringLiteral("First"))});
  ASSERT_TRUE(WaitFor([&] { return win().favoritesHost().builder()->installedCount() > 0; }));

  QMenu* menu = win().menuBuilder()->Popup(tavi::commands::popup::kFavorites);
  ASSERT_TRUE(menu);
  emit menu->aboutToShow();
  QAction* news = ActionNamed(menu, QStringLiteral("News"));
  ASSERT_TRUE(news) << "the Favorites menu lacks the favorite";
  news->trigger();
  ASSERT_TRUE(WaitFor([&] { return Titles().contains(QStringLiteral("FromMenu")); })) << qPrintable(Titles().join(','));

  // The Links Bar shows the links folder's favorite as a button.
  tavi::qt::FavoritesBar* links = nullptr;
  for (auto* bar : win().findChildren<tavi::qt::FavoritesBar*>())
    if (bar->kind() == tavi::qt::FavoritesBar::Kind::Links) links = bar;
  ASSERT_TRUE(links);
  QAction* button = nullptr;
  for (QAction* a : links->actions())
    if (a->text().remove(QLatin1Char('&')) == QStringLiteral("OnBar")) button = a;
  ASSERT_TRUE(button) << "the Links Bar lacks the favorite";
  button->trigger();
  ASSERT_TRUE(WaitFor([&] { return Titles().contains(QStringLiteral("FromBar")); })) << qPrintable(Titles().join(','));
}

TEST_F(FavoritesE2e, ARightClickOnAFavoriteOfTheMenuOrTheLinksBarDeletesItsFile) {
  WriteFavorite(QStringLiteral("Old news.url"), http.pageUrl(QStringLiteral("Old")));
  WriteFavorite(QStringLiteral("Links/Stale.url"), http.pageUrl(QStringLiteral("Stale")));
  Start("", {http.pageUrl(QStringLiteral("First"))});
  ASSERT_TRUE(WaitFor([&] { return win().favoritesHost().builder()->installedCount() > 0; }));
  const int builds = win().favoritesHost().builder()->installedCount();
  // Chooses "Delete" in the entry's menu once it is up.
  const auto chooseDelete = [] {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QAction* del = popup ? ActionNamed(popup, QStringLiteral("Delete")) : nullptr;
      if (!del) return;
      timer->stop();
      timer->deleteLater();
      QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(del).center());
    });
    timer->start();
  };

  // The Favorites menu, opened from the menu bar.
  QMenu* menu = win().menuBuilder()->Popup(tavi::commands::popup::kFavorites);
  ASSERT_TRUE(menu);
  menu->popup(win().mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  QAction* old = ActionNamed(menu, QStringLiteral("Old news"));
  ASSERT_TRUE(old);
  chooseDelete();
  QTest::mouseClick(menu, Qt::RightButton, {}, menu->actionGeometry(old).center());
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/Favorites/Old news.url")));
  EXPECT_EQ(frame().windowList().Count(), 1);  // nothing opened

  // The Links Bar's button.
  tavi::qt::FavoritesBar* links = nullptr;
  for (auto* bar : win().findChildren<tavi::qt::FavoritesBar*>())
    if (bar->kind() == tavi::qt::FavoritesBar::Kind::Links) links = bar;
  ASSERT_TRUE(links);
  QToolButton* stale = nullptr;
  for (QToolButton* b : links->Buttons())
    if (b->text() == QStringLiteral("Stale")) stale = b;
  ASSERT_TRUE(stale);
  chooseDelete();
  QTest::mouseClick(stale, Qt::RightButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/Favorites/Links/Stale.url")));

  // Once the program has been idle for a while (its event loop waiting),
  // the menus are built again without them.
  const auto idleUntil = [](const std::function<bool()>& done) {
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) {
      QEventLoop loop;
      QTimer::singleShot(50, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return done();
  };
  // A build that started before the second deletion may be installed first;
  // the one after it must leave both out.
  const auto staleShown = [&] {
    for (QToolButton* b : links->Buttons())
      if (b->text() == QStringLiteral("Stale")) return true;
    return false;
  };
  ASSERT_TRUE(idleUntil([&] {
    return win().favoritesHost().builder()->installedCount() > builds && !ActionNamed(menu, QStringLiteral("Old news")) &&
           !staleShown();
  }));
  EXPECT_FALSE(ActionNamed(menu, QStringLiteral("Old news")));
  EXPECT_FALSE(staleShown());
}

TEST_F(FavoritesE2e, AVisitedSitesIconIsKeptAndShownOnItsFavorites) {
  // A page of the site whose icon is a red square.
  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  http.pages[QStringLiteral("/iconic")] =
      QStringLiteral("<html><head><title>Iconic</title><link rel=\"icon\" href=\"data:image/png;base64,") +
      QString::fromLatin1(png.toBase64()) + QStringLiteral("\"></head><body>icon</body></html>");
  WriteFavorite(QStringLiteral("Links/Same site.url"), http.pageUrl(QStringLiteral("Other")));
  Start("", {http.url(QStringLiteral("/iconic"))});
  ASSERT_TRUE(WaitFor([&] { return Titles().contains(QStringLiteral("Iconic")); }));

  // The icon is kept in the profile for the site's host.
  const QString cached = home.path() + QStringLiteral("/Profile/SiteIcons/127.0.0.1.png");
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(cached); }));
  // The Links Bar's favorite of the same site shows it.
  ASSERT_TRUE(WaitFor([&] { return win().favoritesHost().builder()->installedCount() > 0; }));
  tavi::qt::FavoritesBar* links = nullptr;
  for (auto* bar : win().findChildren<tavi::qt::FavoritesBar*>())
    if (bar->kind() == tavi::qt::FavoritesBar::Kind::Links) links = bar;
  ASSERT_TRUE(links);
  const auto buttonIsRed = [&] {
    for (QToolButton* b : links->Buttons()) {
      if (b->text() != QStringLiteral("Same site")) continue;
      const QColor c = b->icon().pixmap(16, 16).toImage().pixelColor(8, 8);
      return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
    return false;
  };
  EXPECT_TRUE(WaitFor(buttonIsRed));
}

TEST_F(FavoritesE2e, SavedWindowsComeBackAsAGroupInOrderAndAsTheStartupGroup) {
  const QStringList pages{http.pageUrl("One"), http.pageUrl("Two"), http.pageUrl("Three")};
  Start("", {pages[0], pages[1], pages[2]});
  ASSERT_TRUE(WaitFor([&] { return Titles() == (QStringList{"One", "Two", "Three"}); })) << qPrintable(Titles().join(','));

  const QString file = home.path() + QStringLiteral("/groups/Trip.cgp");
  AnswerFileDialog(file);
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::SaveWindowsAsGroup)));
  ASSERT_TRUE(QFile::exists(file));

  // Every window closed, then the group from the Groups menu.
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::CloseAll)));
  ASSERT_TRUE(WaitFor([&] { return frame().windowList().Count() == 0; }));
  http.requests.clear();
  int trip = 0;
  const auto groupsMenu = frame().DynamicItems(tavi::commands::popup::kGroups).value();
  for (const auto& item : groupsMenu)
    if (item.text.find("Trip") != std::string::npos) trip = item.id;
  ASSERT_NE(trip, 0);
  ASSERT_TRUE(frame().RunCommand(trip));
  ASSERT_TRUE(WaitFor([&] { return Titles().size() == 3; })) << qPrintable(Titles().join(','));
  // The first page loads; the others wait in the background, their tabs
  // showing their addresses, until they are shown ("LoadTabsWhenShown").
  ASSERT_TRUE(WaitFor([&] { return Titles() == (QStringList{"One", "", ""}); })) << qPrintable(Titles().join(','));
  EXPECT_EQ(frame().windowList().tabs().Item(2)->title, pages[2].toStdString());
  QStringList asked;
  for (const QString& r : http.requests)
    if (r.startsWith(QStringLiteral("/page"))) asked << r;
  EXPECT_EQ(asked, (QStringList{"/page?title=One"}));
  win().close();
  app.reset();

  // "Startup Group" opens it at the next start.
  // Every page at once with the switch off.
  WriteSettings("ConfirmExit=0\r\nNextTab=0\r\ngoHome=5\r\nStartGroup=Trip\r\nLoadTabsWhenShown=0\r\n");
  Start(QByteArray(), {});
  ASSERT_TRUE(WaitFor([&] { return Titles() == (QStringList{"One", "Two", "Three"}); })) << qPrintable(Titles().join(','));
}

TEST_F(FavoritesE2e, AStartupFolderOpensItsFavoritesAndAWaitingTabShowsTheFavoritesName) {
  WriteFavorite(QStringLiteral("Daily/Morning news.url"), http.pageUrl(QStringLiteral("N1")));
  WriteFavorite(QStringLiteral("Daily/Weather.url"), http.pageUrl(QStringLiteral("W1")));
  Start("goHome=3\r\nStartFolder=" + home.path().toUtf8() + "/Favorites/Daily/\r\n", {});
  auto tabTitles = [&] {
    QStringList out;
    const auto& tabs = frame().windowList().tabs();
    for (int i = 0; i < tabs.Count(); ++i) out << QString::fromStdString(tabs.Item(i)->title);
    return out;
  };
  // The first loads; the second waits to be shown under the favorite's name.
  ASSERT_TRUE(WaitFor([&] { return tabTitles() == (QStringList{"N1", "Weather"}); })) << qPrintable(tabTitles().join(','));
}

}  // namespace
