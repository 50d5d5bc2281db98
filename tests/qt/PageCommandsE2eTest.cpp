/*
 * End-to-end tests that start the whole program against a local HTTP server and drive
 * find-in-page, text size, downloads, the download tool, page properties, image loading and
 * private windows. DownloadServer answers each request from its files table, records every request
 * path and can hold a response open. The PageCommandsE2e fixture writes the settings file, starts
 * the program on one of those pages and waits until it has loaded. Helpers send synthetic mouse
 * and key events straight to the page's input widget, run page scripts and read the download list.
 * Checks poll with WaitFor because the engine and downloads work asynchronously, and two tests
 * restart the program to see what was kept.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <optional>

#include "DownloadManager.h"
#include "E2eSupport.h"
#include "MainWindow.h"
#include "PageUiHost.h"
#include "TaviApp.h"
#include "app/MainFrame.h"
#include "commands/CommandId.h"
#include "view/BrowserView.h"
#include "windows/WindowList.h"

using tavi::commands::CommandId;
using tavi::commands::ToInt;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// Pages, attachments and one attachment that never ends (its first bytes
// come, then nothing until the test ends). Every request path is recorded.
class DownloadServer : public QObject {
 public:
  // One served resource: the Content-Type value, the body, extra header lines that each end in
  // CRLF (such as Content-Disposition), and whether the response is held open.
  struct File {
    QByteArray type;
    QByteArray body;
    QByteArray headers;
    bool stall = false;  // send the first 64 KB of a larger announced body, then wait
  };
  // Port 0 lets the system pick a free port, which Url reads back. Each accepted socket is
  // answered from readyRead and deletes itself once the peer disconnects.
  DownloadServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  QString Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  // Keyed by URL path without the query; tests fill it before Start so the first page load already
  // finds its entry.
  QHash<QString, File> files;
  // Every answered path in arrival order, including 404s; the image test clears it to look only at
  // later requests.
  QStringList requests;

 private:
  // Reads arrive in pieces, so bytes pile up per socket until the blank line that ends the
  // headers. Only the request line is parsed; a request body is never read.
  void Answer(QTcpSocket* s) {
    QByteArray& buf = buffers_[s];
    buf += s->readAll();
    if (!buf.contains("\r\n\r\n")) return;
    // Takes the second word of the request line, e.g. "GET /files/f3?x=1 HTTP/1.1" gives
    // "/files/f3?x=1", and QUrl::path drops the query to leave "/files/f3".
    const QString path = QUrl(QString::fromUtf8(buf.left(buf.indexOf("\r\n")).split(' ').value(1))).path();
    // Cleared so a later request on the same socket starts from an empty buffer.
    buf.clear();
    requests << path;
    if (!files.contains(path)) {
      s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      s->disconnectFromHost();
      return;
    }
    const File& f = files[path];
    // A stalled file announces a hundred times its body, e.g. a 65536-byte body is announced as
    // 6553600 bytes, so the client keeps waiting for data that never comes.
    const qsizetype announced = f.stall ? f.body.size() * 100 : f.body.size();
    // Cache-Control: no-store keeps the engine from serving a repeat request from its cache, so
    // reloads show up in requests.
    s->write("HTTP/1.1 200 OK\r\nContent-Type: " + f.type + "\r\nConnection: close\r\nCache-Control: no-store\r\n" +
             f.headers + "Content-Length: " + QByteArray::number(announced) + "\r\n\r\n" + f.body);
    // Leaving a stalled socket open is what keeps that download in progress until the test cancels
    // it or ends.
    if (!f.stall) s->disconnectFromHost();
  }
  QTcpServer server_;
  // Partial request bytes per connection, so interleaved connections do not mix their headers.
  QHash<QTcpSocket*, QByteArray> buffers_;
};

// Each byte is drawn from 0 to 255, so saved files can be compared byte for byte against exactly
// what was served.
QByteArray RandomBytes(int n) {
  QByteArray bytes(n, '\0');
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return bytes;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are included so that a download in progress under a dot-name still counts; sorting
// makes comparisons against fixed lists independent of directory order.
QStringList FilesIn(const QString& folder) {
  QStringList out = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  out.sort();
  return out;
}

// Makes a link a 600 by 300 block, so a click at (100, 100) on the page always lands on it.
const char kLinkStyle[] = "style='display:block;width:600px;height:300px'";

class PageCommandsE2e : public tavi::e2e::ProgramTest {
 protected:
  // The settings text sets ConfirmExit=0, then a [Download] section with DontAsk and the save
  // folder; sections is appended after that, so it has to begin with its own section header.
  // dontAsk false makes the program ask where to save.
  void Start(const QString& path, bool dontAsk = true, const QByteArray& sections = {}) {
    QDir().mkpath(Folder());
    WriteSettings("ConfirmExit=0\r\n[Download]\r\nDontAsk=" + QByteArray(dontAsk ? "1" : "0") +
                  "\r\nSaveFolder=" + Folder().toUtf8() + "\r\n" + sections);
    ASSERT_EQ(StartProgram({server.Url(path).toStdString()}), TaviApp::Outcome::Running);
    win().resize(900, 700);
    win().activateWindow();
    // Both deferred startup and a finished load must hold; the fixed pause after it gives the page
    // time to settle before input arrives.
    ASSERT_TRUE(WaitFor([&] { return frame().DeferredStartupDone() && Loaded(); }));
    // A condition that never holds turns WaitFor into a fixed pause of the given milliseconds.
    WaitFor([] { return false; }, 300);
  }
  QString Folder() const { return home.path() + QStringLiteral("/downloads"); }
  tavi::app::MainFrame& frame() { return app->frame(); }
  tavi::windows::ChildFrame* Active() { return frame().windowList().ActiveWindow(); }
  // Loaded means a title is present, the view is not busy and progress is negative, i.e. no load
  // is under way; it is false while there is no active window.
  bool Loaded() {
    tavi::windows::ChildFrame* f = Active();
    return f && !f->PageTitle().empty() && !f->view().control().Busy() && f->view().state().progress < 0;
  }
  QWebEnginePage* Page() { return win().activeView()->page(); }
  // Input goes to the view's focus proxy, the widget the engine renders into, when there is one;
  // the view itself is the fallback.
  QWidget* PageWidget() {
    QWebEngineView* view = win().activeView();
    return view->focusProxy() ? view->focusProxy() : view;
  }
  QVariant Script(const QString& code) {
    std::optional<QVariant> answer;
    Page()->runJavaScript(code, [&](const QVariant& v) { answer = v; });
    EXPECT_TRUE(WaitFor([&] { return answer.has_value(); }));
    return answer.value_or(QVariant());
  }
  // sendEvent delivers press and release synchronously, with the global position derived from the
  // widget so the engine sees a consistent click.
  void ClickPage(QPoint at) {
    QWidget* target = PageWidget();
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }
  // Goes to whatever widget holds focus at the moment. text carries the typed character, so
  // letters are sent as Key_unknown with text and the field still receives them.
  static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }
  // Keyboard shortcuts reach the page only once its widget really holds focus, which this waits up
  // to 5 seconds for.
  void FocusPage() {
    QWidget* page = PageWidget();
    page->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == page; }, 5000));
  }
  tavi::qt::DownloadManager& downloads() { return win().downloads(); }
  // Returns null while the list is shorter than i + 1, so WaitFor conditions can poll before a
  // record exists.
  const tavi::view::DownloadRecord* Download(size_t i) {
    const auto& records = downloads().list().Records();
    return i < records.size() ? &records[i] : nullptr;
  }

  DownloadServer server;
};

TEST_F(PageCommandsE2e, CtrlFFindsAWordAndCountsItsMatches) {
  server.files[QStringLiteral("/words.html")] = {
      "text/html", "<title>Words</title><p>apple banana Apple cherry apple</p>", {}, false};
  Start(QStringLiteral("/words.html"));
  FocusPage();
  Press(Qt::Key_F, Qt::ControlModifier);
  tavi::qt::FindBar* bar = win().pageUi().findBar();
  ASSERT_TRUE(WaitFor([&] { return bar->isVisible() && QApplication::focusWidget() == bar->field(); }, 5000));
  // Types the word one character at a time, as keystrokes into the find field.
  for (QChar c : QStringLiteral("apple")) Press(Qt::Key_unknown, Qt::NoModifier, QString(c));
  // Without match case, "apple", "Apple" and the last "apple" all count, giving 3, and the first
  // becomes active.
  ASSERT_TRUE(WaitFor([&] { return bar->matches() == 3; })) << bar->matches();
  EXPECT_EQ(bar->activeMatch(), 1);

  // Return steps to the next match and Shift+Return back, so the active index goes 1, 2, 1.
  Press(Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return bar->activeMatch() == 2; })) << bar->activeMatch();
  Press(Qt::Key_Return, Qt::ShiftModifier);
  ASSERT_TRUE(WaitFor([&] { return bar->activeMatch() == 1; })) << bar->activeMatch();

  // Match case counts only the exact spelling.
  bar->matchCase()->click();
  // With match case only the two lower-case "apple" remain, and the count label shows that number.
  ASSERT_TRUE(WaitFor([&] { return bar->matches() == 2; })) << bar->matches();
  EXPECT_TRUE(bar->countLabel()->text().contains(QLatin1String("2"))) << qPrintable(bar->countLabel()->text());

  // Escape closes the bar; the page keeps running (Escape is not the window's Stop here).
  bar->field()->setFocus();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == bar->field(); }, 5000));
  Press(Qt::Key_Escape);
  EXPECT_TRUE(WaitFor([&] { return !bar->isVisible(); }, 5000));
}

TEST_F(PageCommandsE2e, TextSizeChangesThePagesZoom) {
  server.files[QStringLiteral("/zoom.html")] = {"text/html", "<title>Zoom</title><p>text</p>", {}, false};
  Start(QStringLiteral("/zoom.html"));
  // innerWidth is measured in CSS pixels, so it shrinks as zoom grows; its value at the default
  // size is the baseline.
  const double width = Script(QStringLiteral("window.innerWidth")).toDouble();
  ASSERT_GT(width, 0);
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::TextSizeLargest)));
  EXPECT_TRUE(frame().router().Query(CommandId::TextSizeLargest, frame().CurrentContext()).checked);
  // At the largest size zoomFactor is 1.5, so a view 880 CSS pixels wide becomes about 587, below
  // 0.8 × 880 = 704.
  ASSERT_TRUE(WaitFor([&] { return Script(QStringLiteral("window.innerWidth")).toDouble() < width * 0.8; }))
      << "the page lays out in fewer, larger pixels";
  EXPECT_DOUBLE_EQ(Page()->zoomFactor(), 1.5);
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::TextSizeSmallest)));
  // The smallest size must widen the layout past 1.2 times the baseline, which shows the zoom fell
  // below 1.
  EXPECT_TRUE(WaitFor([&] { return Script(QStringLiteral("window.innerWidth")).toDouble() > width * 1.2; }));
}

// Downloads a random 300000-byte file twice, checks that both copies keep their bytes under
// distinct names, cancels a stalled download and restarts the program to see the list kept.
TEST_F(PageCommandsE2e, ADownloadLinkSavesTheFileASecondGetsANumberedNameACancelLeavesNothing) {
  const QByteArray body = RandomBytes(300000);
  server.files[QStringLiteral("/links.html")] = {
      "text/html",
      "<title>Links</title><a href='/files/data.bin' " + QByteArray(kLinkStyle) + ">data</a>", {}, false};
  server.files[QStringLiteral("/files/data.bin")] = {
      "application/octet-stream", body, "Content-Disposition: attachment; filename=\"data.bin\"\r\n", false};
  server.files[QStringLiteral("/files/slow.bin")] = {
      "application/octet-stream", RandomBytes(65536), "Content-Disposition: attachment; filename=\"slow.bin\"\r\n", true};
  Start(QStringLiteral("/links.html"));

  ClickPage(QPoint(100, 100));
  ASSERT_TRUE(WaitFor([&] {
    return Download(0) && Download(0)->state == tavi::view::DownloadState::Completed;
  })) << (Download(0) ? static_cast<int>(Download(0)->state) : -1);
  EXPECT_EQ(ReadAll(Folder() + QStringLiteral("/data.bin")), body);
  EXPECT_EQ(Download(0)->received, body.size());

  // Same link, same suggested name: the second copy must be saved as "data (1).bin" beside the
  // first.
  ClickPage(QPoint(100, 100));
  ASSERT_TRUE(WaitFor([&] {
    return Download(1) && Download(1)->state == tavi::view::DownloadState::Completed;
  }));
  EXPECT_EQ(ReadAll(Folder() + QStringLiteral("/data (1).bin")), body);
  EXPECT_EQ(ReadAll(Folder() + QStringLiteral("/data.bin")), body) << "the first file is not overwritten";

  // A download cancelled in the downloads window leaves no file behind.
  Active()->view().NavigateTo(server.Url(QStringLiteral("/files/slow.bin")).toStdString());
  // 65536 bytes is the whole part the server sends before stalling, so the download is now waiting
  // mid-transfer.
  ASSERT_TRUE(WaitFor([&] { return Download(2) && Download(2)->received >= 65536; }));
  EXPECT_FALSE(FilesIn(Folder()).contains(QStringLiteral("slow.bin"))) << "no partial file under the final name";
  // Three entries: the two finished files plus the stalled download's file in progress under
  // another name.
  EXPECT_EQ(FilesIn(Folder()).size(), 3) << qPrintable(FilesIn(Folder()).join(','));
  tavi::qt::DownloadsWindow* window = downloads().window();
  // The downloads window is expected to be open already, without the test opening it.
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  window->Select(Download(2)->id);
  ASSERT_TRUE(window->button("Cancel")->isEnabled());
  window->button("Cancel")->click();
  ASSERT_TRUE(WaitFor([&] { return Download(2)->state == tavi::view::DownloadState::Cancelled; }));
  // After cancelling, only the two finished files remain; the in-progress file has been removed.
  EXPECT_TRUE(WaitFor([&] { return FilesIn(Folder()) == QStringList({"data (1).bin", "data.bin"}); }))
      << qPrintable(FilesIn(Folder()).join(','));

  // The list is kept across runs.
  win().close();
  // Destroying the program after closing its window ends the run, so the next StartProgram reads
  // the stored list afresh.
  app.reset();
  ASSERT_EQ(StartProgram({server.Url(QStringLiteral("/links.html")).toStdString()}), TaviApp::Outcome::Running);
  ASSERT_TRUE(WaitFor([&] { return frame().DeferredStartupDone() && Loaded(); }));
  // The cancelled record is kept too, in its original order and state.
  ASSERT_EQ(downloads().list().Records().size(), 3u);
  EXPECT_EQ(Download(1)->path, (Folder() + QStringLiteral("/data (1).bin")).toStdString());
  EXPECT_EQ(Download(2)->state, tavi::view::DownloadState::Cancelled);
}

// Twelve downloads that all suggest "same.txt" arrive while the first save question is still open;
// only one question is asked and its folder is used for all.
TEST_F(PageCommandsE2e, ManyDownloadsAtOnceAskOneQuestionAndTheRestFollowItsAnswer) {
  constexpr int kCount = 12;
  server.files[QStringLiteral("/many.html")] = {"text/html", "<title>Many</title>", {}, false};
  for (int i = 0; i < kCount; ++i)
    server.files[QStringLiteral("/files/f%1").arg(i)] = {
        "text/plain", "file " + QByteArray::number(i), "Content-Disposition: attachment; filename=\"same.txt\"\r\n",
        false};
  // dontAsk is false, so a save question is raised instead of saving straight to Folder().
  Start(QStringLiteral("/many.html"), false);
  const QString chosen = home.path() + QStringLiteral("/chosen");
  QDir().mkpath(chosen);
  int questions = 0;
  // Stands in for the user's save dialog: name is the suggested file name and the returned path is
  // where to save; it counts how often it is called.
  downloads().SetSaveQuestion([&](const QString&, const QString& name) -> std::optional<QString> {
    ++questions;
    // The question stays open, as a user's does, while the other downloads arrive.
    WaitFor([&] { return downloads().list().Records().size() == static_cast<size_t>(kCount); });
    // The waiting rows show the name they will be offered under, not the
    // address's last part.
    QTreeWidget* rows = downloads().window()->tree();
    EXPECT_EQ(rows->topLevelItemCount(), kCount);
    for (int i = 0; i < rows->topLevelItemCount(); ++i) EXPECT_EQ(rows->topLevelItem(i)->text(0), QStringLiteral("same.txt"));
    // Answers with the chosen folder plus the offered name, e.g. "<home>/chosen/same.txt".
    return chosen + QLatin1Char('/') + name;
  });
  // Every window asks for a file at once (the engine lets a page start only
  // one download without a click, so the windows stand in for such a page).
  for (int i = 0; i < kCount; ++i)
    frame().OpenAddress(server.Url(QStringLiteral("/files/f%1").arg(i)).toStdString(),
                        tavi::windows::Activation::AsConfigured, tavi::windows::TabPlacement::AsConfigured);
  ASSERT_TRUE(WaitFor([&] {
    int done = 0;
    for (const auto& r : downloads().list().Records()) done += r.state == tavi::view::DownloadState::Completed;
    return done == kCount;
  })) << FilesIn(chosen).join(',').toStdString();
  // The other eleven follow the single answer without asking.
  EXPECT_EQ(questions, 1);
  const QStringList files = FilesIn(chosen);
  EXPECT_EQ(files.size(), kCount) << qPrintable(files.join(','));
  EXPECT_TRUE(files.contains(QStringLiteral("same.txt")));
  // Names are numbered from 1, so twelve files give "same.txt" and "same (1).txt" up to "same
  // (11).txt".
  EXPECT_TRUE(files.contains(QStringLiteral("same (%1).txt").arg(kCount - 1))) << qPrintable(files.join(','));
  QSet<QByteArray> bodies;
  for (const QString& f : files) bodies.insert(ReadAll(chosen + QLatin1Char('/') + f));
  // Bodies run "file 0" to "file 11", so twelve distinct contents show no file was written over or
  // mixed with another.
  EXPECT_EQ(bodies.size(), kCount) << "every download kept its own bytes";
  // Nothing went to the configured save folder; the answer redirected every download.
  EXPECT_TRUE(FilesIn(Folder()).isEmpty()) << qPrintable(FilesIn(Folder()).join(','));
}

// A shell script stands in for an external download tool, and removing it later checks the
// fallback to the program's own download.
TEST_F(PageCommandsE2e, TheDownloadToolTakesMatchingFilesAndATakeOverThatFailsIsToldOnce) {
  const QString tool = home.path() + QStringLiteral("/tool.sh");
  const QString took = home.path() + QStringLiteral("/took.txt");
  {
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script appends its second argument as a line to the file named by its first argument.
    f.write("#!/bin/sh\nprintf '%s\\n' \"$2\" >> \"$1\"\n");
  }
  // The owner execute bit lets the script be run directly through its #! line.
  QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
  server.files[QStringLiteral("/tool.html")] = {
      "text/html", "<title>Tool</title><a href='/files/pack.zip' " + QByteArray(kLinkStyle) + ">zip</a>", {}, false};
  server.files[QStringLiteral("/files/pack.zip")] = {
      "application/zip", "PK", "Content-Disposition: attachment; filename=\"pack.zip\"\r\n", false};
  // The tool's command line is the script, the record file, then %u; the checked output shows %u
  // becomes the download's address. FileExt is written as ".ZIP" while the file is "pack.zip", so
  // the match has to ignore case.
  Start(QStringLiteral("/tool.html"), true,
        "[DownloadTool]\r\nDefaultTool=Recorder\r\nFileExt=.ZIP\r\n[Tool]\r\nDT1=Recorder\r\nPID1=" +
            tool.toUtf8() + " " + took.toUtf8() + " %u\r\n");
  ASSERT_TRUE(frame().downloadTools().Current());

  ClickPage(QPoint(100, 100));
  ASSERT_TRUE(WaitFor([&] { return ReadAll(took).contains("pack.zip"); }));
  // The tool received exactly the file's address, once.
  EXPECT_EQ(ReadAll(took), (server.Url(QStringLiteral("/files/pack.zip")) + QLatin1Char('\n')).toUtf8());
  ASSERT_TRUE(WaitFor([&] { return Download(0) && Download(0)->state == tavi::view::DownloadState::TakenOver; }));
  // A taken-over download writes nothing to the save folder.
  EXPECT_TRUE(FilesIn(Folder()).isEmpty()) << qPrintable(FilesIn(Folder()).join(','));

  // The tool is gone: the program downloads the file itself and says so once.
  QFile::remove(tool);
  // The tool is gone, so both clicks fall back to the program saving the file itself, the second
  // under a numbered name.
  for (int i = 1; i <= 2; ++i) {
    ClickPage(QPoint(100, 100));
    ASSERT_TRUE(WaitFor([&] { return Download(i) && Download(i)->state == tavi::view::DownloadState::Completed; }));
  }
  EXPECT_EQ(FilesIn(Folder()), (QStringList{"pack (1).zip", "pack.zip"}));
  // Two failed takeovers produce only one message.
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PageCommandsE2e, PropertiesShowThePagesTitleAddressTypeAndSize) {
  server.files[QStringLiteral("/props.html")] = {
      "text/html; charset=utf-8", "<title>Props</title><p>" + QByteArray(1000, 'p') + "</p>", {}, false};
  Start(QStringLiteral("/props.html"));
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::PageProperties)));
  QDialog* dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    // The dialog and its labels are found by object name, so renaming them in the program breaks
    // this test.
    dialog = win().findChild<QDialog*>(QStringLiteral("PagePropertiesDialog"));
    return dialog && dialog->isVisible();
  }));
  // Looks up a value label by object name; a missing label is not checked for before text() is
  // read.
  auto field = [&](const char* name) { return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
  EXPECT_EQ(field("Title"), QStringLiteral("Props"));
  EXPECT_EQ(field("Address"), server.Url(QStringLiteral("/props.html")));
  EXPECT_EQ(field("Protocol"), QStringLiteral("HyperText Transfer Protocol"));
  // The charset parameter of the served Content-Type is not part of the shown type.
  EXPECT_EQ(field("Type"), QStringLiteral("text/html"));
  EXPECT_TRUE(field("Size").contains(QLatin1String("bytes"))) << qPrintable(field("Size"));
  dialog->close();
}

// The suggested name "../../escape.txt" tries to leave the save folder; the saved path must stay
// directly inside it.
TEST_F(PageCommandsE2e, AHostileSuggestedNameIsSavedInsideTheFolder) {
  server.files[QStringLiteral("/evil.html")] = {
      "text/html", "<title>Evil</title><a href='/files/evil' " + QByteArray(kLinkStyle) + ">x</a>", {}, false};
  server.files[QStringLiteral("/files/evil")] = {
      "application/octet-stream", "payload", "Content-Disposition: attachment; filename=\"../../escape.txt\"\r\n",
      false};
  Start(QStringLiteral("/evil.html"));
  ClickPage(QPoint(100, 100));
  ASSERT_TRUE(WaitFor([&] { return Download(0) && Download(0)->state == tavi::view::DownloadState::Completed; }));
  const QString saved = QString::fromStdString(Download(0)->path);
  EXPECT_TRUE(saved.startsWith(Folder() + QLatin1Char('/'))) << qPrintable(saved);
  // After the folder and its slash, the rest of the path may hold no further slash, i.e. no
  // subfolder.
  EXPECT_FALSE(saved.mid(Folder().size() + 1).contains(QLatin1Char('/'))) << qPrintable(saved);
  EXPECT_EQ(ReadAll(saved), QByteArray("payload"));
  EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/escape.txt")));
}

TEST_F(PageCommandsE2e, ImagesOffStopsThePagesImagesFromBeingFetched) {
  QByteArray png = QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
  server.files[QStringLiteral("/gallery.html")] = {
      "text/html", "<title>Gallery</title><img src='/pic.png' width=50 height=50>", {}, false};
  server.files[QStringLiteral("/pic.png")] = {"image/png", png, {}, false};
  Start(QStringLiteral("/gallery.html"));
  // The first load fetches the image normally, showing the page does request it.
  ASSERT_TRUE(WaitFor([&] { return server.requests.contains(QStringLiteral("/pic.png")); }));

  // Clearing the log leaves only requests made after images are turned off.
  server.requests.clear();
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::LoadImages)));
  EXPECT_FALSE(frame().router().Query(CommandId::LoadImages, frame().CurrentContext()).checked);
  // Turning images off reloads the page, which shows up as a new request for the page itself.
  ASSERT_TRUE(WaitFor([&] { return server.requests.contains(QStringLiteral("/gallery.html")) && Loaded(); }));
  // A second's pause gives any image request time to arrive before its absence is checked.
  WaitFor([] { return false; }, 1000);
  EXPECT_FALSE(server.requests.contains(QStringLiteral("/pic.png"))) << qPrintable(server.requests.join(','));

  // On again: the reload fetches them.
  ASSERT_TRUE(frame().RunCommand(ToInt(CommandId::LoadImages)));
  // The no-store header keeps the image out of the cache, so turning images back on must fetch it
  // again.
  EXPECT_TRUE(WaitFor([&] { return server.requests.contains(QStringLiteral("/pic.png")); }));
}

}  // namespace

// One download from an ordinary window and one from a private window; both save to disk, but only
// the ordinary one is stored for later runs.
TEST_F(PageCommandsE2e, APrivateWindowsDownloadIsListedForTheRunOnly) {
  server.files[QStringLiteral("/files/secret.txt")] = {
      "text/plain", "secret", "Content-Disposition: attachment; filename=\"secret.txt\"\r\n", false};
  server.files[QStringLiteral("/files/plain.txt")] = {
      "text/plain", "plain", "Content-Disposition: attachment; filename=\"plain.txt\"\r\n", false};
  server.files[QStringLiteral("/start.html")] = {"text/html", "<title>Start</title>", {}, false};
  Start(QStringLiteral("/start.html"));
  // One file from an ordinary window, one from a private window.
  frame().OpenAddress(server.Url(QStringLiteral("/files/plain.txt")).toStdString(),
                      tavi::windows::Activation::AsConfigured, tavi::windows::TabPlacement::AsConfigured);
  ASSERT_TRUE(WaitFor([&] { return Download(0) && Download(0)->state == tavi::view::DownloadState::Completed; }));
  tavi::windows::OpenRequest request =
      tavi::windows::OpenRequest::ForAddress(server.Url(QStringLiteral("/files/secret.txt")).toStdString());
  // privateWindow is set before opening, so the window is private from its first load, which is
  // the download.
  request.privateWindow = true;
  ASSERT_TRUE(frame().windowList().OpenBrowserWindow(request));
  ASSERT_TRUE(WaitFor([&] { return Download(1) && Download(1)->state == tavi::view::DownloadState::Completed; }));
  EXPECT_EQ(ReadAll(Folder() + QStringLiteral("/secret.txt")), QByteArray("secret"));

  // The next run lists the ordinary download only; the store never had the other.
  win().close();
  app.reset();
  // The stored list's file is read raw and must not contain the private download's name.
  EXPECT_FALSE(ReadAll(home.path() + QStringLiteral("/Profile/Downloads.sqlite")).contains("secret"));
  ASSERT_EQ(StartProgram({server.Url(QStringLiteral("/start.html")).toStdString()}), TaviApp::Outcome::Running);
  ASSERT_TRUE(WaitFor([&] { return frame().DeferredStartupDone() && Loaded(); }));
  ASSERT_EQ(downloads().list().Records().size(), 1u);
  EXPECT_EQ(Download(0)->path, (Folder() + QStringLiteral("/plain.txt")).toStdString());
}
