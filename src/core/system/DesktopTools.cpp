/*
 * Starts the desktop's mail client, address book and synchronisation tool. ToolLaunch decides what
 * to start: a configured command for the address book or synchronisation tool, else the first
 * fixed candidate that `find` locates. DesktopToolCommands supplies the configured commands and
 * the process finder. It enables each command only while something can be started, and on failure
 * it shows one message naming the program.
 */
#include "system/DesktopTools.h"

#include <utility>

#include "base/Text.h"
#include "commands/CommandId.h"
#include "platform/FrameUi.h"
#include "settings/Options.h"
#include "system/Utilities.h"
#include "commands/MessageId.h"

namespace tavi::system {

using commands::CommandId;
using commands::CommandState;
using commands::ToInt;

namespace {

// Maps the three command ids to tools; any other id gives nullopt, which Execute and Query treat
// as not theirs.
std::optional<DesktopTool> ToolOf(int id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::Email: return DesktopTool::Mail;
    case CommandId::AddressBook: return DesktopTool::AddressBook;
    case CommandId::Synchronize: return DesktopTool::Synchronize;
    default: return std::nullopt;
  }
}

}  // namespace

const std::vector<platform::LaunchRequest>& ToolCandidates(DesktopTool tool) {
  // The mail client: the desktop's composer ("xdg-email" with nothing to
  // fill in opens an empty message), else the handler of "mailto:".
  static const std::vector<platform::LaunchRequest> mail{{"xdg-email", {}, {}}, {"xdg-open", {"mailto:"}, {}}};
  static const std::vector<platform::LaunchRequest> addressBook{{"kaddressbook", {}, {}},
                                                                {"evolution", {"--component=contacts"}, {}},
                                                                {"gnome-contacts", {}, {}},
                                                                {"thunderbird", {"-addressbook"}, {}}};
  // Built once on first call, so the returned references stay valid for the run.
  static const std::vector<platform::LaunchRequest> synchronize{
      {"unison-gtk", {}, {}}, {"grsync", {}, {}}, {"syncthing-gtk", {}, {}}};
  switch (tool) {
    case DesktopTool::Mail: return mail;
    case DesktopTool::AddressBook: return addressBook;
    // Synchronize leaves the switch, so every path returns a list.
    case DesktopTool::Synchronize: break;
  }
  return synchronize;
}

std::optional<platform::LaunchRequest> ToolLaunch(
    DesktopTool tool, const std::string& configured,
    const std::function<std::optional<std::string>(const std::string&)>& find) {
  // Mail never uses a configured command. A configured command that fails to parse, or whose
  // program is not found, gives nullopt without falling back to the candidates.
  if (tool != DesktopTool::Mail && !base::TrimWhite(configured).empty()) {
    ParsedCommand parsed = ParseUtilityCommand(configured);
    if (!parsed.ok() || !find(parsed.request.program)) return std::nullopt;
    // Started from the browser's working folder, like a program of the menu.
    parsed.request.workingFolder.clear();
    return parsed.request;
  }
  // The first candidate for which find returns a value wins; for mail, "xdg-email" is preferred
  // over "xdg-open mailto:".
  for (const platform::LaunchRequest& candidate : ToolCandidates(tool))
    if (find(candidate.program)) return candidate;
  return std::nullopt;
}

void DesktopToolCommands::RegisterWith(commands::CommandRouter& router) {
  router.Register(*this, CommandId::Email);
  router.Register(*this, CommandId::AddressBook);
  router.Register(*this, CommandId::Synchronize);
}

std::optional<platform::LaunchRequest> DesktopToolCommands::Launch(DesktopTool tool) const {
  // Mail gets an empty configured string, which ToolLaunch ignores anyway.
  const std::string& configured = tool == DesktopTool::AddressBook   ? deps_.options.addressBookCommand
                                  : tool == DesktopTool::Synchronize ? deps_.options.syncCommand
                                                                     : std::string();
  return ToolLaunch(tool, configured,
                    [this](const std::string& program) { return deps_.processes.FindProgram(program); });
}

bool DesktopToolCommands::Run(DesktopTool tool) {
  const std::optional<platform::LaunchRequest> request = Launch(tool);
  // A Start that fails after Launch found the program also falls through to the message.
  if (request && deps_.processes.Start(*request)) return true;
  // Not startable (any more): one message naming what was to be started.
  std::string name;
  if (request) {
    name = request->program;
  } else if (tool != DesktopTool::Mail) {
    const std::string& configured =
        tool == DesktopTool::AddressBook ? deps_.options.addressBookCommand : deps_.options.syncCommand;
    const ParsedCommand parsed = ParseUtilityCommand(configured);
    name = parsed.ok() ? parsed.request.program : std::string(base::TrimWhite(configured));
  }
  // Still no name (mail, or nothing configured and nothing found): the first candidate, such as
  // "kaddressbook" for the address book.
  if (name.empty()) name = ToolCandidates(tool).front().program;
  std::string text = deps_.message(messages::kDesktopToolNotStarted);
  // Only the first "%1" is replaced, with the name in double quotes.
  if (const std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, "\"" + name + "\"");
  deps_.ui.MessageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  return false;
}

bool DesktopToolCommands::Execute(int id, const commands::CommandContext&) {
  const std::optional<DesktopTool> tool = ToolOf(id);
  if (!tool) return false;
  // Handled even when Run failed, since the failure has been shown already.
  Run(*tool);
  return true;
}

CommandState DesktopToolCommands::Query(int id) const {
  const std::optional<DesktopTool> tool = ToolOf(id);
  if (!tool) return {};
  // Calls find on every query, so the state reflects what can be started at that moment.
  return CommandState{Launch(*tool).has_value(), false, std::nullopt};
}

}  // namespace tavi::system
