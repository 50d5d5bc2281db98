#include "QtProcesses.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "QtPlatform.h"

namespace tavi::qt {

namespace {

// The process file descriptor calls by number: the C library's header of
// this system declares them without C linkage.
int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0u)); }
int PidfdSendSignal(int fd, int signal) { return static_cast<int>(::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0u)); }

// Closes a descriptor at the end of a scope.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<uint64_t> StartTimeFromStat(std::string_view stat) {
  // "pid (comm) state ppid ..." — the name may contain ") ", so the fields
  // start after the last ")". The start time is field 22; field 3 (state)
  // is the first after the name.
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = stat.substr(close + 1);
  constexpr int kFieldsToSkip = 22 - 3;
  for (int field = 0; field < kFieldsToSkip; ++field) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t end = rest.find(' ', start);
    if (end == std::string_view::npos) return std::nullopt;
    rest = rest.substr(end);
  }
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  rest = rest.substr(start);
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc() || end == rest.data()) return std::nullopt;
  if (end != rest.data() + rest.size() && *end != ' ' && *end != '\n') return std::nullopt;
  return value;
}

std::optional<platform::ProcessHandle> QtProcesses::Start(const platform::LaunchRequest& request) {
  if (request.program.empty()) return std::nullopt;
  QProcess process;
  process.setProgram(ToQ(request.program));
  QStringList arguments;
  for (const std::string& argument : request.arguments) arguments << ToQ(argument);
  process.setArguments(arguments);
  if (!request.workingFolder.empty()) process.setWorkingDirectory(ToQ(request.workingFolder));
  qint64 pid = 0;
  // Fails when the program is missing or cannot be run (the exec is waited for).
  if (!process.startDetached(&pid) || pid <= 0) return std::nullopt;
  // A program that ended at once (and was reaped) has no start time left;
  // its handle then never matches a live process.
  return platform::ProcessHandle{pid, StartTimeOf(pid).value_or(0)};
}

std::optional<std::string> QtProcesses::FindProgram(const std::string& program) const {
  if (program.empty()) return std::nullopt;
  if (program.find('/') == std::string::npos) {
    const QString found = QStandardPaths::findExecutable(ToQ(program));
    if (found.isEmpty()) return std::nullopt;
    return FromQ(found);
  }
  const QFileInfo file(ToQ(program));
  if (!file.isFile() || !file.isExecutable()) return std::nullopt;
  return FromQ(file.absoluteFilePath());
}

std::optional<uint64_t> QtProcesses::StartTimeOf(int64_t pid) const {
  if (pid <= 0) return std::nullopt;
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat", std::ios::binary);
  if (!file) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return StartTimeFromStat(text);
}

bool QtProcesses::RequestClose(const platform::ProcessHandle& handle) {
  if (handle.pid <= 0 || handle.startTime == 0) return false;
  // The descriptor names the process that has the id now; if that one has
  // the recorded start time, it is the process that was started, and the
  // signal can reach no other even should it end and its id be reused.
  FdCloser fd{PidfdOpen(static_cast<pid_t>(handle.pid))};
  if (fd.fd < 0) return false;
  if (StartTimeOf(handle.pid) != handle.startTime) return false;
  return PidfdSendSignal(fd.fd, SIGTERM) == 0;
}

}  // namespace tavi::qt
