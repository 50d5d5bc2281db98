#pragma once
#include "platform/BrowserStores.h"

class QWebEngineProfile;

namespace tavi::qt {

// The cleaning commands' stores of one engine profile.
class QtBrowserStores : public platform::BrowserStores {
 public:
  // `profile` must outlive this object.
  explicit QtBrowserStores(QWebEngineProfile& profile) : profile_(profile) {}
  void DeleteAllCookies() override;
  // The engine erases the cache in the background; loads that start later
  // no longer find the erased entries.
  void ClearCache() override;
  void ClearVisitedLinks() override;

 private:
  QWebEngineProfile& profile_;
};

}  // namespace tavi::qt
