/*
 * Renders the favorites build that the model holds into Qt menus and toolbars. FavoritesMenuFiller
 * clears a menu's items after its fixed ones and adds one level of items. Each folder becomes a
 * sub-menu that holds only a disabled placeholder until aboutToShow calls Populate, which first
 * has the model fill the folder when it still needs it. Every action carries its data as dynamic
 * properties (command id, entry or folder path, address, red mark), and Execute, TargetOf, both
 * styles and FavoritesBar read them back. Right-clicks in menus and on bar buttons pass through
 * event filters to a queued entry menu. Site icons not yet loaded wait in a per-host list until
 * SiteIcons reports them.
 */
#include "FavoritesMenus.h"

#include "FavoritesBarImages.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QToolButton>

#include "FavoriteItemMenu.h"
#include "QtPlatform.h"
#include "SiteIcons.h"
#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include "favorites/FavoritesTree.h"
#include "favorites/FileOps.h"
#include "favorites/FolderListing.h"

namespace tavi::qt {

namespace {

using favorites::FavoriteItem;
using favorites::FavoriteKind;

// Set on a folder menu once Populate has made its items, so later showings skip the work; a render
// makes new folder menus, which start without it.
constexpr const char* kPopulatedProperty = "taviFavoritesPopulated";
// The trailing blank is part of the button's text; the constructor also copies it into the icon
// text, so the button shows it as it is.
constexpr const char* kLinksButtonText = "Links ";
// A menu whose columns would be wider than the screen scrolls in one column.
constexpr const char* kScrollsProperty = "taviFavoritesMenuScrolls";

// Lays a menu out again after its items changed: in columns when it is
// taller than the screen (unless "SingleMenu"), but in one scrolling column
// when the columns would run off the screen's side, where the entries there
// could not be reached.
void Relayout(QMenu* menu) {
  // A style change makes QMenu read the scrollable hint again and lay its items out anew, so each
  // restyle applies the current value of kScrollsProperty.
  const auto restyle = [menu] {
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(menu, &styleChange);
  };
  // Starts unscrolled so sizeHint measures the column layout. Example: three 700-pixel columns on
  // a screen 1920 pixels wide give 2100 > 1920, so the menu switches to one scrolling column and
  // is laid out a second time.
  menu->setProperty(kScrollsProperty, false);
  restyle();
  // With no screen known the menu keeps its columns.
  const QScreen* screen = menu->screen();
  if (screen && menu->sizeHint().width() > screen->availableGeometry().width()) {
    menu->setProperty(kScrollsProperty, true);
    restyle();
  }
}

// The fallback 16x16 icon, drawn without antialiasing: a folder is a tab over a body, plus a
// lighter front flap when open; a page is a white sheet with blue lines at y 4, 7 and 10 (the loop
// stops at 13 > 12).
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

// Tries the theme name, then the second name when one is given, and only then the drawn icon.
QIcon Themed(const char* name, const char* second, bool folder, bool open) {
  QIcon icon = QIcon::fromTheme(QLatin1String(name));
  if (icon.isNull() && second) icon = QIcon::fromTheme(QLatin1String(second));
  return icon.isNull() ? Drawn(folder, open) : icon;
}

// An empty base icon gives a null pixmap; a transparent one is used instead, so only the dot
// shows. The dot covers 9.5 to 15.5 on both axes, in the lower right corner.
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

// Removes the actions from index `fixed` onwards but deletes only those the menu owns; actions
// owned elsewhere are just taken out. deleteLater, not delete, lets an action or menu whose signal
// is being handled outlive that handler.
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

// Function-local statics: the theme lookup runs once, on the first call, which must come after the
// application object exists because QIcon and QPixmap need it.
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

QIcon FavoriteIcons::WithMostMark(const QIcon& base) { return WithRedMark(base); }

// The three marked icons are made on the first call and reused; an image value outside the six
// known ones gives a null icon.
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

// Only the Active and Inactive groups are changed, so a disabled item keeps its greyed text.
// HighlightedText is included so the item stays red while the mouse is over it.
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

// Reads the mark from the action itself, so an item stays red however it was added, as long as
// kRed is set on it.
void FavoritesMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  if (action && action->property(favorite_props::kRed).toBool()) PaintTextRed(*option);
}

FavoriteItemStyle::FavoriteItemStyle(std::function<bool()> singleColumn)
    : QProxyStyle(nullptr), singleColumn_(std::move(singleColumn)) {}

// Returns 1 (one scrolling column) when SingleMenu is on or when Relayout marked the menu as too
// wide; otherwise 0, and QMenu then flows a tall menu into columns.
int FavoriteItemStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const {
  // A menu that may not scroll lays its items out in as many columns as it needs.
  if (hint == SH_Menu_Scrollable)
    return (singleColumn_ && singleColumn_()) || (widget && widget->property(kScrollsProperty).toBool()) ? 1 : 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void FavoriteItemStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  // Covers menus that are not a FavoritesMenu, whose initStyleOption adds no red. The action is
  // found at the centre of the item's rectangle, and the option is copied so the caller's stays
  // unchanged.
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

// A null menu detaches: menu_ becomes null and Render skips the menu. The style is set before the
// items are added, so Relayout measures with FavoriteItemStyle.
void FavoritesMenuFiller::AttachMenu(QMenu* menu, int fixedCount) {
  menu_ = menu;
  fixedCount_ = fixedCount;
  if (!menu) return;
  SetMenuStyle(menu);
  menu->setToolTipsVisible(true);
  WatchRightClicks(menu);
  ClearAfter(menu, fixedCount_);
  AddItems(menu, d_.model.build().menu);
  Relayout(menu);
}

// Bars are held as QPointer, so Render skips a bar that has been deleted; the bar is drawn from
// the current build at once.
void FavoritesMenuFiller::AttachBar(FavoritesBar* bar) {
  bars_.push_back(bar);
  const favorites::FavoritesBuild& build = d_.model.build();
  bar->Render(bar->kind() == FavoritesBar::Kind::Links ? build.linksBar : build.favoritesBar);
}

// The waiting list is dropped with the old source because its entries wait for that source's
// loaded signal. When a host loads, every action waiting on it gets the icon (actions deleted in
// the meantime are skipped), and the host's entries are removed.
void FavoritesMenuFiller::SetSiteIcons(SiteIcons* icons) {
  if (siteIcons_) disconnect(siteIcons_, nullptr, this, nullptr);
  siteIcons_ = icons;
  awaitingIcons_.clear();
  if (!icons) return;
  connect(icons, &SiteIcons::loaded, this, [this](const QString& host) {
    const auto [first, last] = awaitingIcons_.equal_range(host);
    if (first == last) return;
    const QIcon icon = siteIcons_->Find(host);
    for (auto it = first; it != last; ++it)
      if (it->second) it->second->setIcon(icon);
    awaitingIcons_.erase(first, last);
  });
}

// An empty address or one without a host keeps the page icon. Otherwise the action waits under its
// host, one entry per action, so several favorites of one site all get the icon when it loads.
void FavoritesMenuFiller::ApplySiteIcon(QAction* action, const std::string& address) {
  if (!siteIcons_ || address.empty()) return;
  const QString host = SiteIcons::HostOf(address);
  if (host.isEmpty()) return;
  const QIcon icon = siteIcons_->Find(host);
  if (!icon.isNull()) action->setIcon(icon);
  else awaitingIcons_.emplace(host, action);
}

// Null entries are pruned first so the waiting list does not grow with each rebuild. The menu is
// drawn before the bars, both from the same build.
void FavoritesMenuFiller::Render() {
  // Actions of the last rendering are gone.
  for (auto it = awaitingIcons_.begin(); it != awaitingIcons_.end();)
    it = it->second ? std::next(it) : awaitingIcons_.erase(it);
  const favorites::FavoritesBuild& build = d_.model.build();
  if (menu_) {
    ClearAfter(menu_, fixedCount_);
    AddItems(menu_, build.menu);
    Relayout(menu_);
  }
  for (const QPointer<FavoritesBar>& bar : bars_) {
    if (bar) bar->Render(bar->kind() == FavoritesBar::Kind::Links ? build.linksBar : build.favoritesBar);
  }
}

// Id 0 means no command (such items are disabled); with no context function a default
// CommandContext is passed.
void FavoritesMenuFiller::Execute(int commandId) {
  if (commandId != 0) d_.router.Execute(commandId, d_.context ? d_.context() : commands::CommandContext{});
}

// The folder path is stored on the menu for Populate. The placeholder keeps the menu from being
// empty before its first showing; Populate clears from index 0 and removes it.
FavoritesMenu* FavoritesMenuFiller::NewFolderMenu(const std::string& folderPath, const QString& title,
                                                  QWidget* parent) {
  auto* menu = new FavoritesMenu(title, parent);
  SetMenuStyle(menu);
  menu->setProperty(favorite_props::kFolderPath, ToQ(folderPath));
  // The placeholder stands until the menu is about to show.
  QAction* placeholder = menu->addAction(ToQ(folderPath));
  placeholder->setEnabled(false);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { AboutToShow(menu); });
  return menu;
}

void FavoritesMenuFiller::AboutToShow(QMenu* menu) { Populate(menu); }

// Runs once per menu. When the model still needs the folder, it is listed from the build's root
// with the hidden-files switch and the Order source, and Fill merges the listing. If the folder is
// still missing or unfilled, it returns false and the placeholder stays.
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
  Relayout(menu);
  return true;
}

// Each menu gets its own style, parented to the menu so it goes with it. The lambda reads
// SingleMenu at every layout and captures `this`, so the filler must outlive the menus it styled.
void FavoritesMenuFiller::SetMenuStyle(QMenu* menu) {
  auto* style = new FavoriteItemStyle([this] { return d_.singleMenu && d_.singleMenu(); });
  style->setParent(menu);
  menu->setStyle(style);
}

// Removing the filter before installing it means a menu is filtered once, although AttachMenu and
// AddItems both call this.
void FavoritesMenuFiller::WatchRightClicks(QMenu* menu) {
  menu->removeEventFilter(this);
  menu->installEventFilter(this);
}

// Three kinds of action: a menu entry (kEntryPath), a bar folder button (kFolderPath) and a bar
// favorite button whose command id the model resolves. Only OpenItem commands count, so any other
// command gives no target and keeps its usual right-click. Folder entries get no command id.
std::optional<FavoriteTarget> FavoritesMenuFiller::TargetOf(const QAction* action) const {
  if (!action) return std::nullopt;
  FavoriteTarget t;
  const QString entry = action->property(favorite_props::kEntryPath).toString();
  if (!entry.isEmpty()) {
    t.path = FromQ(entry);
    t.folder = action->property(favorite_props::kEntryFolder).toBool();
    t.address = FromQ(action->property(favorite_props::kEntryAddress).toString());
    t.isUrl = action->property(favorite_props::kEntryUrl).toBool();
    if (!t.folder) t.commandId = action->property(favorite_props::kCommandId).toInt();
    return t;
  }
  // A bar button: a folder carries its folder, a favorite its command.
  const QString folder = action->property(favorite_props::kFolderPath).toString();
  if (!folder.isEmpty()) {
    t.path = FromQ(folder);
    t.folder = true;
    return t;
  }
  const int id = action->property(favorite_props::kCommandId).toInt();
  const std::optional<favorites::FavoriteCommand> command = d_.model.Resolve(id);
  if (!command || command->kind != favorites::FavoriteCommand::Kind::OpenItem) return std::nullopt;
  t.path = command->path;
  t.address = command->address;
  t.isUrl = command->isUrl;
  t.commandId = id;
  return t;
}

// Climbs from a sub-menu to the window of the first parent that is not a menu; if only menus are
// found, the entry menu has no parent. The guard matters because the entry menu runs its own event
// loop, in which a rebuild may delete the action.
bool FavoritesMenuFiller::ShowItemMenu(QAction* action, const QPoint& global, QWidget* parent) {
  const std::optional<FavoriteTarget> target = TargetOf(action);
  if (!target || !itemMenu_) return false;
  QPointer<QAction> guard(action);
  // Dialogs open over the window the menu belongs to, not over the menu.
  while (parent && qobject_cast<QMenu*>(parent) && parent->parentWidget()) parent = parent->parentWidget()->window();
  if (qobject_cast<QMenu*>(parent)) parent = nullptr;
  const FavoriteItemMenu::Result result = itemMenu_->Show(*target, global, parent);
  // Until the rebuild: a deleted entry goes, a renamed one shows its new name.
  if (!guard) return true;
  if (result.outcome == FavoriteItemMenu::Outcome::Removed) {
    guard->setVisible(false);
  } else if (result.outcome == FavoriteItemMenu::Outcome::Renamed) {
    // A renamed folder shows its base name, a favorite the display form of its name. Whichever
    // path property the action had is updated, so a second right-click targets the new path.
    const std::string name = favorites::BaseName(result.newPath);
    guard->setText(ItemText(target->folder ? name : favorites::FavoriteDisplayName(name)));
    if (!guard->property(favorite_props::kEntryPath).toString().isEmpty())
      guard->setProperty(favorite_props::kEntryPath, ToQ(result.newPath));
    if (!guard->property(favorite_props::kFolderPath).toString().isEmpty())
      guard->setProperty(favorite_props::kFolderPath, ToQ(result.newPath));
  }
  return true;
}

void FavoritesMenuFiller::ShowItemMenuLater(QAction* action, const QPoint& global, QWidget* parent) {
  // Not from inside the click's own dispatch: the entry's menu and its
  // dialogs run event loops, in which a rebuild may replace the menu or the
  // button that was clicked.
  QPointer<QAction> guardAction(action);
  // When the queued call runs, a deleted parent arrives as null and the entry menu opens without
  // one.
  QPointer<QWidget> guardParent(parent);
  QMetaObject::invokeMethod(
      this,
      [this, guardAction, guardParent, global] {
        if (guardAction) ShowItemMenu(guardAction, global, guardParent);
      },
      Qt::QueuedConnection);
}

// Only right-button presses and releases over an action that has a target are eaten. Everything
// else passes, so left clicks, keyboard choice and plain items behave as in any menu.
bool FavoritesMenuFiller::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
  auto* menu = qobject_cast<QMenu*>(watched);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (!menu || mouse->button() != Qt::RightButton || !itemMenu_) return false;
  QAction* action = menu->actionAt(mouse->position().toPoint());
  if (!TargetOf(action)) return false;
  // The press only marks the item; the release shows its menu (the item is not chosen).
  if (type == QEvent::MouseButtonPress) {
    menu->setActiveAction(action);
    return true;
  }
  // Eating the release keeps the item from being triggered; the entry menu is placed over the
  // menu's window.
  ShowItemMenuLater(action, mouse->globalPosition().toPoint(), menu->window());
  return true;
}

// Each filled menu, sub-menus included, gets the right-click filter. Folder sub-menus are parented
// to `menu`, so ClearAfter deletes them on the next render.
void FavoritesMenuFiller::AddItems(QMenu* menu, const std::vector<FavoriteItem>& items) {
  WatchRightClicks(menu);
  for (const FavoriteItem& item : items) {
    switch (item.kind) {
      case FavoriteKind::Separator: menu->addSeparator(); break;
      case FavoriteKind::Folder: {
        FavoritesMenu* sub = NewFolderMenu(item.path, ItemText(item.text), menu);
        sub->setIcon(FavoriteIcons::Folder());
        QAction* entry = menu->addMenu(sub);
        entry->setProperty(favorite_props::kEntryPath, ToQ(item.path));
        entry->setProperty(favorite_props::kEntryFolder, true);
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
        // The lambda captures the id and not the action, so a click runs the command the item was
        // made with.
        const int id = item.commandId;
        action->setProperty(favorite_props::kCommandId, id);
        action->setEnabled(id != 0);
        if (favorite) {
          action->setProperty(favorite_props::kEntryPath, ToQ(item.path));
          action->setProperty(favorite_props::kEntryAddress, ToQ(item.address));
          action->setProperty(favorite_props::kEntryUrl, item.isUrl);
          if (item.mostFavorite) action->setProperty(favorite_props::kRed, true);
          if (!item.address.empty()) action->setToolTip(ToQ(item.address));
          ApplySiteIcon(action, item.address);
        }
        connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
        break;
      }
    }
  }
}

// The fixed Links button is added here and is not in actions_, so Render never removes it and it
// stays first.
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

// Old drop-down menus are dropped together with the actions they are keyed by, because those
// pointers are about to be freed. Folder buttons stay enabled so their drop-down opens; a favorite
// button takes its site icon from its tool tip, but only when images are shown.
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
      if (b.showImage) {
        action->setIcon(FavoritesBarPageIcon());
        filler_.ApplySiteIcon(action, b.tooltip);  // a favorite's tool tip is its address
      }
      action->setToolTip(b.tooltip.empty() ? action->text() : ToQ(b.tooltip));
      action->setEnabled(b.commandId != 0);
    }
    actions_.push_back(action);
  }
  addActions(QList<QAction*>(actions_.begin(), actions_.end()));
  // The filter goes on each new button's widget, where right-clicks arrive before the toolbar sees
  // them.
  for (QAction* a : actions_)
    if (QWidget* button = widgetForAction(a)) button->installEventFilter(this);
}

// Both the right press and the right release are eaten, so the button is never drawn pressed. Only
// the release queues the entry menu; other events go to QToolBar.
bool FavoritesBar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button && mouse->button() == Qt::RightButton && filler_.HasItemMenu() && button->defaultAction() &&
        filler_.TargetOf(button->defaultAction())) {
      // The release shows the entry's menu; the press does nothing.
      if (type == QEvent::MouseButtonRelease)
        filler_.ShowItemMenuLater(button->defaultAction(), mouse->globalPosition().toPoint(), window());
      return true;
    }
  }
  return QToolBar::eventFilter(watched, event);
}

void FavoritesBar::contextMenuEvent(QContextMenuEvent* event) {
  // Over a button of the build the right-click is the entry's; elsewhere the
  // main window's bar menu shows.
  if (auto* button = qobject_cast<QToolButton*>(childAt(event->pos()))) {
    // Accepting the event stops it here, so the window's bar menu does not show; the entry menu
    // comes from the release in eventFilter.
    if (filler_.HasItemMenu() && button->defaultAction() && filler_.TargetOf(button->defaultAction())) {
      event->accept();
      return;
    }
  }
  QToolBar::contextMenuEvent(event);
}

// Made once per action and reused until the next Render. On hiding, it lifts the pressed state
// that ShowDropDown set, through a guarded pointer in case the button is gone.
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
  // Holding the button down keeps it drawn pressed while its menu is open; aboutToHide releases
  // it.
  button->setDown(true);
  menu->popup(button->mapToGlobal(QPoint(0, button->height() + 1)));
}

}  // namespace tavi::qt
