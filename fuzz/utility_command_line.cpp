// Parses arbitrary bytes as an external utility's command line and checks
// what the parser guarantees: a parsed command names a program, holds no
// quote characters, and quoting its words again gives the same command; and
// the command survives the "ExUtils" section of the settings file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "proxy/TextFields.h"
#include "settings/IniDocument.h"
#include "system/Utilities.h"

using namespace tavi::system;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const ParsedCommand parsed = ParseUtilityCommand(input);
  if (parsed.ok()) {
    const auto& request = parsed.request;
    if (request.program.empty() || request.program.find('"') != std::string::npos) std::abort();
    std::string quoted = "\"" + request.program + "\"";
    for (const std::string& argument : request.arguments) {
      if (argument.find('"') != std::string::npos) std::abort();
      quoted += " \"" + argument + "\"";
    }
    const ParsedCommand again = ParseUtilityCommand(quoted);
    if (!again.ok() || !(again.request == request)) std::abort();
    if (!request.workingFolder.empty() && !request.program.starts_with(request.workingFolder)) std::abort();
  } else if (parsed.error == CommandLineError::None) {
    std::abort();
  }

  // Through the settings file and back: one entry, one line each.
  std::vector<Utility> list{{std::string(input.substr(0, size / 2)), std::string(input), size % 2 == 1, false,
                             std::nullopt}};
  tavi::settings::IniDocument store;
  WriteUtilities(list, store);
  tavi::settings::IniDocument reread;
  reread.Parse(store.Serialize());
  const std::vector<Utility> back = ReadUtilities(reread);
  const std::string command = tavi::proxy::OneLine(input);
  // Kept exactly when the command is not blank; its texts on one line each.
  if (back.size() != (tavi::proxy::Trimmed(command).empty() ? 0u : 1u)) std::abort();
  if (back.size() == 1) {
    if (back[0].command != command) std::abort();
    if (back[0].startWith != list[0].startWith || back[0].closeWith != list[0].closeWith) std::abort();
    if (back[0].name.empty() || back[0].name.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  return 0;
}
