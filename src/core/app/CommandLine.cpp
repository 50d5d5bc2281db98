#include "app/CommandLine.h"

#include "base/Text.h"

namespace tavi::app {

namespace {

// "-name", "--name" or "/name" when the name is one of the flags a desktop
// shell passes; a "/" path is an ordinary argument otherwise.
bool IsFlag(const std::string& token, const char* name, bool slashAllowed) {
  std::string body;
  // "--" is tested before "-", so "--Embedding" loses both dashes. The name is then compared
  // without regard to case.
  if (token.rfind("--", 0) == 0) body = token.substr(2);
  else if (token.rfind("-", 0) == 0) body = token.substr(1);
  else if (slashAllowed && token.rfind("/", 0) == 0) body = token.substr(1);
  else return false;
  return base::EqualsIgnoreCase(body, name);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  auto value = [&](size_t& i, const char* option) -> std::optional<std::string> {
    // The value is the next argument, consumed by advancing i. When it is missing, an error is
    // recorded and the option is left unset.
    if (i + 1 < args.size()) return args[++i];
    cl.errors.push_back(std::string(option) + " needs a value");
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& t = args[i];
    const bool last = i + 1 == args.size();
    // The shell flags are checked first. RegServer and UnregServer count only as the last argument
    // and are dropped anywhere else. "--home=DIR" takes everything after its seven-character
    // prefix.
    if (IsFlag(t, "Embedding", true) || IsFlag(t, "Automation", true)) cl.embedding = true;
    else if (IsFlag(t, "RegServer", true)) { if (last) cl.regServer = true; }
    else if (IsFlag(t, "UnregServer", true)) { if (last) cl.unregServer = true; }
    else if (t == "--help" || t == "-h") cl.help = true;
    else if (t == "--version") cl.version = true;
    else if (t == "--home") { if (auto v = value(i, "--home")) cl.home = *v; }
    else if (t.rfind("--home=", 0) == 0) cl.home = t.substr(7);
    else if (t == "--dde-request") { if (auto v = value(i, "--dde-request")) cl.ddeRequest = *v; }
    else if (t == "--dde-execute") { if (auto v = value(i, "--dde-execute")) cl.ddeExecute = *v; }
    else if (t == "--dde-topic") { if (auto v = value(i, "--dde-topic")) cl.ddeTopic = *v; }
    else if (t == "--dde-app") { if (auto v = value(i, "--dde-app")) cl.ddeApp = *v; }
    else if (t == "--") {
      // After "--", every remaining token is an argument, even one that starts with '-'.
      for (size_t j = i + 1; j < args.size(); ++j) {
        if (!cl.argument) cl.argument = args[j];
        else cl.moreArguments.push_back(args[j]);
      }
      break;
    } else if (t.size() > 1 && t[0] == '-') {
      // Unknown flags are ignored, as desktop shells add their own.
    } else if (!cl.argument) {
      // A lone "-" is too short to be a flag, so it ends up here as an argument.
      cl.argument = t;
    } else {
      cl.moreArguments.push_back(t);
    }
  }
  return cl;
}

std::string UsageText() {
  return "Usage: tavi [OPTIONS] [ADDRESS | FILE]...\n"
         "\n"
         "Opens each ADDRESS or FILE in Tavi. When Tavi is already running for this user,\n"
         "the addresses are handed to the running window and this start ends.\n"
         "\n"
         "Options:\n"
         "  --home DIR            keep settings, language packs and profile in DIR\n"
         "                        (also TAVI_HOME)\n"
         "  --dde-request ITEM    ask the running Tavi to open ITEM (\"address,...\")\n"
         "  --dde-execute CMD     send a shell command to the running Tavi\n"
         "  --dde-topic TOPIC     topic of the request (default WWW_OpenURL)\n"
         "  --toggle-hidden       hide the running Tavi, or bring it back (bind it to a key)\n"
         "  -RegServer            install the desktop entry for this user and exit\n"
         "  -UnregServer          remove the desktop entry and exit\n"
         "  --help                show this text and exit\n"
         "  --version             show the version and exit\n";
}

void ResolveLocalArguments(CommandLine& commandLine, const address::LocalFiles& files) {
  auto resolve = [&files](std::string& argument) {
    const address::CompletedAddress done = address::CompleteAddress(argument, files);
    // Only existing local files are rewritten; text that would become a web address is left as
    // typed.
    if (done.guess == address::AddressGuess::LocalFile) argument = done.address;
  };
  if (commandLine.argument) resolve(*commandLine.argument);
  for (std::string& more : commandLine.moreArguments) resolve(more);
}

}  // namespace tavi::app
