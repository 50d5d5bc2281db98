#pragma once
#include <QPointer>
#include <QWebEngineUrlRequestInterceptor>
#include <vector>

class QWebEngineProfile;

namespace tavi::qt {

// The request hook of a profile that hands every request to several hooks in
// turn (a profile takes only one). A hook that blocks, redirects or otherwise
// changes the request ends the turn; the others never see it.
//
// The engine calls request hooks on the user-interface thread, where the
// chain is also changed.
class RequestInterceptorChain : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

  // Makes this chain the profile's request hook.
  void Install(QWebEngineProfile& profile);

  // Puts `link` at the end of the chain (or before `before` when that is in
  // it). A link already in the chain stays where it is. The chain does not
  // own its links; a deleted link drops out.
  void Add(QWebEngineUrlRequestInterceptor* link, QWebEngineUrlRequestInterceptor* before = nullptr);
  void Remove(QWebEngineUrlRequestInterceptor* link);
  bool Contains(const QWebEngineUrlRequestInterceptor* link) const;

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  std::vector<QPointer<QWebEngineUrlRequestInterceptor>> links_;
};

}  // namespace tavi::qt
