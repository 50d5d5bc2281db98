/*
 * A browser window frame that owns its desktop child window and the BrowserView built on that
 * window's control, and fills all seven roles of the view's host itself. Calls that concern the
 * main frame, tabs or stored data go to the WindowList and its services; private windows keep
 * their titles and addresses out of those services and mark their caption. It also keeps
 * per-window state for window management: lock, password, sticky name, the window its page opened
 * last and the window that opened it. The popup bar's choices come back through OnPopupBarChoice,
 * which may open and navigate another window.
 */
#include "windows/ChildFrame.h"

#include "windows/OpenRequest.h"
#include "windows/WindowList.h"
#include "commands/MessageId.h"

namespace tavi::windows {

namespace {
}  // namespace

ChildFrame::ChildFrame(WindowList& list, WindowId id, bool forceActivate, TabInsertion tabInsertion,
                       bool privateWindow)
    : list_(list), id_(id), forceActivate_(forceActivate), tabInsertion_(tabInsertion), private_(privateWindow) {}

ChildFrame::~ChildFrame() {
  // The view detaches from the control before the control goes.
  view_.reset();
  window_.reset();
}

// The private flag reaches the platform when the control is made, so it cannot change later. The
// download control is set only after the view exists, since it is set on the view.
bool ChildFrame::Create(platform::ChildWindowFactory& factory, bool visible, bool maximised) {
  window_ = factory.CreateChildWindow(visible, maximised, private_, *this);
  if (!window_) return false;
  view_ = std::make_unique<view::BrowserView>(window_->Control(),
                                              view::ViewHost{*this, *this, *this, *this, *this, *this, *this},
                                              list_.options(), list_.clock(), list_.poster());
  view_->SetDownloadControl(list_.services().DefaultDownloadControl());
  return true;
}

bool ChildFrame::MainFrameExists() const { return true; }
bool ChildFrame::IsMainWindowVisible() const { return list_.services().IsMainWindowVisible(); }
bool ChildFrame::IsFrameVisible() const { return window_ && window_->IsVisible(); }

void ChildFrame::SetPageTitle(const std::string& title) {
  pageTitle_ = title;
  if (window_) window_->SetTitle(Caption(stickyName_.empty() ? title : stickyName_));
  // Only non-private windows report the title with the view's current address.
  if (view_ && !private_) list_.services().PageTitled(view_->state().currentUrl, title);
}

// Example: a private window titled "News" shows the kPrivateMark string, a space, then "News".
std::string ChildFrame::Caption(const std::string& title) const {
  // The desktop shows a maximised window's caption in the main window's title.
  if (!private_) return title;
  return list_.services().GetString(messages::kPrivateMark) + " " + title;
}

// Unlike SetPageTitle, this sets the window title without Caption's mark and reports nothing to
// the services.
void ChildFrame::SetKnownTitle(const std::string& title) {
  pageTitle_ = title;
  if (window_) window_->SetTitle(stickyName_.empty() ? title : stickyName_);
}

void ChildFrame::SetStickyName(const std::string& name) {
  stickyName_ = name;
  std::string shown = name;
  // With the name cleared, the tab shows the page title, or the kBlank string when the page has
  // none yet.
  if (shown.empty()) shown = pageTitle_.empty() ? list_.services().GetString(messages::kBlank) : pageTitle_;
  const int index = list_.tabs().FindTabOfWindow(id_);
  if (index >= 0) list_.tabs().SetTabText(index, shown);
  if (window_) window_->SetTitle(Caption(shown));
}

void ChildFrame::Protect(std::string password) {
  password_ = std::move(password);
  protected_ = true;
}

void ChildFrame::Unprotect() {
  protected_ = false;
  password_.clear();
}

void ChildFrame::ForgetScriptWindow(WindowId closed) {
  if (scriptWindow_.window == closed) scriptWindow_.window = kNoWindow;
}

void ChildFrame::PostClose() { list_.PostClose(id_); }

// The opened window always learns its opener, so a later refused popup can be reported back here.
// Reporting the same window again clears the remembered script window; any other replaces it with
// the counter's low 32 bits as its time.
void ChildFrame::NotePageOpenedWindow(view::BrowserView& window) {
  ChildFrame* opened = list_.FindByView(window);
  if (!opened) return;
  opened->openerWindow_ = id_;
  if (scriptWindow_.window == opened->id()) {
    scriptWindow_.window = kNoWindow;
  } else {
    scriptWindow_ = {opened->id(), list_.clock().CounterLow32()};
  }
}

int ChildFrame::FindTabOfWindow() const {
  const int index = list_.tabs().FindTabOfWindow(id_);
  return index < 0 ? -1 : index;
}

void ChildFrame::SetTabText(int index, const std::string& text) { list_.tabs().SetTabText(index, text); }
int ChildFrame::SetTabIcon(int index, int image) { return list_.tabs().SetTabIcon(index, image); }
void ChildFrame::RelayoutTabs() { list_.tabs().RelayoutTabs(true); }
void ChildFrame::RefreshTabTips() { list_.tabs().RefreshTabTips(); }
void ChildFrame::SelectTab(int index) { list_.tabs().SelectTab(index); }
void ChildFrame::ActivateWindow() { list_.ActivateWindow(*this); }

void ChildFrame::ActivateOtherWindowAtTab(int index) {
  ChildFrame* other = list_.Find(list_.tabs().WindowAt(index));
  if (other && other != this) list_.ActivateWindow(*other);
}

int ChildFrame::ShowInTabBar() { return list_.ShowInTabBar(*this); }

// Private windows show the address but never record it as visited.
void ChildFrame::SetAddressText(const std::string& text) {
  list_.services().SetAddressText(text);
  if (!private_) list_.services().PageVisited(text);
}
void ChildFrame::SetMessageText(const std::string& text) { list_.services().SetMessageText(text); }
void ChildFrame::SetProgress(int percent) { list_.services().SetProgress(percent); }
void ChildFrame::SetSecure(bool secure) { list_.services().SetSecure(secure); }
bool ChildFrame::LastStatusEmpty() const { return list_.LastStatusEmpty(); }
void ChildFrame::SetLastStatusEmpty(bool empty) { list_.SetLastStatusEmpty(empty); }
void ChildFrame::MarkOpenPagesChanged() { list_.NoteOpenPagesChanged(); }
std::string ChildFrame::GetString(int number) const { return list_.services().GetString(number); }

view::BrowserView* ChildFrame::OpenBrowserWindow(const view::WindowRequest& request) {
  ChildFrame* opener = request.opener ? list_.FindByView(*request.opener) : nullptr;
  ChildFrame* frame = list_.OpenBrowserWindow(
      {request.reuse, request.firstPage, request.address, opener, request.activation, TabPlacement::AsConfigured});
  return frame ? &frame->view() : nullptr;
}

bool ChildFrame::PopupListMatch(const std::string& address) const {
  return list_.services().PopupListMatch(address);
}

int ChildFrame::FindDuplicateWindow(const std::string& address) const {
  return list_.FindDuplicateWindow(address, *this);
}

bool ChildFrame::AllowPopup(view::BrowserView& opener) { return list_.services().AllowPopup(opener); }

bool ChildFrame::PopupSiteAllowed(const std::string& pageAddress) const {
  return list_.services().PopupSiteAllowed(pageAddress);
}

// The refusal is passed to the opener's view only while that window exists, is not this one and
// still has a view.
void ChildFrame::PopupRefused(const std::string& address) {
  ChildFrame* opener = list_.Find(openerWindow_);
  if (opener && opener != this && opener->HasView()) opener->view().NotePopupRefused(address);
}

void ChildFrame::ShowPopupBar(const platform::PopupBarContent& content) {
  if (window_) window_->ShowPopupBar(content);
}

void ChildFrame::HidePopupBar() {
  if (window_) window_->HidePopupBar();
}

void ChildFrame::OnPopupBarChoice(platform::PopupBarChoice choice) {
  if (!view_ || view_->state().closing) return;
  // The blocked list is taken before the choice is checked, so it is emptied whichever button was
  // pressed.
  const filter::BlockedPopups blocked = view_->TakeBlockedPopups();
  if (choice == platform::PopupBarChoice::Close || blocked.lastAddress().empty()) return;
  if (choice == platform::PopupBarChoice::AlwaysAllow) {
    // "Always allow" without a known site opens nothing.
    if (blocked.site().empty()) return;
    list_.services().AllowPopupsFrom(blocked.site());
  }
  ChildFrame* window =
      list_.OpenBrowserWindow({Reuse::BlankWindow, FirstPage::None, {}, this, Activation::Force, TabPlacement::AsConfigured});
  // The new window must be a different one with a view; adopting precedes navigating so the popup
  // list lets its first address through.
  if (!window || window == this || !window->HasView()) return;
  window->view().AdoptAsAllowedPopupOf(*view_, blocked.lastAddress());
  window->view().NavigateTo(blocked.lastAddress());
}
std::string ChildFrame::DefaultSearchTemplate() const { return list_.services().DefaultSearchTemplate(); }
bool ChildFrame::AttachDownloadTool(platform::BrowserControl& c) { return list_.services().AttachDownloadTool(c); }
void ChildFrame::EnforceHomePageLock() { list_.services().EnforceHomePageLock(); }
void ChildFrame::UpdateAutoScrollTimer(int progress) { list_.services().UpdateAutoScrollTimer(progress); }
void ChildFrame::StartAutoScrollIfDue() { list_.services().StartAutoScrollIfDue(); }

// The desktop may report an activation while the window is still being made
// (before its view exists) or taken down; the window list activates it itself
// once it is complete.
void ChildFrame::OnChildActivated(bool active) {
  if (view_) list_.OnChildActivated(*this, active);
}
void ChildFrame::OnChildCloseRequested() {
  if (view_) list_.PostClose(id_);
}

}  // namespace tavi::windows
