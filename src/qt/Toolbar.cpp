/*
 * Turns a toolbar plan, built from the layout, text mode, skin and language, into tool buttons
 * that run their commands through the router. BuildToolbar reloads icons only when needed but
 * recreates every button on each call. A dropdown button's menu is filled by FillDropdown each
 * time it is about to show. The fill comes from the active view's travel log, from items the
 * program supplies, or from the plan's menu items.
 */
#include "Toolbar.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

#include "MenuBuilder.h"
#include "QtFrameArrangement.h"
#include "QtPlatform.h"
#include "ToolIcons.h"
#include "chrome/LanguagePack.h"
#include "chrome/SkinManager.h"
#include "commands/CommandRouter.h"
#include "commands/Menus.h"
#include "view/BrowserView.h"
#include "view/HistoryList.h"

namespace tavi::qt {

MainToolbar::MainToolbar(Deps deps, QWidget* parent)
    : CommandToolBar(deps.router, deps.context, parent), d_(std::move(deps)) {
  setObjectName(QStringLiteral("ToolBar59392"));
  menuBuilder_ = new MenuBuilder(d_.router, d_.context, this);
}

void MainToolbar::BuildToolbar(const std::vector<int>& layout, chrome::TextMode textMode, bool smallIcons,
                               bool rebuildImages) {
  // The first bitmap folder is passed to the plan as the program folder; with no folders an empty
  // path is passed.
  const std::filesystem::path programFolder =
      d_.bitmapFolders.empty() ? std::filesystem::path{} : std::filesystem::path(d_.bitmapFolders.front());
  plan_ = chrome::BuildToolbar(layout, textMode, smallIcons, d_.skin, d_.language, programFolder);
  // Icons are reloaded when there are none, when asked, or when the plan's button size differs
  // from the size they were built at.
  if (icons_.empty() || rebuildImages || iconSize_ != plan_.buttonSize) {
    // A built-in bitmap missing from the program folder is looked for in the other folders.
    auto locate = [&](const std::filesystem::path& path) {
      // The plan's path is used if it exists. Otherwise the same file name is tried in each folder
      // in order, and an empty result makes ToolbarIcons draw every image.
      if (QFileInfo::exists(ToQ(path.string()))) return ToQ(path.string());
      for (const auto& folder : d_.bitmapFolders) {
        const auto candidate = std::filesystem::path(folder) / path.filename();
        if (QFileInfo::exists(ToQ(candidate.string()))) return ToQ(candidate.string());
      }
      return QString();
    };
    icons_ = ToolbarIcons(locate(plan_.hotBitmap), locate(plan_.disabledBitmap), plan_.buttonSize,
                          chrome::kToolbarImageCount);
    // The built-in look follows the desktop's icon theme where it has the picture.
    if (d_.skin.Current().empty()) {
      for (int i = 0; i < static_cast<int>(icons_.size()); ++i)
        if (QIcon themed = ToolbarThemeIcon(i); !themed.isNull()) icons_[static_cast<std::size_t>(i)] = themed;
    }
    iconSize_ = plan_.buttonSize;
  }
  clear();
  // The dropdown map is emptied with the buttons, so DropdownMenuOf never returns a menu from an
  // earlier build.
  menus_.clear();
  setIconSize(QSize(plan_.buttonSize, plan_.buttonSize));
  setToolButtonStyle(textMode == chrome::TextMode::Labels ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  for (const chrome::ToolbarButton& b : plan_.buttons) {
    if (b.style == chrome::ButtonStyle::Separator) {
      addSeparator();
      continue;
    }
    QAction* action =
        AddCommandButton(b.image >= 0 && b.image < static_cast<int>(icons_.size()) ? icons_[b.image] : QIcon(),
                         ToQ(chrome::ButtonCaption(d_.language, b.tableIndex)), b.command);
    const int command = b.command;
    QToolButton* button = qobject_cast<QToolButton*>(widgetForAction(action));
    if (button) {
      button->setObjectName(QStringLiteral("ToolButton%1").arg(command));
      // Text sits beside the icon only for buttons whose plan caption is non-empty.
      if (textMode == chrome::TextMode::SelectiveRight)
        button->setToolButtonStyle(b.caption.empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
      if (b.style == chrome::ButtonStyle::Dropdown) {
        auto* menu = new QMenu(button);
        // The menu is filled just before it shows, so it reflects the history and states of that
        // moment. MenuButtonPopup keeps a click on the button body running the command.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, command] { FillDropdown(menu, command); });
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        menus_[command] = menu;
      }
    }
  }
  RefreshStates();
}

void MainToolbar::FillDropdown(QMenu* menu, int command) {
  menu->clear();
  const commands::Menu mainMenu = commands::MainMenu();
  chrome::DropdownMenu drop = chrome::DropdownFor(command, mainMenu);
  view::BrowserView* view = d_.activeView ? d_.activeView() : nullptr;
  if (drop.kind == chrome::DropdownKind::Back || drop.kind == chrome::DropdownKind::Forward) {
    if (!view) return;
    const bool back = drop.kind == chrome::DropdownKind::Back;
    const auto history = view->control().History();
    for (const view::HistoryMenuItem& item :
         back ? view::TravelLogBackMenu(history) : view::TravelLogForwardMenu(history)) {
      QAction* a = menu->addAction(ToQ(item.text));
      const int steps = item.steps;
      // The active view is fetched again when an entry is chosen, because the active window may
      // have changed while the menu was open.
      connect(a, &QAction::triggered, this, [this, back, steps] {
        view::BrowserView* v = d_.activeView ? d_.activeView() : nullptr;
        if (!v) return;
        if (back) v->GoBackBy(steps);
        else v->GoForwardBy(steps);
      });
    }
    return;
  }
  commands::Menu items;
  // Supplied items win. A nullopt, or no callback at all, falls through to the Undo fallback or
  // the plan's items.
  if (auto own = d_.dropdownItems ? d_.dropdownItems(command) : std::nullopt) {
    items.items = std::move(*own);
    // The closed pages are listed by their titles as the Window menu lists
    // windows: an "&" in a title is shown, not taken as a mnemonic.
    if (drop.kind == chrome::DropdownKind::Undo)
      for (commands::MenuItem& item : items.items) item.text = FromQ(MenuItemText(item.text));
  } else if (drop.kind == chrome::DropdownKind::Undo) {
    items.items = {commands::MenuItem::Command(command, chrome::ButtonCaption(d_.language, 32))};
  } else {
    items.items = drop.items;
    if (!drop.section.empty()) d_.language.TranslateMenu(items, drop.section);
  }
  menuBuilder_->Fill(menu, items);
  menuBuilder_->RefreshStates(menu);
}

QToolButton* MainToolbar::ButtonFor(int command) const {
  QAction* a = ActionFor(command);
  return a ? qobject_cast<QToolButton*>(widgetForAction(a)) : nullptr;
}

QMenu* MainToolbar::DropdownMenuOf(int command) const {
  const auto it = menus_.find(command);
  return it == menus_.end() ? nullptr : it->second.data();
}

}  // namespace tavi::qt
