#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandRouter.h"
#include "platform/Processes.h"

namespace tavi::platform {
class FrameUi;
}  // namespace tavi::platform
namespace tavi::settings {
struct Options;
}

// The desktop's own mail client, address book and synchronisation tool,
// started from the Tools menu (and the toolbar's Email button).

namespace tavi::system {

enum class DesktopTool { Mail, AddressBook, Synchronize };

// Programs tried, in order, when no command is set for a tool: the first one
// found is started.
const std::vector<platform::LaunchRequest>& ToolCandidates(DesktopTool tool);

// What a tool's command starts: the command set for it (an address book or
// synchronisation program with its arguments, parsed without a shell; the
// mail client is always the desktop's handler for "mailto:"), else the first
// candidate found. nullopt when nothing can be started: the set command does
// not parse or names no program that exists, or no candidate is found.
// `find` answers whether a program exists (Processes::FindProgram).
std::optional<platform::LaunchRequest> ToolLaunch(
    DesktopTool tool, const std::string& configured,
    const std::function<std::optional<std::string>(const std::string&)>& find);

// "E-&Mail" (32821), "Address &Book" (32822) and "&Synchronize..." (33012).
// A command is enabled while its tool can be started; a program that fails
// to start is reported in one message naming it.
class DesktopToolCommands : public commands::CommandTarget {
 public:
  struct Deps {
    platform::Processes& processes;
    platform::FrameUi& ui;
    const settings::Options& options;  // addressBookCommand, syncCommand
    // The language pack's text of a numbered message.
    std::function<std::string(int)> message;
  };
  explicit DesktopToolCommands(Deps deps) : deps_(std::move(deps)) {}

  void RegisterWith(commands::CommandRouter& router);
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // What the tool's command would start now.
  std::optional<platform::LaunchRequest> Launch(DesktopTool tool) const;
  // Starts the tool; false (after the message) when it cannot be started.
  bool Run(DesktopTool tool);

 private:
  Deps deps_;
};

}  // namespace tavi::system
