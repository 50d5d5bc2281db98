#pragma once
#include <QIcon>
#include <QToolBar>

#include "BandToolBar.h"

#include "QtCommandActions.h"

namespace tavi::commands {
class CommandRouter;
}

namespace tavi::qt {

// A tool bar whose buttons run commands through the router: each button
// carries its command id, and the bar asks the router for every button's
// enabled and checked state a few times a second and after each click.
class CommandToolBar : public BandToolBar {
  Q_OBJECT

 public:
  CommandToolBar(commands::CommandRouter& router, CommandContextFn context, QWidget* parent = nullptr);

  // Appends a button for `command` (its tool tip is its text).
  QAction* AddCommandButton(const QIcon& icon, const QString& text, int command);
  // The command of every button in order (0 for separators).
  std::vector<int> ButtonCommands() const;
  // The first button of a command, or null.
  QAction* ActionFor(int command) const;
  void RefreshStates();

 protected:
  commands::CommandRouter& router_;
  CommandContextFn context_;
};

}  // namespace tavi::qt
