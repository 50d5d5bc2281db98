#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QWebEngineView>

#include "AddressBar.h"
#include "AddressBarHost.h"
#include "E2eSupport.h"
#include "MainWindow.h"
#include "OutputHost.h"
#include "app/MainFrame.h"
#include "commands/CommandId.h"
#include "TabBarWidget.h"
#include "TaviApp.h"
#include "windows/ChildFrame.h"
#include "windows/WindowList.h"

using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// A private window as a user meets it: opened with its key, a page there
// sets a cookie, the window is closed; nothing of it stays.
class PrivateWindowE2e : public tavi::e2e::ProgramTest {
 protected:
  tavi::windows::WindowList& list() { return win().windowList(); }
  QLineEdit* edit() { return win().address().bar()->field()->lineEdit(); }
  QString Title() {
    tavi::windows::ChildFrame* f = list().ActiveWindow();
    return f ? QString::fromStdString(f->PageTitle()) : QString();
  }
  bool ActiveIsPrivate() {
    tavi::windows::ChildFrame* f = list().ActiveWindow();
    return f && f->IsPrivate();
  }
  // A key pressed and released on `target`, as the window system delivers it.
  static void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    const QString& text = {}) {
    ASSERT_TRUE(target);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }
  // Types `address` into the address field, presses Enter and waits for the
  // page titled `title`.
  void Go(const QString& address, const QString& title) {
    win().activateWindow();
    edit()->setFocus();
    edit()->selectAll();
    Press(edit(), Qt::Key_Delete);
    for (QChar c : address) Press(edit(), Qt::Key_unknown, Qt::NoModifier, QString(c));
    ASSERT_EQ(edit()->text(), address);
    Press(edit(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Title() == title; })) << qPrintable(Title());
  }
  QWidget* FocusWindowArea() {
    win().activateWindow();
    win().windowArea()->setFocus();
    return win().windowArea();
  }
  // Ctrl+Shift+P from the window area: a new private window, active.
  void NewPrivateWindow() {
    const size_t before = list().Count();
    Press(FocusWindowArea(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] {
      return list().Count() == before + 1 && ActiveIsPrivate() &&
             list().tabs().FindTabOfWindow(list().ActiveWindow()->id()) >= 0;
    })) << list().Count();
  }
  // A left click on the tab at `index`.
  void ClickTab(int index) {
    tavi::qt::TabBarWidget* bar = win().tabBar();
    const QPoint at = bar->itemRect(index).center();
    const QPointF global = bar->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
  }
  // The Cookie header sent with the last request for `path`.
  QString CookieSentFor(const QString& path) {
    if (!http.Saw(path)) {
      ADD_FAILURE() << "no request for " << qPrintable(path);
      return QStringLiteral("<none>");
    }
    return http.CookieOf(path);
  }
  // Files of the program folder under `folder` that hold `text`.
  QStringList FilesHolding(const QString& folder, const QByteArray& text) {
    QStringList found;
    QDirIterator it(home.path() + folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) found << f.fileName();
    }
    return found;
  }
};

TEST_F(PrivateWindowE2e, APrivateWindowsCookieIsGoneAfterItClosesAndNothingOfItIsStored) {
  http.pages[QStringLiteral("/secretpage")] = QStringLiteral(
      "<html><head><title>Secret</title><script>"
      "document.cookie = 'tavisecret=s3cr3t; max-age=86400; path=/';</script></head><body>private</body></html>");
  http.pages[QStringLiteral("/check")] = QStringLiteral("<html><head><title>Check</title></head><body>c</body></html>");
  http.pages[QStringLiteral("/again")] = QStringLiteral("<html><head><title>Again</title></head><body>a</body></html>");
  http.pages[QStringLiteral("/normal")] = QStringLiteral("<html><head><title>Normal</title></head><body>n</body></html>");
  WriteSettings("ConfirmExit=0\r\n");
  ASSERT_EQ(StartProgram({http.pageUrl(QStringLiteral("First")).toStdString()}), TaviApp::Outcome::Running);
  win().resize(900, 700);
  win().activateWindow();
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("First"); }));
  EXPECT_FALSE(win().windowTitle().contains(QStringLiteral("(Private)")));

  // The key opens a private window: marked on its tab and in the title.
  NewPrivateWindow();
  const int tab = list().tabs().FindTabOfWindow(list().ActiveWindow()->id());
  ASSERT_GE(tab, 0);
  EXPECT_TRUE(QString::fromStdString(list().tabs().Item(tab)->text).startsWith(QStringLiteral("(Private) ")));

  // Its page sets a cookie, which its next request carries. The main
  // window's title shows the maximised private window's marked caption.
  Go(http.url(QStringLiteral("/secretpage")), QStringLiteral("Secret"));
  EXPECT_TRUE(WaitFor([&] { return win().windowTitle().contains(QStringLiteral("(Private) Secret")); }, 5000))
      << qPrintable(win().windowTitle());
  Go(http.url(QStringLiteral("/check")), QStringLiteral("Check"));
  EXPECT_TRUE(CookieSentFor(QStringLiteral("/check")).contains(QStringLiteral("tavisecret=s3cr3t")));

  // Closed (the only private window): the cookie is dropped.
  Press(FocusWindowArea(), Qt::Key_W, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return list().Count() == 1 && !ActiveIsPrivate(); })) << list().Count();
  EXPECT_FALSE(win().windowTitle().contains(QStringLiteral("(Private)"))) << qPrintable(win().windowTitle());
  WaitFor([] { return false; }, 500);

  // A new private window does not send it; the ordinary window never had it.
  NewPrivateWindow();
  Go(http.url(QStringLiteral("/again")), QStringLiteral("Again"));
  EXPECT_EQ(CookieSentFor(QStringLiteral("/again")), QString());
  ClickTab(0);  // the ordinary window's tab
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("First") && !ActiveIsPrivate(); })) << qPrintable(Title());
  WaitFor([] { return false; }, 300);  // the activation settles (the page takes the focus)
  Go(http.url(QStringLiteral("/normal")), QStringLiteral("Normal"));
  EXPECT_EQ(CookieSentFor(QStringLiteral("/normal")), QString());

  // After the exit nothing of the private pages is in the engine's storage,
  // the history, the settings or the typed list (the ordinary page is).
  win().close();
  app.reset();
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(FilesHolding(QStringLiteral("/Profile"), "tavisecret"), QStringList());
  EXPECT_EQ(FilesHolding(QStringLiteral("/Profile"), "secretpage"), QStringList());
  EXPECT_EQ(FilesHolding(QStringLiteral("/Config"), "secretpage"), QStringList());
  EXPECT_EQ(FilesHolding(QStringLiteral("/Config"), "/again"), QStringList());
  EXPECT_EQ(FilesHolding(QStringLiteral("/Profile"), "/again"), QStringList());
  EXPECT_FALSE(FilesHolding(QStringLiteral("/Config"), "/normal").isEmpty());
  EXPECT_FALSE(FilesHolding(QStringLiteral("/Profile"), "/normal").isEmpty());
}

}  // namespace

namespace {

TEST_F(PrivateWindowE2e, QuickSaveOfAPrivatePageFetchesItsPicturesWithThePrivateCookiesOnly) {
  http.pages[QStringLiteral("/ordinary")] = QStringLiteral(
      "<html><head><title>Ordinary</title><script>"
      "document.cookie = 'ordinary=1; max-age=86400; path=/';</script></head><body>o</body></html>");
  http.pages[QStringLiteral("/gallery")] = QStringLiteral(
      "<html><head><title>Gallery</title><script>document.cookie = 'tavisecret=s3cr3t; path=/';</script></head>"
      "<body><img src=\"/pic.png\"></body></html>");
  http.pages[QStringLiteral("/pic.png")] = QStringLiteral("PIC");
  WriteSettings("ConfirmExit=0\r\n");
  ASSERT_EQ(StartProgram({http.url(QStringLiteral("/ordinary")).toStdString()}), TaviApp::Outcome::Running);
  win().resize(900, 700);
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Ordinary"); }));
  NewPrivateWindow();
  Go(http.url(QStringLiteral("/gallery")), QStringLiteral("Gallery"));

  const QString target = home.path() + QStringLiteral("/out/gallery.htm");
  QDir().mkpath(home.path() + QStringLiteral("/out"));
  win().outputHost().SetDialogs({{}, [&](const QString&, const QString&) -> std::optional<QString> { return target; }});
  const qsizetype before = http.requests.size();
  ASSERT_TRUE(app->frame().RunCommand(tavi::commands::ToInt(tavi::commands::CommandId::QuickSave)));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(home.path() + QStringLiteral("/out/gallery_files/pic.png")); }));
  ASSERT_GT(http.requests.size(), before);
  const QString cookie = CookieSentFor(QStringLiteral("/pic.png"));
  EXPECT_TRUE(cookie.contains(QStringLiteral("tavisecret=s3cr3t"))) << qPrintable(cookie);
  EXPECT_FALSE(cookie.contains(QStringLiteral("ordinary=1"))) << qPrintable(cookie);
}

TEST_F(PrivateWindowE2e, TheContentFilterAppliesInAPrivateWindow) {
  WriteSettings("ConfirmExit=0\r\nUseUrlFilter=1\r\n");
  WriteConfig(QStringLiteral("urlfilter.ini"), "[Filter]\r\nurl0=*/ads/*\r\n");
  ASSERT_EQ(StartProgram({http.pageUrl(QStringLiteral("First")).toStdString()}), TaviApp::Outcome::Running);
  win().resize(900, 700);
  win().activateWindow();
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("First") && app->frame().DeferredStartupDone(); }));
  NewPrivateWindow();
  Go(http.url(QStringLiteral("/page?title=Filtered&img=1")), QStringLiteral("Filtered"));
  // The page's own picture is fetched, the listed one never is.
  ASSERT_TRUE(WaitFor([&] { return http.requests.contains(QStringLiteral("/pic/ok.gif")); }));
  WaitFor([] { return false; }, 300);
  EXPECT_FALSE(http.requests.contains(QStringLiteral("/ads/banner.gif"))) << qPrintable(http.requests.join(','));
}

}  // namespace
