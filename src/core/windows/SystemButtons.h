#pragma once
#include <array>
#include <functional>
#include <vector>

#include "commands/CommandId.h"
#include "commands/CommandRouter.h"

namespace tavi::settings {
struct Options;
}

namespace tavi::windows {

// The buttons of the system-buttons bar in bar order; switch i ([WinButtons]
// "W"i) shows button i, and the bar's image i is its picture.
inline constexpr std::array<commands::CommandId, 6> kSystemButtons = {
    commands::CommandId::PreviousWindow, commands::CommandId::NextWindow,     commands::CommandId::CloseAll,
    commands::CommandId::MinimizeWindow, commands::CommandId::RestoreWindow, commands::CommandId::Close};

// One button the bar shows.
struct SystemButton {
  int command = 0;
  int image = 0;
  friend bool operator==(const SystemButton&, const SystemButton&) = default;
};

// The buttons switched on, in bar order.
std::vector<SystemButton> ShownSystemButtons(const std::array<bool, 6>& switches);

// What the bar is on the desktop.
class SystemBarUi {
 public:
  virtual ~SystemBarUi() = default;
  virtual bool IsSystemBarShown() const = 0;
  virtual void ShowSystemBar(bool show) = 0;
  // Re-creates the bar's buttons.
  virtual void RebuildSystemBar(const std::vector<SystemButton>& buttons) = 0;
};

// "&System Bar" (show or hide the bar) and the "Customize System Buttons"
// items, each switching one of "W0" ... "W5" and rebuilding the bar.
class SystemButtonCommands : public commands::CommandTarget {
 public:
  SystemButtonCommands(settings::Options& options, SystemBarUi& ui, std::function<void()> settingsChanged);

  void RegisterCommands(commands::CommandRouter& router);
  // Builds the bar from the switches as they are.
  void Rebuild();

  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

 private:
  settings::Options& options_;
  SystemBarUi& ui_;
  std::function<void()> settingsChanged_;
};

}  // namespace tavi::windows
