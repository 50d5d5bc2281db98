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

  // A window showing `address` (a ready blank window serves when there is one).
  static OpenRequest ForAddress(std::string address, Activation activation = Activation::AsConfigured,
                                TabPlacement tab = TabPlacement::AsConfigured) {
    return {Reuse::BlankWindow, FirstPage::Address, std::move(address), nullptr, activation, tab};
  }
};

}  // namespace tavi::windows
