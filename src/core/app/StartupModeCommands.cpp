/*
 * Maps the seven start-up mode commands to mode numbers 0 to 6 by their place in kModeItems and
 * registers them with a router. Execute writes that mode into the shared options and calls the
 * change callback only when the value really changes. Query reports each item enabled, and checked
 * while its mode is the current one.
 */
#include "app/StartupModeCommands.h"

#include "settings/Options.h"

namespace tavi::app {

using commands::CommandId;

namespace {
// The index in this array is the mode number, cast straight to settings::StartupMode, so the order
// must match that enum.
constexpr CommandId kModeItems[] = {CommandId::StartupBlank,     CommandId::StartupHomePage,
                                    CommandId::StartupResume,    CommandId::StartupFavorites,
                                    CommandId::StartupMostFavorites, CommandId::StartupGroup,
                                    CommandId::StartupNone};
}  // namespace

// Linear search by position; for example, StartupResume is at index 2 and yields mode 2.
int StartupModeCommands::ModeOf(int id) {
  for (int mode = 0; mode < 7; ++mode)
    if (commands::ToInt(kModeItems[mode]) == id) return mode;
  return -1;
}

void StartupModeCommands::RegisterWith(commands::CommandRouter& router) {
  for (CommandId id : kModeItems) router.Register(*this, id);
}

bool StartupModeCommands::Execute(int id, const commands::CommandContext&) {
  const int mode = ModeOf(id);
  if (mode < 0) return false;
  if (static_cast<int>(options_.startupMode) != mode) {
    options_.startupMode = static_cast<settings::StartupMode>(mode);
    // Re-choosing the current mode skips the callback, so settings are not marked changed.
    if (settingsChanged_) settingsChanged_();
  }
  return true;
}

commands::CommandState StartupModeCommands::Query(int id) const {
  const int mode = ModeOf(id);
  if (mode < 0) return {};
  return {true, static_cast<int>(options_.startupMode) == mode, std::nullopt};
}

}  // namespace tavi::app
