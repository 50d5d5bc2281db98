/*
 * Handles the main frame's window commands: closing, the undo ring, lock, moving between tabs,
 * refresh and stop, arrangement, hidden and full screen modes, and the "&Window" and undo
 * submenus. Execute first maps the two id ranges to a slot or a tab index, then switches on the
 * single commands, and Query follows the same order. RegisterCommands also makes this object the
 * list's handler for the tab-menu commands WindowList does not run itself, and the destructor
 * withdraws it so the list never calls a destroyed handler.
 */
#include "windows/WindowCommands.h"

#include <algorithm>

#include "commands/CommandId.h"
#include "platform/FrameUi.h"
#include "settings/Options.h"
#include "windows/TabIcons.h"
#include "commands/MessageId.h"

namespace tavi::windows {

using commands::CommandId;
using commands::ToInt;

namespace {

// Registered one by one and, in Query's default case, always enabled.
constexpr CommandId kCommands[] = {
    CommandId::Close,          CommandId::CloseAll,      CommandId::CloseAllKeepCurrent, CommandId::UndoClose,
    CommandId::Lock,           CommandId::PreviousWindow, CommandId::NextWindow,        CommandId::RefreshAll,
    CommandId::StopAll,        CommandId::Refresh,       CommandId::Stop,                CommandId::Cascade,
    CommandId::TileHorizontal, CommandId::TileVertical,  CommandId::RestoreWindow,       CommandId::MinimizeWindow,
    CommandId::Hidden,         CommandId::FullScreen,    CommandId::NewFromClipboard,    CommandId::NewInstance,
    CommandId::StartPage,      CommandId::ArrangeIcons};
constexpr const char* kClipboardFailed = "Cannot open the Clipboard";

bool InRange(int id, CommandId first, CommandId last) { return id >= ToInt(first) && id <= ToInt(last); }

}  // namespace

WindowCommands::WindowCommands(Deps deps) : d_(deps) {}

WindowCommands::~WindowCommands() { d_.list.SetTabCommandHandler(nullptr); }

void WindowCommands::RegisterCommands(commands::CommandRouter& router) {
  for (CommandId id : kCommands) router.Register(*this, id);
  router.Register(*this, CommandId::UndoListFirst, CommandId::UndoListLast);
  router.Register(*this, CommandId::WindowListFirst, CommandId::WindowListLast);
  d_.list.SetTabCommandHandler(this);
}

bool WindowCommands::Confirm() {
  return d_.ui.MessageBox(d_.list.services().GetString(messages::kConfirmCloseAll), platform::MsgButtons::YesNo,
                          platform::MsgIcon::Question) == platform::MsgAnswer::Yes;
}

void WindowCommands::CloseAllUnlocked() {
  const std::vector<ChildFrame*> windows = d_.list.WindowsInTabOrder();
  // Last tab first; each request is only posted, so the list is not changed while it is walked.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    ChildFrame* f = *it;
    // Windows without a view or already closing are passed over, so no second close is posted for
    // them.
    if (f->IsLocked() || !f->HasView() || f->view().state().closing) continue;
    d_.list.RequestClose(*f);
  }
}

void WindowCommands::CloseOthersNow(const ChildFrame* kept) {
  // By id: each close may activate and destroy windows.
  std::vector<WindowId> ids;
  for (ChildFrame* f : d_.list.WindowsInTabOrder()) ids.push_back(f->id());
  // A null `kept` keeps no window, so every unlocked one is closed.
  const WindowId keptId = kept ? kept->id() : kNoWindow;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    ChildFrame* f = d_.list.Find(*it);
    // A window already destroyed by an earlier close in this loop is no longer found and is
    // skipped.
    if (!f || *it == keptId || f->IsLocked()) continue;
    f->view().MarkClosing();
    d_.list.CloseWindow(*f);
  }
}

void WindowCommands::Reopen(const UndoEntry& entry) {
  d_.list.OpenBrowserWindow(OpenRequest::ForAddress(entry.address));
  // TakeSlot or TakeNewest has already taken the entry out of the ring; this reports the change.
  // Only the address is reopened, not the title.
  d_.list.NoteUndoChanged();
}

bool WindowCommands::Arrange(void (FrameArrangement::*action)()) {
  // While any window is protected, no arrangement runs and a warning is shown instead; either way
  // the command counts as handled.
  if (d_.list.ProtectedCount() > 0) {
    d_.ui.MessageBox(d_.list.services().GetString(messages::kWindowsProtected), platform::MsgButtons::Ok,
                     platform::MsgIcon::Warning);
    return true;
  }
  (d_.arrangement.*action)();
  return true;
}

void WindowCommands::ActivateTab(int index) {
  ChildFrame* f = d_.list.Find(d_.list.tabs().WindowAt(index));
  if (!f) return;
  d_.list.ActivateWindow(*f);
  // Activation can be refused for a protected window, so the tab is selected only when the window
  // really became active.
  if (d_.list.ActiveWindow() == f) d_.list.tabs().SelectTab(index);
}

void WindowCommands::StopWindow(ChildFrame& frame, bool fromTabMenu) {
  frame.view().Stop();
  const int index = d_.list.tabs().FindTabOfWindow(frame.id());
  if (index < 0) return;
  const bool active = d_.list.ActiveWindow() == &frame;
  // A background window stopped from the tab menu shows the finished image; otherwise the window
  // gets its resting image from its lock and protection.
  const int image = fromTabMenu && !active ? kTabImageFinished
                                           : RestingTabImage(frame.IsLocked(), frame.IsProtected());
  d_.list.tabs().SetTabIcon(index, image);
}

std::vector<WindowMenuItem> WindowCommands::WindowMenuItems() const {
  std::vector<WindowMenuItem> out;
  const TabBarModel& tabs = d_.list.tabs();
  const int count = std::min(tabs.Count(), kMaxWindowMenuItems);
  for (int i = 0; i < count; ++i) {
    const TabItem* item = tabs.Item(i);
    std::string text = item ? item->title : std::string();
    // An empty title shows the "Blank" message text instead.
    if (text.empty()) text = d_.list.services().GetString(messages::kBlank);
    out.push_back({ToInt(CommandId::WindowListFirst) + i, CutUtf8(text, kWindowMenuTextBytes),
                   item ? item->image : kTabImageNone, i == tabs.CurrentTab()});
  }
  return out;
}

bool WindowCommands::Execute(int id, const commands::CommandContext&) {
  WindowList& list = d_.list;
  ChildFrame* active = list.ActiveWindow();
  // The range ids are checked before the switch; a chosen undo item reopens its slot, and an item
  // whose slot holds nothing still counts as handled.
  if (InRange(id, CommandId::UndoListFirst, CommandId::UndoListLast)) {
    if (auto entry = list.undo().TakeSlot(id - ToInt(CommandId::UndoListFirst))) Reopen(*entry);
    return true;
  }
  if (InRange(id, CommandId::WindowListFirst, CommandId::WindowListLast)) {
    ActivateTab(id - ToInt(CommandId::WindowListFirst));
    return true;
  }
  switch (static_cast<CommandId>(id)) {
    case CommandId::Close:
      if (active) list.RequestClose(*active);
      return true;
    case CommandId::CloseAll:
      // The question is asked only when confirmCloseAll is nonzero; a No leaves every window open.
      if (d_.options.confirmCloseAll != 0 && !Confirm()) return true;
      CloseAllUnlocked();
      return true;
    case CommandId::CloseAllKeepCurrent:
      // Unlike Close All, this always asks, and it closes at once instead of posting requests.
      if (Confirm()) CloseOthersNow(active);
      return true;
    case CommandId::UndoClose:
      if (auto entry = list.undo().TakeNewest()) Reopen(*entry);
      return true;
    case CommandId::Lock:
      if (active) list.ToggleLock(*active);
      return true;
    case CommandId::PreviousWindow:
    case CommandId::NextWindow: {
      // NeighbourTab gives a negative index when there is no tab to move to.
      const int target = NeighbourTab(list.tabs().CurrentTab(), list.tabs().Count(),
                                      id == ToInt(CommandId::NextWindow));
      if (target >= 0) ActivateTab(target);
      return true;
    }
    case CommandId::RefreshAll: {
      const std::vector<ChildFrame*> windows = list.WindowsInTabOrder();
      // Refresh runs from the last tab to the first, while Stop All below runs from the first to
      // the last.
      for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->view().Refresh();
      return true;
    }
    case CommandId::StopAll:
      for (ChildFrame* f : list.WindowsInTabOrder()) f->view().Stop();
      return true;
    case CommandId::Refresh:
      if (active) active->view().Refresh();
      return true;
    case CommandId::Stop:
      if (active) StopWindow(*active, false);
      return true;
    case CommandId::Cascade: return Arrange(&FrameArrangement::Cascade);
    case CommandId::TileHorizontal: return Arrange(&FrameArrangement::TileHorizontal);
    case CommandId::TileVertical: return Arrange(&FrameArrangement::TileVertical);
    case CommandId::ArrangeIcons: return Arrange(&FrameArrangement::ArrangeIcons);
    case CommandId::RestoreWindow: return Arrange(&FrameArrangement::RestoreActive);
    case CommandId::MinimizeWindow: return Arrange(&FrameArrangement::MinimizeActive);
    case CommandId::Hidden: d_.arrangement.EnterHiddenMode(); return true;
    case CommandId::NewFromClipboard: {
      // A missing reader is treated like a clipboard that cannot be opened.
      const std::optional<std::string> text = readClipboard_ ? readClipboard_() : std::nullopt;
      if (!text) {
        d_.ui.MessageBox(kClipboardFailed, platform::MsgButtons::Ok, platform::MsgIcon::None);
      } else if (!text->empty()) {
        list.OpenBrowserWindow(OpenRequest::ForAddress(*text));
        list.services().FocusAddressField();
      } else {
        // An empty clipboard still opens a window: a blank one, forced to the front.
        list.OpenBrowserWindow(OpenRequest::ForAddress("about:blank", Activation::Force));
      }
      return true;
    }
    case CommandId::NewInstance:
      // A missing starter counts as a failure and shows the same warning.
      if (!startInstance_ || !startInstance_())
        d_.ui.MessageBox(list.services().GetString(messages::kUtilityFailed), platform::MsgButtons::Ok,
                         platform::MsgIcon::Warning);
      return true;
    case CommandId::StartPage:
      // OpenBrowserWindow returns null when no window could be created; then nothing navigates.
      if (ChildFrame* f = list.OpenBrowserWindow(OpenRequest()))  // a blank window, a ready one reused
        f->view().InitialNavigate(FirstPage::Home, "");
      return true;
    case CommandId::FullScreen:
      // Leaving full screen needs no window; entering it needs an active one.
      if (d_.arrangement.IsFullScreen()) d_.arrangement.SetFullScreen(false);
      else if (active) d_.arrangement.SetFullScreen(true);
      return true;
    // Any other id is reported as not handled.
    default: return false;
  }
}

commands::CommandState WindowCommands::Query(int id) const {
  const WindowList& list = d_.list;
  const bool hasActive = list.ActiveWindow() != nullptr;
  if (InRange(id, CommandId::UndoListFirst, CommandId::UndoListLast))
    return {list.undo().Holds(id - ToInt(CommandId::UndoListFirst)), false, std::nullopt};
  if (InRange(id, CommandId::WindowListFirst, CommandId::WindowListLast)) {
    const int index = id - ToInt(CommandId::WindowListFirst);
    // The current tab's item is the menu's default item; a check mark would
    // stand where its state icon goes.
    return {index < list.tabs().Count(), false, std::nullopt};
  }
  switch (static_cast<CommandId>(id)) {
    case CommandId::UndoClose: return {!list.undo().Empty(), false, std::nullopt};
    // Checked when the active window is locked.
    case CommandId::Lock: return {hasActive, hasActive && list.ActiveWindow()->IsLocked(), std::nullopt};
    case CommandId::Close:
    case CommandId::Refresh:
    case CommandId::Stop:
    case CommandId::RestoreWindow: return {hasActive, false, std::nullopt};
    // Minimise needs only a tab, not an active window.
    case CommandId::MinimizeWindow: return {list.tabs().Count() > 0, false, std::nullopt};
    case CommandId::FullScreen:
      // Enabled while full screen is on even without an active window, so full screen can always
      // be left.
      return {hasActive || d_.arrangement.IsFullScreen(), d_.arrangement.IsFullScreen(), std::nullopt};
    default:
      // Other known commands are always enabled; ids outside kCommands get the default state.
      for (CommandId known : kCommands)
        if (ToInt(known) == id) return {true, false, std::nullopt};
      return {};
  }
}

bool WindowCommands::RunTabCommand(ChildFrame& frame, int commandId) {
  // Only the tab commands that WindowList passes on land here, because WindowList runs TabClose
  // and TabLock itself; any other id returns false.
  switch (static_cast<CommandId>(commandId)) {
    case CommandId::TabCloseAllOtherUnlocked:
      // Keeps the tab menu's window, not the active one.
      if (Confirm()) CloseOthersNow(&frame);
      return true;
    case CommandId::TabProtect: d_.guard.ToggleProtection(frame); return true;
    case CommandId::TabSetStickyName:
      // The prompt starts from the current name; a cancelled prompt gives nothing and the name
      // stays.
      if (auto name = d_.stickyPrompt.AskStickyName(frame.StickyName())) frame.SetStickyName(*name);
      return true;
    case CommandId::TabStop: StopWindow(frame, true); return true;
    case CommandId::TabRefresh: frame.view().Refresh(); return true;
    default: return false;
  }
}

}  // namespace tavi::windows
