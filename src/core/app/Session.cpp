/*
 * Saves the open pages and runs the main window's close sequence. The pages are stored as two
 * binary values: "lastvisit", holding the addresses, and a titles value beside it. WriteLastVisit
 * writes both values from the byte builders. PeriodicSave calls it on due status-timer ticks, and
 * CloseMainWindow calls it while shutting down. CloseMainWindow asks the exit question, records
 * the window state, resets the crash-guard keys and writes the pages, then drives ExitHost through
 * a fixed order of shutdown steps.
 */
#include "app/Session.h"

#include "app/Startup.h"
#include "settings/IniDocument.h"
#include "settings/KeyTable.h"
#include "commands/MessageId.h"

namespace tavi::app {

using O = settings::Options;

// Example: {"a", "", "b"} gives a\n\nb\n and a NUL. Empty addresses keep their empty lines, so the
// line order follows the tabs. An empty list gives the single NUL byte.
std::vector<uint8_t> LastVisitBytes(const std::vector<std::string>& addresses) {
  std::vector<uint8_t> bytes;
  for (const std::string& a : addresses) {
    bytes.insert(bytes.end(), a.begin(), a.end());
    bytes.push_back('\n');
  }
  bytes.push_back(0);
  return bytes;
}

namespace {

// A title on one line of its own: line breaks and tabs become spaces.
std::string OneLine(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return out;
}

}  // namespace

std::vector<uint8_t> LastVisitTitleBytes(const std::vector<OpenPage>& pages) {
  std::vector<uint8_t> bytes;
  for (const OpenPage& p : pages) {
    // A page is left out when it has no address or no title. It is also left out when its address
    // holds a tab or line feed, since that would break the one "address<TAB>title" line the reader
    // splits.
    if (p.currentUrl.empty() || p.title.empty() || p.currentUrl.find_first_of("\t\n") != std::string::npos) continue;
    const std::string line = p.currentUrl + '\t' + OneLine(p.title) + '\n';
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  bytes.push_back(0);
  return bytes;
}

void WriteLastVisit(settings::IniDocument& store, const std::vector<std::string>& addresses,
                    const std::vector<OpenPage>& pages) {
  store.PutBinary("Settings", "lastvisit", LastVisitBytes(addresses));
  store.PutBinary("Settings", kLastVisitTitlesKey, LastVisitTitleBytes(pages));
}

bool PeriodicSave::OnTick(bool tabsChanged, const std::function<std::vector<OpenPage>()>& pages,
                          settings::IniDocument& store, const std::function<void()>& flush) {
  // ticks_ runs 0, 1, …, 40 and then back to 0, and only the call that finds 40 is due. It
  // advances on every call, so a due tick with unchanged tabs is skipped until the next cycle.
  const bool due = ticks_ == kPeriodicSaveTicks;
  ticks_ = ticks_ == kPeriodicSaveTicks ? 0 : ticks_ + 1;
  // Saved whether or not the main window has the focus: a crash while the
  // user works in another program must not lose the pages.
  if (!due || !tabsChanged) return false;
  std::vector<std::string> addresses;
  std::vector<OpenPage> kept;
  // pages() is only called past the early return, so ticks that do not save never build the page
  // list.
  for (const OpenPage& p : pages())
    if (!p.currentUrl.empty() && !p.closing) {
      addresses.push_back(p.currentUrl);
      kept.push_back(p);
    }
  WriteLastVisit(store, addresses, kept);
  if (flush) flush();
  return true;
}

bool CloseMainWindow(ExitHost& host, settings::IniDocument& store, platform::FrameUi& ui, int confirmExit,
                     const std::function<std::string(int)>& getString) {
  // 1. The question.
  if (host.HasActiveWindow() && confirmExit != 0) {
    // Any answer but Yes returns before anything is stored or stopped.
    if (ui.MessageBox(getString(messages::kConfirmCloseAll), platform::MsgButtons::YesNo, platform::MsgIcon::Question) !=
        platform::MsgAnswer::Yes)
      return false;
  }
  // 2. Timers.
  host.StopStatusTimers();
  // 3. Full screen.
  const bool fullScreen = host.IsFullScreen();
  // The flag is stored before LeaveFullScreen, so it records the state the user had. FinishStartup
  // restores full screen from it.
  settings::Store<&O::fullScreen>(store, fullScreen);
  if (fullScreen) host.LeaveFullScreen();
  // 4. Placement.
  if (host.IsMaximised()) {
    settings::Store<&O::maximized>(store, 1);
  } else if (!host.IsMinimised()) {
    settings::Store<&O::maximized>(store, 0);
    const std::vector<int> r = host.NormalRect();
    // The values come as left, top, width, height. Any other count leaves the stored rectangle
    // unchanged.
    if (r.size() == 4) {
      settings::Store<&O::top>(store, r[1]);
      settings::Store<&O::left>(store, r[0]);
      settings::Store<&O::width>(store, r[2]);
      settings::Store<&O::height>(store, r[3]);
    }
  }
  // 5.-7.
  settings::Store<&O::running>(store, 0);
  settings::DeleteStored<&O::resumeCrashes>(store);
  settings::DeleteStored<&O::resumedPages>(store);
  settings::Store<&O::proxyInUse>(store, host.ProxyInUse());
  host.SaveBarRecords(store);
  // 8. Every tab in order, an empty address giving an empty line.
  const std::vector<OpenPage> pages = host.OpenPages();
  std::vector<std::string> addresses;
  for (const OpenPage& p : pages) addresses.push_back(p.currentUrl);
  // 9.-10.
  host.CloseAllWindows();
  WriteLastVisit(store, addresses, pages);
  // 12.-19.
  host.CloseUtilities();
  host.SaveUndoList(store);
  host.RunSavePass();
  host.SaveTypedAddresses();
  host.ReleaseRegistrations();
  host.StopWorkers();
  return true;
}

}  // namespace tavi::app
