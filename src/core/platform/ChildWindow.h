#pragma once
#include <memory>
#include <string>

namespace tavi::platform {

class BrowserControl;

// What the bar above a page says of the popup windows refused there, in the
// program's language, and which of its buttons it offers.
struct PopupBarContent {
  std::string message;      // what was blocked (how many, the last address)
  std::string allowOnce;    // "Allow once"
  std::string alwaysAllow;  // "Always allow for this site"
  bool canAllowOnce = false;
  bool canAlwaysAllow = false;
  friend bool operator==(const PopupBarContent&, const PopupBarContent&) = default;
};

// The user's answer on that bar (its close box is Close).
enum class PopupBarChoice { AllowOnce, AlwaysAllow, Close };

// One browser window as the desktop shows it: a child window of the main
// window's window area holding one browser control.
class ChildWindow {
 public:
  virtual ~ChildWindow() = default;
  // The window's browser control; lives as long as the window.
  virtual BrowserControl& Control() = 0;
  // Shows a window created hidden, in the size it was created with.
  virtual void Show() = 0;
  virtual bool IsVisible() const = 0;
  // Makes it the active child (drawing of the window area is held back while
  // the activation runs and everything is redrawn at once afterwards).
  virtual void Activate() = 0;
  virtual bool IsMaximised() const = 0;
  // The frame's window text.
  virtual void SetTitle(const std::string& title) = 0;
  // Shows (or updates) the thin bar above the page that tells of refused
  // popup windows; its buttons answer through OnPopupBarChoice.
  virtual void ShowPopupBar(const PopupBarContent& content) = 0;
  virtual void HidePopupBar() = 0;
};

// Events of a child window that the desktop reports back to its owner.
class ChildWindowEvents {
 public:
  virtual ~ChildWindowEvents() = default;
  // The child became the active one, or stopped being it.
  virtual void OnChildActivated(bool active) = 0;
  // The user asked to close the child (its close box, the system menu).
  virtual void OnChildCloseRequested() = 0;
  // The user pressed a button of the popup bar.
  virtual void OnPopupBarChoice(PopupBarChoice choice) = 0;
};

// Creates child windows in the main window's window area.
class ChildWindowFactory {
 public:
  virtual ~ChildWindowFactory() = default;
  // A new child with its own browser control, hidden unless `visible`,
  // maximised or in its normal size (520 x 320 before the desktop places it).
  // `offTheRecord`: the control keeps cookies, cache and the rest of its
  // browsing data in memory only, apart from the ordinary windows' data.
  // Events go to `events`. Null when the window cannot be made.
  virtual std::unique_ptr<ChildWindow> CreateChildWindow(bool visible, bool maximised, bool offTheRecord,
                                                         ChildWindowEvents& events) = 0;
  // Whether a child is active, and whether that one is maximised.
  virtual bool HasActiveChild() const = 0;
  virtual bool ActiveChildMaximised() const = 0;
};

}  // namespace tavi::platform
