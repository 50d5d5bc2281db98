#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Processes.h"

namespace tavi::platform {
class Registry;
}
namespace tavi::settings {
class IniDocument;
struct Options;
}  // namespace tavi::settings

// The download tool: an outside download manager that takes over the files
// whose type is in [DownloadTool] "FileExt". An entry of the tool list names
// the tool and its program: a command line whose "%u" stands for the
// address (the address is added as the last argument when no word holds
// "%u"); entries naming no program that can be found (such as the
// component names of the two built-in entries) cannot be chosen.

namespace tavi::app {

struct DownloadToolEntry {
  std::string name;     // as the list shows it
  std::string command;  // the program with its arguments
  bool operator==(const DownloadToolEntry&) const = default;
};

// The tool list: the two built-in entries, then [Tool] "DT1"/"PID1",
// "DT2"/"PID2", ... up to the first empty "DT" value.
std::vector<DownloadToolEntry> ReadDownloadTools(const settings::IniDocument& store);

// The program and arguments that take over `url` by `command`; nothing when
// the command line cannot be read.
std::optional<platform::LaunchRequest> ToolLaunch(const std::string& command, const std::string& url);

class DownloadTools {
 public:
  // `programExists`: whether a program file (a path or a name in the search
  // path) can be started.
  DownloadTools(std::vector<DownloadToolEntry> list, std::function<bool(const std::string&)> programExists);

  const std::vector<DownloadToolEntry>& list() const { return list_; }
  // Makes the tool of `command` current: true when it already is; an empty
  // command makes no tool current (true); otherwise true when its program
  // can be found, else no tool is current (false).
  bool Select(const std::string& command);
  // The start-up: the entry named `name` (the "DefaultTool"); an unknown
  // name or a program that cannot be found leaves no tool.
  void SelectAtStart(const std::string& name);
  // The current tool's entry (nothing when none).
  std::optional<DownloadToolEntry> Current() const;
  // The program that takes over a download of `url` when a tool is current
  // and the address's file type is in `fileExtList`; else nothing.
  std::optional<platform::LaunchRequest> TakeOver(const std::string& url, const std::string& fileExtList) const;
  // A take-over could not be started: true the first time of the run (the
  // user is told once).
  bool FirstFailure() { return !std::exchange(failureTold_, true); }

 private:
  std::vector<DownloadToolEntry> list_;
  std::function<bool(const std::string&)> programExists_;
  std::optional<std::string> current_;  // the current tool's command
  bool failureTold_ = false;
};

// The "Download" page of the options: the defaults of new windows' download
// control and the download tool.
struct DownloadOptionsModel {
  bool loadImages = false, loadSounds = false, loadVideo = false, playAnimation = false;
  bool allowScripts = true, allowJava = true, allowActiveX = true;
  std::vector<std::string> toolNames;  // the blank entry (no tool) first, then the list
  int toolIndex = 0;                   // 0: no tool

  // The page as it opens: the registry's four values, the three switches and
  // the current tool.
  static DownloadOptionsModel Open(const platform::Registry& registry, const settings::Options& options,
                                   const DownloadTools& tools);
  // OK: writes the registry values ("yes"/"no"), the switches and the tool
  // ("DefaultTool" becomes the chosen name when its tool could be made
  // current, empty for the blank entry). False when the chosen tool could
  // not be made current.
  bool Apply(platform::Registry& registry, settings::Options& options, DownloadTools& tools) const;
};

}  // namespace tavi::app
