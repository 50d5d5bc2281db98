#pragma once
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <vector>

#include "AppContext.h"
#include "app/DdeService.h"
#include "app/HandOff.h"
#include "app/Startup.h"
#include "chrome/LanguagePack.h"
#include "commands/CommandRouter.h"

class QWebEngineView;
class QMdiSubWindow;
class QLabel;

namespace tavi::qt {

class MenuBuilder;
class AcceleratorKeys;

// The main window: menu bar, the area of browser windows and the status bar.
// It is the start-up's and the hand-off's host.
class MainWindow : public QMainWindow,
                   public app::StartupHost,
                   public app::HandOffTarget,
                   public app::DdeTarget,
                   public chrome::LanguageListener,
                   public commands::CommandTarget {
  Q_OBJECT

 public:
  explicit MainWindow(AppContext& ctx);
  ~MainWindow() override;

  // app::StartupHost
  void OpenAddress(const std::string& address, bool forceActivate) override;
  void PostCommand(int id) override;
  void SendCommand(int id) override;
  bool NextTabInsertion() const override { return nextTab_; }
  void SetNextTabInsertion(bool on) override { nextTab_ = on; }
  void OpenStartupFavorites(const std::string& folder, bool mostFavorites) override;
  void OpenStartupGroup(const std::string& name) override;
  void PostDeferredStartup() override;

  // app::HandOffTarget
  void OpenHandedAddress(const std::string& address) override { OpenAddress(address, true); }
  bool LivesInTray() const override;

  // app::DdeTarget
  void NavigateActiveOrNew(const std::string& address) override;
  void OpenInNewActiveWindow(const std::string& address) override { OpenAddress(address, true); }

  // chrome::LanguageListener
  void OnLanguageChanged() override;

  // Runs a menu command through the router.
  bool ExecuteCommand(int id);

  // commands::CommandTarget: the window commands of the main frame.
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;
  commands::CommandContext CurrentContext() const;
  MenuBuilder* menus() const { return menus_; }

  QMdiArea* windowArea() const { return area_; }
  QWebEngineView* activeView() const;
  std::vector<QWebEngineView*> views() const;
  std::string homePage() const;

 signals:
  void deferredStartupDone();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QMdiSubWindow* OpenWindow(const QUrl& url, bool activate);
  void BuildMenus();
  void SaveAtExit();

  AppContext& ctx_;
  QMdiArea* area_ = nullptr;
  MenuBuilder* menus_ = nullptr;
  AcceleratorKeys* keys_ = nullptr;
  bool nextTab_ = true;
  bool closing_ = false;
};

// The address as the engine takes it: typed text, a local path or a URL.
QUrl AddressToUrl(const std::string& address);

}  // namespace tavi::qt
