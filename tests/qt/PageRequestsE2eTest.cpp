/*
 * End-to-end tests of what pages ask of the program: location permission, floods of script
 * dialogs, the external.addFilter call, and mouse gestures with the right button, plus
 * auto-refresh of background windows. The PageRequestsE2e fixture writes settings, starts the
 * program on one address and gives helpers to read the page title, run scripts, find the
 * permission bar and send raw mouse events. Pages signal results by setting document.title, which
 * the tests poll. AutoRefreshE2e counts the server's request log to tell which window was
 * reloaded.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QMouseEvent>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "E2eSupport.h"
#include "MainWindow.h"
#include "PageRequestsHost.h"
#include "TaviApp.h"
#include "app/MainFrame.h"
#include "filter/FilterLists.h"
#include "settings/IniDocument.h"
#include "windows/WindowList.h"

using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// What pages ask of the program, on the real engine.
class PageRequestsE2e : public tavi::e2e::ProgramTest {
 protected:
  // Unlike a plain start with no wait, tests then wait for the page's title themselves, since
  // startup returns before the page has loaded.
  void Start(const QString& address, const QByteArray& settingsLines = {}) {
    WriteSettings(settingsLines);
    ASSERT_EQ(StartProgram({address.toStdString()}), TaviApp::Outcome::Running);
    app->mainWindow()->resize(900, 700);
  }
  tavi::app::MainFrame& frame() { return app->frame(); }
  QWebEngineView* view() { return app->mainWindow()->activeView(); }
  // Empty while no view is active, so polling is possible during window changes.
  QString Title() { return view() ? view()->page()->title() : QString(); }
  // Fire and forget: the script's result is ignored, and pages report back by setting their title.
  void Run(const QString& script) { view()->page()->runJavaScript(script); }
  // Waits up to 20 seconds by default for the page to report the given title.
  bool TitleIs(const QString& title, int ms = 20000) {
    return WaitFor([&] { return Title() == title; }, ms);
  }
  // Null when no permission bar is showing on the active view, which the geolocation test relies
  // on after closing it.
  tavi::qt::PermissionBar* Bar() { return tavi::qt::PageRequestsHost::BarOf(view()); }

  // A mouse event on the page as the user makes it.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    // button is the one that changed and buttons the ones held afterwards, so a move while
    // dragging passes NoButton with RightButton held.
    QWidget* target = view()->focusProxy() ? view()->focusProxy() : view();
    QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  }
};

TEST_F(PageRequestsE2e, LocationIsDeniedUnlessTheUserAllowsIt) {
  http.pages[QStringLiteral("/geo")] = QStringLiteral(
      "<title>Geo</title><script>function ask(){navigator.geolocation.getCurrentPosition("
      "function(){document.title='granted';},function(e){document.title='error'+e.code;},{timeout:4000});}"
      "</script>");
  Start(http.url(QStringLiteral("/geo")));
  ASSERT_TRUE(TitleIs(QStringLiteral("Geo")));

  // Asked: the bar names the site and the request; closing it unanswered denies.
  Run(QStringLiteral("ask()"));
  // The request shows the bar asynchronously, so its arrival is polled for.
  ASSERT_TRUE(WaitFor([&] { return Bar() != nullptr; }));
  EXPECT_EQ(Bar()->Question(), QStringLiteral("http://127.0.0.1:%1 wants to know your location.").arg(http.port()));
  Bar()->ClickClose();
  ASSERT_TRUE(TitleIs(QStringLiteral("error1"))) << qPrintable(Title());  // PERMISSION_DENIED
  EXPECT_EQ(Bar(), nullptr);

  // A request closed without an answer is not remembered in the settings.
  EXPECT_FALSE(frame().settings().HasKey("SitePermissions",
                                         QStringLiteral("http://127.0.0.1:%1 location").arg(http.port()).toStdString()));

  // Another site asks; Allow (remembered) lets the page have it. (The engine
  // keeps its answers per site for the run, so a new site is asked.)
  const QString other = QStringLiteral("http://localhost:%1/geo").arg(http.port());
  frame().windowList().ActiveWindow()->view().NavigateTo(other.toStdString());
  // The same server under "localhost" is another origin, so the engine asks afresh.
  ASSERT_TRUE(WaitFor([&] { return view()->url().toString() == other && Title() == QLatin1String("Geo"); }));
  Run(QStringLiteral("ask()"));
  ASSERT_TRUE(WaitFor([&] { return Bar() != nullptr; }));
  EXPECT_EQ(Bar()->Question(), QStringLiteral("http://localhost:%1 wants to know your location.").arg(http.port()));
  // Checking the box before Allow makes the answer remembered in SitePermissions.
  Bar()->findChild<QCheckBox*>()->setChecked(true);
  Bar()->ClickAllow();
  // Without a location source the engine answers with a position or with
  // "unavailable"/"timeout", never "denied".
  ASSERT_TRUE(WaitFor([&] { return Title() == QLatin1String("granted") || Title() == QLatin1String("error2") ||
                                   Title() == QLatin1String("error3"); }))
      << qPrintable(Title());
  // Remembered answers are keyed "<origin> location", and an allowed one is stored as "1".
  EXPECT_EQ(frame().settings().GetString(
                "SitePermissions", QStringLiteral("http://localhost:%1 location").arg(http.port()).toStdString()),
            "1");
}

TEST_F(PageRequestsE2e, AThousandAlertsStopWhenTheUserSaysSo) {
  http.pages[QStringLiteral("/loop")] = QStringLiteral(
      "<title>Loop</title><script>function spam(){for(var i=0;i<1000;i++)alert('alert '+i);"
      "document.title=confirm('more?')?'yes':'done';}</script>");
  Start(http.url(QStringLiteral("/loop")));
  ASSERT_TRUE(TitleIs(QStringLiteral("Loop")));
  // The user answers the boxes; on the second one they stop the page's dialogs.
  int shown = 0;
  QString firstText;
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Other modal widgets are left alone; only the program's script dialog is answered.
    if (!box || box->objectName() != QLatin1String("TaviScriptDialog")) return;
    if (++shown == 1) firstText = box->findChild<QLabel*>()->text();
    if (shown == 2) box->findChild<QCheckBox*>(QStringLiteral("StopPageDialogs"))->setChecked(true);
    box->accept();
  });
  user.start();
  Run(QStringLiteral("spam()"));
  // The rest of the loop and the confirm are suppressed (the confirm answers "cancel").
  ASSERT_TRUE(TitleIs(QStringLiteral("done"), 30000)) << qPrintable(Title()) << " " << shown;
  // Exactly two boxes: alert 0 and alert 1; the remaining 998 alerts and the confirm never appear.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(firstText, QStringLiteral("alert 0"));

  // A new page in the window may ask again.
  view()->page()->triggerAction(QWebEnginePage::Reload);
  ASSERT_TRUE(TitleIs(QStringLiteral("Loop")));
  Run(QStringLiteral("document.title=confirm('again?')?'yes':'no'"));
  ASSERT_TRUE(TitleIs(QStringLiteral("yes")));  // shown, and answered with OK
  // The timer is still running, so it answers this third dialog with OK.
  EXPECT_EQ(shown, 3);
}

TEST_F(PageRequestsE2e, ExternalAddFilterAddsAnEntryAfterTheConfirmation) {
  http.pages[QStringLiteral("/ext")] = QStringLiteral("<title>Ext</title>");
  // answer is what the confirmation box returns; boxes records each box's text.
  answer = tavi::platform::MsgAnswer::Ok;
  Start(http.url(QStringLiteral("/ext")));
  ASSERT_TRUE(TitleIs(QStringLiteral("Ext")));
  ASSERT_TRUE(WaitFor([&] { return frame().DeferredStartupDone(); }));
  // The names as a page spells them: only these three exist.
  Run(QStringLiteral("document.title=[typeof external.addFilter, typeof external.ADDFAVORITE,"
                     " typeof external.AddFilter, typeof external.addproxy].join(',')"));
  // Names are matched exactly: addFilter and ADDFAVORITE exist, while AddFilter and addproxy do
  // not.
  ASSERT_TRUE(TitleIs(QStringLiteral("function,function,undefined,undefined"))) << qPrintable(Title());

  Run(QStringLiteral("external.addFilter('http://ads.example/*')"));
  ASSERT_TRUE(WaitFor([&] { return frame().filterLists().popups().Contains("http://ads.example/*"); }));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Do you want to add these filters?\nhttp://ads.example/*");

  // Cancel adds nothing; wrong arguments ask nothing.
  answer = tavi::platform::MsgAnswer::Cancel;
  Run(QStringLiteral("external.addFilter('http://other.example/*')"));
  // Cancel still shows a second box but adds nothing.
  ASSERT_TRUE(WaitFor([&] { return boxes.size() == 2; }));
  Run(QStringLiteral("external.addFilter(); external.addFilter(5); external.addFilter({}, 1);"
                     "document.title='called'"));
  ASSERT_TRUE(TitleIs(QStringLiteral("called")));
  // The pause gives any late box time to show before the count is checked.
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(frame().filterLists().popups().Contains("http://other.example/*"));
}

TEST_F(PageRequestsE2e, RightButtonDragLeftGoesBack) {
  Start(http.pageUrl(QStringLiteral("First")));
  ASSERT_TRUE(TitleIs(QStringLiteral("First")));
  frame().windowList().ActiveWindow()->view().NavigateTo(http.pageUrl(QStringLiteral("Second")).toStdString());
  ASSERT_TRUE(TitleIs(QStringLiteral("Second")));
  ASSERT_TRUE(WaitFor([&] { return view()->focusProxy() != nullptr; }));
  // The short pause lets the input widget settle before the gesture starts.
  WaitFor([] { return false; }, 200);

  Mouse(QEvent::MouseButtonPress, {400, 300}, Qt::RightButton, Qt::RightButton);
  // Ten moves of 10 pixels each carry the held right button 100 pixels to the left, which is read
  // as the back gesture.
  for (int x = 390; x >= 300; x -= 10) Mouse(QEvent::MouseMove, {x, 302}, Qt::NoButton, Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, {300, 302}, Qt::RightButton, Qt::NoButton);
  ASSERT_TRUE(TitleIs(QStringLiteral("First"))) << qPrintable(Title());
}

TEST_F(PageRequestsE2e, NoGestureShowsThePageMenuWithTheFilterItems) {
  http.pages[QStringLiteral("/links")] = QStringLiteral(
      "<title>Links</title><a href='/ads/banner' style='display:block;width:800px;height:500px'>ad</a>");
  answer = tavi::platform::MsgAnswer::Ok;
  Start(http.url(QStringLiteral("/links")));
  ASSERT_TRUE(TitleIs(QStringLiteral("Links")));
  ASSERT_TRUE(WaitFor([&] { return frame().DeferredStartupDone() && view()->focusProxy() != nullptr; }));
  WaitFor([] { return false; }, 200);

  // Right, then left: no gesture, so the page gets its right click (its menu).
  Mouse(QEvent::MouseButtonPress, {300, 200}, Qt::RightButton, Qt::RightButton);
  // Out 40 pixels and back to the start is no gesture, so the release goes to the page as a right
  // click.
  Mouse(QEvent::MouseMove, {340, 200}, Qt::NoButton, Qt::RightButton);
  Mouse(QEvent::MouseMove, {300, 200}, Qt::NoButton, Qt::RightButton);
  Mouse(QEvent::MouseButtonRelease, {300, 200}, Qt::RightButton, Qt::NoButton);
  QMenu* menu = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr;
  }));
  EXPECT_EQ(Title(), QStringLiteral("Links")) << "nothing else happened";
  QAction* add = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == QLatin1String("Add Link to Popup Filter")) add = a;
  ASSERT_NE(add, nullptr);
  add->trigger();
  menu->close();
  const std::string link = http.url(QStringLiteral("/ads/banner")).toStdString();
  ASSERT_TRUE(WaitFor([&] { return frame().filterLists().popups().Contains(link); }));
  ASSERT_EQ(boxes.size(), 1u);
  // The confirmation lists the link's full address as the filter to add.
  EXPECT_EQ(boxes[0], "Do you want to add these filters?\n" + link);
}

}  // namespace

namespace {

// Auto-refresh of a background window, counted in the server's log.
class AutoRefreshE2e : public tavi::e2e::ProgramTest {};

TEST_F(AutoRefreshE2e, BackgroundWindowIsReloadedAndTheActiveOneIsNot) {
  // AutoRefresh=1 sets a one-second period, which the menu item text then shows.
  WriteSettings("AutoRefresh=1\r\n");
  ASSERT_EQ(StartProgram({http.pageUrl(QStringLiteral("Background")).toStdString()}), TaviApp::Outcome::Running);
  tavi::app::MainFrame& frame = app->frame();
  tavi::windows::WindowList& list = frame.windowList();
  const QString path = QStringLiteral("/page?title=Background");
  ASSERT_TRUE(WaitFor([&] { return list.ActiveWindow() && list.ActiveWindow()->PageTitle() == "Background"; }));
  const uint64_t background = list.ActiveWindow()->id();

  // "Use Auto Refresh" on the window, as the menu runs it; its item shows the period.
  ASSERT_TRUE(frame.RunCommand(33004));
  const auto state = frame.router().Query(33004, frame.CurrentContext());
  EXPECT_TRUE(state.checked);
  EXPECT_EQ(state.text.value_or(""), "Use Auto Refresh(1)");

  // While it is the active window its timer does nothing.
  const auto loads = [&] { return http.requests.count(path); };
  // The log entry keeps its query, so each titled page is counted apart.
  const qsizetype before = loads();
  // 2.5 seconds covers two periods, so any reload of the active window would show here.
  WaitFor([] { return false; }, 2500);
  EXPECT_EQ(loads(), before);

  // In the background it is reloaded every second.
  frame.OpenAddress(http.pageUrl(QStringLiteral("Front")).toStdString(), tavi::windows::Activation::Force,
                    tavi::windows::TabPlacement::AsConfigured);
  ASSERT_TRUE(WaitFor([&] { return list.ActiveWindow() && list.ActiveWindow()->PageTitle() == "Front"; }));
  ASSERT_NE(list.ActiveWindow()->id(), background);
  // At least two reloads within 6 seconds show the one-second timer now running.
  ASSERT_TRUE(WaitFor([&] { return loads() >= before + 2; }, 6000)) << loads() - before;
  // The front window is loaded only once, by opening it.
  EXPECT_EQ(http.requests.count(QStringLiteral("/page?title=Front")), 1);
}

}  // namespace
