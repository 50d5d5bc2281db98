/*
 * Implements every host role a BrowserView needs in one object, so a view can be built and driven
 * without a real frame. FakeViewHost answers queries from public fields and logs reports, many of
 * them as text in `calls`. FakeWindowSet owns windows that each pair a fake control, host and
 * view. It wires each host's window opener and duplicate search back to the set, so a page that
 * opens a window creates another tracked window.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeBrowserControl.h"
#include "settings/Options.h"
#include "view/BrowserView.h"
#include "view/ViewHost.h"

namespace tavi::fakes {

// A view host playing every role, with setters for what the view asks and a
// record of what it reports. `calls` lists the reporting calls in order, e.g.
// "SetTabIcon(0,5)", "SetProgress(-1)", "PostClose".
class FakeViewHost : public view::ViewFrame,
                     public view::TabStrip,
                     public view::StatusSink,
                     public view::WindowOpener,
                     public view::PopupGate,
                     public view::MainFrameLink,
                     public view::PageTools {
 public:
  // The roles for a view's constructor.
  view::ViewHost Roles() { return {*this, *this, *this, *this, *this, *this, *this}; }

  // --- What the view reads ---------------------------------------------------
  bool mainFrameExists = true;
  bool mainWindowVisible = true;
  bool frameVisible = false;
  bool locked = false;
  bool isProtected = false;
  std::string stickyName;
  bool forceActivate = false;
  int tabIndex = -1;       // FindTabOfWindow; ShowInTabBar sets it to tabOnShow
  int tabOnShow = 0;
  std::vector<std::string> popupList;         // exact entries
  std::map<std::string, int> duplicates;       // address -> tab of another window
  std::string defaultSearchTemplate;
  bool hasDownloadTool = false;
  bool allowPopups = true;
  std::vector<std::string> allowedPopupPages;  // pages whose site may open windows
  bool lastStatusEmpty = false;
  // When unset, OpenBrowserWindow returns nullptr, as if no window could be opened.
  std::function<view::BrowserView*(const view::WindowRequest&)> openWindow;
  std::function<int(const std::string&)> findDuplicate;  // overrides `duplicates`

  // --- What the view reported -----------------------------------------------------
  std::vector<std::string> calls;
  std::string pageTitle;
  std::string addressText;
  std::vector<std::string> messages;
  std::vector<int> progressValues;
  std::optional<bool> secure;
  std::map<int, std::string> tabTexts;
  std::map<int, int> tabIcons;
  int allowPopupQuestions = 0;
  int downloadToolAttachments = 0;
  std::vector<view::BrowserView*> pageOpenedWindows;
  std::optional<platform::PopupBarContent> popupBar;  // the bar shown, if any
  std::vector<std::string> refusedPopups;             // PopupRefused addresses

  // Counts exact matches only, so Count("SetProgress(-1)") ignores every other progress value.
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }

  // --- The roles -------------------------------------------------------------------
  bool MainFrameExists() const override { return mainFrameExists; }
  bool IsMainWindowVisible() const override { return mainWindowVisible; }
  bool IsFrameVisible() const override { return frameVisible; }
  bool IsLocked() const override { return locked; }
  bool IsProtected() const override { return isProtected; }
  std::string StickyName() const override { return stickyName; }
  bool ForceActivate() const override { return forceActivate; }
  // Logged so that tests can check the force-activate flag was consumed.
  void ClearForceActivate() override { forceActivate = false; calls.push_back("ClearForceActivate"); }
  void SetPageTitle(const std::string& title) override { pageTitle = title; }
  void PostClose() override { calls.push_back("PostClose"); }
  void ShowPopupBar(const platform::PopupBarContent& content) override { popupBar = content; }
  void HidePopupBar() override { popupBar.reset(); }
  bool PopupSiteAllowed(const std::string& pageAddress) const override {
    return std::find(allowedPopupPages.begin(), allowedPopupPages.end(), pageAddress) != allowedPopupPages.end();
  }
  void PopupRefused(const std::string& address) override { refusedPopups.push_back(address); }
  void NotePageOpenedWindow(view::BrowserView& window) override { pageOpenedWindows.push_back(&window); }
  int FindTabOfWindow() const override { return tabIndex; }
  void SetTabText(int index, const std::string& text) override {
    tabTexts[index] = text;
    calls.push_back("SetTabText(" + std::to_string(index) + "," + text + ")");
  }
  int SetTabIcon(int index, int image) override {
    tabIcons[index] = image;
    calls.push_back("SetTabIcon(" + std::to_string(index) + "," + std::to_string(image) + ")");
    // Echoes the requested image back as the result.
    return image;
  }
  void RelayoutTabs() override { calls.push_back("RelayoutTabs"); }
  void RefreshTabTips() override { calls.push_back("RefreshTabTips"); }
  void SelectTab(int index) override { calls.push_back("SelectTab(" + std::to_string(index) + ")"); }
  void ActivateWindow() override { calls.push_back("ActivateWindow"); }
  void ActivateOtherWindowAtTab(int index) override {
    calls.push_back("ActivateOtherWindowAtTab(" + std::to_string(index) + ")");
  }
  // Models a first show: the frame becomes visible and the tab index becomes tabOnShow. That index
  // is returned, and FindTabOfWindow answers with it from then on.
  int ShowInTabBar() override {
    calls.push_back("ShowInTabBar");
    frameVisible = true;
    tabIndex = tabOnShow;
    return tabIndex;
  }
  void SetAddressText(const std::string& text) override {
    addressText = text;
    calls.push_back("SetAddressText(" + text + ")");
  }
  void SetMessageText(const std::string& text) override { messages.push_back(text); }
  void SetProgress(int percent) override {
    progressValues.push_back(percent);
    calls.push_back("SetProgress(" + std::to_string(percent) + ")");
  }
  void SetSecure(bool value) override { secure = value; }
  bool LastStatusEmpty() const override { return lastStatusEmpty; }
  void SetLastStatusEmpty(bool empty) override { lastStatusEmpty = empty; }
  void MarkOpenPagesChanged() override { calls.push_back("MarkOpenPagesChanged"); }
  std::string GetString(int number) const override {
    // One number maps to the text Blank; every other number comes back as "#" plus its digits, so
    // 42 gives "#42".
    return number == 131 ? std::string("Blank") : "#" + std::to_string(number);
  }
  // Recorded as e.g. "OpenBrowserWindow(BlankWindow,None)".
  view::BrowserView* OpenBrowserWindow(const view::WindowRequest& request) override {
    // Indexed by the FirstPage value as an int, so the order of this table must follow that enum's
    // order.
    static constexpr const char* kFirstPages[] = {"None", "Blank", "Home", "Address"};
    calls.push_back(std::string("OpenBrowserWindow(") +
                    (request.reuse == view::Reuse::BlankWindow ? "BlankWindow," : "Never,") +
                    kFirstPages[static_cast<int>(request.firstPage)] + ")");
    return openWindow ? openWindow(request) : nullptr;
  }
  bool PopupListMatch(const std::string& address) const override {
    return std::find(popupList.begin(), popupList.end(), address) != popupList.end();
  }
  int FindDuplicateWindow(const std::string& address) const override {
    // A set findDuplicate takes over completely, and `duplicates` is then never consulted.
    if (findDuplicate) return findDuplicate(address);
    auto it = duplicates.find(address);
    // -1 means no other window shows the address.
    return it == duplicates.end() ? -1 : it->second;
  }
  bool AllowPopup(view::BrowserView&) override {
    // Counted whatever the answer, so tests can check the question was asked.
    ++allowPopupQuestions;
    return allowPopups;
  }
  std::string DefaultSearchTemplate() const override { return defaultSearchTemplate; }
  bool AttachDownloadTool(platform::BrowserControl&) override {
    // Without a tool the attachment count stays unchanged.
    if (!hasDownloadTool) return false;
    ++downloadToolAttachments;
    return true;
  }
  void EnforceHomePageLock() override { calls.push_back("EnforceHomePageLock"); }
  void UpdateAutoScrollTimer(int progress) override {
    calls.push_back("UpdateAutoScrollTimer(" + std::to_string(progress) + ")");
  }
  void StartAutoScrollIfDue() override { calls.push_back("StartAutoScrollIfDue"); }
};

// Browser windows for view tests: each has its own fake control, host and
// view. Windows opened through a host come from here, hidden, prepared as the
// window-opening operation prepares them (the program navigates them,
// `progress` -1, what a window inherits from its opener copied), and
// navigated to the request's first page. The duplicate check looks
// through the windows that have a tab, in order.
class FakeWindowSet {
 public:
  // Each Window lives behind a unique_ptr in `windows`, so the control and host references handed
  // to its view keep their addresses as the vector grows.
  struct Window {
    FakeBrowserControl control;
    FakeViewHost host;
    std::unique_ptr<view::BrowserView> view;
  };

  // Keeps references only, so the options, clock and poster must outlive the set and every view it
  // builds.
  FakeWindowSet(const settings::Options& options, const platform::Clock& clock, platform::Poster& poster)
      : options_(options), clock_(clock), poster_(poster) {}

  // A new window; `shown` gives it a visible frame and tab index like a
  // window that has navigated before.
  Window& Add(bool shown) {
    // The window is stored before its view is built, so windows.size() - 1 below is this window's
    // index.
    auto w = std::make_unique<Window>();
    Window& ref = *w;
    windows.push_back(std::move(w));
    ref.view = std::make_unique<view::BrowserView>(ref.control, ref.host.Roles(), options_, clock_, poster_);
    if (shown) {
      ref.host.frameVisible = true;
      // A shown window's tab index is its position in `windows`; for example, the third window
      // added gets tab 2.
      ref.host.tabIndex = static_cast<int>(windows.size()) - 1;
      ref.view->MarkShownInTabBar();
    }
    // Hidden windows also learn the tab they will take when ShowInTabBar later runs.
    ref.host.tabOnShow = static_cast<int>(windows.size()) - 1;
    // Captures `this`, so the set must outlive any host that may still open windows.
    ref.host.openWindow = [this](const view::WindowRequest& request) { return Open(request); };
    view::BrowserView* self = ref.view.get();
    // The search runs on behalf of this view and skips it, so a page never counts as its own
    // duplicate.
    ref.host.findDuplicate = [this, self](const std::string& address) {
      // With duplicate filtering off in the options, no address is ever reported as open
      // elsewhere.
      if (!options_.filterDuplicates) return -1;
      for (const auto& other : windows) {
        // Only windows that are in the tab bar and have a tab index count; the first match in
        // insertion order wins.
        if (other->view.get() != self && other->view->state().inTabBar && other->host.tabIndex >= 0 &&
            other->view->state().currentUrl == address) {
          return other->host.tabIndex;
        }
      }
      return -1;
    };
    return ref;
  }

  view::BrowserView* Open(const view::WindowRequest& request) {
    // Returning nullptr mimics an open that failed.
    if (refuseOpen) return nullptr;
    // The new window starts hidden, with no tab.
    Window& w = Add(false);
    // Force activation is carried in the new host's flag for the view to read and clear.
    w.host.forceActivate = request.activation == view::Activation::Force;
    // Reset runs before inheriting from the opener, so the reset cannot wipe the inherited values.
    w.view->ResetForOpening();
    if (request.opener) w.view->InheritFrom(*request.opener);
    // The address is set before the first navigation only when the first page is that address.
    if (request.firstPage == view::FirstPage::Address) w.view->SetCurrentAddress(request.address);
    w.view->InitialNavigate(request.firstPage, request.address);
    return w.view.get();
  }

  // Linear search; returns nullptr for a view that this set did not create.
  Window* Find(const view::BrowserView* v) {
    for (auto& w : windows) {
      if (w->view.get() == v) return w.get();
    }
    return nullptr;
  }

  bool refuseOpen = false;
  std::vector<std::unique_ptr<Window>> windows;

 private:
  const settings::Options& options_;
  const platform::Clock& clock_;
  platform::Poster& poster_;
};

}  // namespace tavi::fakes
