/*
 * Builds the Qt main window over the core main frame in two stages. The constructor makes the
 * window area and the hosts that need no frame models. AttachModels later wires the tab bar,
 * bands, status bar, downloads, menus and keys to the frame's models, then applies the skin and
 * builds the menus. ReleaseModels, also run by the destructor, frees those widgets and nulls or
 * resets the pointers it frees, so members checked for null (bars_, menus_, tabBar_) make the
 * dependent methods do nothing. The app::MainWindowUi methods carry out the frame's requests with
 * Qt's desktop, clipboard, process and proxy services.
 */
#include "MainWindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QNetworkProxy>
#include <QProcess>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWheelEvent>

#include "AboutDialog.h"
#include "AddressBar.h"
#include "AddressBarHost.h"
#include "BusyIcon.h"
#include "FilterSheetDialog.h"
#include "ResumePagesDialog.h"
#include "ExplorerBar.h"
#include "FavoritesBarImages.h"
#include "FavoritesHost.h"
#include "HistoryListingStore.h"
#include "MenuBuilder.h"
#include "OptionsDialog.h"
#include "InternetOptionsDialog.h"
#include "TabIconStrip.h"
#include "OutputHost.h"
#include "DownloadManager.h"
#include "PageUiHost.h"
#include <QStandardPaths>
#include "PasswordDialog.h"
#include "ProxyDialogs.h"
#include "UtilityManagerDialog.h"
#include "QtChildWindows.h"
#include "QtCommandActions.h"
#include "QtFrameArrangement.h"
#include "QtPlatform.h"
#include <QToolButton>
#include "StatusBarWidget.h"
#include "StickyNameDialog.h"
#include "PageRequestsHost.h"
#include <QCursor>
#include <QInputDialog>
#include <QStyle>
#include <algorithm>
#include "SystemButtonsBar.h"
#include "TabBarWidget.h"
#include "Toolbar.h"
#include "ToolbarHost.h"
#include "chrome/BandLayout.h"
#include "chrome/Toolbar.h"
#include "ToolIcons.h"
#include "commands/CommandId.h"
#include "commands/Menus.h"
#include "settings/IniDocument.h"
#include "view/BrowserView.h"
#include "windows/ChildFrame.h"
#include "windows/WindowCommands.h"
#include "windows/WindowList.h"

namespace tavi::qt {

namespace {

// A menu's commands that have a toolbar picture show it (16 x 16).
void GiveMenuIcons(QMenu* menu, const std::vector<QIcon>& icons) {
  // Submenus are walked first and take their icons the same way, so nested commands get pictures
  // at any depth.
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      GiveMenuIcons(action->menu(), icons);
      continue;
    }
    // Popups and separators carry no command id and read as 0, so only real commands go on to the
    // search.
    const int command = MenuBuilder::CommandIdOf(action);
    if (command <= 0) continue;
    // A command takes the picture of the first toolbar button with the same command id, and the
    // search ends there.
    for (const chrome::ToolbarButtonInfo& info : chrome::ToolbarButtons()) {
      if (info.command != command) continue;
      // An image index outside the icon list leaves the action's current icon as it is.
      if (info.image >= 0 && info.image < static_cast<int>(icons.size()))
        action->setIcon(icons[static_cast<std::size_t>(info.image)]);
      break;
    }
  }
}

// The toolbar's small pictures on the menus' commands: the skin's, else the
// desktop theme's where it has them, else the program's own.
void ApplyMenuIcons(QMenuBar& bar, const chrome::SkinManager& skin, const chrome::LanguagePack& language,
                    const std::string& programFolder) {
  // The plan is used only for its bitmap paths and button size, which ToolbarIcons cuts into
  // kToolbarImageCount icons.
  const chrome::ToolbarPlan plan =
      chrome::BuildToolbar({}, chrome::TextMode::None, true, skin, language, programFolder);
  std::vector<QIcon> icons = ToolbarIcons(ToQ(plan.hotBitmap.string()), ToQ(plan.disabledBitmap.string()),
                                          plan.buttonSize, chrome::kToolbarImageCount);
  // Theme icons replace the strip's only when no skin is selected, and only at the indices where
  // the theme has a picture.
  if (skin.Current().empty())
    for (int i = 0; i < static_cast<int>(icons.size()); ++i)
      if (QIcon themed = ToolbarThemeIcon(i); !themed.isNull()) icons[static_cast<std::size_t>(i)] = themed;
  // Only the bar's popups are walked; a command placed straight on the bar gets no icon here.
  for (QAction* top : bar.actions())
    if (top->menu()) GiveMenuIcons(top->menu(), icons);
}

}  // namespace

// Only hosts that need no frame models are made here; everything that reads the frame's models
// waits for AttachModels.
MainWindow::MainWindow(AppContext& ctx, app::MainFrame& frame, std::function<void()> listsLoaded)
    : ctx_(ctx), frame_(frame), listsLoaded_(std::move(listsLoaded)) {
  setWindowTitle(QStringLiteral("Tavi"));
  setObjectName(QStringLiteral("TaviMainWindow"));
  setAcceptDrops(true);

  area_ = new QMdiArea;
  area_->setViewMode(QMdiArea::SubWindowView);
  area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  // The factory asks for the home page and the private profile through callbacks, so it reads
  // their values at the time it calls them rather than now.
  factory_ = std::make_unique<QtChildWindowFactory>(
      area_, ctx_.profile, [this] { return homePage(); },
      [this]() -> QWebEngineProfile* {
        // Without a privateProfile callback the factory gets null; before AttachModels, downloads_
        // is still null and the profile is returned unwatched.
        QWebEngineProfile* profile = ctx_.privateProfile ? ctx_.privateProfile() : nullptr;
        // Its downloads join the list of this run only.
        if (profile && downloads_) downloads_->WatchOffTheRecord(profile);
        return profile;
      });
  factory_->SetLastPrivateClosed([this] {
    if (ctx_.privateWindowsClosed) ctx_.privateWindowsClosed();
  });
  // history_ is declared before favorites_ and address_, which keep a raw pointer to it, so it is
  // destroyed after both.
  history_ = std::make_unique<SqlHistoryListingStore>(ToQ(ctx_.paths.profileFolder + "History.sqlite"));
  favorites_ = std::make_unique<FavoritesHost>(*this, ctx_, frame_, history_.get());
  output_ = std::make_unique<OutputHost>(*this, ctx_, frame_);
  pages_ = std::make_unique<PageUiHost>(*this);
  address_ = std::make_unique<AddressBarHost>(*this, ctx_, history_.get(),
                                              [this] { return static_cast<QWidget*>(activeView()); });
  passwordPrompt_ = std::make_unique<QtPasswordPrompt>(ctx_.language, this);
  stickyPrompt_ = std::make_unique<QtStickyNamePrompt>(ctx_.language, this);
  // The frame's protection is reached through a callback rather than bound as a reference now.
  arrangement_ = new QtFrameArrangement(*this, *area_, [this] { return &frame_.protection(); });
  proxyDialogs_ = std::make_unique<QtProxyDialogs>(ctx_.language, ctx_.frameUi, [this] { return this; });
  utilityUi_ = std::make_unique<QtUtilityUi>(QtUtilityUi::Deps{
      ctx_.language, ctx_.router, [this] { return frame_.CurrentContext(); }, [this] { return this; },
      [this]() -> QWidget* {
        // Null while the bars don't exist yet or after ReleaseModels has freed them.
        return bars_ && bars_->toolbar() ? static_cast<QWidget*>(bars_->toolbar()->ButtonFor(commands::ToInt(commands::CommandId::UtilitiesButton))) : nullptr;
      }});
}

// The widgets over the frame's models: the tab bar, the address bar, the
// bands and the status bar, the menus and the keys.
void MainWindow::AttachModels() {
  windows::WindowList& list = frame_.windowList();
  // Example: with window A maximised and active, a request to show B's page leaves it hidden; with
  // no active or no maximised window it follows `visible` as given.
  frame_.protection().SetViewVisibility([this](windows::ChildFrame& frame, bool visible) {
    QWebEngineView* page = ViewOf(&frame);
    if (!page) return;
    // Shown again only where pages are shown: not behind a maximised window.
    QMdiSubWindow* active = area_->activeSubWindow();
    page->setVisible(visible && (!active || !active->isMaximized() || page == activeView()));
  });
  address_->Attach(frame_.address());
  // Made before SetControlSetup, whose callback uses it for each control it sets up.
  pageRequests_ = std::make_unique<PageRequestsHost>(frame_.pages(), ctx_.language);
  factory_->SetControlSetup([this](WebEngineControl& control) {
    pageRequests_->Attach(control);
    favorites_->WatchPage(control);
  });

  // The tab bar shows the window list's tab model; its menu request opens ShowTabMenu.
  tabBar_ = new TabBarWidget(list.tabs());
  connect(tabBar_, &TabBarWidget::tabMenuRequested, this, &MainWindow::ShowTabMenu);
  address_->AcceptTabDrops(tabBar_);

  // The tab bar sits above or below the windows ("TabPos").
  auto* central = new QWidget;
  // The area takes all spare height (stretch 1); the find bar and the tab bar keep their own
  // sizes.
  centralLayout_ = new QVBoxLayout(central);
  centralLayout_->setContentsMargins(0, 0, 0, 0);
  centralLayout_->setSpacing(0);
  centralLayout_->addWidget(area_, 1);
  // The find bar sits under the pages.
  centralLayout_->addWidget(pages_->findBar());
  setCentralWidget(central);
  // Needs the layout and the tab bar both in place, otherwise PlaceTabBar returns without placing
  // it.
  PlaceTabBar(list.tabs().Style().tabsAtTop);

  // The three bands are added before anything is attached to the status bar, and RestoreBands runs
  // only after all of them and the downloads are attached.
  bars_ = std::make_unique<ToolbarHost>(*this, ctx_, frame_.skins(), list, [this] { return frame_.CurrentContext(); });
  bars_->AddBand(chrome::band_id::kToolBar, bars_->toolbar());
  bars_->AddBand(chrome::band_id::kAddressBar, address_->bar());
  bars_->AddBand(chrome::band_id::kSystemBar, bars_->systemBar());
  bars_->UtilitiesChanged(frame_.utilities().Buttons());
  favorites_->Attach(*bars_);
  output_->Attach(*bars_->statusBar());
  // Made after bars_ because it attaches to the status bar; from here on the private-profile
  // callback also registers off-the-record profiles with it.
  downloads_ = std::make_unique<DownloadManager>(DownloadManager::Deps{
      this, ctx_.profile, ctx_.options, ctx_.language, frame_.services().ui, frame_.services().processes,
      ctx_.registry,
      [this] { return &frame_.downloadTools(); }, ctx_.settingsChanged,
      ToQ(ctx_.paths.profileFolder + "Downloads.sqlite")});
  downloads_->Attach(*bars_->statusBar());
  bars_->RestoreBands();
  // No utilities: their bar takes no row.
  if (QToolBar* external = bars_->externalToolBar(); external && external->actions().isEmpty()) external->hide();

  // Both compute the command context afresh through the frame each time a command runs.
  menus_ = new MenuBuilder(ctx_.router, [this] { return frame_.CurrentContext(); }, this);
  keys_ = new AcceleratorKeys(this, ctx_.router, [this] { return frame_.CurrentContext(); });
  // Pop-ups the program fills as they open: titles are shown as they are ("&" is no mnemonic).
  for (const char* name : {commands::popup::kWindowList, commands::popup::kUndoClose, commands::popup::kTranslate,
                           commands::popup::kWebProxy, commands::popup::kUtilities, commands::popup::kGroups,
                           commands::popup::kAddToGroup, commands::popup::kSkins}) {
    // Only the window list and the undo-close list get their item texts passed through
    // MenuItemText.
    const bool titles = std::string(name) == commands::popup::kWindowList || std::string(name) == commands::popup::kUndoClose;
    menus_->SetDynamicItems(name, [this, name, titles] {
      // A popup the frame has no items for shows no dynamic entries.
      std::vector<commands::MenuItem> items = frame_.DynamicItems(name).value_or(std::vector<commands::MenuItem>{});
      if (titles)
        for (commands::MenuItem& item : items) item.text = FromQ(MenuItemText(item.text));
      return items;
    });
  }
  // The Go button's arrow: the web proxies and translations.
  QMenu* goMenu = address_->bar()->goMenu();
  // The Go menu is cleared and rebuilt on every opening, so it always shows the frame's current
  // dropdown items with their current states.
  connect(goMenu, &QMenu::aboutToShow, this, [this, goMenu] {
    goMenu->clear();
    commands::Menu items;
    items.items = frame_.DropdownItems(commands::ToInt(commands::CommandId::Go)).value_or(std::vector<commands::MenuItem>{});
    menus_->Fill(goMenu, items);
    menus_->RefreshStates(goMenu);
  });
  // Menu items ask the tab bar's icon strip by index; before the tab bar exists they get an empty
  // icon.
  menus_->SetImageProvider([this](int image) { return tabBar_ ? tabBar_->iconStrip().icon(image) : QIcon(); });
  // The option is read at each call, so a changed setting takes effect without reattaching.
  arrangement_->SetTraySwitch([this] { return ctx_.options.minimizeToTray != 0; });
  // Parented to this window, which is how ApplySkin and ReleaseModels find it again with
  // findChild.
  new BusyIcon(BusyIcon::Deps{*this, frame_.skins(), [this] { return ctx_.options.animateIcon != 0; },
                              [this] {
                                for (windows::ChildFrame* f : frame_.windowList().WindowsInTabOrder()) {
                                  // A window without a view counts as -1 and never makes the icon
                                  // busy; a progress of 0 or 100 does, anything outside 0..100
                                  // does not.
                                  const int progress = f->HasView() ? f->view().state().progress : -1;
                                  if (progress >= 0 && progress <= 100) return true;
                                }
                                return false;
                              }},
               this);
  // ApplySkin runs before the menus exist, so its menu-icon step is skipped here; RebuildMenus
  // applies the icons itself.
  ApplySkin();
  RebuildMenus();
}

// True only when the dialog closed with OK and the model also reports its changes as accepted.
bool MainWindow::RunOptionsDialog(settings::OptionsDialogModel& model, address::TypedUrlPage& typedUrls) {
  OptionsDialog dialog(model, &typedUrls, ctx_.language, ctx_.frameUi, this);
  return dialog.exec() == QDialog::Accepted && model.Accepted();
}

void MainWindow::ShowAbout(const app::AboutInfo& about) {
  AboutDialog dialog(about, ctx_.language, this);
  dialog.exec();
}

bool MainWindow::RunInternetOptions(app::InternetOptionsModel& model) {
  InternetOptionsDialog dialog(model, ctx_.language, ctx_.frameUi, this);
  return dialog.exec() == QDialog::Accepted && model.Accepted();
}

void MainWindow::ShowDownloads() {
  // The window is made to exist and shown first, then brought to the front and given focus.
  downloads_->ShowWindow();
  DownloadsWindow* w = downloads_->window();
  w->raise();
  w->activateWindow();
}

void MainWindow::PlaceTabBar(bool atTop) {
  // Before AttachModels (or after ReleaseModels) there is nothing to place.
  if (!centralLayout_ || !tabBar_) return;
  centralLayout_->removeWidget(tabBar_);
  // Above the window area, or at the very bottom (under the find bar).
  centralLayout_->insertWidget(atTop ? centralLayout_->indexOf(area_) : centralLayout_->count(), tabBar_);
  tabBar_->show();
}

// The skin's pictures and colours for every skinned element, then the layout.
void MainWindow::ApplySkin() {
  const chrome::SkinManager& skin = frame_.skins();
  // A key missing from the skin's TOOLBAR section gives an empty path, which each element below
  // takes as "use the default".
  const auto skinPath = [&skin](const char* key) {
    const std::string relative = skin.GetSkinString("TOOLBAR", key, "");
    return relative.empty() ? QString() : ToQ((skin.SkinFolder() / relative).string());
  };
  if (tabBar_) {
    const QString strip = skinPath("TAB_IMAGE_PATH");
    // An empty path means the tab bar's default strip rather than a bitmap.
    tabBar_->setIconStrip(strip.isEmpty() ? TabIconStrip() : TabIconStrip::FromBitmap(strip));
  }
  if (address_) address_->bar()->SetGoPicture(skinPath("ADDRESSBAR_IMAGE_PATH"));
  SetFavoritesBarImages(skinPath("FAV_IMAGE_PATH"));
  RefreshFavoritesBarImages(*this);
  if (bars_) bars_->ApplySkin();
  if (auto* busy = findChild<BusyIcon*>()) busy->ReloadSkin();
  // Skipped until the menus exist, since the icons go onto the menu bar's actions.
  if (menus_) ApplyMenuIcons(*menuBar(), frame_.skins(), ctx_.language, ctx_.paths.programFolder);
  // Activating the layout resizes the widgets now for the skin's new sizes instead of waiting for
  // the next layout pass.
  if (centralWidget() && centralWidget()->layout()) centralWidget()->layout()->activate();
  update();
}

MainWindow::~MainWindow() { ReleaseModels(); }

// Each pointer it frees is reset or set to null, which is what the null checks in the other
// methods rely on after release.
void MainWindow::ReleaseModels() {
  delete findChild<BusyIcon*>();  // it reads the frame's windows
  if (arrangement_) arrangement_->Release();
  favorites_.reset();
  downloads_.reset();
  output_.reset();
  utilityUi_.reset();
  if (keys_) {
    delete keys_;
    keys_ = nullptr;
  }
  if (menus_) {
    // The menu bar's actions are cleared before their builder is deleted.
    menuBar()->clear();
    delete menus_;
    menus_ = nullptr;
  }
  bars_.reset();
  address_.reset();
  if (tabBar_) {
    tabBar_->hide();
    // Detached from its parent before deleting it.
    tabBar_->setParent(nullptr);
    delete tabBar_;
    tabBar_ = nullptr;
  }
}

void MainWindow::RebuildMenus() {
  // Nothing to build before AttachModels has made the builder.
  if (!menus_) return;
  commands::Menu menu = commands::MainMenu();
  ctx_.language.TranslateMenu(menu, "MENU_MAIN");
  // Runs after translation so it works on the translated texts.
  commands::FreeAcceleratorMnemonics(menu);
  menuBar()->clear();
  menus_->Fill(menuBar(), menu);
  ApplyMenuIcons(*menuBar(), frame_.skins(), ctx_.language, ctx_.paths.programFolder);
  // Told last, after the new menus and their icons exist.
  if (favorites_) favorites_->MenusRebuilt(*menus_);
}

void MainWindow::ShowTabMenu(quint64 window, const QPoint& globalPos) {
  // A tab whose window is no longer in the list gets no menu.
  if (!frame_.windowList().Find(window)) return;
  QMenu menu(this);
  // The context is taken once when the menu opens, so its commands act on that tab even if the
  // active window changes while it is open.
  const commands::CommandContext context = frame_.TabMenuContext();
  // A local builder, so filling this menu leaves the main menu builder's tracked popups and
  // actions untouched.
  MenuBuilder builder(ctx_.router, [context] { return context; });
  builder.SetDynamicItems(commands::popup::kAddToGroup, [this] {
    return frame_.DynamicItems(commands::popup::kAddToGroup).value_or(std::vector<commands::MenuItem>{});
  });
  builder.Fill(&menu, frame_.windowList().tabs().TabMenu());
  builder.RefreshStates(&menu);
  menu.exec(globalPos);
}

// --- app::MainWindowUi -------------------------------------------------------------------

platform::ChildWindowFactory& MainWindow::ChildWindows() { return *factory_; }
windows::FrameArrangement& MainWindow::Arrangement() { return *arrangement_; }
windows::PasswordPrompt& MainWindow::PasswordPrompt() { return *passwordPrompt_; }
windows::StickyNamePrompt& MainWindow::StickyNamePrompt() { return *stickyPrompt_; }
address::AddressUi& MainWindow::AddressUi() { return *address_; }
bool MainWindow::RunFilterSheet(filter::FilterSheet& sheet) { return FilterSheetDialog::Run(sheet, ctx_.language, this); }
std::optional<std::vector<std::string>> MainWindow::ChoosePagesToResume(const std::vector<std::string>& pages) {
  return ResumePagesDialog::Run(ctx_.language, pages, this);
}
proxy::ProxyDialogs& MainWindow::ProxyDialogs() { return *proxyDialogs_; }
system::UtilityUi& MainWindow::UtilityUi() { return *utilityUi_; }
output::OutputUi& MainWindow::Output() { return *output_; }
app::PageUi& MainWindow::Pages() { return *pages_; }

bool MainWindow::ProgramExists(const std::string& program) const {
  const QString name = ToQ(program);
  // A name with a slash is taken as a path and must be an executable file; a bare name such as
  // "gimp" is looked up in the PATH search.
  if (name.contains(QLatin1Char('/'))) {
    const QFileInfo info(name);
    return info.isFile() && info.isExecutable();
  }
  return !QStandardPaths::findExecutable(name).isEmpty();
}

void MainWindow::UtilitiesChanged() {
  // The menu is filled as it opens; the tool bar's buttons follow the list.
  if (bars_) bars_->UtilitiesChanged(frame_.utilities().Buttons());
}

void MainWindow::SetMessageText(const std::string& text) {
  if (bars_) bars_->statusBar()->SetMessage(text);
}

void MainWindow::SetProgress(int percent) {
  if (bars_) bars_->statusBar()->SetProgress(percent);
}

void MainWindow::SetSecure(bool secure) {
  if (bars_) bars_->statusBar()->SetSecure(secure);
}

void MainWindow::UpdateSystemButtons() {
  if (bars_ && bars_->systemBar()) bars_->systemBar()->RefreshStates();
}

void MainWindow::UpdateStatusPanes() {
  if (bars_) bars_->statusBar()->UpdatePanes();
}

void MainWindow::LeaveFullScreen() {
  // The arrangement is told first; the window leaves full screen only if it really is in it.
  arrangement_->SetFullScreen(false);
  if (isFullScreen()) showNormal();
}

std::vector<int> MainWindow::NormalRect() const {
  // geometry() is the client area without the window frame, returned as left, top, width, height.
  const QRect g = geometry();
  return {g.left(), g.top(), g.width(), g.height()};
}

void MainWindow::Show(bool maximised) {
  if (maximised) showMaximized();
  else show();
}

void MainWindow::SaveBarRecords(settings::IniDocument& store) {
  if (favorites_) favorites_->StoreExplorerBar();
  if (output_) output_->StoreWindows();
  // The status bar's visibility goes under section "Bands", key "Status", as 1 or 0.
  store.PutInt("Bands", "Status", statusBar()->isVisible() ? 1 : 0);
  if (bars_) bars_->SaveBands(store);
}

bool MainWindow::ProxyInUse() const {
  // Both NoProxy and DefaultProxy count as no proxy; only an explicitly set application proxy
  // counts.
  return QNetworkProxy::applicationProxy().type() != QNetworkProxy::NoProxy &&
         QNetworkProxy::applicationProxy().type() != QNetworkProxy::DefaultProxy;
}

// The path is opened by the desktop's handler for that file, not started as a child process.
void MainWindow::StartProgram(const std::string& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(path))); }

void MainWindow::SwitchContentFilter(bool on) {
  if (ctx_.switchContentFilter) ctx_.switchContentFilter(on);
}

void MainWindow::FilterListsLoaded() {
  if (listsLoaded_) listsLoaded_();
}

std::optional<std::string> MainWindow::ClipboardText() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // No clipboard gives nullopt; an empty clipboard gives an empty string instead.
  if (!clipboard) return std::nullopt;
  return FromQ(clipboard->text().trimmed());
}

bool MainWindow::StartNewInstance(const std::string& programFolder) {
  QStringList args;
  // Without a program folder the new process gets no arguments and uses its default folder.
  if (!programFolder.empty()) args << QStringLiteral("--home") << ToQ(programFolder);
  // Runs the same executable detached, with "." as its working folder; the result tells only
  // whether it could be started.
  return QProcess::startDetached(QCoreApplication::applicationFilePath(), args, QStringLiteral("."));
}

void MainWindow::ToggleHidden() { arrangement_->ToggleHidden(); }

platform::HistoryStore* MainWindow::History() { return history_.get(); }

void MainWindow::NoteTitle(const std::string& url, const std::string& title) {
  // Empty URLs or titles are not written to the history.
  if (history_ && !url.empty() && !title.empty()) history_->SetTitle(url, title);
}

app::FavoritesUi& MainWindow::Favorites() { return *favorites_; }

// --- Widgets -------------------------------------------------------------------------------

std::optional<int> MainWindow::AskRefreshSeconds(int current) {
  bool ok = false;
  const QString title = QStringLiteral("Set Refresh Frequency");
  // The current value is clamped into the allowed 1..10000 range as the start value, e.g. 0 shows
  // 1 and 50000 shows 10000.
  const int seconds = QInputDialog::getInt(
      this, title, QStringLiteral("Refresh every (seconds)\nNote: Don't set too short refresh interval."),
      std::clamp(current, 1, 10000), 1, 10000, 1, &ok);
  // Cancel gives nullopt rather than a number.
  if (!ok) return std::nullopt;
  return seconds;
}

std::optional<view::CursorSpot> MainWindow::CursorOverWindow(uint64_t window) const {
  QWebEngineView* view = ViewOf(frame_.windowList().Find(window));
  // An unknown window, a page-less window or a hidden page gives nullopt.
  if (!view || !view->isVisible()) return std::nullopt;
  // The position is relative to the page and may lie outside it, e.g. negative when the cursor is
  // left of or above the page; the width and height let the caller test that.
  const QPoint at = view->mapFromGlobal(QCursor::pos());
  return view::CursorSpot{at.x(), at.y(), view->width(), view->height()};
}

view::ScrollBarMetrics MainWindow::ScrollBarSize() const {
  // The style's one scroll bar extent serves both the vertical bar's width and the horizontal
  // bar's height.
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return view::ScrollBarMetrics{extent, extent};
}

QWebEngineView* MainWindow::ViewOf(windows::ChildFrame* frame) const {
  if (!frame) return nullptr;
  // Every ChildFrame's window is taken to be a QtChildWindow; this cast has no check.
  return static_cast<QtChildWindow&>(frame->window()).webControl().view();
}

std::vector<QWebEngineView*> MainWindow::views() const {
  std::vector<QWebEngineView*> out;
  for (windows::ChildFrame* f : frame_.windowList().WindowsInTabOrder()) out.push_back(ViewOf(f));
  return out;
}

QWebEngineView* MainWindow::activeView() const { return ViewOf(frame_.windowList().ActiveWindow()); }

void MainWindow::wheelEvent(QWheelEvent* event) {
  QWebEngineView* view = activeView();
  // Ignoring the event lets it go on to the parent when there is no visible page to scroll.
  if (!view || !view->isVisible()) {
    event->ignore();
    return;
  }
  // The page's own widget takes it as if the wheel had turned over the page's middle.
  QWidget* target = view->focusProxy() ? view->focusProxy() : view;
  // Example: an 800 x 600 page widget gets the turn at local (400, 300), with the global point
  // mapped from there.
  const QPointF at = QRectF(target->rect()).center();
  QWheelEvent copy(at, QPointF(target->mapToGlobal(at.toPoint())), event->pixelDelta(), event->angleDelta(),
                   event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source());
  QCoreApplication::sendEvent(target, &copy);
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags carrying URLs are accepted; anything else is refused at entry.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(FromQ(url.toLocalFile()));
  // Ctrl is read from the keyboard at the moment of the drop, not from the drag's own state.
  const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
  frame_.windowList().DropFiles(paths, ctrl);
  event->acceptProposedAction();
}

void MainWindow::CloseForSessionEnd() {
  // The flag must be set before close(), because closeEvent passes it to the frame.
  sessionEnding_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // When the frame refuses, the close is ignored and the window stays open.
  if (!frame_.Close(sessionEnding_)) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace tavi::qt
