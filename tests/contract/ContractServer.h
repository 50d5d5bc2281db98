#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <string>

namespace tavi::contract {

// What page output reads from a page: two links (one a mail address), one
// image with an address and one without, and the kinds of input fields.
inline constexpr char kOutputPage[] =
    "<html><head><title>Output</title></head><body>"
    "<a href=\"/page?title=One\">One <b>link</b></a> <a href=\"mailto:x@example.com\">Mail</a>"
    "<img src=\"/pic.gif\"><img alt=\"none\">"
    "<form><input name=\"user\" value=\"alice\"><input type=\"password\" name=\"pass\" value=\"secret\">"
    "<input type=\"hidden\" name=\"token\" value=\"t\"><input type=\"email\" name=\"mail\" value=\"a@b.c\">"
    "<input type=\"checkbox\" name=\"box\" value=\"on\"><textarea name=\"notes\">n</textarea></form>"
    "</body></html>";

// A small HTTP server on 127.0.0.1 (port chosen by the system) serving the
// pages of the contract tests. Every requested path is recorded.
//   /page?title=T     a page titled T
//   /notitle          a page without a title
//   /tools?target=U   the tool page (see kToolRows): its rows open U in a new
//                     window, jump to a fragment, hold a link, retitle the page
//                     and close the window
//   /output           a page with links, images and text fields (kOutputPage)
//   /slow             never answered while the server lives
class ContractServer : public QObject {
 public:
  ContractServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  ~ContractServer() override {
    for (const QPointer<QTcpSocket>& s : held_)
      if (s) s->abort();
  }

  std::string Url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + pathAndQuery;
  }
  bool Requested(const QString& pathPrefix) const {
    for (const QString& r : requests)
      if (r.startsWith(pathPrefix)) return true;
    return false;
  }
  QStringList requests;

 private:
  void Answer(QTcpSocket* s) {
    QByteArray& buf = buffers_[s];
    buf += s->readAll();
    const int headerEnd = buf.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    const QByteArray line = buf.left(buf.indexOf("\r\n"));
    const QByteArray target = line.split(' ').value(1);
    buffers_.remove(s);
    requests << QString::fromUtf8(target);
    const QUrl u(QString::fromUtf8(target));
    const QUrlQuery query(u);
    if (u.path() == QLatin1String("/slow")) {
      held_ << s;
      return;
    }
    QByteArray body;
    if (u.path() == QLatin1String("/page")) {
      const QByteArray title = query.queryItemValue(QStringLiteral("title")).toHtmlEscaped().toUtf8();
      body = "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
    } else if (u.path() == QLatin1String("/output")) {
      body = kOutputPage;
    } else if (u.path() == QLatin1String("/notitle")) {
      body = "<html><body>no title</body></html>";
    } else if (u.path() == QLatin1String("/tools")) {
      const QString target = query.queryItemValue(QStringLiteral("target"), QUrl::FullyDecoded);
      body = ToolPage(target).toUtf8();
    } else {
      s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      s->disconnectFromHost();
      return;
    }
    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
             QByteArray::number(body.size()) + "\r\n\r\n" + body);
    s->disconnectFromHost();
  }

  static QString ToolPage(const QString& target) {
    // Rows 50 pixels high from the top; see kToolRows.
    const QString js = QString::fromUtf8(QUrl(target).toEncoded()).replace('\'', QLatin1String("%27"));
    return QStringLiteral(
               "<html><head><title>Tools</title><style>"
               "body{margin:0} .r{position:absolute;left:0;width:300px;height:50px;display:block}"
               "</style></head><body>"
               "<div class=r style='top:0' onclick=\"window.open('%1')\">open</div>"
               "<a class=r style='top:60px' href='#frag'>fragment</a>"
               "<a class=r style='top:120px' href='/page?title=Linked'>link</a>"
               "<div class=r style='top:180px' onclick=\"document.title='Second'\">retitle</div>"
               "<div class=r style='top:240px' onclick='window.close()'>close</div>"
               "<div id=frag style='position:absolute;top:3000px'>end</div>"
               "</body></html>")
        .arg(js);
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QList<QPointer<QTcpSocket>> held_;
};

// The rows of the tool page, by their vertical centre in page pixels.
enum class ToolRow { OpenWindow = 25, Fragment = 85, Link = 145, Retitle = 205, Close = 265 };

}  // namespace tavi::contract
