/*
 * Keeps the download-tool list and the current tool, turns a tool's command line into a launch
 * request for an address, and maps the options page to and from the registry, the options and the
 * tool set. ReadDownloadTools builds the list that DownloadTools holds. Select and SelectAtStart
 * set the current command only when its program is found. TakeOver applies the view's rules and
 * then ToolLaunch. DownloadOptionsModel::Open finds the current tool's index, and Apply writes
 * back through Select, so a tool whose program is missing is refused.
 */
#include "app/DownloadTools.h"

#include "platform/Registry.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "settings/Passes.h"
#include "system/Utilities.h"
#include "view/DownloadControl.h"
#include "view/ViewRules.h"

namespace tavi::app {
namespace {

constexpr const char* kToolSection = "Tool";
constexpr const char* kUrlMark = "%u";
// The blank entry of the options page's tool list (no tool).
constexpr const char* kNoToolEntry = "              ";

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  // The search resumes past the inserted text, so a replacement that itself contains the mark is
  // not replaced again. For example, "%u%u" with "x" gives "xx".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

std::vector<DownloadToolEntry> ReadDownloadTools(const settings::IniDocument& store) {
  // The two built-in entries always come first. The stored "DT1" is therefore list index 2, and
  // toolIndex 3 on the options page.
  std::vector<DownloadToolEntry> list{{"NetAnts", "NetAnts.IE.Monitor"}, {"FlashGet", "Jccatch.IeCatch2.1"}};
  // Reads DT1, DT2, … and stops at the first empty name, so a gap ends the list. A missing PID
  // gives an empty command.
  for (int n = 1;; ++n) {
    const std::string name = store.GetString(kToolSection, "DT" + std::to_string(n));
    if (name.empty()) break;
    list.push_back({name, store.GetString(kToolSection, "PID" + std::to_string(n))});
  }
  return list;
}

std::optional<platform::LaunchRequest> ToolLaunch(const std::string& command, const std::string& url) {
  system::ParsedCommand parsed = system::ParseUtilityCommand(command);
  if (!parsed.ok()) return std::nullopt;
  platform::LaunchRequest request = std::move(parsed.request);
  // The address is one argument whatever it holds: no shell sees it.
  bool placed = false;
  for (std::string& argument : request.arguments) {
    if (argument.find(kUrlMark) == std::string::npos) continue;
    argument = ReplaceAll(argument, kUrlMark, url);
    placed = true;
  }
  if (!placed) request.arguments.push_back(url);
  // Any working folder the parse produced is dropped, so the request carries none.
  request.workingFolder.clear();
  return request;
}

DownloadTools::DownloadTools(std::vector<DownloadToolEntry> list, std::function<bool(const std::string&)> programExists)
    : list_(std::move(list)), programExists_(std::move(programExists)) {}

bool DownloadTools::Select(const std::string& command) {
  // Choosing the current command again skips the program check.
  if (current_ && *current_ == command) return true;
  // The current tool is cleared before the check, so a failed Select leaves no tool current rather
  // than the previous one.
  current_.reset();
  if (command.empty()) return true;
  const system::ParsedCommand parsed = system::ParseUtilityCommand(command);
  // Without a programExists callback, no tool can be made current.
  if (!parsed.ok() || !programExists_ || !programExists_(parsed.request.program)) return false;
  current_ = command;
  return true;
}

void DownloadTools::SelectAtStart(const std::string& name) {
  current_.reset();
  if (name.empty()) return;
  // The first entry with this name wins. Select's result is ignored, so a program that cannot be
  // found simply leaves no tool.
  for (const DownloadToolEntry& e : list_)
    if (e.name == name) {
      Select(e.command);
      return;
    }
}

std::optional<DownloadToolEntry> DownloadTools::Current() const {
  if (!current_) return std::nullopt;
  for (const DownloadToolEntry& e : list_)
    if (e.command == *current_) return e;
  // A current command that matches no list entry is reported with an empty name.
  return DownloadToolEntry{{}, *current_};
}

std::optional<platform::LaunchRequest> DownloadTools::TakeOver(const std::string& url,
                                                               const std::string& fileExtList) const {
  // A tool takes over only when one is current and both view rules accept the address.
  if (!current_ || !view::DownloadToolMayTake(url) || !view::IsDownloadToolExtension(url, fileExtList))
    return std::nullopt;
  return ToolLaunch(*current_, url);
}

// --- The options page ------------------------------------------------------------------

DownloadOptionsModel DownloadOptionsModel::Open(const platform::Registry& registry, const settings::Options& options,
                                                const DownloadTools& tools) {
  // A registry value counts as on only when it is exactly "yes"; a missing value or any other text
  // is off.
  auto yes = [&](const char* name) {
    const std::optional<std::string> v = registry.GetString(settings::kBrowserMainKey, name);
    return v && *v == "yes";
  };
  DownloadOptionsModel m;
  m.loadImages = yes(view::kDisplayImagesValue);
  m.loadSounds = yes(view::kBackgroundSoundsValue);
  m.loadVideo = yes(view::kDisplayVideosValue);
  m.playAnimation = yes(view::kAnimationsValue);
  m.allowScripts = options.noScripts == 0;
  m.allowJava = options.noJava == 0;
  m.allowActiveX = options.noPlugins == 0;
  // The blank entry at index 0 shifts every list entry by one. The first entry whose command
  // matches the current tool sets toolIndex, so with duplicate commands the earliest one is shown.
  m.toolNames.push_back(kNoToolEntry);
  const std::optional<DownloadToolEntry> current = tools.Current();
  for (size_t i = 0; i < tools.list().size(); ++i) {
    m.toolNames.push_back(tools.list()[i].name);
    if (current && tools.list()[i].command == current->command && m.toolIndex == 0) m.toolIndex = static_cast<int>(i) + 1;
  }
  return m;
}

bool DownloadOptionsModel::Apply(platform::Registry& registry, settings::Options& options, DownloadTools& tools) const {
  auto put = [&](const char* name, bool on) { registry.SetString(settings::kBrowserMainKey, name, on ? "yes" : "no"); };
  put(view::kDisplayImagesValue, loadImages);
  put(view::kBackgroundSoundsValue, loadSounds);
  put(view::kDisplayVideosValue, loadVideo);
  put(view::kAnimationsValue, playAnimation);
  options.noScripts = !allowScripts;
  options.noJava = !allowJava;
  options.noPlugins = !allowActiveX;
  // Any out-of-range index, including 0 for the blank entry, clears the tool and DefaultTool and
  // succeeds.
  if (toolIndex <= 0 || toolIndex > static_cast<int>(tools.list().size())) {
    tools.Select({});
    options.downloadTool.clear();
    return true;
  }
  const DownloadToolEntry entry = tools.list()[static_cast<size_t>(toolIndex) - 1];
  // When this fails, the registry values and switches above are already written, Select has left
  // no tool current, and options.downloadTool keeps its earlier name.
  if (!tools.Select(entry.command)) return false;
  options.downloadTool = entry.name;
  return true;
}

}  // namespace tavi::app
