#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandRouter.h"
#include "platform/ChildWindow.h"
#include "platform/Clock.h"
#include "platform/Poster.h"
#include "platform/Timers.h"
#include "windows/ChildFrame.h"
#include "windows/MainFrameServices.h"
#include "windows/OpenRequest.h"
#include "windows/TabBarModel.h"
#include "windows/UndoRing.h"

namespace tavi::settings {
struct Options;
}
namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::windows {

class ActivationGate;

// Handles the tab commands that the window list does not carry out itself
// (protect, sticky name, close the other unlocked windows).
class TabCommandHandler {
 public:
  virtual ~TabCommandHandler() = default;
  virtual bool RunTabCommand(ChildFrame& frame, int commandId) = 0;
};

// Timer id of the open queue.
inline constexpr int kOpenQueueTimer = 1000;

// The main frame's browser windows: their order (the tab bar's), the one
// operation that opens or reuses a window, activation, the first navigation
// that brings a window into the tab bar, the open queue, dropped files and
// the window commands.
class WindowList : public TabBarHost, public commands::CommandTarget, public platform::TimerSink {
 public:
  struct Deps {
    settings::Options& options;
    const chrome::LanguagePack& texts;
    platform::ChildWindowFactory& factory;
    const platform::Clock& clock;
    platform::Poster& poster;
    platform::Timers& timers;
    MainFrameServices& services;
    // Called when a setting changed by a command must be saved.
    std::function<void()> settingsChanged;
  };
  explicit WindowList(Deps deps);
  ~WindowList() override;

  TabBarModel& tabs() { return tabs_; }
  const TabBarModel& tabs() const { return tabs_; }
  const settings::Options& options() const { return d_.options; }
  const platform::Clock& clock() const { return d_.clock; }
  platform::Poster& poster() { return d_.poster; }
  MainFrameServices& services() { return d_.services; }

  // Registers the window commands with the router.
  void RegisterCommands(commands::CommandRouter& router);

  // The window-opening operation. Returns the window opened or reused, or
  // null when no window could be made.
  ChildFrame* OpenBrowserWindow(const OpenRequest& request);
  // Makes a window the active one.
  void ActivateWindow(ChildFrame& frame);
  // The first navigation of a window: shows it and gives it its tab.
  int ShowInTabBar(ChildFrame& frame);
  // A window that waits to be shown before it loads gets its tab now, with
  // the known title (or its address), and stays in the background.
  int ShowWaitingInTabBar(ChildFrame& frame, const std::string& title);

  // Every window, hidden ones included, in creation order.
  std::vector<ChildFrame*> AllWindows() const;
  // The windows that have a tab, in tab order.
  std::vector<ChildFrame*> WindowsInTabOrder() const;
  ChildFrame* Find(WindowId id) const;
  ChildFrame* FindByView(const view::BrowserView& v) const;
  ChildFrame* ActiveWindow() const;
  size_t Count() const { return frames_.size(); }

  // Another window whose `currentUrl` equals `address` ("EnableDupFilter").
  int FindDuplicateWindow(const std::string& address, const ChildFrame& except) const;

  // Opens several addresses: the first at once, the others through the open
  // queue. `limit` 0 = all (groups); favorites folders pass "MaxWins".
  // `append`: the queued ones go to the end of the tabs, in order, whatever
  // "NextTab" says (addresses of the command line).
  // `load`: FirstLoad::WhenShown lets the windows that open in the
  // background wait to be shown before they load ("LoadTabsWhenShown").
  void OpenAll(const std::vector<std::string>& addresses, int limit, bool append = false,
               FirstLoad load = FirstLoad::Now);
  // The same with a known title per page (empty: none).
  struct Page {
    std::string address;
    std::string title;
  };
  void OpenAll(const std::vector<Page>& pages, int limit, bool append, FirstLoad load);
  size_t QueuedCount() const { return queue_.size(); }
  bool QueueTimerRunning() const { return queueTimer_ != 0; }
  void StopOpenQueue();

  // Files dropped on the main window, in drop order; `ctrl` held.
  void DropFiles(const std::vector<std::string>& paths, bool ctrl);

  // Closes a window now, whoever asked: its tab goes, its page goes into the
  // undo ring, the next window is chosen ("Sequence", `duplicateTab`) and
  // the frame and its view are destroyed.
  void CloseWindow(ChildFrame& frame);
  // Marks a window `closing` and posts its close request.
  void RequestClose(ChildFrame& frame);
  void PostClose(WindowId id);

  // A child window became active or stopped being it.
  void OnChildActivated(ChildFrame& frame, bool active);

  // The recently closed pages.
  UndoRing& undo() { return undo_; }
  const UndoRing& undo() const { return undo_; }
  // `changed` is called whenever the undo ring changed (the undo list is
  // rebuilt); NoteUndoChanged calls it.
  void SetUndoChangedHandler(std::function<void()> changed) { undoChanged_ = std::move(changed); }
  void NoteUndoChanged() {
    if (undoChanged_) undoChanged_();
  }

  // Protected windows: activating one that is not the last activated window
  // asks `gate` first (null: no check). Every activation path goes through
  // MayActivate.
  void SetActivationGate(ActivationGate* gate) { gate_ = gate; }
  void SetTabCommandHandler(TabCommandHandler* handler) { tabCommands_ = handler; }
  bool MayActivate(ChildFrame& frame);
  int ProtectedCount() const;
  // Toggles `locked` and the tab icon that shows it.
  void ToggleLock(ChildFrame& frame);

  // The main frame's "last status text was empty" flag, shared by every view.
  bool LastStatusEmpty() const { return lastStatusEmpty_; }
  void SetLastStatusEmpty(bool empty) { lastStatusEmpty_ = empty; }
  // The open pages changed: a tab came or went, or a window went to another
  // address. The periodic save writes them and clears the mark.
  void NoteOpenPagesChanged() { openPagesChanged_ = true; }
  bool OpenPagesChanged() const { return openPagesChanged_ || tabs_.TabsChanged(); }
  void ClearOpenPagesChanged() {
    openPagesChanged_ = false;
    tabs_.ClearTabsChanged();
  }

  // TabBarHost
  bool IsActiveWindow(WindowId window) const override;
  void ActivateWindowFromTab(WindowId window, int index) override;
  void RunTabCommand(WindowId window, int commandId) override;
  void UpdateSystemButtons() override { d_.services.UpdateSystemButtons(); }

  // commands::CommandTarget
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // platform::TimerSink
  void OnTimer(int id) override;

 private:
  ChildFrame* FindReusableBlankWindow(bool privateWindow) const;
  TabInsertion TabPlaceAtFirstNavigation(const ChildFrame& frame) const;
  void StartQueueTimer();
  void CopyRulesToBrowseMode();

  Deps d_;
  TabBarModel tabs_;
  bool openPagesChanged_ = false;
  bool lastStatusEmpty_ = true;
  std::function<void()> undoChanged_;
  std::vector<std::unique_ptr<ChildFrame>> frames_;  // creation order
  WindowId nextId_ = 1;
  ChildFrame* active_ = nullptr;
  struct Queued {
    std::string address;
    std::string title;
    bool append = false;
    FirstLoad load = FirstLoad::Now;
  };
  std::deque<Queued> queue_;
  int queueTimer_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  UndoRing undo_;
  ActivationGate* gate_ = nullptr;
  TabCommandHandler* tabCommands_ = nullptr;
  bool gateAsking_ = false;
  WindowId lastActivated_ = kNoWindow;
  std::vector<WindowId> activationOrder_;  // least to most recently activated
  std::optional<int> pendingActivation_;    // the tab being activated after a close
  void NoteActivated(ChildFrame& frame);
};

}  // namespace tavi::windows
