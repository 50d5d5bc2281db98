#include "TaviApplication.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <iostream>

#include "MainWindow.h"
#include "TaviApp.h"
#include "app/CommandLine.h"

namespace tavi::qt {

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminateSignal(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

// Answers every dialog of the start-up (the language choice, the resume
// question) with its cancel button.
void RejectModalDialogs() {
  for (int guard = 0; guard < 16; ++guard) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
  }
}

// SIGTERM and SIGINT close the main window through its normal close handling
// (installed before the start-up, acted on once the event loop runs). One that
// arrives while the start-up still runs (a dialog of it may be waiting for an
// answer nobody will give) cancels its dialogs and ends the program as soon
// as the start-up returns, without the close sequence: nothing of this run is
// worth storing, and the stored pages of the last run stay for the next start.
struct RunState {
  bool started = false;          // the start-up returned, the event loop runs
  bool endAfterStartup = false;  // a signal came while it still ran
};

void RouteSignalsTo(TaviApp& tavi, RunState& state) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [&tavi, &state] {
    char c;
    [[maybe_unused]] auto n = ::read(g_signalPipe[0], &c, 1);
    if (state.started) {
      if (MainWindow* window = tavi.mainWindow()) window->CloseForSessionEnd();
      QApplication::quit();
      return;
    }
    if (state.endAfterStartup) return;
    state.endAfterStartup = true;
    RejectModalDialogs();
    // Dialogs the start-up shows after this one are cancelled too.
    auto* sweeper = new QTimer(qApp);
    QObject::connect(sweeper, &QTimer::timeout, qApp, [] { RejectModalDialogs(); });
    sweeper->start(50);
  });
  struct sigaction sa {};
  sa.sa_handler = OnTerminateSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

int RunTavi(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const app::CommandLine cl = app::ParseCommandLine(args);
  if (cl.help) {
    std::cout << app::UsageText();
    return 0;
  }
  if (cl.version) {
    std::cout << "Tavi " << TAVI_VERSION << "\n";
    return 0;
  }
  PrepareProcess();
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(true);
  TaviApp tavi;
  RunState state;
  RouteSignalsTo(tavi, state);
  int exitCode = 0;
  if (tavi.Start(args, StartServices{}, exitCode) == TaviApp::Outcome::Ended) return exitCode;
  if (state.endAfterStartup) return 0;
  state.started = true;
  MainWindow* window = tavi.mainWindow();
  // The end of the desktop session closes the window like the user would.
  QObject::connect(&application, &QGuiApplication::commitDataRequest, window,
                   [window](QSessionManager&) { window->CloseForSessionEnd(); });
  return application.exec();
}

}  // namespace tavi::qt
