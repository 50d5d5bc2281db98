#pragma once
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "AppContext.h"
#include "app/Desktop.h"
#include "app/MainFrame.h"

class QWebEngineView;
class QMdiSubWindow;
class QVBoxLayout;

namespace tavi::windows {
class WindowList;
class ChildFrame;
class WindowCommands;
}  // namespace tavi::windows

namespace tavi::qt {

class MenuBuilder;
class AcceleratorKeys;
class TabBarWidget;
class QtChildWindowFactory;
class AddressBarHost;
class QtPasswordPrompt;
class QtStickyNamePrompt;
class QtFrameArrangement;
class ToolbarHost;
class SqlHistoryListingStore;
class FavoritesHost;
class QtProxyDialogs;
class QtUtilityUi;
class OutputHost;
class PageUiHost;
class DownloadManager;

// The main window: menu bar, tab bar, the area of browser windows and the
// status bar, shown over the core main frame's models. It forwards what the
// user does to the frame and carries out what the frame asks of the desktop.
class MainWindow : public QMainWindow, public app::MainWindowUi {
  Q_OBJECT

 public:
  // `listsLoaded` is told when the deferred start-up has read the filter lists.
  MainWindow(AppContext& ctx, app::MainFrame& frame, std::function<void()> listsLoaded);
  ~MainWindow() override;

  // Deletes the widgets that show the frame's models (before the frame goes).
  void ReleaseModels();

  // Runs a menu command through the router.
  bool ExecuteCommand(int id) { return frame_.RunCommand(id); }
  // Closes for the end of the session or a termination request: the same
  // close sequence without the exit question (nobody is there to answer).
  void CloseForSessionEnd();

  app::MainFrame& frame() { return frame_; }
  windows::WindowList& windowList() { return frame_.windowList(); }
  windows::WindowCommands& windowCommands() { return frame_.windowCommands(); }
  QtFrameArrangement& arrangement() { return *arrangement_; }
  QMdiArea* windowArea() const { return area_; }
  TabBarWidget* tabBar() const { return tabBar_; }
  AddressBarHost& address() { return *address_; }
  ToolbarHost& bars() { return *bars_; }
  MenuBuilder* menuBuilder() const { return menus_; }
  AcceleratorKeys* acceleratorKeys() const { return keys_; }
  // The page widgets of the windows in tab order, and of the active one.
  std::vector<QWebEngineView*> views() const;
  QWebEngineView* activeView() const;
  std::string homePage() const { return frame_.HomePage(); }
  const std::string& addressText() const { return frame_.addressText(); }

  // app::MainWindowUi
  platform::ChildWindowFactory& ChildWindows() override;
  windows::FrameArrangement& Arrangement() override;
  windows::PasswordPrompt& PasswordPrompt() override;
  windows::StickyNamePrompt& StickyNamePrompt() override;
  address::AddressUi& AddressUi() override;
  bool RunFilterSheet(filter::FilterSheet& sheet) override;
  std::optional<std::vector<std::string>> ChoosePagesToResume(const std::vector<std::string>& pages) override;
  app::FavoritesUi& Favorites() override;
  proxy::ProxyDialogs& ProxyDialogs() override;
  system::UtilityUi& UtilityUi() override;
  output::OutputUi& Output() override;
  app::PageUi& Pages() override;
  bool ProgramExists(const std::string& program) const override;
  void UtilitiesChanged() override;
  void AttachModels() override;
  void SetMessageText(const std::string& text) override;
  void SetProgress(int percent) override;
  void SetSecure(bool secure) override;
  void UpdateSystemButtons() override;
  void UpdateStatusPanes() override;
  void RebuildMenus() override;
  bool RunOptionsDialog(settings::OptionsDialogModel& model, address::TypedUrlPage& typedUrls) override;
  void ShowAbout(const app::AboutInfo& about) override;
  bool RunInternetOptions(app::InternetOptionsModel& model) override;
  void ShowDownloads() override;
  void PlaceTabBar(bool atTop) override;
  void ApplySkin() override;
  bool IsVisible() const override { return isVisible(); }
  bool IsMaximised() const override { return isMaximized(); }
  bool IsMinimised() const override { return isMinimized(); }
  bool IsFullScreen() const override { return isFullScreen(); }
  void LeaveFullScreen() override;
  std::vector<int> NormalRect() const override;
  void Place(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
  void PlaceDefault() override { resize(1024, 768); }
  void Show(bool maximised) override;
  void Close() override { close(); }
  void SaveBarRecords(settings::IniDocument& store) override;
  bool ProxyInUse() const override;
  void StartProgram(const std::string& path) override;
  void SwitchContentFilter(bool on) override;
  void FilterListsLoaded() override;
  std::optional<std::string> ClipboardText() const override;
  bool StartNewInstance(const std::string& programFolder) override;
  void ToggleHidden() override;
  platform::HistoryStore* History() override;
  void NoteTitle(const std::string& url, const std::string& title) override;
  std::optional<int> AskRefreshSeconds(int current) override;
  std::optional<view::CursorSpot> CursorOverWindow(uint64_t window) const override;
  view::ScrollBarMetrics ScrollBarSize() const override;
  FavoritesHost& favoritesHost() { return *favorites_; }
  OutputHost& outputHost() { return *output_; }
  PageUiHost& pageUi() { return *pages_; }
  DownloadManager& downloads() { return *downloads_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A wheel turn no bar used (over the tab bar, a tool bar, the status bar,
  // or sent on by the address field) scrolls the active page.
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ShowTabMenu(quint64 window, const QPoint& globalPos);
  QWebEngineView* ViewOf(windows::ChildFrame* frame) const;

  AppContext& ctx_;
  app::MainFrame& frame_;
  std::function<void()> listsLoaded_;
  QMdiArea* area_ = nullptr;
  TabBarWidget* tabBar_ = nullptr;
  MenuBuilder* menus_ = nullptr;
  AcceleratorKeys* keys_ = nullptr;
  std::unique_ptr<QtChildWindowFactory> factory_;
  std::unique_ptr<SqlHistoryListingStore> history_;
  std::unique_ptr<FavoritesHost> favorites_;
  std::unique_ptr<AddressBarHost> address_;
  std::unique_ptr<ToolbarHost> bars_;
  std::unique_ptr<QtPasswordPrompt> passwordPrompt_;
  std::unique_ptr<QtStickyNamePrompt> stickyPrompt_;
  std::unique_ptr<QtProxyDialogs> proxyDialogs_;
  std::unique_ptr<QtUtilityUi> utilityUi_;
  std::unique_ptr<OutputHost> output_;
  std::unique_ptr<class PageRequestsHost> pageRequests_;
  std::unique_ptr<PageUiHost> pages_;
  std::unique_ptr<DownloadManager> downloads_;
  QtFrameArrangement* arrangement_ = nullptr;
  QVBoxLayout* centralLayout_ = nullptr;  // the tab bar and the windows' area
  bool sessionEnding_ = false;
};

}  // namespace tavi::qt
