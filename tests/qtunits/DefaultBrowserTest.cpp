// The desktop's default browser through the freedesktop tool, here a script
// that records its arguments and answers as the test tells it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtDefaultBrowser.h"
#include "Support.h"
#include "app/DesktopEntry.h"

namespace tavi::qtunits {
namespace {

using Error = qt::QtDefaultBrowser::ToolError;

// The fixture writes a fake xdg-settings shell script into a temporary folder. The script appends
// its arguments as one line to "calls". For get it prints other.desktop and then an extra line;
// for set it exits with 0.
class DefaultBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Warnings recorded earlier are dropped, so the check in TearDown covers only this test.
    testsupport::TakeRecordedWarnings();
    WriteTool("echo \"$@\" >> \"$(dirname \"$0\")/calls\"\n"
              "case \"$1\" in get) echo 'other.desktop'; echo junk ;; set) exit 0 ;; esac\n");
  }
  void TearDown() override { ExpectNoWarnings(); }

  void WriteTool(const QByteArray& body) {
    QFile tool(ToolPath());
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tool.write("#!/bin/sh\n" + body);
    tool.close();
    // The script is owner read, write and execute only, so it can be run.
    tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QString ToolPath() const { return dir.filePath(QStringLiteral("xdg-settings")); }
  QString Calls() const {
    QFile calls(dir.filePath(QStringLiteral("calls")));
    // A missing calls file gives an empty string, meaning the tool was never run.
    return calls.open(QIODevice::ReadOnly) ? QString::fromUtf8(calls.readAll()) : QString();
  }
  qt::QtDefaultBrowser::Setup MakeSetup() const {
    qt::QtDefaultBrowser::Setup setup;
    setup.tool = ToolPath();
    // The executable path contains a space.
    setup.executablePath = "/opt/tavi dir/tavi";
    setup.xdgDataHome = (dir.path() + QStringLiteral("/data")).toStdString();
    setup.userHome = (dir.path() + QStringLiteral("/home")).toStdString();
    setup.dataDirs = {(dir.path() + QStringLiteral("/system")).toStdString()};
    return setup;
  }

  QTemporaryDir dir;
};

TEST_F(DefaultBrowserTest, AsksAndSetsTheDefaultBrowserWithTheTool) {
  qt::QtDefaultBrowser browser(MakeSetup());
  // Only the first output line counts as the answer; the following line is ignored.
  EXPECT_EQ(browser.Current(), "other.desktop");
  EXPECT_EQ(browser.LastError(), Error::None);
  EXPECT_TRUE(browser.SetDefault("tavi.desktop"));
  EXPECT_EQ(Calls(), QStringLiteral("get default-web-browser\nset default-web-browser tavi.desktop\n"));

  // Not an entry's file name: the tool is not asked.
  for (const char* bad : {"", "--help", "../tavi.desktop", "/usr/share/applications/x.desktop"})
    EXPECT_FALSE(browser.SetDefault(bad)) << bad;
  // Still two lines, so none of the rejected names reached the tool.
  EXPECT_EQ(Calls().count(QLatin1Char('\n')), 2);
}

TEST_F(DefaultBrowserTest, SaysWhyTheToolGaveNoAnswer) {
  // Exit status 3 makes Current return an empty string and sets the error to Failed.
  WriteTool("exit 3\n");
  qt::QtDefaultBrowser failing(MakeSetup());
  EXPECT_EQ(failing.Current(), "");
  EXPECT_EQ(failing.LastError(), Error::Failed);
  EXPECT_FALSE(failing.SetDefault("tavi.desktop"));
  EXPECT_EQ(failing.LastError(), Error::Failed);

  WriteTool("exec sleep 30\n");
  qt::QtDefaultBrowser::Setup slow = MakeSetup();
  // The 300 ms timeout is far shorter than the script's 30 s sleep, so the call ends with
  // TimedOut.
  slow.timeoutMs = 300;
  qt::QtDefaultBrowser hanging(slow);
  EXPECT_FALSE(hanging.SetDefault("tavi.desktop"));
  EXPECT_EQ(hanging.LastError(), Error::TimedOut);

  qt::QtDefaultBrowser::Setup none = MakeSetup();
  // There is no file at that path, which gives the Missing error.
  none.tool = dir.filePath(QStringLiteral("not-installed"));
  qt::QtDefaultBrowser missing(none);
  EXPECT_EQ(missing.Current(), "");
  EXPECT_EQ(missing.LastError(), Error::Missing);
  EXPECT_FALSE(missing.SetDefault("tavi.desktop"));
  EXPECT_EQ(missing.LastError(), Error::Missing);
}

TEST_F(DefaultBrowserTest, WritesTheOwnEntryAndFindsAnInstalledOne) {
  const qt::QtDefaultBrowser::Setup setup = MakeSetup();
  qt::QtDefaultBrowser browser(setup);
  EXPECT_FALSE(browser.HasOwnDesktopEntry());
  ASSERT_TRUE(browser.WriteOwnDesktopEntry());
  EXPECT_TRUE(browser.HasOwnDesktopEntry());
  // The entry's path comes from the data home and the user home, and it must lie under
  // data/applications.
  QFile entry(QString::fromStdString(app::DesktopEntryPath(setup.xdgDataHome, setup.userHome)));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  EXPECT_EQ(entry.readAll().toStdString(), app::DesktopEntryText(setup.executablePath));
  EXPECT_TRUE(entry.fileName().startsWith(dir.path() + QStringLiteral("/data/applications/")));

  // An entry installed for the system (by the package) counts too.
  qt::QtDefaultBrowser::Setup fresh = setup;
  // A different data home hides the entry just written, so only the system folder can supply one.
  fresh.xdgDataHome = (dir.path() + QStringLiteral("/other")).toStdString();
  qt::QtDefaultBrowser installed(fresh);
  EXPECT_FALSE(installed.HasOwnDesktopEntry());
  ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/system/applications")));
  // An empty file named tavi.desktop in a data folder is enough to count as installed.
  QFile system(dir.path() + QStringLiteral("/system/applications/tavi.desktop"));
  ASSERT_TRUE(system.open(QIODevice::WriteOnly));
  system.close();
  EXPECT_TRUE(installed.HasOwnDesktopEntry());

  // A folder that cannot be written: failure, not success.
  qt::QtDefaultBrowser::Setup blocked = setup;
  QFile plain(dir.path() + QStringLiteral("/file"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // The data home is a plain file, so no folder can be made under it and the write must fail.
  blocked.xdgDataHome = (dir.path() + QStringLiteral("/file")).toStdString();
  EXPECT_FALSE(qt::QtDefaultBrowser(blocked).WriteOwnDesktopEntry());
}

TEST(DefaultBrowserSetup, ComesFromTheEnvironment) {
  // Both variables and whether they were set are saved, so they can be restored at the end.
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
  const bool hadHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  const bool hadDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
  qputenv("XDG_DATA_HOME", "/tmp/data home");
  // The empty entry and the relative one are dropped, so the list becomes {"/opt/share",
  // "/usr/share"}.
  qputenv("XDG_DATA_DIRS", "/opt/share::relative:/usr/share");
  const qt::QtDefaultBrowser::Setup setup = qt::QtDefaultBrowser::FromEnvironment("/usr/bin/tavi");
  EXPECT_EQ(setup.xdgDataHome, std::optional<std::string>("/tmp/data home"));
  EXPECT_EQ(setup.dataDirs, (std::vector<std::string>{"/opt/share", "/usr/share"}));
  EXPECT_EQ(setup.executablePath, "/usr/bin/tavi");
  // The tool is the bare name xdg-settings, not a full path.
  EXPECT_EQ(setup.tool, QStringLiteral("xdg-settings"));
  qunsetenv("XDG_DATA_HOME");
  EXPECT_EQ(qt::QtDefaultBrowser::FromEnvironment("tavi").xdgDataHome, std::nullopt);
  // Each variable goes back to its old value, or is unset if it was unset before.
  if (hadHome) qputenv("XDG_DATA_HOME", dataHome);
  if (hadDirs) qputenv("XDG_DATA_DIRS", dataDirs);
  else qunsetenv("XDG_DATA_DIRS");
}

// The package's entry is the one -RegServer writes, for the program found
// in the search path.
TEST(PackagedDesktopEntry, IsTheRegisteredEntryOfTheInstalledProgram) {
  // TAVI_SOURCE_DIR is a build-time path to the source tree; the packaged file must equal the
  // entry text generated for the bare name tavi.
  QFile packaged(QStringLiteral(TAVI_SOURCE_DIR "/packaging/tavi.desktop"));
  ASSERT_TRUE(packaged.open(QIODevice::ReadOnly));
  EXPECT_EQ(packaged.readAll().toStdString(), app::DesktopEntryText("tavi"));
}

}  // namespace
}  // namespace tavi::qtunits
