#include "MainWindow.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QWheelEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "AddressBar.h"
#include "AddressBarHost.h"
#include "FilterSheetDialog.h"
#include "MenuBuilder.h"
#include "PasswordDialog.h"
#include "QtChildWindows.h"
#include "QtCommandActions.h"
#include "QtPlatform.h"
#include "SystemButtonsBar.h"
#include "StickyNameDialog.h"
#include "StatusBarWidget.h"
#include "TabBarWidget.h"
#include "QtFrameArrangement.h"
#include "Toolbar.h"
#include "ToolbarHost.h"
#include "commands/CommandId.h"
#include "commands/CommandTable.h"
#include "commands/Menus.h"
#include "platform/Registry.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "settings/Passes.h"
#include "settings/SettingsSaver.h"
#include "view/BrowserView.h"
#include "windows/Lifecycle.h"
#include "windows/TabMenuCommands.h"
#include "windows/WindowCommands.h"
#include "windows/WindowList.h"

namespace tavi::qt {

using commands::CommandId;
using commands::ToInt;

class TabMenuTarget : public windows::TabMenuCommands {
 public:
  TabMenuTarget(windows::WindowList& list, AddressBarHost& address, filter::FilterCommands& filters)
      : TabMenuCommands(list), list_(list), address_(address), filters_(filters) {}
  // "Assign Alias..." and "Assign Shortcut..." belong to address handling,
  // "Add to Popup Filter" to the filters.
  bool Execute(int id, const commands::CommandContext& context) override {
    if (id == ToInt(CommandId::TabAddToPopupFilter)) {
      windows::ChildFrame* f = list_.Find(list_.tabs().MenuWindow());
      return f && f->HasView() && filters_.ExecuteForWindow(id, f->view());
    }
    if (!address::AddressCommands::IsTabCommand(id)) return TabMenuCommands::Execute(id, context);
    windows::ChildFrame* frame = list_.Find(list_.tabs().MenuWindow());
    return frame && address_.commands().ExecuteTabCommand(id, frame->pageTitle, frame->view().state().currentUrl);
  }
  commands::CommandState Query(int id) const override {
    if (id == ToInt(CommandId::TabAddToPopupFilter)) {
      windows::ChildFrame* f = list_.Find(list_.tabs().MenuWindow());
      if (!f || !f->HasView()) return {};
      return filters_.QueryForWindow(id, f->view());
    }
    if (!address::AddressCommands::IsTabCommand(id)) return TabMenuCommands::Query(id);
    return {list_.Find(list_.tabs().MenuWindow()) != nullptr, false, std::nullopt};
  }

 private:
  windows::WindowList& list_;
  AddressBarHost& address_;
  filter::FilterCommands& filters_;
};

// The commands of the active browser window. Those whose features are built
// answer here; the others stay disabled.
class ActiveViewTarget : public commands::CommandTarget {
 public:
  ActiveViewTarget(windows::WindowList& list, filter::FilterCommands& filters) : list_(list), filters_(filters) {}
  static void RegisterWith(commands::CommandRouter& router) {
    for (const commands::CommandDescriptor& d : commands::AllCommands())
      if (d.scope == commands::Scope::ActiveView)
        router.RegisterWindowCommands(commands::Scope::ActiveView, d.id, d.id);
  }
  bool Execute(int id, const commands::CommandContext&) override {
    windows::ChildFrame* f = list_.ActiveWindow();
    if (!f || !f->HasView()) return false;
    if (id == ToInt(CommandId::AutoPopupFilter)) return filters_.ExecuteForWindow(id, f->view());
    if (id == ToInt(CommandId::Back)) {
      f->view().GoBackBy(1);
      return true;
    }
    if (id == ToInt(CommandId::Forward)) {
      f->view().GoForwardBy(1);
      return true;
    }
    return false;
  }
  commands::CommandState Query(int id) const override {
    windows::ChildFrame* f = list_.ActiveWindow();
    if (!f || !f->HasView()) return {};
    if (id == ToInt(CommandId::AutoPopupFilter)) return filters_.QueryForWindow(id, f->view());
    if (id == ToInt(CommandId::Back)) return {f->view().control().CanGoBack(), false, std::nullopt};
    if (id == ToInt(CommandId::Forward)) return {f->view().control().CanGoForward(), false, std::nullopt};
    return {};
  }

 private:
  windows::WindowList& list_;
  filter::FilterCommands& filters_;
};

namespace {
constexpr CommandId kFrameCommands[] = {CommandId::Exit, CommandId::About};
}  // namespace

MainWindow::MainWindow(AppContext& ctx) : ctx_(ctx), popupFilter_(ctx.clock, ctx.settings) {
  setWindowTitle(QStringLiteral("Tavi"));
  setObjectName(QStringLiteral("TaviMainWindow"));
  setAcceptDrops(true);

  area_ = new QMdiArea;
  area_->setViewMode(QMdiArea::SubWindowView);
  area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  factory_ = std::make_unique<QtChildWindowFactory>(area_, ctx_.profile, [this] { return homePage(); });
  windows_ = std::make_unique<windows::WindowList>(windows::WindowList::Deps{
      ctx_.options, ctx_.language, *factory_, ctx_.clock, ctx_.poster, ctx_.timers, *this, ctx_.settingsChanged});
  windows_->RegisterCommands(ctx_.router);
  address_ = std::make_unique<AddressBarHost>(
      *this, ctx_, *windows_, [this] { return static_cast<QWidget*>(activeView()); },
      [this](int id) { ExecuteCommand(id); });
  filterCommands_ = std::make_unique<filter::FilterCommands>(filter::FilterCommands::Deps{
      ctx_.options, ctx_.filters, ctx_.frameUi, [this](int n) { return ctx_.language.GetString(n); },
      [this]() -> filter::FilterWindow* {
        windows::ChildFrame* f = windows_->ActiveWindow();
        return f && f->HasView() ? &f->view() : nullptr;
      },
      ctx_.settingsChanged, ctx_.switchContentFilter,
      [this](filter::FilterSheet& sheet) { return FilterSheetDialog::Run(sheet, ctx_.language, this); }});
  filterCommands_->RegisterWith(ctx_.router);
  tabMenuTarget_ = std::make_unique<TabMenuTarget>(*windows_, *address_, *filterCommands_);
  activeViewTarget_ = std::make_unique<ActiveViewTarget>(*windows_, *filterCommands_);
  ActiveViewTarget::RegisterWith(ctx_.router);
  windows::TabMenuCommands::RegisterWith(ctx_.router);
  // Window lifecycle: password protection guards every activation.
  passwordPrompt_ = std::make_unique<QtPasswordPrompt>(ctx_.language, this);
  stickyPrompt_ = std::make_unique<QtStickyNamePrompt>(ctx_.language, this);
  guard_ = std::make_unique<windows::ProtectionGuard>(*windows_, *passwordPrompt_, ctx_.frameUi);
  windows_->SetActivationGate(guard_.get());
  guard_->SetViewVisibility([this](windows::ChildFrame& frame, bool visible) {
    QWebEngineView* page = ViewOf(&frame);
    if (!page) return;
    // Shown again only where pages are shown: not behind a maximised window.
    QMdiSubWindow* active = area_->activeSubWindow();
    page->setVisible(visible && (!active || !active->isMaximized() || page == activeView()));
  });
  arrangement_ = new QtFrameArrangement(*this, *area_, *guard_);
  windowCommands_ = std::make_unique<windows::WindowCommands>(windows::WindowCommands::Deps{
      *windows_, ctx_.options, ctx_.frameUi, *guard_, *stickyPrompt_, *arrangement_});
  windowCommands_->RegisterCommands(ctx_.router);
  QtFrameArrangement::ConnectProgramCommands(*windowCommands_, ctx_.paths.programFolder);
  windows_->undo().Load(ctx_.settings);

  tabBar_ = new TabBarWidget(windows_->tabs());
  connect(tabBar_, &TabBarWidget::tabMenuRequested, this, &MainWindow::ShowTabMenu);
  address_->AcceptTabDrops(tabBar_);

  // The tab bar sits above or below the windows ("TabPos").
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (windows_->tabs().Style().tabsAtTop) {
    layout->addWidget(tabBar_);
    layout->addWidget(area_, 1);
  } else {
    layout->addWidget(area_, 1);
    layout->addWidget(tabBar_);
  }
  setCentralWidget(central);

  bars_ = std::make_unique<ToolbarHost>(*this, ctx_, *windows_, [this] { return CurrentContext(); });
  bars_->AddBand(chrome::band_id::kToolBar, bars_->toolbar());
  bars_->AddBand(chrome::band_id::kAddressBar, address_->bar());
  bars_->AddBand(chrome::band_id::kSystemBar, bars_->systemBar());
  bars_->RestoreBands();

  for (CommandId id : kFrameCommands) ctx_.router.Register(*this, id);
  menus_ = new MenuBuilder(ctx_.router, [this] { return CurrentContext(); }, this);
  keys_ = new AcceleratorKeys(this, ctx_.router, [this] { return CurrentContext(); });
  arrangement_->Install(*menus_, *windowCommands_, *windows_);
  menus_->SetImageProvider([this](int image) { return tabBar_ ? tabBar_->iconStrip().icon(image) : QIcon(); });
  arrangement_->SetTraySwitch([this] { return ctx_.options.sysTray != 0; });
  BuildMenus();
  ctx_.language.AddListener(this);
}

MainWindow::~MainWindow() {
  ctx_.timers.KillAll(*this);
  ctx_.language.RemoveListener(this);
  ctx_.router.Unregister(*this);
  ctx_.router.Unregister(*windows_);
  if (filterCommands_) ctx_.router.Unregister(*filterCommands_);
  if (windowCommands_) ctx_.router.Unregister(*windowCommands_);
  windows_->SetActivationGate(nullptr);
  windowCommands_.reset();
  bars_.reset();
  address_.reset();
  windows_.reset();  // every window before the factory and the area
  factory_.reset();
}

void MainWindow::BuildMenus() {
  commands::Menu menu = commands::MainMenu();
  ctx_.language.TranslateMenu(menu, "MENU_MAIN");
  menuBar()->clear();
  menus_->Fill(menuBar(), menu);
}

void MainWindow::OnLanguageChanged() { BuildMenus(); }

commands::CommandContext MainWindow::CurrentContext() const {
  commands::CommandContext context;
  if (windows_ && windows_->ActiveWindow()) context.activeView = activeViewTarget_.get();
  return context;
}

void MainWindow::ShowTabMenu(quint64 window, const QPoint& globalPos) {
  if (!windows_->Find(window)) return;
  QMenu menu(this);
  commands::CommandContext context;
  context.tabWindow = tabMenuTarget_.get();
  MenuBuilder builder(ctx_.router, [context] { return context; });
  builder.Fill(&menu, windows_->tabs().TabMenu());
  builder.RefreshStates(&menu);
  menu.exec(globalPos);
}

void MainWindow::OpenAddress(const std::string& address, bool forceActivate) {
  windows_->OpenBrowserWindow(1, 2, address, nullptr, forceActivate ? 1 : 0);
}

void MainWindow::OpenAddresses(const std::vector<std::string>& addresses) {
  windows_->OpenAll(addresses, 0, true);
}

std::string MainWindow::homePage() const {
  auto start = ctx_.registry.GetString(settings::kBrowserMainKey, "Start Page");
  if (start && !start->empty()) return *start;
  return ctx_.welcomeAddress.empty() ? std::string("about:blank") : ctx_.welcomeAddress;
}

bool MainWindow::ExecuteCommand(int id) { return ctx_.router.Execute(id, CurrentContext()); }

bool MainWindow::Execute(int id, const commands::CommandContext&) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::Exit: close(); return true;
    case CommandId::About:
      ctx_.frameUi.MessageBox("Tavi " TAVI_VERSION "\nA tabbed web browser.", platform::MsgButtons::Ok,
                              platform::MsgIcon::Information);
      return true;
    default: return false;
  }
}

commands::CommandState MainWindow::Query(int id) const {
  for (CommandId known : kFrameCommands)
    if (ToInt(known) == id) return {true, false, std::nullopt};
  return {};
}

void MainWindow::PostCommand(int id) {
  ctx_.poster.Post([this, id] { ExecuteCommand(id); });
}

void MainWindow::SendCommand(int id) { ExecuteCommand(id); }

bool MainWindow::NextTabInsertion() const { return ctx_.options.nextTab != 0; }
void MainWindow::SetNextTabInsertion(bool on) { ctx_.options.nextTab = on ? 1 : 0; }

void MainWindow::OpenStartupFavorites(const std::string&, bool) {
  // Favorites folders open once the favorites are built.
}

void MainWindow::OpenStartupGroup(const std::string&) {
  // Groups open once groups are built.
}

void MainWindow::PostDeferredStartup() {
  ctx_.poster.Post([this] {
    StartStatusTimer();
    emit deferredStartupDone();
  });
}

bool MainWindow::LivesInTray() const { return ctx_.options.sysTray != 0; }

void MainWindow::ToggleHidden() { arrangement_->ToggleHidden(); }

void MainWindow::NavigateActiveOrNew(const std::string& address) {
  if (windows::ChildFrame* active = windows_->ActiveWindow()) {
    active->view().NavigateTo(address);
  } else if (windows::ChildFrame* frame = windows_->OpenBrowserWindow(0, 1, "", nullptr, 0)) {
    frame->view().NavigateTo(address);
  }
  ctx_.frameUi.BringToFront();
}

void MainWindow::SetMessageText(const std::string& text) {
  if (bars_) bars_->statusBar()->SetMessage(text);
}

void MainWindow::SetProgress(int percent) {
  if (bars_) bars_->statusBar()->SetProgress(percent);
}

void MainWindow::SetSecure(bool secure) {
  secure_ = secure;
  if (bars_) bars_->statusBar()->SetSecure(secure);
}

void MainWindow::UpdateSystemButtons() {
  if (bars_ && bars_->systemBar()) bars_->systemBar()->RefreshStates();
}

void MainWindow::StartProgram(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(path)));
}

void MainWindow::SetAddressText(const std::string& text) {
  addressText_ = text;
  if (address_) address_->SetAddressText(text);
}

void MainWindow::FocusAddressField() {
  if (address_) address_->FocusAddressField();
}

std::string MainWindow::DefaultSearchTemplate() const {
  return address_ ? address_->commands().DefaultSearchTemplate() : std::string();
}

void MainWindow::SaveTypedAddresses() {
  if (address_) address_->commands().field().SaveTypedAddresses(ctx_.registry);
}

bool MainWindow::PopupListMatch(const std::string& address) const {
  return ctx_.popupListMatch ? ctx_.popupListMatch(address) : false;
}

QWebEngineView* MainWindow::ViewOf(windows::ChildFrame* frame) const {
  if (!frame) return nullptr;
  return static_cast<QtChildWindow&>(frame->window()).webControl().view();
}

std::vector<QWebEngineView*> MainWindow::views() const {
  std::vector<QWebEngineView*> out;
  for (windows::ChildFrame* f : windows_->WindowsInTabOrder()) out.push_back(ViewOf(f));
  return out;
}

QWebEngineView* MainWindow::activeView() const { return ViewOf(windows_->ActiveWindow()); }

void MainWindow::wheelEvent(QWheelEvent* event) {
  QWebEngineView* view = activeView();
  if (!view || !view->isVisible()) {
    event->ignore();
    return;
  }
  // The page's own widget takes it as if the wheel had turned over the page's middle.
  QWidget* target = view->focusProxy() ? view->focusProxy() : view;
  const QPointF at = QRectF(target->rect()).center();
  QWheelEvent copy(at, QPointF(target->mapToGlobal(at.toPoint())), event->pixelDelta(), event->angleDelta(),
                   event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source());
  QCoreApplication::sendEvent(target, &copy);
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(FromQ(url.toLocalFile()));
  const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
  windows_->DropFiles(paths, ctrl);
  event->acceptProposedAction();
}

void MainWindow::LeaveFullScreen() {
  arrangement_->SetFullScreen(false);
  if (isFullScreen()) showNormal();
}

bool MainWindow::AllowPopup(view::BrowserView& opener) { return opener.AskAutoPopupFilter(popupFilter_); }

bool MainWindow::HasActiveWindow() const { return windows_->ActiveWindow() != nullptr; }

std::vector<int> MainWindow::NormalRect() const {
  const QRect g = geometry();
  return {g.left(), g.top(), g.width(), g.height()};
}

void MainWindow::StopStatusTimers() { ctx_.timers.KillAll(*this); }

bool MainWindow::ProxyInUse() const {
  return QNetworkProxy::applicationProxy().type() != QNetworkProxy::NoProxy &&
         QNetworkProxy::applicationProxy().type() != QNetworkProxy::DefaultProxy;
}

void MainWindow::SaveBarRecords(settings::IniDocument& store) {
  store.PutInt("Bands", "Status", statusBar()->isVisible() ? 1 : 0);
  if (bars_) bars_->SaveBands(store);
}

std::vector<app::OpenPage> MainWindow::OpenPages() const {
  std::vector<app::OpenPage> pages;
  for (windows::ChildFrame* f : windows_->WindowsInTabOrder())
    pages.push_back({f->view().state().currentUrl, f->view().state().closing});
  return pages;
}

void MainWindow::CloseAllWindows() {
  // The program is ending: the closes that follow ask no password.
  windows_->SetActivationGate(nullptr);
  windowCommands_->CloseAllUnlocked();
}

void MainWindow::SaveUndoList(settings::IniDocument& store) { windows_->undo().Save(store); }

void MainWindow::RunSavePass() { ctx_.saver.SaveAtExit(ctx_.options, ctx_.sectionWriters()); }

void MainWindow::StartStatusTimer() { ctx_.timers.SetTimer(*this, app::kStatusTimer, app::kStatusTimerPeriodMs); }

void MainWindow::OnTimer(int id) {
  if (id != app::kStatusTimer) return;
  if (periodicSave_.OnTick(windows_->OpenPagesChanged(), [this] { return OpenPages(); }, ctx_.settings,
                           [this] { ctx_.saver.FlushSettings(); }))
    windows_->ClearOpenPagesChanged();
}

void MainWindow::CloseForSessionEnd() {
  sessionEnding_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    if (!app::CloseMainWindow(*this, ctx_.settings, ctx_.frameUi, sessionEnding_ ? 0 : ctx_.options.confirmExit,
                              [this](int n) { return ctx_.language.GetString(n); })) {
      event->ignore();
      return;
    }
    closing_ = true;
  }
  event->accept();
}

}  // namespace tavi::qt
