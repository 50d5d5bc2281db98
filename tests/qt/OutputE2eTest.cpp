/*
 * Runs the real program against a local HTTP server made from a QTcpServer and checks page saving,
 * auto-save by site, the Links List and saved form data. FileServer answers each request from its
 * in-memory path-to-File table and records every path; tests fill that table before Start so the
 * first page loads. OutputE2e's Start writes settings only when no settings file exists yet, so
 * Restart keeps what the first run stored, and it waits until deferred startup is done and the
 * active page has finished loading. Script runs JavaScript in a page and spins until the answer
 * comes back; save prompts are replaced through OutputHost::SetDialogs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <optional>

#include "E2eSupport.h"
#include "LinksListWindow.h"
#include "MainWindow.h"
#include "OutputHost.h"
#include "TaviApp.h"
#include "app/MainFrame.h"
#include "commands/CommandId.h"
#include "view/BrowserView.h"
#include "windows/TabBarRules.h"
#include "windows/WindowList.h"

using tavi::commands::CommandId;
using tavi::commands::ToInt;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// Serves files by path with their content type; "/private.png" only with the
// cookie the page set. Every request path is recorded.
class FileServer : public QObject {
 public:
  // type becomes the Content-Type header; extraHeaders are copied verbatim into the reply, so each
  // header line must end with CRLF, like the Set-Cookie line of the gallery page.
  struct File {
    QByteArray type;
    QByteArray body;
    QByteArray extraHeaders;
  };
  FileServer() {
    // Port 0 lets the system choose a free port, which Url reads back through serverPort.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      // Drains every pending connection, since one newConnection signal can stand for several.
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        // readyRead can fire more than once per request, so Answer collects the data in a
        // per-socket buffer.
        connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
        // deleteLater is used because the socket is still in use by the signal being delivered.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path); }
  QHash<QString, File> files;
  QStringList requests;

 private:
  void Answer(QTcpSocket* s) {
    QByteArray& buf = buffers_[s];
    buf += s->readAll();
    // Waits for the blank line that ends the headers; any request body is ignored.
    if (!buf.contains("\r\n\r\n")) return;
    // Takes the second word of the request line; QUrl::path then drops the query, so
    // "/target.html?a=1&b=2" is looked up as "/target.html".
    const QByteArray target = buf.left(buf.indexOf("\r\n")).split(' ').value(1);
    const QString path = QUrl(QString::fromUtf8(target)).path();
    // Counts as having the cookie when the buffer holds a Cookie header and the text
    // "visitor=granted" anywhere in it.
    const bool hasCookie = buf.contains("\r\nCookie: ") && buf.contains("visitor=granted");
    buf.clear();
    requests << path;
    // Unknown paths get 404, and so does /private.png sent without the cookie; a saved private.png
    // therefore shows the saver sent the page's cookie.
    if (!files.contains(path) || (path == QLatin1String("/private.png") && !hasCookie)) {
      s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else {
      const File& f = files[path];
      // Connection: close with an exact Content-Length lets the client read one reply per
      // connection; the reply may be cached for 600 seconds.
      s->write("HTTP/1.1 200 OK\r\nContent-Type: " + f.type + "\r\nConnection: close\r\nCache-Control: max-age=600\r\n" +
               f.extraHeaders + "Content-Length: " + QByteArray::number(f.body.size()) + "\r\n\r\n" + f.body);
    }
    // disconnectFromHost closes only after the written reply has been sent.
    s->disconnectFromHost();
  }
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
};

// Needs n of at least 4, because index 3 is always set to zero.
QByteArray RandomBytes(int n) {
  QByteArray bytes(n, '\0');
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
  bytes[3] = '\0';
  return bytes;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // A missing or unreadable file reads as empty, so a poll comparing content just keeps waiting.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under `folder`, relative.
QStringList FilesUnder(const QString& folder) {
  QStringList out;
  // Hidden files are included so a saved name starting with a dot would show up; the output is
  // sorted so it can be compared with a fixed list.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
  out.sort();
  return out;
}

// Saving pages, the Links List and form auto-fill in the real program.
class OutputE2e : public tavi::e2e::ProgramTest {
 protected:
  void Start(const QString& page, const QByteArray& more = {}) {
    // Writes settings only on the first start; DefaultDir points at home's saved folder, and more
    // holds any extra test lines.
    if (!QFile::exists(SettingsPath()))
      WriteSettings("ConfirmExit=0\r\nDefaultDir=" + SavedFolder().toUtf8() + "\r\n" + more);
    ASSERT_EQ(StartProgram({server.Url(page).toStdString()}), TaviApp::Outcome::Running);
    win().resize(900, 700);
    // Loaded needs a title, a view that is not busy and a negative progress value, which this code
    // takes as a finished load.
    ASSERT_TRUE(WaitFor([&] { return frame().DeferredStartupDone() && Loaded(); }));
  }
  void Restart(const QString& page) {
    win().close();
    app.reset();
    Start(page);
  }
  QString SavedFolder() const { return home.path() + QStringLiteral("/saved"); }
  tavi::app::MainFrame& frame() { return app->frame(); }
  tavi::windows::ChildFrame* Active() { return frame().windowList().ActiveWindow(); }
  bool Loaded() {
    tavi::windows::ChildFrame* f = Active();
    return f && !f->PageTitle().empty() && !f->view().control().Busy() && f->view().state().progress < 0;
  }
  void Navigate(const QString& path) {
    Active()->view().NavigateTo(server.Url(path).toStdString());
    ASSERT_TRUE(WaitFor([&] {
      // Also waits for the view's current URL to equal the requested one, so an older loaded page
      // cannot pass the check.
      return Loaded() && Active()->view().state().currentUrl == server.Url(path).toStdString();
    }));
  }
  // A script's answer in a page.
  QVariant Script(QWebEnginePage* page, const QString& code) {
    // The optional tells "no answer yet" apart from a null result; on timeout an invalid QVariant
    // is returned and the EXPECT records the failure.
    std::optional<QVariant> answer;
    page->runJavaScript(code, [&](const QVariant& v) { answer = v; });
    EXPECT_TRUE(WaitFor([&] { return answer.has_value(); }));
    return answer.value_or(QVariant());
  }
  QWebEnginePage* ActivePage() { return win().activeView()->page(); }

  tavi::qt::OutputHost& output() { return win().outputHost(); }

  FileServer server;
};

TEST_F(OutputE2e, QuickSaveWritesThePageAndItsImagesAsTheServerSentThem) {
  // Random bodies must come back byte for byte, so any change made while saving is caught.
  const QByteArray a = RandomBytes(30000), b = RandomBytes(777), secret = RandomBytes(2048);
  // The page reaches resources by relative, root-relative and "../" paths, one behind the cookie
  // and one, img/gone.png, that the server does not have.
  server.files[QStringLiteral("/gallery/index.html")] = {
      "text/html; charset=utf-8",
      "<html><head><title>Gallery</title><link rel=\"stylesheet\" href=\"../css/site.css\"></head><body>"
      "<img src=\"img/a.png\"><img src=\"/gallery/img/sub/b.gif\"><img src=\"/private.png\">"
      "<img src=\"img/gone.png\"></body></html>",
      "Set-Cookie: visitor=granted; Path=/\r\n"};
  server.files[QStringLiteral("/gallery/img/a.png")] = {"image/png", a, {}};
  server.files[QStringLiteral("/gallery/img/sub/b.gif")] = {"image/gif", b, {}};
  server.files[QStringLiteral("/private.png")] = {"image/png", secret, {}};
  server.files[QStringLiteral("/css/site.css")] = {"text/css", "body { color: #123; }", {}};
  Start(QStringLiteral("/gallery/index.html"));

  const QString target = home.path() + QStringLiteral("/out/gallery.htm");
  QDir().mkpath(home.path() + QStringLiteral("/out"));
  QString proposed;
  // The second callback stands in for the save prompt: it records the proposed name and returns
  // the target path.
  output().SetDialogs({{}, [&](const QString&, const QString& name) -> std::optional<QString> {
                         proposed = name;
                         return target;
                       }});
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::QuickSave)));
  EXPECT_EQ(proposed, QStringLiteral("index.html"));
  const QString folder = home.path() + QStringLiteral("/out/gallery_files/");
  // Polls until the HTML has been rewritten to point at the files folder, then waits for the
  // progress bar to hide before reading files.
  ASSERT_TRUE(WaitFor([&] { return ReadAll(target).contains("gallery_files/a.png"); })) << ReadAll(target).constData();
  ASSERT_TRUE(WaitFor([&] { return !output().saveProgress()->isVisible(); }));

  EXPECT_EQ(ReadAll(folder + "a.png"), a);
  EXPECT_EQ(ReadAll(folder + "b.gif"), b);
  EXPECT_EQ(ReadAll(folder + "private.png"), secret) << "fetched with the page's cookie";
  EXPECT_EQ(ReadAll(folder + "site.css"), QByteArray("body { color: #123; }"));
  // Exactly four files: b.gif from the img/sub folder lands flat beside the others, and nothing is
  // created for gone.png.
  EXPECT_EQ(FilesUnder(folder), (QStringList{"a.png", "b.gif", "private.png", "site.css"}));
  const QByteArray html = ReadAll(target);
  // The saved HTML starts with a comment naming the page's folder URL.
  EXPECT_TRUE(html.startsWith("<!--Download from " + server.Url("/gallery/").toUtf8() + " -->\n")) << html.constData();
  EXPECT_TRUE(html.contains("src=\"gallery_files/b.gif\"")) << html.constData();
  EXPECT_TRUE(html.contains("href=\"gallery_files/site.css\"")) << html.constData();
  EXPECT_TRUE(html.contains("src=\"img/gone.png\"")) << "a resource that could not be fetched keeps its address";
}

TEST_F(OutputE2e, AutoSaveBySiteWritesIntoTheSitesFolderAndAHostileTitleStaysInside) {
  server.files[QStringLiteral("/site.html")] = {"text/html", "<title>Site page</title><p>first</p>", {}};
  server.files[QStringLiteral("/hostile.html")] = {
      "text/html", "<title>../../../escape/..%2F.hidden</title><p>second</p>", {}};
  Start(QStringLiteral("/site.html"), "CateWithSite=1\r\nAutoSave=0\r\nAllowDBC=4\r\n");

  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::AutoSave)));
  // With these settings the save lands in a folder named after the server's host, under the
  // default folder.
  const QString site = SavedFolder() + QStringLiteral("/127.0.0.1/");
  ASSERT_TRUE(WaitFor([&] { return ReadAll(site + "Site page.htm").contains("first"); }));
  EXPECT_TRUE(WaitFor([&] { return frame().windowList().tabs().Item(0)->image == 7; })) << "the tab's saved mark";

  // The tab's double click saves too (the "Auto Save" tab action), here a
  // page whose title tries to leave the folder.
  Navigate(QStringLiteral("/hostile.html"));
  // Sends a double left click to tab 0, the tab whose action here is to save.
  frame().windowList().tabs().OnMouseAction(tavi::windows::TabMouse::DoubleLeft, 0, false, false);
  // The hostile title is changed into some file name, so any file outside the "_files/" folders
  // that contains the second page's text is accepted.
  ASSERT_TRUE(WaitFor([&] {
    for (const QString& f : FilesUnder(site))
      if (!f.contains(QLatin1String("_files/")) && ReadAll(site + f).contains("second")) return true;
    return false;
  }));
  for (const QString& f : FilesUnder(SavedFolder())) {
    EXPECT_TRUE(f.startsWith(QLatin1String("127.0.0.1/"))) << qPrintable(f);
    EXPECT_FALSE(f.mid(10).startsWith(QLatin1Char('.'))) << qPrintable(f);
  }
  EXPECT_FALSE(QDir(home.path() + QStringLiteral("/escape")).exists());
  // Neither a folder beside home nor one beside the saved folder may have been created by the
  // "../" in the title.
  EXPECT_FALSE(QDir(QDir::cleanPath(SavedFolder() + QStringLiteral("/../escape"))).exists());
}

TEST_F(OutputE2e, TheLinksListShowsEveryLinkOfThePageAsTextAndOpensThemInBrowserWindows) {
  // The links hold escaped text, an image-only link, a javascript link, a mailto link and markup
  // encoded into a path, covering how each is listed.
  server.files[QStringLiteral("/links.html")] = {
      "text/html; charset=utf-8",
      "<title>Links</title>"
      "<a href=\"/target.html?a=1&amp;b=2\">Fish &amp; &lt;b&gt;chips&lt;/b&gt; \"quoted\"</a>"
      "<a href=\"/x\"><img alt=\"\"></a>"
      "<a href=\"javascript:window.hit=1\">&lt;img src=x onerror=window.hit=1&gt;</a>"
      "<a href=\"mailto:me@example.com\">Write</a>"
      "<a href=\"/%22%3E%3Cscript%3Ewindow.hit=1%3C/script%3E\">tricky</a>",
      {}};
  server.files[QStringLiteral("/target.html")] = {"text/html", "<title>Target</title>", {}};
  Start(QStringLiteral("/links.html"));
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::LinksList)));
  ASSERT_TRUE(WaitFor([&] { return output().linksList() && output().linksList()->isVisible(); }));
  QWebEnginePage* list = output().linksList()->view()->page();
  // Four links are listed, the javascript one among them; the mailto link is counted apart, in
  // mailCount.
  ASSERT_TRUE(WaitFor([&] { return Script(list, "document.getElementById('linkCount').textContent").toString() == "4"; }));

  const QStringList texts = Script(list, "Array.prototype.map.call(document.querySelectorAll('#links li'),"
                                         " function(li) { return li.firstChild.textContent; })")
                                .toStringList();
  // Entities are shown decoded as plain text, not markup, and the image-only link with an empty
  // alt shows its URL instead.
  EXPECT_EQ(texts, (QStringList{"Fish & <b>chips</b> \"quoted\"", server.Url("/x"),
                                "<img src=x onerror=window.hit=1>", "tricky"}));
  const QStringList hrefs =
      Script(list, "Array.prototype.map.call(document.querySelectorAll('#links a'), function(a) { return a.href; })")
          .toStringList();
  // Only three anchors: the javascript link appears as text without a link, while the encoded path
  // stays encoded in the href.
  EXPECT_EQ(hrefs, (QStringList{server.Url("/target.html?a=1&b=2"), server.Url("/x"),
                                server.Url("/%22%3E%3Cscript%3Ewindow.hit=1%3C/script%3E")}))
      << "the javascript: link is shown as text only";
  EXPECT_EQ(Script(list, "document.getElementById('mailCount').textContent").toString(), QStringLiteral("1"));
  // The links' markup set window.hit, so a false value means none of it ran inside the list.
  EXPECT_FALSE(Script(list, "window.hit === 1").toBool()) << "nothing of the page runs in the list";
  EXPECT_EQ(output().linksList()->windowTitle(),
            QStringLiteral("Links - ") + server.Url(QStringLiteral("/links.html")));
  // The list has no access to local files.
  EXPECT_EQ(list->url().scheme(), QStringLiteral("tavi-links"));

  // A click opens the link in a browser window.
  Script(list, "document.querySelector('#links a').click()");
  ASSERT_TRUE(WaitFor([&] { return Active() && Active()->PageTitle() == "Target"; }));
  EXPECT_EQ(frame().windowList().tabs().Count(), 2);
  EXPECT_EQ(list->url().scheme(), QStringLiteral("tavi-links"));
}

TEST_F(OutputE2e, ASavedFormIsFilledInAgainAfterARestartWithoutItsPassword) {
  server.files[QStringLiteral("/form.html")] = {
      "text/html",
      "<title>Form</title><form><input name=\"user\"><input type=\"password\" name=\"pw\">"
      "<input type=\"email\" name=\"mail\"><input type=\"hidden\" name=\"token\" value=\"fixed\"></form>",
      {}};
  Start(QStringLiteral("/form.html"));
  // Fills the fields through script; the trailing 0 gives the script a plain value to return.
  Script(ActivePage(), "document.getElementsByName('user')[0].value = 'Ada Lovelace';"
                       "document.getElementsByName('pw')[0].value = 'hunter2';"
                       "document.getElementsByName('mail')[0].value = 'ada@example.org'; 0");
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::SaveFormData)));
  ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
  // The confirmation is the program's string 176.
  EXPECT_EQ(boxes.back(), frame().GetString(176));
  const QByteArray stored = ReadAll(ConfigPath(QStringLiteral("FormData.ini")));
  // Neither the password nor the name appears as plain text, yet the name comes back after the
  // restart, so it is stored in another form.
  EXPECT_FALSE(stored.contains("hunter2"));
  EXPECT_FALSE(stored.contains("Ada"));
  // The data file may not be readable by group or others.
  EXPECT_EQ(QFile(ConfigPath(QStringLiteral("FormData.ini"))).permissions() & (QFile::ReadGroup | QFile::ReadOther),
            QFile::Permissions());

  // Restart keeps the settings and FormData.ini written by the first run, since Start does not
  // rewrite an existing settings file.
  Restart(QStringLiteral("/form.html"));
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::FillForm)));
  ASSERT_TRUE(WaitFor([&] {
    return Script(ActivePage(), "document.getElementsByName('user')[0].value").toString() == "Ada Lovelace";
  }));
  EXPECT_EQ(Script(ActivePage(), "document.getElementsByName('mail')[0].value").toString(), "ada@example.org");
  // The password stays empty after filling, and the hidden field keeps the value the page gave it.
  EXPECT_EQ(Script(ActivePage(), "document.getElementsByName('pw')[0].value").toString(), "");
  EXPECT_EQ(Script(ActivePage(), "document.getElementsByName('token')[0].value").toString(), "fixed");
}

}  // namespace
