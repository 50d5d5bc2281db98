#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMutex>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QFile>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "TaviApp.h"
#include "chrome/LanguagePack.h"
#include "support/QtTestProcess.h"

namespace tavi::e2e {

// A tiny HTTP server on 127.0.0.1 (port chosen by the system). "/?title=T"
// answers a page titled T; every request is recorded with its cookies and
// languages. Reached as "localhost" it is another site than "127.0.0.1".
class TestHttpServer : public QObject {
 public:
  TestHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  QString url(const QString& pathAndQuery) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery);
  }
  // The same server under another host name ("localhost").
  QString urlOn(const QString& host, const QString& pathAndQuery) const {
    return QStringLiteral("http://%1:%2%3").arg(host).arg(port()).arg(pathAndQuery);
  }
  QString pageUrl(const QString& title) const { return url(QStringLiteral("/page?title=") + title); }
  QStringList requests;
  QStringList userAgents;
  // The "Cookie" and "Accept-Language" headers of every request ("" without
  // one), in request order.
  QStringList cookies;
  QStringList languages;
  // Pages by path, served as they are, with extra response header lines.
  QHash<QString, QString> pages;
  QHash<QString, QByteArray> headers;

  // Whether `path` (without its query) was asked for; the Cookie and
  // Accept-Language headers of its last request (null when never asked).
  bool Saw(const QString& path) const { return LastRequestOf(path) >= 0; }
  QString CookieOf(const QString& path) const { return ValueAt(cookies, LastRequestOf(path)); }
  QString LanguageOf(const QString& path) const { return ValueAt(languages, LastRequestOf(path)); }

 private:
  qsizetype LastRequestOf(const QString& path) const {
    for (qsizetype i = requests.size() - 1; i >= 0; --i)
      if (QUrl(requests[i]).path() == path) return i;
    return -1;
  }
  static QString ValueAt(const QStringList& list, qsizetype i) { return i >= 0 ? list.value(i) : QString(); }

  void Answer(QTcpSocket* s) {
    QByteArray& buf = buffers_[s];
    buf += s->readAll();
    if (!buf.contains("\r\n\r\n")) return;
    const QByteArray line = buf.left(buf.indexOf("\r\n"));
    const QByteArray target = line.split(' ').value(1);
    requests << QString::fromUtf8(target);
    QString cookie = QStringLiteral(""), language = QStringLiteral("");
    for (const QByteArray& header : buf.split('\n')) {
      if (header.toLower().startsWith("user-agent:")) userAgents << QString::fromUtf8(header.mid(11).trimmed());
      if (header.toLower().startsWith("cookie:")) cookie = QString::fromUtf8(header.mid(7).trimmed());
      if (header.toLower().startsWith("accept-language:")) language = QString::fromUtf8(header.mid(16).trimmed());
    }
    cookies << cookie;
    languages << language;
    const QUrl u(QString::fromUtf8(target));
    const QString title = QUrlQuery(u).queryItemValue(QStringLiteral("title"));
    buf.clear();
    QByteArray body;
    if (pages.contains(u.path())) {
      body = pages.value(u.path()).toUtf8();
      s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n" +
               headers.value(u.path()) + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    } else if (u.path() == QLatin1String("/favicon.ico")) {
      s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else {
      QByteArray extra;
      if (QUrlQuery(u).hasQueryItem(QStringLiteral("img")))
        extra = "<img src=\"/pic/ok.gif\"><img src=\"/ads/banner.gif\">";
      body = "<html><head><title>" + title.toHtmlEscaped().toUtf8() + "</title></head><body>" +
             title.toHtmlEscaped().toUtf8() + extra + "</body></html>";
      s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    s->disconnectFromHost();
  }
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
};

// Runs the event loop until `done` holds or the time is up.
inline bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  return true;
}

// A test starts with no warning recorded and fails on any left at its end.
inline void ClearWarnings() { testsupport::TakeRecordedWarnings(); }

inline void ExpectNoWarnings() {
  const QStringList warnings = testsupport::TakeRecordedWarnings();
  EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1String("\n")));
}

// Removes a test's program folder; the engine finishes writing a closed
// profile in the background, so a first attempt may find new files.
inline void RemoveProgramFolder(QTemporaryDir& home) {
  home.setAutoRemove(false);
  testsupport::RemoveAgainAtExit(home.path());
  for (int i = 0; i < 30 && !QDir(home.path()).removeRecursively(); ++i) WaitFor([] { return false; }, 100);
}

// A test of the real program started in this process on a program folder of
// its own, against pages of a local server; it fails on any Qt warning.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearWarnings(); }
  void TearDown() override {
    app.reset();
    RemoveProgramFolder(home);
    ExpectNoWarnings();
  }

  QString ConfigPath(const QString& name) const { return home.path() + QStringLiteral("/Config/") + name; }
  QString SettingsPath() const { return ConfigPath(QStringLiteral("vorn.ini")); }
  // Writes a file of the program folder's Config/.
  void WriteConfig(const QString& name, const QByteArray& text) {
    QDir().mkpath(home.path() + QStringLiteral("/Config"));
    QFile f(ConfigPath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // Settings of a start that asks nothing (English, this version, no start
  // page), followed by `more`.
  void WriteSettings(const QByteArray& more = {}) {
    WriteConfig(QStringLiteral("vorn.ini"), "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\n" + more);
  }

  // Starts the program with these arguments after "--home"; message boxes
  // are recorded in `boxes` and answered with `answer`, a language question
  // with English.
  qt::TaviApp::Outcome StartProgram(const std::vector<std::string>& arguments) {
    app = std::make_unique<qt::TaviApp>();
    qt::StartServices services;
    services.shippedDataFolder = TAVI_SHIPPED_DATA;
    services.chooseLanguage = [](chrome::LanguagePack& pack) { pack.LoadLanguage("English"); };
    services.answerMessageBox = [this](const std::string& text, auto, auto) {
      boxes.push_back(text);
      return answer;
    };
    std::vector<std::string> args{"--home", home.path().toStdString()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    int code = 0;
    return app->Start(args, services, code);
  }

  qt::MainWindow& win() { return *app->mainWindow(); }

  QTemporaryDir home;
  TestHttpServer http;
  std::unique_ptr<qt::TaviApp> app;
  std::vector<std::string> boxes;
  platform::MsgAnswer answer = platform::MsgAnswer::Yes;
};

}  // namespace tavi::e2e
