// Starting and closing outside programs with real processes. The test
// process adopts the detached programs (a child subreaper), so it can see
// how they ended.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <optional>

#include "QtProcesses.h"
#include "Support.h"
#include "fakes/FakeFrameUi.h"
#include "settings/IniDocument.h"
#include "system/UtilityCommands.h"

namespace tavi::qtunits {
namespace {

// How an adopted process ended: its wait status, or nullopt when it has not
// ended within the time.
std::optional<int> WaitForEnd(int64_t pid, int ms = 10000) {
  std::optional<int> status;
  WaitFor(
      [&] {
        int s = 0;
        if (::waitpid(static_cast<pid_t>(pid), &s, WNOHANG) == pid) status = s;
        return status.has_value();
      },
      ms);
  return status;
}

bool EndedBySigterm(std::optional<int> status) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM;
}

class ProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TakeRecordedWarnings();
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }
  void TearDown() override {
    // Nothing started here outlives the test.
    for (int64_t pid : started) {
      ::kill(static_cast<pid_t>(pid), SIGKILL);
      ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
    }
    ExpectNoWarnings();
  }
  std::optional<platform::ProcessHandle> Start(platform::LaunchRequest request) {
    std::optional<platform::ProcessHandle> handle = processes.Start(request);
    if (handle) started.push_back(handle->pid);
    return handle;
  }

  qt::QtProcesses processes;
  std::vector<int64_t> started;
};

TEST(StartTimeFromStat, ReadsFieldTwentyTwoWhateverTheName) {
  const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 424242 20 21\n";
  struct Case {
    std::string stat;
    std::optional<uint64_t> expected;
  };
  const Case cases[] = {
      {"77 (sleep)" + tail, 424242},
      {"77 (a) b (c d)" + tail, 424242},  // ") " inside the name
      {"77 ()" + tail, 424242},
      {"77 (sleep) S 1 2 3", std::nullopt},  // cut short
      {"77 sleep" + tail, std::nullopt},     // no name in parentheses
      {"77 (x) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -5 20", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(qt::StartTimeFromStat(c.stat), c.expected) << c.stat;
}

TEST_F(ProcessesTest, ClosesTheProcessItStartedAndNoOtherWithThatId) {
  const std::optional<platform::ProcessHandle> handle = Start({"sleep", {"30"}, {}});
  ASSERT_TRUE(handle.has_value());
  EXPECT_GT(handle->pid, 0);
  EXPECT_NE(handle->startTime, 0u);
  EXPECT_EQ(processes.StartTimeOf(handle->pid), std::optional(handle->startTime));

  // The same id with another start time: a program that took a reused id.
  // It is left alone.
  EXPECT_FALSE(processes.RequestClose({handle->pid, handle->startTime + 1}));
  EXPECT_FALSE(processes.RequestClose({handle->pid, handle->startTime - 1}));
  EXPECT_EQ(WaitForEnd(handle->pid, 300), std::nullopt);

  EXPECT_TRUE(processes.RequestClose(*handle));
  EXPECT_TRUE(EndedBySigterm(WaitForEnd(handle->pid)));
  // Gone: asking again reaches nothing.
  EXPECT_FALSE(processes.RequestClose(*handle));
  EXPECT_EQ(processes.StartTimeOf(handle->pid), std::nullopt);
}

TEST_F(ProcessesTest, PassesArgumentsAsTheyAreInTheWorkingFolder) {
  QTemporaryDir dir;
  // Blanks, quotes and shell syntax reach the program untouched.
  const std::string name = "a b;c $(x) 'q' \"d\"";
  const std::optional<platform::ProcessHandle> handle = Start({"touch", {name}, dir.path().toStdString()});
  ASSERT_TRUE(handle.has_value());
  const std::optional<int> status = WaitForEnd(handle->pid);
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromStdString(name)});
}

TEST_F(ProcessesTest, AProgramThatCannotRunGivesNoHandle) {
  QTemporaryDir dir;
  const QString notExecutable = dir.filePath(QStringLiteral("tool"));
  QFile file(notExecutable);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\nexit 0\n");
  file.close();
  const platform::LaunchRequest requests[] = {
      {"/nonexistent/program", {}, {}},
      {"no-such-program-anywhere", {"x"}, {}},
      {notExecutable.toStdString(), {}, {}},
      {"", {}, {}},
  };
  for (const platform::LaunchRequest& request : requests) {
    EXPECT_EQ(Start(request), std::nullopt) << request.program;
    // What cannot run is not found either (a menu item for it stays disabled).
    EXPECT_EQ(processes.FindProgram(request.program), std::nullopt) << request.program;
  }
  EXPECT_EQ(processes.FindProgram(dir.path().toStdString()), std::nullopt);  // a folder
  // A bare name comes from the search path; a path to an executable file is taken as it is.
  const std::optional<std::string> shell = processes.FindProgram("sh");
  ASSERT_TRUE(shell.has_value());
  EXPECT_EQ(shell->front(), '/');
  ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
  EXPECT_EQ(processes.FindProgram(notExecutable.toStdString()), std::optional(notExecutable.toStdString()));
  EXPECT_EQ(processes.StartTimeOf(0), std::nullopt);
  EXPECT_EQ(processes.StartTimeOf(-1), std::nullopt);
  EXPECT_FALSE(processes.RequestClose({0, 1}));
}

// The utilities list with the real processes: an entry that starts with Tavi
// is started on an idle pass and closed at exit; one that is not to be
// closed stays.
TEST_F(ProcessesTest, AUtilityStartsWithTheBrowserAndIsClosedAtExit) {
  struct NoDialogs : system::UtilityUi {
    bool RunManagerDialog(system::UtilityManagerDialogModel&) override { return false; }
    void DropUtilitiesMenu(const std::vector<commands::MenuItem>&) override {}
  } utilityUi;
  fakes::FakeFrameUi ui;
  system::UtilityCommands utilities({processes, ui, utilityUi, [](int n) { return std::to_string(n); }, {}, {}});
  settings::IniDocument store;
  store.PutString("ExUtils", "name1", "closed");
  store.PutString("ExUtils", "cmds1", "sleep 30");
  store.PutString("ExUtils", "sta1", "1");
  store.PutString("ExUtils", "name2", "kept");
  store.PutString("ExUtils", "cmds2", "\"/bin/sleep\" 31");
  store.PutString("ExUtils", "sta2", "1");
  store.PutString("ExUtils", "cls2", "0");
  utilities.Load(store);
  while (utilities.LaunchNextOnIdle()) {
  }
  ASSERT_EQ(utilities.List().size(), 2u);
  ASSERT_TRUE(utilities.List()[0].started && utilities.List()[1].started);
  const platform::ProcessHandle closed = *utilities.List()[0].started;
  const platform::ProcessHandle kept = *utilities.List()[1].started;
  started = {closed.pid, kept.pid};
  EXPECT_TRUE(ui.boxes.empty());

  EXPECT_EQ(utilities.CloseAtExit(), 1);
  EXPECT_TRUE(EndedBySigterm(WaitForEnd(closed.pid)));
  EXPECT_EQ(processes.StartTimeOf(kept.pid), std::optional(kept.startTime));
}

}  // namespace
}  // namespace tavi::qtunits
