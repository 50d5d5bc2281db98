#pragma once
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ExplorerBar.h"

class QMenu;
class QString;
class QWidget;

namespace tavi::qt {

// An entry of a favorites menu or bar that was right-clicked.
struct FavoriteTarget {
  std::string path;     // the file, or the folder with a trailing "/"
  bool folder = false;
  std::string address;  // a ".url" file's address
  bool isUrl = false;
  int commandId = 0;    // what choosing the entry runs (4992 + n); 0: none
};

// The right-click menu of an entry of the Favorites menu, the Links Bar and
// the Favorites Bar. A favorite: "Open", "Open in New Window", "Copy
// Address", "Rename", "Delete", "Property..."; a folder: "Open All Links",
// "Open Most Favorites", "New Folder...", "Rename", "Delete" (while empty).
// Every change of the files asks for a rebuild of the menus and bars.
class FavoriteItemMenu {
 public:
  enum class Outcome { None, Changed, Removed, Renamed };
  struct Result {
    Outcome outcome = Outcome::None;
    std::string newPath;  // Renamed
  };

  // `changed` runs after each change of the favorites (the pane refreshes).
  FavoriteItemMenu(ExplorerDeps deps, std::function<void()> changed = {});

  // The menu of the entry (not shown); every item carries its command id.
  std::unique_ptr<QMenu> Menu(const FavoriteTarget& target) const;
  // What choosing a command of that menu does; dialogs open over `parent`.
  Result Run(const FavoriteTarget& target, int commandId, QWidget* parent);
  // Shows the menu at `global`; the chosen command closes every open pop-up
  // menu first, then runs.
  Result Show(const FavoriteTarget& target, const QPoint& global, QWidget* parent);

 private:
  void Changed();
  bool Hidden() const;

  ExplorerDeps d_;
  std::function<void()> changed_;
};

// A name typed into a small dialog titled `title`; nullopt when cancelled or
// left empty.
std::optional<std::string> AskFavoriteName(QWidget* parent, const QString& title, const QString& initial);

// A folder with nothing in it but its marker file (one that goes without asking).
bool FavoritesFolderIsEmpty(const std::string& folder);

}  // namespace tavi::qt
