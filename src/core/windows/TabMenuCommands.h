#pragma once
#include "commands/CommandRouter.h"

namespace tavi::windows {

class WindowList;

// The tab menu's commands, acting on the window whose tab the menu was opened
// for. Commands of features not built yet stay disabled.
class TabMenuCommands : public commands::CommandTarget {
 public:
  explicit TabMenuCommands(WindowList& list) : list_(list) {}
  // Declares every tab-menu command as one the menu's window answers.
  static void RegisterWith(commands::CommandRouter& router);

  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

 private:
  WindowList& list_;
};

}  // namespace tavi::windows
