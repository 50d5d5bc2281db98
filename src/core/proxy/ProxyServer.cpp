#include "proxy/ProxyServer.h"

#include <optional>

#include "base/Text.h"

namespace tavi::proxy {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ';' || c == '\r' || c == '\n'; }

// A run of separators counts as one, and leading or trailing ones give no item, so " ; a;;b "
// yields "a" and "b". The views point into `text` and live only as long as it does.
std::vector<std::string_view> Items(std::string_view text) {
  std::vector<std::string_view> items;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (i > start) items.push_back(text.substr(start, i - start));
  }
  return items;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// The text is split at every '.', one at the end included. The loop runs while k <= size, so
// "1.2.3." meets an empty last part and fails, and empty text fails on its empty first part. Each
// part has 1 to 3 digits, so v stays at most 999 before the 255 check. Leading zeros pass: "010"
// reads as 10.
bool IsIpv4Address(std::string_view text) {
  int parts = 0;
  std::size_t k = 0;
  while (k <= text.size()) {
    std::size_t e = text.find('.', k);
    if (e == std::string_view::npos) e = text.size();
    const std::string_view part = text.substr(k, e - k);
    if (part.empty() || part.size() > 3) return false;
    int v = 0;
    for (char c : part) {
      if (!IsDigit(c)) return false;
      v = v * 10 + (c - '0');
    }
    if (v > 255) return false;
    ++parts;
    k = e + 1;
  }
  return parts == 4;
}

namespace {

// A name, or an IPv4 address: a host of digits and dots only must be a whole
// address (so "10.0.0.1 8080", a blank typed for the colon, is refused).
bool ValidHostName(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
  bool numeric = true;
  for (char c : host) {
    if (!IsAlpha(c) && !IsDigit(c) && c != '.' && c != '-' && c != '_') return false;
    if (!IsDigit(c) && c != '.') numeric = false;
  }
  // Example: "10.0.0" is all digits and dots, so it must pass IsIpv4Address, and it fails.
  // "proxy-1.lan" holds letters and is accepted as a name with no further check.
  return !numeric || IsIpv4Address(host);
}

// Eight groups of up to four hex digits, "::" at most once for a run of zero
// groups, an IPv4 address as the last two.
bool ValidIpv6(std::string_view a) {
  if (a.size() < 2 || a.size() > 45) return false;
  int groups = 0;
  bool compressed = false;
  std::size_t i = 0;
  if (a.substr(0, 2) == "::") {
    compressed = true;
    i = 2;
    if (i == a.size()) return true;
  } else if (a[0] == ':') {
    return false;
  }
  while (i < a.size()) {
    std::size_t j = i;
    while (j < a.size() && a[j] != ':') ++j;
    const std::string_view group = a.substr(i, j - i);
    if (group.find('.') != std::string_view::npos) {
      // A dotted IPv4 tail.
      if (j != a.size() || !IsIpv4Address(group)) return false;
      groups += 2;
      break;
    }
    if (group.empty() || group.size() > 4) return false;
    for (char c : group)
      if (!IsHex(c)) return false;
    ++groups;
    if (j == a.size()) break;
    // j is at ':'
    if (j + 1 < a.size() && a[j + 1] == ':') {
      if (compressed) return false;
      compressed = true;
      i = j + 2;
      if (i == a.size()) break;
    } else {
      i = j + 1;
      if (i == a.size()) return false;  // a trailing single ':'
    }
  }
  // With "::" the written groups must leave room for at least one zero group, so there must be
  // fewer than 8. Without it there must be exactly 8.
  return compressed ? groups < 8 : groups == 8;
}

std::optional<uint16_t> ParsePort(std::string_view text) {
  // At most five digits keeps value at most 99999 in an unsigned. An empty text (":" with nothing
  // after it) and port 0 are refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

enum class Protocol { Any, Http, Https, Socks, Unused };

struct Item {
  ServerError error = ServerError::None;
  Protocol protocol = Protocol::Any;
  platform::ProxyServer server;
};

Item ParseItem(std::string_view item) {
  Item out;
  // "protocol=" (letters and digits only before the "=").
  if (const std::size_t eq = item.find('='); eq != std::string_view::npos) {
    const std::string name = base::LowerAscii(item.substr(0, eq));
    if (name == "http") out.protocol = Protocol::Http;
    else if (name == "https") out.protocol = Protocol::Https;
    else if (name == "socks" || name == "socks4" || name == "socks5") out.protocol = Protocol::Socks;
    else if (name == "ftp" || name == "gopher") out.protocol = Protocol::Unused;
    else return {ServerError::UnknownProtocol, {}, {}};
    item.remove_prefix(eq + 1);
  }
  // The kind follows the prefix first. A socks scheme below can still turn an item without
  // protocol into SOCKS5. A socks prefix with an http or https scheme is refused. So is a socks
  // scheme under an http, https, ftp or gopher prefix.
  out.server.kind = out.protocol == Protocol::Socks ? platform::ProxyKind::Socks5 : platform::ProxyKind::Http;
  // An optional "scheme://" before the host.
  if (const std::size_t sep = item.find("://"); sep != std::string_view::npos) {
    const std::string scheme = base::LowerAscii(item.substr(0, sep));
    if (scheme == "http" || scheme == "https") {
      if (out.protocol == Protocol::Socks) return {ServerError::UnknownProtocol, {}, {}};
    } else if (scheme == "socks" || scheme == "socks4" || scheme == "socks5") {
      if (out.protocol != Protocol::Any && out.protocol != Protocol::Socks) return {ServerError::UnknownProtocol, {}, {}};
      out.protocol = Protocol::Socks;
      out.server.kind = platform::ProxyKind::Socks5;
    } else {
      return {ServerError::UnknownProtocol, {}, {}};
    }
    item.remove_prefix(sep + 3);
  }
  // Only one trailing '/' is dropped, so "host:8080/" parses. "host:8080//" leaves "8080/" as the
  // port and gives BadPort.
  if (!item.empty() && item.back() == '/') item.remove_suffix(1);

  std::string_view host;
  std::optional<std::string_view> port;
  if (!item.empty() && item.front() == '[') {
    const std::size_t close = item.find(']');
    if (close == std::string_view::npos) return {ServerError::BadHost, {}, {}};
    host = item.substr(1, close - 1);
    if (!ValidIpv6(host)) return {ServerError::BadHost, {}, {}};
    const std::string_view rest = item.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return {ServerError::BadHost, {}, {}};
      port = rest.substr(1);
    }
  } else {
    const std::size_t colon = item.find(':');
    if (colon != std::string_view::npos && item.find(':', colon + 1) != std::string_view::npos)
      return {ServerError::BadHost, {}, {}};  // an IPv6 address needs brackets
    host = item.substr(0, colon);
    // Without a colon the whole item is the host. An empty host, as in ":8080", fails
    // ValidHostName and gives BadHost.
    if (colon != std::string_view::npos) port = item.substr(colon + 1);
    if (!ValidHostName(host)) return {ServerError::BadHost, {}, {}};
  }
  out.server.host = std::string(host);
  if (port) {
    const auto value = ParsePort(*port);
    if (!value) return {ServerError::BadPort, {}, {}};
    out.server.port = *value;
  } else {
    out.server.port = out.server.kind == platform::ProxyKind::Socks5 ? 1080 : 80;
  }
  return out;
}

}  // namespace

ParsedServer ParseProxyServer(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F) return {ServerError::BadCharacter, {}};
  }
  const auto items = Items(text);
  if (items.empty()) return {ServerError::Empty, {}};
  std::optional<platform::ProxyServer> http, https, any, socks;
  for (std::string_view text : items) {
    Item item = ParseItem(text);
    if (item.error != ServerError::None) return {item.error, {}};
    // Unused items take no slot. So two "ftp=" items never give RepeatedProtocol, and a text of
    // only such items ends as NoWebServer.
    if (item.protocol == Protocol::Unused) continue;
    auto& slot = item.protocol == Protocol::Http    ? http
                 : item.protocol == Protocol::Https ? https
                 : item.protocol == Protocol::Socks ? socks
                                                    : any;
    if (slot) return {ServerError::RepeatedProtocol, {}};
    slot = item.server;
  }
  // The priority is http, https, no protocol, socks. So "socks=s:1080 proxy:8080" yields
  // proxy:8080, and "https=a http=b" yields b.
  for (const auto* pick : {&http, &https, &any, &socks})
    if (*pick) return {ServerError::None, **pick};
  return {ServerError::NoWebServer, {}};
}

// The by-pass text is split the same way as the server text. An item holding another control byte
// or 0x7F is dropped instead of failing the list. Bytes from 0x80 up are kept.
std::vector<std::string> ParseByPass(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view item : Items(text)) {
    bool clean = true;
    for (char c : item)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) clean = false;
    if (clean) out.emplace_back(item);
  }
  return out;
}

// On a parse error, config stays default-constructed and the by-pass text is not read. On success,
// `text` keeps serverText exactly as given.
ProxySetting MakeProxySetting(std::string_view serverText, std::string_view byPass) {
  ProxySetting setting;
  const ParsedServer parsed = ParseProxyServer(serverText);
  setting.error = parsed.error;
  if (!parsed.ok()) return setting;
  setting.config.server = parsed.server;
  setting.config.bypass = ParseByPass(byPass);
  setting.config.text = std::string(serverText);
  return setting;
}

}  // namespace tavi::proxy
