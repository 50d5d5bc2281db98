#pragma once
#include <string>

namespace tavi::view {

class BrowserView;

// Whether a window that is already open may serve a request for a window.
enum class Reuse {
  // A blank window that is doing nothing serves when there is one (and, for a
  // page script, the blank window that page opened last, when it was just
  // now); otherwise a new window opens.
  BlankWindow,
  // Always a new window.
  Never,
};

// What the window of a request shows first.
enum class FirstPage {
  None,     // nothing yet: the caller navigates it
  Blank,    // "about:blank"
  Home,     // the home page
  Address,  // the request's address ("about:blank" when it is empty)
};

// Whether the window is brought forward.
enum class Activation {
  // At its first navigation, as "ActiveNew" says.
  AsConfigured,
  // Shown at once and activated at its first navigation, whatever
  // "ActiveNew" says.
  Force,
};

// A view's request for another window (a followed link, a page's own new
// window).
struct WindowRequest {
  Reuse reuse = Reuse::BlankWindow;
  FirstPage firstPage = FirstPage::None;
  std::string address;
  BrowserView* opener = nullptr;  // the view asking, or none
  Activation activation = Activation::AsConfigured;
};

}  // namespace tavi::view
