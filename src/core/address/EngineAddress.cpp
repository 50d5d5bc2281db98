#include "address/EngineAddress.h"

#include <algorithm>
#include <array>
#include <vector>

#include "address/AddressText.h"

namespace tavi::address {

namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// False for an empty view, so an empty port, label or address part never counts as a number.
bool AllDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit); }

// Schemes a browser opens; "name:digits" with any other name is a host and its port.
constexpr std::array<std::string_view, 16> kKnownSchemes = {
    "about", "blob", "chrome", "data", "file", "ftp", "http", "https", "javascript", "mailto", "news", "qrc",
    "tel", "view-source", "ws", "wss"};

bool IsKnownScheme(std::string_view name) {
  // The name is compared in lower case, so "HTTP" and "Https" match the list.
  const std::string lower = LowerAscii(name);
  return std::find(kKnownSchemes.begin(), kKnownSchemes.end(), lower) != kKnownSchemes.end();
}

// A port: 1 to 5 digits, followed by the end or the start of a path, query or fragment.
bool PortFollows(std::string_view rest) {
  std::size_t n = 0;
  while (n < rest.size() && IsDigit(rest[n])) ++n;
  // Example: "localhost:8080/x" gives n = 4 followed by '/', so it is a port. Six digits is no
  // port, so "localhost:123456" is read as a scheme.
  if (n == 0 || n > 5) return false;
  return n == rest.size() || rest[n] == '/' || rest[n] == '?' || rest[n] == '#';
}

bool IsIpv4(std::string_view host) {
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view part = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!AllDigits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

bool IsHostLabelChar(char c) {
  // Bytes from 0x80 up are allowed, so UTF-8 encoded international names pass without being
  // decoded.
  return IsAsciiAlpha(c) || IsDigit(c) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsDomainName(std::string_view host) {
  // One trailing dot is the fully qualified form and is dropped before the length and label
  // checks.
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  if (host.empty() || host.size() > 253) return false;
  std::vector<std::string_view> labels;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    labels.push_back(host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  for (std::string_view label : labels) {
    // Each label must be 1 to 63 bytes long, with no hyphen at either end.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    if (!std::all_of(label.begin(), label.end(), IsHostLabelChar)) return false;
  }
  // A single label counts as a host only when it is "localhost" in any case, so a lone word is not
  // turned into a web address.
  if (labels.size() == 1) return base::EqualsIgnoreCase(labels[0], "localhost");
  // The top-level name is never a number ("1.5" is no host).
  return !AllDigits(labels.back());
}

std::string HexByte(unsigned char c) {
  static const char* digits = "0123456789ABCDEF";
  // Upper-case hex digits are used; a space (0x20) becomes "%20".
  return {'%', digits[c >> 4], digits[c & 15]};
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '%' needs two bytes after it that are both hex digits. Otherwise the '%' is copied as it
    // is, so "100%" and "%zz" pass through unchanged.
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

bool HasScheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  // A scheme name must start with a letter and has at least one character before the colon.
  if (colon == std::string_view::npos || colon == 0 || !IsAsciiAlpha(text[0])) return false;
  const std::string_view name = text.substr(0, colon);
  if (!std::all_of(name.begin(), name.end(),
                   [](char c) { return IsAsciiAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; }))
    return false;
  // An unknown name followed by 1 to 5 digits and then the end, '/', '?' or '#' is a host with a
  // port. So "localhost:8080" has no scheme, while "c:/x" and "mailto:a" do.
  if (!IsKnownScheme(name) && PortFollows(text.substr(colon + 1))) return false;  // host:port
  return true;
}

bool LooksLikeHost(std::string_view hostAndPort) {
  std::string_view host = hostAndPort;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    // Requiring close to be at least 3 leaves at least two characters between the brackets, as in
    // "[::]".
    if (close == std::string_view::npos || close < 3) return false;
    const std::string_view inner = host.substr(1, close - 1);
    if (!std::all_of(inner.begin(), inner.end(),
                     [](char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'; }) ||
        inner.find(':') == std::string_view::npos)
      return false;
    const std::string_view rest = host.substr(close + 1);
    // After the bracket, only a colon with one to five digits may follow, which is at most six
    // characters.
    return rest.empty() || (rest.front() == ':' && AllDigits(rest.substr(1)) && rest.size() <= 6);
  }
  // The last colon splits off the port. A host with other colons fails here, because what follows
  // its last colon is not all digits.
  if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    const std::string_view port = host.substr(colon + 1);
    if (!AllDigits(port) || port.size() > 5) return false;
    host = host.substr(0, colon);
  }
  return IsIpv4(host) || IsDomainName(host);
}

std::string FileAddress(std::string_view absolutePath) {
  std::string out = "file://";
  for (char c : absolutePath) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = IsAsciiAlpha(c) || IsDigit(c) || std::string_view("/-._~!$&'()*+,;=:@").find(c) != std::string_view::npos;
    if (plain) out += c;
    else out += HexByte(u);
  }
  return out;
}

std::optional<std::string> LocalPathOf(std::string_view address) {
  // An absolute path comes back as it is, without percent-decoding.
  if (!address.empty() && address.front() == '/') return std::string(address);
  if (address.size() < 7 || !base::EqualsIgnoreCase(address.substr(0, 7), "file://")) return std::nullopt;
  std::string_view rest = address.substr(7);
  if (rest.size() >= 9 && base::EqualsIgnoreCase(rest.substr(0, 9), "localhost")) rest.remove_prefix(9);
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  // Query and fragment are not part of the file.
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path = PercentDecode(rest);
  // A decoded "%00" would put a NUL inside the path, so such an address gives nothing.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

std::string NormalisePath(std::string_view path, std::string_view base) {
  std::string joined = (!path.empty() && path.front() == '/') ? std::string(path) : std::string(base) + "/" + std::string(path);
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop runs while start equals the size so that the last segment is read. Example: "a/../b"
  // with base "/home/u" gives "/home/u/b", and ".." at the root is dropped, so "/../x" gives "/x".
  while (start <= joined.size()) {
    std::size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    const std::string part = joined.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  // A path that collapses to nothing becomes the root "/".
  return out.empty() ? "/" : out;
}

bool IsScriptAddress(std::string_view text) {
  constexpr std::string_view kScript = "javascript:";
  return text.size() >= kScript.size() && base::EqualsIgnoreCase(text.substr(0, kScript.size()), kScript);
}

CompletedAddress CompleteAddress(std::string_view input, const LocalFiles& files) {
  const std::string text = TrimWhite(input);
  CompletedAddress out{AddressGuess::Unchanged, text};
  // Text holding a NUL byte is left unchanged, since it cannot be a path or an address.
  if (text.empty() || text.find('\0') != std::string::npos) return out;

  auto local = [&](const std::string& path) -> bool {
    // An unset exists callback means no local path is ever found.
    if (!files.exists || !files.exists(path)) return false;
    out = {AddressGuess::LocalFile, FileAddress(path)};
    return true;
  };
  // An absolute path that does not exist stays unchanged and is never tried as a host.
  if (text.front() == '/') {
    if (local(NormalisePath(text, "/"))) return out;
    return out;
  }
  if (!files.homeFolder.empty() && (text == "~" || text.rfind("~/", 0) == 0)) {
    // "~" alone becomes "." (the home folder itself); "~/x" drops its two-character prefix.
    if (local(NormalisePath(text.substr(1).empty() ? "." : text.substr(2), files.homeFolder))) return out;
    return out;
  }
  if (HasScheme(text)) return out;
  // A relative path is checked on disk before the host test. So an existing file named like a host
  // in the working folder becomes a file address.
  if (!files.workingFolder.empty() && local(NormalisePath(text, files.workingFolder))) return out;
  const std::string_view host = std::string_view(text).substr(0, text.find_first_of("/?#"));
  if (LooksLikeHost(host)) out = {AddressGuess::Web, "http://" + text};
  return out;
}

}  // namespace tavi::address
