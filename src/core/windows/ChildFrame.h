#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ChildWindow.h"
#include "view/BrowserView.h"
#include "view/ViewHost.h"
#include "windows/TabBarModel.h"
#include "windows/TabBarRules.h"

namespace tavi::windows {

class WindowList;

// One browser window: the child window on the desktop, its view and the
// per-window state of the window management. It is the view's host and
// forwards what concerns the main frame to the window list.
class ChildFrame : public view::ViewHost, public platform::ChildWindowEvents {
 public:
  ChildFrame(WindowList& list, WindowId id);
  ~ChildFrame() override;

  // Creates the child window and its view; false when either cannot be made.
  bool Create(platform::ChildWindowFactory& factory, bool visible, bool maximised);

  WindowId id() const { return id_; }
  view::BrowserView& view() { return *view_; }
  // False while the window is being made or taken down.
  bool HasView() const { return view_ != nullptr; }
  const view::BrowserView& view() const { return *view_; }
  platform::ChildWindow& window() { return *window_; }
  const platform::ChildWindow& window() const { return *window_; }

  // Frame fields.
  bool forceActivate = false;
  bool activatedFromTab = false;
  int activatedTabIndex = -1;
  std::string stickyName;
  WindowId rememberedScriptWindow = kNoWindow;
  uint32_t rememberedTime = 0;
  std::string pageTitle;
  int locked = 0;
  int isProtected = 0;
  std::string password;
  // Where the window's tab goes: decided when the window was opened, even
  // though the tab is added at the first navigation.
  TabInsertion tabInsertion = TabInsertion::AfterSelected();

  // view::ViewHost
  bool MainFrameExists() const override;
  bool IsMainWindowVisible() const override;
  bool IsFrameVisible() const override;
  bool IsLocked() const override { return locked != 0; }
  bool IsProtected() const override { return isProtected != 0; }
  std::string StickyName() const override { return stickyName; }
  bool ForceActivate() const override { return forceActivate; }
  void ClearForceActivate() override { forceActivate = false; }
  void SetPageTitle(const std::string& title) override;
  void PostClose() override;
  void NotePageOpenedWindow(view::BrowserView& window) override;
  int FindTabOfWindow() const override;
  void SetTabText(int index, const std::string& text) override;
  int SetTabIcon(int index, int image) override;
  void RelayoutTabs() override;
  void RefreshTabTips() override;
  void SelectTab(int index) override;
  void ActivateWindow() override;
  void ActivateOtherWindowAtTab(int index) override;
  int ShowInTabBar() override;
  void SetAddressText(const std::string& text) override;
  void SetMessageText(const std::string& text) override;
  void SetProgress(int percent) override;
  void SetSecure(bool secure) override;
  bool LastStatusEmpty() const override;
  void SetLastStatusEmpty(bool empty) override;
  void MarkOpenPagesChanged() override;
  std::string GetString(int number) const override;
  view::BrowserView* OpenBrowserWindow(const view::WindowRequest& request) override;
  bool PopupListMatch(const std::string& address) const override;
  int FindDuplicateWindow(const std::string& address) const override;
  bool AllowPopup(view::BrowserView& opener) override;
  std::string DefaultSearchTemplate() const override;
  bool AttachDownloadTool(platform::BrowserControl& control) override;
  void EnforceHomePageLock() override;
  void UpdateAutoScrollTimer(int progress) override;
  void StartAutoScrollIfDue() override;

  // platform::ChildWindowEvents
  void OnChildActivated(bool active) override;
  void OnChildCloseRequested() override;

 private:
  WindowList& list_;
  WindowId id_;
  std::unique_ptr<platform::ChildWindow> window_;
  std::unique_ptr<view::BrowserView> view_;
};

}  // namespace tavi::windows
