/*
 * Drives the whole program through its Tools > Internet Options dialog with synthetic keys and
 * clicks, serving pages from the fixture's local HTTP server. Each choice is checked twice: in the
 * registry values the dialog stores, and in the web engine profile or page behaviour at once,
 * without a restart. Cookie policy is observed from the server side, through the cookie each
 * request carried. Each test calls Start first, which turns the exit prompt off, locks the
 * homepage and waits for the first page.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWebEnginePage>

#include "DownloadManager.h"
#include "E2eSupport.h"
#include "MenuDriving.h"
#include "InternetOptionsDialog.h"
#include "MainWindow.h"
#include "TaviApp.h"
#include "app/InternetOptions.h"
#include "app/MainFrame.h"
#include "platform/Registry.h"
#include "settings/Passes.h"
#include "windows/WindowList.h"
#include "commands/MessageId.h"

using tavi::e2e::Click;
using tavi::e2e::FindAction;
using tavi::e2e::RunDialogFromMenu;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// Sends the press and its release straight to the widget with sendEvent, so the key is handled
// synchronously and the widget needs no real keyboard focus.
void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(target, &press);
  QCoreApplication::sendEvent(target, &release);
}
void Type(QWidget* target, const QString& text) {
  // Each character goes as its own key event with Key_unknown and the character as text, which a
  // line edit inserts as typed input.
  for (QChar c : text) Press(target, Qt::Key_unknown, Qt::NoModifier, QString(c));
}

class InternetOptionsE2e : public tavi::e2e::ProgramTest {
 protected:
  void Start() {
    // A cookie of localhost meant to be sent from other sites' pages as well.
    http.pages[QStringLiteral("/set")] = QStringLiteral("<html><head><title>Set</title></head><body>set</body></html>");
    // Cross-site use needs SameSite=None, which is only accepted with Secure; no-store keeps a
    // repeated /set from being answered out of a cache.
    http.headers[QStringLiteral("/set")] = "Set-Cookie: tp=1; SameSite=None; Secure; Max-Age=3600\r\nCache-Control: no-store\r\n";
    WriteSettings("ConfirmExit=0\r\nLockHomepage=1\r\n");
    // The start address goes on the command line, so Running means the program is up with a window
    // opening that page.
    ASSERT_EQ(StartProgram({http.pageUrl(QStringLiteral("Page")).toStdString()}), TaviApp::Outcome::Running);
    win().resize(1000, 700);
    win().show();
    win().activateWindow();
    // Title is empty while no window is active and the page title otherwise, so this waits until
    // the first page has loaded.
    ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Page"); }));
  }
  QString Title() {
    tavi::windows::ChildFrame* f = win().windowList().ActiveWindow();
    return f ? QString::fromStdString(f->PageTitle()) : QString();
  }
  void Navigate(const QString& url, const QString& title) {
    win().windowList().ActiveWindow()->view().NavigateTo(url.toStdString());
    ASSERT_TRUE(WaitFor([&] { return Title() == title; })) << qPrintable(url);
  }
  // Loads a page of 127.0.0.1 that shows a picture of localhost; the
  // cookies the picture's request brought.
  QString ThirdPartyCookies(const QString& n) {
    // Each call takes its own suffix n, so the probe path and the embed page are new and Saw can
    // tell this request from earlier ones.
    const QString probe = QStringLiteral("/probe") + n + QStringLiteral(".gif");
    http.pages[QStringLiteral("/embed") + n] = QStringLiteral("<html><head><title>Embed</title></head><body><img src=\"") +
                                               http.urlOn(QStringLiteral("localhost"), probe) + QStringLiteral("\"></body></html>");
    win().windowList().ActiveWindow()->view().NavigateTo(http.url(QStringLiteral("/embed") + n).toStdString());
    // EXPECT rather than ASSERT because an ASSERT can't be used in a function returning a value;
    // on timeout CookieOf is still asked and the caller's comparison fails.
    EXPECT_TRUE(WaitFor([&] { return http.Saw(probe); })) << qPrintable(probe);
    return http.CookieOf(probe);
  }
  // Tools > "Internet Options..." with mouse clicks; `inDialog` runs while
  // the dialog is open.
  void OpenFromTheMenu(const std::function<void(tavi::qt::InternetOptionsDialog&)>& inDialog) {
    RunDialogFromMenu<tavi::qt::InternetOptionsDialog>(win().menuBar(), QStringLiteral("Tools"),
                                                       QStringLiteral("Internet Options..."), inDialog);
  }
  // The registry belongs to the running app's frame, so reads see what the dialog stored without a
  // restart.
  tavi::platform::Registry& registry() { return app->frame().registry(); }
};

TEST_F(InternetOptionsE2e, TheDialogStoresTheStartPageAndTheThirdPartyCookieChoiceAndBothHoldAtOnce) {
  Start();
  // A cookie of localhost, set by its own page; a page of 127.0.0.1 then
  // shows a picture of localhost, which brings the cookie along.
  Navigate(http.urlOn(QStringLiteral("localhost"), QStringLiteral("/set")), QStringLiteral("Set"));
  ASSERT_EQ(ThirdPartyCookies(QStringLiteral("1")), QStringLiteral("tp=1"));

  const QString start = http.pageUrl(QStringLiteral("Start"));
  OpenFromTheMenu([&](tavi::qt::InternetOptionsDialog& dialog) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("StartPage"));
    auto* cookies = dialog.findChild<QComboBox*>(QStringLiteral("CookiePolicy"));
    ASSERT_TRUE(field && cookies);
    // Index 0 is the default choice, the one under which the third-party picture above brought its
    // cookie.
    EXPECT_EQ(cookies->currentIndex(), 0);
    // A start page with a blank is refused, and the dialog stays open.
    Click(field);
    Type(field, QStringLiteral("not an address"));
    // One entry in boxes, equal to the invalid start page message, means OK was refused exactly
    // once.
    Click(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], app->frame().language().GetString(tavi::messages::kStartPageInvalid));
    ASSERT_TRUE(dialog.isVisible());
    // selectAll makes the typed address replace the refused text instead of being appended to it.
    field->selectAll();
    Type(field, start);
    cookies->setFocus();
    // Down on the focused combo box moves from index 0 to index 1 without opening its list.
    Press(cookies, Qt::Key_Down);  // "Block third-party cookies"
    EXPECT_EQ(cookies->currentIndex(), 1);
    Click(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
  });

  // Stored among the registry values...
  const std::string key = tavi::settings::kBrowserMainKey;
  EXPECT_EQ(registry().GetString(key, tavi::app::kStartPageValue), start.toStdString());
  EXPECT_EQ(registry().GetDword(key, tavi::app::kCookiesValue), 1u);
  QFile stored(ConfigPath(QStringLiteral("registry.ini")));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  // The raw file is read as well, so the choice is known to be on disk and not only held in
  // memory.
  EXPECT_TRUE(stored.readAll().contains("vCookies=d:1"));

  // ...and in force: the third-party picture comes without the cookie, the
  // site's own page still has it, and Alt+Home goes to the new start page.
  EXPECT_EQ(ThirdPartyCookies(QStringLiteral("2")), QString());
  Navigate(http.urlOn(QStringLiteral("localhost"), QStringLiteral("/own?title=Other")), QStringLiteral("Other"));
  EXPECT_EQ(http.CookieOf(QStringLiteral("/own")), QStringLiteral("tp=1"));
  // Alt+Home is sent to whichever widget has focus, so the window must be active and a focus
  // widget present, or the press would have no target.
  win().activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &win(); }, 5000));
  win().windowArea()->setFocus();
  ASSERT_TRUE(WaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000));
  Press(QApplication::focusWidget(), Qt::Key_Home, Qt::AltModifier);
  // "Start Page" opens a window of its own on the start page.
  ASSERT_TRUE(WaitFor([&] {
    // Every window is searched because the new window need not be the active one when its title
    // arrives.
    for (tavi::windows::ChildFrame* f : win().windowList().AllWindows())
      if (f->PageTitle() == "Start") return true;
    return false;
  }));
  // The home-page lock keeps the page the dialog left.
  EXPECT_EQ(registry().GetString(key, tavi::app::kStartPageValue), start.toStdString());
}

TEST_F(InternetOptionsE2e, StorageFontAndLanguageChoicesHoldWhileTheProgramRuns) {
  Start();
  // The profile is taken before the dialog opens, so the checks below show this same profile
  // object was changed.
  QWebEngineProfile* profile = win().activeView()->page()->profile();
  OpenFromTheMenu([&](tavi::qt::InternetOptionsDialog& dialog) {
    auto* keep = dialog.findChild<QComboBox*>(QStringLiteral("CookieLifetime"));
    auto* cache = dialog.findChild<QComboBox*>(QStringLiteral("CacheKind"));
    auto* size = dialog.findChild<QLineEdit*>(QStringLiteral("FontSize"));
    auto* languages = dialog.findChild<QLineEdit*>(QStringLiteral("Languages"));
    ASSERT_TRUE(keep && cache && size && languages);
    Press(keep, Qt::Key_Down);  // "Until Tavi is closed"
    Press(cache, Qt::Key_Down);  // "In memory only"
    Click(size);
    size->selectAll();
    // selectAll before typing makes 20 replace the current size instead of being added to it.
    Type(size, QStringLiteral("20"));
    Click(languages);
    Type(languages, QStringLiteral("de-DE, de;q=0.8"));
    Click(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
  });
  EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::NoPersistentCookies);
  EXPECT_EQ(profile->httpCacheType(), QWebEngineProfile::MemoryHttpCache);
  EXPECT_EQ(profile->settings()->fontSize(QWebEngineSettings::DefaultFontSize), 20);
  // The blank typed after the comma is absent from the profile's value.
  EXPECT_EQ(profile->httpAcceptLanguage(), QStringLiteral("de-DE,de;q=0.8"));
  // Pages still load, and ask for the languages chosen in their order (the
  // engine weighs them by their order).
  Navigate(http.urlOn(QStringLiteral("localhost"), QStringLiteral("/after?title=Other")), QStringLiteral("Other"));
  // Only the start is compared, so whatever the engine adds after the chosen languages does not
  // matter, while de-DE must still come before de.
  EXPECT_TRUE(http.LanguageOf(QStringLiteral("/after")).startsWith(QStringLiteral("de-DE,de")))
      << qPrintable(http.LanguageOf(QStringLiteral("/after")));
}

TEST_F(InternetOptionsE2e, ClearCookiesActsAtOnceEvenWhenTheDialogIsCancelled) {
  Start();
  Navigate(http.urlOn(QStringLiteral("localhost"), QStringLiteral("/set")), QStringLiteral("Set"));
  Navigate(http.urlOn(QStringLiteral("localhost"), QStringLiteral("/before?title=Other")), QStringLiteral("Other"));
  ASSERT_EQ(http.CookieOf(QStringLiteral("/before")), QStringLiteral("tp=1"));
  OpenFromTheMenu([&](tavi::qt::InternetOptionsDialog& dialog) {
    Click(dialog.findChild<QPushButton*>(QStringLiteral("ClearCookies")));
    Click(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
  });
  // The engine erases in the background: a later request finds no cookie.
  int n = 0;
  // n numbers each attempt, so every navigation asks for a path never asked for before and Saw
  // waits for that exact request.
  ASSERT_TRUE(WaitFor([&] {
    const QString path = QStringLiteral("/after%1").arg(++n);
    win().windowList().ActiveWindow()->view().NavigateTo(
        http.urlOn(QStringLiteral("localhost"), path).toStdString());
    // An attempt whose request never reaches the server counts as not yet cleared, and the outer
    // WaitFor keeps retrying for up to 10 s.
    if (!WaitFor([&] { return http.Saw(path); }, 5000)) return false;
    return http.CookieOf(path).isEmpty();
  }, 10000));
}

TEST_F(InternetOptionsE2e, CtrlJOpensTheDownloadsWindow) {
  Start();
  win().windowArea()->setFocus();
  ASSERT_TRUE(WaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000));
  // Ctrl+J goes to the widget found focused, as a user's key would.
  Press(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] {
    tavi::qt::DownloadsWindow* w = win().downloads().window();
    return w && w->isVisible();
  }, 5000));
  // The Tools menu item is checked too, so the shortcut the menu shows matches the key that worked
  // and the item can be used.
  QMenuBar* bar = win().menuBar();
  QAction* tools = FindAction(bar->actions(), QStringLiteral("Tools"));
  ASSERT_TRUE(tools && tools->menu());
  QAction* item = FindAction(tools->menu()->actions(), QStringLiteral("Downloads"));
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isEnabled());
  EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
}

}  // namespace
