/*
 * Passes the engine's network switches through: direct and proxy settings go to the process proxy,
 * and the offline flag goes to and is read from the offline interceptor.
 */
#include "EngineInternetLayer.h"

#include "OfflineInterceptor.h"
#include "platform/ProcessProxy.h"
#include "proxy/ProxyServer.h"

namespace tavi::qt {

void EngineInternetLayer::SetDirect() { proxy_.SetDirect(); }

void EngineInternetLayer::SetProxy(const std::string& server, const std::string& bypass) {
  // The server and bypass texts are parsed first. When the parse fails, nothing is applied.
  const proxy::ProxySetting setting = proxy::MakeProxySetting(server, bypass);
  if (setting.ok()) proxy_.Apply(setting.config);
}

void EngineInternetLayer::SetOffline(bool offline) { offline_.SetOffline(offline); }

bool EngineInternetLayer::IsOffline() const { return offline_.IsOffline(); }

}  // namespace tavi::qt
