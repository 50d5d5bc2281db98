#pragma once
#include <optional>
#include <string>
#include <vector>

#include "address/EngineAddress.h"

namespace tavi::app {

// What the program was started with. Flags begin with "-" (or "/" for the
// registration and embedding flags); the first other token is the address or
// file to open.
struct CommandLine {
  std::optional<std::string> argument;  // address or file name
  std::vector<std::string> moreArguments;  // further addresses, opened after the first
  bool embedding = false;               // "-Embedding" / "-Automation": do nothing
  bool regServer = false;               // "-RegServer": install the desktop entry
  bool unregServer = false;             // "-UnregServer": remove it
  bool help = false;                    // "--help"
  bool version = false;                 // "--version"
  std::optional<std::string> home;      // "--home DIR"
  // A shell request forwarded to the running instance (the "IExplore" service):
  // "--dde-request ITEM" / "--dde-execute COMMAND", with "--dde-topic TOPIC"
  // and "--dde-app NAME" (defaults "WWW_OpenURL" and "IExplore").
  std::optional<std::string> ddeRequest;
  std::optional<std::string> ddeExecute;
  std::string ddeTopic = "WWW_OpenURL";
  std::string ddeApp = "IExplore";
  std::vector<std::string> errors;      // options that needed a value and had none
};

// Parses argv[1..]. "RegServer"/"UnregServer" count only as the last token.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Addresses of the command line that name existing local files or folders
// (absolute, relative to the command's working folder in `files`, or "~/")
// become their "file://" addresses, so that a running instance with another
// working folder opens the same files. Other addresses stay as given.
void ResolveLocalArguments(CommandLine& commandLine, const address::LocalFiles& files);

// The text of "tavi --help".
std::string UsageText();

}  // namespace tavi::app
