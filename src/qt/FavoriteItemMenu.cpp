/*
 * Builds and runs the right-click menu of one favorites entry. Menu turns the translated menu
 * model into actions tagged with their command ids and enables items by the kind of entry. Show
 * runs that menu, closes the open pop-ups and hands the chosen id to Run. Run dispatches on the id
 * to file operations, dialogs or the open callbacks in ExplorerDeps. Each change of the files goes
 * through Changed, and Run's Result tells the caller whether the entry was renamed (with its new
 * path), removed or changed.
 */
#include "FavoriteItemMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

#include "FavoritesDialogs.h"
#include "FavoritesMenus.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"
#include "commands/CommandId.h"
#include "commands/CommandTable.h"
#include "commands/Menus.h"
#include "favorites/FileOps.h"
#include "favorites/FolderListing.h"
#include "favorites/MenuOrder.h"
#include "favorites/ShortcutFile.h"
#include "settings/Options.h"

namespace tavi::qt {

namespace {

using commands::CommandId;
using commands::ToInt;

// Folder and favorite menus are translated from their own sections of the language pack.
const char* SectionOf(bool folder) {
  return folder ? commands::kFavoriteFolderMenuSection : commands::kFavoriteItemMenuSection;
}

// Matches the id stored by Menu in each action's property; null when no action carries it.
QAction* ActionOf(QMenu& menu, CommandId id) {
  for (QAction* a : menu.actions())
    if (a->property(favorite_props::kCommandId).toInt() == ToInt(id)) return a;
  return nullptr;
}

}  // namespace

// The prompt's title doubles as its label; the typed text is trimmed, so "  News " returns "News"
// and a text of only blanks counts as cancelled.
std::optional<std::string> AskFavoriteName(QWidget* parent, const QString& title, const QString& initial) {
  QInputDialog dialog(parent);
  dialog.setWindowTitle(title);
  dialog.setLabelText(title);
  dialog.setTextValue(initial);
  dialog.setInputMode(QInputDialog::TextInput);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const std::string name = FromQ(dialog.textValue().trimmed());
  if (name.empty()) return std::nullopt;
  return name;
}

// Only the marker file is ignored, so any other entry, a subfolder included, makes the folder
// non-empty.
bool FavoritesFolderIsEmpty(const std::string& folder) {
  for (const favorites::DirEntry& e : favorites::ReadFolder(folder))
    if (e.name != favorites::kFolderMarkerName) return false;
  return true;
}

FavoriteItemMenu::FavoriteItemMenu(ExplorerDeps deps, std::function<void()> changed)
    : d_(std::move(deps)), changed_(std::move(changed)) {}

// An unset showHidden callback counts as false.
bool FavoriteItemMenu::Hidden() const { return d_.showHidden && d_.showHidden(); }

// The rebuild is requested first, so menus and bars are rebuilt even when no changed callback was
// given.
void FavoriteItemMenu::Changed() {
  d_.rebuild.Request();
  if (changed_) changed_();
}

std::unique_ptr<QMenu> FavoriteItemMenu::Menu(const FavoriteTarget& target) const {
  auto menu = std::make_unique<QMenu>();
  commands::Menu m = target.folder ? commands::FavoriteEntryFolderMenu() : commands::FavoriteEntryMenu();
  d_.language.TranslateMenu(m, SectionOf(target.folder));
  for (const commands::MenuItem& item : m.items) {
    if (item.kind == commands::MenuItem::Kind::Separator) {
      menu->addSeparator();
    } else if (item.kind == commands::MenuItem::Kind::Command) {
      // Only the text before a tab is kept, so "&Rename\tF2" becomes "&Rename".
      QAction* a = menu->addAction(ToQ(item.text).section(QLatin1Char('\t'), 0, 0));
      // Show reads this id back and ActionOf matches on it.
      a->setProperty(favorite_props::kCommandId, item.id);
    }
  }
  // Both paths go through WithSlash so the root is recognised with or without its trailing "/".
  const bool root = favorites::WithSlash(target.path) == favorites::WithSlash(d_.favoritesRoot);
  if (target.folder) {
    // The root is neither renamed nor deleted; a folder goes only while empty.
    ActionOf(*menu, CommandId::FavRename)->setEnabled(!root);
    ActionOf(*menu, CommandId::FavDelete)->setEnabled(!root && FavoritesFolderIsEmpty(target.path));
  } else {
    // Open needs a command to run, Copy Address needs an address, and Properties applies only to
    // ".url" files.
    ActionOf(*menu, CommandId::FavOpen)->setEnabled(target.commandId != 0);
    ActionOf(*menu, CommandId::FavCopyAddress)->setEnabled(!target.address.empty());
    ActionOf(*menu, CommandId::FavProperties)->setEnabled(target.isUrl);
  }
  return menu;
}

FavoriteItemMenu::Result FavoriteItemMenu::Show(const FavoriteTarget& target, const QPoint& global,
                                                QWidget* parent) {
  std::unique_ptr<QMenu> menu = Menu(target);
  QAction* chosen = menu->exec(global);
  // Id 0 means nothing to run: the menu was dismissed or the action carries no id.
  const int id = chosen ? chosen->property(favorite_props::kCommandId).toInt() : 0;
  // The menu is destroyed before any command runs.
  menu.reset();
  if (id == 0) return {};
  // As with any menu command: the menus close before it runs.
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  return Run(target, id, parent);
}

FavoriteItemMenu::Result FavoriteItemMenu::Run(const FavoriteTarget& target, int id, QWidget* parent) {
  const std::string& path = target.path;
  switch (static_cast<CommandId>(id)) {
    case CommandId::FavOpen:
      // Without a context function the command runs with a default-constructed context.
      if (target.commandId != 0) d_.router.Execute(target.commandId, d_.context ? d_.context() : commands::CommandContext{});
      return {};
    case CommandId::FavOpenInNewWindow:
      // A ".url" opens its address, a link file its resolved target, and anything else is started
      // by the desktop; an unset callback does nothing.
      if (target.isUrl) {
        if (d_.openWindow) d_.openWindow(target.address);
      } else if (auto link = favorites::ResolveLinkFile(path)) {
        if (d_.openWindow) d_.openWindow(*link);
      } else if (d_.startFile) {
        d_.startFile(path);
      }
      return {};
    case CommandId::FavCopyAddress:
      if (!target.address.empty()) QGuiApplication::clipboard()->setText(ToQ(target.address));
      return {};
    case CommandId::FavRename: {
      // The root is refused here too, since Run can be called without going through Menu's
      // enabling.
      if (favorites::WithSlash(path) == favorites::WithSlash(d_.favoritesRoot)) return {};
      const std::string name = favorites::BaseName(path);
      // A favorite is offered under its display name, so a cancelled prompt or an unchanged name
      // leaves the file alone.
      const std::string shown = target.folder ? name : favorites::FavoriteDisplayName(name);
      const std::optional<std::string> typed =
          AskFavoriteName(parent, CommandText(d_.language, id, SectionOf(target.folder)), ToQ(shown));
      if (!typed || *typed == shown) return {};
      const std::optional<std::string> moved = favorites::RenameEntry(path, *typed);
      if (!moved) return {};
      if (target.folder) {
        // The startup folder (or one inside it) keeps being the startup folder.
        std::string& start = d_.options.startFolder;
        const std::string from = favorites::WithSlash(path);
        const std::string current = favorites::WithSlash(start);
        // Both sides end in "/", so renaming "Fav/News/" matches a start of "Fav/News/Local" but
        // not "Fav/Newsroom"; to "Fav/Press" the remainder "Local/" is appended to "Fav/Press/".
        if (!start.empty() && current.compare(0, from.size(), from) == 0) {
          start = favorites::StartFolderValue(d_.favoritesRoot,
                                              favorites::WithSlash(*moved) + current.substr(from.size()));
          if (d_.settingsChanged) d_.settingsChanged();
        }
      }
      Changed();
      // newPath is the path RenameEntry returned, for the caller to track the moved entry.
      return {Outcome::Renamed, *moved};
    }
    case CommandId::FavDelete: {
      // Emptiness is checked again at deletion, because Run can be called without Menu having
      // disabled the item.
      const bool removed = target.folder ? (FavoritesFolderIsEmpty(path) &&
                                            favorites::DeleteFolder(d_.favoritesRoot, path))
                                         : favorites::DeleteFavorite(path);
      if (!removed) return {};
      Changed();
      return {Outcome::Removed, {}};
    }
    case CommandId::FavProperties: {
      if (!target.isUrl) return {};
      favorites::GroupUrlDialogModel model{favorites::FavoriteDisplayName(favorites::BaseName(path)),
                                           target.address, false};
      GroupUrlDialog dialog(model, d_.language, {}, parent);
      dialog.setWindowTitle(CommandText(d_.language, id, commands::kFavoriteItemMenuSection));
      dialog.nameEdit()->setReadOnly(true);
      if (dialog.exec() != QDialog::Accepted) return {};
      // Leading blanks are dropped before comparing; an empty or unchanged address writes nothing.
      const std::string entered(favorites::TrimLeftBlanks(model.url));
      if (entered.empty() || entered == target.address) return {};
      if (!favorites::WriteShortcutUrl(path, entered)) return {};
      Changed();
      return {Outcome::Changed, {}};
    }
    case CommandId::FavFolderOpenAll:
    case CommandId::FavFolderOpenMost: {
      // The folder is read with the hidden setting and the registry's order; TreeOpenPages gets
      // true for "Open Most Favorites" and the maxWins option.
      const std::vector<favorites::TreeEntry> entries = favorites::ReadTreeFolder(
          d_.favoritesRoot, path, Hidden(), false, favorites::RegistryOrderSource(d_.registry));
      const std::vector<favorites::NamedPage> pages =
          favorites::TreeOpenPages(entries, id == ToInt(CommandId::FavFolderOpenMost), d_.options.maxWins);
      if (!pages.empty() && d_.openAll) d_.openAll(pages);
      return {};
    }
    case CommandId::FavNewFolder: {
      const std::optional<std::string> name =
          AskFavoriteName(parent, CommandText(d_.language, id, commands::kFavoriteFolderMenuSection), QString());
      // The new folder goes inside the right-clicked folder; a cancelled prompt or a failed
      // creation reports no change.
      if (!name || !favorites::NewFolder(favorites::WithSlash(path), *name)) return {};
      Changed();
      return {Outcome::Changed, {}};
    }
    // Ids not handled here do nothing and report Outcome::None.
    default: return {};
  }
}

}  // namespace tavi::qt
