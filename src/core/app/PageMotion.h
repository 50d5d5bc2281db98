#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "commands/CommandRouter.h"
#include "view/AutoScroll.h"

namespace tavi::platform {
class Timers;
}
namespace tavi::settings {
struct Options;
}
namespace tavi::windows {
class WindowList;
}

namespace tavi::app {

// Auto-scrolling and auto-refreshing of the browser windows, with their
// commands: the main frame's (speeds, all windows, mouse control), the active
// window's and the tab menu's window's (a window is named by its id).
class PageMotion : public commands::CommandTarget, view::AutoScrollHost, view::AutoRefreshHost {
 public:
  struct Deps {
    platform::Timers& timers;
    windows::WindowList& windows;
    settings::Options& options;
    std::function<void()> settingsChanged;
    // "Set Refresh Frequency": the seconds chosen (1..10000), nothing on Cancel.
    std::function<std::optional<int>(int current)> askRefreshSeconds;
    // The cursor over a window's view, when the desktop knows it.
    std::function<std::optional<view::CursorSpot>(uint64_t window)> cursor;
  };
  explicit PageMotion(Deps deps);

  // The main-frame commands (speeds, all windows, mouse control).
  void RegisterWith(commands::CommandRouter& router);
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // The window commands, for the active window and the tab menu's window.
  static bool IsWindowCommand(int id);
  bool ExecuteForWindow(int id, uint64_t window);
  commands::CommandState QueryForWindow(int id, uint64_t window) const;

  // Events of the active window.
  void OnProgress(int progress) { scroll_.OnProgress(progress); }
  void StartIfDue() { scroll_.StartIfDue(); }
  void SetMetrics(view::ScrollBarMetrics metrics) { scroll_.SetMetrics(metrics); }

  view::AutoScroll& scroll() { return scroll_; }
  view::AutoRefresh& refresh() { return refresh_; }

 private:
  // view::AutoScrollHost
  uint64_t ActiveWindow() const override;
  int Progress(uint64_t window) const override;
  bool Closing(uint64_t window) const override;
  void ScrollDown(uint64_t window) override;
  std::optional<view::CursorSpot> Cursor(uint64_t window) const override;
  // view::AutoRefreshHost
  bool Exists(uint64_t window) const override;
  bool IsActive(uint64_t window) const override;
  void RefreshCompletely(uint64_t window) override;

  Deps d_;
  mutable view::AutoScroll scroll_;
  view::AutoRefresh refresh_;
};

}  // namespace tavi::app
