/*
 * Shared fixtures and helpers for the Qt favorites tests. WaitFor runs the event loop until a
 * condition holds, and WhenModal waits for the next modal dialog and then drives it. FavQtTest
 * gives each test a fresh temporary folder with a Favorites root. It adds writers for files,
 * ".url" favorites and folders, helpers that read menus, default options and a language pack, and
 * fails the test on any Qt warning left at the end. ExplorerFakesTest adds the registry, frame UI,
 * shell, router, rebuild and groups fakes and bundles them into ExplorerDeps for the panes.
 */
#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "ExplorerBar.h"
#include "MenuBuilder.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeRegistry.h"
#include "favorites/GroupFile.h"
#include "chrome/LanguagePack.h"
#include "platform/Shell.h"
#include "settings/KeyTable.h"
#include "settings/Options.h"
#include "support/QtTestProcess.h"

namespace tavi::favqt {

// Returns false once ms milliseconds pass while done is still false. Each round handles events for
// up to 20 ms, then sleeps 2 ms, so work queued on the event loop can finish.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

// Runs `step` once the next modal dialog is up (it drives that dialog).
inline void WhenModal(std::function<void(QWidget*)> step) {
  // Polls every 10 ms from the event loop, so it must start before the call that opens the dialog
  // and blocks in the dialog's own loop. The timer deletes itself once it fires for a visible
  // modal.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
    QWidget* modal = QApplication::activeModalWidget();
    // A modal that is not shown yet is skipped until a later tick.
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    step(modal);
  });
  timer->start();
}

// A test that starts with no Qt warning recorded and fails on any left.
class FavQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops warnings from earlier tests, so TearDown reports only this test's.
    testsupport::TakeRecordedWarnings();
    ASSERT_TRUE(dir.isValid());
    // No trailing slash: tests append "/name" to it.
    root = Path("Favorites");
    QDir().mkpath(QString::fromStdString(root));
  }
  void TearDown() override {
    // Pending events run first, so the warnings they raise are counted too.
    QCoreApplication::processEvents();
    const QStringList warnings = testsupport::TakeRecordedWarnings();
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1String("\n")));
  }

  std::string Path(const std::string& relative) const { return dir.path().toStdString() + "/" + relative; }

  // A file below the temporary folder, its folders made.
  void Write(const std::string& relative, const std::string& text) {
    const QString path = QString::fromStdString(Path(relative));
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  // A ".url" favorite below the favorites root.
  void Favorite(const std::string& relative, const std::string& url, bool most = false) {
    // Lines end in CRLF. most appends the MostFav section that marks a favorite as most favorite.
    Write("Favorites/" + relative,
          "[InternetShortcut]\r\nURL=" + url + "\r\n" + (most ? "[Vorn]\r\nMostFav=1\r\n" : ""));
  }
  void Folder(const std::string& relative) { QDir().mkpath(QString::fromStdString(Path("Favorites/" + relative))); }

  static std::vector<std::string> Texts(QMenu* menu, int from = 0) {
    std::vector<std::string> out;
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = from; i < actions.size(); ++i)
      out.push_back(actions[i]->isSeparator() ? "-" : actions[i]->text().toStdString());
    return out;
  }
  static QAction* ActionNamed(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  }

  QTemporaryDir dir;
  std::string root;
  settings::Options options = settings::DefaultOptions({});
  chrome::LanguagePack language{"/nonexistent-language-folder", [](const std::string&) {}};
};

// Records what a folder was handed to the file manager for.
class RecordingShell : public platform::Shell {
 public:
  std::string DocumentsFolder() const override { return "/tmp"; }
  std::string PicturesFolder() const override { return "/tmp"; }
  void OpenFolder(const std::string& path, const std::string& verb) override { opened.push_back(verb + " " + path); }
  std::vector<std::string> opened;
};

// The fakes the favorites pane and the entries' menus work on, and the
// pane's dependencies on them; a test adds the callbacks it records.
class ExplorerFakesTest : public FavQtTest {
 protected:
  qt::ExplorerDeps ExplorerDepsOnFakes() {
    return qt::ExplorerDeps{
        .options = options,
        .language = language,
        .registry = registry,
        .frameUi = frameUi,
        .shell = shell,
        .router = router,
        .context = [] { return commands::CommandContext{}; },
        .rebuild = rebuild,
        .groups = groups,
        .favoritesRoot = root,
        .showHidden = [] { return false; },
    };
  }

  fakes::FakeRegistry registry;
  fakes::FakeFrameUi frameUi;
  RecordingShell shell;
  commands::CommandRouter router;
  favorites::RebuildTrigger rebuild;
  // Built after the base class's temporary folder, so Path already points inside it.
  favorites::GroupsFolder groups{Path("groups")};
};

}  // namespace tavi::favqt
