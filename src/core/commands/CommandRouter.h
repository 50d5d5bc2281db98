#pragma once
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandTable.h"

namespace tavi::commands {

// What a menu item or button shows for a command.
struct CommandState {
  bool enabled = false;
  bool checked = false;
  std::optional<std::string> text;  // replaces the item text when set
  friend bool operator==(const CommandState&, const CommandState&) = default;
};

class CommandTarget;

// Where a command comes from. The caller fills in the windows it knows of.
struct CommandContext {
  CommandTarget* activeView = nullptr;  // the active browser window's view; null when none is open
  CommandTarget* tabWindow = nullptr;   // the window whose tab menu is open; null otherwise
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // Carries the command out; false when the target does not handle it.
  virtual bool Execute(int id, const CommandContext& context) = 0;
  // The command's state; a command the target does not handle is disabled.
  virtual CommandState Query(int id) const = 0;
};

// Dispatches commands by the scope of their descriptor:
//  - MainFrame commands go to the target registered for the id (or its range);
//  - ActiveView commands go to the context's active view, TabWindow commands to
//    the context's tab-menu window, once the ids have been declared as commands
//    every window answers (RegisterWindowCommands);
// an id nobody registered, or a window command without its window, is disabled.
class CommandRouter {
 public:
  // A main-frame target for [first, last]. Fails (false, nothing registered)
  // when an id of the span is unknown, is not a main-frame command, or is
  // already taken.
  bool Register(CommandTarget& target, int first, int last);
  bool Register(CommandTarget& target, CommandId id) { return Register(target, ToInt(id), ToInt(id)); }
  bool Register(CommandTarget& target, CommandId first, CommandId last) {
    return Register(target, ToInt(first), ToInt(last));
  }

  // Declares that browser windows answer [first, last] themselves, for the
  // given scope (ActiveView or TabWindow). Fails like Register.
  bool RegisterWindowCommands(Scope scope, int first, int last);
  bool RegisterWindowCommands(Scope scope, CommandId first, CommandId last) {
    return RegisterWindowCommands(scope, ToInt(first), ToInt(last));
  }

  // Removes every registration of a main-frame target (before it is destroyed).
  void Unregister(const CommandTarget& target);

  CommandState Query(int id, const CommandContext& context) const;
  CommandState Query(CommandId id, const CommandContext& context) const { return Query(ToInt(id), context); }
  // Runs an enabled command; false when it is disabled or nobody handled it.
  bool Execute(int id, const CommandContext& context);
  bool Execute(CommandId id, const CommandContext& context) { return Execute(ToInt(id), context); }

 private:
  struct Registration {
    int first;
    int last;
    Scope scope;
    CommandTarget* target;  // null for window commands
  };
  bool Add(Registration registration);
  const Registration* Find(int id) const;
  CommandTarget* Resolve(int id, const CommandContext& context) const;

  std::vector<Registration> registrations_;  // sorted by first, never overlapping
};

}  // namespace tavi::commands
