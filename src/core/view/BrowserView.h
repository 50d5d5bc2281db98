#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "filter/BlockedPopups.h"
#include "filter/FilterCommands.h"
#include "filter/PopupFilter.h"
#include "platform/BrowserControl.h"
#include "view/ViewHost.h"

namespace tavi::platform {
class Clock;
class Poster;
}  // namespace tavi::platform

namespace tavi::settings {
struct Options;
}

namespace tavi::view {

// A view's `progress`.
struct ProgressState {
  // The top document finished loading and the user has not looked at the
  // window since.
  static constexpr int kFinishedUnseen = -10;
  // Idle (loaded and seen), a navigation asked for by the program and not yet
  // reported, or a refused address.
  static constexpr int kIdle = -1;
  static_assert(kIdle == filter::kSettledProgress);
  // 0..100: loading, in percent.
  static constexpr int kLoadingStart = 0;
  static constexpr int kLoadingEnd = 100;
};

// Images of a tab.
struct TabImage {
  static constexpr int kNone = -1;
  static constexpr int kLoadingFirst = 0;  // 0..3: loading quarters
  static constexpr int kLoadingLast = 3;
  static constexpr int kLocked = 4;
  static constexpr int kFinishedInBackground = 5;
  static constexpr int kProtected = 6;
  static constexpr int kAutoSaved = 7;
};

// A key press offered to the view before it is dispatched.
enum class Key { Other, Backspace, Tab, Enter, Escape, Left, Right, Insert, Control, C, O, V, X, Z, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12 };
struct KeyEvent {
  Key key = Key::Other;
  bool ctrl = false;
  bool aimedAtControl = false;  // the focus is in the browser control (or a child of it)
};
// How a key press is routed (see BrowserView::PreTranslateKey).
struct KeyRouting {
  bool offerToControl = false;            // give it to the page first
  bool alsoToFrameWhenControlTakes = false;  // Ctrl+Tab, Ctrl+Left, Ctrl+Right, Ctrl+O, F6
  bool countsAsClick = false;             // Enter: a left press without a position
  bool dialogTranslation = false;         // tab order and mnemonics of the view
};

// One browser window's view: it drives the window's browser control, keeps
// the window's state and turns the control's events into the shell's
// behaviour (tab caption and icon, address text, status text and progress,
// the secure flag, the followed-link rule, the popup and duplicate checks,
// closing refused popups). It reports upward through the roles of its
// ViewHost (frame, tab strip, status, opener, popup gate, main frame, tools).
//
// The per-window popup decisions that work on the view's own state are made
// here: the popup-list and duplicate checks before each navigation
// (FilterNavigation), closing a refused or hidden window at NavigateComplete2,
// and the late popup-list check at DocumentComplete. They use the popup
// gate's PopupListMatch and FindDuplicateWindow; only the auto popup filter's
// decision for a new window is the gate's (PopupGate::AllowPopup).
class BrowserView : public platform::BrowserEvents, public filter::FilterWindow {
 public:
  // filter::FilterWindow: the filter commands on this window.
  std::string Location() const override;
  std::string CurrentAddress() const override;
  bool AutoPopupFilter() const override;
  void SetAutoPopupFilter(bool on) override;
  // A finished page has been looked at: -10 becomes -1.
  void MarkSeen() override;
  void CloseNow() override;

  // The auto popup filter's decision on a new window this page asks for
  // (the opener's click state and progress are read and updated).
  bool AskAutoPopupFilter(filter::PopupFilter& filter);

  // Per-window state. Other parts of the program read it; the view changes
  // it itself, by its events and by the operations below.
  struct State {
    std::string currentUrl;     // the page shown or asked for
    std::string documentUrl;    // LocationURL at the last DocumentComplete
    std::string lastEventUrl;   // URL of the latest NavigateComplete2/BeforeNavigate2/DocumentComplete
    std::string filteredUrl;    // the address a filter refused in this window
    int progress = ProgressState::kIdle;
    int tabIcon = TabImage::kNone;
    bool active = false;        // the window is the active one
    bool closing = false;       // being closed: events do nothing more
    bool filtered = false;      // a filter refused this window's address
    bool inTabBar = false;      // shown, with its tab
    // Opened in the background: `currentUrl` is loaded when the window is
    // first activated; nothing has been loaded before.
    bool loadWhenShown = false;
    bool programNavigation = true;  // the next BeforeNavigate2 is the program's own
    bool openedByPage = false;  // created for a page's NewWindow2
    int duplicateCheckPending = 0;
    int duplicateTab = -1;
    bool activateOnNavigate = false;
    bool autoPopupFilter = false;
    uint32_t leftClickTime = 0;   // low 32 bits of the counter; 0 = none
    bool leftClickPending = false;
    uint32_t rightClickTime = 0;
    bool rightClickPending = false;
    int clickX = 0, clickY = 0;   // last left press, view client coordinates
    // Tag name of the element under the last left press, looked up when the
    // press happened (the page answers such queries asynchronously, so a
    // new-window decision reads the answer kept here). Empty when unknown.
    std::string clickElementTag;
    bool secure = false;
    bool webProxyOn = false;
    std::string webProxyTemplate;
    uint32_t downloadControl = 0;
    bool canGoBack = false, canGoForward = false;
    // The document whose NavigateComplete2 started the current load; cleared
    // by that document's DocumentComplete.
    std::optional<uint64_t> topLevelFrame;
    bool resizeAfterFirstNavigation = false;
    bool downloadToolPending = true;
    int historyPendingSteps = 0;  // +n after GoBackBy(n), -n after GoForwardBy(n)
    int fontSizeIndex = 2;        // text size: 0 largest .. 4 smallest
    // The windows the popup filters refused the page shown (the bar above it).
    filter::BlockedPopups blockedPopups;
    // An address the user let through the popup list in this window, until
    // the window goes to another page.
    std::string allowedAddress;
    // Opened for a page of a site allowed to open windows: its first page
    // passes the popup list.
    bool popupFromAllowedSite = false;
  };

  // The view attaches itself as the control's event receiver and detaches in
  // its destructor. All references must outlive the view. `options` is read
  // live (changes apply at the next event).
  BrowserView(platform::BrowserControl& control, ViewHost host, const settings::Options& options,
            const platform::Clock& clock, platform::Poster& poster);
  ~BrowserView() override;
  BrowserView(const BrowserView&) = delete;
  BrowserView& operator=(const BrowserView&) = delete;

  const State& state() const { return state_; }
  platform::BrowserControl& control() { return control_; }
  const platform::BrowserControl& control() const { return control_; }

  // --- What the window list and the commands do to the window -------------
  // The window-opening operation takes the window: its next navigation is
  // the program's own and it is idle until then.
  void ResetForOpening();
  // A window opened from `opener` carries on its download control, web proxy
  // and text size.
  void InheritFrom(const BrowserView& opener);
  // The address the window is for, before a navigation reports one.
  void SetCurrentAddress(const std::string& address);
  // The window waits in the background: its address (`currentUrl`) loads
  // at its first activation, or at the first navigation asked of it.
  void LoadWhenShown();
  // A load the program starts in the window (`progress` 0).
  void MarkLoading();
  // A reused window is activated at its next navigation (as "ActiveNew" or
  // the frame's forced activation say).
  void ActivateOnNextNavigation();
  // The window was shown with its tab.
  void MarkShownInTabBar();
  // The window is being closed: its events do nothing more.
  void MarkClosing();
  // The image its tab now shows.
  void NoteTabIcon(int image);
  // The tab of the window this one was refused as a duplicate of (-1: none);
  // it is activated when this one closes.
  void SetDuplicateTab(int tab);
  // The window's web proxy ("Use Web Proxy") and download control flags.
  void SetWebProxy(bool on);
  void SetWebProxy(bool on, const std::string& proxyTemplate);
  // The download-control flags; the control follows them from its next load.
  void SetDownloadControl(uint32_t flags);

  // --- Refused popups ------------------------------------------------------------
  // A window this page asked for was refused (at `address`, empty when not
  // known): the bar above the page says so, unless "PopupBar" is off.
  void NotePopupRefused(const std::string& address);
  // The bar's answer was given: the refusals are taken (and the bar goes).
  filter::BlockedPopups TakeBlockedPopups();
  // `this` is the window the user opened from `opener`'s bar for `address`,
  // which passes the popup list here.
  void AdoptAsAllowedPopupOf(const BrowserView& opener, const std::string& address);

  // --- Page commands ------------------------------------------------------------
  // Text size 0 "Largest" .. 4 "Smallest" (clamped), applied to the page.
  void SetFontSizeIndex(int index);
  // Toggles the download-control bit of command `id` (see
  // FindDownloadControlCommand) and reloads the page when the command says
  // so. False for other ids.
  bool ToggleDownloadControl(int id);
  // Decodes the page with `charset` (when it declares none) and loads it again.
  void SetEncoding(const std::string& charset);

  // --- Navigation --------------------------------------------------------
  // First navigation of a new window: "about:blank", `address` (blank when
  // empty) or the home page; FirstPage::None navigates nothing.
  void InitialNavigate(FirstPage page, const std::string& address);
  // Every navigation the program makes in this window: trims the address,
  // applies the default search and the window's web proxy, then navigates.
  // With `onlyIfRewritten` nothing is navigated unless the web proxy
  // rewrote the address.
  void NavigateTo(const std::string& address, const platform::NavigateOptions& options = {},
                  bool onlyIfRewritten = false);
  // n history steps back (forward), stopping at the first failure.
  void GoBackBy(int n);
  void GoForwardBy(int n);
  // Reload bypassing the cache / normally; both set `progress` 0.
  void Refresh();
  void RefreshNormal();
  void Stop();
  std::string GetLocationURL() const;
  std::string GetLocationName() const;
  bool IsBusy() const;

  // --- Window state --------------------------------------------------------
  // The child frame's activation: sets `active`; activation also marks the
  // page as seen and starts the load of a window that waited to be shown.
  void OnActivate(bool active);
  // Applies [Settings] "BGColor" to the page (no-op without a document).
  void ApplyPageBackground();
  // The view's client area changed size; the control covers it enlarged by 2
  // pixels on every side.
  void OnSize(int width, int height);
  // A key press before dispatch: records Enter as a click and says where the
  // key goes next.
  KeyRouting PreTranslateKey(const KeyEvent& event);

  // --- The control's events ------------------------------------------------
  void BeforeNavigate2(const std::string& url, const platform::FrameRef& frame, bool hasPostData,
                       bool& cancel) override;
  void NewWindow2(NewWindowRequest& request, bool& cancel) override;
  void NavigateComplete2(const std::string& url, const platform::FrameRef& frame) override;
  void DocumentComplete(const std::string& url, const platform::FrameRef& frame) override;
  void TitleChange(const std::string& title) override;
  void StatusTextChange(const std::string& text) override;
  void ProgressChange(int progress, int progressMax) override;
  void CommandStateChange(int command, bool enabled) override;
  void WindowClosing(bool isChildWindow, bool& cancel) override;
  void ControlDestroyed() override;
  void MousePress(platform::MouseButton button, int x, int y) override;
  // Keys in the page go through the keyboard routing (Enter counts as a click).
  void KeyPress(platform::PageKey key, bool ctrl) override;

 private:
  void OnBeforeNavigate2(const std::string& url, bool hasPostData, bool& cancel);
  void OnNavigateComplete2();
  void OnDocumentComplete(const std::string& url);
  bool FilterNavigation(const std::string& url);
  void SetFinishedTabIcon();
  void SetSecure(bool secure);
  void RequestSecureState();
  void Close();
  // `this` is the window opened for a link followed in `opener` / for a
  // page's own new-window request made in `opener`.
  void AdoptAsLinkWindowOf(const BrowserView& opener);
  void AdoptAsPopupOf(const BrowserView& opener);
  void RecordLeftClick(std::optional<std::pair<int, int>> point);
  void RecordRightClick();
  std::optional<double> SecondsSince(uint32_t stamp) const;

  platform::BrowserControl& control_;
  ViewHost host_;
  const settings::Options& options_;
  const platform::Clock& clock_;
  platform::Poster& poster_;
  State state_;
  int width_ = 0, height_ = 0;
  bool sizeKnown_ = false;  // OnSize has given the view a size
  // Guards callbacks that may arrive after the view is gone, and answers
  // that belong to an earlier page.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  uint64_t pageGeneration_ = 0;
};

}  // namespace tavi::view
