#pragma once
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "QtCommandActions.h"
#include "commands/CommandRouter.h"
#include "commands/MenuModel.h"

class QAction;
class QMenu;
class QMenuBar;

namespace tavi::qt {

// Builds Qt menus from menus as data. Every command item becomes a QAction
// carrying its command id: its text keeps the "&" marker, the key after the
// tab is shown as the action's shortcut (display only: keys are handled by
// AcceleratorKeys), its enabled and checked state (and text, when the target
// gives one) are asked from the router each time its menu is about to show,
// and choosing it runs the command with the context the caller supplies.
class MenuBuilder : public QObject {
 public:
  using ItemsFn = std::function<std::vector<commands::MenuItem>()>;

  MenuBuilder(commands::CommandRouter& router, CommandContextFn context, QObject* parent = nullptr);

  // Replaces the bar's menus with the pop-ups of `menu`.
  void Fill(QMenuBar* bar, const commands::Menu& menu);
  // Replaces the items of a menu (a context menu) with those of `menu`.
  void Fill(QMenu* target, const commands::Menu& menu);

  // Run-time items of the named pop-up: each time it is about to show, the
  // items after its fixed ones are replaced by what `items` returns.
  void SetDynamicItems(const std::string& popupName, ItemsFn items);

  // The pictures of items that name an image (the window list's state icons).
  void SetImageProvider(std::function<QIcon(int)> images) { images_ = std::move(images); }

  // The built pop-up with that name, the first action of a command, or nullptr.
  QMenu* Popup(const std::string& name) const;
  QAction* Action(int id) const;

  // Asks the router for the state of every action of the menu (not its sub-menus).
  void RefreshStates(QMenu* menu) const;

  static int CommandIdOf(const QAction* action);

 private:
  void AddItems(QMenu* menu, const std::vector<commands::MenuItem>& items);
  QAction* AddCommand(QMenu* menu, const commands::MenuItem& item);
  QMenu* AddPopup(QMenu* parent, QMenuBar* bar, const commands::MenuItem& item);
  void Track(QMenu* menu, const commands::MenuItem& item);
  void AboutToShow(QMenu* menu);
  void Forget();

  commands::CommandRouter& router_;
  CommandContextFn context_;
  std::map<std::string, ItemsFn> dynamic_;
  std::function<QIcon(int)> images_;
  std::map<std::string, QPointer<QMenu>> popups_;
  std::vector<QPointer<QAction>> actions_;
};

}  // namespace tavi::qt
