/*
 * A browser window frame that owns a desktop child window and the CVornView built on that window's
 * control, and answers the view's host calls mostly by forwarding them to the WindowList it
 * belongs to, its tab bar or its services. Create must succeed before the view exists; until then
 * desktop activation and close events are ignored. The window list's last-status flag is shared by
 * every frame through these forwards.
 */
#include "windows/CChildFrame.h"

#include "windows/WindowList.h"

namespace tavi::windows {

CChildFrame::CChildFrame(WindowList& list, WindowId id) : list_(list), id_(id) {}

CChildFrame::~CChildFrame() {
  // The view detaches from the control before the control goes.
  view_.reset();
  window_.reset();
}

// The view is built on the child window's control, so the window must exist first; when creation
// fails no view is made and the frame keeps ignoring desktop events.
bool CChildFrame::Create(platform::ChildWindowFactory& factory, bool visible, bool maximised) {
  window_ = factory.CreateChildWindow(visible, maximised, *this);
  if (!window_) return false;
  view_ = std::make_unique<view::CVornView>(window_->Control(), *this, list_.options(), list_.clock(),
                                            list_.poster());
  return true;
}

bool CChildFrame::MainFrameExists() const { return true; }
bool CChildFrame::IsMainWindowVisible() const { return list_.services().IsMainWindowVisible(); }
bool CChildFrame::IsFrameVisible() const { return window_ && window_->IsVisible(); }

// The raw title is kept even when a sticky name is what the window shows.
void CChildFrame::SetPageTitle(const std::string& title) {
  pageTitle = title;
  if (window_) window_->SetTitle(stickyName.empty() ? title : stickyName);
}

void CChildFrame::PostClose() { list_.PostClose(id_); }

// Reporting the same opened window twice in a row forgets it; any other window replaces the
// remembered one, stamped with the counter's low 32 bits for later timing tests.
void CChildFrame::NotePageOpenedWindow(view::CVornView& window) {
  CChildFrame* opened = list_.FindByView(window);
  if (!opened) return;
  if (rememberedScriptWindow == opened->id()) {
    rememberedScriptWindow = kNoWindow;
  } else {
    rememberedScriptWindow = opened->id();
    rememberedTime = list_.clock().CounterLow32();
  }
}

// Any negative index from the tab bar is reported as -1.
int CChildFrame::FindTabOfWindow() const {
  const int index = list_.tabs().FindTabOfWindow(id_);
  return index < 0 ? -1 : index;
}

void CChildFrame::SetTabText(int index, const std::string& text) { list_.tabs().SetTabText(index, text); }
int CChildFrame::SetTabIcon(int index, int image) { return list_.tabs().SetTabIcon(index, image); }
void CChildFrame::RelayoutTabs() { list_.tabs().RelayoutTabs(true); }
void CChildFrame::RefreshTabTips() { list_.tabs().RefreshTabTips(); }
void CChildFrame::SelectTab(int index) { list_.tabs().SelectTab(index); }
void CChildFrame::ActivateWindow() { list_.ActivateWindow(*this); }

// Activates only a different, known window; the frame's own tab or an unknown one does nothing.
void CChildFrame::ActivateOtherWindowAtTab(int index) {
  CChildFrame* other = list_.Find(list_.tabs().WindowAt(index));
  if (other && other != this) list_.ActivateWindow(*other);
}

int CChildFrame::ShowInTabBar() { return list_.ShowInTabBar(*this); }

void CChildFrame::SetAddressText(const std::string& text) { list_.services().SetAddressText(text); }
void CChildFrame::SetMessageText(const std::string& text) { list_.services().SetMessageText(text); }
void CChildFrame::SetProgress(int percent) { list_.services().SetProgress(percent); }
void CChildFrame::SetSecure(bool secure) { list_.services().SetSecure(secure); }
bool CChildFrame::LastStatusEmpty() const { return list_.lastStatusEmpty; }
void CChildFrame::SetLastStatusEmpty(bool empty) { list_.lastStatusEmpty = empty; }
void CChildFrame::MarkOpenPagesChanged() { list_.NoteOpenPagesChanged(); }
std::string CChildFrame::GetString(int number) const { return list_.services().GetString(number); }

// An opener view that the window list cannot find is passed on as no opener, and a failed open
// returns nullptr.
view::CVornView* CChildFrame::OpenBrowserWindow(int reusePolicy, int navigateKind, const std::string& address,
                                                view::CVornView* opener, int force) {
  CChildFrame* openerFrame = opener ? list_.FindByView(*opener) : nullptr;
  CChildFrame* frame = list_.OpenBrowserWindow(reusePolicy, navigateKind, address, openerFrame, force);
  return frame ? &frame->view() : nullptr;
}

bool CChildFrame::PopupListMatch(const std::string& address) const {
  return list_.services().PopupListMatch(address);
}

int CChildFrame::FindDuplicateWindow(const std::string& address) const {
  return list_.FindDuplicateWindow(address, *this);
}

bool CChildFrame::AllowPopup(view::CVornView& opener) { return list_.services().AllowPopup(opener); }
std::string CChildFrame::DefaultSearchTemplate() const { return list_.services().DefaultSearchTemplate(); }
bool CChildFrame::AttachDownloadTool(platform::BrowserControl& c) { return list_.services().AttachDownloadTool(c); }
void CChildFrame::EnforceHomePageLock() { list_.services().EnforceHomePageLock(); }
void CChildFrame::UpdateAutoScrollTimer(int progress) { list_.services().UpdateAutoScrollTimer(progress); }
void CChildFrame::StartAutoScrollIfDue() { list_.services().StartAutoScrollIfDue(); }

// The desktop may report an activation while the window is still being made
// (before its view exists) or taken down; the window list activates it itself
// once it is complete.
void CChildFrame::OnChildActivated(bool active) {
  if (view_) list_.OnChildActivated(*this, active);
}
void CChildFrame::OnChildCloseRequested() {
  if (view_) list_.PostClose(id_);
}

}  // namespace tavi::windows
