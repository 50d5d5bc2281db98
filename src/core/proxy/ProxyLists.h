#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "proxy/ProxyCatalog.h"

// Proxy lists as text files, one server per line: "host:port@PROTOCOL#name",
// optionally with "$status" (a status other than 6 marks the server
// "Invalid") and "&..." (ignored).

namespace tavi::proxy {

// The lines of a proxy-server category, entries whose address begins with
// "--" left out. "socks=10.0.0.1:1080" named Office gives
// "10.0.0.1:1080@SOCKS#Office"; an address without protocol is "@HTTP", and
// so is a list of several servers, written whole.
std::string ExportText(const ProxyCategory& category);

struct ImportReport {
  std::size_t added = 0;
  std::size_t updated = 0;  // lines whose address the category held already
  std::size_t skipped = 0;  // non-blank lines that hold no usable proxy server
};

// Adds the servers of a list to `category` (an entry with the same address is
// updated instead); with `cleanFirst` the category is emptied first. A line
// whose address is not a proxy server (see ParseProxyServer) is skipped, so a
// file that is not a proxy list adds nothing.
ImportReport ImportText(std::string_view text, ProxyCategory& category, bool cleanFirst);

// Files larger than this are not read as proxy lists.
inline constexpr std::size_t kMaxListFileBytes = 16u * 1024u * 1024u;

// The text of a list file; nullopt when it cannot be read, is not a regular
// file or is larger than kMaxListFileBytes.
std::optional<std::string> ReadListFile(const std::string& path);
// Writes the export text of `category` to `path` (replacing it atomically).
bool WriteListFile(const std::string& path, const ProxyCategory& category);

}  // namespace tavi::proxy
