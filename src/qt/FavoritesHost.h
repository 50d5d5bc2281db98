#pragma once
#include <QObject>
#include <QPointer>
#include <memory>

#include "QtCommandActions.h"
#include "app/Desktop.h"

class QMainWindow;
class QMenu;

namespace tavi::app {
class MainFrame;
}
namespace tavi::platform {
class HistoryListing;
}

namespace tavi::qt {

struct AppContext;
class ExplorerBar;
class FavoriteItemMenu;
class SiteIcons;
class WebEngineControl;
class FavoritesBar;
class FavoritesBuilder;
class FavoritesMenuFiller;
class MenuBuilder;
class ToolbarHost;

// The main window's favorites: the build on a worker installed into the
// Favorites menu, the Links Bar and the Favorites Bar, the explorer bar with
// its panes, and the favorites' dialogs.
class FavoritesHost : public QObject, public app::FavoritesUi {
 public:
  FavoritesHost(QMainWindow& window, AppContext& ctx, app::MainFrame& frame, platform::HistoryListing* history);
  ~FavoritesHost() override;

  // Makes the bars (as bands of `bars`), the explorer bar and the first
  // build; the idle passes ask for rebuilds from then on.
  void Attach(ToolbarHost& bars);
  // The menu bar was filled again: the Favorites menu takes the build.
  void MenusRebuilt(MenuBuilder& menus);
  // The icons the control's pages show are kept for the favorites of their sites.
  void WatchPage(WebEngineControl& control);
  SiteIcons* siteIcons() const { return siteIcons_.get(); }
  // Writes the explorer bar's state into the options (before the save pass).
  void StoreExplorerBar();
  ExplorerBar* explorerBar() const { return explorer_; }
  FavoritesBuilder* builder() const { return builder_.get(); }

  // app::FavoritesUi
  bool RunAddFavorite(favorites::AddFavoriteDialogModel& model) override;
  bool RunGroupUrl(favorites::GroupUrlDialogModel& model) override;
  std::optional<std::string> ChooseGroupFile() override;
  bool RunOrganizeGroups(favorites::OrganizeGroupsModel& model) override;
  std::optional<favorites::BookmarkFileRequest> ChooseImport() override;
  std::optional<favorites::BookmarkFileRequest> ChooseExport() override;
  void OrganizeFavorites() override;
  void FavoritesChanged() override;
  void GroupsChanged() override {}
  void Imported(const favorites::ImportResult& result, bool readable) override;
  void Exported(bool written) override;

 private:
  struct Request;
  std::string FolderForFiles() const;
  bool ShowHidden() const;

  QMainWindow& window_;
  AppContext& ctx_;
  app::MainFrame& frame_;
  platform::HistoryListing* history_;
  std::unique_ptr<FavoritesBuilder> builder_;
  std::unique_ptr<FavoritesMenuFiller> filler_;
  std::unique_ptr<FavoriteItemMenu> itemMenu_;
  std::unique_ptr<SiteIcons> siteIcons_;
  QPointer<FavoritesBar> linksBar_;
  QPointer<FavoritesBar> favoritesBar_;
  QPointer<ExplorerBar> explorer_;
  QMetaObject::Connection idle_;
};

}  // namespace tavi::qt
