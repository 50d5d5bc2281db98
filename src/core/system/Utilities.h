#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Processes.h"

namespace tavi::settings {
class IniDocument;
}

// The list of external utilities (section "ExUtils" of the settings file) and
// how an entry's command line becomes a program to start.

namespace tavi::system {

inline constexpr const char* kUtilitiesSection = "ExUtils";

struct Utility {
  std::string name;
  std::string command;     // a program, optionally in double quotes, then its arguments
  bool startWith = false;  // "Start with Tavi"
  bool closeWith = false;  // "Close with Tavi"
  // The process started for the entry at start-up; not stored.
  std::optional<platform::ProcessHandle> started;
  bool operator==(const Utility&) const = default;
};

// Keys "name1", "cmds1", "sta1", "cls1", then ...2, up to the first empty
// "cmds"; an empty "name1" means no list. "sta" defaults to 0, "cls" to the
// entry's "sta".
std::vector<Utility> ReadUtilities(const settings::IniDocument& store);
// Removes the section and writes every entry in order. An entry without a
// command is left out (an empty "cmds" ends the list when it is read back),
// and the first entry's empty name is written as its command (an empty
// "name1" would drop the whole list).
void WriteUtilities(const std::vector<Utility>& list, settings::IniDocument& store);

enum class CommandLineError {
  None,
  Empty,            // nothing but blanks
  UnbalancedQuote,  // a double quote is not closed
  NoProgram,        // "" or nothing before the arguments
};

struct ParsedCommand {
  CommandLineError error = CommandLineError::None;
  platform::LaunchRequest request;
  bool ok() const { return error == CommandLineError::None; }
};

// The program and arguments of a command line, without any shell: words
// separated by blanks, where double quotes group blanks into one word (the
// quotes themselves are dropped, so "/opt/my tools/x" -v is the program
// /opt/my tools/x with the argument -v). The first word is the program, the
// others are its arguments. The working folder is the program's folder (up to
// its last "/"), empty for a program without one.
ParsedCommand ParseUtilityCommand(std::string_view command);

}  // namespace tavi::system
