#pragma once
#include <string>

#include "platform/ChildWindow.h"
#include "view/WindowRequest.h"

namespace tavi::platform {
class BrowserControl;
}

namespace tavi::view {

class BrowserView;

// What a browser view needs from the window around it, by role: its own
// child frame, its tab, the main frame's bars, opening other windows, the
// popup and duplicate checks, the main frame itself and the page tools. One
// host serves one view (the child frame implements every role and forwards
// main-frame calls), so "this window" is implied everywhere.
//
// Every call is made on the user-interface thread from inside a view handler;
// a host must not destroy the view synchronously from any of these calls
// (closing is always posted, see ViewFrame::PostClose).

// This window's child frame.
class ViewFrame {
 public:
  virtual ~ViewFrame() = default;
  // The frame has been shown (it is hidden from its creation until its first
  // navigation that passes the filters).
  virtual bool IsFrameVisible() const = 0;
  virtual bool IsLocked() const = 0;
  virtual bool IsProtected() const = 0;
  // The custom tab name ("Set Sticky Name"); empty when there is none.
  virtual std::string StickyName() const = 0;
  // The frame's request to be activated whatever "ActiveNew" says, and its
  // consumption.
  virtual bool ForceActivate() const = 0;
  virtual void ClearForceActivate() = 0;
  // The page's title: the frame keeps it and shows the sticky name, or else
  // the title, as its window text.
  virtual void SetPageTitle(const std::string& title) = 0;
  // Posts a close request to the frame (it runs after the current handler;
  // the frame's close handling then destroys frame and view).
  virtual void PostClose() = 0;
  // The bar above the page that tells of the popup windows refused for it.
  virtual void ShowPopupBar(const platform::PopupBarContent& content) = 0;
  virtual void HidePopupBar() = 0;
};

// This window's tab in the tab bar, and activation through it.
class TabStrip {
 public:
  virtual ~TabStrip() = default;
  // Index of this window's tab, or a negative value when it has none.
  virtual int FindTabOfWindow() const = 0;
  // Tab caption (the tab cuts it to "TabSize" characters; the tip shows it whole).
  virtual void SetTabText(int index, const std::string& text) = 0;
  // Sets the image of a tab (0-3 loading quarters, 4 locked, 5 finished in the
  // background, 6 protected, -1 none) and returns the image index it now has.
  virtual int SetTabIcon(int index, int image) = 0;
  virtual void RelayoutTabs() = 0;
  virtual void RefreshTabTips() = 0;
  virtual void SelectTab(int index) = 0;
  // Makes this window the active one.
  virtual void ActivateWindow() = 0;
  // Activates the window of tab `index` when that is another window than this
  // one; nothing otherwise (or when there is no such tab).
  virtual void ActivateOtherWindowAtTab(int index) = 0;
  // The first-navigation procedure of the window list: show the frame, add
  // its tab (titled "Blank"), activate and select it when "ActiveNew" is on or
  // the frame is to be activated anyway (which is then consumed). Returns the
  // new tab's index (negative when it could not be added).
  virtual int ShowInTabBar() = 0;
};

// The main frame's bars.
class StatusSink {
 public:
  virtual ~StatusSink() = default;
  virtual void SetAddressText(const std::string& text) = 0;
  // The status bar's message pane.
  virtual void SetMessageText(const std::string& text) = 0;
  // The status bar's progress value: 0..100 shows the bar, negative hides it.
  virtual void SetProgress(int percent) = 0;
  // The main frame's secure flag (padlock pane).
  virtual void SetSecure(bool secure) = 0;
  // The last status text sent was empty. Shared by every view.
  virtual bool LastStatusEmpty() const = 0;
  virtual void SetLastStatusEmpty(bool empty) = 0;
};

// Other windows.
class WindowOpener {
 public:
  virtual ~WindowOpener() = default;
  // The window-opening operation. Returns the view of the window opened or
  // reused, or null when none could be made. The window returned is hidden
  // until its first navigation passes the filters.
  virtual BrowserView* OpenBrowserWindow(const WindowRequest& request) = 0;
  // This window's page opened `window` for a script: the frame's remembered
  // script window becomes none when it already was `window`, else `window`
  // with the current counter value as its time stamp.
  virtual void NotePageOpenedWindow(BrowserView& window) = 0;
};

// The popup filters and the duplicate check.
class PopupGate {
 public:
  virtual ~PopupGate() = default;
  // The popup-list test: an exact entry or a wildcard entry matches `address`.
  virtual bool PopupListMatch(const std::string& address) const = 0;
  // Tab index of another window whose `currentUrl` equals `address` exactly;
  // -1 when none, and always -1 while "EnableDupFilter" is off.
  virtual int FindDuplicateWindow(const std::string& address) const = 0;
  // The auto popup filter's decision for a page's new-window request made in
  // `opener` (asked only while the opener's `autoPopupFilter` is on and it is
  // not closing). It may set the opener's `progress` from -1 to 0 when the
  // control is busy. It reads the opener's click state (`leftClickTime`,
  // `leftClickPending`, `rightClickTime`, `rightClickPending`, `progress`,
  // and `clickElementTag` for the element under the last left press), the
  // control's Busy(), and keeps "InAutoFilter" while it decides. Returns true
  // to allow the window.
  virtual bool AllowPopup(BrowserView& opener) = 0;
  // The page at `pageAddress` is on a site the user lets open windows: the
  // auto popup filter does not ask, and the popup list lets the first page
  // of such a window through.
  virtual bool PopupSiteAllowed(const std::string& pageAddress) const = 0;
  // This window, opened for a page's request, was refused by the popup list
  // at `address`: the window whose page asked for it is told.
  virtual void PopupRefused(const std::string& address) = 0;
};

// The main frame itself.
class MainFrameLink {
 public:
  virtual ~MainFrameLink() = default;
  // False while the main frame is not (or no longer) there, e.g. during
  // shut-down; steps that need it are skipped.
  virtual bool MainFrameExists() const = 0;
  // The main window is shown (not hidden to the tray).
  virtual bool IsMainWindowVisible() const = 0;
  // The list of open pages changed; the main frame saves it on a later tick.
  virtual void MarkOpenPagesChanged() = 0;
  // A numbered message of the language pack.
  virtual std::string GetString(int number) const = 0;
};

// The main frame's tools that work on pages.
class PageTools {
 public:
  virtual ~PageTools() = default;
  // The template of the quick-search entry "*" (the default search), or empty
  // when there is none.
  virtual std::string DefaultSearchTemplate() const = 0;
  // Hands this window's control to the download tool so that it watches the
  // window's downloads. Returns false when there is no download tool (the
  // view asks again at a later navigation).
  virtual bool AttachDownloadTool(platform::BrowserControl& control) = 0;
  // The home-page lock ("LockHomepage" on): when the system's start page
  // differs from the one the main frame recorded, write the recorded one back.
  virtual void EnforceHomePageLock() = 0;
  // Auto-scrolling (the active window only): the loading progress changed,
  // so the auto-scroll timer is started or stopped by its rule; and the top
  // document finished, so auto-scrolling starts when its start condition holds.
  virtual void UpdateAutoScrollTimer(int progress) = 0;
  virtual void StartAutoScrollIfDue() = 0;
};

// The roles a view is given, each by reference; they must outlive the view.
struct ViewHost {
  ViewFrame& frame;
  TabStrip& tabs;
  StatusSink& status;
  WindowOpener& opener;
  PopupGate& popups;
  MainFrameLink& mainFrame;
  PageTools& tools;
};

}  // namespace tavi::view
