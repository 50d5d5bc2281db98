#pragma once
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <memory>
#include <vector>

#include "AppContext.h"
#include "app/ShellRequestService.h"
#include "app/HandOff.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "platform/Timers.h"
#include "chrome/LanguagePack.h"
#include "commands/CommandRouter.h"
#include "filter/FilterCommands.h"
#include "filter/PopupFilter.h"
#include "windows/MainFrameServices.h"

class QWebEngineView;
class QMdiSubWindow;
class QProgressBar;

namespace tavi::windows {
class WindowList;
class ChildFrame;
class ProtectionGuard;
class WindowCommands;
}  // namespace tavi::windows

namespace tavi::qt {

class MenuBuilder;
class AcceleratorKeys;
class TabBarWidget;
class QtChildWindowFactory;
class TabMenuTarget;
class ActiveViewTarget;
class AddressBarHost;
class QtPasswordPrompt;
class QtStickyNamePrompt;
class QtFrameArrangement;
class ToolbarHost;

// The main window: menu bar, tab bar, the area of browser windows and the
// status bar. It is the start-up's and the hand-off's host and gives the
// window list the main frame's services.
class MainWindow : public QMainWindow,
                   public app::StartupHost,
                   public app::HandOffTarget,
                   public app::ShellRequestTarget,
                   public chrome::LanguageListener,
                   public commands::CommandTarget,
                   public windows::MainFrameServices,
                   public app::ExitHost,
                   public platform::TimerSink {
  Q_OBJECT

 public:
  explicit MainWindow(AppContext& ctx);
  ~MainWindow() override;

  // app::StartupHost
  void OpenAddress(const std::string& address, bool forceActivate) override;
  void OpenAddresses(const std::vector<std::string>& addresses) override;
  void PostCommand(int id) override;
  void SendCommand(int id) override;
  bool NextTabInsertion() const override;
  void SetNextTabInsertion(bool on) override;
  void OpenStartupFavorites(const std::string& folder, bool mostFavorites) override;
  void OpenStartupGroup(const std::string& name) override;
  void PostDeferredStartup() override;

  // app::HandOffTarget
  void OpenHandedAddress(const std::string& address) override { OpenAddress(address, true); }
  bool LivesInTray() const override;
  void ToggleHidden() override;

  // app::ShellRequestTarget
  void NavigateActiveOrNew(const std::string& address) override;
  void OpenInNewActiveWindow(const std::string& address) override { OpenAddress(address, true); }

  // chrome::LanguageListener
  void OnLanguageChanged() override;

  // Runs a menu command through the router.
  bool ExecuteCommand(int id);

  // commands::CommandTarget: the main frame's own commands.
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;
  commands::CommandContext CurrentContext() const;

  // windows::MainFrameServices
  bool IsMainWindowVisible() const override { return isVisible(); }
  void SetAddressText(const std::string& text) override;
  void FocusAddressField() override;
  void SetMessageText(const std::string& text) override;
  void SetProgress(int percent) override;
  void SetSecure(bool secure) override;
  void UpdateSystemButtons() override;
  std::string GetString(int number) const override { return ctx_.language.GetString(number); }
  void StartProgram(const std::string& path) override;
  bool PopupListMatch(const std::string& address) const override;
  bool AllowPopup(view::BrowserView& opener) override;
  filter::FilterCommands& filterCommands() { return *filterCommands_; }
  std::string DefaultSearchTemplate() const override;

  // app::ExitHost: the close sequence's steps.
  bool HasActiveWindow() const override;
  bool IsFullScreen() const override { return isFullScreen(); }
  // The same way out as the user's command: the bars full screen hid come back first.
  void LeaveFullScreen() override;
  bool IsMaximised() const override { return isMaximized(); }
  bool IsMinimised() const override { return isMinimized(); }
  std::vector<int> NormalRect() const override;
  void StopStatusTimers() override;
  bool ProxyInUse() const override;
  void SaveBarRecords(settings::IniDocument& store) override;
  std::vector<app::OpenPage> OpenPages() const override;
  void CloseAllWindows() override;
  void SaveUndoList(settings::IniDocument& store) override;
  void CloseUtilities() override {}
  void RunSavePass() override;
  void SaveTypedAddresses() override;
  void ReleaseRegistrations() override {}
  void StopWorkers() override {}

  // platform::TimerSink: the status timer.
  void OnTimer(int id) override;
  // Closes for the end of the session or a termination request: the same
  // close sequence without the exit question (nobody is there to answer).
  void CloseForSessionEnd();

  // Starts the status timer (the deferred start-up does).
  void StartStatusTimer();

  windows::WindowList& windowList() { return *windows_; }
  // Window lifecycle: close/undo/lock/protect commands and the window menus.
  windows::WindowCommands& windowCommands() { return *windowCommands_; }
  QtFrameArrangement& arrangement() { return *arrangement_; }
  QMdiArea* windowArea() const { return area_; }
  TabBarWidget* tabBar() const { return tabBar_; }
  // The address bar and address handling.
  AddressBarHost& address() { return *address_; }
  // The toolbar, the bands and the status bar.
  ToolbarHost& bars() { return *bars_; }
  MenuBuilder* menuBuilder() const { return menus_; }
  AcceleratorKeys* acceleratorKeys() const { return keys_; }
  // The page widgets of the windows in tab order, and of the active one.
  std::vector<QWebEngineView*> views() const;
  QWebEngineView* activeView() const;
  std::string homePage() const;
  const std::string& addressText() const { return addressText_; }

 signals:
  void deferredStartupDone();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A wheel turn no bar used (over the tab bar, a tool bar, the status bar,
  // or sent on by the address field) scrolls the active page.
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void ShowTabMenu(quint64 window, const QPoint& globalPos);
  QWebEngineView* ViewOf(windows::ChildFrame* frame) const;

  AppContext& ctx_;
  QMdiArea* area_ = nullptr;
  TabBarWidget* tabBar_ = nullptr;
  QProgressBar* progress_ = nullptr;
  MenuBuilder* menus_ = nullptr;
  AcceleratorKeys* keys_ = nullptr;
  std::unique_ptr<QtChildWindowFactory> factory_;
  std::unique_ptr<windows::WindowList> windows_;
  std::unique_ptr<AddressBarHost> address_;
  std::unique_ptr<ToolbarHost> bars_;
  std::unique_ptr<TabMenuTarget> tabMenuTarget_;
  std::unique_ptr<ActiveViewTarget> activeViewTarget_;
  std::string addressText_;
  bool secure_ = false;
  bool closing_ = false;
  bool sessionEnding_ = false;
  app::PeriodicSave periodicSave_;
  filter::PopupFilter popupFilter_;
  std::unique_ptr<filter::FilterCommands> filterCommands_;
  std::unique_ptr<QtPasswordPrompt> passwordPrompt_;
  std::unique_ptr<QtStickyNamePrompt> stickyPrompt_;
  std::unique_ptr<windows::ProtectionGuard> guard_;
  QtFrameArrangement* arrangement_ = nullptr;
  std::unique_ptr<windows::WindowCommands> windowCommands_;
};

}  // namespace tavi::qt
