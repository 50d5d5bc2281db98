/*
 * Tests start-up: which first windows each start-up mode opens, and how a previous run that did
 * not end is handled. Covers the single resume question or, after repeated crashes on the same
 * pages, the page picker. Also covers how command-line arguments override both, and how the stored
 * page list is split. Each case fills a FirstWindowsInput, runs OpenFirstWindows against a
 * RecordingHost and a FakeFrameUi, and compares the host's log and the boxes shown. Smaller tests
 * cover the version marker, FinishStartup, the user-agent token and the start-up mode menu
 * commands.
 */
#include <gtest/gtest.h>

#include "StartupTestSupport.h"
#include "app/Startup.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeInternetLayer.h"
#include "fakes/FakeRegistry.h"
#include "settings/IniDocument.h"

using namespace tavi::app;
using tavi::fakes::FakeFrameUi;
using tavi::platform::MsgAnswer;
using tavi::testing::RecordingHost;

namespace {

// Encodes the message number in the text, so a box can be matched to the message asked.
std::string Message(int n) { return "message " + std::to_string(n); }

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(Startup, ModesOpenTheirWindows) {
  struct Case {
    int mode;
    std::vector<std::string> log;
  };
  // Modes 7 and -1 fall back to what mode 0 does, and mode 6 opens nothing. Mode 2 reopens the
  // stored list in order, skipping its empty line.
  const Case cases[] = {
      {0, {"post 32772"}},
      {1, {"post 32852"}},
      {2, {"open http://a/ [end]", "open http://b/ [end]"}},
      {3, {"fav Start"}},
      {4, {"mostfav Start"}},
      {5, {"group G"}},
      {6, {}},
      {7, {"post 32772"}},
      {-1, {"post 32772"}},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    FakeFrameUi ui;
    FirstWindowsInput in;
    in.startupMode = static_cast<StartupMode>(c.mode);
    // The stored list ends in a NUL, as the exit writes it.
    in.lastVisit = Bytes("http://a/\n\nhttp://b/\n");
    in.lastVisit.push_back(0);
    in.startFolder = "Start";
    in.startGroup = "G";
    OpenFirstWindows(in, host, ui, Message);
    EXPECT_EQ(host.log, c.log) << "mode " << c.mode;
    EXPECT_TRUE(ui.boxes.empty());
    // Whatever a mode does to the host's nextTab while opening, it must be true again afterwards.
    EXPECT_TRUE(host.nextTab) << "the tab insertion setting is put back";
  }
}

TEST(Startup, ResumeQuestionAfterAnAbnormalEnd) {
  for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
    RecordingHost host;
    FakeFrameUi ui;
    ui.answers.push_back(answer);
    FirstWindowsInput in;
    // A non-zero running flag means the last run did not end normally, which triggers the resume
    // question.
    in.running = 1;
    in.startupMode = StartupMode::HomePage;
    in.lastVisit = Bytes("http://x/\n");
    OpenFirstWindows(in, host, ui, Message);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "message 169");
    EXPECT_EQ(ui.boxes[0].buttons, tavi::platform::MsgButtons::YesNo);
    // The window is painted once before the question is shown.
    EXPECT_EQ(ui.paints, 1);
    EXPECT_EQ(host.log, answer == MsgAnswer::Yes ? std::vector<std::string>{"open http://x/ [end]"}
                                                 : std::vector<std::string>{"post 32852"});
  }
}

TEST(Startup, CrashesAfterResumingTheSamePagesAreCounted) {
  const auto pages = Bytes("http://a/\nhttp://b/\n");
  // The mark is a 16-character fingerprint of the page list. It is empty when the list holds only
  // empty lines, and it differs when the pages differ.
  const std::string mark = PagesMark(pages);
  EXPECT_EQ(mark.size(), 16u);
  EXPECT_EQ(PagesMark(Bytes("\n\n")), "") << "no pages, no mark";
  EXPECT_NE(PagesMark(Bytes("http://a/\n")), mark);
  struct Case {
    int stored;
    std::string resumedMark;
    int expected;
  };
  const Case cases[] = {
      {0, "", 0},                 // the ended run resumed nothing
      {0, mark, 1},               // it resumed these pages: the first crash after them
      {1, mark, 2},               // the second in a row
      {5, mark, 6},
      {-3, mark, 1},              // a damaged count starts again
      {1, PagesMark(Bytes("http://other/\n")), 0},  // the pages changed since
  };
  // The count grows by one only when the stored mark matches these pages. A mismatch or an empty
  // mark gives 0, and a negative stored count restarts at 1.
  for (const Case& c : cases)
    EXPECT_EQ(CrashesAfterResume(c.stored, c.resumedMark, pages), c.expected) << c.stored << " " << c.resumedMark;
}

TEST(Startup, TwoCrashesAfterTheSamePagesLetTheUserPickThem) {
  struct Case {
    int crashes;
    int mode;
    std::optional<std::vector<std::string>> chosen;
    std::vector<std::string> log;
    bool resumed;
  };
  const std::vector<std::string> both{"http://x/", "http://crash/"};
  // With two or more crashes, the picker chooses which stored pages to reopen. Only the ticked
  // pages open, at the end, and resumed is reported true.
  const Case cases[] = {
      {2, 1, std::vector<std::string>{"http://x/"}, {"open http://x/ [end]"}, true},
      {3, 2, both, {"open http://x/ [end]", "open http://crash/ [end]"}, true},
      // Cancel, or nothing ticked: no stored page comes back, not even in the
      // resume mode; other modes go on as usual.
      {2, 1, std::nullopt, {"post 32852"}, false},
      {2, 1, std::vector<std::string>{}, {"post 32852"}, false},
      {2, 2, std::nullopt, {}, false},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    FakeFrameUi ui;
    FirstWindowsInput in;
    in.running = 1;
    in.startupMode = static_cast<StartupMode>(c.mode);
    in.lastVisit = Bytes("http://x/\nhttp://crash/\n");
    in.crashesAfterResume = c.crashes;
    std::vector<std::vector<std::string>> offered;
    in.choosePages = [&](const std::vector<std::string>& pages) {
      offered.push_back(pages);
      return c.chosen;
    };
    const FirstWindowsResult result = OpenFirstWindows(in, host, ui, Message);
    // Every case offers the picker the full stored list exactly once, whatever was chosen.
    EXPECT_EQ(offered, std::vector<std::vector<std::string>>{both});
    EXPECT_TRUE(ui.boxes.empty()) << "the picker replaces the question";
    EXPECT_EQ(host.log, c.log);
    EXPECT_EQ(result.resumed, c.resumed);
  }
  // One crash: the usual question.
  RecordingHost host;
  FakeFrameUi ui;
  ui.answers.push_back(MsgAnswer::Yes);
  FirstWindowsInput in;
  in.running = 1;
  in.lastVisit = Bytes("http://x/\n");
  // A single crash keeps the Yes/No question; the picker callback fails the test if it is called.
  in.crashesAfterResume = 1;
  in.choosePages = [](const std::vector<std::string>&) -> std::optional<std::vector<std::string>> {
    ADD_FAILURE() << "no picker after one crash";
    return std::nullopt;
  };
  EXPECT_TRUE(OpenFirstWindows(in, host, ui, Message).resumed);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST(Startup, ArgumentWinsOverModeAndQuestion) {
  tavi::testing::TempDir dir;
  // Writes a shortcut file whose URL line is read in place of the path itself.
  std::string shortcut = dir.Write("a.URL", "[InternetShortcut]\nURL=http://short/\n");
  for (auto [arg, expected] : std::vector<std::pair<std::string, std::string>>{
           {"http://direct/", "open http://direct/ [next]"}, {shortcut, "open http://short/ [next]"}}) {
    RecordingHost host;
    FakeFrameUi ui;
    FirstWindowsInput in;
    in.fileArgument = arg;
    in.running = 1;
    // Although the last run did not end, an argument suppresses the resume question. It opens with
    // the configured tab placement, which is "next" here.
    OpenFirstWindows(in, host, ui, Message);
    EXPECT_EQ(host.log, std::vector<std::string>{expected});
    EXPECT_TRUE(ui.boxes.empty());
  }
}

TEST(Startup, SeveralAddressesOpenInTheirOrder) {
  RecordingHost host;
  FakeFrameUi ui;
  FirstWindowsInput in;
  in.fileArgument = "http://1/";
  // The empty extra argument is dropped; all the others go to one OpenAddresses call in argument
  // order.
  in.moreArguments = {"http://2/", "", "http://3/"};
  OpenFirstWindows(in, host, ui, Message);
  EXPECT_EQ(host.log, std::vector<std::string>{"open all http://1/ http://2/ http://3/"});
  EXPECT_TRUE(host.nextTab);
}

TEST(Startup, LastVisitSplitting) {
  EXPECT_TRUE(SplitLastVisit({}).empty());
  auto withNul = Bytes("a\nb\n");
  withNul.push_back(0);
  // Bytes after the first NUL are ignored.
  withNul.push_back('c');  // nothing after the NUL counts
  EXPECT_EQ(SplitLastVisit(withNul), (std::vector<std::string>{"a", "b"}));
  // Empty lines are skipped, and a last line without a newline still counts.
  EXPECT_EQ(SplitLastVisit(Bytes("\n\nonly")), std::vector<std::string>{"only"});
  // Resume with an empty list opens nothing.
  RecordingHost host;
  FakeFrameUi ui;
  FirstWindowsInput in;
  in.startupMode = StartupMode::Resume;
  OpenFirstWindows(in, host, ui, Message);
  EXPECT_TRUE(host.log.empty());
}

TEST(Startup, VersionMarkerAndFinish) {
  tavi::testing::TempDir dir;
  tavi::settings::IniDocument store;
  store.SetPath(dir.Str() + "vorn.ini");
  // Writes the marker the first time; once the stored Version equals kVersionMarker, it returns
  // false.
  EXPECT_TRUE(MarkVersion(store));
  EXPECT_FALSE(MarkVersion(store));
  EXPECT_EQ(store.GetInt("Settings", "Version", 0), kVersionMarker);

  RecordingHost host;
  FakeFrameUi ui;
  store.PutInt("Settings", "FullScreen", 1);
  // A stored FullScreen=1 restores full screen. The deferred work is posted before the welcome
  // page opens.
  FinishStartup({true, "file:///welcome.html"}, store, host, ui);
  EXPECT_TRUE(ui.fullScreen);
  EXPECT_EQ(host.log, (std::vector<std::string>{"deferred", "open file:///welcome.html [next]"}));
  tavi::settings::IniDocument reread;
  reread.SetPath(store.Path());
  ASSERT_TRUE(reread.Load());
  // Reread from disk, so FinishStartup must have saved Running=1 to the file, not only to memory.
  EXPECT_EQ(reread.GetInt("Settings", "Running", 0), 1);
}

TEST(Startup, UserAgentToken) {
  tavi::fakes::FakeRegistry reg;
  reg.SetString(kUserAgentKey, "Vorn2 0.45", "IEAK");
  // With 1, the stored "Vorn2 0.45" value is replaced by a value named only "Vorn2".
  ApplyUserAgentToken(reg, 1);
  EXPECT_EQ(reg.ValueNames(kUserAgentKey), std::vector<std::string>{"Vorn2"});
  const std::string engine = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36";
  // The token goes inside the first parenthesised part, after "; ".
  EXPECT_EQ(UserAgentWithTokens(engine, reg), "Mozilla/5.0 (X11; Linux x86_64; Vorn2) AppleWebKit/537.36");
  ApplyUserAgentToken(reg, 0);
  EXPECT_EQ(UserAgentWithTokens(engine, reg), engine);
  // A value name holding line breaks is not added to the agent string.
  reg.SetString(kUserAgentKey, "bad\r\nX-Injected: 1", "");
  EXPECT_EQ(UserAgentWithTokens(engine, reg), engine);
}

#include "app/StartupModeCommands.h"
#include "settings/Options.h"

TEST(StartupModeCommands, SetTheModeAndCheckTheCurrentOne) {
  tavi::settings::Options options;
  options.startupMode = tavi::settings::StartupMode::HomePage;
  int changes = 0;
  // The callback counts real mode changes only.
  StartupModeCommands target(options, [&] { ++changes; });
  tavi::commands::CommandRouter router;
  target.RegisterWith(router);
  const tavi::commands::CommandContext none;
  EXPECT_TRUE(router.Query(32927, none).checked);
  EXPECT_FALSE(router.Query(32855, none).checked);
  EXPECT_TRUE(router.Execute(32979, none));
  EXPECT_EQ(options.startupMode, tavi::settings::StartupMode::StartupGroup);
  EXPECT_TRUE(router.Query(32979, none).checked);
  EXPECT_FALSE(router.Query(32927, none).checked);
  // Re-executing the already selected command leaves changes at 1.
  router.Execute(32979, none);  // choosing the current mode changes nothing
  EXPECT_EQ(changes, 1);
  router.Execute(33039, none);
  EXPECT_EQ(options.startupMode, tavi::settings::StartupMode::Nothing);
  EXPECT_EQ(changes, 2);
  options.startupMode = static_cast<tavi::settings::StartupMode>(9);  // an unknown value checks no item
  // None of the seven mode command ids is checked for a value outside the known modes.
  for (int id : {32855, 32927, 32856, 32857, 32928, 32979, 33039}) EXPECT_FALSE(router.Query(id, none).checked);
}
