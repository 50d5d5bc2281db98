#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWebEngineView>

#include "E2eSupport.h"
#include "MainWindow.h"
#include "TaviApp.h"
#include "app/MainFrame.h"
#include "commands/CommandId.h"
#include "commands/Menus.h"
#include "view/BrowserView.h"
#include "windows/WindowList.h"

using tavi::commands::CommandId;
using tavi::commands::ToInt;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// The process proxy, web proxies, Work Offline and the external utilities of
// the real program. The local test server also answers as an HTTP proxy: a
// proxied request names the whole address ("GET http://proxied.test/...").
class SystemE2e : public tavi::e2e::ProgramTest {
 protected:
  void Start(const QByteArray& more = {}) {
    if (!QFile::exists(SettingsPath())) {
      const QByteArray port = QByteArray::number(http.port());
      WriteSettings("ConfirmExit=0\r\n[Proxy]\r\nCategoryName=Proxy\r\nProxyByPass=<local>\r\nProxyType=0\r\n"
                    "p1=127.0.0.1:" + port + "\r\npn1=Local\r\n[Proxy1]\r\nCategoryName=Web Proxy\r\nProxyType=1\r\n"
                    "p1=http://127.0.0.1:" + port + "/page?title=Via-%s\r\npn1=Viewer\r\n" + more);
    }
    ASSERT_EQ(StartProgram({http.pageUrl(QStringLiteral("First")).toStdString()}), TaviApp::Outcome::Running);
    win().resize(900, 700);
    ASSERT_TRUE(WaitFor([&] { return frame().DeferredStartupDone() && Title() == QStringLiteral("First"); }));
  }
  tavi::app::MainFrame& frame() { return app->frame(); }
  QString Title() {
    tavi::windows::ChildFrame* f = frame().windowList().ActiveWindow();
    return f ? QString::fromStdString(f->PageTitle()) : QString();
  }
  void Navigate(const QString& address) {
    frame().windowList().ActiveWindow()->view().NavigateTo(address.toStdString());
  }
  // The id of the item named `text` in a list the program made.
  static int IdOf(const std::vector<tavi::commands::MenuItem>& items, const std::string& text) {
    for (const auto& item : items)
      if (item.text.find(text) != std::string::npos) return item.id;
    return 0;
  }
  bool Checked(CommandId id) { return frame().router().Query(id, frame().CurrentContext()).checked; }
};

// A left click at the middle of an item of a menu bar or menu.
void ClickAt(QWidget* widget, QPoint at) {
  const QPointF global = widget->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

QAction* ActionNamed(const QList<QAction*>& actions, const QString& text) {
  for (QAction* a : actions)
    if (a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == text) return a;
  return nullptr;
}

TEST_F(SystemE2e, AChosenProxyCarriesTheNextPageAndNoneAfterItIsSwitchedOff) {
  Start();
  const int local = IdOf(frame().DropdownItems(ToInt(CommandId::UseProxy)).value(), "Local");
  ASSERT_NE(local, 0);
  ASSERT_TRUE(frame().RunCommand(local));
  // The check mark follows the engine within a second of a change.
  EXPECT_TRUE(WaitFor([&] { return Checked(CommandId::UseProxy); }, 3000));
  Navigate(QStringLiteral("http://proxied.test/page?title=Proxied"));
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Proxied"); })) << qPrintable(Title());
  EXPECT_TRUE(http.requests.contains(QStringLiteral("http://proxied.test/page?title=Proxied")));

  // Off: the same kind of address no longer reaches the proxy.
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::UseProxy)));
  ASSERT_TRUE(WaitFor([&] { return !Checked(CommandId::UseProxy); }, 5000));
  // The engine takes a switch once its settling request is done.
  WaitFor([] { return false; }, 3000);
  Navigate(QStringLiteral("http://proxied.test/page?title=Direct"));
  WaitFor([] { return false; }, 2000);
  EXPECT_FALSE(http.requests.contains(QStringLiteral("http://proxied.test/page?title=Direct")));
  EXPECT_NE(Title(), QStringLiteral("Direct"));
}

TEST_F(SystemE2e, AWebProxyTemplateRewritesTheWindowsNextPage) {
  Start();
  const int viewer = IdOf(frame().DynamicItems(tavi::commands::popup::kWebProxy).value(), "Viewer");
  ASSERT_NE(viewer, 0);
  ASSERT_TRUE(frame().RunCommand(viewer));
  Navigate(QStringLiteral("http://example.invalid/x"));
  ASSERT_TRUE(WaitFor([&] { return Title().startsWith(QStringLiteral("Via-")); })) << qPrintable(Title());
  EXPECT_TRUE(Title().contains(QStringLiteral("example.invalid"))) << qPrintable(Title());
}

TEST_F(SystemE2e, WorkOfflineRefusesTheNetworkAndStaysOnAfterARestart) {
  Start();
  ASSERT_TRUE(frame().RunCommand(IdOf(frame().DropdownItems(ToInt(CommandId::UseProxy)).value(), "Local")));
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::WorkOffline)));
  EXPECT_TRUE(Checked(CommandId::WorkOffline));
  Navigate(QStringLiteral("http://proxied.test/page?title=Offline"));
  WaitFor([] { return false; }, 2000);
  EXPECT_FALSE(http.requests.contains(QStringLiteral("http://proxied.test/page?title=Offline")));
  // A page of this machine still loads.
  Navigate(http.pageUrl(QStringLiteral("Here")));
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Here"); })) << qPrintable(Title());
  win().close();
  app.reset();

  Start();
  EXPECT_TRUE(Checked(CommandId::WorkOffline));
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::WorkOffline)));
  EXPECT_FALSE(Checked(CommandId::WorkOffline));
}

// Processes running the given command line (from /proc).
int Running(const QByteArray& commandLine) {
  int n = 0;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    if (!f.open(QIODevice::ReadOnly)) continue;
    QByteArray line = f.readAll();
    line.replace('\0', ' ');
    if (line.trimmed() == commandLine) ++n;
  }
  return n;
}

TEST_F(SystemE2e, AUtilityStartsWithTheProgramAndIsClosedAtExit) {
  const QByteArray command = "sleep 7391";
  ASSERT_EQ(Running(command), 0);
  Start("[ExUtils]\r\nname1=Sleeper\r\ncmds1=/bin/sleep 7391\r\nsta1=1\r\ncls1=1\r\n");
  ASSERT_TRUE(WaitFor([&] { return Running("/bin/" + command) == 1; }, 10000));
  // Its button is on the External Tool Bar, its item in the Tools menu's list.
  EXPECT_NE(IdOf(frame().DynamicItems(tavi::commands::popup::kUtilities).value(), "Sleeper"), 0);
  win().close();
  app.reset();
  EXPECT_TRUE(WaitFor([&] { return Running("/bin/" + command) == 0; }, 10000));
}

// "Address Book" starts the program set in the settings (a script that
// writes its arguments to a file), "E-Mail" the desktop's mail composer found
// on the search path; "Synchronize...", set to a program that is not there,
// is disabled. Everything is reached from the Tools menu with clicks.
TEST_F(SystemE2e, TheToolsMenuStartsTheAddressBookAndMailProgramsAndDisablesAMissingOne) {
  const QString bin = home.path() + QStringLiteral("/bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  const auto writeScript = [](const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  };
  const QString out = home.path() + QStringLiteral("/book out.txt");
  const QString mailOut = home.path() + QStringLiteral("/mail.txt");
  writeScript(bin + QStringLiteral("/book tool.sh"), "#!/bin/sh\nout=\"$1\"; shift\necho \"$@\" > \"$out\"\n");
  writeScript(bin + QStringLiteral("/xdg-email"), "#!/bin/sh\necho \"started $#\" > \"" + mailOut.toUtf8() + "\"\n");
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", bin.toUtf8() + ":" + oldPath);
  struct RestorePath {
    QByteArray value;
    ~RestorePath() { qputenv("PATH", value); }
  } restore{oldPath};

  WriteSettings("ConfirmExit=0\r\nAddressBookCommand=\"" + bin.toUtf8() + "/book tool.sh\" \"" + out.toUtf8() +
                "\" --open \"two words\" a;b\r\nSyncCommand=" + home.path().toUtf8() + "/missing/sync --now\r\n");
  Start();
  win().show();

  const auto openTools = [&]() -> QMenu* {
    QMenuBar* bar = win().menuBar();
    QAction* tools = ActionNamed(bar->actions(), QStringLiteral("Tools"));
    if (!tools || !tools->menu()) return nullptr;
    ClickAt(bar, bar->actionGeometry(tools).center());
    QMenu* menu = tools->menu();
    return WaitFor([&] { return menu->isVisible(); }) ? menu : nullptr;
  };

  QMenu* menu = openTools();
  ASSERT_TRUE(menu);
  QAction* book = ActionNamed(menu->actions(), QStringLiteral("Address Book"));
  QAction* sync = ActionNamed(menu->actions(), QStringLiteral("Synchronize..."));
  ASSERT_TRUE(book && sync);
  EXPECT_TRUE(book->isEnabled());
  EXPECT_FALSE(sync->isEnabled());
  ClickAt(menu, menu->actionGeometry(book).center());
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(out); }, 10000));
  QFile result(out);
  // The shell makes the file before it writes the line: read it afresh until
  // the line is there.
  QByteArray line;
  ASSERT_TRUE(WaitFor([&] {
    result.close();
    if (!result.open(QIODevice::ReadOnly)) return false;
    line = result.readAll();
    return line.endsWith('\n');
  }, 10000));
  EXPECT_EQ(line, QByteArray("--open two words a;b\n"));

  menu = openTools();
  ASSERT_TRUE(menu);
  QAction* mail = ActionNamed(menu->actions(), QStringLiteral("E-Mail"));
  ASSERT_TRUE(mail);
  ASSERT_TRUE(mail->isEnabled());
  ClickAt(menu, menu->actionGeometry(mail).center());
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(mailOut); }, 10000));
  QFile mailResult(mailOut);
  ASSERT_TRUE(WaitFor([&] {
    mailResult.close();
    return mailResult.open(QIODevice::ReadOnly) && mailResult.readAll() == "started 0\n";
  }, 10000));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
