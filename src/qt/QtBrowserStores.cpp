/*
 * Passes each cleaning command straight to the engine profile, which empties its cookie store,
 * HTTP cache or visited links.
 */
#include "QtBrowserStores.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace tavi::qt {

void QtBrowserStores::DeleteAllCookies() { profile_.cookieStore()->deleteAllCookies(); }

void QtBrowserStores::ClearCache() { profile_.clearHttpCache(); }

void QtBrowserStores::ClearVisitedLinks() { profile_.clearAllVisitedLinks(); }

}  // namespace tavi::qt
