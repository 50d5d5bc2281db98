/*
 * While the switch is on, blocks each request whose fully encoded URL system::RefusedWhileOffline
 * refuses; while it is off, every request passes untouched.
 */
#include "OfflineInterceptor.h"

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>
#include <string_view>

#include "system/WorkOffline.h"

namespace tavi::qt {

void OfflineInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (!IsOffline()) return;
  const QByteArray url = info.requestUrl().toEncoded(QUrl::FullyEncoded);
  if (system::RefusedWhileOffline(std::string_view(url.constData(), static_cast<std::size_t>(url.size()))))
    info.block(true);
}

}  // namespace tavi::qt
