#pragma once
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "WebEngineControl.h"
#include "platform/ChildWindow.h"

class QWebEngineProfile;

namespace tavi::qt {

class QtChildWindowFactory;

// A browser window in the main window's window area: a QMdiSubWindow showing
// its WebEngineControl. The close box asks the owner instead of closing.
class QtChildWindow : public platform::ChildWindow {
 public:
  QtChildWindow(QtChildWindowFactory& factory, QMdiSubWindow* sub, std::unique_ptr<WebEngineControl> control,
                platform::ChildWindowEvents& events, bool maximised, bool offTheRecord = false);
  ~QtChildWindow() override;

  platform::BrowserControl& Control() override { return *control_; }
  void Show() override;
  bool IsVisible() const override;
  void Activate() override;
  bool IsMaximised() const override;
  void SetTitle(const std::string& title) override;
  void ShowPopupBar(const platform::PopupBarContent& content) override;
  void HidePopupBar() override;

  WebEngineControl& webControl() { return *control_; }
  QMdiSubWindow* subWindow() const { return sub_; }
  platform::ChildWindowEvents& events() { return events_; }
  // The control's page lives on the off-the-record profile.
  bool offTheRecord() const { return offTheRecord_; }

 private:
  QtChildWindowFactory& factory_;
  QPointer<QMdiSubWindow> sub_;
  std::unique_ptr<WebEngineControl> control_;
  platform::ChildWindowEvents& events_;
  bool maximised_;
  QPointer<class PopupBar> popupBar_;
  bool offTheRecord_;
};

class QtChildWindowFactory : public QObject, public platform::ChildWindowFactory {
 public:
  // `privateProfile` gives the off-the-record profile of private windows
  // (made when first asked for; null when it cannot be had).
  QtChildWindowFactory(QMdiArea* area, QWebEngineProfile* profile, std::function<std::string()> homePage,
                       std::function<QWebEngineProfile*()> privateProfile = {});
  ~QtChildWindowFactory() override;
  // Runs on every control made from now on, before its first page.
  void SetControlSetup(std::function<void(WebEngineControl&)> setup) { controlSetup_ = std::move(setup); }
  // Told once the last private window has gone, after it is destroyed.
  void SetLastPrivateClosed(std::function<void()> closed) { lastPrivateClosed_ = std::move(closed); }
  int PrivateWindowCount() const { return privateWindows_; }

  std::unique_ptr<platform::ChildWindow> CreateChildWindow(bool visible, bool maximised, bool offTheRecord,
                                                           platform::ChildWindowEvents& events) override;
  bool HasActiveChild() const override;
  bool ActiveChildMaximised() const override;

  // The window of a sub-window, or null.
  QtChildWindow* WindowOf(QMdiSubWindow* sub) const;
  QtChildWindow* Current() const { return current_; }

  void Activate(QtChildWindow& window);
  void Forget(QtChildWindow& window);

 private:
  void OnSubWindowActivated(QMdiSubWindow* sub);
  // Pages hidden behind a maximised window are hidden from the engine too,
  // which then keeps no drawing surfaces for them.
  void RefreshPageVisibility();

  QMdiArea* area_;
  QWebEngineProfile* profile_;
  std::function<std::string()> homePage_;
  std::map<QMdiSubWindow*, QtChildWindow*> windows_;
  QtChildWindow* current_ = nullptr;
  std::function<void(WebEngineControl&)> controlSetup_;
  std::function<QWebEngineProfile*()> privateProfile_;
  std::function<void()> lastPrivateClosed_;
  int privateWindows_ = 0;
};

}  // namespace tavi::qt
