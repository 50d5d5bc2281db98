/*
 * Connects the auto-scroll and auto-refresh engines to the window list and exposes their commands.
 * It is the host of both engines. They ask it by window id for the active window, load progress,
 * closing state and cursor, and call it back to scroll or refresh. Main-frame commands go through
 * Execute and Query, and the window commands picked out by IsWindowCommand go through
 * ExecuteForWindow and QueryForWindow. A window id of 0 means no window.
 */
#include "app/PageMotion.h"

#include "commands/CommandId.h"
#include "settings/Options.h"
#include "windows/WindowList.h"

namespace tavi::app {

using commands::CommandId;
using commands::CommandState;

// scroll_ and refresh_ are built from members of d_, which is declared before them and so
// initialised first. Both hold this object as their host.
PageMotion::PageMotion(Deps deps)
    : d_(std::move(deps)),
      scroll_(d_.timers, *this, d_.options, d_.settingsChanged),
      refresh_(d_.timers, *this, d_.options, d_.settingsChanged) {}

void PageMotion::RegisterWith(commands::CommandRouter& router) {
  router.Register(*this, CommandId::ScrollSlow, CommandId::ScrollFast);
  router.Register(*this, CommandId::MouseControlsScrollSpeed);
  router.Register(*this, CommandId::AllWindowsAutoScroll);
}

bool PageMotion::Execute(int id, const commands::CommandContext&) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::ScrollSlow:
    case CommandId::ScrollMedium:
    case CommandId::ScrollFast:
      // Fixed speeds are refused while the mouse controls the speed, or when no active window has
      // a view.
      if (d_.options.mouseControlsScrollSpeed != 0 || ActiveWindow() == 0) return false;
      // The speed passed on is the id's distance from AutoScrollAfterDownload's id. Query uses the
      // same offset to pick the checked item.
      scroll_.SetSpeed(id - static_cast<int>(CommandId::AutoScrollAfterDownload));
      return true;
    case CommandId::MouseControlsScrollSpeed: scroll_.ToggleMouseControl(); return true;
    case CommandId::AllWindowsAutoScroll: scroll_.ToggleAllWindows(); return true;
    default: return false;
  }
}

CommandState PageMotion::Query(int id) const {
  switch (static_cast<CommandId>(id)) {
    case CommandId::ScrollSlow:
    case CommandId::ScrollMedium:
    case CommandId::ScrollFast: {
      const uint64_t w = ActiveWindow();
      const int speed = id - static_cast<int>(CommandId::AutoScrollAfterDownload);
      // Enabled under the same conditions Execute checks, and checked when the active window's own
      // speed equals this item's.
      return {d_.options.mouseControlsScrollSpeed == 0 && w != 0, w != 0 && scroll_.SwitchesOf(w).speed == speed,
              std::nullopt};
    }
    case CommandId::MouseControlsScrollSpeed: return {true, d_.options.mouseControlsScrollSpeed != 0, std::nullopt};
    case CommandId::AllWindowsAutoScroll: return {true, scroll_.allWindows(), std::nullopt};
    default: return {};
  }
}

bool PageMotion::IsWindowCommand(int id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::AutoScrollAfterDownload:
    case CommandId::AutoScrollCurrentWindow:
    case CommandId::UseAutoRefresh:
    case CommandId::SetRefreshFrequency:
    case CommandId::TabUseAutoRefresh:
    case CommandId::TabSetRefreshFrequency: return true;
    default: return false;
  }
}

bool PageMotion::ExecuteForWindow(int id, uint64_t window) {
  // Windows that are missing, have no view or are closing are refused before any command runs.
  if (!Exists(window)) return false;
  switch (static_cast<CommandId>(id)) {
    case CommandId::AutoScrollAfterDownload:
      // These toggles take no window argument, so they are accepted only when the target is the
      // active window.
      if (window != ActiveWindow()) return false;
      scroll_.ToggleAfterLoad();
      return true;
    case CommandId::AutoScrollCurrentWindow:
      if (window != ActiveWindow()) return false;
      scroll_.ToggleThisWindow();
      return true;
    case CommandId::UseAutoRefresh:
    case CommandId::TabUseAutoRefresh: refresh_.Toggle(window); return true;
    case CommandId::SetRefreshFrequency:
    case CommandId::TabSetRefreshFrequency: {
      if (!d_.askRefreshSeconds) return false;
      // The dialog opens on the window's current seconds. A missing dialog callback or Cancel
      // gives false; otherwise the result of SetSeconds is returned.
      const std::optional<int> seconds = d_.askRefreshSeconds(refresh_.Seconds(window));
      if (!seconds) return false;
      return refresh_.SetSeconds(window, *seconds);
    }
    default: return false;
  }
}

CommandState PageMotion::QueryForWindow(int id, uint64_t window) const {
  if (!Exists(window)) return {};
  switch (static_cast<CommandId>(id)) {
    case CommandId::AutoScrollAfterDownload:
      return {true, scroll_.SwitchesOf(window).afterLoad, std::nullopt};
    case CommandId::AutoScrollCurrentWindow:
      return {true, scroll_.SwitchesOf(window).thisWindow, std::nullopt};
    case CommandId::UseAutoRefresh:
    case CommandId::TabUseAutoRefresh: {
      const commands::CommandDescriptor* d = commands::FindCommand(id);
      // The text comes from the command's descriptor, with a fixed fallback for ids without one,
      // and is combined with the window's refresh seconds.
      const std::string text = d ? std::string(d->menuText) : std::string("Use Auto Refresh");
      return {true, refresh_.On(window), view::RefreshItemText(text, refresh_.Seconds(window))};
    }
    case CommandId::SetRefreshFrequency:
    case CommandId::TabSetRefreshFrequency: return {true, false, std::nullopt};
    default: return {};
  }
}

uint64_t PageMotion::ActiveWindow() const {
  windows::ChildFrame* f = d_.windows.ActiveWindow();
  // Returns 0 for no active window, which makes the speed commands unavailable.
  return f && f->HasView() ? f->id() : 0;
}

int PageMotion::Progress(uint64_t window) const {
  windows::ChildFrame* f = d_.windows.Find(window);
  // Returns -1 when the window is gone or has no view.
  return f && f->HasView() ? f->view().state().progress : -1;
}

bool PageMotion::Closing(uint64_t window) const {
  windows::ChildFrame* f = d_.windows.Find(window);
  // A window that is gone or has no view counts as closing.
  return !f || !f->HasView() || f->view().state().closing;
}

void PageMotion::ScrollDown(uint64_t window) {
  // Scrolls one unit down; unknown windows are ignored.
  if (windows::ChildFrame* f = d_.windows.Find(window); f && f->HasView()) f->view().control().ScrollBy(0, 1);
}

// Gives nothing when the desktop supplied no cursor callback.
std::optional<view::CursorSpot> PageMotion::Cursor(uint64_t window) const {
  return d_.cursor ? d_.cursor(window) : std::nullopt;
}

bool PageMotion::Exists(uint64_t window) const {
  windows::ChildFrame* f = d_.windows.Find(window);
  return f && f->HasView() && !f->view().state().closing;
}

// Window 0 is never active, even though ActiveWindow also returns 0 for none.
bool PageMotion::IsActive(uint64_t window) const { return window != 0 && window == ActiveWindow(); }

void PageMotion::RefreshCompletely(uint64_t window) {
  if (windows::ChildFrame* f = d_.windows.Find(window); f && f->HasView()) f->view().Refresh();
}

}  // namespace tavi::app
