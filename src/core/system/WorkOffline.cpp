/*
 * Keeps the offline switch as a registry value and passes it on to the internet layer. Query and
 * IsOffline read the registry each time, so the check mark follows the stored value. Toggle writes
 * the new value before telling the engine. RefusedWhileOffline separately decides from a URL alone
 * whether a request leaves the machine.
 */
#include "system/WorkOffline.h"

#include "commands/CommandId.h"
#include "base/Text.h"
#include "platform/InternetLayer.h"
#include "platform/Registry.h"
#include "proxy/ProxyServer.h"

namespace tavi::system {

using commands::CommandId;

void WorkOffline::RegisterWith(commands::CommandRouter& router) { router.Register(*this, CommandId::WorkOffline); }

bool WorkOffline::Execute(int id, const commands::CommandContext&) {
  if (id != commands::ToInt(CommandId::WorkOffline)) return false;
  Toggle();
  return true;
}

commands::CommandState WorkOffline::Query(int id) const {
  if (id != commands::ToInt(CommandId::WorkOffline)) return {};
  return commands::CommandState{true, IsOffline(), std::nullopt};
}

// A missing value counts as online.
bool WorkOffline::IsOffline() const { return registry_.GetDword(kInternetSettingsKey, kOfflineValue).value_or(0) != 0; }

void WorkOffline::ApplyAtStart() { internet_.SetOffline(IsOffline()); }

void WorkOffline::Toggle() {
  const auto stored = registry_.GetDword(kInternetSettingsKey, kOfflineValue);
  // A missing value or 0 becomes 1, and any other value becomes 0.
  const uint32_t value = !stored || *stored == 0 ? 1 : 0;
  registry_.SetDword(kInternetSettingsKey, kOfflineValue, value);
  internet_.SetOffline(value != 0);
}

namespace {

// Only a dotted IPv4 address beginning with "127." counts.
bool IsLoopbackIpv4(std::string_view host) { return proxy::IsIpv4Address(host) && host.starts_with("127."); }

}  // namespace

bool RefusedWhileOffline(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = base::LowerAscii(url.substr(0, colon));
  if (scheme != "http" && scheme != "https" && scheme != "ws" && scheme != "wss" && scheme != "ftp") return false;
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return true;
  rest.remove_prefix(2);
  // The authority ends at the first '/', '?', '#' or backslash.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host;
  if (authority.starts_with("[")) {
    const std::size_t close = authority.find(']');
    // An IPv6 host without its closing bracket is refused; otherwise the brackets are kept, so
    // "[::1]" compares as written.
    if (close == std::string_view::npos) return true;
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  std::string lower = base::LowerAscii(host);
  if (!lower.empty() && lower.back() == '.') lower.pop_back();
  if (lower == "localhost" || lower.ends_with(".localhost") || lower == "[::1]") return false;
  return !IsLoopbackIpv4(lower);
}

}  // namespace tavi::system
