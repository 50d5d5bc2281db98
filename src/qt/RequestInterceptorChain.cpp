/*
 * Keeps an ordered list of weak pointers to request hooks and, for each request of the profile it
 * is installed on, runs them in order until one changes the request.
 */
#include "RequestInterceptorChain.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <algorithm>

namespace tavi::qt {

void RequestInterceptorChain::Install(QWebEngineProfile& profile) { profile.setUrlRequestInterceptor(this); }

bool RequestInterceptorChain::Contains(const QWebEngineUrlRequestInterceptor* link) const {
  // A null pointer is never in the chain, even though entries of deleted hooks read as null.
  return link && std::any_of(links_.begin(), links_.end(), [link](const auto& l) { return l.data() == link; });
}

void RequestInterceptorChain::Add(QWebEngineUrlRequestInterceptor* link, QWebEngineUrlRequestInterceptor* before) {
  // Adding the chain to itself would make interceptRequest call itself without end, so that is
  // refused along with null pointers and duplicates.
  if (!link || link == this || Contains(link)) return;
  // When before is null or not found, find_if yields end(), so the link is appended.
  auto at = std::find_if(links_.begin(), links_.end(), [before](const auto& l) { return before && l.data() == before; });
  links_.insert(at, QPointer<QWebEngineUrlRequestInterceptor>(link));
}

void RequestInterceptorChain::Remove(QWebEngineUrlRequestInterceptor* link) {
  // Also removes every entry whose hook was deleted, so Remove(nullptr) only clears out such
  // entries.
  std::erase_if(links_, [link](const auto& l) { return l.isNull() || l.data() == link; });
}

void RequestInterceptorChain::interceptRequest(QWebEngineUrlRequestInfo& info) {
  // By index: a link may change the chain while it runs.
  for (std::size_t i = 0; i < links_.size(); ++i) {
    QWebEngineUrlRequestInterceptor* link = links_[i].data();
    // Entries of deleted hooks are skipped here and removed by the next Remove.
    if (!link) continue;
    link->interceptRequest(info);
    if (info.changed()) return;
  }
}

}  // namespace tavi::qt
