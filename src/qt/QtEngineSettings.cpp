/*
 * Applies the options dialog's engine settings to one web engine profile. The constructor installs
 * a cookie filter that reads the cookie policy from a shared atomic, and it records the profile's
 * accepted languages as the default. Apply stores the new policy in that atomic and sets the
 * storage, cache, language, encoding and font values on the profile. The destructor takes the
 * filter off again.
 */
#include "QtEngineSettings.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "QtPlatform.h"

namespace tavi::qt {

QtEngineSettings::QtEngineSettings(QWebEngineProfile& profile)
    : profile_(profile), cookies_(std::make_shared<std::atomic<int>>(0)), defaultLanguages_(profile.httpAcceptLanguage()) {
  // The filter keeps its own reference to the policy, so a call that comes
  // while the program ends finds it still alive.
  std::shared_ptr<std::atomic<int>> policy = cookies_;
  profile_.cookieStore()->setCookieFilter([policy](const QWebEngineCookieStore::FilterRequest& request) {
    // An unknown stored value falls out of the switch and the cookie is accepted.
    switch (static_cast<platform::CookiePolicy>(policy->load(std::memory_order_relaxed))) {
      case platform::CookiePolicy::AcceptAll: return true;
      case platform::CookiePolicy::BlockThirdParty: return !request.thirdParty;
      case platform::CookiePolicy::BlockAll: return false;
    }
    return true;
  });
}

QtEngineSettings::~QtEngineSettings() { profile_.cookieStore()->setCookieFilter(nullptr); }

void QtEngineSettings::Apply(const platform::EngineSettings& s) {
  // Relaxed ordering is enough here: the filter reads only this one value and needs no other data
  // published with it.
  cookies_->store(static_cast<int>(s.cookies), std::memory_order_relaxed);
  // The storage settings restart the engine's network side: changed only
  // when they differ.
  const auto cookiePolicy = s.cookieLifetime == platform::CookieLifetime::UntilExit
                                ? QWebEngineProfile::NoPersistentCookies
                                : QWebEngineProfile::AllowPersistentCookies;
  if (profile_.persistentCookiesPolicy() != cookiePolicy) profile_.setPersistentCookiesPolicy(cookiePolicy);
  const auto cacheType =
      s.cache == platform::CacheKind::Memory ? QWebEngineProfile::MemoryHttpCache : QWebEngineProfile::DiskHttpCache;
  if (profile_.httpCacheType() != cacheType) profile_.setHttpCacheType(cacheType);
  // Converts megabytes to bytes, capped so the product stays within an int: 50 gives 52428800, and
  // anything above 2047 gives 2146435072.
  const int cacheBytes = s.cacheSizeMb > 2047 ? 2047 * 1024 * 1024 : s.cacheSizeMb * 1024 * 1024;
  if (profile_.httpCacheMaximumSize() != cacheBytes) profile_.setHttpCacheMaximumSize(cacheBytes);
  // An empty list restores the profile's languages as they were when this object was built.
  const QString languages = s.acceptLanguages.empty() ? defaultLanguages_ : ToQ(s.acceptLanguages);
  if (profile_.httpAcceptLanguage() != languages) profile_.setHttpAcceptLanguage(languages);

  QWebEngineSettings* settings = profile_.settings();
  settings->setDefaultTextEncoding(ToQ(s.defaultEncoding));
  // An empty font name returns to the engine's default family rather than setting an empty one.
  if (s.standardFont.empty()) settings->resetFontFamily(QWebEngineSettings::StandardFont);
  else settings->setFontFamily(QWebEngineSettings::StandardFont, ToQ(s.standardFont));
  settings->setFontSize(QWebEngineSettings::DefaultFontSize, s.fontSizePx);
}

}  // namespace tavi::qt
