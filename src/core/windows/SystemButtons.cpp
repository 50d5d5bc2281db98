/*
 * Handles the system-bar toggle and the six "Customize System Buttons" items. Each item's command
 * id maps by its offset from SystemButtonPrevious onto one of the options_.winButtons switches.
 * Flipping a switch reports the change through settingsChanged_ and rebuilds the bar from all six
 * switches.
 */
#include "windows/SystemButtons.h"

#include "settings/Options.h"

namespace tavi::windows {

using commands::CommandId;
using commands::ToInt;

namespace {
constexpr int kFirstSwitch = ToInt(CommandId::SystemButtonPrevious);

int SwitchOf(int id) {
  // Relies on the six switch commands having consecutive ids from SystemButtonPrevious: first+2
  // gives switch 2, and anything outside 0..5 gives -1.
  const int index = id - kFirstSwitch;
  return index >= 0 && index < static_cast<int>(kSystemButtons.size()) ? index : -1;
}
}  // namespace

std::vector<SystemButton> ShownSystemButtons(const std::array<bool, 6>& switches) {
  std::vector<SystemButton> buttons;
  for (std::size_t i = 0; i < kSystemButtons.size(); ++i)
    if (switches[i]) buttons.push_back({ToInt(kSystemButtons[i]), static_cast<int>(i)});
  return buttons;
}

SystemButtonCommands::SystemButtonCommands(settings::Options& options, SystemBarUi& ui,
                                           std::function<void()> settingsChanged)
    : options_(options), ui_(ui), settingsChanged_(std::move(settingsChanged)) {}

void SystemButtonCommands::RegisterCommands(commands::CommandRouter& router) {
  router.Register(*this, CommandId::ViewSystemBar);
  // Registers the whole id range from SystemButtonPrevious through SystemButtonClose.
  router.Register(*this, CommandId::SystemButtonPrevious, CommandId::SystemButtonClose);
}

void SystemButtonCommands::Rebuild() { ui_.RebuildSystemBar(ShownSystemButtons(options_.winButtons)); }

bool SystemButtonCommands::Execute(int id, const commands::CommandContext&) {
  if (id == ToInt(CommandId::ViewSystemBar)) {
    ui_.ShowSystemBar(!ui_.IsSystemBarShown());
    return true;
  }
  const int index = SwitchOf(id);
  if (index < 0) return false;
  // The switch is flipped and the change reported before the bar is rebuilt from the new state.
  settings::FlipSwitch(options_.winButtons[static_cast<std::size_t>(index)], settingsChanged_);
  Rebuild();
  return true;
}

commands::CommandState SystemButtonCommands::Query(int id) const {
  if (id == ToInt(CommandId::ViewSystemBar)) return {true, ui_.IsSystemBarShown(), std::nullopt};
  const int index = SwitchOf(id);
  // Ids that are neither the bar toggle nor a switch get a default state.
  if (index < 0) return {};
  return {true, options_.winButtons[static_cast<std::size_t>(index)] != 0, std::nullopt};
}

}  // namespace tavi::windows
