#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <functional>
#include <memory>
#include <optional>

#include "support/QtTestProcess.h"

namespace tavi::qtunits {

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

inline void ExpectNoWarnings() {
  const QStringList warnings = testsupport::TakeRecordedWarnings();
  EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1String("\n")));
}

// One HTTP server on 127.0.0.1 that is at once a web server (requests for
// "/path"), an HTTP proxy (requests for "http://host/path") and a SOCKS5
// proxy (a connection that opens with the SOCKS5 greeting). It answers every
// page itself: "/cookie/set" sets the cookie "id=1", "/img" is a page with
// the images "/pic/ok.gif" and "/ads/banner.gif", anything else a page
// titled with its path.
class LocalServer : public QObject {
 public:
  struct Request {
    QByteArray target;  // as sent: "/x" or "http://host/x"
    QByteArray host;    // the Host header
    QByteArray cookie;  // the Cookie header
    bool viaProxy = false;
    bool viaSocks = false;
  };

  LocalServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] { Read(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QObject::destroyed, this, [this, s] { connections_.remove(s); });
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }

  // Pages asked through a proxy (the engine's own favicon requests aside).
  int ProxiedCount() const {
    int n = 0;
    for (const Request& r : requests)
      if ((r.viaProxy || r.viaSocks) && !IsFavicon(r)) ++n;
    return n;
  }
  // The last request for a page (not an image, not a favicon).
  Request LastPage() const {
    for (auto it = requests.crbegin(); it != requests.crend(); ++it)
      if (!IsFavicon(*it) && !it->target.endsWith(".gif")) return *it;
    return {};
  }
  bool Saw(const QByteArray& path) const {
    for (const Request& r : requests)
      if (QUrl(QString::fromUtf8(r.target)).path().toUtf8() == path) return true;
    return false;
  }

  QList<Request> requests;

 private:
  static bool IsFavicon(const Request& r) { return r.target.endsWith("/favicon.ico"); }

  struct Connection {
    QByteArray buffer;
    enum class Stage { Start, SocksRequest, Http } stage = Stage::Start;
    bool socks = false;
  };

  void Read(QTcpSocket* s) {
    Connection& c = connections_[s];
    c.buffer += s->readAll();
    if (c.stage == Connection::Stage::Start) {
      if (c.buffer.isEmpty()) return;
      if (c.buffer.at(0) != 0x05) {
        c.stage = Connection::Stage::Http;
      } else {
        // Greeting: version, method count, methods; "no authentication".
        if (c.buffer.size() < 2 || c.buffer.size() < 2 + static_cast<uchar>(c.buffer.at(1))) return;
        c.buffer.remove(0, 2 + static_cast<uchar>(c.buffer.at(1)));
        s->write(QByteArray("\x05\x00", 2));
        c.stage = Connection::Stage::SocksRequest;
      }
    }
    if (c.stage == Connection::Stage::SocksRequest) {
      // CONNECT with a domain name (type 3) or an IPv4 address (type 1).
      if (c.buffer.size() < 5) return;
      const int type = c.buffer.at(3);
      const int length = type == 3 ? 5 + static_cast<uchar>(c.buffer.at(4)) + 2 : type == 1 ? 10 : -1;
      if (length < 0) {
        s->abort();
        return;
      }
      if (c.buffer.size() < length) return;
      c.buffer.remove(0, length);
      s->write(QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
      c.socks = true;
      c.stage = Connection::Stage::Http;
    }
    if (!c.buffer.contains("\r\n\r\n")) return;
    Request r;
    const QList<QByteArray> lines = c.buffer.left(c.buffer.indexOf("\r\n\r\n")).split('\n');
    r.target = lines.value(0).split(' ').value(1);
    for (const QByteArray& line : lines) {
      const QByteArray lower = line.toLower();
      if (lower.startsWith("host:")) r.host = line.mid(5).trimmed();
      if (lower.startsWith("cookie:")) r.cookie = line.mid(7).trimmed();
    }
    r.viaProxy = r.target.startsWith("http://");
    r.viaSocks = c.socks;
    c.buffer.clear();
    requests << r;
    Answer(s, QUrl(QString::fromUtf8(r.target)).path());
  }

  void Answer(QTcpSocket* s, const QString& path) {
    QByteArray headers = "Content-Type: text/html; charset=utf-8\r\nConnection: close\r\n";
    QByteArray body;
    if (path == QLatin1String("/favicon.ico")) {
      s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      s->disconnectFromHost();
      return;
    }
    if (path == QLatin1String("/cookie/set")) headers += "Set-Cookie: id=1; Path=/; Max-Age=3600\r\n";
    if (path.endsWith(QLatin1String(".gif"))) {
      headers = "Content-Type: image/gif\r\nConnection: close\r\n";
      body = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    } else {
      body = "<html><head><title>T:" + path.toHtmlEscaped().toUtf8() + "</title></head><body>";
      if (path == QLatin1String("/img")) body += "<img src=\"/pic/ok.gif\"><img src=\"/ads/banner.gif\">";
      body += "</body></html>";
    }
    s->write("HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    s->disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QTcpSocket*, Connection> connections_;
};

// A page of a profile that loads an address and waits for the end.
class TestPage {
 public:
  explicit TestPage(QWebEngineProfile* profile) : page_(std::make_unique<QWebEnginePage>(profile)) {
    QObject::connect(page_.get(), &QWebEnginePage::loadFinished, [this](bool ok) { result_ = ok; });
  }
  // nullopt when the load did not end in time.
  std::optional<bool> Load(const QString& url) {
    result_.reset();
    page_->load(QUrl(url));
    if (!WaitFor([this] { return result_.has_value(); })) return std::nullopt;
    return result_;
  }
  QString title() const { return page_->title(); }
  QWebEnginePage* page() const { return page_.get(); }

 private:
  std::unique_ptr<QWebEnginePage> page_;
  std::optional<bool> result_;
};

}  // namespace tavi::qtunits
