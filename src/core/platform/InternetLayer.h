#pragma once
#include <string>

namespace tavi::platform {

// The process-wide network settings of the page engine.
class InternetLayer {
 public:
  virtual ~InternetLayer() = default;
  // Connect directly, with no proxy.
  virtual void SetDirect() = 0;
  // Use the proxy server "host:port" (or "scheme=host:port;..."), bypassing the
  // addresses of `bypass` (";"-separated, "<local>" for plain host names).
  virtual void SetProxy(const std::string& server, const std::string& bypass) = 0;
  virtual void SetOffline(bool offline) = 0;
  virtual bool IsOffline() const = 0;
};

}  // namespace tavi::platform
