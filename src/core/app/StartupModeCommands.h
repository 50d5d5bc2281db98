#pragma once
#include <functional>

#include "commands/CommandRouter.h"

namespace tavi::settings {
struct Options;
}

namespace tavi::app {

// The seven start-up mode items: each sets [Settings] "goHome" to its mode and
// is checked while that is the current value.
class StartupModeCommands : public commands::CommandTarget {
 public:
  StartupModeCommands(settings::Options& options, std::function<void()> settingsChanged)
      : options_(options), settingsChanged_(std::move(settingsChanged)) {}

  // Registers the items with the router.
  void RegisterWith(commands::CommandRouter& router);

  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // The mode an item stands for, or -1 when the id is none of them.
  static int ModeOf(int id);

 private:
  settings::Options& options_;
  std::function<void()> settingsChanged_;
};

}  // namespace tavi::app
