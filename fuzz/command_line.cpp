// Parses arbitrary bytes as a command line (arguments split at NUL bytes) and
// checks what the parser guarantees: addresses are tokens of the line in
// their order, flags are only set by their tokens, and an option that needs a
// value reports its absence only at the end of the line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"

using namespace tavi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  for (std::size_t start = 0; start <= input.size() && args.size() < 64;) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    args.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  const app::CommandLine cl = app::ParseCommandLine(args);

  // The addresses, in order, are a subsequence of the tokens.
  std::vector<std::string> addresses;
  if (cl.argument) addresses.push_back(*cl.argument);
  else if (!cl.moreArguments.empty()) std::abort();
  addresses.insert(addresses.end(), cl.moreArguments.begin(), cl.moreArguments.end());
  std::size_t at = 0;
  for (const std::string& a : addresses) {
    while (at < args.size() && args[at] != a) ++at;
    if (at == args.size()) std::abort();
    ++at;
  }
  auto has = [&](std::string_view t) { return std::find(args.begin(), args.end(), t) != args.end(); };
  if (cl.help && !has("--help") && !has("-h")) std::abort();
  if (cl.version && !has("--version")) std::abort();
  if (cl.regServer && cl.unregServer) std::abort();
  if (cl.errors.size() > 1) std::abort();
  if (!cl.errors.empty()) {
    const std::string& last = args.back();
    if (last != "--home" && last != "--dde-request" && last != "--dde-execute" && last != "--dde-topic" &&
        last != "--dde-app")
      std::abort();
  }
  if (cl.home && !has("--home") &&
      std::none_of(args.begin(), args.end(), [](const std::string& t) { return t.rfind("--home=", 0) == 0; }))
    std::abort();
  if (app::UsageText().empty()) std::abort();
  return 0;
}
