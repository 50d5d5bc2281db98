#pragma once

namespace tavi::platform {

// The page engine's own stores that the cleaning commands erase. Each call
// erases at once (or starts erasing; later page loads no longer see the
// erased data). Failures are silent.
class BrowserStores {
 public:
  virtual ~BrowserStores() = default;
  // Every cookie of the profile.
  virtual void DeleteAllCookies() = 0;
  // The disk and memory cache of page resources (cookies stay).
  virtual void ClearCache() = 0;
  // The engine's record of visited links (the colour of followed links).
  virtual void ClearVisitedLinks() = 0;
};

}  // namespace tavi::platform
