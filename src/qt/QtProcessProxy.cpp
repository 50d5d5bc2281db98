#include "QtProcessProxy.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QTcpServer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "QtPlatform.h"

namespace tavi::qt {

namespace {

QNetworkProxy ToQt(const platform::ProxyServer& server) {
  const auto type = server.kind == platform::ProxyKind::Socks5 ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy;
  // An IPv6 address goes without brackets; the engine adds them.
  return QNetworkProxy(type, ToQ(server.host), server.port);
}

bool InUse(const QNetworkProxy& proxy) {
  return (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::Socks5Proxy) &&
         !proxy.hostName().isEmpty() && proxy.port() != 0;
}

// A port of this machine where nothing listens: the throwaway request is
// refused at once and reaches no program.
quint16 ClosedLoopbackPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 9;
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

}  // namespace

QtProcessProxy::QtProcessProxy(QWebEngineProfile& profile, QObject* parent) : QObject(parent), profile_(profile) {}

QtProcessProxy::~QtProcessProxy() { delete nudgePage_.data(); }

std::optional<platform::ProxyConfig> QtProcessProxy::Current() const {
  const QNetworkProxy now = QNetworkProxy::applicationProxy();
  if (!InUse(now)) return std::nullopt;
  if (applied_ && now == appliedProxy_) return applied_;
  // Set by another part of the program.
  platform::ProxyConfig other;
  other.server.kind = now.type() == QNetworkProxy::Socks5Proxy ? platform::ProxyKind::Socks5 : platform::ProxyKind::Http;
  other.server.host = FromQ(now.hostName());
  other.server.port = now.port();
  const bool ipv6 = other.server.host.find(':') != std::string::npos;
  const std::string hostPort =
      (ipv6 ? "[" + other.server.host + "]" : other.server.host) + ":" + std::to_string(other.server.port);
  other.text = other.server.kind == platform::ProxyKind::Socks5 ? "socks=" + hostPort : hostPort;
  return other;
}

bool QtProcessProxy::Apply(const platform::ProxyConfig& config) {
  if (config.server.host.empty() || config.server.port == 0) return false;
  const QNetworkProxy proxy = ToQt(config.server);
  applied_ = config;
  appliedProxy_ = proxy;
  Use(proxy);
  return true;
}

bool QtProcessProxy::SetDirect() {
  applied_.reset();
  appliedProxy_ = QNetworkProxy(QNetworkProxy::NoProxy);
  Use(appliedProxy_);
  return true;
}

void QtProcessProxy::Use(const QNetworkProxy& proxy) {
  // The engine follows the desktop's proxy instead while Qt is told to use
  // the system configuration.
  QNetworkProxyFactory::setUseSystemConfiguration(false);
  QNetworkProxy::setApplicationProxy(proxy);
  Nudge();
}

void QtProcessProxy::Nudge() {
  if (!nudgePage_) {
    nudgePage_ = new QWebEnginePage(&profile_);
    connect(nudgePage_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
      if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
      // Only the request of the latest switch counts.
      const QString latest = QStringLiteral("/%1").arg(nudges_);
      if (info.url().path() != latest || !settling_) return;
      settling_ = false;
      emit settled();
    });
  }
  ++nudges_;
  settling_ = true;
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPort(ClosedLoopbackPort());
  url.setPath(QStringLiteral("/%1").arg(nudges_));
  nudgePage_->load(url);
  if (other_) {
    // A child of its profile: it goes with it.
    if (!otherNudgePage_) otherNudgePage_ = new QWebEnginePage(other_.data(), other_.data());
    otherNudgePage_->load(url);
  }
}

void QtProcessProxy::AddProfile(QWebEngineProfile& other) { other_ = &other; }

}  // namespace tavi::qt
