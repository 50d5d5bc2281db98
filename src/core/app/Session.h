#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/FrameUi.h"

namespace tavi::settings {
class IniDocument;
}

namespace tavi::app {

// Timer of the main frame that drives status updates and the periodic save
// of the open pages.
inline constexpr int kStatusTimer = 1530;
inline constexpr int kStatusTimerPeriodMs = 750;
// The periodic save runs on every 40th tick (30 s).
inline constexpr int kPeriodicSaveTicks = 40;

// The "lastvisit" bytes: each address followed by a line feed, then a NUL.
std::vector<uint8_t> LastVisitBytes(const std::vector<std::string>& addresses);

// One open page as the session sees it.
struct OpenPage {
  std::string currentUrl;
  bool closing = false;
  std::string title;  // the page's title, as far as it is known
};

// Where the titles of the saved pages are kept, beside "lastvisit" (which
// holds the addresses only): one "address<TAB>title" line per page that has
// a title, in the same binary form.
inline constexpr std::string_view kLastVisitTitlesKey = "LastVisitTitles";
std::vector<uint8_t> LastVisitTitleBytes(const std::vector<OpenPage>& pages);
// Writes "lastvisit" and the titles beside it.
void WriteLastVisit(settings::IniDocument& store, const std::vector<std::string>& addresses,
                    const std::vector<OpenPage>& pages);

// The periodic save of the open pages on the status timer: every 40th tick,
// when the tabs changed, the list of open pages (without empty addresses and
// windows being closed) is written and the settings file flushed.
class PeriodicSave {
 public:
  // One tick of the status timer; `pages` is asked only on a tick that
  // saves. Returns true when it saved.
  bool OnTick(bool tabsChanged, const std::function<std::vector<OpenPage>()>& pages, settings::IniDocument& store,
              const std::function<void()>& flush);
  int ticks() const { return ticks_; }

 private:
  int ticks_ = 0;
};

// What the exit asks of the main frame, in the order of the close sequence.
class ExitHost {
 public:
  virtual ~ExitHost() = default;
  virtual bool HasActiveWindow() const = 0;
  virtual bool IsFullScreen() const = 0;
  virtual void LeaveFullScreen() = 0;
  virtual bool IsMaximised() const = 0;
  virtual bool IsMinimised() const = 0;
  // The main window's rectangle in normal state: left, top, width, height.
  virtual std::vector<int> NormalRect() const = 0;
  virtual void StopStatusTimers() = 0;
  // The process's connection uses a proxy.
  virtual bool ProxyInUse() const = 0;
  // Records of the bars: band layout, download tool, status bar.
  virtual void SaveBarRecords(settings::IniDocument& store) = 0;
  // The tabs in order, each with its `currentUrl`; private windows are left
  // out (they are not resumed).
  virtual std::vector<OpenPage> OpenPages() const = 0;
  // "Close All" without its question (locked windows stay).
  virtual void CloseAllWindows() = 0;
  // The undo list, the external utilities, the typed addresses and the other
  // records of later steps.
  virtual void SaveUndoList(settings::IniDocument& store) = 0;
  virtual void CloseUtilities() = 0;
  // The save pass (flushes the settings and the filter files).
  virtual void RunSavePass() = 0;
  virtual void SaveTypedAddresses() = 0;
  virtual void ReleaseRegistrations() = 0;
  virtual void StopWorkers() = 0;
};

// The close sequence of the main window. Returns false when the user
// answered No to the exit question (nothing was changed then).
bool CloseMainWindow(ExitHost& host, settings::IniDocument& store, platform::FrameUi& ui, int confirmExit,
                     const std::function<std::string(int)>& getString);

}  // namespace tavi::app
