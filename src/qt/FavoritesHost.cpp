/*
 * Ties the favorites to the main window. Attach must run first: it creates the background builder,
 * the filler that renders the Favorites menu and the two favorites bars, the site icon cache, the
 * explorer dock and the right-click item menu, then starts the first build and hooks the event
 * loop's idle point for later rebuilds. MenusRebuilt hands the rebuilt Favorites popup to the
 * filler. The remaining methods run the favorites dialogs and file choosers with the window as
 * parent, and report import or export results. The destructor tears these down in a set order.
 */
#include "FavoritesHost.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "AppContext.h"
#include "ExplorerBar.h"
#include "FavoriteItemMenu.h"
#include "SiteIcons.h"
#include "WebEngineControl.h"
#include "FavoritesDialogs.h"
#include "FavoritesMenus.h"
#include "FavoritesWorker.h"
#include "MenuBuilder.h"
#include "QtPlatform.h"
#include "StatusBarWidget.h"
#include "Toolbar.h"
#include "ToolbarHost.h"
#include "app/MainFrame.h"
#include "chrome/BandLayout.h"
#include "commands/Menus.h"
#include "favorites/MenuOrder.h"
#include "settings/Options.h"
#include "windows/OpenRequest.h"
#include "windows/WindowList.h"
#include "commands/MessageId.h"

namespace tavi::qt {

namespace {
// The Favorites menu starts with "&Add To Favorites...", "&Organize Favorites...", a separator and "&Import and Export...".
constexpr int kFixedFavoritesItems = 4;
}  // namespace

FavoritesHost::FavoritesHost(QMainWindow& window, AppContext& ctx, app::MainFrame& frame,
                             platform::HistoryListing* history)
    : QObject(&window), window_(window), ctx_(ctx), frame_(frame), history_(history) {}

FavoritesHost::~FavoritesHost() {
  // The idle hook goes first, so no rebuild starts during teardown; the builder then waits for its
  // worker before anything it uses is destroyed.
  QObject::disconnect(idle_);
  if (builder_) builder_->WaitForWorker();
  // Each widget is deleted here only if its pointer is still set; this happens while the filler
  // that drives the bars still exists.
  if (explorer_) delete explorer_.data();
  if (linksBar_) delete linksBar_.data();
  if (favoritesBar_) delete favoritesBar_.data();
  // The filler drops its pointer to the icon cache before the filler, item menu, icon cache and
  // builder are reset in turn.
  if (filler_) filler_->SetSiteIcons(nullptr);
  filler_.reset();
  itemMenu_.reset();
  siteIcons_.reset();
  builder_.reset();
}

bool FavoritesHost::ShowHidden() const { return ctx_.options.showHiddenFavorites != 0; }

void FavoritesHost::Attach(ToolbarHost& bars) {
  auto context = [this] { return frame_.CurrentContext(); };
  builder_ = std::make_unique<FavoritesBuilder>(frame_.favoritesMenu());
  filler_ = std::make_unique<FavoritesMenuFiller>(FavoritesMenuFiller::Deps{
      frame_.favoritesMenu(), ctx_.router, context,
      [this] { return favorites::BuildSettingsFrom(ctx_.options, ctx_.language); }, [this] { return ShowHidden(); },
      favorites::RegistryOrderSource(ctx_.registry), [this] { return ctx_.options.singleColumnMenus != 0; }});
  // The sites' icons, from the profile's small cache.
  siteIcons_ = std::make_unique<SiteIcons>(ctx_.paths.profileFolder + "SiteIcons/");
  filler_->SetSiteIcons(siteIcons_.get());
  // Each finished build renders the menu and bars; a bar left with no buttons is hidden so it
  // takes no row.
  connect(builder_.get(), &FavoritesBuilder::installed, filler_.get(), [this] {
    filler_->Render();
    // A bar with nothing on it (no links folder, no folders) takes no row.
    for (FavoritesBar* bar : {linksBar_.data(), favoritesBar_.data()})
      if (bar) bar->setVisible(!bar->actions().isEmpty());
  });

  // Both bars are parented to the window, docked at the top, registered as bands and fed by the
  // filler.
  linksBar_ = new FavoritesBar(FavoritesBar::Kind::Links, *filler_, &window_);
  favoritesBar_ = new FavoritesBar(FavoritesBar::Kind::Favorites, *filler_, &window_);
  for (FavoritesBar* bar : {linksBar_.data(), favoritesBar_.data()}) {
    window_.addToolBar(Qt::TopToolBarArea, bar);
    bars.AddBand(bar->bandId(), bar);
    filler_->AttachBar(bar);
    bar->hide();  // until the first build gives it buttons
  }

  // Positional fields; the {} entries leave those callbacks empty.
  ExplorerDeps deps{ctx_.options,
                    ctx_.language,
                    ctx_.registry,
                    ctx_.frameUi,
                    frame_.services().shell,
                    ctx_.router,
                    context,
                    frame_.favoritesRebuild(),
                    frame_.groups(),
                    frame_.FavoritesRoot(),
                    [this] { return ShowHidden(); },
                    history_,
                    [this] { return frame_.HasActiveWindow(); },
                    [this](const std::string& url) {
                      if (auto* f = frame_.windowList().ActiveWindow()) f->view().NavigateTo(url);
                    },
                    [this](const std::string& url) { frame_.windowList().OpenBrowserWindow(windows::OpenRequest::ForAddress(url, windows::Activation::Force)); },
                    [this](const std::string& path) { frame_.StartProgram(path); },
                    [this](const std::vector<favorites::NamedPage>& pages) { frame_.OpenFavoritePages(pages); },
                    {},
                    [this](favorites::GroupUrlDialogModel& m) { return RunGroupUrl(m); },
                    [this](const favorites::PageRef& page) { frame_.favorites().AddToFavorites(page); },
                    {},
                    {},
                    [this] { frame_.SettingsChanged(); },
                    siteIcons_.get()};
  explorer_ = new ExplorerBar(std::move(deps), &window_);
  window_.addDockWidget(Qt::LeftDockWidgetArea, explorer_);
  // Registered with the router and restored from the saved options: the explorer bar's state and
  // its width.
  explorer_->RegisterWith(ctx_.router);
  explorer_->Restore(ctx_.options.expBar, ctx_.options.expWidth);
  // A right-click on an entry of the menus and bars: what the pane's menus
  // offer for one entry.
  itemMenu_ = std::make_unique<FavoriteItemMenu>(explorer_->deps(), [this] { FavoritesChanged(); });
  // The filler passes right-clicks on menu and bar entries to this item menu; changes made through
  // it refresh the favorites pane.
  filler_->SetItemMenu(itemMenu_.get());

  // The first build now; later ones when the favorites changed and the
  // program has been idle for a while.
  const auto request = [this] {
    FavoritesBuildRequest r;
    r.root = frame_.FavoritesRoot();
    r.registryFile = ctx_.paths.registryFile;
    r.showHidden = ShowHidden();
    r.settings = favorites::BuildSettingsFrom(ctx_.options, ctx_.language);
    r.compactFavBar = ctx_.options.compactFavoritesBar != 0;
    return r;
  };
  builder_->Start(request());
  // aboutToBlock fires each time the event loop is about to wait, and the builder decides there
  // whether a rebuild is due.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    idle_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                    [this, request] { builder_->OnIdle(frame_.favoritesRebuild(), request); });
}

void FavoritesHost::MenusRebuilt(MenuBuilder& menus) {
  // Without Attach there is no filler, and nothing is done.
  if (!filler_) return;
  // The first four fixed items of the popup stay; favorites are placed after them.
  if (QMenu* menu = menus.Popup(commands::popup::kFavorites)) filler_->AttachMenu(menu, kFixedFavoritesItems);
}

void FavoritesHost::WatchPage(WebEngineControl& control) {
  QWebEnginePage* page = control.page();
  if (!page) return;
  // Each non-null page icon is stored in the cache under the page's current address.
  connect(page, &QWebEnginePage::iconChanged, this, [this, page](const QIcon& icon) {
    if (siteIcons_ && !icon.isNull()) siteIcons_->Store(page->url(), icon);
  });
}

void FavoritesHost::StoreExplorerBar() {
  if (explorer_) explorer_->StoreInto(ctx_.options);
}

std::string FavoritesHost::FolderForFiles() const {
  // The folder selected in a visible favorites pane, otherwise the root; both import and export
  // use it.
  if (explorer_ && explorer_->isVisible() && explorer_->favoritesPane()) {
    const std::string folder = explorer_->favoritesPane()->SelectedFolder();
    if (!folder.empty()) return folder;
  }
  return frame_.FavoritesRoot();
}

bool FavoritesHost::RunAddFavorite(favorites::AddFavoriteDialogModel& model) {
  return AddFavoriteDialog::Run(model, frame_.FavoritesRoot(), ShowHidden(), ctx_.language, &window_);
}

bool FavoritesHost::RunGroupUrl(favorites::GroupUrlDialogModel& model) {
  return GroupUrlDialog::Run(model, ctx_.language, {}, &window_);
}

std::optional<std::string> FavoritesHost::ChooseGroupFile() {
  return qt::ChooseGroupFile(frame_.groups().path(), &window_);
}

bool FavoritesHost::RunOrganizeGroups(favorites::OrganizeGroupsModel& model) {
  // Insert and Update use RunGroupUrl; a double-clicked member opens in a new, activated window.
  return OrganizeGroupsDialog::Run(
      model,
      OrganizeGroupsDialog::Deps{ctx_.language, ctx_.frameUi,
                                 [this](favorites::GroupUrlDialogModel& m) { return RunGroupUrl(m); },
                                 [this](const std::string& url) {
                                   frame_.windowList().OpenBrowserWindow(windows::OpenRequest::ForAddress(url, windows::Activation::Force));
                                 }},
      &window_);
}

std::optional<favorites::BookmarkFileRequest> FavoritesHost::ChooseImport() {
  return ChooseBookmarkImport(ctx_.language, FolderForFiles(), &window_);
}

std::optional<favorites::BookmarkFileRequest> FavoritesHost::ChooseExport() {
  return ChooseBookmarkExport(ctx_.language, FolderForFiles(), &window_);
}

void FavoritesHost::OrganizeFavorites() {
  if (explorer_) explorer_->ShowPage(ExplorerBar::Page::Favorites);
  // Shows the favorites page of the explorer bar and also opens the root folder in the shell with
  // the "explore" verb.
  frame_.services().shell.OpenFolder(frame_.FavoritesRoot(), "explore");
}

void FavoritesHost::FavoritesChanged() {
  // Only a visible pane is refreshed.
  if (explorer_ && explorer_->isVisible() && explorer_->favoritesPane()) explorer_->favoritesPane()->Refresh();
}

void FavoritesHost::Imported(const favorites::ImportResult& result, bool readable) {
  // A readable file with no failures reports nothing; otherwise the message says the file was
  // either partly written or unreadable.
  if (readable && result.failed == 0) return;
  ctx_.frameUi.MessageBox(readable ? ctx_.language.GetString(messages::kBookmarksPartlyWritten) : ctx_.language.GetString(messages::kBookmarksUnreadable),
                          platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

void FavoritesHost::Exported(bool written) {
  // A warning appears only when the export file was not written.
  if (!written)
    ctx_.frameUi.MessageBox(ctx_.language.GetString(messages::kBookmarksNotWritten), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

}  // namespace tavi::qt
