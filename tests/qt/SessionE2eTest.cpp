/*
 * End-to-end tests that the open pages of one run come back in the next. Each test starts the
 * program through the shared program fixture, reads the stored page list straight from the
 * settings file with IniDocument, and compares it with the addresses of the windows in tab order.
 * One test exits normally, answering the exit question, and restarts with goHome set to 2. The
 * other runs the real program as a separate process, kills it once the periodic save has written
 * the list, and restarts in this process to get the resume question.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <csignal>

#include "E2eSupport.h"
#include "MainWindow.h"
#include "TaviApp.h"
#include "settings/IniDocument.h"
#include "windows/WindowList.h"


using tavi::e2e::TestHttpServer;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// The pages of one run come back in the next one.
class SessionE2e : public tavi::e2e::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // ConfirmExit=1 makes closing the main window ask the exit question; its text lands in boxes,
    // so a test can check it was asked exactly once.
    WriteSettings("ConfirmExit=1\r\n");
  }

  void StartHere(std::vector<std::string> addresses) {
    ASSERT_EQ(StartProgram(addresses), TaviApp::Outcome::Running);
  }
  QStringList TabUrls() {
    QStringList out;
    for (auto* f : app->mainWindow()->windowList().WindowsInTabOrder())
      out << QString::fromStdString(f->view().state().currentUrl);
    return out;
  }
  // A missing lastvisit gives an empty string. A stored list is each address followed by a
  // newline, then one NUL byte; pages A, B and C give "A\nB\nC\n\0".
  std::string LastVisit() {
    tavi::settings::IniDocument doc;
    doc.SetPath(SettingsPath().toStdString());
    doc.Load();
    auto bytes = doc.GetBinary("Settings", "lastvisit");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
};

TEST_F(SessionE2e, NormalExitStoresThePagesAndResumeBringsThemBackInOrder) {
  const QStringList pages{http.pageUrl("A"), http.pageUrl("B"), http.pageUrl("C")};
  StartHere({pages[0].toStdString(), pages[1].toStdString(), pages[2].toStdString()});
  ASSERT_TRUE(WaitFor([&] { return TabUrls() == pages; })) << qPrintable(TabUrls().join(','));
  app->mainWindow()->close();  // the exit question is answered Yes
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Do you really want to close all windows?");
  EXPECT_EQ(LastVisit(), (pages.join('\n') + "\n").toStdString() + std::string(1, '\0'));
  app.reset();

  tavi::settings::IniDocument doc;
  doc.SetPath(SettingsPath().toStdString());
  ASSERT_TRUE(doc.Load());
  // The fallback is 1, so a missing Running key fails this check as well as a stale 1.
  EXPECT_EQ(doc.GetInt("Settings", "Running", 1), 0);
  doc.PutInt("Settings", "goHome", 2);
  ASSERT_TRUE(doc.Flush());
  boxes.clear();
  StartHere({});
  EXPECT_TRUE(boxes.empty());  // a normal end: no resume question
  EXPECT_TRUE(WaitFor([&] { return TabUrls() == pages; })) << qPrintable(TabUrls().join(','));
}

TEST_F(SessionE2e, KilledAfterThePeriodicSaveResumesOnYes) {
  const QStringList pages{http.pageUrl("One"), http.pageUrl("Two"), http.pageUrl("Three")};
  QProcess tavi;
  tavi.setProgram(QStringLiteral(TAVI_EXE));
  tavi.setArguments(QStringList{QStringLiteral("--home"), home.path()} + pages);
  tavi.setProcessChannelMode(QProcess::ForwardedChannels);
  tavi.start();
  // The open pages reach the file on the status timer's 40th tick (30 s).
  const std::string expected = (pages.join('\n') + "\n").toStdString() + std::string(1, '\0');
  // Waiting up to 60 s leaves room for the 30 s save to come around twice.
  ASSERT_TRUE(WaitFor([&] { return LastVisit() == expected; }, 60000)) << LastVisit();
  ::kill(static_cast<pid_t>(tavi.processId()), SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return tavi.state() == QProcess::NotRunning; }, 10000));

  StartHere({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Do you want to resume the last visited pages?");
  EXPECT_TRUE(WaitFor([&] { return TabUrls() == pages; })) << qPrintable(TabUrls().join(','));
}

}  // namespace
