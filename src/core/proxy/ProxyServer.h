#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProcessProxy.h"

// The text form of a proxy server as the catalogue stores it, and the setting
// the page engine is given for it.
//
// A server text is one or more items separated by spaces (or ";"). An item is
// "host:port", or "protocol=host:port" for one protocol. A host is a name, an
// IPv4 address or an IPv6 address in brackets ("[::1]:3128"); "http://" or
// "socks5://" may stand before it. Without a port, http servers use 80 and
// SOCKS servers 1080. A protocol has at most one item (and there is at most
// one item without protocol). The engine gets one server for http and https: the
// "http=" item, else the "https=" one, else an item without protocol, else the
// "socks=" one (spoken as SOCKS5). "ftp=" and "gopher=" items are accepted and
// not used.

namespace tavi::proxy {

enum class ServerError {
  None,
  Empty,            // nothing but blanks
  BadCharacter,     // a control character (a tab too) or a non-ASCII byte
  UnknownProtocol,  // "xyz=host:port"
  BadHost,          // no host, a bad name, or an IPv6 address without brackets
  BadPort,          // not 1..65535, or ":" with nothing after it
  NoWebServer,      // only items for protocols the engine does not use
  RepeatedProtocol, // two servers for one protocol (or two without protocol)
};

struct ParsedServer {
  ServerError error = ServerError::None;
  platform::ProxyServer server;  // valid when error is None
  bool ok() const { return error == ServerError::None; }
};

ParsedServer ParseProxyServer(std::string_view text);

// Four decimal parts of at most 255 ("10.0.0.1").
bool IsIpv4Address(std::string_view text);

// The by-pass list: patterns separated by blanks or ";".
std::vector<std::string> ParseByPass(std::string_view text);

// The engine's setting for a server text and a by-pass list; the parse error
// when the text is not a usable server.
struct ProxySetting {
  ServerError error = ServerError::None;
  platform::ProxyConfig config;
  bool ok() const { return error == ServerError::None; }
};
ProxySetting MakeProxySetting(std::string_view serverText, std::string_view byPass);

}  // namespace tavi::proxy
