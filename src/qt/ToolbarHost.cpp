/*
 * Owns the main window's bars and answers the commands that show or customise them. The bars are
 * the main toolbar, the status bar, the system-buttons bar and an external utilities bar created
 * on demand. bands_ pairs bars with band ids; RestoreBands reorders it from settings, and
 * BandRecords reads it back for SaveBands. Options are read each time BuildToolbar or
 * ApplyBandBackground runs, so callers rerun them after a change. The constructor registers with
 * the router and the language pack, and the destructor undoes both before deleting the bars.
 */
#include "ToolbarHost.h"

#include "UtilityManagerDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>
#include <algorithm>

#include "AppContext.h"
#include "BandToolBar.h"
#include "CustomizeToolbarDialog.h"
#include "QtPlatform.h"
#include "StatusBarWidget.h"
#include "SystemButtonsBar.h"
#include "Toolbar.h"
#include "commands/CommandId.h"
#include "commands/Menus.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "windows/WindowList.h"

namespace tavi::qt {

using commands::CommandId;
using commands::ToInt;

namespace {
constexpr CommandId kCommands[] = {CommandId::ViewToolBar, CommandId::CustomizeToolbar,
                                   CommandId::ViewExternalToolBar};

// Null when there is no active window or it holds no view.
view::BrowserView* ActiveViewOf(windows::WindowList& windows) {
  windows::ChildFrame* f = windows.ActiveWindow();
  return f && f->HasView() ? &f->view() : nullptr;
}
}  // namespace

ToolbarHost::ToolbarHost(QMainWindow& window, AppContext& ctx, chrome::SkinManager& skin, windows::WindowList& windows,
                         CommandContextFn context)
    : window_(window), ctx_(ctx), windows_(windows), context_(std::move(context)), skin_(skin) {

  // Bitmaps are searched in the program folder first, then in ../share/tavi relative to the
  // executable's folder.
  std::vector<std::string> folders = {ctx_.paths.programFolder};
  const QString shipped = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/tavi"));
  folders.push_back(FromQ(QDir::cleanPath(shipped)));
  toolbar_ = new MainToolbar(
      MainToolbar::Deps{ctx_.router, context_, ctx_.language, skin_, folders,
                        [this] { return ActiveViewOf(windows_); }, ctx_.dropdownItems},
      &window_);
  const commands::Menu mainMenu = commands::MainMenu();
  if (const commands::MenuItem* item = commands::FindMenuItem(mainMenu.items, ToInt(CommandId::ViewToolBar)))
    toolbar_->setWindowTitle(ToQ(item->text).remove(QLatin1Char('&')));
  BuildToolbar(true);

  // The status bar gets callbacks rather than values, so pane visibility, progress and window
  // count are read each time it asks. Progress is -1 with no active view.
  status_ = new StatusBarWidget(
      StatusBarWidget::Deps{
          ctx_.router, context_, skin_, ctx_.clock, [this] { return ctx_.options.showIpPane != 0; },
          [this] { return ctx_.options.showSpeedPane != 0; }, [this] { return ctx_.options.showMemoryPane != 0; },
          [this] {
            view::BrowserView* v = ActiveViewOf(windows_);
            return v ? v->state().progress : -1;
          },
          [this] { return static_cast<int>(windows_.WindowsInTabOrder().size()); },
          [this](int id) { return chrome::CaptionFromMessage(ctx_.language.GetString(id)); }},
      &window_);
  window_.setStatusBar(status_);

  // The system-buttons bar; its buttons are named like the items that switch them.
  systemBar_ = new SystemButtonsBar(
      SystemButtonsBar::Deps{ctx_.router, context_, skin_,
                             [this](int command) {
                               const auto& all = windows::kSystemButtons;
                               const auto it = std::find_if(all.begin(), all.end(), [&](commands::CommandId c) {
                                 return ToInt(c) == command;
                               });
                               if (it == all.end()) return QString();
                               // The item id is SystemButtonPrevious plus the command's position
                               // in kSystemButtons, so the third entry maps to
                               // SystemButtonPrevious + 2. The translated text is cut at its first
                               // tab and its ampersands are removed.
                               const int item = ToInt(CommandId::SystemButtonPrevious) +
                                                static_cast<int>(it - all.begin());
                               commands::Menu menu = commands::MainMenu();
                               ctx_.language.TranslateMenu(menu, "MENU_MAIN");
                               const commands::MenuItem* found = commands::FindMenuItem(menu.items, item);
                               QString text = found ? ToQ(found->text) : QString();
                               text = text.section(QLatin1Char('\t'), 0, 0);
                               text.remove(QLatin1Char('&'));
                               return text;
                             }},
      &window_);
  if (const commands::MenuItem* item = commands::FindMenuItem(mainMenu.items, ToInt(CommandId::ViewSystemBar)))
    systemBar_->setWindowTitle(ToQ(item->text).remove(QLatin1Char('&')));
  systemCommands_ = std::make_unique<windows::SystemButtonCommands>(ctx_.options, *systemBar_, [this] {
    if (ctx_.settingsChanged) ctx_.settingsChanged();
  });
  systemCommands_->RegisterCommands(ctx_.router);
  systemCommands_->Rebuild();

  for (CommandId id : kCommands) ctx_.router.Register(*this, id);
  ctx_.language.AddListener(this);
}

ToolbarHost::~ToolbarHost() {
  // Unregistering first stops the router and the language pack from calling into this object while
  // it is being torn down.
  ctx_.language.RemoveListener(this);
  ctx_.router.Unregister(*this);
  if (systemCommands_) ctx_.router.Unregister(*systemCommands_);
  // The bars ask this object for their readings: they go first.
  if (status_ && window_.statusBar() == status_) window_.setStatusBar(nullptr);
  if (toolbar_) {
    window_.removeToolBar(toolbar_);
    delete toolbar_.data();
  }
  if (systemBar_) {
    window_.removeToolBar(systemBar_);
    delete systemBar_.data();
  }
}

void ToolbarHost::BuildToolbar(bool rebuildImages) {
  const bool locked = ctx_.options.lockToolbar != 0;
  toolbar_->BuildToolbar(chrome::ReadToolbarLayout(ctx_.settings), chrome::TextModeFromOption(ctx_.options.textLabel),
                         ctx_.options.smallToolbar != 0, rebuildImages);
  // The band's minimum height follows the icon size the toolbar has just taken.
  toolbar_->setMinimumHeight(chrome::ToolbarBandMinHeight(toolbar_->iconSize().height()));
  // The lock applies to every registered band, not only the toolbar.
  for (const Band& b : bands_)
    if (b.bar) b.bar->setMovable(!locked);
  toolbar_->setMovable(!locked);
}

void ToolbarHost::ApplyBandBackground() {
  const bool skinned = !skin_.Current().empty();
  const std::string image = skin_.GetSkinString("TOPBAR", "BK_IMAGE", "");
  QPixmap background;
  // A failed or absent load leaves background null, so the skin's colours are used instead.
  if (skinned && !image.empty()) background.load(ToQ((skin_.SkinFolder() / image).string()));
  for (const Band& b : bands_) {
    if (!b.bar) continue;
    QPalette palette = window_.palette();
    if (skinned) {
      const QPalette base = window_.palette();
      const auto colour = [](chrome::ColorRef c) { return QColor(chrome::RedOf(c), chrome::GreenOf(c), chrome::BlueOf(c)); };
      const auto ref = [](const QColor& c) { return chrome::MakeColorRef(c.red(), c.green(), c.blue()); };
      if (!background.isNull()) {
        // A non-zero BK_IMAGE_STRETCH (the default is 1) scales the image to the bar's size at
        // this moment; zero lets the brush repeat the image at its own size.
        palette.setBrush(QPalette::Window, QBrush(skin_.GetSkinInt("TOPBAR", "BK_IMAGE_STRETCH", 1)
                                                     ? background.scaled(b.bar->size())
                                                     : background));
      } else {
        // Skin colours that are missing default to the window's button colours.
        palette.setColor(QPalette::Window,
                         colour(skin_.GetSkinColor("TOPBAR", "BK_COLOR", ref(base.color(QPalette::Button)))));
        palette.setColor(QPalette::WindowText,
                         colour(skin_.GetSkinColor("TOPBAR", "TEXT_COLOR", ref(base.color(QPalette::ButtonText)))));
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
        // Buttons on the band take its colours too, so their text stays readable.
        palette.setColor(QPalette::Button, palette.color(QPalette::Window));
      }
      b.bar->setAutoFillBackground(true);
    } else {
      // Unskinned bands paint no background of their own and take the window palette back.
      b.bar->setAutoFillBackground(false);
    }
    b.bar->setPalette(palette);
  }
}

void ToolbarHost::ApplySkin() {
  BuildToolbar(true);
  if (status_) status_->ReloadSkin();
  if (systemBar_) systemBar_->ReloadImages();
  ApplyBandBackground();
}

void ToolbarHost::AddBand(int id, QToolBar* bar) {
  // A null bar is ignored. The object name is "Band" followed by the id.
  if (!bar) return;
  bar->setObjectName(QStringLiteral("Band%1").arg(id));
  bands_.push_back({id, bar});
}

void ToolbarHost::RestoreBands() {
  // Every band the layout may name, built or not yet, so that the stored
  // sections are all read (the default layout names the bars of features to
  // come before the toolbar); bands without a bar here are skipped below.
  std::vector<int> created;
  for (const Band& b : bands_) created.push_back(b.id);
  using namespace chrome::band_id;
  for (int id : {kExtraBand1, kExtraBand2, kExternalToolBar, kToolBar, kLinksBar, kAddressBar, kFavoritesBar,
                 kSystemBar})
    if (std::find(created.begin(), created.end(), id) == created.end()) created.push_back(id);
  const auto placements = chrome::RestoreBandLayout(ctx_.settings, created);
  std::vector<Band> ordered;
  // Every bar, and any break before it, is removed first, so the bars can be re-added in stored
  // order.
  for (const Band& b : bands_) {
    if (!b.bar) continue;
    if (window_.toolBarBreak(b.bar)) window_.removeToolBarBreak(b.bar);
    window_.removeToolBar(b.bar);
  }
  for (const chrome::BandPlacement& p : placements) {
    const auto it = std::find_if(bands_.begin(), bands_.end(), [&](const Band& b) { return b.id == p.id; });
    if (it == bands_.end() || !it->bar) continue;
    // A band no section placed gets a row of its own: Qt squeezes the bands
    // of a row together where the desktop's bar area would wrap them.
    if ((p.lineBreak || !p.stored) && !ordered.empty()) window_.addToolBarBreak(Qt::TopToolBarArea);
    window_.addToolBar(Qt::TopToolBarArea, it->bar);
    // A band the stored layout does not name shows once it has buttons.
    it->bar->setVisible(p.stored ? p.show : p.show && !it->bar->actions().isEmpty());
    // Only BandToolBar bars take a stored width.
    if (auto* band = qobject_cast<BandToolBar*>(it->bar.data())) band->SetStoredWidth(p.width);
    ordered.push_back(*it);
  }
  // bands_ now holds only the bands that got a placement, in placement order.
  bands_ = std::move(ordered);
  ApplyBandBackground();
}

std::vector<chrome::BandRecord> ToolbarHost::BandRecords() const {
  // The bar order: visible bands by their row and place in it; hidden bands
  // keep their position among the others.
  std::vector<Band> order = bands_;
  // Only visible bars in the top area are sorted; the others stay in their slots. With bands_ = [A
  // hidden, B on row 1, C on row 0], slots 1 and 2 receive C then B, giving [A, C, B].
  std::vector<std::size_t> visibleSlots;
  std::vector<Band> visible;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i].bar && !order[i].bar->isHidden() && window_.toolBarArea(order[i].bar) == Qt::TopToolBarArea) {
      visibleSlots.push_back(i);
      visible.push_back(order[i]);
    }
  }
  std::stable_sort(visible.begin(), visible.end(), [](const Band& a, const Band& b) {
    const QRect ga = a.bar->geometry(), gb = b.bar->geometry();
    if (ga.top() != gb.top()) return ga.top() < gb.top();
    return ga.left() < gb.left();
  });
  for (std::size_t k = 0; k < visibleSlots.size(); ++k) order[visibleSlots[k]] = visible[k];

  std::vector<chrome::BandRecord> records;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Band& b = order[i];
    if (!b.bar) continue;
    const QRect g = b.bar->geometry();
    chrome::BandRecord r;
    r.id = b.id;
    // QRect's right and bottom are inclusive, so one is added: a bar at x 0 and 100 wide records 0
    // to 100.
    r.rect = {g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    r.show = !b.bar->isHidden();
    r.lineBreak = i > 0 && window_.toolBarBreak(b.bar);
    if (i > 0 && r.show && !r.lineBreak) {
      // A visible band starting a new row of the bar area breaks even when Qt
      // keeps the break before a hidden band.
      for (std::size_t j = i; j-- > 0;) {
        if (!order[j].bar || order[j].bar->isHidden()) continue;
        r.lineBreak = order[j].bar->geometry().top() != g.top();
        break;
      }
    }
    records.push_back(r);
  }
  return records;
}

void ToolbarHost::SaveBands(settings::IniDocument& store) const { chrome::SaveBandLayout(store, BandRecords()); }

bool ToolbarHost::Execute(int id, const commands::CommandContext&) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::ViewToolBar:
      toolbar_->setVisible(toolbar_->isHidden());
      return true;
    case CommandId::CustomizeToolbar: CustomizeToolbar(); return true;
    case CommandId::ViewExternalToolBar:
      // Until utilities arrive there is no external bar, but the command still counts as handled.
      if (externalBar_) externalBar_->setVisible(externalBar_->isHidden());
      return true;
    default: return false;
  }
}

void ToolbarHost::UtilitiesChanged(const std::vector<system::UtilityButton>& buttons) {
  // Made on the first call and recorded as a band, so it is restored, saved and locked with the
  // others.
  if (!externalBar_) {
    externalBar_ = new BandToolBar(&window_);
    externalBar_->setObjectName(QStringLiteral("ExternalToolBar"));
    if (const commands::MenuItem* item =
            commands::FindMenuItem(commands::MainMenu().items, ToInt(CommandId::ViewExternalToolBar)))
      externalBar_->setWindowTitle(ToQ(item->text).remove(QLatin1Char('&')));
    window_.addToolBar(Qt::TopToolBarArea, externalBar_);
    AddBand(chrome::band_id::kExternalToolBar, externalBar_);
  }
  // Buttons are replaced on every call. Each shows only an icon and a tooltip, and runs its
  // command with a fresh context when triggered.
  externalBar_->clear();
  for (const system::UtilityButton& b : buttons) {
    QAction* action = externalBar_->addAction(UtilityIcon(b.program), QString());
    action->setToolTip(ToQ(b.toolTip));
    const int command = b.command;
    connect(action, &QAction::triggered, this, [this, command] { ctx_.router.Execute(command, context_()); });
  }
}

commands::CommandState ToolbarHost::Query(int id) const {
  switch (static_cast<CommandId>(id)) {
    case CommandId::ViewToolBar: return {true, !toolbar_->isHidden(), std::nullopt};
    case CommandId::CustomizeToolbar: return {true, false, std::nullopt};
    // The external bar item's first field stays false until UtilitiesChanged has created the bar.
    case CommandId::ViewExternalToolBar: return {externalBar_ != nullptr, externalBar_ && !externalBar_->isHidden(), std::nullopt};
    default: return {};
  }
}

void ToolbarHost::OnLanguageChanged() {
  // Captions follow the language but images do not, so the toolbar is rebuilt without reloading
  // them.
  BuildToolbar(false);
  if (systemCommands_) systemCommands_->Rebuild();
}

void ToolbarHost::CustomizeToolbar() {
  CustomizeToolbarDialog dialog(ctx_.settings, ctx_.options, ctx_.language, &window_);
  // A cancelled dialog changes nothing. An accepted one is applied, images are rebuilt only if the
  // result asks, and the change is reported.
  if (dialog.exec() != QDialog::Accepted) return;
  const chrome::CustomizeResult result = dialog.Apply();
  BuildToolbar(result.rebuildImages);
  if (ctx_.settingsChanged) ctx_.settingsChanged();
}

}  // namespace tavi::qt
