/*
 * End-to-end tests of window lifecycle in the real program: closing and bringing back pages,
 * password protection, the Window menu's list, hidden mode, opening from the clipboard and
 * quitting in full screen. Several tests close the window and reset app, then read the settings
 * file with IniDocument or start again with Start(QByteArray()), which leaves the file the program
 * wrote as it is. Each start that writes settings puts NextTab=0 before the given lines.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QProcess>
#include <QTimer>
#include <QWebEngineView>

#include "AddressBar.h"
#include "AddressBarHost.h"
#include "E2eSupport.h"
#include "Toolbar.h"
#include "StatusBarWidget.h"
#include "SystemButtonsBar.h"
#include "ToolbarHost.h"
#include "MainWindow.h"
#include "MenuBuilder.h"
#include "TabBarWidget.h"
#include "PasswordDialog.h"
#include "TaviApp.h"
#include "QtFrameArrangement.h"
#include "commands/CommandId.h"
#include "commands/Menus.h"
#include "settings/IniDocument.h"
#include "windows/WindowCommands.h"
#include "windows/WindowList.h"


using tavi::commands::CommandId;
using tavi::commands::ToInt;
using tavi::e2e::TestHttpServer;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// Closing, reopening and protecting windows in the real program.
class LifecycleE2e : public tavi::e2e::ProgramTest {
 protected:

  // Starts with these settings lines (the file is left as it is when null).
  void Start(const QByteArray& settingsLines, const std::vector<QString>& addresses) {
    // "" is not null, so Start("", ...) still writes NextTab=0 alone, while QByteArray() is null
    // and skips writing altogether.
    if (!settingsLines.isNull()) WriteSettings("NextTab=0\r\n" + settingsLines);
    std::vector<std::string> args;
    for (const QString& a : addresses) args.push_back(a.toStdString());
    ASSERT_EQ(StartProgram(args), TaviApp::Outcome::Running);
    app->mainWindow()->resize(900, 700);
  }
  tavi::windows::WindowList& list() { return win().windowList(); }
  QStringList TabUrls() {
    QStringList out;
    for (auto* f : list().WindowsInTabOrder()) out << QString::fromStdString(f->view().state().currentUrl);
    return out;
  }
  // Answers the next "Input Password" dialog with `password`.
  void AnswerPasswordDialog(const QString& password, QWidget* watchedPage = nullptr) {
    // The password dialog is modal and blocks its caller, so the answer is scheduled 50 ms ahead
    // to run inside its event loop; if no PasswordDialog is the active modal widget by then, the
    // timer does nothing.
    QTimer::singleShot(50, [this, password, watchedPage] {
      auto* dialog = dynamic_cast<tavi::qt::PasswordDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // Records whether the watched page was visible while the prompt was up.
      if (watchedPage) pageVisibleDuringPrompt = watchedPage->isVisible();
      dialog->edit()->setText(password);
      dialog->accept();
    });
  }

  // Stays empty unless a prompt with a watched page was answered.
  std::optional<bool> pageVisibleDuringPrompt;
};

TEST_F(LifecycleE2e, ClosedPageComesBackWithAltZAndTheUndoListIsSavedAtExit) {
  const QStringList pages{http.pageUrl("A"), http.pageUrl("B"), http.pageUrl("C")};
  Start("", {pages[0], pages[1], pages[2]});
  ASSERT_TRUE(WaitFor([&] { return TabUrls() == pages; })) << qPrintable(TabUrls().join(','));
  // Waiting for the title B matters because the undo entry takes its title from the closed window,
  // checked as "B" below.
  ASSERT_TRUE(WaitFor([&] { return list().WindowsInTabOrder()[1]->PageTitle() == "B"; }));
  list().ActivateWindow(*list().WindowsInTabOrder()[1]);
  win().ExecuteCommand(ToInt(CommandId::Close));
  ASSERT_TRUE(WaitFor([&] { return list().Count() == 2; }));
  EXPECT_EQ(TabUrls(), (QStringList{pages[0], pages[2]}));
  // Closing one window puts exactly one entry on the undo list.
  ASSERT_EQ(list().undo().Size(), 1);
  EXPECT_EQ(list().undo().Entries()[0].title, "B");

  win().ExecuteCommand(ToInt(CommandId::UndoClose));
  ASSERT_TRUE(WaitFor([&] { return TabUrls().contains(pages[1]); })) << qPrintable(TabUrls().join(','));
  // Bringing the page back removes its entry from the undo list.
  EXPECT_TRUE(list().undo().Empty());

  // Close C and exit: the undo list is written, the open pages are not in it.
  ASSERT_TRUE(WaitFor([&] { return list().WindowsInTabOrder()[1]->PageTitle() == "C"; }));
  list().ActivateWindow(*list().WindowsInTabOrder()[1]);
  win().ExecuteCommand(ToInt(CommandId::Close));
  ASSERT_TRUE(WaitFor([&] { return list().Count() == 2; }));
  win().close();
  // Resetting app destroys the running program; the checks that follow read the settings file it
  // has written by then.
  app.reset();
  tavi::settings::IniDocument doc;
  doc.SetPath(SettingsPath().toStdString());
  ASSERT_TRUE(doc.Load());
  EXPECT_EQ(doc.GetString("UndoUrl", "Url0"), pages[2].toStdString());
  EXPECT_EQ(doc.GetString("UndoUrl", "Title0"), "C");
  // Only C is listed: B came back and stayed open with A, so neither is in the undo list.
  EXPECT_FALSE(doc.HasKey("UndoUrl", "Url1"));

  // The next start offers it again.
  Start(QByteArray(), {pages[0]});
  // Started with a null settings array, the program read the file it wrote, so the entry for C is
  // offered again.
  ASSERT_EQ(list().undo().Size(), 1);
  EXPECT_EQ(list().undo().Entries()[0].address, pages[2].toStdString());
}

TEST_F(LifecycleE2e, ProtectedWindowAsksItsPasswordAndBlocksTheArrangement) {
  const QStringList pages{http.pageUrl("A"), http.pageUrl("B")};
  Start("", {pages[0], pages[1]});
  ASSERT_TRUE(WaitFor([&] { return TabUrls() == pages; })) << qPrintable(TabUrls().join(','));
  auto* a = list().WindowsInTabOrder()[0];
  auto* b = list().WindowsInTabOrder()[1];
  list().ActivateWindow(*a);
  list().tabs().SelectTab(0);

  // The answer is scheduled before the protect command, whose password prompt blocks until the
  // timer fills it in.
  AnswerPasswordDialog(QStringLiteral("s3cret"));
  list().RunTabCommand(b->id(), ToInt(CommandId::TabProtect));
  ASSERT_TRUE(b->IsProtected());

  win().ExecuteCommand(ToInt(CommandId::TileVertical));
  // Tiling is refused with a message while any window is protected.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Can't minimizing or restoring window because some windows are in protected.");

  // A wrong password keeps it away; the right one lets it through.
  AnswerPasswordDialog(QStringLiteral("nope"));
  list().ActivateWindow(*b);
  // With the wrong password the activation is refused and a stays active.
  EXPECT_EQ(list().ActiveWindow(), a);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "Password is incorrect.");
  QWidget* page = win().views()[1];
  AnswerPasswordDialog(QStringLiteral("s3cret"), page);
  list().ActivateWindow(*b);
  EXPECT_EQ(list().ActiveWindow(), b);
  EXPECT_EQ(pageVisibleDuringPrompt, std::optional<bool>(false));  // its page was hidden while asked
  EXPECT_TRUE(page->isVisible());

  // The password is never written to the settings.
  win().close();
  app.reset();
  QFile f(SettingsPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The raw file is searched, so the password appears in no key or value at all.
  EXPECT_FALSE(f.readAll().contains("s3cret"));
}

TEST_F(LifecycleE2e, WindowMenuListsEveryTabWithItsStateIcon) {
  const QStringList pages{http.pageUrl("A"), http.pageUrl("B"), http.pageUrl("C")};
  Start("", {pages[0], pages[1], pages[2]});
  // The menu is read only once no page is busy and C has its title, so the item texts are final.
  ASSERT_TRUE(WaitFor([&] {
    for (auto* f : list().WindowsInTabOrder())
      if (f->view().control().Busy()) return false;
    return TabUrls() == pages && list().WindowsInTabOrder()[2]->PageTitle() == "C";
  }));
  auto* b = list().WindowsInTabOrder()[1];
  list().ActivateWindow(*b);
  list().tabs().SelectTab(1);
  ASSERT_TRUE(win().ExecuteCommand(ToInt(CommandId::Lock)));
  ASSERT_TRUE(b->IsLocked());

  QMenu* menu = win().menuBuilder()->Popup(tavi::commands::popup::kWindowList);
  ASSERT_TRUE(menu);
  // aboutToShow is emitted by hand so the menu fills its list as when it opens.
  emit menu->aboutToShow();
  QList<QAction*> items;
  for (QAction* a : menu->actions())
    if (tavi::qt::MenuBuilder::CommandIdOf(a) >= 3072 && tavi::qt::MenuBuilder::CommandIdOf(a) < 3328) items << a;
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), QStringLiteral("A"));
  EXPECT_EQ(tavi::qt::MenuBuilder::CommandIdOf(items[1]), 3073);
  // The locked tab carries the lock icon and is the menu's default item.
  const QImage lockIcon = win().tabBar()->iconStrip().icon(4).pixmap(16).toImage();
  EXPECT_EQ(items[1]->icon().pixmap(16).toImage(), lockIcon);
  EXPECT_EQ(menu->defaultAction(), items[1]);
  EXPECT_TRUE(items[1]->font().bold());
  EXPECT_FALSE(items[1]->isChecked());  // no check mark in place of the icon
  EXPECT_FALSE(items[0]->font().bold());

  // Shown again, the list follows the tabs and chooses a window.
  items[2]->trigger();
  // Triggering C's item activates its window, and showing the menu again rebuilds it so the
  // default item moves to C.
  EXPECT_EQ(list().ActiveWindow(), list().WindowsInTabOrder()[2]);
  emit menu->aboutToShow();
  EXPECT_EQ(menu->defaultAction()->text(), QStringLiteral("C"));
}

TEST_F(LifecycleE2e, HiddenModeComesBackThroughToggleHidden) {
  Start("", {http.pageUrl("A")});
  win().show();
  ASSERT_TRUE(WaitFor([&] { return list().tabs().Count() == 1; }));
  // While the window is visible ToggleHidden changes nothing.
  win().ToggleHidden();  // visible: nothing happens
  EXPECT_TRUE(win().isVisible());
  EXPECT_FALSE(win().arrangement().hidden());

  win().ExecuteCommand(ToInt(CommandId::Hidden));
  EXPECT_FALSE(win().isVisible());
  EXPECT_TRUE(win().arrangement().hidden());

  // A second start with --toggle-hidden shows the running one again.
  QProcess second;
  // The second process gets the same --home as this program; its exit code 0 and this window
  // showing again mean it reached the running one.
  second.setProgram(QStringLiteral(TAVI_EXE));
  second.setArguments({QStringLiteral("--home"), home.path(), QStringLiteral("--toggle-hidden")});
  // ForwardedChannels sends the second process's output to the test's own output.
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  second.start();
  // 20 s leaves time for a whole second program to start and finish.
  ASSERT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] { return win().isVisible(); }));
  EXPECT_FALSE(win().arrangement().hidden());
}

TEST_F(LifecycleE2e, FromClipboardOpensTheCopiedAddress) {
  Start("", {http.pageUrl("A")});
  ASSERT_TRUE(WaitFor([&] { return list().tabs().Count() == 1; }));
  QGuiApplication::clipboard()->setText(http.pageUrl("Copied"));
  win().ExecuteCommand(ToInt(CommandId::NewFromClipboard));
  ASSERT_TRUE(WaitFor([&] { return TabUrls().contains(http.pageUrl("Copied")); })) << qPrintable(TabUrls().join(','));
  // Opening from the clipboard shows no message box.
  EXPECT_TRUE(boxes.empty());
}

}  // namespace

namespace {

TEST_F(LifecycleE2e, QuittingInFullScreenKeepsTheBarsAndTheMaximisedWindow) {
  Start("ConfirmExit=0\r\n", {http.pageUrl("A")});
  ASSERT_TRUE(WaitFor([&] { return list().Count() == 1 && list().ActiveWindow()->PageTitle() == "A"; }));
  // The window is maximised before full screen, so the Zoomed value written at exit is 1.
  win().showMaximized();
  ASSERT_TRUE(win().ExecuteCommand(ToInt(CommandId::FullScreen)));
  ASSERT_TRUE(WaitFor([&] { return win().isFullScreen(); }));
  // Full screen hides the toolbar, and it is still hidden when the program closes.
  EXPECT_FALSE(win().bars().toolbar()->isVisible());
  win().close();
  app.reset();

  tavi::settings::IniDocument doc;
  doc.SetPath(SettingsPath().toStdString());
  ASSERT_TRUE(doc.Load());
  // Both values must be 1, so the next start comes back in full screen and maximised.
  EXPECT_EQ(doc.GetInt("Settings", "FullScreen", -1), 1);
  EXPECT_EQ(doc.GetInt("Settings", "Zoomed", -1), 1);

  // The next start comes back in full screen; leaving it shows the bars.
  Start(QByteArray(), {http.pageUrl("B")});
  ASSERT_TRUE(WaitFor([&] { return win().isFullScreen(); }));
  ASSERT_TRUE(win().ExecuteCommand(ToInt(CommandId::FullScreen)));
  ASSERT_TRUE(WaitFor([&] { return !win().isFullScreen(); }));
  // After leaving full screen the toolbar and the address bar are visible again, though they were
  // hidden when the program quit.
  EXPECT_TRUE(win().bars().toolbar()->isVisible());
  EXPECT_TRUE(win().address().bar()->isVisible());
}

}  // namespace
