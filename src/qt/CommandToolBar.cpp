/*
 * Runs router commands from tool bar buttons. Each button's QAction keeps its command id in its
 * data, and a click executes that id with a fresh context from context_. RefreshStates asks the
 * router for every button's state on a 250 ms timer and again right after each click.
 */
#include "CommandToolBar.h"

#include <QAction>
#include <QTimer>

#include "commands/CommandRouter.h"

namespace tavi::qt {

CommandToolBar::CommandToolBar(commands::CommandRouter& router, CommandContextFn context, QWidget* parent)
    : BandToolBar(parent), router_(router), context_(std::move(context)) {
  // The timer is parented to the bar, so it stops and is freed with it; polling catches state
  // changes that no click caused.
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &CommandToolBar::RefreshStates);
  timer->start(250);
}

QAction* CommandToolBar::AddCommandButton(const QIcon& icon, const QString& text, int command) {
  QAction* action = addAction(icon, text);
  action->setData(command);
  action->setToolTip(text);
  connect(action, &QAction::triggered, this, [this, command] {
    router_.Execute(command, context_());
    RefreshStates();
  });
  return action;
}

std::vector<int> CommandToolBar::ButtonCommands() const {
  std::vector<int> out;
  for (QAction* a : actions()) out.push_back(a->isSeparator() ? 0 : a->data().toInt());
  return out;
}

QAction* CommandToolBar::ActionFor(int command) const {
  for (QAction* a : actions())
    if (!a->isSeparator() && a->data().toInt() == command) return a;
  return nullptr;
}

void CommandToolBar::RefreshStates() {
  const commands::CommandContext context = context_();
  for (QAction* a : actions()) {
    if (a->isSeparator()) continue;
    const commands::CommandState state = router_.Query(a->data().toInt(), context);
    a->setEnabled(state.enabled);
    // Checkable follows checked, so a button looks toggled only while its command reports checked
    // and acts as a plain button otherwise.
    a->setCheckable(state.checked);
    a->setChecked(state.checked);
  }
}

}  // namespace tavi::qt
