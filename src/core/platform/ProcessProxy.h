#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavi::platform {

// The kind of proxy server the page engine is told to use.
enum class ProxyKind { Http, Socks5 };

// One proxy server. `host` is a host name or an IPv4 address, or an IPv6
// address without its brackets; `port` is never 0.
struct ProxyServer {
  ProxyKind kind = ProxyKind::Http;
  std::string host;
  uint16_t port = 0;
  bool operator==(const ProxyServer&) const = default;
};

// The proxy setting of the whole process, as the core decided it.
struct ProxyConfig {
  // The server that carries http and https requests.
  ProxyServer server;
  // Addresses reached without the proxy, one pattern each: "<local>" (host
  // names without a dot), "*.example.com", "10.*", ...
  std::vector<std::string> bypass;
  // The server text this setting was made from ("host:port" or
  // "protocol=host:port" items separated by blanks), reported back by
  // Current() so that the same text can be chosen again.
  std::string text;
  bool operator==(const ProxyConfig&) const = default;
};

// The proxy of the page engine, for the whole process (every window) and
// nothing outside it; nothing is stored. Takes effect for the requests that
// start after the call.
class ProcessProxy {
 public:
  virtual ~ProcessProxy() = default;
  // The setting in use; nullopt while the engine connects directly.
  virtual std::optional<ProxyConfig> Current() const = 0;
  // Uses `config`. False when the engine refuses it (the previous setting
  // then stays in use).
  virtual bool Apply(const ProxyConfig& config) = 0;
  // Connects directly. False when the engine refuses (nothing changes).
  virtual bool SetDirect() = 0;
};

}  // namespace tavi::platform
