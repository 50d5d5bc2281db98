/*
 * End-to-end tests of the program's start and end: first-start defaults and permissions, handing
 * addresses to a running copy, damaged settings files, the resume question and the page picker
 * after crashes, termination signals, content filters and full screen at start. TaviE2e starts the
 * program in this process with StartProgram and answers message boxes with No unless a test sets
 * answer first. RunTavi starts further copies of the real executable against the same home folder,
 * so they meet the copy already running. Settings are written before a start as raw CRLF ini text
 * and read back afterwards with IniDocument.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <sys/stat.h>

#include <QFile>
#include <QListWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QMdiSubWindow>
#include <QMutex>
#include <QProcess>
#include <QWebEngineView>
#include <csignal>

#include "E2eSupport.h"
#include "MainWindow.h"
#include "ResumePagesDialog.h"
#include "TaviApp.h"
#include "chrome/LanguagePack.h"
#include "settings/DefaultSettings.h"
#include "settings/IniDocument.h"
#include "windows/ChildFrame.h"


using tavi::e2e::TestHttpServer;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// A missing or unreadable file yields an empty array, so the size checks that follow fail instead
// of reading garbage.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TaviE2e : public tavi::e2e::ProgramTest {
 protected:
  // No is the default answer; tests that need Yes set answer before the box is shown.
  TaviE2e() { answer = tavi::platform::MsgAnswer::No; }

  // Starts the program in this process; the language question is answered
  // with English, message boxes with No.
  TaviApp::Outcome StartHere(std::vector<std::string> extra = {}) { return StartProgram(extra); }

  // Page titles arrive asynchronously, so callers poll this through WaitFor rather than reading it
  // once.
  QStringList Titles() const {
    QStringList titles;
    for (QWebEngineView* v : app->mainWindow()->views()) titles << v->title();
    return titles;
  }

  // Runs the real program as another process.
  QProcess* RunTavi(const QStringList& args) {
    // The process stays owned by processes until the fixture ends; the returned pointer is valid
    // until then. --home points the copy at this test's folder, and ForwardedChannels puts its
    // output in the test log.
    auto* p = new QProcess;
    processes.emplace_back(p);
    p->setProgram(QStringLiteral(TAVI_EXE));
    p->setArguments(QStringList{QStringLiteral("--home"), home.path()} + args);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    return p;
  }

  std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(TaviE2e, FirstStartWritesDefaultSettingsAndOpensHomeAndWelcome) {
  ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
  const QByteArray text = ReadFile(SettingsPath());
  const std::string& defaults = tavi::settings::DefaultSettingsText();
  // The file must begin with the default text byte for byte; anything the program adds on its
  // first start may only come after it.
  ASSERT_GE(text.size(), static_cast<qsizetype>(defaults.size()));
  EXPECT_EQ(text.left(static_cast<qsizetype>(defaults.size())).toStdString(), defaults);
  tavi::settings::IniDocument doc;
  doc.SetPath(SettingsPath().toStdString());
  ASSERT_TRUE(doc.Load());
  EXPECT_EQ(doc.GetInt("Settings", "Running", 0), 1);
  EXPECT_EQ(doc.GetInt("Settings", "Version", 0), 50552);
  EXPECT_EQ(doc.GetString("Settings", "Language"), "English");
  struct stat st {};
  ASSERT_EQ(::stat(SettingsPath().toLocal8Bit().constData(), &st), 0);
  // Only the permission bits are compared: 0600 is read and write for the owner and nothing for
  // group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The settings and the engine's profile are the owner's only.
  for (const char* folder : {"/Config", "/Profile"}) {
    ASSERT_EQ(::stat((home.path() + QLatin1String(folder)).toLocal8Bit().constData(), &st), 0) << folder;
    // 0700 gives the owner full access to each folder and nobody else any.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  // Start-up mode 1 posts "Home Page", which is the welcome page until the
  // user sets a start page: it is shown once, not a second time for the
  // version's first start.
  EXPECT_TRUE(WaitFor([&] { return Titles() == QStringList{QStringLiteral("Welcome to Tavi")}; }))
      << qPrintable(Titles().join(','));
  // The pause gives a second welcome page time to open, so the count of one below is checked after
  // it could have appeared.
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(app->mainWindow()->views().size(), 1u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TaviE2e, SecondStartHandsItsAddressOverAndEnds) {
  ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
  WaitFor([&] { return Titles().contains(QStringLiteral("Welcome to Tavi")); });
  QProcess* second = RunTavi({http.pageUrl(QStringLiteral("HandedOver"))});
  // The second copy must end by itself, with status NormalExit and code 0, once it has passed its
  // address on.
  ASSERT_TRUE(WaitFor([&] { return second->state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] { return Titles().contains(QStringLiteral("HandedOver")); })) << qPrintable(Titles().join(','));
  EXPECT_EQ(app->mainWindow()->activeView()->title(), QStringLiteral("HandedOver"));
  // The program's token is part of the engine's user agent.
  ASSERT_FALSE(http.userAgents.isEmpty());
  // The first recorded request's user agent must carry the program's token.
  EXPECT_TRUE(http.userAgents.first().contains(QLatin1String("; Vorn2)"))) << qPrintable(http.userAgents.first());
}

TEST_F(TaviE2e, TwoSecondStartsAtOnceBothGetTheirAddressOpened) {
  ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
  QProcess* a = RunTavi({http.pageUrl(QStringLiteral("First"))});
  QProcess* b = RunTavi({http.pageUrl(QStringLiteral("Second"))});
  // Both copies are started back to back so they reach the running program at nearly the same
  // moment; each must still exit 0 and have its page opened.
  ASSERT_TRUE(WaitFor([&] { return a->state() == QProcess::NotRunning && b->state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(a->exitCode(), 0);
  EXPECT_EQ(b->exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] {
    const QStringList t = Titles();
    return t.contains(QStringLiteral("First")) && t.contains(QStringLiteral("Second"));
  })) << qPrintable(Titles().join(','));
}

TEST_F(TaviE2e, ShellRequestOverTheChannel) {
  ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
  // The request is a quoted address followed by ",0", given after --dde-execute to a second copy,
  // which passes it on and ends.
  QProcess* p = RunTavi({QStringLiteral("--dde-execute"), QStringLiteral("\"%1\",0").arg(http.pageUrl("ByShell"))});
  ASSERT_TRUE(WaitFor([&] { return p->state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(p->exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] { return Titles().contains(QStringLiteral("ByShell")); }));
}

TEST_F(TaviE2e, GarbageSettingsFileStillStarts) {
  QDir().mkpath(home.path() + QStringLiteral("/Config"));
  QFile f(SettingsPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QByteArray garbage;
  // Byte i is i*7919 mod 256: 0, then 239, then 222 and so on; since 7919 is odd, every 256 bytes
  // run through all byte values.
  for (int i = 0; i < 70000; ++i) garbage.append(static_cast<char>((i * 7919) % 256));
  f.write(garbage);
  f.close();
  ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
  EXPECT_TRUE(app->mainWindow()->isVisible());
  EXPECT_TRUE(WaitFor([&] { return !app->mainWindow()->views().empty(); }));
}

TEST_F(TaviE2e, AnUnreadableSettingsFileIsKeptAsideAndNeverWrittenOver) {
  // Over the size limit: the user's settings are in there, the program cannot read them.
  QDir().mkpath(home.path() + QStringLiteral("/Config"));
  {
    QFile f(SettingsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Settings]\r\nLanguage=English\r\nTabSize=31\r\n");
    // Resizing to 64 MiB plus one byte puts the file just over the limit while its first lines
    // stay readable ini text, so the program must refuse it on size alone.
    ASSERT_TRUE(f.resize(64 * 1024 * 1024 + 1));
  }
  ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
  // The kept copy's name is the settings path plus ".damaged-" and today's date in ISO form, such
  // as ".damaged-YYYY-MM-DD".
  const QString kept = SettingsPath() + QStringLiteral(".damaged-") + QDate::currentDate().toString(Qt::ISODate);
  ASSERT_TRUE(QFileInfo(kept).isFile());
  EXPECT_EQ(QFileInfo(kept).size(), 64 * 1024 * 1024 + 1);
  // Told once, naming both files.
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes[0].find(SettingsPath().toStdString()), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find(kept.toStdString()), std::string::npos) << boxes[0];
  // And logged (as a warning of the category "tavi.settings").
  const QStringList logged = tavi::testsupport::TakeRecordedWarnings();
  ASSERT_EQ(logged.size(), 1) << qPrintable(logged.join('\n'));
  EXPECT_TRUE(logged[0].contains(kept)) << qPrintable(logged[0]);
  // The fresh defaults ask before exit, so Yes is needed for the close to go through.
  answer = tavi::platform::MsgAnswer::Yes;  // the exit question of the default settings
  app->mainWindow()->close();
  app.reset();
  // The program went on with defaults in a new file; the kept one is untouched.
  tavi::settings::IniDocument doc;
  doc.SetPath(SettingsPath().toStdString());
  ASSERT_TRUE(doc.Load());
  EXPECT_EQ(doc.GetInt("Settings", "Running", -1), 0);
  // 31 from the kept file would mean the program read it after all; 20 shows it went on with
  // defaults.
  EXPECT_EQ(doc.GetInt("Settings", "TabSize", -1), 20);  // the default, not the kept file's 31
  EXPECT_EQ(QFileInfo(kept).size(), 64 * 1024 * 1024 + 1);
  // The 64 MiB copy is removed so it does not remain on disk after the test.
  QFile::remove(kept);
}

TEST_F(TaviE2e, ResumeQuestionAfterACrashAndNormalCloseClearsRunning) {
  QDir().mkpath(home.path() + QStringLiteral("/Config"));
  QFile f(SettingsPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Running=1 is what a run that never reached its normal exit leaves behind, so this start must
  // ask the resume question; Language and Version are set so no language question comes first.
  f.write("[Settings]\r\nLanguage=English\r\nVersion=50552\r\nRunning=1\r\ngoHome=6\r\n");
  f.close();
  ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], app->mainWindow() ? "Do you want to resume the last visited pages?" : "");
  app->mainWindow()->close();
  tavi::settings::IniDocument doc;
  doc.SetPath(SettingsPath().toStdString());
  ASSERT_TRUE(doc.Load());
  // The fallback is 1, so only a Running key written as 0 by the close passes.
  EXPECT_EQ(doc.GetInt("Settings", "Running", 1), 0);
}

// Two runs in a row end without a normal exit after resuming the same pages:
// the third start shows the pages with check boxes, and the page the user
// clears stays closed.
TEST_F(TaviE2e, TwoCrashesAfterResumingTheSamePagesBringThePagePicker) {
  const std::string first = http.url(QStringLiteral("/page?title=Kept")).toStdString();
  const std::string second = http.url(QStringLiteral("/page?title=Crashing")).toStdString();
  const std::string pages = first + "\n" + second + "\n";
  // The page list is stored encoded with EncodeBinary, as the program's own binary values are, so
  // the start can decode it as the previous run's pages.
  WriteSettings("Running=1\r\nlastvisit=" +
                QByteArray::fromStdString(tavi::settings::EncodeBinary(std::vector<uint8_t>(pages.begin(), pages.end()))) +
                "\r\n");
  // Each call loads the file afresh, so every check sees what the program last flushed.
  auto stored = [&] {
    tavi::settings::IniDocument doc;
    doc.SetPath(SettingsPath().toStdString());
    EXPECT_TRUE(doc.Load());
    return doc;
  };
  // Windows without a view are skipped, so only pages really opened are compared.
  auto openPages = [&] {
    std::vector<std::string> out;
    for (tavi::windows::ChildFrame* f : app->frame().windowList().WindowsInTabOrder())
      if (f->HasView()) out.push_back(f->view().state().currentUrl);
    return out;
  };
  answer = tavi::platform::MsgAnswer::Yes;  // "resume?"
  // Two resumed runs in a row, each ended by app.reset without the exit sequence, build up the
  // count the third start acts on.
  for (int run = 0; run < 2; ++run) {
    boxes.clear();
    ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
    ASSERT_EQ(boxes, std::vector<std::string>{"Do you want to resume the last visited pages?"}) << run;
    ASSERT_TRUE(WaitFor([&] { return openPages() == std::vector<std::string>{first, second}; }))
        << run << ": " << ::testing::PrintToString(openPages()) << " windows "
        << app->frame().windowList().AllWindows().size() << " lastvisit " << stored().GetString("Settings", "lastvisit");
    // ResumeCrashes equals the run index: 0 after the first resume, 1 after the second.
    EXPECT_EQ(stored().GetInt("Settings", "ResumeCrashes", -1), run);
    app.reset();  // ends without the exit sequence, as a killed run does
  }

  boxes.clear();
  bool pickerShown = false;
  // StartHere blocks in the picker's modal loop, so this timer, set before the start, fires inside
  // it after 200 ms. Without a modal ResumePagesDialog it returns and pickerShown stays false,
  // failing the check below.
  QTimer::singleShot(200, [&] {
    auto* dialog = qobject_cast<tavi::qt::ResumePagesDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    pickerShown = true;
    // With TAVI_GRAB set, a picture of the dialog is saved for a person to look at.
    if (qEnvironmentVariableIsSet("TAVI_GRAB")) dialog->grab().save(QStringLiteral("/tmp/picker.png"));
    QListWidget* list = dialog->list();
    EXPECT_EQ(list->count(), 2);
    auto key = [list](int k, const QString& text = {}) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
      QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
      QApplication::sendEvent(list, &press);
      QApplication::sendEvent(list, &release);
    };
    // Down moves to the second row, Space toggles its check box, Return accepts the dialog.
    key(Qt::Key_Down);
    key(Qt::Key_Space, QStringLiteral(" "));  // clears the second page
    key(Qt::Key_Return, QStringLiteral("\r"));
  });
  ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
  EXPECT_TRUE(pickerShown);
  EXPECT_TRUE(boxes.empty()) << "the picker replaces the question";
  ASSERT_TRUE(WaitFor([&] { return openPages() == std::vector<std::string>{first}; }));
  // The third start raised the count to 2 and showed the picker in place of the question.
  EXPECT_EQ(stored().GetInt("Settings", "ResumeCrashes", -1), 2);

  // A normal exit forgets the count.
  app->mainWindow()->close();
  // The fallback -1 passes only when the normal exit has removed the key.
  EXPECT_EQ(stored().GetInt("Settings", "ResumeCrashes", -1), -1);
  EXPECT_EQ(stored().GetString("Settings", "ResumedPages"), "");
}

TEST_F(TaviE2e, TerminateSignalClosesNormally) {
  QDir().mkpath(home.path() + QStringLiteral("/Config"));
  QFile f(SettingsPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=0\r\n");
  f.close();
  QProcess* p = RunTavi({});
  auto running = [&] {
    tavi::settings::IniDocument doc;
    doc.SetPath(SettingsPath().toStdString());
    return doc.Load() && doc.GetInt("Settings", "Running", 0) == 1;
  };
  // Waiting for Running=1 in the file makes sure the child has finished starting before the signal
  // is sent.
  ASSERT_TRUE(WaitFor(running, 30000));
  ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
  ASSERT_TRUE(WaitFor([&] { return p->state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p->exitCode(), 0);
  // A fresh read must show Running no longer 1, proving SIGTERM went through the normal exit.
  EXPECT_FALSE(running());
}

// A signal while a start-up dialog waits for its answer (the language choice
// on a first start, the resume question after a crash) ends the program; the
// pages stored by the last run stay for the next start.
TEST_F(TaviE2e, TerminateSignalDuringAStartupDialogEndsTheProgram) {
  const std::string stored = tavi::settings::EncodeBinary(std::vector<uint8_t>{'h', 't', 't', 'p', ':', '/', '/', 'a', '/', 0});
  struct Case {
    const char* name;
    // An empty value writes no settings file, so the start is a first start and asks for the
    // language.
    QByteArray settings;  // empty: a first start
    // Its appearance shows start-up has got as far as the dialog, which the signal must then
    // interrupt.
    QString marker;       // a file the start-up writes before its dialog
  };
  for (const Case& c : {Case{"language", {}, QStringLiteral("/Config/vorn.ini")},
                        Case{"resume",
                             "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\nRunning=1\r\nlastvisit=" +
                                 QByteArray::fromStdString(stored) + "\r\n",
                             QStringLiteral("/Config/registry.ini")}}) {
    SCOPED_TRACE(c.name);
    // Each case starts from an emptied home folder so files of the previous case cannot change its
    // start.
    tavi::e2e::RemoveProgramFolder(home);
    QDir().mkpath(home.path());
    if (!c.settings.isEmpty()) {
      QDir().mkpath(home.path() + QStringLiteral("/Config"));
      QFile f(SettingsPath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.settings);
    }
    QProcess* p = RunTavi({});
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(home.path() + c.marker); }, 30000));
    // The fixed pause gives the dialog time to open after the marker file appears.
    WaitFor([] { return false; }, 500);  // the dialog is up, or about to be
    ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return p->state() == QProcess::NotRunning; }, 30000));
    // Even with a dialog waiting, SIGTERM must give a normal exit with code 0.
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    if (!c.settings.isEmpty()) {
      tavi::settings::IniDocument doc;
      doc.SetPath(SettingsPath().toStdString());
      ASSERT_TRUE(doc.Load());
      // The stored list must be byte for byte what was written, so the interrupted start neither
      // cleared nor rewrote it.
      EXPECT_EQ(doc.GetString("Settings", "lastvisit"), stored);
    }
  }
}

}  // namespace

namespace {

TEST_F(TaviE2e, ContentFilterKeepsListedResourcesFromBeingFetched) {
  QDir().mkpath(home.path() + QStringLiteral("/Config"));
  QFile settingsFile(SettingsPath());
  ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly));
  // UseUrlFilter=1 switches the filter on; the rule url0 in urlfilter.ini matches any address
  // containing /ads/.
  settingsFile.write("[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\nUseUrlFilter=1\r\n");
  settingsFile.close();
  QFile filterFile(home.path() + QStringLiteral("/Config/urlfilter.ini"));
  ASSERT_TRUE(filterFile.open(QIODevice::WriteOnly));
  filterFile.write("[Filter]\r\nurl0=*/ads/*\r\n");
  filterFile.close();
  ASSERT_EQ(StartHere({http.url(QStringLiteral("/page?title=Filtered&img=1")).toStdString()}),
            TaviApp::Outcome::Running);
  ASSERT_TRUE(WaitFor([&] { return Titles().contains(QStringLiteral("Filtered")); }));
  // The page's own picture is fetched, the listed one never is.
  ASSERT_TRUE(WaitFor([&] { return http.requests.contains(QStringLiteral("/pic/ok.gif")); }));
  // The pause gives a request for the listed picture time to arrive if it were sent, so its
  // absence below means something.
  WaitFor([] { return false; }, 300);
  EXPECT_FALSE(http.requests.contains(QStringLiteral("/ads/banner.gif"))) << qPrintable(http.requests.join(','));
}

}  // namespace

namespace {

// A subscribed ad list is fetched from its server in the background, kept in
// Config/lists/, and the addresses it lists are never fetched by pages.
TEST_F(TaviE2e, ASubscribedAdListBlocksTheResourcesItLists) {
  // The test server serves the list; its one rule matches the banner's address.
  http.pages[QStringLiteral("/lists/easy.txt")] = QStringLiteral("[Adblock Plus 2.0]\n! Title: Test list\n/ads/banner.\n");
  WriteSettings("UseUrlFilter=1\r\n");
  WriteConfig(QStringLiteral("urlfilter.ini"),
              "[AdLists]\r\nlist0=" + http.url(QStringLiteral("/lists/easy.txt")).toUtf8() + "\r\n");
  ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
  // Current() is non-null once the list has been fetched and loaded in the background.
  ASSERT_TRUE(WaitFor([&] { return app->frame().adLists().snapshot().Current() != nullptr; }));
  EXPECT_TRUE(http.requests.contains(QStringLiteral("/lists/easy.txt")));
  // Exactly one file in Config/lists shows the fetched list was kept on disk.
  EXPECT_EQ(QDir(home.path() + QStringLiteral("/Config/lists")).entryList(QDir::Files).size(), 1);

  app->frame().OpenAddress(http.url(QStringLiteral("/page?title=Listed&img=1")).toStdString(),
                           tavi::windows::Activation::Force, tavi::windows::TabPlacement::AsConfigured);
  ASSERT_TRUE(WaitFor([&] { return http.requests.contains(QStringLiteral("/pic/ok.gif")); }));
  // As in the filter test, the pause lets a request that slipped through show up before absence is
  // checked.
  WaitFor([] { return false; }, 300);
  EXPECT_FALSE(http.requests.contains(QStringLiteral("/ads/banner.gif"))) << qPrintable(http.requests.join(','));

  // The subscription and its fetch time are kept at exit.
  app->mainWindow()->close();
  tavi::settings::IniDocument filters;
  filters.SetPath(ConfigPath(QStringLiteral("urlfilter.ini")).toStdString());
  ASSERT_TRUE(filters.Load());
  EXPECT_EQ(filters.GetString("AdLists", "list0"), http.url(QStringLiteral("/lists/easy.txt")).toStdString());
  // A positive fetched0 shows a fetch time was stored for the subscription at exit.
  EXPECT_GT(filters.GetInt("AdLists", "fetched0", 0), 0);
}

TEST_F(TaviE2e, FullScreenAtStartUpGoesThroughTheCommand) {
  QDir().mkpath(home.path() + QStringLiteral("/Config"));
  QFile f(SettingsPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=0\r\nFullScreen=1\r\n");
  f.close();
  ASSERT_EQ(StartHere(), TaviApp::Outcome::Running);
  // Full screen is reached through the command after start, so it is polled for up to 5 s rather
  // than checked once.
  EXPECT_TRUE(WaitFor([&] { return app->mainWindow()->isFullScreen(); }, 5000));
}

}  // namespace
