/*
 * Runs the whole start and exit of MainFrame against fakes. Each test writes settings, registry or
 * page files under a temporary home, makes a frame and starts it with --home pointing at its
 * program folder. It then drives the frame by running posted tasks, letting the fake browser
 * controls report their load requests and advancing the fake timers. Results are read from the
 * fake desktop and window records, the log, and the settings file loaded fresh from disk. The
 * frame sees the same FrameFakes members (home, shipped, desktop, ui, poster, timers, log) as the
 * test, so what the test sets up there is what the frame finds.
 */
#include "app/MainFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FrameTestSupport.h"
#include "StartupTestSupport.h"
#include "commands/CommandId.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeDefaultBrowser.h"
#include "fakes/FakeProcesses.h"
#include "fakes/FakeTimers.h"
#include "settings/DefaultSettings.h"
#include "settings/IniDocument.h"
#include "windows/ChildFrame.h"

namespace tavi::app {
namespace {

using commands::CommandId;
using commands::ToInt;
namespace fs = std::filesystem;

// The whole program's start and exit against fakes: a program folder of its
// own, the desktop, the main window and the platform services all recorded.
class MainFrameTest : public ::testing::Test, protected FrameFakes {
 protected:
  // The shipped files are a second language and the welcome page, which a start copies into the
  // program folder; the fake random source is given a fixed value.
  MainFrameTest() {
    shipped.Write("Language/Deutsch.ini", "[General]\r\nName=Deutsch\r\nLocale=de\r\n");
    shipped.Write("welcome.html", "<title>Welcome</title>");
    random.values = {0x12345678};
  }
  std::unique_ptr<MainFrame> Make() {
    return MakeFrame();
  }
  // Prepends --home so every start uses the test's own program folder; the exit code the frame
  // sets is kept in exitCode for tests whose start ends.
  StartOutcome Start(MainFrame& frame, std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", programFolder()});
    int code = -1;
    const StartOutcome outcome = frame.Start(args, code);
    exitCode = code;
    return outcome;
  }
  // The trailing slash matters: the paths below are built by concatenation onto this folder.
  std::string programFolder() const { return home.Str() + "tavi/"; }
  // Loads a new IniDocument from disk on each call, so it shows only what the frame has written to
  // the file so far.
  settings::IniDocument StoredSettings() {
    settings::IniDocument doc;
    doc.SetPath(programFolder() + "Config/vorn.ini");
    doc.Load();
    return doc;
  }
  // Runs everything the start posted, and what that posted in turn.
  void RunPosted() {
    // Ten rounds is a fixed bound; work posted more than ten levels deep would still be queued
    // afterwards.
    for (int i = 0; i < 10; ++i) poster.RunPosted();
  }
  std::vector<std::string> Navigations() const {
    std::vector<std::string> out;
    // Gathers the URL of every navigation of every window the fake factory made, in window order;
    // a GoHome call is not counted as a navigation.
    for (auto* w : desktop.window->factory.windows)
      for (const auto& n : w->control.navigations) out.push_back(n.url);
    return out;
  }

  // Stays -1 until Start has run; Start then overwrites it with the code the frame returned.
  int exitCode = -1;
};

TEST_F(MainFrameTest, AFirstStartSetsUpTheFolderAsksTheLanguageAndOpensTheWelcomePageOnce) {
  auto frame = Make();
  ASSERT_EQ(Start(*frame, {}), StartOutcome::Running);
  // The program folder: private settings and engine folders, the shipped files.
  for (const char* folder : {"Config", "Profile"})
    EXPECT_EQ(fs::status(programFolder() + folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  EXPECT_TRUE(fs::exists(programFolder() + "Language/Deutsch.ini"));
  EXPECT_EQ(desktop.profileFolder, programFolder() + "Profile/");
  EXPECT_EQ(desktop.languageQuestions, 1);
  // The main window was made over the frame's objects, placed and shown.
  ASSERT_TRUE(desktop.window);
  EXPECT_TRUE(desktop.window->modelsAttached);
  EXPECT_TRUE(desktop.window->visible);
  EXPECT_TRUE(desktop.channel.listening);
  // The settings file starts with the default text; "Running" is set for the run.
  std::ifstream in(programFolder() + "Config/vorn.ini", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the prefix is compared, since the run writes keys such as Running after the default text.
  EXPECT_EQ(text.substr(0, settings::DefaultSettingsText().size()), settings::DefaultSettingsText());
  EXPECT_EQ(StoredSettings().GetInt("Settings", "Running", 0), 1);
  EXPECT_EQ(StoredSettings().GetString("Settings", "Language"), "English");

  // Start-up mode 1 posts "Home Page", which is the welcome page while no
  // start page is set: the version's first start does not add it again.
  RunPosted();
  ASSERT_EQ(desktop.window->factory.windows.size(), 1u);
  // One window that went home once and made no navigation: the welcome page is reached as the home
  // page, not loaded a second time.
  EXPECT_EQ(desktop.window->factory.windows[0]->control.goHomeCalls, 1);
  EXPECT_TRUE(Navigations().empty());
  // The deferred work ran: the lists are read and the status timer runs.
  EXPECT_TRUE(frame->DeferredStartupDone());
  EXPECT_TRUE(desktop.window->listsLoaded);
  EXPECT_TRUE(timers.IsRunning(*frame, kStatusTimer));
  // The user agent carries the registry's token.
  EXPECT_NE(desktop.userAgent.find("Vorn"), std::string::npos) << desktop.userAgent;
}

TEST_F(MainFrameTest, AFirstStartWithAStartPageOfTheUsersOpensItAndTheWelcomePage) {
  // A start page stored in the fake registry file makes the home page the user's own, so the
  // welcome page needs a window of its own.
  home.Write("tavi/Config/registry.ini",
             "[Software\\\\Microsoft\\\\Internet Explorer\\\\Main]\r\nvStart Page=s:http://home.example/\r\n");
  auto frame = Make();
  ASSERT_EQ(Start(*frame, {}), StartOutcome::Running);
  RunPosted();
  // Two windows: one goes home, which does not count as a navigation, and the other navigates to
  // the welcome file in the program folder.
  ASSERT_EQ(desktop.window->factory.windows.size(), 2u);
  EXPECT_EQ(Navigations(), std::vector<std::string>{"file://" + programFolder() + "welcome.html"});
}

TEST_F(MainFrameTest, TheExitSequenceStoresThePagesAndEndsTheRun) {
  // goHome=0 opens a blank window, and ConfirmExit=0 means the exit asks nothing.
  home.Write("tavi/Config/vorn.ini", "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=0\r\nConfirmExit=0\r\n");
  auto frame = Make();
  ASSERT_EQ(Start(*frame, {"http://a.example/", "http://b.example/"}), StartOutcome::Running);
  RunPosted();
  timers.Advance(100);  // the open queue opens the second address
  // The fake controls report their load requests so the pending opens can complete into tabs on
  // the next posted round.
  for (auto* w : desktop.window->factory.windows) w->control.LoadRequested();
  RunPosted();
  ASSERT_EQ(frame->windowList().tabs().Count(), 2);

  // Exit from the menu: no question (ConfirmExit 0), the pages, "Running" 0.
  ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::Exit)));
  EXPECT_TRUE(frame->Closed());
  EXPECT_FALSE(desktop.window->visible);
  EXPECT_TRUE(ui.boxes.empty());
  const settings::IniDocument stored = StoredSettings();
  // Running back at 0 marks a normal exit, and lastvisit holds both pages in tab order.
  EXPECT_EQ(stored.GetInt("Settings", "Running", -1), 0);
  const auto lastVisit = stored.GetBinary("Settings", "lastvisit");
  ASSERT_TRUE(lastVisit);
  EXPECT_EQ(SplitLastVisit(*lastVisit), (std::vector<std::string>{"http://a.example/", "http://b.example/"}));
  EXPECT_EQ(stored.GetInt("Bands", "Status", -1), 1);
}

TEST_F(MainFrameTest, TwoCrashesAfterResumingTheSamePagesBringThePagePickerAndANormalExitForgetsThem) {
  // Every resumed page loads at once here (none waits to be shown).
  home.Write("tavi/Config/vorn.ini",
             "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=0\r\nRunning=1\r\nLoadTabsWhenShown=0\r\n");
  {
    // The stored state is that of a run that never exited: Running=1 with two pages in lastvisit.
    settings::IniDocument doc = StoredSettings();
    const std::string pages = "http://x.example/\nhttp://crash.example/\n";
    doc.PutBinary("Settings", "lastvisit", std::vector<uint8_t>(pages.begin(), pages.end()));
    ASSERT_TRUE(doc.Flush());
  }
  // PagesMark is compared with the ResumedPages value each run stores; it stays the same because
  // the page list does.
  const std::string mark = PagesMark(*StoredSettings().GetBinary("Settings", "lastvisit"));
  // The fake picker, when shown, returns only the first page.
  desktop.pagesChosen = std::vector<std::string>{"http://x.example/"};
  for (int run = 0; run < 3; ++run) {
    ui.boxes.clear();
    ui.answers.push_back(platform::MsgAnswer::Yes);  // "resume?" when it is asked
    auto frame = Make();
    ASSERT_EQ(Start(*frame, {}), StartOutcome::Running);
    RunPosted();
    const settings::IniDocument stored = StoredSettings();
    // Runs 0 and 1 ask the question and resume every page while ResumeCrashes counts 0 and then 1;
    // in run 2 the count reaches 2, the picker replaces the question, and only the chosen page
    // loads.
    if (run < 2) {
      // The first two ends: the question, every page back.
      ASSERT_EQ(ui.boxes.size(), 1u) << run;
      EXPECT_TRUE(desktop.window->pagesOffered.empty()) << run;
      EXPECT_EQ(Navigations(), (std::vector<std::string>{"http://x.example/", "http://crash.example/"})) << run;
      EXPECT_EQ(stored.GetInt("Settings", "ResumeCrashes", -1), run);
    } else {
      // The same pages ended it twice in a row: the picker instead.
      EXPECT_TRUE(ui.boxes.empty());
      EXPECT_EQ(desktop.window->pagesOffered,
                (std::vector<std::vector<std::string>>{{"http://x.example/", "http://crash.example/"}}));
      EXPECT_EQ(Navigations(), std::vector<std::string>{"http://x.example/"});
      EXPECT_EQ(stored.GetInt("Settings", "ResumeCrashes", -1), 2);
    }
    EXPECT_EQ(stored.GetString("Settings", "ResumedPages"), mark);
    EXPECT_EQ(stored.GetInt("Settings", "Running", 0), 1);
    if (run < 2) continue;  // the frame goes without an exit: the run "crashed"
    ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::Exit)));
    const settings::IniDocument after = StoredSettings();
    // After the normal exit, ResumedPages is empty and ResumeCrashes is gone, so GetInt falls back
    // to -1.
    EXPECT_FALSE(after.GetString("Settings", "ResumedPages").size());
    EXPECT_EQ(after.GetInt("Settings", "ResumeCrashes", -1), -1) << "a normal exit clears the count";
  }
}

TEST_F(MainFrameTest, ResumedPagesWaitInTheBackgroundAndAnExitBeforeTheyAreShownKeepsThem) {
  // With goHome=2, the pages in lastvisit come back at start without a question being checked for.
  home.Write("tavi/Config/vorn.ini",
             "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=2\r\nConfirmExit=0\r\n");
  {
    settings::IniDocument doc = StoredSettings();
    const std::string pages = "http://one.example/\nhttp://two.example/\nhttp://three.example/\n";
    // Titles are stored as lines of address, tab and title; only the second page has one.
    const std::string titles = "http://two.example/\tSecond page\n";
    doc.PutBinary("Settings", "lastvisit", std::vector<uint8_t>(pages.begin(), pages.end()));
    doc.PutBinary("Settings", kLastVisitTitlesKey, std::vector<uint8_t>(titles.begin(), titles.end()));
    ASSERT_TRUE(doc.Flush());
  }
  // The second run starts from what the first stored at its exit, so the pages must survive an
  // exit that happened before they were shown.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    auto frame = Make();
    ASSERT_EQ(Start(*frame, {}), StartOutcome::Running);
    RunPosted();
    // Only the first page loads; the others have their tabs with the saved
    // title or their address.
    EXPECT_EQ(Navigations(), std::vector<std::string>{"http://one.example/"});
    for (auto* w : desktop.window->factory.windows) w->control.LoadRequested();
    RunPosted();
    windows::TabBarModel& tabs = frame->windowList().tabs();
    ASSERT_EQ(tabs.Count(), 3);
    // A tab that has not loaded shows its saved title, or else its address.
    EXPECT_EQ(tabs.Item(1)->title, "Second page");
    EXPECT_EQ(tabs.Item(2)->title, "http://three.example/");
    // The periodic save while they wait keeps them too.
    for (int tick = 0; tick <= kPeriodicSaveTicks; ++tick) frame->OnTimer(kStatusTimer);
    // After kPeriodicSaveTicks + 1 status ticks, the stored list still names all three pages even
    // though two of them never loaded.
    EXPECT_EQ(SplitLastVisit(*StoredSettings().GetBinary("Settings", "lastvisit")),
              (std::vector<std::string>{"http://one.example/", "http://two.example/", "http://three.example/"}));
    // Exit before they were shown: every page and the known title stay.
    ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::Exit)));
    const settings::IniDocument stored = StoredSettings();
    EXPECT_EQ(SplitLastVisit(*stored.GetBinary("Settings", "lastvisit")),
              (std::vector<std::string>{"http://one.example/", "http://two.example/", "http://three.example/"}));
    EXPECT_EQ(SplitLastVisitTitles(*stored.GetBinary("Settings", kLastVisitTitlesKey)).at("http://two.example/"),
              "Second page");
  }
}

TEST_F(MainFrameTest, AStartupGroupAndAStartupFolderLoadOnlyTheirFirstPageUntilTheOthersAreShown) {
  // A group file of three pages and a start folder of three .url shortcuts give the two start-up
  // modes three pages each.
  home.Write("tavi/groups/Work.cgp",
             "[TabsetGroup]\r\nblank1=http://g1.example/\r\nblank2=http://g2.example/\r\nblank3=http://g3.example/\r\n");
  for (const char* name : {"a", "b", "c"})
    home.Write(std::string("tavi/Start/") + name + ".url",
               std::string("[InternetShortcut]\r\nURL=http://") + name + ".example/\r\n");
  // Each case gives the start-up lines and how many pages navigate: mode 5 with a group and mode 3
  // with a folder load one page at once, and LoadTabsWhenShown=0 loads all three.
  struct Case {
    std::string mode;
    size_t loadedAtOnce;
  } cases[] = {{"goHome=5\r\nStartGroup=Work\r\n", 1},
               {"goHome=3\r\nStartFolder=" + programFolder() + "Start\r\n", 1},
               {"goHome=5\r\nStartGroup=Work\r\nLoadTabsWhenShown=0\r\n", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    home.Write("tavi/Config/vorn.ini", "[Settings]\r\nLanguage=English\r\nVersion=50552\r\n" + c.mode);
    auto frame = Make();
    ASSERT_EQ(Start(*frame, {}), StartOutcome::Running);
    std::vector<std::string> loaded;
    // Each round runs posted work, gathers the navigations seen, lets the controls report their
    // loads and advances the open queue by 20, giving every queued page time to become a tab.
    for (int round = 0; round < 5; ++round) {
      RunPosted();
      for (const std::string& url : Navigations()) loaded.push_back(url);
      for (auto* w : desktop.window->factory.windows) w->control.LoadRequested();
      RunPosted();
      timers.Advance(20);  // the open queue
    }
    // Every case ends with three tabs; only the number of pages that navigated differs.
    EXPECT_EQ(frame->windowList().tabs().Count(), 3);
    EXPECT_EQ(loaded.size(), c.loadedAtOnce);
    // The exit closes this frame before the next case rewrites the settings and makes another.
    ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::Exit)));
  }
}

TEST_F(MainFrameTest, TheExitQuestionAnsweredNoChangesNothing) {
  home.Write("tavi/Config/vorn.ini", "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=0\r\nConfirmExit=1\r\n");
  auto frame = Make();
  ASSERT_EQ(Start(*frame, {}), StartOutcome::Running);
  RunPosted();  // the blank window of start-up mode 0
  ASSERT_TRUE(frame->HasActiveWindow());
  ui.answers = {platform::MsgAnswer::No};
  // Close(false) asks because ConfirmExit=1; the No answer keeps the frame open and leaves Running
  // at 1 in the file.
  EXPECT_FALSE(frame->Close(false));
  EXPECT_FALSE(frame->Closed());
  EXPECT_EQ(StoredSettings().GetInt("Settings", "Running", -1), 1);
  // The end of the session asks nothing.
  EXPECT_TRUE(frame->Close(true));
  EXPECT_EQ(StoredSettings().GetInt("Settings", "Running", -1), 0);
}

TEST_F(MainFrameTest, ASecondStartHandsItsAddressToTheRunningOneAndEnds) {
  // goHome=6 opens no page at start here, so the handed address is the only navigation.
  home.Write("tavi/Config/vorn.ini", "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\n");
  auto first = Make();
  ASSERT_EQ(Start(*first, {}), StartOutcome::Running);

  // The second desktop shares the environment and shipped folder, and its channel's peer is the
  // first one's, so the second start finds the first instance running.
  fakes::FakeDesktop secondDesktop;
  secondDesktop.environment = desktop.environment;
  secondDesktop.shippedFolder = desktop.shippedFolder;
  secondDesktop.channel.peer = &desktop.channel;
  MainFrame second(Services(), secondDesktop);
  int code = -1;
  // The second frame ends with code 0 after handing over its address; the first frame opens it on
  // its next posted round.
  EXPECT_EQ(second.Start({"--home", programFolder(), "http://handed.example/"}, code), StartOutcome::Ended);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(secondDesktop.window);  // no window of its own
  RunPosted();
  EXPECT_EQ(Navigations(), std::vector<std::string>{"http://handed.example/"});
  // A request the running one does not understand is refused and logged.
  EXPECT_EQ(secondDesktop.channel.Send("BOGUS\nx"), std::string(reply::kRefused));
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().substr(0, 11), "I handoff: ");
}

TEST_F(MainFrameTest, RegistrationAndCommandLineErrorsEndTheStart) {
  auto frame = Make();
  // -RegServer writes a desktop entry under the home's applications folder, registers icons and
  // ends with code 0, without making a window.
  EXPECT_EQ(Start(*frame, {"-RegServer"}), StartOutcome::Ended);
  EXPECT_EQ(desktop.registered.first, home.Str() + ".local/share/applications/tavi.desktop");
  EXPECT_EQ(exitCode, 0);
  EXPECT_NE(desktop.registered.second.find("Exec=/opt/tavi/bin/tavi %U"), std::string::npos);
  EXPECT_GT(desktop.registeredIcons, 0u);
  EXPECT_FALSE(desktop.window);

  auto again = Make();
  // A switch that is not accepted ends the start with code 2 and records an error on the desktop.
  EXPECT_EQ(Start(*again, {"--dde-request"}), StartOutcome::Ended);
  EXPECT_EQ(exitCode, 2);
  EXPECT_FALSE(desktop.errors.empty());
}

TEST_F(MainFrameTest, AnUnreadableSettingsFileIsToldOnceAndLogged) {
  fs::create_directories(programFolder() + "Config/vorn.ini");  // a folder where the file should be
  auto frame = Make();
  // The start still runs: the folder at the settings path is moved aside under a damaged name,
  // reported in exactly one message box and logged as one settings warning.
  ASSERT_EQ(Start(*frame, {}), StartOutcome::Running);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("vorn.ini.damaged-2026-12-13"), std::string::npos) << ui.boxes[0].text;
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].substr(0, 12), "W settings: ");
  EXPECT_TRUE(fs::is_directory(programFolder() + "Config/vorn.ini.damaged-2026-12-13"));
}

TEST_F(MainFrameTest, TheFramesOwnCommandTargetsAnswerThroughTheRouter) {
  home.Write("tavi/Config/vorn.ini", "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\n");
  auto frame = Make();
  ASSERT_EQ(Start(*frame, {}), StartOutcome::Running);
  auto& router = frame->router();
  // About and the status panes are the frame's; Back needs an active window.
  EXPECT_TRUE(router.Query(CommandId::About, frame->CurrentContext()).enabled);
  EXPECT_FALSE(router.Query(CommandId::Back, frame->CurrentContext()).enabled);
  // DisplayLocalIp is a toggle: running it flips its checked state and updates the status panes
  // once.
  const bool ipBefore = router.Query(CommandId::DisplayLocalIp, frame->CurrentContext()).checked;
  EXPECT_TRUE(frame->RunCommand(ToInt(CommandId::DisplayLocalIp)));
  EXPECT_NE(router.Query(CommandId::DisplayLocalIp, frame->CurrentContext()).checked, ipBefore);
  EXPECT_EQ(desktop.window->statusPaneUpdates, 1);
  // "Add to Popup Filter" of a tab answers for the window of that tab.
  frame->OpenAddress("http://tab.example/", windows::Activation::AsConfigured, windows::TabPlacement::AsConfigured);
  for (auto* w : desktop.window->factory.windows) w->control.LoadRequested();
  RunPosted();
  // A right click on tab 0 sets that tab's window as the menu window, and TabMenuContext answers
  // for that window.
  frame->windowList().tabs().OnMouseAction(windows::TabMouse::RightUp, 0, false, false);
  ASSERT_NE(frame->windowList().tabs().MenuWindow(), windows::kNoWindow);
  EXPECT_TRUE(router.Query(CommandId::TabAddToPopupFilter, frame->TabMenuContext()).enabled);
}

TEST_F(MainFrameTest, ATabsSaveActionAutoSavesThatTabsWindowAndMarksItsTab) {
  const std::string saved = programFolder() + "saved";
  // With these settings, a middle click on a tab auto-saves that tab's page into DefaultDir, as
  // the assertions below check.
  home.Write("tavi/Config/vorn.ini", "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\nAllowMC=4\r\n"
                                     "AutoSave=2\r\nDefaultDir=" + saved + "\r\n");
  auto frame = Make();
  ASSERT_EQ(Start(*frame, {}), StartOutcome::Running);
  frame->OpenAddress("http://first.example/a.html", windows::Activation::AsConfigured, windows::TabPlacement::AsConfigured);
  // Force activates the second window, so the first tab is inactive when it is clicked.
  frame->OpenAddress("http://second.example/b.html", windows::Activation::Force, windows::TabPlacement::AsConfigured);
  for (auto* w : desktop.window->factory.windows) w->control.LoadRequested();
  RunPosted();
  auto& windows = desktop.window->factory.windows;
  ASSERT_EQ(windows.size(), 2u);
  windows[0]->control.SetDocumentHtml("<p>first page</p>");
  windows[1]->control.SetDocumentHtml("<p>second page</p>");
  ASSERT_EQ(frame->windowList().tabs().Count(), 2);

  // The middle button on the first (inactive) tab: its own page is saved.
  frame->windowList().tabs().OnMouseAction(windows::TabMouse::MiddleDown, 0, false, false);
  // Saving needs the controls to answer document queries; five rounds of posting and answering let
  // the chain of requests finish.
  for (int i = 0; i < 5; ++i) {
    RunPosted();
    for (auto* w : windows) w->control.AnswerQueries();
  }
  std::ifstream in(saved + "/a.html");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<p>first page</p>");
  EXPECT_FALSE(fs::exists(saved + "/b.html"));
  // Only the clicked tab's page is written; that tab gets image 7 as its mark, and the window's
  // message names the folder.
  EXPECT_EQ(frame->windowList().tabs().Item(0)->image, 7);
  EXPECT_EQ(desktop.window->message, "Saved to " + saved + "/");
}

}  // namespace
}  // namespace tavi::app
