#pragma once
#include <string>

namespace tavi::platform {

// Which cookies pages may set and read.
enum class CookiePolicy {
  AcceptAll,
  BlockThirdParty,  // cookies of other sites than the page's own are refused
  BlockAll,
};

// How long the cookies that are accepted are kept.
enum class CookieLifetime {
  UntilExpiry,  // kept on disk until they expire
  UntilExit,    // kept in memory only, gone when the program ends
};

// Where the engine keeps the page resources it caches.
enum class CacheKind { Disk, Memory };

// The page engine's own settings of the whole profile.
struct EngineSettings {
  CookiePolicy cookies = CookiePolicy::AcceptAll;
  CookieLifetime cookieLifetime = CookieLifetime::UntilExpiry;
  CacheKind cache = CacheKind::Disk;
  int cacheSizeMb = 0;  // the cache's upper size; 0: the engine chooses
  std::string defaultEncoding;  // for pages that name no encoding; empty: the engine's own choice
  std::string standardFont;  // empty: the engine's own choice
  int fontSizePx = 16;       // the standard font's size
  std::string acceptLanguages;  // the "Accept-Language" list; empty: the engine's own
  bool operator==(const EngineSettings&) const = default;
};

// Applies the engine settings to the profile; they hold at once for every
// page and request that comes afterwards.
class EngineSettingsTarget {
 public:
  virtual ~EngineSettingsTarget() = default;
  virtual void Apply(const EngineSettings& settings) = 0;
};

}  // namespace tavi::platform
