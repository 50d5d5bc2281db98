/*
 * Tests the program's exit sequence, the periodic save of open pages, and the titles kept beside
 * those pages. RecordingExit stands in for the main frame: each step CloseMainWindow asks of it is
 * logged. The IniDocument store is then read back to check what the exit wrote. The periodic save
 * is driven tick by tick through PeriodicSave::OnTick with counting callbacks. The title tests run
 * the text written on exit back through SplitLastVisitTitles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "app/Session.h"
#include "app/Startup.h"
#include "fakes/FakeFrameUi.h"
#include "settings/IniDocument.h"

using namespace tavi::app;
using tavi::fakes::FakeFrameUi;
using tavi::settings::IniDocument;

namespace {

// Fake ExitHost. HasActiveWindow is true only while pages is non-empty, so clearing pages also
// removes the exit question. Steps with side effects append a fixed word to log, so a test can
// compare the whole order of the sequence.
class RecordingExit : public ExitHost {
 public:
  bool HasActiveWindow() const override { return !pages.empty(); }
  bool IsFullScreen() const override { return fullScreen; }
  void LeaveFullScreen() override { log.push_back("leave full screen"); }
  bool IsMaximised() const override { return maximised; }
  bool IsMinimised() const override { return minimised; }
  // Fixed rectangle whose fourth value comes back as the stored Height of 600.
  std::vector<int> NormalRect() const override { return {10, 20, 800, 600}; }
  void StopStatusTimers() override { log.push_back("timers"); }
  bool ProxyInUse() const override { return proxy; }
  void SaveBarRecords(IniDocument&) override { log.push_back("bars"); }
  std::vector<OpenPage> OpenPages() const override { return pages; }
  void CloseAllWindows() override { log.push_back("close all"); }
  void SaveUndoList(IniDocument&) override { log.push_back("undo"); }
  void CloseUtilities() override { log.push_back("utilities"); }
  void RunSavePass() override { log.push_back("save pass"); }
  void SaveTypedAddresses() override { log.push_back("typed"); }
  void ReleaseRegistrations() override { log.push_back("release"); }
  void StopWorkers() override { log.push_back("workers"); }

  std::vector<OpenPage> pages;
  bool fullScreen = false, maximised = false, minimised = false, proxy = false;
  std::vector<std::string> log;
};

// Turns a message number into "msg<n>", so a box's text shows which message was asked.
std::string Text(int n) { return "msg" + std::to_string(n); }

std::string LastVisit(const IniDocument& doc) {
  auto bytes = doc.GetBinary("Settings", "lastvisit");
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

}  // namespace

TEST(Session, ExitRecordsThePagesInOrderAndRunsTheSequence) {
  RecordingExit host;
  // The empty address still gets its own empty line on exit, and the flagged page is kept. The
  // expected text is 9+1+1+9+1 characters plus the closing NUL, 22 in all.
  host.pages = {{"http://a/", false}, {"", false}, {"http://c/", true}};
  host.proxy = true;
  IniDocument store;
  FakeFrameUi ui;
  ui.answers.push_back(tavi::platform::MsgAnswer::Yes);
  // The fourth argument 1 asks the question first; the queued Yes lets the exit go on.
  ASSERT_TRUE(CloseMainWindow(host, store, ui, 1, Text));
  EXPECT_EQ(ui.boxes.at(0).text, "msg132");
  EXPECT_EQ(LastVisit(store), std::string("http://a/\n\nhttp://c/\n\0", 22));
  EXPECT_EQ(store.GetInt("Settings", "Running", 1), 0);
  EXPECT_EQ(store.GetInt("Settings", "EnableProxy", -1), 1);
  EXPECT_EQ(store.GetInt("Settings", "Zoomed", -1), 0);
  EXPECT_EQ(store.GetInt("Settings", "Height", 0), 600);
  // The window-closing and saving steps run in this exact order, after the placement and lastvisit
  // keys are written.
  EXPECT_EQ(host.log, (std::vector<std::string>{"timers", "bars", "close all", "utilities", "undo", "save pass",
                                                "typed", "release", "workers"}));
}

TEST(Session, ExitQuestionAndPlacementCases) {
  {  // No keeps everything.
    RecordingExit host;
    host.pages = {{"http://a/", false}};
    IniDocument store;
    FakeFrameUi ui;
    ui.answers.push_back(tavi::platform::MsgAnswer::No);
    EXPECT_FALSE(CloseMainWindow(host, store, ui, 1, Text));
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(store.SectionCount(), 0u);
  }
  {  // No window: no question, an empty list is a single NUL; minimised keeps the placement keys.
    RecordingExit host;
    host.minimised = true;
    IniDocument store;
    store.PutInt("Settings", "top", 77);
    FakeFrameUi ui;
    EXPECT_TRUE(CloseMainWindow(host, store, ui, 1, Text));
    EXPECT_TRUE(ui.boxes.empty());
    // The empty list is just the terminating NUL.
    EXPECT_EQ(LastVisit(store), std::string("\0", 1));
    EXPECT_EQ(store.GetInt("Settings", "top", 0), 77);
    // A minimised window writes no placement at all, so the earlier top=77 survives and Zoomed is
    // absent.
    EXPECT_FALSE(store.HasKey("Settings", "Zoomed"));
  }
  {  // Full screen is recorded and left; maximised writes only "Zoomed".
    RecordingExit host;
    host.fullScreen = true;
    host.maximised = true;
    host.pages = {{"http://a/", false}};
    IniDocument store;
    FakeFrameUi ui;
    // Argument 0 skips the question even though a page is open.
    EXPECT_TRUE(CloseMainWindow(host, store, ui, 0, Text));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(store.GetInt("Settings", "FullScreen", 0), 1);
    EXPECT_EQ(store.GetInt("Settings", "Zoomed", 0), 1);
    EXPECT_FALSE(store.HasKey("Settings", "top"));
    // The full-screen state is written first and left early, as the second logged step.
    EXPECT_EQ(host.log.at(1), "leave full screen");
  }
}

TEST(Session, PeriodicSaveEveryFortiethTickWhenTheTabsChanged) {
  PeriodicSave save;
  IniDocument store;
  int flushes = 0;
  int asked = 0;
  // Counts how often the open pages are read, to show they are fetched lazily.
  const auto pages = [&asked] {
    ++asked;
    return std::vector<OpenPage>{{"http://a/", false}, {"", false}, {"http://gone/", true}, {"http://b/", false}};
  };
  std::vector<int> savedAt;
  for (int tick = 0; tick <= 82; ++tick)
    if (save.OnTick(true, pages, store, [&] { ++flushes; }))
      savedAt.push_back(tick);
  // Saving happens on the 41st call (tick 40) and again 41 calls later (tick 81). Each save
  // flushes once.
  EXPECT_EQ(savedAt, (std::vector<int>{40, 81}));
  EXPECT_EQ(flushes, 2);
  EXPECT_EQ(asked, 2);  // the tabs are read only on the ticks that save
  // Unlike the exit, the periodic save drops the empty address and the flagged page: 9+1+9+1 plus
  // NUL gives 21 bytes.
  EXPECT_EQ(LastVisit(store), std::string("http://a/\nhttp://b/\n\0", 21));
  // Nothing changed: nothing written.
  PeriodicSave quiet;
  IniDocument other;
  // With "changed" false, no save happens even past the 41st tick, so the empty flush function is
  // never called.
  for (int tick = 0; tick <= 40; ++tick) EXPECT_FALSE(quiet.OnTick(false, pages, other, {}));
  EXPECT_EQ(other.SectionCount(), 0u);
}

TEST(Session, TitlesOfTheSavedPagesAreKeptBesideTheAddressesAndComeBackAtResume) {
  RecordingExit host;
  // The line break and tab inside a title must be flattened. The empty title and the address
  // holding a tab must be dropped.
  host.pages = {{"http://a/", false, "Line\none\ttab"},
                {"http://untitled/", false, ""},
                {"http://b/", false, "Bee"},
                {"http://odd/\tx", false, "Odd"}};
  IniDocument store;
  FakeFrameUi ui;
  ASSERT_TRUE(CloseMainWindow(host, store, ui, 0, Text));
  const auto bytes = store.GetBinary("Settings", kLastVisitTitlesKey);
  ASSERT_TRUE(bytes);
  // One line per titled page: a title of several lines stays on its own line,
  // an address that cannot be written in a line is left out (not misread).
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()),
            std::string("http://a/\tLine one tab\nhttp://b/\tBee\n\0", 38));
  const auto titles = SplitLastVisitTitles(*bytes);
  EXPECT_EQ(titles, (std::map<std::string, std::string>{{"http://a/", "Line one tab"}, {"http://b/", "Bee"}}));
  // Damaged records give no title, never a wrong one.
  for (const char* damaged : {"", "no tab here\n", "\tno address\n", "http://x/\t\n"})
    EXPECT_TRUE(SplitLastVisitTitles(std::vector<uint8_t>(damaged, damaged + strlen(damaged))).empty()) << damaged;
}
