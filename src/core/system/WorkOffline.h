#pragma once
#include <string_view>

#include "commands/CommandRouter.h"

namespace tavi::platform {
class InternetLayer;
class Registry;
}  // namespace tavi::platform

namespace tavi::system {

// Where the offline switch is kept across runs.
inline constexpr const char* kInternetSettingsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
inline constexpr const char* kOfflineValue = "GlobalUserOffline";

// "&Work Offline" (32780): a stored switch the engine follows.
class WorkOffline : public commands::CommandTarget {
 public:
  WorkOffline(platform::Registry& registry, platform::InternetLayer& internet)
      : registry_(registry), internet_(internet) {}

  void RegisterWith(commands::CommandRouter& router);
  bool Execute(int id, const commands::CommandContext& context) override;
  // Checked while the stored switch is on.
  commands::CommandState Query(int id) const override;

  // At start-up: the engine takes the stored switch.
  void ApplyAtStart();
  // Switches: on when nothing is stored, else the opposite of the stored
  // value; stores it and tells the engine.
  void Toggle();
  bool IsOffline() const;

 private:
  platform::Registry& registry_;
  platform::InternetLayer& internet_;
};

// While offline, whether a request for `url` is refused: every http(s),
// ws(s) and ftp request except those to this machine (localhost, *.localhost,
// 127.x.x.x, [::1]). Other schemes (file:, data:, the program's own) are
// never refused.
bool RefusedWhileOffline(std::string_view url);

}  // namespace tavi::system
