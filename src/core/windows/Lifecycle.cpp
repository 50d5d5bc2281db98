/*
 * Decides which tab follows a closed or neighbouring one, and guards password-protected windows.
 * The free functions are pure index arithmetic. ProtectionGuard goes through WindowList for tabs
 * and activation, through PasswordPrompt for the dialog and through FrameUi for the wrong-password
 * message. ToggleProtection records the dialog's remember switch and password so the next toggle
 * dialog is pre-filled, while CheckPassword asks with an empty field. AllowActivation hides the
 * page, checks the password, moves activation elsewhere through Refuse on failure, and then shows
 * the page again.
 */
#include "windows/Lifecycle.h"

#include "platform/FrameUi.h"
#include "windows/ChildFrame.h"
#include "windows/TabIcons.h"
#include "windows/WindowList.h"
#include "commands/MessageId.h"

namespace tavi::windows {

int DuplicateTabAfterRemoval(int duplicateTab, int removedIndex) {
  // Only a duplicate after the removed tab shifts down: duplicate 5 with tab 3 removed gives 4,
  // while duplicate 3 or 2 keeps its value.
  return duplicateTab > removedIndex ? duplicateTab - 1 : duplicateTab;
}

int ChooseTabAfterClose(bool wasActive, int duplicateTab, bool activateNew, settings::AfterClose afterClose,
                        int closedIndex, int tabCount) {
  // An inactive window without a duplicate chooses nothing, so the caller falls back to its own
  // choice.
  if (!wasActive && duplicateTab < 0) return -1;
  int target = -1;
  // The duplicate wins only with activateNew on. Otherwise, with closedIndex 2 and 2 tabs left,
  // NextWindow gives 2, which is out of range and so -1, and PreviousWindow gives 1.
  if (duplicateTab >= 0 && activateNew) target = duplicateTab;
  else if (afterClose == settings::AfterClose::NextWindow) target = closedIndex;
  else if (afterClose == settings::AfterClose::PreviousWindow) target = closedIndex - 1;
  // Any other afterClose value, or a target outside 0..tabCount-1, gives -1.
  return target >= 0 && target < tabCount ? target : -1;
}

int NeighbourTab(int current, int tabCount, bool next) {
  if (tabCount <= 0) return -1;
  // An out-of-range current starts from an end: next gives 0, previous gives the last tab.
  if (current < 0 || current >= tabCount) return next ? 0 : tabCount - 1;
  // Adding tabCount before subtracting keeps the remainder non-negative: current 0 of 4 tabs,
  // previous, gives 3.
  return next ? (current + 1) % tabCount : (current + tabCount - 1) % tabCount;
}

ProtectionGuard::ProtectionGuard(WindowList& list, PasswordPrompt& prompt, platform::FrameUi& ui)
    : list_(list), prompt_(prompt), ui_(ui) {}

bool ProtectionGuard::CheckPassword(const ChildFrame& frame) {
  // The field always starts empty, but the remember switch from the last toggle is passed in.
  const std::optional<PasswordReply> reply = prompt_.AskPassword({}, remember_);
  if (!reply) return false;
  if (!frame.PasswordMatches(reply->password)) {
    ui_.MessageBox(list_.services().GetString(messages::kWrongPassword), platform::MsgButtons::Ok,
                   platform::MsgIcon::Warning);
    return false;
  }
  return true;
}

bool ProtectionGuard::MayShowProgram() {
  ChildFrame* active = list_.ActiveWindow();
  // Short-circuits: a password is asked only when there is an active window and it is protected.
  return !active || !active->IsProtected() || CheckPassword(*active);
}

void ProtectionGuard::NoteReply(const PasswordReply& reply) {
  remember_ = reply.remember;
  // The password is kept only while the user chose to remember it; otherwise any earlier one is
  // dropped.
  if (remember_) remembered_ = reply.password;
  else remembered_.clear();
}

bool ProtectionGuard::ToggleProtection(ChildFrame& frame) {
  const int index = list_.tabs().FindTabOfWindow(frame.id());
  // A progress of 0 or more marks a page still loading; its tab icon is then left untouched below.
  const bool loading = frame.HasView() && frame.view().state().progress >= 0;
  const std::optional<PasswordReply> reply = prompt_.AskPassword(remembered_, remember_);
  if (!reply) return false;
  if (!frame.IsProtected()) {
    // An empty password protects nothing and reports no change.
    if (reply->password.empty()) return false;
    frame.Protect(reply->password);
    NoteReply(*reply);
    if (!loading && index >= 0) list_.tabs().SetTabIcon(index, kTabImageProtected);
    return true;
  }
  if (!frame.PasswordMatches(reply->password)) {
    ui_.MessageBox(list_.services().GetString(messages::kWrongPassword), platform::MsgButtons::Ok,
                   platform::MsgIcon::Warning);
    return false;
  }
  frame.Unprotect();
  NoteReply(*reply);
  // The icon goes back to the lock-dependent resting image.
  if (!loading && index >= 0) list_.tabs().SetTabIcon(index, RestingTabImage(frame.IsLocked(), false));
  return true;
}

bool ProtectionGuard::AllowActivation(ChildFrame& frame) {
  const WindowId id = frame.id();
  // The page is hidden before the dialog appears.
  if (setViewVisible_) setViewVisible_(frame, false);
  const bool allowed = CheckPassword(frame);
  if (!allowed) Refuse(frame);
  // Shown again in either case (a refused window stays behind another one).
  if (setViewVisible_ && list_.Find(id)) setViewVisible_(frame, true);
  return allowed;
}

void ProtectionGuard::Refuse(ChildFrame& frame) {
  // The next window that can be shown without a password, in tab order after
  // the refused one; when every window is protected, a new blank one.
  const std::vector<ChildFrame*> tabs = list_.WindowsInTabOrder();
  // If the frame is not among the tabs, from stays -1 and the search starts at tab 0.
  int from = -1;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i] == &frame) from = static_cast<int>(i);
  // n runs from 1 to the tab count, visiting each other tab once and the frame itself last: with 4
  // tabs and from 2, the order is 3, 0, 1, 2. With no tabs the loop does not run.
  for (size_t n = 1; n <= tabs.size(); ++n) {
    ChildFrame* candidate = tabs[(static_cast<size_t>(from + static_cast<int>(tabs.size())) + n) % tabs.size()];
    // Protected windows and windows whose view is closing are skipped.
    if (candidate != &frame && !candidate->IsProtected() && !candidate->view().state().closing) {
      list_.ActivateWindow(*candidate);
      const int index = list_.tabs().FindTabOfWindow(candidate->id());
      if (index >= 0) list_.tabs().SelectTab(index);
      return;
    }
  }
  // Nothing qualified, so a new blank window is forced active and the address field takes focus.
  list_.OpenBrowserWindow({Reuse::Never, FirstPage::Blank, {}, nullptr, Activation::Force});
  list_.services().FocusAddressField();
}

}  // namespace tavi::windows
