#pragma once
#include <QWebEngineUrlRequestInterceptor>
#include <atomic>

namespace tavi::qt {

// "Work Offline" for the page engine, which has no offline switch of its
// own: while offline, every request to the network (http, https, ws, wss,
// ftp) is refused, and the engine shows its error page in place of a refused
// page. Requests to this machine (localhost, 127.x, [::1]) and every other
// scheme (file:, data:, the program's own) still pass.
//
// A profile has one request hook: put this one in a RequestInterceptorChain
// ahead of the others.
class OfflineInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

  void SetOffline(bool offline) { offline_.store(offline, std::memory_order_relaxed); }
  bool IsOffline() const { return offline_.load(std::memory_order_relaxed); }

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  std::atomic<bool> offline_{false};
};

}  // namespace tavi::qt
