/*
 * Carries out the tab menu's commands on the window the menu was opened for, which the tab bar
 * reports through MenuWindow. Execute hands each allowed command to the list's RunTabCommand, and
 * Query reads enabled and checked states from that same window.
 */
#include "windows/TabMenuCommands.h"

#include "commands/CommandId.h"
#include "commands/CommandTable.h"
#include "windows/WindowList.h"

namespace tavi::windows {

using commands::CommandId;
using commands::ToInt;

namespace {
// True only for the seven tab-menu ids that act on a window's lifecycle; Execute refuses every
// other id and Query leaves it in the default state.
bool IsWindowLifecycleTabCommand(int id) {
  for (CommandId c : {CommandId::TabClose, CommandId::TabLock, CommandId::TabCloseAllOtherUnlocked,
                      CommandId::TabProtect, CommandId::TabSetStickyName, CommandId::TabStop,
                      CommandId::TabRefresh})
    if (ToInt(c) == id) return true;
  return false;
}
}  // namespace

// Each descriptor of scope TabWindow is registered as a one-id range, with d.id as both its first
// and last id.
void TabMenuCommands::RegisterWith(commands::CommandRouter& router) {
  for (const commands::CommandDescriptor& d : commands::AllCommands())
    if (d.scope == commands::Scope::TabWindow) router.RegisterWindowCommands(commands::Scope::TabWindow, d.id, d.id);
}

bool TabMenuCommands::Execute(int id, const commands::CommandContext&) {
  const WindowId window = list_.tabs().MenuWindow();
  // The menu's window may have closed while the menu was open; then nothing runs and false is
  // returned.
  if (window == kNoWindow || !list_.Find(window)) return false;
  if (!IsWindowLifecycleTabCommand(id)) return false;
  list_.RunTabCommand(window, id);
  return true;
}

commands::CommandState TabMenuCommands::Query(int id) const {
  ChildFrame* frame = list_.Find(list_.tabs().MenuWindow());
  if (!frame) return {};
  if (id == ToInt(CommandId::TabClose)) return {true, false, std::nullopt};
  if (id == ToInt(CommandId::TabLock)) return {true, frame->IsLocked(), std::nullopt};
  if (id == ToInt(CommandId::TabProtect)) return {true, frame->IsProtected(), std::nullopt};
  if (IsWindowLifecycleTabCommand(id)) return {true, false, std::nullopt};
  return {};
}

}  // namespace tavi::windows
