#pragma once
#include "platform/InternetLayer.h"

namespace tavi::platform {
class ProcessProxy;
}

namespace tavi::qt {

class OfflineInterceptor;

// The process-wide network settings of the page engine: the proxy through
// the engine's process proxy, the offline switch through the request hook
// that refuses network requests.
class EngineInternetLayer : public platform::InternetLayer {
 public:
  EngineInternetLayer(platform::ProcessProxy& proxy, OfflineInterceptor& offline) : proxy_(proxy), offline_(offline) {}

  void SetDirect() override;
  // A server text that is not a proxy server leaves the proxy as it is.
  void SetProxy(const std::string& server, const std::string& bypass) override;
  void SetOffline(bool offline) override;
  bool IsOffline() const override;

 private:
  platform::ProcessProxy& proxy_;
  OfflineInterceptor& offline_;
};

}  // namespace tavi::qt
