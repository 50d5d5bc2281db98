#pragma once
#include <atomic>
#include <memory>
#include <QString>

#include "platform/EngineSettings.h"

class QWebEngineProfile;

namespace tavi::qt {

// The engine settings of "Internet Options..." on one profile: the cookie
// filter (which refuses cookies of other sites than the page's own, or
// every cookie), where cookies and the cache are kept, the default text
// encoding, the standard font and the accepted languages.
class QtEngineSettings : public platform::EngineSettingsTarget {
 public:
  // `profile` must outlive this object.
  explicit QtEngineSettings(QWebEngineProfile& profile);
  ~QtEngineSettings() override;
  void Apply(const platform::EngineSettings& settings) override;

 private:
  QWebEngineProfile& profile_;
  // Read by the cookie filter, which the engine may call from its network thread.
  std::shared_ptr<std::atomic<int>> cookies_;
  QString defaultLanguages_;  // the engine's own list, from the desktop's locale
};

}  // namespace tavi::qt
