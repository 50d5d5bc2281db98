#include "FavoritesMenus.h"

#include "FavoritesBarImages.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionMenuItem>
#include <QToolButton>

#include "QtPlatform.h"
#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include "favorites/FavoritesTree.h"
#include "favorites/FolderListing.h"

namespace tavi::qt {

namespace {

using favorites::FavoriteItem;
using favorites::FavoriteKind;

constexpr const char* kPopulatedProperty = "taviFavoritesPopulated";
constexpr const char* kLinksButtonText = "Links ";

QIcon Drawn(bool folder, bool open) {
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (folder) {
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 3, 6, 2);
    p.drawRect(1, 4, 14, 10);
    if (open) {
      p.setBrush(QColor(250, 225, 130));
      p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 14), QPoint(1, 14)}));
    }
  } else {
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 14);
    p.setPen(QColor(40, 100, 200));
    for (int y = 4; y <= 12; y += 3) p.drawLine(5, y, 11, y);
  }
  return QIcon(pix);
}

QIcon Themed(const char* name, const char* second, bool folder, bool open) {
  QIcon icon = QIcon::fromTheme(QLatin1String(name));
  if (icon.isNull() && second) icon = QIcon::fromTheme(QLatin1String(second));
  return icon.isNull() ? Drawn(folder, open) : icon;
}

QIcon WithRedMark(const QIcon& base) {
  QPixmap pix = base.pixmap(16, 16);
  if (pix.isNull()) {
    pix = QPixmap(16, 16);
    pix.fill(Qt::transparent);
  }
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(120, 0, 0));
  p.setBrush(QColor(230, 20, 20));
  p.drawEllipse(QRectF(9.5, 9.5, 6, 6));
  return QIcon(pix);
}

// Menu and button texts show "&" as itself; a tab would start the key column.
QString ItemText(const std::string& text) {
  QString t = ToQ(text);
  t.replace(QLatin1Char('&'), QLatin1String("&&"));
  t.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return t;
}

void ClearAfter(QMenu* menu, int fixed) {
  const QList<QAction*> all = menu->actions();
  for (qsizetype i = fixed; i < all.size(); ++i) {
    QAction* action = all[i];
    menu->removeAction(action);
    if (QMenu* sub = action->menu(); sub && sub->parent() == menu) {
      sub->deleteLater();  // takes its menu action with it
    } else if (action->parent() == menu) {
      action->deleteLater();
    }
  }
}

}  // namespace

const QIcon& FavoriteIcons::Folder() {
  static const QIcon icon = Themed("folder", nullptr, true, false);
  return icon;
}

const QIcon& FavoriteIcons::OpenFolder() {
  static const QIcon icon = Themed("folder-open", "folder", true, true);
  return icon;
}

const QIcon& FavoriteIcons::Page() {
  static const QIcon icon = Themed("text-html", "internet-web-browser", false, false);
  return icon;
}

QIcon FavoriteIcons::TreeImage(int image) {
  static const QIcon mostFavorite = WithRedMark(Page());
  static const QIcon mostFolder = WithRedMark(Folder());
  static const QIcon mostOpenFolder = WithRedMark(OpenFolder());
  switch (image) {
    case favorites::kTreeFolderImage: return Folder();
    case favorites::kTreeOpenFolderImage: return OpenFolder();
    case favorites::kTreeFavoriteImage: return Page();
    case favorites::kTreeMostFavoriteImage: return mostFavorite;
    case favorites::kTreeMostFolderImage: return mostFolder;
    case favorites::kTreeMostOpenFolderImage: return mostOpenFolder;
    default: return {};
  }
}

void PaintTextRed(QStyleOptionMenuItem& option) {
  const QColor red(255, 0, 0);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText})
      option.palette.setColor(group, role, red);
  }
}

FavoritesMenu::FavoritesMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
  setToolTipsVisible(true);
}

void FavoritesMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  if (action && action->property(favorite_props::kRed).toBool()) PaintTextRed(*option);
}

FavoriteItemStyle::FavoriteItemStyle() : QProxyStyle(nullptr) {}

void FavoriteItemStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  if (element == CE_MenuItem) {
    const auto* menu = qobject_cast<const QMenu*>(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (menu && item) {
      const QAction* action = menu->actionAt(item->rect.center());
      if (action && action->property(favorite_props::kRed).toBool()) {
        QStyleOptionMenuItem red(*item);
        PaintTextRed(red);
        QProxyStyle::drawControl(element, &red, painter, widget);
        return;
      }
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

FavoritesMenuFiller::FavoritesMenuFiller(Deps deps, QObject* parent) : QObject(parent), d_(std::move(deps)) {}

void FavoritesMenuFiller::AttachMenu(QMenu* menu, int fixedCount) {
  menu_ = menu;
  fixedCount_ = fixedCount;
  if (!menu) return;
  auto* style = new FavoriteItemStyle;
  style->setParent(menu);
  menu->setStyle(style);
  menu->setToolTipsVisible(true);
  ClearAfter(menu, fixedCount_);
  AddItems(menu, d_.model.build().menu);
}

void FavoritesMenuFiller::AttachBar(FavoritesBar* bar) {
  bars_.push_back(bar);
  const favorites::FavoritesBuild& build = d_.model.build();
  bar->Render(bar->kind() == FavoritesBar::Kind::Links ? build.linksBar : build.favoritesBar);
}

void FavoritesMenuFiller::Render() {
  const favorites::FavoritesBuild& build = d_.model.build();
  if (menu_) {
    ClearAfter(menu_, fixedCount_);
    AddItems(menu_, build.menu);
  }
  for (const QPointer<FavoritesBar>& bar : bars_) {
    if (bar) bar->Render(bar->kind() == FavoritesBar::Kind::Links ? build.linksBar : build.favoritesBar);
  }
}

void FavoritesMenuFiller::Execute(int commandId) {
  if (commandId != 0) d_.router.Execute(commandId, d_.context ? d_.context() : commands::CommandContext{});
}

FavoritesMenu* FavoritesMenuFiller::NewFolderMenu(const std::string& folderPath, const QString& title,
                                                  QWidget* parent) {
  auto* menu = new FavoritesMenu(title, parent);
  menu->setProperty(favorite_props::kFolderPath, ToQ(folderPath));
  // The placeholder stands until the menu is about to show.
  QAction* placeholder = menu->addAction(ToQ(folderPath));
  placeholder->setEnabled(false);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { AboutToShow(menu); });
  return menu;
}

void FavoritesMenuFiller::AboutToShow(QMenu* menu) { Populate(menu); }

bool FavoritesMenuFiller::Populate(QMenu* menu) {
  if (menu->property(kPopulatedProperty).toBool()) return true;
  const std::string path = FromQ(menu->property(favorite_props::kFolderPath).toString());
  if (d_.model.NeedsFill(path)) {
    const bool hidden = d_.showHidden && d_.showHidden();
    const favorites::FolderListing listing = favorites::ListFolder(d_.model.build().root, path, hidden, d_.order);
    d_.model.Fill(listing, d_.settings ? d_.settings() : favorites::BuildSettings{});
  }
  const FavoriteItem* folder = d_.model.FindFolder(path);
  if (!folder || !folder->filled) return false;
  ClearAfter(menu, 0);
  AddItems(menu, folder->children);
  menu->setProperty(kPopulatedProperty, true);
  return true;
}

void FavoritesMenuFiller::AddItems(QMenu* menu, const std::vector<FavoriteItem>& items) {
  for (const FavoriteItem& item : items) {
    switch (item.kind) {
      case FavoriteKind::Separator: menu->addSeparator(); break;
      case FavoriteKind::Folder: {
        FavoritesMenu* sub = NewFolderMenu(item.path, ItemText(item.text), menu);
        sub->setIcon(FavoriteIcons::Folder());
        menu->addMenu(sub);
        break;
      }
      case FavoriteKind::Placeholder: {
        QAction* action = menu->addAction(ToQ(item.text));
        action->setEnabled(false);
        break;
      }
      case FavoriteKind::Favorite:
      case FavoriteKind::Command: {
        const bool favorite = item.kind == FavoriteKind::Favorite;
        // Folder commands carry texts of the language pack, menu texts as they are.
        QAction* action = favorite ? menu->addAction(FavoriteIcons::Page(), ItemText(item.text))
                                   : menu->addAction(ToQ(item.text));
        const int id = item.commandId;
        action->setProperty(favorite_props::kCommandId, id);
        action->setEnabled(id != 0);
        if (favorite) {
          if (item.mostFavorite) action->setProperty(favorite_props::kRed, true);
          if (!item.address.empty()) action->setToolTip(ToQ(item.address));
        }
        connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
        break;
      }
    }
  }
}

FavoritesBar::FavoritesBar(Kind kind, FavoritesMenuFiller& filler, QWidget* parent)
    : BandToolBar(parent), kind_(kind), filler_(filler) {
  setObjectName(kind == Kind::Links ? QStringLiteral("LinksBar") : QStringLiteral("FavoritesBar"));
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setIconSize(QSize(16, 16));
  if (kind_ == Kind::Links) {
    fixed_ = addAction(QString::fromLatin1(kLinksButtonText));
    fixed_->setIconText(fixed_->text());  // as it is, with its blank
    fixed_->setProperty(favorite_props::kCommandId, commands::ToInt(commands::CommandId::OpenAllLinks));
  }
  // One connection for every button: a folder drops its menu, a favorite runs its command.
  connect(this, &QToolBar::actionTriggered, this, [this](QAction* action) {
    if (!action->property(favorite_props::kFolderPath).toString().isEmpty()) {
      if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action))) ShowDropDown(button);
      return;
    }
    filler_.Execute(action->property(favorite_props::kCommandId).toInt());
  });
}

int FavoritesBar::bandId() const {
  return kind_ == Kind::Links ? favorites::kLinksBarBand : favorites::kFavoritesBarBand;
}

std::vector<QToolButton*> FavoritesBar::Buttons() const {
  std::vector<QToolButton*> out;
  for (QAction* a : actions())
    if (auto* b = qobject_cast<QToolButton*>(widgetForAction(a))) out.push_back(b);
  return out;
}

void FavoritesBar::Render(const std::vector<favorites::BarButton>& buttons) {
  for (QAction* a : actions_) {
    removeAction(a);
    a->deleteLater();
  }
  actions_.clear();
  for (const auto& [action, menu] : dropDowns_)
    if (menu) menu->deleteLater();
  dropDowns_.clear();
  actions_.reserve(buttons.size());
  for (const favorites::BarButton& b : buttons) {
    auto* action = new QAction(ItemText(b.text), this);
    action->setProperty(favorite_props::kCommandId, b.commandId);
    if (b.isFolder) {
      if (b.showImage) action->setIcon(FavoritesBarFolderIcon());
      action->setProperty(favorite_props::kFolderPath, ToQ(b.folderPath));
    } else {
      if (b.showImage) action->setIcon(FavoritesBarPageIcon());
      action->setToolTip(b.tooltip.empty() ? action->text() : ToQ(b.tooltip));
      action->setEnabled(b.commandId != 0);
    }
    actions_.push_back(action);
  }
  addActions(QList<QAction*>(actions_.begin(), actions_.end()));
}

QMenu* FavoritesBar::DropDown(QToolButton* button) {
  QAction* action = button ? button->defaultAction() : nullptr;
  if (!action) return nullptr;
  const QString path = action->property(favorite_props::kFolderPath).toString();
  if (path.isEmpty()) return nullptr;
  QPointer<QMenu>& menu = dropDowns_[action];
  if (!menu) {
    menu = filler_.NewFolderMenu(FromQ(path), action->text(), this);
    QPointer<QToolButton> b(button);
    connect(menu, &QMenu::aboutToHide, this, [b] {
      if (b) b->setDown(false);
    });
  }
  return menu;
}

void FavoritesBar::ShowDropDown(QToolButton* button) {
  QMenu* menu = DropDown(button);
  if (!menu) return;
  button->setDown(true);
  menu->popup(button->mapToGlobal(QPoint(0, button->height() + 1)));
}

}  // namespace tavi::qt
