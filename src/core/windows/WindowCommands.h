#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandRouter.h"
#include "windows/Lifecycle.h"
#include "windows/WindowList.h"

namespace tavi::settings {
struct Options;
}
namespace tavi::platform {
class FrameUi;
}

namespace tavi::windows {

// What the arrangement and program-level window commands do on the desktop.
class FrameArrangement {
 public:
  virtual ~FrameArrangement() = default;
  virtual void Cascade() = 0;
  virtual void TileHorizontal() = 0;
  virtual void TileVertical() = 0;
  // Lines the minimised browser windows up along the bottom of the area.
  virtual void ArrangeIcons() = 0;
  // Restore / minimise the active browser window.
  virtual void RestoreActive() = 0;
  virtual void MinimizeActive() = 0;
  // "H&idden": hides the program until the hot key (or the hand-off) brings
  // it back.
  virtual void EnterHiddenMode() = 0;
  virtual bool IsFullScreen() const = 0;
  virtual void SetFullScreen(bool on) = 0;
};

// One item of the "&Window" list after its fixed items.
struct WindowMenuItem {
  int id = 0;  // 3072 + tab index
  std::string text;
  int image = -1;  // the tab's state icon
  bool isDefault = false;  // the current tab
  friend bool operator==(const WindowMenuItem&, const WindowMenuItem&) = default;
};

// The window lifecycle commands: closing one or all, the undo ring, lock,
// protect, sticky names, moving between windows, refresh and stop of all, the
// arrangement commands and the program-level ones (hidden, full screen).
class WindowCommands : public commands::CommandTarget, public TabCommandHandler {
 public:
  struct Deps {
    WindowList& list;
    const settings::Options& options;
    platform::FrameUi& ui;
    ProtectionGuard& guard;
    StickyNamePrompt& stickyPrompt;
    FrameArrangement& arrangement;
  };
  explicit WindowCommands(Deps deps);
  ~WindowCommands() override;

  // Registers the main-frame commands and becomes the list's tab-command handler.
  void RegisterCommands(commands::CommandRouter& router);

  // "Close All" without its question: every unlocked window not yet closing
  // gets a posted close request, from the last tab to the first.
  void CloseAllUnlocked();

  // The "&Window" list: one item per tab (at most 250), the title cut to 50
  // bytes ("Blank", message 131, when empty).
  std::vector<WindowMenuItem> WindowMenuItems() const;
  static constexpr int kMaxWindowMenuItems = 250;
  static constexpr size_t kWindowMenuTextBytes = 50;

  // The clipboard's text for "&From Clipboard": nullopt when the clipboard
  // cannot be opened, an empty text when it holds none.
  void SetClipboardReader(std::function<std::optional<std::string>()> read) { readClipboard_ = std::move(read); }
  // "New &Tavi": starts another copy of the program; false when it failed.
  void SetInstanceStarter(std::function<bool()> start) { startInstance_ = std::move(start); }

  // Reopens an entry of the undo ring in a new window.
  void Reopen(const UndoEntry& entry);

  // commands::CommandTarget
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // TabCommandHandler (the tab menu's window)
  bool RunTabCommand(ChildFrame& frame, int commandId) override;

 private:
  bool Confirm();
  // Closes now, from the last tab to the first, every unlocked window but `kept`.
  void CloseOthersNow(const ChildFrame* kept);
  bool Arrange(void (FrameArrangement::*action)());
  void ActivateTab(int index);
  void StopWindow(ChildFrame& frame, bool fromTabMenu);

  Deps d_;
  std::function<std::optional<std::string>()> readClipboard_;
  std::function<bool()> startInstance_;
};

}  // namespace tavi::windows
