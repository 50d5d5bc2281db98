#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavi::platform {

// A program to start: the program file (a path, or a name looked up in the
// search path) and its arguments, each passed as it is (no shell).
struct LaunchRequest {
  std::string program;
  std::vector<std::string> arguments;
  // The working folder; empty: the browser's own.
  std::string workingFolder;
  bool operator==(const LaunchRequest&) const = default;
};

// A process the program started: its id together with its start time, so
// that a later process given the same id (ids are reused) is never taken for
// it.
struct ProcessHandle {
  int64_t pid = 0;
  uint64_t startTime = 0;  // in the system's own unit (clock ticks since boot)
  bool operator==(const ProcessHandle&) const = default;
};

// Starting and closing outside programs.
class Processes {
 public:
  virtual ~Processes() = default;
  // Starts the program detached from the browser (it outlives it). nullopt
  // when it cannot be started: missing, not executable, or the system refused.
  virtual std::optional<ProcessHandle> Start(const LaunchRequest& request) = 0;
  // The program file `program` names when it is an executable file: a name
  // with a "/" is taken as a path, a bare name is looked up in the search
  // path. nullopt when there is no such program.
  virtual std::optional<std::string> FindProgram(const std::string& program) const = 0;
  // The start time of the process that has this id now; nullopt when no
  // process has it.
  virtual std::optional<uint64_t> StartTimeOf(int64_t pid) const = 0;
  // Asks the process to close (a terminate request it may handle). Must do
  // nothing, and answer false, unless the process with `handle.pid` still has
  // `handle.startTime`; the check and the request are one step (no other
  // process can take the id in between).
  virtual bool RequestClose(const ProcessHandle& handle) = 0;
};

}  // namespace tavi::platform
