#pragma once
#include <QDockWidget>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QtCommandActions.h"
#include "commands/CommandRouter.h"
#include "commands/MenuModel.h"
#include "favorites/FavoritesBuild.h"
#include "favorites/FavoritesCommands.h"
#include "favorites/FavoritesTree.h"
#include "favorites/GroupFile.h"
#include "favorites/HistoryTree.h"
#include "favorites/OrganizeGroups.h"
#include "windows/OpeningRules.h"

class QAction;
class QMenu;
class QStackedWidget;

namespace tavi::settings {
struct Options;
}
namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::platform {
class FrameUi;
class HistoryListing;
class Registry;
class Shell;
}  // namespace tavi::platform

namespace tavi::qt {

class CommandToolBar;
class SiteIcons;

// What the explorer bar's panes use of the program.
struct ExplorerDeps {
  settings::Options& options;
  const chrome::LanguagePack& language;
  platform::Registry& registry;  // the folders' Order values (read and written)
  platform::FrameUi& frameUi;    // messages
  platform::Shell& shell;        // "Find..." on a folder: the file manager
  commands::CommandRouter& router;  // the favorites pane's buttons (32803, 32804, 32894)
  CommandContextFn context;
  favorites::RebuildTrigger& rebuild;  // every change of the favorites asks for a rebuild
  const favorites::GroupsFolder& groups;
  std::string favoritesRoot;
  std::function<bool()> showHidden;  // hidden favorites are listed
  // The history store's pages (null: the history tree stays empty).
  platform::HistoryListing* history = nullptr;
  // Opening: the active window navigates, a new window opens, the desktop
  // opens a file, addresses open one after another through the open queue.
  std::function<bool()> hasActiveWindow;
  std::function<void(const std::string&)> navigateActive;
  std::function<void(const std::string&)> openWindow;
  std::function<void(const std::string&)> startFile;
  std::function<void(const std::vector<favorites::NamedPage>&)> openAll;
  // Ctrl is held (QGuiApplication's modifiers when empty).
  std::function<bool()> ctrlHeld;
  // The URL in Group dialog for "&Add to Group" (GroupUrlDialog::Run when empty).
  std::function<bool(favorites::GroupUrlDialogModel&)> runGroupUrl;
  // The history tree's "&Add to Favorites..." (FavoritesCommands::AddToFavorites).
  std::function<void(const favorites::PageRef&)> addFavorite;
  // "Add Alias to the URL" / "Add Shortcut to the URL" with the address
  // (their items are disabled while empty).
  std::function<void(const std::string&)> addAlias;
  std::function<void(const std::string&)> addShortcut;
  // A setting changed ("StartFolder").
  std::function<void()> settingsChanged;
  // The sites' icons shown on the favorites (null: the theme's page icon).
  SiteIcons* siteIcons = nullptr;
};

// Where an address picked in a pane goes: the active window or a new one, by
// the rule of its path (favorites, history, local files), Ctrl and whether a
// window is open.
void OpenFromPane(const ExplorerDeps& d, const std::string& address, windows::OpenPath path, bool forceNewWindow);

// The favorites tree: drags carry the dragged entry's path; a drop is handed
// to its pane.
class FavoritesTreeWidget : public QTreeWidget {
  Q_OBJECT
 public:
  static constexpr const char* kMimeType = "application/x-tavi-favorite";
  enum class DropPlace { Before, On, After };
  explicit FavoritesTreeWidget(QWidget* parent = nullptr);
  std::function<void(const std::string& dragged, QTreeWidgetItem* target, DropPlace place, bool copy)> dropped;
  // Where a point of the viewport falls on an item (its upper quarter: before
  // it, lower quarter: after it, else on it).
  DropPlace PlaceAt(QTreeWidgetItem* item, const QPoint& viewportPos) const;
  // An item's name is being edited in place.
  bool Editing() const { return state() == QAbstractItemView::EditingState; }

 protected:
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

// The favorites pane: its tool bar ("Add", "Organize", "Best") and the tree
// of the favorites folder in the menu's order, folders read when first
// expanded, the startup folder bold, and the context menus' edits.
class FavoritesPane : public QWidget {
  Q_OBJECT
 public:
  // Item data roles.
  enum Role { kPathRole = Qt::UserRole + 1, kFolderRole, kNameRole, kAddressRole, kUrlRole, kMostRole, kFilledRole };

  FavoritesPane(const ExplorerDeps& deps, QWidget* parent = nullptr);

  // Empties the tree and fills it again from the root: the "Best" state, the
  // root expanded, the startup folder bold.
  void Refresh();

  FavoritesTreeWidget* tree() const { return tree_; }
  CommandToolBar* toolBar() const { return toolBar_; }
  QTreeWidgetItem* rootItem() const;
  // The item of a path (files by their path, folders with a trailing "/"),
  // reading the folders on the way; null when there is none.
  QTreeWidgetItem* ItemOf(const std::string& path);
  // The folder of the current item (the root when nothing is chosen).
  std::string SelectedFolder() const;

  // The context menu of an item (not shown), and what choosing one of its
  // commands does.
  std::unique_ptr<QMenu> ContextMenu(QTreeWidgetItem* item);
  void RunCommand(QTreeWidgetItem* item, int commandId);
  // A drop of the entry `dragged` on `target`.
  void Drop(const std::string& dragged, QTreeWidgetItem* target, FavoritesTreeWidget::DropPlace place, bool copy);
  // A click on an item: folders open or close, favorites open.
  void Activate(QTreeWidgetItem* item);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(QTreeWidgetItem* item);
  void Refill(QTreeWidgetItem* folderItem);
  QTreeWidgetItem* AddEntry(QTreeWidgetItem* parent, const favorites::TreeEntry& entry);
  void UpdateIcon(QTreeWidgetItem* item);
  void SiteIconLoaded(const QString& host);
  void UpdateBold();
  void Changed();
  void AddToGroup(QTreeWidgetItem* item, int commandId);
  void Renamed(QTreeWidgetItem* item);
  void FolderMoved(const std::string& from, const std::string& to);
  favorites::OrderSource Order() const;
  bool Hidden() const;
  bool CanDeleteFolder(const std::string& folder) const;

  const ExplorerDeps& d_;
  FavoritesTreeWidget* tree_;
  CommandToolBar* toolBar_;
  QAction* best_ = nullptr;
  std::vector<std::string> groupNames_;
  QTreeWidgetItem* renaming_ = nullptr;
  bool filling_ = false;
};

// The history tree: period, site, page.
class HistoryPane : public QWidget {
  Q_OBJECT
 public:
  enum Role { kUrlRole = Qt::UserRole + 1, kTitleRole, kTimeRole };
  explicit HistoryPane(const ExplorerDeps& deps, QWidget* parent = nullptr);
  // Reads the history store and rebuilds the tree.
  void Refresh();
  QTreeWidget* tree() const { return tree_; }
  std::unique_ptr<QMenu> ContextMenu(QTreeWidgetItem* item);
  void RunCommand(QTreeWidgetItem* item, int commandId);
  void Activate(QTreeWidgetItem* item);

 private:
  const ExplorerDeps& d_;
  QTreeWidget* tree_;
  std::vector<favorites::HistoryVisit> visits_;
};

// The folder tree: the home folder and the file system's root, folders read
// when first expanded, and the local page files matching "FileTypes".
class FolderPane : public QWidget {
  Q_OBJECT
 public:
  enum Role { kPathRole = Qt::UserRole + 1, kFolderRole, kFilledRole };
  explicit FolderPane(const ExplorerDeps& deps, QWidget* parent = nullptr);
  // The tree's top folders (home and "/" unless set otherwise).
  void SetTopFolders(const std::vector<std::string>& folders);
  QTreeWidget* tree() const { return tree_; }
  QTreeWidgetItem* ItemOf(const std::string& path);
  void Activate(QTreeWidgetItem* item);

 private:
  void Fill(QTreeWidgetItem* item);
  const ExplorerDeps& d_;
  QTreeWidget* tree_;
};

// The explorer bar at the left of the main window: one of the favorites
// pane, the history tree and the folder tree. Commands 32793 (Favorites),
// 32842 (History) and 32964 (Folder) show their page, or hide the bar when it
// shows that page already; each is checked while its page is shown.
class ExplorerBar : public QDockWidget, public commands::CommandTarget {
  Q_OBJECT
 public:
  enum class Page { None, Favorites, History, Folder };

  ExplorerBar(ExplorerDeps deps, QWidget* parent = nullptr);
  ~ExplorerBar() override;

  // Registers 32793, 32842 and 32964 with the router (unregistered when the
  // bar is destroyed).
  void RegisterWith(commands::CommandRouter& router);

  void ShowPage(Page page);
  Page page() const;
  // The caption of the shown page ("ExpBar"): message 761, 142 or 781; empty
  // when the bar is hidden.
  std::string Caption() const;
  // "ExpBar" and "ExpWidth" at start: shows the page whose caption the value
  // is, at that width. False when it names none of these pages.
  bool Restore(const std::string& expBar, int expWidth);
  // Writes "ExpBar" and "ExpWidth" into the options.
  void StoreInto(settings::Options& options) const;

  const ExplorerDeps& deps() const { return d_; }
  FavoritesPane* favoritesPane() const { return favorites_; }
  HistoryPane* historyPane() const { return history_; }
  FolderPane* folderPane() const { return folder_; }

  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

 private:
  static Page PageOf(int id);
  int TextOf(Page page) const;

  ExplorerDeps d_;
  QStackedWidget* stack_;
  FavoritesPane* favorites_;
  HistoryPane* history_;
  FolderPane* folder_;
  Page page_ = Page::None;
  commands::CommandRouter* registeredWith_ = nullptr;
};

}  // namespace tavi::qt
