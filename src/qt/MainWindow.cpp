#include "MainWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "MenuBuilder.h"
#include "QtCommandActions.h"
#include "QtPlatform.h"
#include "commands/CommandId.h"
#include "commands/Menus.h"
#include "platform/Registry.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "settings/Passes.h"
#include "settings/SettingsSaver.h"

namespace tavi::qt {

using commands::CommandId;
using commands::ToInt;

namespace {
constexpr CommandId kWindowCommands[] = {CommandId::NewBlank, CommandId::NewCurrentPage, CommandId::NewHomePage,
                                         CommandId::NewWindow, CommandId::Exit, CommandId::About};
}  // namespace

QUrl AddressToUrl(const std::string& address) {
  const QString text = ToQ(address).trimmed();
  if (text.isEmpty()) return QUrl(QStringLiteral("about:blank"));
  if (text.startsWith(QLatin1String("about:"))) return QUrl(text);
  return QUrl::fromUserInput(text, QDir::currentPath(), QUrl::AssumeLocalFile);
}

MainWindow::MainWindow(AppContext& ctx) : ctx_(ctx) {
  setWindowTitle(QStringLiteral("Tavi"));
  setObjectName(QStringLiteral("TaviMainWindow"));
  area_ = new QMdiArea(this);
  area_->setViewMode(QMdiArea::TabbedView);
  area_->setTabsClosable(true);
  area_->setTabsMovable(true);
  area_->setDocumentMode(true);
  setCentralWidget(area_);
  statusBar()->showMessage(QString());
  for (CommandId id : kWindowCommands) ctx_.router.Register(*this, id);
  menus_ = new MenuBuilder(ctx_.router, [this] { return CurrentContext(); }, this);
  keys_ = new AcceleratorKeys(this, ctx_.router, [this] { return CurrentContext(); });
  BuildMenus();
  ctx_.language.AddListener(this);
}

MainWindow::~MainWindow() {
  ctx_.language.RemoveListener(this);
  ctx_.router.Unregister(*this);
}

void MainWindow::BuildMenus() {
  commands::Menu menu = commands::MainMenu();
  ctx_.language.TranslateMenu(menu, "MENU_MAIN");
  menuBar()->clear();
  menus_->Fill(menuBar(), menu);
}

commands::CommandContext MainWindow::CurrentContext() const { return {}; }

void MainWindow::OnLanguageChanged() { BuildMenus(); }

QMdiSubWindow* MainWindow::OpenWindow(const QUrl& url, bool activate) {
  auto* view = new QWebEngineView;
  auto* page = new QWebEnginePage(ctx_.profile, view);
  view->setPage(page);
  auto* sub = area_->addSubWindow(view);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(url.toDisplayString());
  connect(view, &QWebEngineView::titleChanged, sub, [sub](const QString& title) {
    if (!title.isEmpty()) sub->setWindowTitle(title);
  });
  QMdiSubWindow* previous = area_->activeSubWindow();
  sub->showMaximized();
  if (!activate && previous) area_->setActiveSubWindow(previous);
  view->load(url);
  return sub;
}

void MainWindow::OpenAddress(const std::string& address, bool forceActivate) {
  OpenWindow(AddressToUrl(address), forceActivate || ctx_.options.activeNew != 0 || !area_->activeSubWindow());
}

std::string MainWindow::homePage() const {
  auto start = ctx_.registry.GetString(settings::kBrowserMainKey, "Start Page");
  if (start && !start->empty()) return *start;
  return ctx_.welcomeAddress.empty() ? std::string("about:blank") : ctx_.welcomeAddress;
}

bool MainWindow::ExecuteCommand(int id) { return ctx_.router.Execute(id, CurrentContext()); }

bool MainWindow::Execute(int id, const commands::CommandContext&) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::NewBlank: OpenWindow(QUrl(QStringLiteral("about:blank")), true); return true;
    case CommandId::NewHomePage: OpenWindow(AddressToUrl(homePage()), true); return true;
    case CommandId::NewCurrentPage: {
      QWebEngineView* view = activeView();
      OpenWindow(view ? view->url() : QUrl(QStringLiteral("about:blank")), true);
      return true;
    }
    case CommandId::NewWindow:
      switch (ctx_.options.newWindow) {
        case 0: return Execute(ToInt(CommandId::NewBlank), {});
        case 1: return Execute(ToInt(CommandId::NewHomePage), {});
        case 2: return Execute(ToInt(CommandId::NewCurrentPage), {});
        default: return false;
      }
    case CommandId::Exit: close(); return true;
    case CommandId::About:
      ctx_.frameUi.MessageBox("Tavi " TAVI_VERSION "\nA tabbed web browser.", platform::MsgButtons::Ok,
                              platform::MsgIcon::Information);
      return true;
    default: return false;
  }
}

commands::CommandState MainWindow::Query(int id) const {
  for (CommandId known : kWindowCommands)
    if (ToInt(known) == id) return {true, false, std::nullopt};
  return {};
}

void MainWindow::PostCommand(int id) {
  ctx_.poster.Post([this, id] { ExecuteCommand(id); });
}

void MainWindow::SendCommand(int id) { ExecuteCommand(id); }

void MainWindow::OpenStartupFavorites(const std::string&, bool) {
  // Favorites folders open once the favorites are built.
}

void MainWindow::OpenStartupGroup(const std::string&) {
  // Groups open once groups are built.
}

void MainWindow::PostDeferredStartup() {
  ctx_.poster.Post([this] { emit deferredStartupDone(); });
}

bool MainWindow::LivesInTray() const { return ctx_.options.sysTray != 0; }

void MainWindow::NavigateActiveOrNew(const std::string& address) {
  if (QWebEngineView* view = activeView()) view->load(AddressToUrl(address));
  else OpenWindow(AddressToUrl(address), true);
  ctx_.frameUi.BringToFront();
}

QWebEngineView* MainWindow::activeView() const {
  QMdiSubWindow* sub = area_->activeSubWindow();
  if (!sub && !area_->subWindowList().isEmpty()) sub = area_->subWindowList().constLast();
  return sub ? qobject_cast<QWebEngineView*>(sub->widget()) : nullptr;
}

std::vector<QWebEngineView*> MainWindow::views() const {
  std::vector<QWebEngineView*> out;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder))
    if (auto* v = qobject_cast<QWebEngineView*>(sub->widget())) out.push_back(v);
  return out;
}

void MainWindow::SaveAtExit() {
  settings::IniDocument& s = ctx_.settings;
  const bool maximised = isMaximized();
  if (!maximised && !isMinimized() && !isFullScreen()) {
    const QRect g = geometry();
    s.PutInt("Settings", "top", g.top());
    s.PutInt("Settings", "left", g.left());
    s.PutInt("Settings", "width", g.width());
    s.PutInt("Settings", "Height", g.height());
  }
  s.PutInt("Settings", "Zoomed", maximised ? 1 : 0);
  s.PutInt("Settings", "Running", 0);
  ctx_.saver.SaveAtExit(ctx_.options, ctx_.sectionWriters());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    closing_ = true;
    SaveAtExit();
    area_->closeAllSubWindows();
  }
  event->accept();
}

}  // namespace tavi::qt
