#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Processes.h"

namespace tavi::qt {

// Outside programs started detached with QProcess (no shell: the program and
// its arguments are passed as they are) and closed with SIGTERM through a
// process file descriptor, so that the start-time check and the signal
// concern one and the same process.
class QtProcesses : public platform::Processes {
 public:
  std::optional<platform::ProcessHandle> Start(const platform::LaunchRequest& request) override;
  std::optional<std::string> FindProgram(const std::string& program) const override;
  // Field 22 of /proc/<pid>/stat (clock ticks since boot).
  std::optional<uint64_t> StartTimeOf(int64_t pid) const override;
  bool RequestClose(const platform::ProcessHandle& handle) override;
};

// The start time field of a /proc/<pid>/stat text; nullopt when the text is
// not one. The command name in parentheses may hold blanks and parentheses.
std::optional<uint64_t> StartTimeFromStat(std::string_view stat);

}  // namespace tavi::qt
