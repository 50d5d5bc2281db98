#pragma once
#include <optional>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "CommandToolBar.h"
#include "QtCommandActions.h"
#include "chrome/Toolbar.h"

class QToolButton;
class QMenu;

namespace tavi::chrome {
class LanguagePack;
class SkinManager;
}  // namespace tavi::chrome
namespace tavi::commands {
class CommandRouter;
}
namespace tavi::view {
class BrowserView;
}

namespace tavi::qt {

class MenuBuilder;

// The main toolbar (band 59392): buttons from the button table and the user's
// layout, captions per text mode, images from the skin or the built-in
// artwork; every button runs its command through the router, and a dropdown
// button's arrow drops its menu.
class MainToolbar : public CommandToolBar {
  Q_OBJECT

 public:
  struct Deps {
    commands::CommandRouter& router;
    CommandContextFn context;
    const chrome::LanguagePack& language;
    const chrome::SkinManager& skin;
    // Folders searched in order for the built-in bitmaps.
    std::vector<std::string> bitmapFolders;
    // The active window's view, or null.
    std::function<view::BrowserView*()> activeView;
    // The drop-downs the program fills itself (proxies, web proxies, the
    // closed windows); nothing for a button whose drop-down is a menu's pop-up.
    std::function<std::optional<std::vector<commands::MenuItem>>(int command)> dropdownItems = {};
  };
  MainToolbar(Deps deps, QWidget* parent = nullptr);

  // (Re)creates the buttons; the images are loaded again only when asked or
  // when there are none yet.
  void BuildToolbar(const std::vector<int>& layout, chrome::TextMode textMode, bool smallIcons, bool rebuildImages);

  QToolButton* ButtonFor(int command) const;
  // The menu the arrow of a dropdown button drops, filled as it is about to show.
  QMenu* DropdownMenuOf(int command) const;
  const chrome::ToolbarPlan& plan() const { return plan_; }

 private:
  void FillDropdown(QMenu* menu, int command);

  Deps d_;
  chrome::ToolbarPlan plan_;
  std::vector<QIcon> icons_;
  int iconSize_ = 0;
  std::map<int, QPointer<QMenu>> menus_;
  MenuBuilder* menuBuilder_ = nullptr;
};

}  // namespace tavi::qt
