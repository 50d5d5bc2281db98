// The user-interface thread of the real program while a large download runs:
//
//   Download/256, Download/1024   the program (off screen, a program folder of
//                  its own, "don't ask" into a scratch folder) downloads that
//                  many megabytes from an HTTP server on another thread of
//                  this process (127.0.0.1). Counters: MB_per_s (from the
//                  navigation to the final file), max_stall_ms (the longest
//                  time the event loop took between two 5 ms ticks while the
//                  download ran) and stalls_over_100ms.
//
// Runs offscreen: QT_QPA_PLATFORM=offscreen bench_download_stall_bench
// (the sandbox needs QTWEBENGINE_DISABLE_SANDBOX=1 when run as root).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "MainWindow.h"
#include "TaviApp.h"
#include "app/MainFrame.h"
#include "chrome/LanguagePack.h"
#include "view/BrowserView.h"
#include "windows/WindowList.h"

using namespace tavi;

namespace {

// Serves one attachment of `bytes` bytes to every request, a megabyte at a
// time as the socket drains; lives on its own thread.
class AttachmentServer : public QObject {
 public:
  explicit AttachmentServer(qint64 bytes) : bytes_(bytes), chunk_(1 << 20, 'x') {}
  void Listen() {
    server_ = new QTcpServer(this);
    server_->listen(QHostAddress::LocalHost, 0);
    port_ = server_->serverPort();
    connect(server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_->nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  quint16 port() const { return port_; }

 private:
  void Answer(QTcpSocket* s) {
    if (s->property("answered").toBool()) return;
    if (!s->readAll().contains("\r\n\r\n")) return;
    s->setProperty("answered", true);
    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n"
             "Content-Disposition: attachment; filename=\"big.bin\"\r\nContent-Length: " +
             QByteArray::number(bytes_) + "\r\n\r\n");
    auto sent = std::make_shared<qint64>(0);
    auto more = [this, s, sent] {
      while (*sent < bytes_ && s->bytesToWrite() < 4 * chunk_.size()) {
        const qint64 n = std::min<qint64>(chunk_.size(), bytes_ - *sent);
        s->write(chunk_.constData(), n);
        *sent += n;
      }
      if (*sent >= bytes_ && s->bytesToWrite() == 0) s->disconnectFromHost();
    };
    connect(s, &QTcpSocket::bytesWritten, s, more);
    more();
  }
  qint64 bytes_;
  QByteArray chunk_;
  QTcpServer* server_ = nullptr;
  std::atomic<quint16> port_{0};
};

std::vector<std::string>& ProgramFolders() {
  static std::vector<std::string> folders;
  return folders;
}

void Download(benchmark::State& state) {
  const qint64 bytes = state.range(0) * 1024 * 1024;
  QThread thread;
  auto* server = new AttachmentServer(bytes);
  server->moveToThread(&thread);
  thread.start();
  QMetaObject::invokeMethod(server, [server] { server->Listen(); }, Qt::BlockingQueuedConnection);

  QTemporaryDir home;
  // Removed by main once the engine has ended: a closed profile is still
  // written in the background until then.
  home.setAutoRemove(false);
  ProgramFolders().push_back(home.path().toStdString());
  const QString saved = home.path() + QStringLiteral("/saved");
  QDir().mkpath(home.path() + QStringLiteral("/Config"));
  QDir().mkpath(saved);
  {
    QFile f(home.path() + QStringLiteral("/Config/vorn.ini"));
    f.open(QIODevice::WriteOnly);
    f.write("[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\nConfirmExit=0\r\n[Download]\r\nDontAsk=1\r\n"
            "SaveFolder=" + saved.toUtf8() + "\r\n");
  }
  auto app = std::make_unique<qt::TaviApp>();
  qt::StartServices services;
  services.shippedDataFolder = TAVI_SHIPPED_DATA;
  services.chooseLanguage = [](chrome::LanguagePack& pack) { pack.LoadLanguage("English"); };
  services.answerMessageBox = [](const std::string&, auto, auto) { return platform::MsgAnswer::Ok; };
  int code = 0;
  if (app->Start({"--home", home.path().toStdString(), "about:blank"}, services, code) != qt::TaviApp::Outcome::Running) {
    state.SkipWithError("the program did not start");
    return;
  }
  QEventLoop settle;
  QTimer::singleShot(1000, &settle, &QEventLoop::quit);
  settle.exec();
  const QString url = QStringLiteral("http://127.0.0.1:%1/big.bin").arg(server->port());
  const QString target = saved + QStringLiteral("/big.bin");

  double maxStall = 0, seconds = 0;
  int over100 = 0;
  for (auto _ : state) {
    QFile::remove(target);
    windows::ChildFrame* window = app->frame().windowList().ActiveWindow();
    QElapsedTimer clock, sinceTick;
    clock.start();
    sinceTick.start();
    window->view().NavigateTo(url.toStdString());
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
      const double gap = static_cast<double>(sinceTick.nsecsElapsed()) / 1e6;
      sinceTick.restart();
      maxStall = std::max(maxStall, gap);
      if (gap > 100) ++over100;
      if (QFileInfo(target).size() == bytes) loop.quit();
      if (clock.elapsed() > 600000) loop.quit();
    });
    tick.start();
    loop.exec();
    seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
  }
  state.counters["MB_per_s"] = static_cast<double>(bytes) / 1048576.0 / seconds;
  state.counters["max_stall_ms"] = maxStall;
  state.counters["stalls_over_100ms"] = over100;
  if (QFileInfo(target).size() != bytes) state.SkipWithError("the download did not end with the whole file");

  app->mainWindow()->close();
  app.reset();
  QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
  thread.quit();
  thread.wait();
}

BENCHMARK(Download)->Arg(256)->Arg(1024)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qt::PrepareProcess();
  {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  for (const std::string& folder : ProgramFolders()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  return 0;
}
