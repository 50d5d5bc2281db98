/*
 * Drives one window's browser control and turns the control's events into window state and calls
 * on the host's roles. Program-side operations (navigating, adopting a window as a popup or link
 * window, text size, download control) write `state_` and pass the change on to the control.
 * Control events (BeforeNavigate2, NewWindow2, NavigateComplete2, DocumentComplete, progress and
 * title changes) read that state to apply the followed-link rule and the popup-list and duplicate
 * checks, and to update the tab icon, status bar and secure flag. Once `closing` is set, many
 * handlers return early. Asynchronous answers and posted tasks check the weak copy of `alive_`,
 * and some also check a page generation or click stamp, so late answers change nothing.
 */
#include "view/BrowserView.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"
#include "platform/Poster.h"
#include "settings/Options.h"
#include "view/DownloadControl.h"
#include "view/ViewRules.h"
#include "commands/MessageId.h"

namespace tavi::view {
namespace {

// The control's text level (0 smallest .. 4 largest) of a text size index.
int TextLevelFor(int fontSizeIndex) { return 4 - fontSizeIndex; }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

BrowserView::BrowserView(platform::BrowserControl& control, ViewHost host,
                     const settings::Options& options, const platform::Clock& clock,
                     platform::Poster& poster)
    : control_(control), host_(host), options_(options), clock_(clock), poster_(poster) {
  state_.autoPopupFilter = options_.autoPopupFilter != 0;
  // The index is clamped to 0..4: a default of 7 becomes index 4, which TextLevelFor sends to the
  // control as level 0.
  state_.fontSizeIndex = std::clamp(options_.defaultTextSize, 0, 4);
  // The view registers as the control's event receiver; the destructor clears that registration.
  control_.SetEvents(this);
  control_.SetTextSize(TextLevelFor(state_.fontSizeIndex));
}

// Clearing the receiver stops the control's events from reaching this view once it is destroyed.
BrowserView::~BrowserView() { control_.SetEvents(nullptr); }

// --- Navigation ----------------------------------------------------------------

void BrowserView::InitialNavigate(FirstPage page, const std::string& address) {
  // FirstPage::None leaves the window untouched: loadWhenShown stays as it is and no proxy
  // template is copied.
  if (page == FirstPage::None) return;
  // The next BeforeNavigate2 counts as the program's own, so the followed-link rule does not send
  // it to a new window.
  state_.loadWhenShown = false;
  state_.programNavigation = true;
  // Address with an empty address falls through to about:blank; any other page value goes home
  // without setting currentUrl.
  if (page == FirstPage::Address && !address.empty()) {
    state_.currentUrl = address;
    control_.Navigate(address, {});
  } else if (page == FirstPage::Blank || page == FirstPage::Address) {
    state_.currentUrl = "about:blank";
    control_.Navigate("about:blank", {});
  } else {
    control_.GoHome();
  }
  // The configured default proxy template replaces any template set before this call, for example
  // by InheritFrom.
  state_.webProxyTemplate = options_.defaultWebProxy;
}

void BrowserView::NavigateTo(const std::string& address, const platform::NavigateOptions& options,
                           bool onlyIfRewritten) {
  // currentUrl keeps the address exactly as given, before trimming, default search or proxy
  // rewriting.
  state_.currentUrl = address;
  state_.programNavigation = true;
  state_.loadWhenShown = false;
  std::string text = TrimSpaces(address);
  // When ApplyDefaultSearch yields an address, it replaces the trimmed text; otherwise the trimmed
  // text is navigated as it is.
  if (auto searched = ApplyDefaultSearch(text, options_.useDefaultSearch != 0, host_.tools.DefaultSearchTemplate())) {
    text = std::move(*searched);
  }
  // Without the web proxy no rewrite can happen, so onlyIfRewritten means nothing is navigated at
  // all.
  if (!state_.webProxyOn) {
    if (!onlyIfRewritten) control_.Navigate(text, options);
  } else {
    // An empty template, as after SetWebProxy(true) with no template, falls back to the configured
    // default before rewriting.
    if (state_.webProxyTemplate.empty()) state_.webProxyTemplate = options_.defaultWebProxy;
    if (auto rewritten = RewriteForWebProxy(text, state_.webProxyTemplate)) {
      control_.Navigate(*rewritten, options);
    } else if (!onlyIfRewritten) {
      control_.Navigate(text, options);
    }
  }
  // Idle here stands for a program navigation that the control has not yet reported.
  state_.progress = ProgressState::kIdle;
}

// Each GoBack is tried in turn and the first false stops the loop: n = 3 with one entry behind
// moves back once.
void BrowserView::GoBackBy(int n) {
  for (int i = 0; i < n; ++i) {
    if (!control_.GoBack()) break;
  }
  // The steps asked for, not the steps taken, are recorded.
  state_.historyPendingSteps = n;
}

// Mirror of GoBackBy; the pending steps are stored negative, so two steps forward give -2.
void BrowserView::GoForwardBy(int n) {
  for (int i = 0; i < n; ++i) {
    if (!control_.GoForward()) break;
  }
  state_.historyPendingSteps = -n;
}

void BrowserView::Refresh() {
  if (state_.loadWhenShown) return;  // nothing loaded yet: it loads fresh when shown
  control_.RefreshCompletely();
  // Progress 0 marks the reload as started before the control reports any progress of its own.
  state_.progress = ProgressState::kLoadingStart;
}

void BrowserView::RefreshNormal() {
  if (state_.loadWhenShown) return;
  control_.Refresh();
  state_.progress = ProgressState::kLoadingStart;
}

void BrowserView::Stop() { control_.Stop(); }

// --- What others do to the window -------------------------------------------------

void BrowserView::ResetForOpening() {
  state_.programNavigation = true;
  state_.progress = ProgressState::kIdle;
}

// Going through the setters means the control receives the download flags and text level, not just
// state_.
void BrowserView::InheritFrom(const BrowserView& opener) {
  SetDownloadControl(opener.state_.downloadControl);
  state_.webProxyOn = opener.state_.webProxyOn;
  state_.webProxyTemplate = opener.state_.webProxyTemplate;
  SetFontSizeIndex(opener.state_.fontSizeIndex);
}

void BrowserView::SetCurrentAddress(const std::string& address) { state_.currentUrl = address; }
void BrowserView::LoadWhenShown() {
  state_.loadWhenShown = true;
  state_.progress = ProgressState::kIdle;
}
void BrowserView::MarkLoading() { state_.progress = ProgressState::kLoadingStart; }
void BrowserView::ActivateOnNextNavigation() { state_.activateOnNavigate = true; }
void BrowserView::MarkShownInTabBar() { state_.inTabBar = true; }
void BrowserView::MarkClosing() { state_.closing = true; }
void BrowserView::NoteTabIcon(int image) { state_.tabIcon = image; }
void BrowserView::SetDuplicateTab(int tab) { state_.duplicateTab = tab; }
void BrowserView::SetWebProxy(bool on) { state_.webProxyOn = on; }

void BrowserView::SetWebProxy(bool on, const std::string& proxyTemplate) {
  state_.webProxyOn = on;
  state_.webProxyTemplate = proxyTemplate;
}
// Both the stored flags and the control are updated; the Adopt and Inherit methods pass flags on
// through this.
void BrowserView::SetDownloadControl(uint32_t flags) {
  state_.downloadControl = flags;
  control_.SetDownloadControl(flags);
}

// Clamped as in the constructor: -1 gives index 0, sent to the control as level 4.
void BrowserView::SetFontSizeIndex(int index) {
  state_.fontSizeIndex = std::clamp(index, 0, 4);
  control_.SetTextSize(TextLevelFor(state_.fontSizeIndex));
}

bool BrowserView::ToggleDownloadControl(int id) {
  const std::optional<DownloadControlCommand> command = FindDownloadControlCommand(id);
  if (!command) return false;
  // XOR flips only the command's bit: flags 0b0101 with bit 0b0100 become 0b0001, and toggling
  // again restores them.
  SetDownloadControl(state_.downloadControl ^ command->bit);
  // RefreshNormal does nothing while the window is still waiting to be shown.
  if (command->reloads) RefreshNormal();
  return true;
}

// The page is reloaded so that it is decoded again with the new charset.
void BrowserView::SetEncoding(const std::string& charset) {
  control_.SetTextEncoding(charset);
  control_.Refresh();
}

// A link window takes only the opener's download flags; as it is not page-opened, it skips the
// duplicate check and the close of a filtered popup.
void BrowserView::AdoptAsLinkWindowOf(const BrowserView& opener) {
  SetDownloadControl(opener.state_.downloadControl);
  state_.openedByPage = false;
  state_.programNavigation = true;
  state_.progress = ProgressState::kLoadingStart;
}

// A page's popup takes the opener's download flags and auto filter setting and starts with no
// allowed address. It gets one duplicate check and a resize after its first navigation.
void BrowserView::AdoptAsPopupOf(const BrowserView& opener) {
  SetDownloadControl(opener.state_.downloadControl);
  state_.autoPopupFilter = opener.state_.autoPopupFilter;
  state_.allowedAddress.clear();
  state_.openedByPage = true;
  state_.filtered = false;
  state_.closing = false;
  state_.duplicateCheckPending = 1;
  state_.resizeAfterFirstNavigation = true;
  state_.progress = ProgressState::kLoadingStart;
}

// AdoptAsLinkWindowOf leaves allowedAddress alone, so it is set afterwards; FilterNavigation then
// lets exactly that address past the popup list.
void BrowserView::AdoptAsAllowedPopupOf(const BrowserView& opener, const std::string& address) {
  AdoptAsLinkWindowOf(opener);
  state_.allowedAddress = address;
}

// The refusal is filed under the control's location, or under currentUrl while the control reports
// none.
void BrowserView::NotePopupRefused(const std::string& address) {
  if (!options_.popupBar || state_.closing) return;
  std::string page = control_.LocationURL();
  if (page.empty()) page = state_.currentUrl;
  state_.blockedPopups.Note(address, page);
  // The bar is rebuilt from every refusal noted so far; the lambda resolves message numbers
  // through the main frame's strings.
  host_.frame.ShowPopupBar(
      state_.blockedPopups.BarContent([this](int number) { return host_.mainFrame.GetString(number); }));
}

filter::BlockedPopups BrowserView::TakeBlockedPopups() {
  // std::exchange leaves a default-constructed list behind, so a second call returns no refusals.
  filter::BlockedPopups taken = std::exchange(state_.blockedPopups, {});
  host_.frame.HidePopupBar();
  return taken;
}

std::string BrowserView::GetLocationURL() const { return control_.LocationURL(); }
std::string BrowserView::GetLocationName() const { return control_.LocationName(); }
bool BrowserView::IsBusy() const { return control_.Busy(); }

// --- Window state ----------------------------------------------------------------

void BrowserView::OnActivate(bool active) {
  // active is stored on deactivation too, so SetSecure and the status updates stop for background
  // windows.
  state_.active = active;
  if (!active) return;
  MarkSeen();
  // InitialNavigate clears loadWhenShown, so only the first activation loads currentUrl; an empty
  // currentUrl loads about:blank.
  if (state_.loadWhenShown && !state_.closing) InitialNavigate(FirstPage::Address, state_.currentUrl);
}

std::string BrowserView::Location() const { return control_.LocationURL(); }
std::string BrowserView::CurrentAddress() const { return state_.currentUrl; }
bool BrowserView::AutoPopupFilter() const { return state_.autoPopupFilter; }
void BrowserView::SetAutoPopupFilter(bool on) { state_.autoPopupFilter = on; }

// closing is set before the close is posted, so events that arrive in between do nothing.
void BrowserView::CloseNow() {
  state_.closing = true;
  host_.frame.PostClose();
}

// The filter works on a copy of the click state; only progress and leftClickPending are written
// back to the window.
bool BrowserView::AskAutoPopupFilter(filter::PopupFilter& filter) {
  filter::PopupOpener opener{state_.autoPopupFilter, state_.closing,    state_.leftClickPending,
                             state_.rightClickPending, state_.leftClickTime, state_.rightClickTime,
                             state_.progress,         state_.clickElementTag};
  const bool allow = filter.Allow(opener, control_);
  state_.progress = opener.progress;
  state_.leftClickPending = opener.leftClickPending;
  return allow;
}

void BrowserView::MarkSeen() {
  if (state_.progress == ProgressState::kFinishedUnseen) state_.progress = ProgressState::kIdle;
}

void BrowserView::ApplyPageBackground() { control_.SetBodyBackground(options_.bgColor); }

// The size is kept so that NavigateComplete2 can apply it again later on; ControlBoundsFor gives
// the control's rectangle.
void BrowserView::OnSize(int width, int height) {
  width_ = width;
  height_ = height;
  sizeKnown_ = true;
  const ControlRect r = ControlBoundsFor(width, height);
  control_.SetBounds(r.x, r.y, r.width, r.height);
}

KeyRouting BrowserView::PreTranslateKey(const KeyEvent& event) {
  const KeyRouting routing = RouteKey(event);
  // Enter counts as a left press without a position: the click is stamped for the followed-link
  // rule, but no element is queried.
  if (routing.countsAsClick && !state_.closing) RecordLeftClick(std::nullopt);
  return routing;
}

// The page key becomes a KeyEvent aimed at the control and is routed only for its click effect;
// the routing result is dropped.
void BrowserView::KeyPress(platform::PageKey key, bool ctrl) {
  KeyEvent event;
  switch (key) {
    case platform::PageKey::Enter: event.key = Key::Enter; break;
    case platform::PageKey::Tab: event.key = Key::Tab; break;
    case platform::PageKey::Escape: event.key = Key::Escape; break;
    case platform::PageKey::Other: event.key = Key::Other; break;
  }
  event.ctrl = ctrl;
  event.aimedAtControl = true;
  PreTranslateKey(event);
}

// --- Clicks and time -----------------------------------------------------------------

std::optional<double> BrowserView::SecondsSince(uint32_t stamp) const {
  // The stamp is compared with the current low 32 bits of the counter at the clock's frequency.
  return ElapsedSeconds32(stamp, clock_.CounterLow32(), clock_.CounterFrequency());
}

void BrowserView::RecordLeftClick(std::optional<std::pair<int, int>> point) {
  // 0 means "no click": a press at counter value 0 is stamped 1 tick later.
  const uint32_t now = clock_.CounterLow32();
  state_.leftClickTime = now == 0 ? 1 : now;
  // A left press cancels a pending right press, and the old element tag is cleared so it is not
  // read for this press.
  state_.rightClickPending = false;
  state_.leftClickPending = true;
  state_.clickElementTag.clear();
  if (!point) return;
  state_.clickX = point->first;
  state_.clickY = point->second;
  // The auto popup filter reads the element under the press; ask for it now.
  std::weak_ptr<int> alive = alive_;
  // The stamp ties the answer to this press: a later press changes leftClickTime and the callback
  // then drops the answer.
  const uint32_t stamp = state_.leftClickTime;
  control_.QueryElementAtPoint(point->first, point->second,
                               [this, alive, stamp](std::optional<platform::ElementInfo> element) {
                                 if (alive.expired() || state_.leftClickTime != stamp) return;
                                 state_.clickElementTag = element ? element->tagName : std::string();
                               });
}

void BrowserView::RecordRightClick() {
  const uint32_t now = clock_.CounterLow32();
  // Same zero-avoidance as the left press: a counter value of 0 is stored as 1.
  state_.rightClickTime = now == 0 ? 1 : now;
  state_.rightClickPending = true;
  state_.leftClickPending = false;
}

void BrowserView::MousePress(platform::MouseButton button, int x, int y) {
  if (state_.closing) return;
  // The extra buttons move in the history whether or not a move is possible.
  if (button == platform::MouseButton::Back) return GoBackBy(1);
  if (button == platform::MouseButton::Forward) return GoForwardBy(1);
  if (button == platform::MouseButton::Middle) return;
  // Presses are recorded only when a rule reads them: links in new windows, a locked frame, or the
  // auto popup filter.
  if (!(options_.linksInNewWindow || host_.frame.IsLocked() || state_.autoPopupFilter)) return;
  if (button == platform::MouseButton::Left) {
    RecordLeftClick(std::make_pair(x, y));
  } else {
    // Any other button that reaches here, including the right one, counts as a right press.
    RecordRightClick();
  }
}

// --- Closing --------------------------------------------------------------------------

void BrowserView::Close() {
  // Besides closing, filtered is cleared here.
  host_.frame.PostClose();
  state_.closing = true;
  state_.filtered = false;
}

// Nothing is done, and cancel is left as the control passed it.
void BrowserView::WindowClosing(bool, bool&) {}

void BrowserView::ControlDestroyed() {
  if (state_.closing) return;  // a close is already on its way
  state_.closing = true;
  host_.frame.PostClose();
}

// --- BeforeNavigate2 ---------------------------------------------------------------------

void BrowserView::BeforeNavigate2(const std::string& url, const platform::FrameRef& frame,
                                bool hasPostData, bool& cancel) {
  // cancel starts false so that only the rules below can cancel; a closing window lets every
  // navigation through untouched.
  cancel = false;
  if (state_.closing) return;
  state_.lastEventUrl = url;
  // A top-level navigation bumps the generation, so secure-state answers for the previous page are
  // ignored.
  if (frame.IsTopLevel()) ++pageGeneration_;
  // The pending flag clears only when AttachDownloadTool succeeds, so the tool is attached at most
  // once per window.
  if (state_.downloadToolPending && DownloadToolMayTake(url) &&
      IsDownloadToolExtension(url, options_.downloadFileExt) && host_.tools.AttachDownloadTool(control_)) {
    state_.downloadToolPending = false;
  }
  OnBeforeNavigate2(url, hasPostData, cancel);
  // The cleanup below runs only for top-level navigations that were not cancelled by the rules
  // above.
  if (!frame.IsTopLevel() || cancel) return;
  // Another page: what was refused the last one is no longer its business.
  if (state_.blockedPopups.any()) {
    state_.blockedPopups.Clear();
    host_.frame.HidePopupBar();
  }
  // The address the user let through passes once: leaving it ends that.
  if (!state_.allowedAddress.empty() && url != state_.allowedAddress && url != "about:blank") {
    state_.allowedAddress.clear();
  }
}

void BrowserView::OnBeforeNavigate2(const std::string& url, bool hasPostData, bool& cancel) {
  // Whether a main frame exists gates the new-window, filter and tab steps below.
  const bool mainFrame = host_.mainFrame.MainFrameExists();

  // Followed-link rule.
  bool openInNewWindow = false;
  // Stale clears the click stamp so it is not reused; Recent means this navigation follows a fresh
  // click.
  const LinkTiming timing = FollowedLinkTiming({options_.linksInNewWindow != 0, host_.frame.IsLocked(),
                                                state_.leftClickTime, hasPostData,
                                                clock_.CounterLow32(), clock_.CounterFrequency()});
  if (timing == LinkTiming::Stale) {
    state_.leftClickTime = 0;
  } else if (timing == LinkTiming::Recent) {
    // A fresh click to an address already open elsewhere is cancelled here and may activate that
    // window's tab instead.
    const int duplicate = host_.popups.FindDuplicateWindow(url);
    if (duplicate < 0) {
      openInNewWindow = true;
    } else {
      cancel = true;
      if (options_.activateNewWindows) host_.tabs.ActivateOtherWindowAtTab(duplicate);
    }
  }

  // The link moves to a new window only for page-started navigations with a main frame, when
  // LinkMayOpenElsewhere allows it from the current address.
  if (openInNewWindow && !state_.programNavigation && mainFrame &&
      LinkMayOpenElsewhere(url, state_.currentUrl)) {
    BrowserView* window = host_.opener.OpenBrowserWindow({Reuse::BlankWindow, FirstPage::None, {}, this});
    // A window list that hands back this very window leaves the link here.
    if (window && window != this) {
      window->AdoptAsLinkWindowOf(*this);
      // NavigateTo marks the new window's navigation as the program's own, so this rule does not
      // fire again there.
      window->NavigateTo(url);
      cancel = true;
      return;
    }
  }

  // Every navigation that stays here clears the flag, so only the first BeforeNavigate2 after a
  // program navigation counts as the program's.
  state_.programNavigation = false;

  if (mainFrame && FilterNavigation(url)) cancel = true;

  // Only a non-https address clears the secure flag now; an https one keeps it until
  // NavigateComplete2 asks the document.
  if (!StartsWith(url, "https")) state_.secure = false;
  if (state_.active) host_.status.SetSecure(state_.secure);

  if (!mainFrame) return;
  // A requested activation happens at the next main-frame navigation unless the window was
  // filtered; the flag is cleared either way.
  if (!state_.filtered && state_.activateOnNavigate && (options_.activateNewWindows || host_.frame.ForceActivate())) {
    const int tab = host_.tabs.FindTabOfWindow();
    host_.tabs.ActivateWindow();
    if (tab >= 0) host_.tabs.SelectTab(tab);
    host_.frame.ClearForceActivate();
  }
  state_.activateOnNavigate = false;

  // An unfiltered window gets its tab at its first main-frame navigation, with the first loading
  // quarter as its icon.
  if (!state_.filtered && !state_.inTabBar) {
    const int tab = host_.tabs.ShowInTabBar();
    state_.inTabBar = true;
    if (tab >= 0) state_.tabIcon = host_.tabs.SetTabIcon(tab, TabImage::kLoadingFirst);
    if (options_.flatButtonTabs) host_.tabs.RelayoutTabs();
    host_.tabs.RefreshTabTips();
  }
}

// The popup-list check runs first; its refusal sets filtered, which skips the duplicate check.
bool BrowserView::FilterNavigation(const std::string& url) {
  bool cancel = false;
  const bool blank = url == "about:blank";
  // passed starts the progress at 0 and shows it in the status bar when the window is active.
  auto passed = [this] {
    state_.progress = ProgressState::kLoadingStart;
    if (state_.active) host_.status.SetProgress(0);
  };
  auto refuse = [this, &cancel, &url] {
    cancel = true;
    state_.filtered = true;
    state_.filteredUrl = url;
    state_.progress = ProgressState::kIdle;
  };
  // A window opened for a page of an allowed site shows its first page.
  if (!blank && state_.popupFromAllowedSite) {
    state_.allowedAddress = url;
    state_.popupFromAllowedSite = false;
  }
  // allowedAddress exempts exactly one address from the list, and about:blank is never checked.
  if (options_.usePopupList && !blank) {
    if (url != state_.allowedAddress && host_.popups.PopupListMatch(url)) {
      refuse();
      // Only a page-opened window not yet in the tab bar reports the refusal to the popup gate.
      if (state_.openedByPage && !state_.inTabBar) host_.popups.PopupRefused(url);
    } else {
      passed();
    }
  }
  // AdoptAsPopupOf sets one pending check, so a popup is compared with the open windows once, at
  // its first non-blank navigation.
  if (options_.filterDuplicates && state_.duplicateCheckPending > 0 && !state_.filtered &&
      state_.openedByPage && !blank) {
    --state_.duplicateCheckPending;
    const int duplicate = host_.popups.FindDuplicateWindow(url);
    if (duplicate >= 0) {
      refuse();
      state_.duplicateTab = duplicate;
      // Zero stops any further duplicate check after a hit.
      state_.duplicateCheckPending = 0;
      // When the duplicate is activated now, duplicateTab goes back to -1 so it is not activated
      // again when this window closes.
      if (state_.activateOnNavigate && (options_.activateNewWindows || host_.frame.ForceActivate())) {
        host_.tabs.ActivateOtherWindowAtTab(duplicate);
        state_.duplicateTab = -1;
      }
    } else {
      passed();
    }
  }
  return cancel;
}

// --- NewWindow2 ---------------------------------------------------------------------------

void BrowserView::NewWindow2(NewWindowRequest& request, bool& cancel) {
  // Refusal is the default: cancel stays true and no control is handed out unless a window is
  // adopted below.
  cancel = true;
  request.newControl = nullptr;
  if (state_.closing) return;
  // The site is judged by the control's location, falling back to the request's opener address.
  std::string page = control_.LocationURL();
  if (page.empty()) page = request.openerUrl;
  const bool siteAllowed = host_.popups.PopupSiteAllowed(page);
  // The auto filter is consulted only for sites that are not allowed; a refusal clears the pending
  // click and shows the bar.
  if (state_.autoPopupFilter && !siteAllowed && !host_.popups.AllowPopup(*this)) {
    state_.leftClickPending = false;
    NotePopupRefused(request.targetUrl);
    return;
  }
  state_.leftClickPending = false;
  BrowserView* window = host_.opener.OpenBrowserWindow({Reuse::BlankWindow, FirstPage::None, {}, this});
  // No window, or this very window, leaves the request refused.
  if (!window || window == this) return;
  host_.opener.NotePageOpenedWindow(*window);
  window->AdoptAsPopupOf(*this);
  // popupFromAllowedSite makes FilterNavigation treat the popup's first non-blank address as
  // allowed.
  window->state_.popupFromAllowedSite = siteAllowed;
  // The page's new window opens in the adopted window's control.
  request.newControl = &window->control();
  cancel = false;
}

// --- NavigateComplete2 ------------------------------------------------------------------------

void BrowserView::NavigateComplete2(const std::string& url, const platform::FrameRef& frame) {
  state_.leftClickPending = false;
  state_.rightClickPending = false;
  state_.lastEventUrl = url;
  if (frame.IsTopLevel()) ++pageGeneration_;
  // Only the first frame reported for a load is remembered; DocumentComplete for that frame id
  // ends the load.
  if (!state_.topLevelFrame) state_.topLevelFrame = frame.id;
  // The size is applied again after the first navigation of a page-opened
  // window, when the view has been given one (else its host lays it out).
  if (std::exchange(state_.resizeAfterFirstNavigation, false) && sizeKnown_) {
    std::weak_ptr<int> alive = alive_;
    // The resize is posted rather than applied at once, and it is skipped if the view is gone by
    // then.
    poster_.Post([this, alive] {
      if (!alive.expired()) OnSize(width_, height_);
    });
  }
  OnNavigateComplete2();
}

void BrowserView::OnNavigateComplete2() {
  // The location is read before the closing check; a closing window stops here.
  const std::string location = control_.LocationURL();
  if (state_.closing) return;
  const bool frameVisible = host_.frame.IsFrameVisible();
  // A filtered page-opened window, or any window whose frame is hidden, closes when
  // ShouldCloseRefusedWindow agrees for this location.
  if (((state_.filtered && state_.openedByPage) || !frameVisible) && !location.empty() &&
      ShouldCloseRefusedWindow(location, state_.filteredUrl, host_.mainFrame.IsMainWindowVisible(), frameVisible)) {
    Close();
    return;
  }
  host_.mainFrame.MarkOpenPagesChanged();
  // https pages ask the document for its protocol asynchronously; any other page is marked not
  // secure at once.
  if (StartsWith(location, "https")) {
    RequestSecureState();
  } else {
    SetSecure(false);
  }
}

void BrowserView::SetSecure(bool secure) {
  state_.secure = secure;
  if (state_.active) host_.status.SetSecure(secure);
}

void BrowserView::RequestSecureState() {
  std::weak_ptr<int> alive = alive_;
  const uint64_t generation = pageGeneration_;
  control_.QueryDocumentProtocol([this, alive, generation](std::optional<std::string> protocol) {
    // An answer for an earlier page, or for a window going away, changes nothing.
    if (alive.expired() || generation != pageGeneration_ || state_.closing) return;
    SetSecure(protocol && IsSecureProtocol(*protocol));
  });
}

// --- DocumentComplete ---------------------------------------------------------------------------

void BrowserView::DocumentComplete(const std::string& url, const platform::FrameRef& frame) {
  // Only the frame that started the load is cleared, so subframe completions do not finish the
  // page.
  if (state_.topLevelFrame && *state_.topLevelFrame == frame.id) state_.topLevelFrame.reset();
  state_.lastEventUrl = url;
  OnDocumentComplete(url);
}

void BrowserView::OnDocumentComplete(const std::string& url) {
  if (state_.closing) return;
  const std::string location = control_.LocationURL();
  // The control's location takes precedence; the event URL is used only when the control reports
  // none.
  state_.documentUrl = location.empty() ? url : location;
  state_.currentUrl = state_.documentUrl;
  const bool mainFrame = host_.mainFrame.MainFrameExists();

  // A page that ends up at a listed address by redirection.
  if (!state_.filtered && mainFrame && options_.usePopupList && !state_.documentUrl.empty() &&
      state_.documentUrl != state_.allowedAddress && host_.popups.PopupListMatch(state_.documentUrl)) {
    state_.filtered = true;
    state_.filteredUrl = state_.documentUrl;
    state_.progress = ProgressState::kFinishedUnseen;
    // A redirect onto a listed address closes the window as refused; closing is set first so its
    // remaining events do nothing.
    state_.closing = true;
    host_.frame.PostClose();
    return;
  }

  // The finishing steps run only once the top document has completed, that is, when topLevelFrame
  // is cleared or was never set.
  if (!state_.topLevelFrame) {
    state_.progress = ProgressState::kFinishedUnseen;
    if (mainFrame) {
      if (state_.active && !state_.documentUrl.empty()) {
        host_.status.SetAddressText(state_.documentUrl);
        host_.status.SetProgress(-1);
      }
      SetFinishedTabIcon();
      if (state_.active) host_.tools.StartAutoScrollIfDue();
      if (options_.flatButtonTabs) host_.tabs.RelayoutTabs();
    }
    if (options_.lockHomepage) host_.tools.EnforceHomePageLock();
  }

  // A page-opened window gets body scrolling back once progress reaches 100 or any negative value,
  // such as kFinishedUnseen set above.
  if (state_.openedByPage && (state_.progress == ProgressState::kLoadingEnd || state_.progress < 0)) {
    control_.SetBodyScroll("yes");
  }
  if (options_.autoSetBackground) ApplyPageBackground();
}

// The finished icon depends on activity, the frame's lock and its protection; a window without a
// tab is left alone.
void BrowserView::SetFinishedTabIcon() {
  const int tab = host_.tabs.FindTabOfWindow();
  if (tab < 0) return;
  state_.tabIcon =
      host_.tabs.SetTabIcon(tab, FinishedIcon(state_.active, host_.frame.IsLocked(), host_.frame.IsProtected()));
}

// --- Title, status, progress, commands ------------------------------------------------------------

void BrowserView::TitleChange(const std::string& title) {
  if (state_.closing) return;
  host_.frame.SetPageTitle(title);
  const std::string location = control_.LocationURL();
  // currentUrl follows the control's location only when the control reports a different, non-empty
  // one.
  const bool changed = !location.empty() && location != state_.currentUrl;
  if (changed) state_.currentUrl = location;
  if (!host_.mainFrame.MainFrameExists()) return;
  // A sticky name keeps the tab text; otherwise the text comes from the title, with the main
  // frame's blank string as fallback.
  if (host_.frame.StickyName().empty()) {
    const int tab = host_.tabs.FindTabOfWindow();
    if (tab >= 0) host_.tabs.SetTabText(tab, TabTextForTitle(title, host_.mainFrame.GetString(messages::kBlank)));
  }
  if (changed && state_.active) host_.status.SetAddressText(location);
  if (!options_.autoTabWidth) host_.tabs.RelayoutTabs();
}

void BrowserView::StatusTextChange(const std::string& text) {
  if (state_.closing || !state_.active || !host_.mainFrame.MainFrameExists()) return;
  if (!ShowStatusText(text, options_.filterScrollingStatusText != 0)) return;
  // An empty text is sent only when the last one shown was not empty, so repeated blanks reach the
  // status bar once.
  if (!(text.empty() && host_.status.LastStatusEmpty())) host_.status.SetMessageText(text);
  host_.status.SetLastStatusEmpty(text.empty());
}

void BrowserView::ProgressChange(int progress, int progressMax) {
  if (state_.closing) return;
  const int oldProgress = state_.progress;
  state_.progress = ProgressFromEvent(progress, progressMax);
  if (state_.active) {
    host_.status.SetProgress(state_.progress);
    host_.tools.UpdateAutoScrollTimer(state_.progress);
  }
  // While loading, an unchanged quarter icon returns early, so the tab is not redrawn for every
  // percent.
  const int quarter = LoadingIcon(state_.progress);
  if (state_.progress >= 0 && quarter == state_.tabIcon) return;
  const int oldIcon = state_.tabIcon;
  // A negative progress, finished or idle, replaces the loading icon with the finished one.
  if (state_.progress < 0) {
    SetFinishedTabIcon();
  } else if (quarter != state_.tabIcon) {
    const int tab = host_.tabs.FindTabOfWindow();
    if (tab >= 0) state_.tabIcon = host_.tabs.SetTabIcon(tab, quarter);
  }
  // ProgressNeedsRelayout compares the old and new progress and icon to decide whether the tab
  // strip is laid out again.
  if (ProgressNeedsRelayout(oldProgress, state_.progress, oldIcon, state_.tabIcon, options_.flatButtonTabs != 0)) {
    host_.tabs.RelayoutTabs();
  }
}

void BrowserView::CommandStateChange(int command, bool enabled) {
  // Only the back and forward commands are kept; every other command id is ignored.
  if (command == platform::kCommandNavigateBack) {
    state_.canGoBack = enabled;
  } else if (command == platform::kCommandNavigateForward) {
    state_.canGoForward = enabled;
  }
}

}  // namespace tavi::view
