#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/ChildWindow.h"
#include "view/BrowserView.h"
#include "view/ViewHost.h"
#include "windows/TabBarModel.h"
#include "windows/TabBarRules.h"

namespace tavi::windows {

class WindowList;

// One browser window: the child window on the desktop, its view and the
// per-window state of the window management. It plays every role of the
// view's host and forwards what concerns the main frame to the window list.
class ChildFrame : public view::ViewFrame,
                   public view::TabStrip,
                   public view::StatusSink,
                   public view::WindowOpener,
                   public view::PopupGate,
                   public view::MainFrameLink,
                   public view::PageTools,
                   public platform::ChildWindowEvents {
 public:
  // `forceActivate`: activated at its first navigation whatever "ActiveNew"
  // says; `tabInsertion`: where its tab goes then (decided when the window is
  // opened, though the tab is added later); `privateWindow`: see IsPrivate.
  ChildFrame(WindowList& list, WindowId id, bool forceActivate, TabInsertion tabInsertion,
             bool privateWindow = false);
  ~ChildFrame() override;

  // Creates the child window and its view; false when either cannot be made.
  bool Create(platform::ChildWindowFactory& factory, bool visible, bool maximised);

  WindowId id() const { return id_; }
  // A private window: its control keeps its browsing data in memory only,
  // and its pages go into none of the stores that outlive the run (open
  // pages, undo list, typed addresses, history, form data). Fixed for the
  // window's life.
  bool IsPrivate() const { return private_; }
  view::BrowserView& view() { return *view_; }
  // False while the window is being made or taken down.
  bool HasView() const { return view_ != nullptr; }
  const view::BrowserView& view() const { return *view_; }
  platform::ChildWindow& window() { return *window_; }
  const platform::ChildWindow& window() const { return *window_; }

  // The page's title (as the page last reported it).
  const std::string& PageTitle() const { return pageTitle_; }
  TabInsertion TabInsertionAtOpen() const { return tabInsertion_; }
  // The window got its tab when it was opened, before any navigation (it
  // waited in the background to be shown).
  bool TabCameAtOpen() const { return tabCameAtOpen_; }
  void NoteTabCameAtOpen() { tabCameAtOpen_ = true; }

  // The title known for the page before it loads (a saved session, a
  // favorite): kept as the page title until the page gives its own.
  void SetKnownTitle(const std::string& title);

  // "Set Sticky Name": the name replaces the page title on the tab and the
  // window; an empty name gives the title back.
  void SetStickyName(const std::string& name);

  // A lock keeps followed links out of the window and the window out of
  // "Close All".
  void Lock() { locked_ = true; }
  void Unlock() { locked_ = false; }

  // Protection by a password: the password stays in the frame (in memory
  // only); the one way to test a password is PasswordMatches.
  void Protect(std::string password);
  void Unprotect();
  bool PasswordMatches(const std::string& given) const { return given == password_; }

  // The window was activated by a click on its tab; taken (and cleared) when
  // the activation arrives.
  void NoteActivatedFromTab() { activatedFromTab_ = true; }
  bool TakeActivatedFromTab() { return std::exchange(activatedFromTab_, false); }

  // The window this window's page opened last for a script, and when.
  struct ScriptWindow {
    WindowId window = kNoWindow;
    uint32_t openedAt = 0;  // low 32 bits of the counter
  };
  const ScriptWindow& LastScriptWindow() const { return scriptWindow_; }
  // `closed` is going: it is remembered no more.
  void ForgetScriptWindow(WindowId closed);

  // view::ViewFrame
  bool IsFrameVisible() const override;
  bool IsLocked() const override { return locked_; }
  bool IsProtected() const override { return protected_; }
  std::string StickyName() const override { return stickyName_; }
  bool ForceActivate() const override { return forceActivate_; }
  void ClearForceActivate() override { forceActivate_ = false; }
  void SetPageTitle(const std::string& title) override;
  void PostClose() override;
  void ShowPopupBar(const platform::PopupBarContent& content) override;
  void HidePopupBar() override;

  // The window whose page asked for this one (a page's new window), or none.
  WindowId OpenerWindow() const { return openerWindow_; }

  // view::TabStrip
  int FindTabOfWindow() const override;
  void SetTabText(int index, const std::string& text) override;
  int SetTabIcon(int index, int image) override;
  void RelayoutTabs() override;
  void RefreshTabTips() override;
  void SelectTab(int index) override;
  void ActivateWindow() override;
  void ActivateOtherWindowAtTab(int index) override;
  int ShowInTabBar() override;

  // view::StatusSink
  void SetAddressText(const std::string& text) override;
  void SetMessageText(const std::string& text) override;
  void SetProgress(int percent) override;
  void SetSecure(bool secure) override;
  bool LastStatusEmpty() const override;
  void SetLastStatusEmpty(bool empty) override;

  // view::WindowOpener
  view::BrowserView* OpenBrowserWindow(const view::WindowRequest& request) override;
  void NotePageOpenedWindow(view::BrowserView& window) override;

  // view::PopupGate
  bool PopupListMatch(const std::string& address) const override;
  int FindDuplicateWindow(const std::string& address) const override;
  bool AllowPopup(view::BrowserView& opener) override;
  bool PopupSiteAllowed(const std::string& pageAddress) const override;
  void PopupRefused(const std::string& address) override;

  // view::MainFrameLink
  bool MainFrameExists() const override;
  bool IsMainWindowVisible() const override;
  void MarkOpenPagesChanged() override;
  std::string GetString(int number) const override;

  // view::PageTools
  std::string DefaultSearchTemplate() const override;
  bool AttachDownloadTool(platform::BrowserControl& control) override;
  void EnforceHomePageLock() override;
  void UpdateAutoScrollTimer(int progress) override;
  void StartAutoScrollIfDue() override;

  // platform::ChildWindowEvents
  void OnChildActivated(bool active) override;
  void OnChildCloseRequested() override;
  // "Allow once" opens the last refused address in a new window that lets it
  // through the popup list; "Always allow" first lets the page's site open
  // windows from now on; both, and the close box, take the bar away.
  void OnPopupBarChoice(platform::PopupBarChoice choice) override;

 private:
  // The window's caption for a title: marked when the window is private.
  std::string Caption(const std::string& title) const;

  WindowList& list_;
  WindowId id_;
  std::unique_ptr<platform::ChildWindow> window_;
  std::unique_ptr<view::BrowserView> view_;

  bool forceActivate_;
  TabInsertion tabInsertion_;
  bool private_;
  bool tabCameAtOpen_ = false;
  bool activatedFromTab_ = false;
  std::string stickyName_;
  ScriptWindow scriptWindow_;
  WindowId openerWindow_ = kNoWindow;
  std::string pageTitle_;
  bool locked_ = false;
  bool protected_ = false;
  std::string password_;
};

}  // namespace tavi::windows
