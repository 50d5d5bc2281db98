#pragma once
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <optional>

#include "platform/ProcessProxy.h"

class QWebEnginePage;
class QWebEngineProfile;

namespace tavi::qt {

// The page engine's proxy for the whole process: Qt's application proxy,
// which the engine reads for every profile.
//
// What the engine can honour: one server (HTTP or SOCKS5) for every request.
// The by-pass list cannot be handed over while the engine runs: the engine
// always goes direct to this machine (localhost, 127.x, [::1]) and to host
// names without a dot (what "<local>" asks for), and uses the proxy for
// every other address, whatever else the list says.
//
// The engine reads the application proxy lazily: a request notices the change
// only after it has been sent the old way. So every switch is followed by a
// throwaway request to this machine (never proxied) on a hidden page of the
// profile; once it has ended (`settled`), the next page load uses the new
// setting.
class QtProcessProxy : public QObject, public platform::ProcessProxy {
  Q_OBJECT
 public:
  // `profile` must outlive this object.
  explicit QtProcessProxy(QWebEngineProfile& profile, QObject* parent = nullptr);
  ~QtProcessProxy() override;

  // What Apply chose, or, when another part of the program set Qt's
  // application proxy since, that proxy ("host:port", "socks=host:port").
  std::optional<platform::ProxyConfig> Current() const override;
  // False for a server without host or port.
  bool Apply(const platform::ProxyConfig& config) override;
  bool SetDirect() override;

  // A second profile (private windows' one) gets the same throwaway request
  // with every switch, so that its next page uses the new setting as well.
  void AddProfile(QWebEngineProfile& other);

  // Whether the throwaway request of the last switch is still under way.
  bool IsSettling() const { return settling_; }

 signals:
  // The throwaway request of the last switch has ended.
  void settled();

 private:
  void Use(const QNetworkProxy& proxy);
  void Nudge();

  QWebEngineProfile& profile_;
  std::optional<platform::ProxyConfig> applied_;
  QNetworkProxy appliedProxy_{QNetworkProxy::NoProxy};
  QPointer<QWebEnginePage> nudgePage_;
  QPointer<QWebEngineProfile> other_;
  QPointer<QWebEnginePage> otherNudgePage_;
  quint64 nudges_ = 0;
  bool settling_ = false;
};

}  // namespace tavi::qt
