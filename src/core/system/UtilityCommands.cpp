/*
 * Turns the saved list of external utilities into commands: a manager command, a button command
 * that drops a menu, and a block of ids where entry i answers to kFirst + i. Load and Manage
 * replace the list and call listChanged so the caller can rebuild MenuItems and Buttons. Prepare
 * parses an entry's command into a launch request for both Run, which reports failures, and
 * LaunchNextOnIdle, which stays silent. LaunchNextOnIdle records each started process on its
 * entry, and CloseAtExit later reads that record, so it only finds processes started at start-up.
 */
#include "system/UtilityCommands.h"

#include <utility>

#include "commands/CommandId.h"
#include "commands/CommandTable.h"
#include "platform/FrameUi.h"
#include "platform/Processes.h"
#include "commands/MessageId.h"

namespace tavi::system {

using commands::CommandId;
using commands::CommandState;
using commands::MenuItem;
using commands::ToInt;

namespace {

// Entry i maps to id kFirst + i; entries whose id would pass kLast get no menu item or button and
// cannot be reached by a command.
constexpr int kFirst = ToInt(CommandId::UtilityFirst);
constexpr int kLast = ToInt(CommandId::UtilityLast);

}  // namespace

UtilityCommands::UtilityCommands(Deps deps) : deps_(std::move(deps)) {}

void UtilityCommands::RegisterWith(commands::CommandRouter& router) {
  router.Register(*this, CommandId::UtilityManager);
  router.Register(*this, CommandId::UtilitiesButton);
  router.Register(*this, CommandId::UtilityFirst, CommandId::UtilityLast);
}

// False means the id is not one of these commands; the context is not used.
bool UtilityCommands::Execute(int id, const commands::CommandContext&) {
  if (id == ToInt(CommandId::UtilityManager)) {
    Manage();
  } else if (id == ToInt(CommandId::UtilitiesButton)) {
    deps_.utilityUi.DropUtilitiesMenu(MenuItems());
  } else if (id >= kFirst && id <= kLast) {
    // For example, id kFirst + 2 runs entry 2.
    Run(id - kFirst);
  } else {
    return false;
  }
  return true;
}

// The manager and button commands are always enabled and never checked; an entry id is enabled
// only while its entry exists, and is checked when the entry starts with the program.
CommandState UtilityCommands::Query(int id) const {
  if (id == ToInt(CommandId::UtilityManager) || id == ToInt(CommandId::UtilitiesButton))
    return CommandState{true, false, std::nullopt};
  if (id >= kFirst && id <= kLast) {
    const std::size_t index = static_cast<std::size_t>(id - kFirst);
    // With 3 entries, id kFirst + 5 gives index 5, which is at least 3, so the default state is
    // returned.
    if (index >= list_.size()) return {};
    return CommandState{true, list_[index].startWith, std::nullopt};
  }
  return {};
}

void UtilityCommands::Load(const settings::IniDocument& store) {
  list_ = ReadUtilities(store);
  // Resetting the cursor makes idle launching begin again at the first entry of the new list.
  nextLaunch_ = 0;
  if (deps_.listChanged) deps_.listChanged();
}

settings::SectionWriter UtilityCommands::Writer() const {
  // The writer captures this object, so it must not be called after the object is gone; the second
  // document is not used.
  return [this](settings::IniDocument& store, settings::IniDocument&) { WriteUtilities(list_, store); };
}

std::vector<MenuItem> UtilityCommands::MenuItems() const {
  // A missing descriptor gives the manager item an empty text.
  const commands::CommandDescriptor* manager = commands::FindCommand(CommandId::UtilityManager);
  std::vector<MenuItem> items{
      MenuItem::Command(ToInt(CommandId::UtilityManager), std::string(manager ? manager->menuText : "")),
      MenuItem::Separator()};
  // The loop stops at the end of the list or at kLast, whichever comes first.
  for (std::size_t i = 0; i < list_.size() && kFirst + static_cast<int>(i) <= kLast; ++i)
    items.push_back(MenuItem::Command(kFirst + static_cast<int>(i), list_[i].name));
  return items;
}

std::vector<UtilityButton> UtilityCommands::Buttons() const {
  std::vector<UtilityButton> buttons;
  for (std::size_t i = 0; i < list_.size() && kFirst + static_cast<int>(i) <= kLast; ++i) {
    const Utility& u = list_[i];
    UtilityButton b;
    b.command = kFirst + static_cast<int>(i);
    // For example, a start-up entry named Editor with command notepad.exe gives "*Editor", a line
    // break, then "notepad.exe".
    b.toolTip = (u.startWith ? "*" : "") + u.name + "\n" + u.command;
    // A command that does not parse leaves program empty.
    if (const ParsedCommand parsed = ParseUtilityCommand(u.command); parsed.ok()) b.program = parsed.request.program;
    buttons.push_back(std::move(b));
  }
  return buttons;
}

void UtilityCommands::Manage() {
  // The dialog edits a copy; if it returns false, the list and both callbacks are left untouched.
  UtilityManagerDialogModel model(list_);
  if (!deps_.utilityUi.RunManagerDialog(model)) return;
  list_ = model.Ok();
  if (deps_.listChanged) deps_.listChanged();
  if (deps_.settingsChanged) deps_.settingsChanged();
}

// An index outside the list returns nothing without a message; report only decides whether a bad
// command shows a warning.
std::optional<platform::LaunchRequest> UtilityCommands::Prepare(int index, bool report) const {
  if (index < 0 || index >= static_cast<int>(list_.size())) return std::nullopt;
  const ParsedCommand parsed = ParseUtilityCommand(list_[static_cast<std::size_t>(index)].command);
  if (!parsed.ok()) {
    if (report)
      deps_.ui.MessageBox(deps_.message(messages::kUtilityBadCommand), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    return std::nullopt;
  }
  return parsed.request;
}

// Returns false on a bad index, an unparsable command or a failed start; the last two each show a
// message.
bool UtilityCommands::Run(int index) {
  const auto request = Prepare(index, true);
  if (!request) return false;
  if (!deps_.processes.Start(*request)) {
    deps_.ui.MessageBox(deps_.message(messages::kUtilityFailed), platform::MsgButtons::Ok, platform::MsgIcon::None);
    return false;
  }
  return true;
}

// Skips entries that do not start with the program, starts at most one entry per call, and returns
// true even when that entry failed to parse or start, so callers keep calling until false.
bool UtilityCommands::LaunchNextOnIdle() {
  while (nextLaunch_ < list_.size() && !list_[nextLaunch_].startWith) ++nextLaunch_;
  if (nextLaunch_ >= list_.size()) return false;
  Utility& u = list_[nextLaunch_];
  if (auto request = Prepare(static_cast<int>(nextLaunch_), false)) {
    // Started like the command line of a new process: from the browser's own
    // working folder.
    request->workingFolder.clear();
    // The result is stored even on failure; an unparsable command leaves started as it was.
    u.started = deps_.processes.Start(*request);
  }
  // Advancing after a failure too keeps the same entry from being tried on every idle call.
  ++nextLaunch_;
  return true;
}

// Only entries with a recorded start and the close flag are considered, and only successful close
// requests are counted.
int UtilityCommands::CloseAtExit() {
  int asked = 0;
  for (const Utility& u : list_) {
    if (!u.started || !u.closeWith) continue;
    // The id may belong to another program by now: only the process started
    // then, known by its start time, is asked to close.
    const auto startTime = deps_.processes.StartTimeOf(u.started->pid);
    if (!startTime || *startTime != u.started->startTime) continue;
    if (deps_.processes.RequestClose(*u.started)) ++asked;
  }
  return asked;
}

}  // namespace tavi::system
