#include "windows/TabMenuCommands.h"

#include "commands/CommandId.h"
#include "commands/CommandTable.h"
#include "windows/WindowList.h"

namespace tavi::windows {

using commands::CommandId;
using commands::ToInt;

void TabMenuCommands::RegisterWith(commands::CommandRouter& router) {
  for (const commands::CommandDescriptor& d : commands::AllCommands())
    if (d.scope == commands::Scope::TabWindow) router.RegisterWindowCommands(commands::Scope::TabWindow, d.id, d.id);
}

bool TabMenuCommands::Execute(int id, const commands::CommandContext&) {
  const WindowId window = list_.tabs().MenuWindow();
  if (window == kNoWindow || !list_.Find(window)) return false;
  if (id != ToInt(CommandId::TabClose) && id != ToInt(CommandId::TabLock)) return false;
  list_.RunTabCommand(window, id);
  return true;
}

commands::CommandState TabMenuCommands::Query(int id) const {
  CChildFrame* frame = list_.Find(list_.tabs().MenuWindow());
  if (!frame) return {};
  if (id == ToInt(CommandId::TabClose)) return {true, false, std::nullopt};
  if (id == ToInt(CommandId::TabLock)) return {true, frame->locked != 0, std::nullopt};
  return {};
}

}  // namespace tavi::windows
