// Runs Quick Save through the real program, offscreen, and prints how long
// each one took from the command to the rewritten page on disk, with the
// longest pause of the user-interface thread meanwhile. Used by
// bench/quicksave_bench.sh:
//
//   bench_quicksave_driver --url URL --out DIR --data SHIPPED_DATA_DIR [--runs N] [--expect FILES]
//
// Each run saves into DIR/run-N/page.htm; with --expect, a run whose
// "page_files" folder does not hold that many files is an error.
#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "MainWindow.h"
#include "OutputHost.h"
#include "TaviApp.h"
#include "app/MainFrame.h"
#include "commands/CommandId.h"
#include "chrome/LanguagePack.h"
#include "view/BrowserView.h"
#include "windows/WindowList.h"

using namespace tavi;

namespace {

// Polls `done` until it holds, handling pending events for at most 1 ms and then sleeping 200 µs
// between checks. `done` is tested before the deadline, so a condition that is already true
// returns true even when `ms` is 0.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QThread::usleep(200);
  }
  return true;
}

// True only once the file opens and its first 18 bytes are exactly this marker. A missing file, or
// one still shorter than the marker, reads as not yet rewritten.
bool Rewritten(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.read(18) == "<!--Download from ";
}

}  // namespace

int main(int argc, char** argv) {
  qt::PrepareProcess();
  QApplication application(argc, argv);
  // `main` closes the main window itself before tearing down, so closing it must not end the event
  // loop early.
  application.setQuitOnLastWindowClosed(false);
  QCommandLineParser parser;
  parser.addOptions({{"url", "page to save", "url"},
                     {"out", "folder of the saved copies", "dir"},
                     {"data", "the program's shipped data folder", "dir"},
                     {"runs", "number of saves", "n", "5"},
                     {"expect", "files each save must copy", "n", "0"}});
  parser.process(application);
  const QString url = parser.value("url"), out = parser.value("out");
  const int runs = parser.value("runs").toInt();
  const int expect = parser.value("expect").toInt();
  // A non-numeric `--runs` converts to 0 and also lands here; `--data` is not checked.
  if (url.isEmpty() || out.isEmpty() || runs < 1) {
    std::fprintf(stderr, "usage: %s --url URL --out DIR --data DIR [--runs N] [--expect FILES]\n", argv[0]);
    return 2;
  }

  // The temporary home holds the settings file and is deleted when `main` returns. The inner
  // braces close the file, flushing it before `Start` reads it.
  QTemporaryDir home;
  QDir().mkpath(home.path() + "/Config");
  {
    QFile settings(home.path() + "/Config/vorn.ini");
    if (!settings.open(QIODevice::WriteOnly)) return 1;
    settings.write("[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\nConfirmExit=0\r\n");
  }
  auto app = std::make_unique<qt::TaviApp>();
  qt::StartServices services;
  services.shippedDataFolder = parser.value("data").toStdString();
  services.chooseLanguage = [](chrome::LanguagePack& pack) { pack.LoadLanguage("English"); };
  services.answerMessageBox = [](const std::string& text, auto, auto) {
    std::fprintf(stderr, "message: %s\n", text.c_str());
    return platform::MsgAnswer::Ok;
  };
  int code = 0;
  if (app->Start({"--home", home.path().toStdString(), url.toStdString()}, services, code) !=
      qt::TaviApp::Outcome::Running)
    return 1;
  app::MainFrame& frame = app->frame();
  // Loaded means that deferred startup has finished and the active window has a title, an idle
  // control and a negative progress value. All four must hold at once.
  auto loaded = [&] {
    windows::ChildFrame* f = frame.windowList().ActiveWindow();
    return frame.DeferredStartupDone() && f && !f->PageTitle().empty() && !f->view().control().Busy() &&
           f->view().state().progress < 0;
  };
  if (!WaitFor(loaded, 60000)) {
    std::fprintf(stderr, "the page did not load\n");
    return 1;
  }

  // The user-interface thread's longest pause: a timer that should fire every millisecond.
  QElapsedTimer sinceTick;
  qint64 longestPause = 0;
  QTimer ticker;
  ticker.setInterval(1);
  // `restart` returns the milliseconds since the previous tick, so the maximum is the longest gap.
  // For example, if a tick arrives 40 ms after the one before it, `longestPause` becomes 40.
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longestPause = std::max(longestPause, sinceTick.restart());
  });

  std::vector<double> times;
  int failures = 0;
  for (int run = 1; run <= runs; ++run) {
    const QString folder = out + QStringLiteral("/run-%1").arg(run);
    // Clearing the folder keeps `Rewritten` from seeing an earlier page and keeps the file count
    // to this run's copies.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString target = folder + "/page.htm";
    // The file dialog is replaced by one that always answers with `target`, so the save needs no
    // user.
    app->mainWindow()->outputHost().SetDialogs(
        {{}, [target](const QString&, const QString&) -> std::optional<QString> { return target; }});
    // These are reset on every run so each pause and time covers only its own save.
    longestPause = 0;
    sinceTick.start();
    ticker.start();
    QElapsedTimer clock;
    clock.start();
    frame.RunCommand(commands::ToInt(commands::CommandId::QuickSave));
    const bool done = WaitFor([&] { return Rewritten(target); }, 120000);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    ticker.stop();
    // The count is taken even on failure, so the error line can report it.
    const int copied = static_cast<int>(QDir(folder + "/page_files").entryList(QDir::Files).size());
    // With `expect` left at 0, only the timeout decides failure. Failed runs print nothing on
    // stdout.
    if (!done || (expect > 0 && copied != expect)) {
      std::fprintf(stderr, "run %d: %s, %d files copied\n", run, done ? "incomplete" : "timed out", copied);
      ++failures;
      continue;
    }
    times.push_back(ms);
    std::printf("quicksave_ms %.1f files %d ui_longest_pause_ms %lld\n", ms, copied,
                static_cast<long long>(longestPause));
    std::fflush(stdout);
  }
  // The program object is released while `application` still exists, because it was declared
  // later. The exit code is 1 if any run failed.
  app->mainWindow()->close();
  app.reset();
  return failures == 0 ? 0 : 1;
}
