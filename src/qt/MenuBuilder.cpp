/*
 * Turns the core's command menus into Qt menus and keeps their states current. Fill builds actions
 * tagged with their command id and popups tagged with their name and count of fixed items,
 * forgetting what earlier fills tracked. A triggered action runs its command through the router
 * with the context computed at that moment. When a tracked popup opens, AboutToShow replaces
 * everything after its fixed items with the items of that popup's provider, if one is set, and
 * refreshes each command's enabled, checked and text state from the router.
 */
#include "MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "commands/CommandTable.h"

namespace tavi::qt {

namespace {

// Dynamic properties stored on the Qt objects themselves, so any action or menu carries its
// command id, popup name, fixed item count and connection flag.
constexpr const char* kCommandIdProperty = "taviCommandId";
constexpr const char* kPopupNameProperty = "taviPopupName";
constexpr const char* kFixedCountProperty = "taviFixedCount";
constexpr const char* kConnectedProperty = "taviMenuConnected";

// Puts "label\tkey" on an action: the label as its text, the key as its
// shortcut. A key Qt cannot read stays in the text, where menus still show it.
void SetTextAndKey(QAction* action, const std::string& text, int id) {
  // Example: "Find\tCtrl+F" without a table key becomes text "Find" with shortcut Ctrl+F; a key
  // found in the command table wins over whatever follows the tab.
  const QString full = QString::fromStdString(text);
  const qsizetype tab = full.indexOf(u'\t');
  QKeySequence key;
  if (const commands::CommandDescriptor* d = commands::FindCommand(id); d && !d->accel.chord.empty()) {
    key = ToKeySequence(d->accel.chord);
  }
  if (key.isEmpty() && tab >= 0) {
    const QKeySequence parsed = QKeySequence::fromString(full.mid(tab + 1), QKeySequence::PortableText);
    // Only a single chord with a known key is accepted from the text.
    if (parsed.count() == 1 && parsed[0].key() != Qt::Key_unknown) key = parsed;
  }
  if (tab >= 0 && key.isEmpty()) {
    action->setText(full);
  } else {
    action->setText(tab >= 0 ? full.left(tab) : full);
  }
  action->setShortcut(key);
}

void DeleteOwnedSubmenus(QMenu* menu, const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    // Only submenus this menu owns are deleted; a submenu owned elsewhere is left alone.
    if (QMenu* sub = action->menu(); sub && sub->parent() == menu) delete sub;
  }
}

}  // namespace

MenuBuilder::MenuBuilder(commands::CommandRouter& router, CommandContextFn context, QObject* parent)
    : QObject(parent), router_(router), context_(std::move(context)) {}

int MenuBuilder::CommandIdOf(const QAction* action) {
  return action ? action->property(kCommandIdProperty).toInt() : 0;
}

void MenuBuilder::Forget() {
  // Afterwards Popup() and Action() see only what the next fill creates.
  popups_.clear();
  actions_.clear();
}

void MenuBuilder::Fill(QMenuBar* bar, const commands::Menu& menu) {
  for (QAction* action : bar->actions()) {
    // The old submenus are deleted later, not at once, but they are removed from the bar right
    // away by clear().
    if (QMenu* sub = action->menu(); sub && sub->parent() == bar) sub->deleteLater();
  }
  bar->clear();
  Forget();
  for (const commands::MenuItem& item : menu.items) {
    if (item.kind == commands::MenuItem::Kind::Popup) {
      AddPopup(nullptr, bar, item);
    } else if (item.kind == commands::MenuItem::Kind::Command) {
      // A command straight on the bar.
      QAction* action = bar->addAction(QString());
      action->setProperty(kCommandIdProperty, item.id);
      SetTextAndKey(action, item.text, item.id);
      const int id = item.id;
      connect(action, &QAction::triggered, this, [this, id] { router_.Execute(id, context_()); });
      actions_.push_back(action);
    }
  }
}

void MenuBuilder::Fill(QMenu* target, const commands::Menu& menu) {
  DeleteOwnedSubmenus(target, target->actions());
  target->clear();
  Forget();
  // The target is tracked like any popup, so every given item counts as fixed and its openings
  // refresh states and add its dynamic items.
  commands::MenuItem root = commands::MenuItem::Popup(target->title().toStdString(), menu.items);
  Track(target, root);
  AddItems(target, menu.items);
}

void MenuBuilder::SetDynamicItems(const std::string& popupName, ItemsFn items) {
  dynamic_[popupName] = std::move(items);
}

QMenu* MenuBuilder::Popup(const std::string& name) const {
  auto it = popups_.find(name);
  return it == popups_.end() ? nullptr : it->second.data();
}

QAction* MenuBuilder::Action(int id) const {
  for (const QPointer<QAction>& action : actions_) {
    if (action && CommandIdOf(action) == id) return action;
  }
  return nullptr;
}

void MenuBuilder::Track(QMenu* menu, const commands::MenuItem& item) {
  menu->setProperty(kPopupNameProperty, QString::fromStdString(item.name));
  menu->setProperty(kFixedCountProperty, static_cast<int>(item.items.size()));
  // The first popup with a name keeps it; an unnamed popup is never registered.
  if (!item.name.empty() && !popups_.count(item.name)) popups_[item.name] = menu;
  // A context menu filled again keeps its one connection.
  if (menu->property(kConnectedProperty).toBool()) return;
  menu->setProperty(kConnectedProperty, true);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { AboutToShow(menu); });
}

QMenu* MenuBuilder::AddPopup(QMenu* parent, QMenuBar* bar, const commands::MenuItem& item) {
  // The new menu is owned by the bar or by its parent menu, whichever it is added to.
  QMenu* menu = bar ? new QMenu(QString::fromStdString(item.text), bar)
                    : new QMenu(QString::fromStdString(item.text), parent);
  Track(menu, item);
  AddItems(menu, item.items);
  if (bar) {
    bar->addMenu(menu);
  } else {
    parent->addMenu(menu);
  }
  return menu;
}

QAction* MenuBuilder::AddCommand(QMenu* menu, const commands::MenuItem& item) {
  QAction* action = menu->addAction(QString());
  action->setProperty(kCommandIdProperty, item.id);
  SetTextAndKey(action, item.text, item.id);
  // Keys reach commands through AcceleratorKeys; the shortcut here is what the menu shows.
  action->setShortcutContext(Qt::WidgetShortcut);
  const int id = item.id;
  connect(action, &QAction::triggered, this, [this, id] { router_.Execute(id, context_()); });
  // An icon appears only if SetImageProvider was called before the fill.
  if (item.image >= 0 && images_) action->setIcon(images_(item.image));
  if (item.isDefault) {
    menu->setDefaultAction(action);
    QFont bold = action->font();
    bold.setBold(true);
    action->setFont(bold);
  }
  actions_.push_back(action);
  return action;
}

void MenuBuilder::AddItems(QMenu* menu, const std::vector<commands::MenuItem>& items) {
  for (const commands::MenuItem& item : items) {
    switch (item.kind) {
      case commands::MenuItem::Kind::Separator: menu->addSeparator(); break;
      case commands::MenuItem::Kind::Popup: AddPopup(menu, nullptr, item); break;
      case commands::MenuItem::Kind::Command: AddCommand(menu, item); break;
    }
  }
}

void MenuBuilder::AboutToShow(QMenu* menu) {
  const std::string name = menu->property(kPopupNameProperty).toString().toStdString();
  // Only a named popup with a provider gets its tail rebuilt; states are refreshed in every case.
  if (auto it = dynamic_.find(name); !name.empty() && it != dynamic_.end()) {
    const int fixed = menu->property(kFixedCountProperty).toInt();
    const QList<QAction*> all = menu->actions();
    // Example: with 3 fixed items and 5 actions now, the last 2 go before the provider's items are
    // added.
    const QList<QAction*> extra = all.mid(fixed);
    for (QAction* action : extra) {
      menu->removeAction(action);
      if (QMenu* sub = action->menu(); sub && sub->parent() == menu) {
        delete sub;  // takes its menu action with it
      } else if (action->parent() == menu) {
        delete action;
      }
    }
    // The provider is called on every opening, so its items always reflect the current state.
    AddItems(menu, it->second());
  }
  RefreshStates(menu);
}

void MenuBuilder::RefreshStates(QMenu* menu) const {
  const commands::CommandContext context = context_();
  for (QAction* action : menu->actions()) {
    const int id = CommandIdOf(action);
    // Separators and popups have no command id and keep their state.
    if (id == 0) continue;
    const commands::CommandState state = router_.Query(id, context);
    action->setEnabled(state.enabled);
    // An action is checkable only while the router reports it checked, so an unchecked command
    // shows no check box.
    action->setCheckable(state.checked);
    action->setChecked(state.checked);
    // A text from the router replaces the label and sets the key again the same way as at build
    // time.
    if (state.text) SetTextAndKey(action, *state.text, id);
  }
}

}  // namespace tavi::qt
