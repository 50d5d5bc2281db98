#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Processes.h"

namespace tavi::fakes {

// A process table: started programs get the next id and the current clock as
// their start time. Ids can be handed to other programs by hand.
class FakeProcesses : public platform::Processes {
 public:
  std::optional<platform::ProcessHandle> Start(const platform::LaunchRequest& request) override {
    started.push_back(request);
    if (missing.count(request.program)) return std::nullopt;
    platform::ProcessHandle handle{nextPid++, ++clock};
    table[handle.pid] = handle.startTime;
    return handle;
  }
  std::optional<std::string> FindProgram(const std::string& program) const override {
    if (!installed.count(program)) return std::nullopt;
    return program.find('/') == std::string::npos ? "/usr/bin/" + program : program;
  }
  std::optional<uint64_t> StartTimeOf(int64_t pid) const override {
    auto it = table.find(pid);
    if (it == table.end()) return std::nullopt;
    return it->second;
  }
  bool RequestClose(const platform::ProcessHandle& handle) override {
    auto it = table.find(handle.pid);
    if (it == table.end() || it->second != handle.startTime) return false;
    closed.push_back(handle);
    table.erase(it);
    return true;
  }

  // The process ended and another program now has its id.
  void ReusePid(int64_t pid) { table[pid] = ++clock; }
  void End(int64_t pid) { table.erase(pid); }

  std::vector<platform::LaunchRequest> started;
  std::vector<platform::ProcessHandle> closed;
  std::set<std::string> missing;  // programs that cannot be started
  // Programs FindProgram finds (bare names in /usr/bin, paths as they are).
  std::set<std::string> installed;
  std::map<int64_t, uint64_t> table;
  int64_t nextPid = 4000;
  uint64_t clock = 100;
};

}  // namespace tavi::fakes
