/*
 * Builds a dockable side bar that stacks three panes: a favorites tree read from a folder of
 * shortcut files, a history tree grouped by period and site, and a file-system folder tree. Each
 * pane keeps its per-item state in item data roles such as path, folder flag and filled flag.
 * Folders are filled lazily on expansion, and a write to disk is followed by refilling the
 * affected folder items. Opening an entry goes through `OpenFromPane` or the open callbacks in the
 * pane's deps. `ExplorerBar` switches between the panes through the command router's `Execute` and
 * `Query`, and its caption and width can be stored in and restored from options.
 */
#include "ExplorerBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLocale>
#include <QDir>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <map>

#include "CommandToolBar.h"
#include "FavoriteItemMenu.h"
#include "FavoritesDialogs.h"
#include "FavoritesMenus.h"
#include "QtPlatform.h"
#include "SiteIcons.h"
#include "chrome/LanguagePack.h"
#include "commands/CommandId.h"
#include "commands/CommandTable.h"
#include "commands/Menus.h"
#include "favorites/FileOps.h"
#include "favorites/FolderListing.h"
#include "favorites/FolderTree.h"
#include "favorites/HistoryTree.h"
#include "favorites/MenuOrder.h"
#include "favorites/ShortcutFile.h"
#include "platform/FrameUi.h"
#include "platform/HistoryListing.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::qt {

namespace {

using commands::CommandId;
using commands::ToInt;

// Section names that `TranslateMenu` uses for the history folder menu and the history page menu.
constexpr const char* kHistoryFolderMenuSection = "HisFolder";
constexpr const char* kHistoryUrlMenuSection = "HisURL";
// Shown as-is when a folder-tree click finds nothing, without going through the language pack.
constexpr const char* kFolderNotFound = "Folder not found";
// Upper bound on the visits asked of the history listing on each `HistoryPane::Refresh`.
constexpr std::size_t kHistoryListLimit = 20000;

// A supplied `ctrlHeld` callback replaces the live keyboard query, so the caller decides what
// counts as Ctrl being held.
bool CtrlHeld(const ExplorerDeps& d) {
  if (d.ctrlHeld) return d.ctrlHeld();
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// The menu text of an item without its key.
QString MenuText(const std::string& text) { return ToQ(text).section(QLatin1Char('\t'), 0, 0); }

// Renders a context menu's data; every command carries its id. Pop-ups named
// "AddToGroup" get `groupItems`.
void AddMenuItems(QMenu* menu, const std::vector<commands::MenuItem>& items,
                  const std::vector<favorites::GroupMenuItem>& groupItems) {
  // Each command gets its id in the `kCommandId` property, which `ExecMenu` and `FindAction` read
  // back. A nested popup receives the same `groupItems`, so an "AddToGroup" popup at any depth is
  // filled from them rather than from its own `items`.
  for (const commands::MenuItem& item : items) {
    switch (item.kind) {
      case commands::MenuItem::Kind::Separator: menu->addSeparator(); break;
      case commands::MenuItem::Kind::Popup: {
        QMenu* sub = menu->addMenu(MenuText(item.text));
        if (item.name == commands::popup::kAddToGroup) {
          for (const favorites::GroupMenuItem& g : groupItems) {
            QAction* a = sub->addAction(ToQ(g.text));
            a->setProperty(favorite_props::kCommandId, g.id);
            // A group entry with id 0, or one marked not enabled, is shown but can't be chosen.
            a->setEnabled(g.enabled && g.id != 0);
          }
        } else {
          AddMenuItems(sub, item.items, groupItems);
        }
        break;
      }
      case commands::MenuItem::Kind::Command: {
        QAction* a = menu->addAction(MenuText(item.text));
        a->setProperty(favorite_props::kCommandId, item.id);
        break;
      }
    }
  }
}

// Depth-first search through submenus that returns the first action whose stored id equals `id`,
// or nullptr. Separators and submenu actions carry no property and read as 0.
QAction* FindAction(QMenu* menu, int id) {
  for (QAction* a : menu->actions()) {
    if (a->property(favorite_props::kCommandId).toInt() == id) return a;
    if (a->menu())
      if (QAction* found = FindAction(a->menu(), id)) return found;
  }
  return nullptr;
}

// The command a context menu is left with (0 when none was chosen).
int ExecMenu(QMenu& menu, const QPoint& global) {
  // Blocks until the menu closes. A dismissed menu gives a null action, and so 0, which callers
  // take as "no command".
  QAction* chosen = menu.exec(global);
  return chosen ? chosen->property(favorite_props::kCommandId).toInt() : 0;
}

// Looks up the numbered message in the language pack.
std::string TextOf(const chrome::LanguagePack& pack, int number) { return pack.GetString(number); }

}  // namespace

// Each open path has its own "open in new window" option, for example History uses
// `historyInNewWindow`. That rule, Ctrl and whether a window is active are handed to
// `OpensInNewWindow`, and `forceNewWindow` skips that decision. A missing callback makes the open
// a no-op.
void OpenFromPane(const ExplorerDeps& d, const std::string& address, windows::OpenPath path, bool forceNewWindow) {
  windows::OpenPathInput in;
  in.path = path;
  switch (path) {
    case windows::OpenPath::Favorite: in.ruleOn = d.options.favoritesInNewWindow; break;
    case windows::OpenPath::History: in.ruleOn = d.options.historyInNewWindow; break;
    case windows::OpenPath::LocalFile: in.ruleOn = d.options.fileInNewWindow; break;
    default: in.ruleOn = d.options.addressInNewWindow; break;
  }
  in.ctrl = CtrlHeld(d);
  // A missing `hasActiveWindow` callback counts as no active window.
  in.hasActiveWindow = d.hasActiveWindow && d.hasActiveWindow();
  if (forceNewWindow || windows::OpensInNewWindow(in)) {
    if (d.openWindow) d.openWindow(address);
  } else if (d.navigateActive) {
    d.navigateActive(address);
  }
}

// --- FavoritesTreeWidget -----------------------------------------------------

FavoritesTreeWidget::FavoritesTreeWidget(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDropIndicatorShown(true);
  // A single click already toggles folders through `Activate`, so a double click must not toggle
  // them a second time.
  setExpandsOnDoubleClick(false);
  // Inline editing starts only from `editItem` in the FavRename command, never from clicks or
  // keys.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // While dragging, hovering over a folder for 700 ms opens it, so drops can reach entries deeper
  // down.
  setAutoExpandDelay(700);
}

// Only this pane's own format is offered and accepted, so drags from other sources are refused.
QStringList FavoritesTreeWidget::mimeTypes() const { return {QLatin1String(kMimeType)}; }

QMimeData* FavoritesTreeWidget::mimeData(const QList<QTreeWidgetItem*>& items) const {
  // Only the first selected item is dragged, and its payload is its path as UTF-8. The root has no
  // parent and can't be dragged.
  if (items.isEmpty() || !items.front()->parent()) return nullptr;  // the root stays
  auto* data = new QMimeData;
  data->setData(QLatin1String(kMimeType), items.front()->data(0, FavoritesPane::kPathRole).toString().toUtf8());
  return data;
}

void FavoritesTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QLatin1String(kMimeType))) event->acceptProposedAction();
  else event->ignore();
}

void FavoritesTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
  // The base class runs first for autoscroll, hover expansion and the indicator. Acceptance is
  // then decided again: only over an item, and only with this pane's format.
  QTreeWidget::dragMoveEvent(event);  // scrolling, folders opening on hover, the indicator
  if (event->mimeData()->hasFormat(QLatin1String(kMimeType)) && itemAt(event->position().toPoint()))
    event->acceptProposedAction();
  else
    event->ignore();
}

// Splits the row into quarters. Example: a row with top 100 and height 20 has height/4 = 5 and
// bottom() = 119, so y below 105 is Before, y from 114 on is After, and 105 to 113 is On.
FavoritesTreeWidget::DropPlace FavoritesTreeWidget::PlaceAt(QTreeWidgetItem* item, const QPoint& pos) const {
  const QRect r = visualItemRect(item);
  if (pos.y() < r.top() + r.height() / 4) return DropPlace::Before;
  if (pos.y() >= r.bottom() - r.height() / 4) return DropPlace::After;
  return DropPlace::On;
}

void FavoritesTreeWidget::dropEvent(QDropEvent* event) {
  const QPoint pos = event->position().toPoint();
  QTreeWidgetItem* target = itemAt(pos);
  if (!target || !event->mimeData()->hasFormat(QLatin1String(kMimeType))) {
    event->ignore();
    return;
  }
  const std::string dragged = event->mimeData()->data(QLatin1String(kMimeType)).toStdString();
  // Ctrl held at the moment of the drop turns the move into a copy.
  const bool copy = event->modifiers().testFlag(Qt::ControlModifier);
  // The tree is read again from disk after the drop: the view itself moves nothing.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // With no `dropped` hook set, the drop is accepted but nothing changes.
  if (dropped) dropped(dragged, target, PlaceAt(target, pos), copy);
}

// --- FavoritesPane ---------------------------------------------------------------

FavoritesPane::FavoritesPane(const ExplorerDeps& deps, QWidget* parent) : QWidget(parent), d_(deps) {
  setObjectName(QStringLiteral("FavoritesPane"));
  // The buttons run their commands through the router, which also keeps their
  // enabled and checked states.
  toolBar_ = new CommandToolBar(d_.router, d_.context ? d_.context : [] { return commands::CommandContext{}; }, this);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The button labels come from the language pack. The ids make the router run the commands and
  // keep their states.
  toolBar_->AddCommandButton(QIcon(), ToQ(TextOf(d_.language, messages::kAdd)), ToInt(CommandId::AddToFavorites));
  toolBar_->AddCommandButton(QIcon(), ToQ(TextOf(d_.language, messages::kOrganize)),
                             ToInt(CommandId::OrganizeFavorites));
  // `best_` is kept so the tree can be rebuilt whenever this toggle is triggered.
  best_ = toolBar_->AddCommandButton(QIcon(), ToQ(TextOf(d_.language, messages::kBest)),
                                     ToInt(CommandId::FavoritesBest));
  // The tree follows the switch (also when nobody else refreshes it).
  connect(best_, &QAction::triggered, this, [this] { Refresh(); });
  // Sets the buttons' initial enabled and checked states before the tree exists.
  toolBar_->RefreshStates();

  tree_ = new FavoritesTreeWidget(this);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Expanding fills the folder on first use. The icon is then recomputed, because the folder image
  // depends on whether it is expanded.
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    Fill(item);
    UpdateIcon(item);
  });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { UpdateIcon(item); });
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Activate(item); });
  // `itemChanged` also fires for icon, font and data changes. Only an edit of the item being
  // renamed, made outside a guarded programmatic change, counts as a rename.
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (item == renaming_ && !filling_) Renamed(item);
  });
  // The menu is built afresh for each request, so enabled states and "unset" texts follow the
  // current disk and option state.
  connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QTreeWidgetItem* item = tree_->itemAt(pos);
    if (!item) return;
    std::unique_ptr<QMenu> menu = ContextMenu(item);
    const int id = ExecMenu(*menu, tree_->viewport()->mapToGlobal(pos));
    if (id) RunCommand(item, id);
  });
  // The tree widget only reports drops; `Drop` does the disk work and the refills.
  tree_->dropped = [this](const std::string& dragged, QTreeWidgetItem* target,
                          FavoritesTreeWidget::DropPlace place, bool copy) { Drop(dragged, target, place, copy); };
  tree_->installEventFilter(this);  // F2 renames, Delete deletes
  // When an icon for a host arrives, the favorites of that host switch to it.
  if (d_.siteIcons) connect(d_.siteIcons, &SiteIcons::loaded, this, &FavoritesPane::SiteIconLoaded);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar_);
  layout->addWidget(tree_, 1);
  // Builds the tree once at construction; later rebuilds come from the Best toggle or from
  // `ExplorerBar::ShowPage`.
  Refresh();
}

bool FavoritesPane::eventFilter(QObject* watched, QEvent* event) {
  // While the inline editor is open, F2 and Delete go to the editor. Otherwise they are consumed
  // here, and `RunCommand` does nothing on a null current item.
  if (watched == tree_ && event->type() == QEvent::KeyPress && !tree_->Editing()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F2 || key == Qt::Key_Delete) {
      RunCommand(tree_->currentItem(), ToInt(key == Qt::Key_F2 ? CommandId::FavRename : CommandId::FavDelete));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The entry order of each folder is read through the registry.
favorites::OrderSource FavoritesPane::Order() const { return favorites::RegistryOrderSource(d_.registry); }

// No `showHidden` callback means hidden entries stay out.
bool FavoritesPane::Hidden() const { return d_.showHidden && d_.showHidden(); }

// The single top-level item that `Refresh` creates.
QTreeWidgetItem* FavoritesPane::rootItem() const { return tree_->topLevelItem(0); }

// Rebuilds the whole tree from disk. Clearing deletes every item, so `renaming_` is reset. The
// root's path is the favorites root with a trailing slash, its name is empty, and it is filled and
// expanded at once.
void FavoritesPane::Refresh() {
  toolBar_->RefreshStates();
  // Guarding the item setup keeps the `itemChanged` it emits from being taken as a rename.
  filling_ = true;
  tree_->clear();
  renaming_ = nullptr;
  auto* root = new QTreeWidgetItem({ToQ(TextOf(d_.language, messages::kFavorites))});
  root->setData(0, kPathRole, ToQ(favorites::WithSlash(d_.favoritesRoot)));
  root->setData(0, kFolderRole, true);
  root->setData(0, kNameRole, QString());
  root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  tree_->addTopLevelItem(root);
  filling_ = false;
  Fill(root);
  root->setExpanded(true);
  UpdateIcon(root);
  UpdateBold();
}

// Every entry is editable so FavRename can edit it inline. Only folders take drops, and a folder
// shows an expand arrow until it is filled.
QTreeWidgetItem* FavoritesPane::AddEntry(QTreeWidgetItem* parent, const favorites::TreeEntry& e) {
  auto* item = new QTreeWidgetItem(parent, {ToQ(e.text)});
  item->setData(0, kPathRole, ToQ(e.path));
  item->setData(0, kFolderRole, e.isFolder);
  item->setData(0, kNameRole, ToQ(e.name));
  item->setData(0, kAddressRole, ToQ(e.address));
  item->setData(0, kUrlRole, e.isUrl);
  item->setData(0, kMostRole, e.mostFavorite);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  if (!e.address.empty()) item->setToolTip(0, ToQ(e.address));
  if (e.isFolder) {
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    item->setFlags(item->flags() | Qt::ItemIsDropEnabled);
  }
  UpdateIcon(item);
  return item;
}

void FavoritesPane::Fill(QTreeWidgetItem* item) {
  // Does nothing for a favorite or for a folder already read. Setting the flag before reading
  // means a re-entrant call reads nothing twice.
  if (!item->data(0, kFolderRole).toBool() || item->data(0, kFilledRole).toBool()) return;
  filling_ = true;
  item->setData(0, kFilledRole, true);
  const std::string path = FromQ(item->data(0, kPathRole).toString());
  // The "best" switch is passed to the folder reader, which decides how most favorites are listed.
  const bool best = d_.options.openMostFavorites != 0;
  for (const favorites::TreeEntry& e : favorites::ReadTreeFolder(d_.favoritesRoot, path, Hidden(), best, Order())) {
    QTreeWidgetItem* child = AddEntry(item, e);
    // A folder that is the configured startup folder is shown in bold.
    if (e.isFolder && favorites::IsStartFolder(d_.options.startFolder, d_.favoritesRoot, e.path)) {
      QFont f = child->font(0);
      f.setBold(true);
      child->setFont(0, f);
    }
  }
  // After filling, an empty folder loses its expand arrow.
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  filling_ = false;
}

// Drops the folder's children and reads them again. A folder that was collapsed is only marked
// unfilled, so it refills on its next expansion. The root is always refilled, because it has no
// parent.
void FavoritesPane::Refill(QTreeWidgetItem* folderItem) {
  if (!folderItem) return;
  filling_ = true;
  const bool expanded = folderItem->isExpanded();
  for (QTreeWidgetItem* child : folderItem->takeChildren()) {
    // The item being renamed may be among the deleted children, and keeping the pointer would
    // leave it dangling.
    if (child == renaming_) renaming_ = nullptr;
    delete child;
  }
  folderItem->setData(0, kFilledRole, false);
  folderItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  filling_ = false;
  if (expanded || !folderItem->parent()) Fill(folderItem);
  UpdateIcon(folderItem);
}

// A favorite whose host has a known site icon shows that icon, with the most mark added when it is
// a most favorite. Otherwise the built-in image is chosen from the folder, expanded and most
// flags.
void FavoritesPane::UpdateIcon(QTreeWidgetItem* item) {
  favorites::TreeEntry e;
  e.isFolder = item->data(0, kFolderRole).toBool();
  e.mostFavorite = item->data(0, kMostRole).toBool();
  QIcon icon;
  // A favorite of a site whose icon is known shows it (a most favorite with its mark).
  if (!e.isFolder && d_.siteIcons) {
    const QIcon site = d_.siteIcons->Find(SiteIcons::HostOf(FromQ(item->data(0, kAddressRole).toString())));
    if (!site.isNull()) icon = e.mostFavorite ? FavoriteIcons::WithMostMark(site) : site;
  }
  if (icon.isNull()) icon = FavoriteIcons::TreeImage(e.Image(e.isFolder && item->isExpanded()));
  // `setIcon` emits `itemChanged`, so it is guarded like any other programmatic change.
  filling_ = true;
  item->setIcon(0, icon);
  filling_ = false;
}

// Walks the items iteratively with an explicit stack. Unfilled folders have no children, so only
// entries already loaded are checked against `host`.
void FavoritesPane::SiteIconLoaded(const QString& host) {
  std::vector<QTreeWidgetItem*> pending{rootItem()};
  while (!pending.empty()) {
    QTreeWidgetItem* item = pending.back();
    pending.pop_back();
    if (!item) continue;
    for (int i = 0; i < item->childCount(); ++i) pending.push_back(item->child(i));
    if (!item->data(0, kFolderRole).toBool() &&
        SiteIcons::HostOf(FromQ(item->data(0, kAddressRole).toString())) == host)
      UpdateIcon(item);
  }
}

// Walks the folders from the root down, skipping favorites, and sets bold exactly on the startup
// folder. Any bold left on an earlier startup folder is cleared on the way.
void FavoritesPane::UpdateBold() {
  filling_ = true;
  std::vector<QTreeWidgetItem*> pending{rootItem()};
  while (!pending.empty()) {
    QTreeWidgetItem* item = pending.back();
    pending.pop_back();
    if (!item || !item->data(0, kFolderRole).toBool()) continue;
    const std::string path = FromQ(item->data(0, kPathRole).toString());
    QFont f = item->font(0);
    f.setBold(favorites::IsStartFolder(d_.options.startFolder, d_.favoritesRoot, path));
    item->setFont(0, f);
    for (int i = 0; i < item->childCount(); ++i) pending.push_back(item->child(i));
  }
  filling_ = false;
}

// Finds the item for `path` one segment at a time, filling each folder it passes so collapsed
// folders can be searched. Folder paths end in '/'. Example: with root "/f/" and path
// "/f/a/b.url", the first step is "/f/a/" and the second is the whole path. It returns nullptr
// when the path is outside the root or a step is missing, and the root itself for the root path.
QTreeWidgetItem* FavoritesPane::ItemOf(const std::string& path) {
  QTreeWidgetItem* item = rootItem();
  const std::string root = favorites::WithSlash(d_.favoritesRoot);
  if (!item || path.compare(0, root.size(), root) != 0) return nullptr;
  std::size_t at = root.size();
  while (item && at < path.size()) {
    Fill(item);
    const std::size_t slash = path.find('/', at);
    const std::string step = slash == std::string::npos ? path : path.substr(0, slash + 1);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < item->childCount() && !next; ++i)
      if (FromQ(item->child(i)->data(0, kPathRole).toString()) == step) next = item->child(i);
    item = next;
    at = slash == std::string::npos ? path.size() : slash + 1;
  }
  return item;
}

// A folder yields its own path and a favorite yields its parent folder. With nothing selected, the
// favorites root is used.
std::string FavoritesPane::SelectedFolder() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  if (!item) return favorites::WithSlash(d_.favoritesRoot);
  const std::string path = FromQ(item->data(0, kPathRole).toString());
  return item->data(0, kFolderRole).toBool() ? path : favorites::ParentFolder(path);
}

void FavoritesPane::Changed() { d_.rebuild.Request(); }

// A folder toggles its expansion, which fills it through `itemExpanded`. A favorite is opened as
// `DecideFavoriteOpen` chooses, using the favorites rule, Ctrl and whether a window is active. A
// missing callback makes the choice a no-op.
void FavoritesPane::Activate(QTreeWidgetItem* item) {
  if (!item) return;
  if (item->data(0, kFolderRole).toBool()) {
    item->setExpanded(!item->isExpanded());
    return;
  }
  favorites::FavoriteCommand command;
  command.kind = favorites::FavoriteCommand::Kind::OpenItem;
  command.path = FromQ(item->data(0, kPathRole).toString());
  command.address = FromQ(item->data(0, kAddressRole).toString());
  command.isUrl = item->data(0, kUrlRole).toBool();
  const bool active = d_.hasActiveWindow && d_.hasActiveWindow();
  const favorites::FavoriteOpen open =
      favorites::DecideFavoriteOpen(command, d_.options.favoritesInNewWindow, CtrlHeld(d_), active);
  switch (open.action) {
    case favorites::FavoriteOpen::Action::NavigateActive:
      if (d_.navigateActive) d_.navigateActive(open.target);
      break;
    case favorites::FavoriteOpen::Action::OpenWindow:
      if (d_.openWindow) d_.openWindow(open.target);
      break;
    case favorites::FavoriteOpen::Action::StartFile:
      if (d_.startFile) d_.startFile(open.target);
      break;
  }
}

bool FavoritesPane::CanDeleteFolder(const std::string& folder) const {
  // Only an empty folder goes without asking (its marker file aside).
  return FavoritesFolderIsEmpty(folder);
}

// Returns an empty menu for a null item. The menu texts are translated before they are rendered,
// and the "unset" texts replace the "set" texts after rendering, once the actions exist.
std::unique_ptr<QMenu> FavoritesPane::ContextMenu(QTreeWidgetItem* item) {
  auto menu = std::make_unique<QMenu>();
  if (!item) return menu;
  const bool folder = item->data(0, kFolderRole).toBool();
  const bool isRoot = item->parent() == nullptr;
  const std::string path = FromQ(item->data(0, kPathRole).toString());
  const std::string address = FromQ(item->data(0, kAddressRole).toString());
  const bool most = item->data(0, kMostRole).toBool();
  if (folder) {
    commands::Menu m = commands::FavoriteFolderMenu();
    // The folder's own editing: a new folder in it, and (below the root)
    // rename, and delete while it is empty.
    m.items.push_back(commands::MenuItem::Separator());
    // The root gets only New Folder, because the root can be neither renamed nor deleted.
    std::vector<CommandId> edits{CommandId::FavNewFolder};
    if (!isRoot) edits.insert(edits.end(), {CommandId::FavRename, CommandId::FavDelete});
    for (CommandId id : edits) {
      const commands::CommandDescriptor* desc = commands::FindCommand(id);
      // A command missing from the table gets empty text.
      m.items.push_back(commands::MenuItem::Command(ToInt(id), desc ? std::string(desc->menuText) : ""));
    }
    // Translation runs after the edits are appended, so the added items are translated too.
    d_.language.TranslateMenu(m, commands::kFavoriteFolderMenuSection);
    AddMenuItems(menu.get(), m.items, {});
    const bool start = favorites::IsStartFolder(d_.options.startFolder, d_.favoritesRoot, path);
    if (start) FindAction(menu.get(), ToInt(CommandId::FavFolderSetStartup))
                   ->setText(ToQ(TextOf(d_.language, messages::kUnsetStartupFavorites)));
    if (most) FindAction(menu.get(), ToInt(CommandId::FavFolderSetMostFavorite))
                  ->setText(ToQ(TextOf(d_.language, messages::kUnsetMostFolder)));
    if (isRoot) FindAction(menu.get(), ToInt(CommandId::FavFolderSetMostFavorite))->setEnabled(false);
    // Delete is enabled only for an empty folder.
    if (QAction* del = FindAction(menu.get(), ToInt(CommandId::FavDelete))) del->setEnabled(CanDeleteFolder(path));
  } else {
    commands::Menu m = commands::FavoriteItemMenu();
    d_.language.TranslateMenu(m, commands::kFavoriteItemMenuSection);
    d_.groups.Ensure();
    // The group names are kept so that a later `AddToGroup` maps the chosen id against the same
    // list that built this menu.
    groupNames_ = d_.groups.Names();
    AddMenuItems(menu.get(), m.items, favorites::AddToGroupMenuItems(groupNames_));
    if (most) FindAction(menu.get(), ToInt(CommandId::FavSetMostFavorite))
                  ->setText(ToQ(TextOf(d_.language, messages::kUnsetMostFavorite)));
    const std::string& start = d_.options.startFolder;
    FindAction(menu.get(), ToInt(CommandId::FavAddToStartup))
        ->setEnabled(!start.empty() && favorites::ParentFolder(path) != favorites::WithSlash(start));
    FindAction(menu.get(), ToInt(CommandId::FavAddAlias))->setEnabled(d_.addAlias && !address.empty());
    FindAction(menu.get(), ToInt(CommandId::FavAddShortcut))->setEnabled(d_.addShortcut && !address.empty());
    FindAction(menu.get(), ToInt(CommandId::FavCopyAddress))->setEnabled(!address.empty());
  }
  return menu;
}

// The target group is looked up from the id in the names saved by the last `ContextMenu`. The
// dialog starts with the item's text and address, and a `runGroupUrl` callback replaces the
// built-in dialog. The page is added only when the dialog is accepted and its OK would be enabled.
void FavoritesPane::AddToGroup(QTreeWidgetItem* item, int commandId) {
  const auto group = favorites::GroupOfCommand(groupNames_, commandId);
  if (!group) return;
  favorites::GroupUrlDialogModel model{FromQ(item->text(0)), FromQ(item->data(0, kAddressRole).toString()), true};
  const bool ok = d_.runGroupUrl ? d_.runGroupUrl(model) : GroupUrlDialog::Run(model, d_.language, {}, this);
  if (ok && model.OkEnabled()) d_.groups.AddPage(*group, model.name, model.url);
}

void FavoritesPane::RunCommand(QTreeWidgetItem* item, int id) {
  if (!item) return;
  const std::string path = FromQ(item->data(0, kPathRole).toString());
  const std::string address = FromQ(item->data(0, kAddressRole).toString());
  const bool folder = item->data(0, kFolderRole).toBool();
  // Group ids form the range from `kAddToGroupFirst` up to, but not including, `kAddToGroupFirst +
  // kMaxGroupsInMenu`. They are handled before the switch, because they aren't `CommandId` values.
  if (id >= favorites::kAddToGroupFirst && id < favorites::kAddToGroupFirst + favorites::kMaxGroupsInMenu) {
    AddToGroup(item, id);
    return;
  }
  switch (static_cast<CommandId>(id)) {
    // A favorite.
    case CommandId::FavAddToStartup:
      if (favorites::AddToStartupFolder(path, d_.options.startFolder)) {
        // `ItemOf` fills its way to the startup folder so the copied favorite appears there.
        Refill(ItemOf(favorites::WithSlash(d_.options.startFolder)));
        Changed();
      }
      break;
    case CommandId::FavOpenInNewWindow:
      // A URL favorite opens its address and a link file opens its resolved target. Any other file
      // is started.
      if (item->data(0, kUrlRole).toBool()) {
        if (d_.openWindow) d_.openWindow(address);
      } else if (auto link = favorites::ResolveLinkFile(path)) {
        if (d_.openWindow) d_.openWindow(*link);
      } else if (d_.startFile) {
        d_.startFile(path);
      }
      break;
    case CommandId::FavSetMostFavorite:
      // The mark is toggled on disk, and the item's flag is flipped only when that succeeds.
      // NotAUrl shows a message, and Failed changes nothing.
      switch (favorites::ToggleMostFavorite(path)) {
        case favorites::MarkResult::NotAUrl:
          d_.frameUi.MessageBox(TextOf(d_.language, messages::kNotAUrl), platform::MsgButtons::Ok,
                                platform::MsgIcon::None);
          break;
        case favorites::MarkResult::Set:
        case favorites::MarkResult::Unset:
          item->setData(0, kMostRole, !item->data(0, kMostRole).toBool());
          UpdateIcon(item);
          Changed();
          break;
        case favorites::MarkResult::Failed: break;
      }
      break;
    case CommandId::FavAddAlias:
      if (d_.addAlias && !address.empty()) d_.addAlias(address);
      break;
    case CommandId::FavAddShortcut:
      if (d_.addShortcut && !address.empty()) d_.addShortcut(address);
      break;
    case CommandId::FavCopyAddress:
      if (!address.empty()) QGuiApplication::clipboard()->setText(ToQ(address));
      break;
    case CommandId::FavDelete: {
      // A folder is deleted only when it isn't the root and is empty; a favorite is deleted
      // directly. On success the item is removed locally instead of refilling its folder.
      const bool removed = folder ? (item->parent() && CanDeleteFolder(path) &&
                                     favorites::DeleteFolder(d_.favoritesRoot, path))
                                  : favorites::DeleteFavorite(path);
      if (removed) {
        if (item == renaming_) renaming_ = nullptr;
        delete item;
        Changed();
      }
      break;
    }
    case CommandId::FavRename:
      // The root can't be renamed. The edit itself is handled later in `Renamed`, through
      // `itemChanged`.
      if (!item->parent()) break;
      renaming_ = item;
      tree_->setCurrentItem(item);
      tree_->editItem(item, 0);
      break;
    case CommandId::FavProperties: {
      // Applies only to URL favorites. Leading blanks are trimmed from the entered address, and an
      // empty or unchanged address is ignored. The item shows the new address only after the
      // shortcut file is written.
      if (!item->data(0, kUrlRole).toBool()) break;
      // The favorite's name and address; the address can be changed.
      favorites::GroupUrlDialogModel model{FromQ(item->text(0)), address, false};
      GroupUrlDialog dialog(model, d_.language, {}, this);
      dialog.setWindowTitle(CommandText(d_.language, id, commands::kFavoriteItemMenuSection));
      dialog.nameEdit()->setReadOnly(true);
      if (dialog.exec() != QDialog::Accepted) break;
      const std::string entered(favorites::TrimLeftBlanks(model.url));
      if (entered.empty() || entered == address) break;
      if (favorites::WriteShortcutUrl(path, entered)) {
        item->setData(0, kAddressRole, ToQ(entered));
        item->setToolTip(0, ToQ(entered));
        Changed();
      }
      break;
    }
    // A folder.
    case CommandId::FavFolderOpenAll:
    case CommandId::FavFolderOpenMost: {
      // The pages are read from disk again, so they don't depend on the tree's items.
      // `TreeOpenPages` applies the most-only filter and the `maxWins` limit.
      Fill(item);
      const bool mostOnly = id == ToInt(CommandId::FavFolderOpenMost);
      const std::vector<favorites::TreeEntry> entries = favorites::ReadTreeFolder(
          d_.favoritesRoot, path, Hidden(), d_.options.openMostFavorites != 0, Order());
      const std::vector<favorites::NamedPage> pages = favorites::TreeOpenPages(entries, mostOnly, d_.options.maxWins);
      if (!pages.empty() && d_.openAll) d_.openAll(pages);
      break;
    }
    case CommandId::FavFolderSetStartup:
      // `ToggleStartFolder` returns the new setting, which is empty or this folder. Bold is then
      // recomputed across the whole loaded tree.
      d_.options.startFolder = favorites::ToggleStartFolder(d_.options.startFolder, d_.favoritesRoot, path);
      if (d_.settingsChanged) d_.settingsChanged();
      UpdateBold();
      Changed();
      break;
    case CommandId::FavFolderSetMostFavorite:
      // The root can't be marked, matching the disabled action in its menu.
      if (!item->parent()) break;
      switch (favorites::ToggleFolderMostFavorite(path)) {
        case favorites::MarkResult::Set:
        case favorites::MarkResult::Unset:
          item->setData(0, kMostRole, !item->data(0, kMostRole).toBool());
          UpdateIcon(item);
          Changed();
          break;
        default: break;
      }
      break;
    case CommandId::FavFolderFind: d_.shell.OpenFolder(path, "find"); break;
    case CommandId::FavNewFolder: {
      // Runs only on folders. `NewFolder` returns the created path or nothing. The folder is
      // refilled and expanded, and the new entry is selected.
      if (!folder) break;
      const std::optional<std::string> name =
          AskFavoriteName(this, CommandText(d_.language, id, commands::kFavoriteFolderMenuSection), QString());
      if (!name) break;
      const std::optional<std::string> made = favorites::NewFolder(path, *name);
      if (!made) break;
      Refill(item);
      item->setExpanded(true);
      if (QTreeWidgetItem* added = ItemOf(*made)) tree_->setCurrentItem(added);
      Changed();
      break;
    }
    case CommandId::FavFolderResetOrder:
      favorites::ResetOrder(d_.registry, d_.favoritesRoot, path);
      // A subfolder is collapsed before the refill so it reads its new order on the next
      // expansion. The root refills at once, because `Refill` always fills it.
      if (item->parent()) {
        item->setExpanded(false);
        Refill(item);
      } else {
        Refill(item);
      }
      Changed();
      break;
    default: break;
  }
}

// A favorite shows its display name rather than its file name, so the typed text is compared with
// that. When nothing changed or the rename fails, the old text is put back. `renaming_` is cleared
// first so the text changes below can't start another rename.
void FavoritesPane::Renamed(QTreeWidgetItem* item) {
  renaming_ = nullptr;
  const std::string path = FromQ(item->data(0, kPathRole).toString());
  const bool folder = item->data(0, kFolderRole).toBool();
  const std::string oldName = FromQ(item->data(0, kNameRole).toString());
  const std::string typed = FromQ(item->text(0));
  const std::string shown = folder ? oldName : favorites::FavoriteDisplayName(oldName);
  std::optional<std::string> moved;
  if (typed != shown) moved = favorites::RenameEntry(path, typed);
  filling_ = true;
  if (!moved) {
    item->setText(0, ToQ(shown));
    filling_ = false;
    return;
  }
  const std::string name = favorites::BaseName(*moved);
  item->setData(0, kPathRole, ToQ(*moved));
  item->setData(0, kNameRole, ToQ(name));
  item->setText(0, ToQ(folder ? name : favorites::FavoriteDisplayName(name)));
  filling_ = false;
  // After a folder rename, the startup setting may need to follow it, and every entry below it has
  // a new path, so the folder is refilled.
  if (folder) {
    FolderMoved(path, *moved);
    Refill(item);  // the entries below have new paths
    UpdateBold();
  }
  Changed();
}

// Works when the startup folder is the moved folder or lies inside it. The prefix test runs on
// slash-ended paths, so a folder "A2/" never matches "A/". Example: moving "R/A/" to "R/B" turns
// "R/A/C/" into "R/B/" + "C/".
void FavoritesPane::FolderMoved(const std::string& from, const std::string& to) {
  // The startup folder (or the folder it is in) keeps being the startup folder.
  std::string& start = d_.options.startFolder;
  const std::string oldFolder = favorites::WithSlash(from);
  const std::string current = favorites::WithSlash(start);
  if (start.empty() || current.compare(0, oldFolder.size(), oldFolder) != 0) return;
  start = favorites::StartFolderValue(d_.favoritesRoot,
                                      favorites::WithSlash(to) + current.substr(oldFolder.size()));
  if (d_.settingsChanged) d_.settingsChanged();
}

// A drop onto a folder, or anywhere on the root, moves or copies the entry into that folder. A
// drop beside an entry of another folder moves it into that entry's folder. Within the entry's own
// folder, the drop only changes the order.
void FavoritesPane::Drop(const std::string& dragged, QTreeWidgetItem* target, FavoritesTreeWidget::DropPlace place,
                         bool copy) {
  if (!target || dragged.empty()) return;
  const std::string targetPath = FromQ(target->data(0, kPathRole).toString());
  const bool targetFolder = target->data(0, kFolderRole).toBool();
  const std::string draggedFolder = favorites::ParentFolder(dragged);
  if (targetPath == dragged) return;
  using Place = FavoritesTreeWidget::DropPlace;
  // Onto a folder other than the dragged entry's own (or onto an entry of
  // another folder): the entry moves there.
  std::string into;
  if (targetFolder && (place == Place::On || !target->parent())) {
    if (targetPath == draggedFolder) return;  // onto its own folder: nothing to do
    into = targetPath;
  } else if (favorites::ParentFolder(targetPath) != draggedFolder) {
    into = favorites::ParentFolder(targetPath);  // beside an entry of another folder
  }
  if (!into.empty()) {
    const std::optional<std::string> moved = favorites::MoveEntry(dragged, into, copy);
    if (!moved) return;
    // Only folder paths end in '/', so this tells a moved folder from a favorite.
    if (dragged.back() == '/') FolderMoved(dragged, *moved);
    // Both the source and the destination folder are refilled, so each shows its new contents.
    Refill(ItemOf(draggedFolder));
    Refill(ItemOf(into));
    Changed();
    return;
  }
  // Reordering applies only to non-root targets in the dragged entry's own folder.
  if (!target->parent() || favorites::ParentFolder(targetPath) != draggedFolder) return;
  // Within one folder: the dragged entry goes before (or after) the target.
  const std::string draggedName = favorites::BaseName(dragged);
  const std::string targetName = favorites::BaseName(targetPath);
  const bool hidden = Hidden();
  if (place == Place::After) {
    QTreeWidgetItem* parent = target->parent();
    const int at = parent->indexOfChild(target);
    // The target's next sibling, in the order the tree shows.
    QTreeWidgetItem* next = at + 1 < parent->childCount() ? parent->child(at + 1) : nullptr;
    // Dropping after the entry that comes just before the dragged one leaves the order as it is.
    if (next && FromQ(next->data(0, kPathRole).toString()) != dragged) {
      favorites::MoveBefore(d_.registry, d_.favoritesRoot, draggedFolder, draggedName,
                            favorites::BaseName(FromQ(next->data(0, kPathRole).toString())), hidden);
    } else if (!next) {
      // After the last entry: before it, then it before the dragged one.
      favorites::MoveBefore(d_.registry, d_.favoritesRoot, draggedFolder, draggedName, targetName, hidden);
      // Example: with A, B, C and A dropped after C, "A before C" gives B, A, C, then "C before A"
      // gives B, C, A.
      favorites::MoveBefore(d_.registry, d_.favoritesRoot, draggedFolder, targetName, draggedName, hidden);
    }
  } else {
    favorites::MoveBefore(d_.registry, d_.favoritesRoot, draggedFolder, draggedName, targetName, hidden);
  }
  // The parent is refilled so the tree shows the order just stored.
  Refill(target->parent());
  Changed();
}

// --- HistoryPane ---------------------------------------------------------------------

HistoryPane::HistoryPane(const ExplorerDeps& deps, QWidget* parent) : QWidget(parent), d_(deps) {
  setObjectName(QStringLiteral("HistoryPane"));
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setExpandsOnDoubleClick(false);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // A single click opens a page or toggles a period or site.
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Activate(item); });
  connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QTreeWidgetItem* item = tree_->itemAt(pos);
    if (!item) return;
    std::unique_ptr<QMenu> menu = ContextMenu(item);
    const int id = ExecMenu(*menu, tree_->viewport()->mapToGlobal(pos));
    if (id) RunCommand(item, id);
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree_);
}

// The tree is rebuilt completely from up to `kHistoryListLimit` visits, with periods at the top,
// sites below them and pages below those. Only pages carry `kUrlRole`, so an empty URL marks a
// period or site throughout this pane. The first period is expanded.
void HistoryPane::Refresh() {
  tree_->clear();
  visits_.clear();
  if (d_.history) {
    for (const platform::HistoryRecord& r : d_.history->ListVisits(kHistoryListLimit))
      visits_.push_back({r.url, r.title, r.lastVisit});
  }
  // Today's local day number is taken once, so every visit is grouped against the same day.
  const int64_t today = favorites::LocalDayNumber(QDateTime::currentSecsSinceEpoch());
  const auto texts = [this](int number) { return d_.language.GetString(number); };
  std::map<std::string, const favorites::HistoryVisit*> byUrl;
  // `emplace` keeps the first visit of a URL that appears twice, and that visit supplies the title
  // and time.
  for (const favorites::HistoryVisit& v : visits_) byUrl.emplace(v.url, &v);
  for (const favorites::HistoryPeriod& period :
       favorites::BuildHistoryTree(visits_, today, favorites::LocalDayNumber, texts)) {
    auto* p = new QTreeWidgetItem(tree_, {ToQ(period.text)});
    p->setIcon(0, FavoriteIcons::Folder());
    for (const favorites::HistorySite& site : period.sites) {
      auto* s = new QTreeWidgetItem(p, {ToQ(site.name)});
      s->setIcon(0, FavoriteIcons::Folder());
      for (const favorites::HistoryPage& page : site.pages) {
        auto* item = new QTreeWidgetItem(s, {ToQ(page.text)});
        item->setIcon(0, FavoriteIcons::Page());
        item->setToolTip(0, ToQ(page.url));
        item->setData(0, kUrlRole, ToQ(page.url));
        if (auto it = byUrl.find(page.url); it != byUrl.end()) {
          item->setData(0, kTitleRole, ToQ(it->second->title));
          item->setData(0, kTimeRole, static_cast<qlonglong>(it->second->lastVisit));
        }
      }
    }
  }
  // The first period, if there is one, starts expanded.
  if (QTreeWidgetItem* first = tree_->topLevelItem(0)) first->setExpanded(true);
}

// Periods and sites toggle their expansion. Pages open under the history "open in new window"
// rule.
void HistoryPane::Activate(QTreeWidgetItem* item) {
  if (!item) return;
  const QString url = item->data(0, kUrlRole).toString();
  if (url.isEmpty()) {
    item->setExpanded(!item->isExpanded());
    return;
  }
  OpenFromPane(d_, FromQ(url), windows::OpenPath::History, false);
}

std::unique_ptr<QMenu> HistoryPane::ContextMenu(QTreeWidgetItem* item) {
  auto menu = std::make_unique<QMenu>();
  if (!item) return menu;
  // The menu is chosen by whether the item has a URL, which means it is a page.
  const bool page = !item->data(0, kUrlRole).toString().isEmpty();
  commands::Menu m = page ? commands::HistoryUrlMenu() : commands::HistoryFolderMenu();
  d_.language.TranslateMenu(m, page ? kHistoryUrlMenuSection : kHistoryFolderMenuSection);
  AddMenuItems(menu.get(), m.items, {});
  if (page) {
    if (QAction* add = FindAction(menu.get(), ToInt(CommandId::HistoryUrlAddToFavorites)))
      add->setEnabled(static_cast<bool>(d_.addFavorite));
  }
  // Without a history source, neither kind of delete can run, so both are disabled.
  if (!d_.history) {
    for (CommandId id : {CommandId::HistoryFolderDelete, CommandId::HistoryUrlDelete})
      if (QAction* del = FindAction(menu.get(), ToInt(id))) del->setEnabled(false);
  }
  return menu;
}

// The URL is empty for periods and sites.
void HistoryPane::RunCommand(QTreeWidgetItem* item, int id) {
  if (!item) return;
  const std::string url = FromQ(item->data(0, kUrlRole).toString());
  switch (static_cast<CommandId>(id)) {
    case CommandId::HistoryUrlAddToFavorites:
      if (d_.addFavorite) d_.addFavorite(favorites::PageRef{url, FromQ(item->data(0, kTitleRole).toString())});
      break;
    case CommandId::HistoryUrlDelete:
      if (d_.history && !url.empty()) {
        d_.history->RemoveVisit(url);
        // `Refresh` clears the tree, which deletes `item`, so the item isn't used after this
        // point.
        Refresh();
      }
      break;
    case CommandId::HistoryFolderDelete: {
      if (!d_.history) break;
      // Every page URL below the chosen period or site is removed, and the tree is rebuilt once at
      // the end.
      std::vector<QTreeWidgetItem*> pending{item};
      while (!pending.empty()) {
        QTreeWidgetItem* it = pending.back();
        pending.pop_back();
        const std::string u = FromQ(it->data(0, kUrlRole).toString());
        if (!u.empty()) d_.history->RemoveVisit(u);
        for (int i = 0; i < it->childCount(); ++i) pending.push_back(it->child(i));
      }
      Refresh();
      break;
    }
    case CommandId::HistoryUrlProperties: {
      const qlonglong when = item->data(0, kTimeRole).toLongLong();
      QString text = item->data(0, kTitleRole).toString();
      if (!text.isEmpty()) text += QLatin1Char('\n');
      text += ToQ(url);
      // The visit time is added only when one was recorded for the URL; zero or absent leaves it
      // out.
      if (when > 0)
        text += QLatin1Char('\n') + QLocale().toString(QDateTime::fromSecsSinceEpoch(when), QLocale::LongFormat);
      d_.frameUi.MessageBox(FromQ(text), platform::MsgButtons::Ok, platform::MsgIcon::Information);
      break;
    }
    default: break;
  }
}

// --- FolderPane ------------------------------------------------------------------------

FolderPane::FolderPane(const ExplorerDeps& deps, QWidget* parent) : QWidget(parent), d_(deps) {
  setObjectName(QStringLiteral("FolderPane"));
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setExpandsOnDoubleClick(false);
  // Folders fill on first expansion and show the open-folder icon while expanded.
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    Fill(item);
    item->setIcon(0, FavoriteIcons::OpenFolder());
  });
  connect(tree_, &QTreeWidget::itemCollapsed, this,
          [](QTreeWidgetItem* item) { item->setIcon(0, FavoriteIcons::Folder()); });
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Activate(item); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree_);
  // Starts with two top folders, the home folder and "/".
  SetTopFolders({FromQ(QDir::homePath()), "/"});
}

// Each top folder is stored with a trailing slash. It is labelled by its base name, except "/",
// which keeps its full path.
void FolderPane::SetTopFolders(const std::vector<std::string>& folders) {
  tree_->clear();
  for (const std::string& folder : folders) {
    const std::string path = favorites::WithSlash(folder);
    auto* item = new QTreeWidgetItem(tree_, {ToQ(path == "/" ? path : favorites::BaseName(path))});
    item->setToolTip(0, ToQ(path));
    item->setIcon(0, FavoriteIcons::Folder());
    item->setData(0, kPathRole, ToQ(path));
    item->setData(0, kFolderRole, true);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
}

// Fills each folder once, using the file-type filter from options and the hidden switch. This tree
// has no `itemChanged` handler, so unlike the favorites tree it needs no `filling_` guard.
void FolderPane::Fill(QTreeWidgetItem* item) {
  if (!item->data(0, kFolderRole).toBool() || item->data(0, kFilledRole).toBool()) return;
  item->setData(0, kFilledRole, true);
  const favorites::FileTypeFilter filter(d_.options.fileTypes);
  const bool hidden = d_.showHidden && d_.showHidden();
  for (const favorites::FolderTreeEntry& e :
       favorites::ReadFolderTree(FromQ(item->data(0, kPathRole).toString()), filter, hidden)) {
    auto* child = new QTreeWidgetItem(item, {ToQ(e.name)});
    child->setData(0, kPathRole, ToQ(e.path));
    child->setData(0, kFolderRole, e.isFolder);
    child->setIcon(0, e.isFolder ? FavoriteIcons::Folder() : FavoriteIcons::Page());
    if (e.isFolder) child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Tries each top folder whose path is a prefix of `path`, in list order, and walks down as in
// `FavoritesPane::ItemOf`. Example: "/home/u/docs/" matches both "/home/u/" and "/", and home is
// tried first. If its walk fails, the next top folder is tried.
QTreeWidgetItem* FolderPane::ItemOf(const std::string& path) {
  for (int t = 0; t < tree_->topLevelItemCount(); ++t) {
    QTreeWidgetItem* item = tree_->topLevelItem(t);
    const std::string top = FromQ(item->data(0, kPathRole).toString());
    if (path.compare(0, top.size(), top) != 0) continue;
    std::size_t at = top.size();
    while (item && at < path.size()) {
      Fill(item);
      const std::size_t slash = path.find('/', at);
      const std::string step = slash == std::string::npos ? path : path.substr(0, slash + 1);
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; i < item->childCount() && !next; ++i)
        if (FromQ(item->child(i)->data(0, kPathRole).toString()) == step) next = item->child(i);
      item = next;
      at = slash == std::string::npos ? path.size() : slash + 1;
    }
    if (item) return item;
  }
  return nullptr;
}

void FolderPane::Activate(QTreeWidgetItem* item) {
  if (!item) return;
  const std::string path = FromQ(item->data(0, kPathRole).toString());
  // `DecideFolderTreeClick` chooses from the path: toggle a folder, start a file, open a page, or
  // report it missing.
  switch (favorites::DecideFolderTreeClick(path)) {
    case favorites::FolderTreeClick::Toggle: item->setExpanded(!item->isExpanded()); break;
    case favorites::FolderTreeClick::StartFile:
      if (d_.startFile) d_.startFile(path);
      break;
    case favorites::FolderTreeClick::OpenPage:
      // A local page opens as a fully encoded file URL under the local-file rule.
      OpenFromPane(d_, FromQ(QUrl::fromLocalFile(ToQ(path)).toString(QUrl::FullyEncoded)),
                   windows::OpenPath::LocalFile, false);
      break;
    case favorites::FolderTreeClick::NotFound:
      d_.frameUi.MessageBox(kFolderNotFound, platform::MsgButtons::Ok, platform::MsgIcon::None);
      break;
  }
}

// --- ExplorerBar ---------------------------------------------------------------------------

ExplorerBar::ExplorerBar(ExplorerDeps deps, QWidget* parent) : QDockWidget(parent), d_(std::move(deps)) {
  // Docks only on the left or right. The stack's order is favorites, history, folder, and the bar
  // starts hidden.
  setObjectName(QStringLiteral("ExplorerBar"));
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  stack_ = new QStackedWidget(this);
  favorites_ = new FavoritesPane(d_, stack_);
  history_ = new HistoryPane(d_, stack_);
  folder_ = new FolderPane(d_, stack_);
  stack_->addWidget(favorites_);
  stack_->addWidget(history_);
  stack_->addWidget(folder_);
  setWidget(stack_);
  hide();
}

// Unregistering keeps the router from holding a reference to a destroyed bar.
ExplorerBar::~ExplorerBar() {
  if (registeredWith_) registeredWith_->Unregister(*this);
}

// Only the last router passed here is kept for unregistering.
void ExplorerBar::RegisterWith(commands::CommandRouter& router) {
  router.Register(*this, CommandId::ExplorerFavorites);
  router.Register(*this, CommandId::ExplorerHistory);
  router.Register(*this, CommandId::ExplorerFolder);
  registeredWith_ = &router;
}

// Maps the three explorer commands to their pages; every other id gives None.
ExplorerBar::Page ExplorerBar::PageOf(int id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::ExplorerFavorites: return Page::Favorites;
    case CommandId::ExplorerHistory: return Page::History;
    case CommandId::ExplorerFolder: return Page::Folder;
    default: return Page::None;
  }
}

// Returns the message number of a page's title, or 0 for None.
int ExplorerBar::TextOf(Page page) const {
  switch (page) {
    case Page::Favorites: return messages::kFavorites;
    case Page::History: return messages::kHistory;
    case Page::Folder: return messages::kFolder;
    case Page::None: break;
  }
  return 0;
}

// A hidden bar reads as None whatever `page_` holds, so closing the dock with its own button also
// counts as no page.
ExplorerBar::Page ExplorerBar::page() const { return isHidden() ? Page::None : page_; }

// None hides the bar. Favorites and history are reread each time they are shown, while the folder
// pane keeps its tree.
void ExplorerBar::ShowPage(Page page) {
  page_ = page;
  if (page == Page::None) {
    hide();
    return;
  }
  setWindowTitle(ToQ(d_.language.GetString(TextOf(page))));
  switch (page) {
    case Page::Favorites:
      favorites_->Refresh();
      stack_->setCurrentWidget(favorites_);
      break;
    case Page::History:
      history_->Refresh();
      stack_->setCurrentWidget(history_);
      break;
    case Page::Folder: stack_->setCurrentWidget(folder_); break;
    case Page::None: break;
  }
  show();
}

// The translated title is what gets stored as the `expBar` setting.
std::string ExplorerBar::Caption() const {
  const Page p = page();
  return p == Page::None ? std::string() : d_.language.GetString(TextOf(p));
}

// The saved caption is compared with the current translated titles, so a caption saved under
// another language pack finds no page and returns false. A positive width is applied through the
// main window's dock sizing, or by a plain resize when the parent isn't a `QMainWindow`.
bool ExplorerBar::Restore(const std::string& expBar, int expWidth) {
  if (expBar.empty()) return false;
  for (Page p : {Page::Favorites, Page::History, Page::Folder}) {
    if (d_.language.GetString(TextOf(p)) != expBar) continue;
    if (expWidth > 0) {
      if (auto* window = qobject_cast<QMainWindow*>(parentWidget()))
        window->resizeDocks({this}, {expWidth}, Qt::Horizontal);
      else
        resize(expWidth, height());
    }
    ShowPage(p);
    return true;
  }
  return false;
}

void ExplorerBar::StoreInto(settings::Options& options) const {
  // The caption is empty while the bar is hidden. The width is stored either way.
  options.expBar = Caption();
  options.expWidth = width();
}

// Reports false for ids it doesn't own. Running the command of the page already shown hides the
// bar, and any other page command shows that page.
bool ExplorerBar::Execute(int id, const commands::CommandContext&) {
  const Page p = PageOf(id);
  if (p == Page::None) return false;
  ShowPage(page() == p ? Page::None : p);
  return true;
}

// Its own commands are always enabled, and one is checked while its page is visible.
commands::CommandState ExplorerBar::Query(int id) const {
  commands::CommandState s;
  const Page p = PageOf(id);
  if (p == Page::None) return s;
  s.enabled = true;
  s.checked = page() == p;
  return s;
}

}  // namespace tavi::qt
