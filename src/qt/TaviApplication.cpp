#include "TaviApplication.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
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

// SIGTERM and SIGINT close the main window through its normal close handling
// (installed before the start-up, acted on once the event loop runs).
void RouteSignalsTo(TaviApp& tavi) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [&tavi] {
    char c;
    [[maybe_unused]] auto n = ::read(g_signalPipe[0], &c, 1);
    if (MainWindow* window = tavi.mainWindow()) window->CloseForSessionEnd();
    QApplication::quit();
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
  RouteSignalsTo(tavi);
  int exitCode = 0;
  if (tavi.Start(args, StartServices{}, exitCode) == TaviApp::Outcome::Ended) return exitCode;
  MainWindow* window = tavi.mainWindow();
  // The end of the desktop session closes the window like the user would.
  QObject::connect(&application, &QGuiApplication::commitDataRequest, window,
                   [window](QSessionManager&) { window->CloseForSessionEnd(); });
  return application.exec();
}

}  // namespace tavi::qt
