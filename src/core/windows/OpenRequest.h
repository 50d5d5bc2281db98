#pragma once
#include <string>
#include <utility>

#include "view/WindowRequest.h"

namespace tavi::windows {

class ChildFrame;

using view::Activation;
using view::FirstPage;
using view::Reuse;

// Where the tab of a window opened for a request goes once it has one.
enum class TabPlacement {
  // Where "NextTab" says when the window is opened: right after the selected
  // tab, or at the end.
  AsConfigured,
  // At the end of the tabs, whatever "NextTab" says (the saved pages at
  // start-up, the queued addresses of the command line).
  AtEnd,
};

// When the window of a request loads its first page.
enum class FirstLoad {
  Now,
  // When the window is first shown, if it opens in the background and
  // "LoadTabsWhenShown" is on; until then its tab shows the address (or the
  // known title) and nothing is loaded.
  WhenShown,
};

// A request for a browser window: the one value WindowList::OpenBrowserWindow
// takes.
struct OpenRequest {
  Reuse reuse = Reuse::BlankWindow;
  FirstPage firstPage = FirstPage::None;
  std::string address;
  ChildFrame* opener = nullptr;  // the window asking, or none
  Activation activation = Activation::AsConfigured;
  TabPlacement tab = TabPlacement::AsConfigured;
  // A private window: its pages are kept out of every store that outlives
  // the run. A window opened for a private opener is private too.
  bool privateWindow = false;
  FirstLoad load = FirstLoad::Now;
  // The page's title as known before it loads (a saved session, a favorite).
  std::string title = {};

  // A window showing `address` (a ready blank window serves when there is one).
  static OpenRequest ForAddress(std::string address, Activation activation = Activation::AsConfigured,
                                TabPlacement tab = TabPlacement::AsConfigured) {
    return {Reuse::BlankWindow, FirstPage::Address, std::move(address), nullptr, activation, tab, false, FirstLoad::Now, {}};
  }
  // One of several addresses opened together (saved pages, a group, a
  // folder): a window that opens in the background waits to be shown.
  static OpenRequest ForBackgroundAddress(std::string address, std::string title = {},
                                         TabPlacement tab = TabPlacement::AsConfigured) {
    OpenRequest r = ForAddress(std::move(address), Activation::AsConfigured, tab);
    r.load = FirstLoad::WhenShown;
    r.title = std::move(title);
    return r;
  }
};

}  // namespace tavi::windows
