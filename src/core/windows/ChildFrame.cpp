#include "windows/ChildFrame.h"

#include "windows/OpenRequest.h"
#include "windows/WindowList.h"

namespace tavi::windows {

namespace {
constexpr int kMsgBlank = 131;
}  // namespace

ChildFrame::ChildFrame(WindowList& list, WindowId id, bool forceActivate, TabInsertion tabInsertion)
    : list_(list), id_(id), forceActivate_(forceActivate), tabInsertion_(tabInsertion) {}

ChildFrame::~ChildFrame() {
  // The view detaches from the control before the control goes.
  view_.reset();
  window_.reset();
}

bool ChildFrame::Create(platform::ChildWindowFactory& factory, bool visible, bool maximised) {
  window_ = factory.CreateChildWindow(visible, maximised, *this);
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
  if (window_) window_->SetTitle(stickyName_.empty() ? title : stickyName_);
  if (view_) list_.services().PageTitled(view_->state().currentUrl, title);
}

void ChildFrame::SetKnownTitle(const std::string& title) {
  pageTitle_ = title;
  if (window_) window_->SetTitle(stickyName_.empty() ? title : stickyName_);
}

void ChildFrame::SetStickyName(const std::string& name) {
  stickyName_ = name;
  std::string shown = name;
  if (shown.empty()) shown = pageTitle_.empty() ? list_.services().GetString(kMsgBlank) : pageTitle_;
  const int index = list_.tabs().FindTabOfWindow(id_);
  if (index >= 0) list_.tabs().SetTabText(index, shown);
  if (window_) window_->SetTitle(shown);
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

void ChildFrame::NotePageOpenedWindow(view::BrowserView& window) {
  ChildFrame* opened = list_.FindByView(window);
  if (!opened) return;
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

void ChildFrame::SetAddressText(const std::string& text) { list_.services().SetAddressText(text); }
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
