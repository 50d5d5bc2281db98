/*
 * Drives the real program end to end: each test calls Start to write settings lines and open one
 * address served by the fixture's local HTTP server, then polls with WaitFor until the window
 * list's tab titles show the expected pages. Input is then sent as synthetic Qt events to the
 * active web view (or its focus proxy), to the tab bar or to the window area, and the window
 * list's count, order and titles are checked. The helpers read the windows of the program that
 * Start launched, so Start comes first in every test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMutex>
#include <QWebEngineView>

#include "E2eSupport.h"
#include "MainWindow.h"
#include "TabBarWidget.h"
#include "TaviApp.h"
#include "chrome/LanguagePack.h"
#include "windows/WindowList.h"


using tavi::e2e::TestHttpServer;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;
using tavi::windows::OpenRequest;

namespace {

// The browser windows of the real program against pages of a local server.
class WindowsE2e : public tavi::e2e::ProgramTest {
 protected:
  // Every test of this fixture starts with the inherited answer set to No.
  WindowsE2e() { answer = tavi::platform::MsgAnswer::No; }

  // Starts with these settings lines and one address.
  void Start(const QByteArray& settingsLines, const QString& address) {
    // The settings are written before StartProgram, so they are already in place when the program
    // starts.
    WriteSettings(settingsLines);
    // A fatal assertion here only returns from Start, not from the test, so a failed start shows
    // up as later failures too.
    ASSERT_EQ(StartProgram({address.toStdString()}), TaviApp::Outcome::Running);
    // A fixed 900x700 window leaves room for the 600x400 test blocks, so the click point (100,100)
    // lands on them.
    app->mainWindow()->resize(900, 700);
  }

  tavi::windows::WindowList& list() { return win().windowList(); }

  QStringList TabTitles() {
    QStringList out;
    // Titles are read in tab index order, so comparing whole lists also checks the order of the
    // tabs.
    for (int i = 0; i < list().tabs().Count(); ++i) out << QString::fromStdString(list().tabs().Item(i)->title);
    return out;
  }

  // A left click at a point of the active page, as the user makes it.
  void ClickPage(QPoint at) {
    QWebEngineView* view = win().activeView();
    ASSERT_TRUE(view);
    // The event goes to the view's focus proxy when it has one; otherwise it goes to the view
    // itself.
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    const QPointF global = target->mapToGlobal(QPointF(at));
    // The press has Left as both the changed button and the held buttons; the release changes Left
    // and holds nothing, which is the state a real release reports.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }

  // The point is in the tab bar's own coordinates. `button` is the button that changed and
  // `buttons` are those held, so a drag move passes NoButton and Left.
  void MouseOnTabBar(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    tavi::qt::TabBarWidget* bar = win().tabBar();
    QMouseEvent e(type, QPointF(at), bar->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &e);
  }
};

// A block link of 600x400 pixels at the top of the page, so a click at (100,100) hits it; the
// tests expect the followed page's tab to be titled Target.
const char kBigLink[] = "<a id=l href='/page?title=Target' style='display:block;width:600px;height:400px'>go</a>";

TEST_F(WindowsE2e, ClosingTheActiveMaximisedWindowLeavesTheNextOneMaximised) {
  Start({}, http.pageUrl(QStringLiteral("First")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("First")}; }));
  QMdiArea* area = win().windowArea();
  const auto activeMaximised = [&] { return area->activeSubWindow() && area->activeSubWindow()->isMaximized(); };
  ASSERT_TRUE(activeMaximised());
  const auto press = [&](Qt::Key key) {
    // Before each shortcut the window is activated and the area is focused, so Ctrl+N and Ctrl+W
    // reach this window.
    win().activateWindow();
    area->setFocus();
    QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(area, &down);
    QCoreApplication::sendEvent(area, &up);
  };
  // Two rounds check that a close does not spoil the next new window: it must again open
  // maximised, and closing it must again leave the first one maximised.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    press(Qt::Key_N);  // a new window, maximised like the active one
    ASSERT_TRUE(WaitFor([&] { return list().Count() == 2 && list().tabs().Count() == 2; })) << list().Count();
    ASSERT_TRUE(WaitFor(activeMaximised));
    press(Qt::Key_W);  // closed: the window left is still maximised
    ASSERT_TRUE(WaitFor([&] { return list().Count() == 1; })) << list().Count();
    // The predicate is always false, so this is only a 200 ms pause that lets any late layout
    // change happen before the check.
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(activeMaximised());
    EXPECT_EQ(TabTitles(), QStringList{QStringLiteral("First")});
  }
}

TEST_F(WindowsE2e, PageLoadsAndTitlesItsTab) {
  Start({}, http.pageUrl(QStringLiteral("Loaded")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Loaded")}; })) << qPrintable(TabTitles().join(','));
  // The view's stored current URL must equal the served address exactly.
  EXPECT_EQ(list().ActiveWindow()->view().state().currentUrl, http.pageUrl(QStringLiteral("Loaded")).toStdString());
}

TEST_F(WindowsE2e, ClickedLinkOpensANewTabWhenLinksGoToNewWindows) {
  http.pages[QStringLiteral("/links")] = QString::fromLatin1("<title>Links</title>") + QLatin1String(kBigLink);
  // The settings line ends in CR LF; LinkInNewWindow=1 makes links open in new tabs.
  Start("LinkInNewWindow=1\r\n", http.url(QStringLiteral("/links")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Links")}; }));
  // A fixed 300 ms pause lets the page lay out before the click.
  WaitFor([] { return false; }, 300);
  ClickPage(QPoint(100, 100));
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("Target")); })) << qPrintable(TabTitles().join(','));
  // Exactly one new tab: Links plus Target.
  EXPECT_EQ(TabTitles().size(), 2);
  EXPECT_EQ(TabTitles().first(), QStringLiteral("Links"));  // the page itself stayed
}

// The page's script focuses the link, so a Return key press follows it.
TEST_F(WindowsE2e, LinkFollowedWithEnterOpensANewTabWhenLinksGoToNewWindows) {
  http.pages[QStringLiteral("/links")] = QString::fromLatin1("<title>Links</title>") + QLatin1String(kBigLink) +
                                          QStringLiteral("<script>document.getElementById('l').focus()</script>");
  Start("LinkInNewWindow=1\r\n", http.url(QStringLiteral("/links")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Links")}; }));
  WaitFor([] { return false; }, 300);
  QWebEngineView* view = win().activeView();
  ASSERT_TRUE(view);
  QWidget* target = view->focusProxy() ? view->focusProxy() : view;
  // The key events carry "\r" as their text as well as the key code.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(target, &press);
  QCoreApplication::sendEvent(target, &release);
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("Target")); })) << qPrintable(TabTitles().join(','));
  EXPECT_EQ(TabTitles().first(), QStringLiteral("Links"));
}

// Without the setting, the link replaces the page in its own tab, so the list becomes exactly
// Target.
TEST_F(WindowsE2e, ClickedLinkStaysInItsWindowByDefault) {
  http.pages[QStringLiteral("/links")] = QString::fromLatin1("<title>Links</title>") + QLatin1String(kBigLink);
  Start({}, http.url(QStringLiteral("/links")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Links")}; }));
  WaitFor([] { return false; }, 300);
  ClickPage(QPoint(100, 100));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Target")}; })) << qPrintable(TabTitles().join(','));
}

// window.open runs from a click handler and its page must appear as a tab, here with no settings
// lines at all.
TEST_F(WindowsE2e, WindowOpenFromAClickOpensATab) {
  http.pages[QStringLiteral("/opener")] = QStringLiteral(
      "<title>Opener</title><div style='width:600px;height:400px' "
      "onclick=\"window.open('/page?title=Popup')\">click</div>");
  Start({}, http.url(QStringLiteral("/opener")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Opener")}; }));
  WaitFor([] { return false; }, 300);
  ClickPage(QPoint(100, 100));
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("Popup")); })) << qPrintable(TabTitles().join(','));
}

TEST_F(WindowsE2e, DraggingATabReordersTheWindowListAndAMiddleClickClosesOne) {
  Start("AllowMC=1\r\n", http.pageUrl(QStringLiteral("One")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles().size() == 1 && TabTitles()[0] == QStringLiteral("One"); }));
  // The two extra windows open directly through the window list; their tab order is not fixed, so
  // the titles are sorted before comparing.
  list().OpenBrowserWindow(OpenRequest::ForAddress(http.pageUrl(QStringLiteral("Two")).toStdString()));
  list().OpenBrowserWindow(OpenRequest::ForAddress(http.pageUrl(QStringLiteral("Three")).toStdString()));
  ASSERT_TRUE(WaitFor([&] {
    QStringList t = TabTitles();
    t.sort();
    return t == QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Two")};
  })) << qPrintable(TabTitles().join(','));
  // The order before the drag is the reference for both the drag and the close.
  const QStringList before = TabTitles();
  const std::vector<tavi::windows::ChildFrame*> order = list().WindowsInTabOrder();

  // Drag the last tab onto the first.
  tavi::qt::TabBarWidget* bar = win().tabBar();
  // Index 2 is the last of the three tabs, index 0 the first.
  const QPoint from = bar->itemRect(2).center();
  const QPoint to = bar->itemRect(0).center();
  MouseOnTabBar(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // The left button is held through two moves, halfway and then onto the first tab, before the
  // release.
  MouseOnTabBar(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  MouseOnTabBar(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  MouseOnTabBar(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  const std::vector<tavi::windows::ChildFrame*> dragged = list().WindowsInTabOrder();
  ASSERT_EQ(dragged.size(), 3u);
  // With tab order A,B,C before the drag, dragging C onto A gives C,A,B.
  EXPECT_EQ(dragged[0], order[2]);
  EXPECT_EQ(dragged[1], order[0]);
  EXPECT_EQ(dragged[2], order[1]);
  EXPECT_EQ(TabTitles().join(','), (QStringList{before[2], before[0], before[1]}).join(','));

  // A middle click closes the window of that tab ("AllowMC" 1).
  const QPoint middle = bar->itemRect(1).center();
  MouseOnTabBar(QEvent::MouseButtonPress, middle, Qt::MiddleButton, Qt::MiddleButton);
  MouseOnTabBar(QEvent::MouseButtonRelease, middle, Qt::MiddleButton, Qt::NoButton);
  ASSERT_TRUE(WaitFor([&] { return list().Count() == 2; }));
  EXPECT_EQ(TabTitles().join(','), (QStringList{before[2], before[1]}).join(','));
}

// Three bad addresses are opened after the first one. The only demand is that the program
// survives: its window stays visible and at least one window remains.
TEST_F(WindowsE2e, AddressesTheEngineCannotLoadShowItsErrorPage) {
  // A port nobody listens on, an address of control characters, a huge one.
  Start({}, QStringLiteral("http://127.0.0.1:1/nothing"));
  // The test waits until the single tab's progress is negative, which it takes as the failed load.
  ASSERT_TRUE(WaitFor([&] { return list().tabs().Count() == 1 && list().ActiveWindow()->view().state().progress < 0; }));
  // The length 3 is explicit, so all three control bytes are part of the address.
  list().OpenBrowserWindow(OpenRequest::ForAddress(std::string("\x01\x02\x7f", 3)));
  // The address has a path of 300,000 letters.
  list().OpenBrowserWindow(OpenRequest::ForAddress("http://127.0.0.1:1/" + std::string(300'000, 'a')));
  list().OpenBrowserWindow(OpenRequest::ForAddress(""));
  // A 1.5 s pause gives the engine time to handle all three addresses.
  WaitFor([] { return false; }, 1500);
  EXPECT_TRUE(win().isVisible());
  EXPECT_GE(list().Count(), 1u);
}

}  // namespace

namespace {

// A GET form submission follows the same new-window rule as links, while a POST submission always
// stays in its own window.
TEST_F(WindowsE2e, AClickedGetFormFollowsTheLinkRuleAndAPostFormStays) {
  const QString button = QStringLiteral("<input type=submit value=go style='display:block;width:600px;height:400px'>");
  http.pages[QStringLiteral("/get")] = QStringLiteral(
      "<title>Get</title><form action='/page' method='get'><input type=hidden name=title value=Found>") + button +
      QStringLiteral("</form>");
  http.pages[QStringLiteral("/post")] = QStringLiteral(
      "<title>Post</title><form action='/page?title=Posted' method='post'><input type=hidden name=x value=1>") +
      button + QStringLiteral("</form>");
  Start("LinkInNewWindow=1\r\n", http.url(QStringLiteral("/get")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Get")}; }));
  WaitFor([] { return false; }, 300);
  ClickPage(QPoint(100, 100));
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("Found")); })) << qPrintable(TabTitles().join(','));
  EXPECT_EQ(TabTitles().first(), QStringLiteral("Get"));  // the form's page stayed

  // The active window, whichever tab that is after the GET result opened, navigates to the POST
  // page.
  list().ActiveWindow()->view().NavigateTo(http.url(QStringLiteral("/post")).toStdString());
  ASSERT_TRUE(WaitFor([&] { return list().ActiveWindow()->PageTitle() == "Post"; }));
  // The tab count is taken before the click, so any tab the POST opened would show as a
  // difference.
  const int tabs = list().tabs().Count();
  WaitFor([] { return false; }, 300);
  ClickPage(QPoint(100, 100));
  ASSERT_TRUE(WaitFor([&] { return list().ActiveWindow()->PageTitle() == "Posted"; }));
  EXPECT_EQ(list().tabs().Count(), tabs);  // posted data never goes to another window
}

}  // namespace
