/*
 * Tests lazy restoring of a saved session. WriteSession writes a settings file whose lastvisit
 * value lists the pages to resume, and the program is started with no address so those pages come
 * back. PageRequests reads the test server's request log, so a page that never loaded shows up as
 * a missing request. By default only the active tab loads and the others wait for a click, while
 * LoadTabsWhenShown=0 loads every page at the start.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "E2eSupport.h"
#include "MainWindow.h"
#include "TabBarWidget.h"
#include "TaviApp.h"
#include "settings/IniDocument.h"
#include "windows/WindowList.h"

using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// Saved pages that come back in the background load when the user first
// looks at them.
class LazyRestoreE2e : public tavi::e2e::ProgramTest {
 protected:
  // Settings that resume `pages` at the start.
  void WriteSession(const QStringList& pages, const QByteArray& more = {}) {
    // The text part is written first and then reopened with IniDocument, since lastvisit is stored
    // as a binary value that the plain text lines can't hold.
    WriteConfig(QStringLiteral("vorn.ini"),
                "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=2\r\n" + more);
    tavi::settings::IniDocument doc;
    doc.SetPath(SettingsPath().toStdString());
    ASSERT_TRUE(doc.Load());
    // Pages go one per line, each ended by a newline: two pages A and B become "A\nB\n".
    const std::string text = (pages.join('\n') + "\n").toStdString();
    doc.PutBinary("Settings", "lastvisit", std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(doc.Flush());
  }
  tavi::windows::WindowList& list() { return win().windowList(); }
  QStringList TabTitles() {
    QStringList out;
    for (int i = 0; i < list().tabs().Count(); ++i) out << QString::fromStdString(list().tabs().Item(i)->title);
    return out;
  }
  // The pages the server was asked for (its icon requests left out).
  QStringList PageRequests() const {
    QStringList out;
    for (const QString& r : http.requests)
      if (r.startsWith(QLatin1String("/page"))) out << r;
    return out;
  }
  void ClickTab(int index) {
    tavi::qt::TabBarWidget* bar = win().tabBar();
    // Press and release are sent to the centre of the tab's rectangle, with the release reporting
    // no buttons still held.
    const QPoint at = bar->itemRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QCoreApplication::sendEvent(bar, &release);
  }
};

TEST_F(LazyRestoreE2e, OnlyTheActivePageLoadsUntilTheUserClicksAnotherTab) {
  const QStringList pages{http.pageUrl(QStringLiteral("First")), http.pageUrl(QStringLiteral("Second")),
                          http.pageUrl(QStringLiteral("Third"))};
  WriteSession(pages);
  ASSERT_EQ(StartProgram({}), TaviApp::Outcome::Running);
  win().resize(900, 700);
  // Every page has its tab at once; the waiting ones show their address.
  ASSERT_TRUE(WaitFor([&] { return TabTitles().value(0) == QLatin1String("First"); }))
      << qPrintable(TabTitles().join(','));
  // A tab that has not loaded yet is titled with its address.
  EXPECT_EQ(TabTitles(), (QStringList{QStringLiteral("First"), pages[1], pages[2]}));
  // A condition that is never true makes this a plain 1500 ms wait, after which any extra page
  // request would already be logged.
  WaitFor([] { return false; }, 1500);  // time enough for anything else to be asked for
  EXPECT_EQ(PageRequests(), QStringList{QStringLiteral("/page?title=First")});

  ClickTab(2);
  ASSERT_TRUE(WaitFor([&] { return TabTitles().value(2) == QLatin1String("Third"); }))
      << qPrintable(TabTitles().join(','));
  // The clicked tab's window becomes the active one.
  EXPECT_EQ(list().ActiveWindow(), list().WindowsInTabOrder()[2]);
  EXPECT_EQ(PageRequests(), (QStringList{QStringLiteral("/page?title=First"), QStringLiteral("/page?title=Third")}));
  EXPECT_EQ(TabTitles().value(1), pages[1]) << "the page not looked at still waits";
}

TEST_F(LazyRestoreE2e, SwitchedOffEveryResumedPageLoadsAtOnce) {
  const QStringList pages{http.pageUrl(QStringLiteral("One")), http.pageUrl(QStringLiteral("Two"))};
  // The extra line turns lazy loading off, so both titles must arrive without any tab being
  // clicked.
  WriteSession(pages, "LoadTabsWhenShown=0\r\n");
  ASSERT_EQ(StartProgram({}), TaviApp::Outcome::Running);
  EXPECT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("One"), QStringLiteral("Two")}; }))
      << qPrintable(TabTitles().join(','));
}

}  // namespace
