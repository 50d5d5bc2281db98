#pragma once
#include <QKeySequence>
#include <QObject>
#include <functional>
#include <vector>

#include "commands/CommandRouter.h"

class QShortcut;
class QWidget;

namespace tavi::qt {

using CommandContextFn = std::function<commands::CommandContext()>;

// The Qt key sequence of a chord; empty for an empty chord.
QKeySequence ToKeySequence(commands::KeyChord chord);

// Binds every chord of the accelerator table to its command on a window: the
// key runs the command through the router (a disabled command does nothing).
// The shortcuts live as children of the window.
class AcceleratorKeys : public QObject {
 public:
  AcceleratorKeys(QWidget* window, commands::CommandRouter& router, CommandContextFn context);
  const std::vector<QShortcut*>& shortcuts() const { return shortcuts_; }
  // The command a shortcut of this object runs.
  static int CommandIdOf(const QShortcut* shortcut);

 private:
  std::vector<QShortcut*> shortcuts_;
};

}  // namespace tavi::qt
