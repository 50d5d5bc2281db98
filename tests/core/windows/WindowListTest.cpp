/*
 * Drives WindowList through fakes: a child-window factory whose browser controls record
 * navigations, a clock, a poster of deferred tasks, timers, and RecordingServices in place of the
 * main frame. A window's tab comes only after its first navigation is played back by LoadAll, and
 * effects such as closing or activating a clicked tab wait for the poster to run, so each test
 * plays these steps explicitly. The fixture builds the list lazily, so a test can set options
 * before the first list() call, or reset list_ to rebuild with new options. Commands are reached
 * through the CommandRouter the list registers with.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chrome/LanguagePack.h"
#include "commands/CommandId.h"
#include "fakes/FakeChildWindows.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeTimers.h"
#include "filter/PopupSites.h"
#include "settings/KeyTable.h"
#include "settings/Options.h"
#include "windows/WindowList.h"

using namespace tavi;
using fakes::FakeBrowserControl;
using fakes::FakeChildWindow;
using windows::ChildFrame;
using windows::WindowList;
using windows::Activation;
using windows::FirstPage;
using windows::OpenRequest;
using windows::Reuse;
using windows::FirstLoad;

namespace {

// Records what the list asks of the main frame so tests can check it afterwards. Popup decisions
// come from popupList, allowPopups and the site list, which tests set directly.
class RecordingServices : public windows::MainFrameServices {
 public:
  bool IsMainWindowVisible() const override { return true; }
  void SetAddressText(const std::string& t) override { address = t; }
  void FocusAddressField() override { ++focus; }
  void SetMessageText(const std::string& t) override { message = t; }
  void SetProgress(int p) override { progress = p; }
  void SetSecure(bool) override {}
  // Only string number 131 has text; every other number yields an empty string.
  std::string GetString(int n) const override { return n == 131 ? "Blank" : ""; }
  void StartProgram(const std::string& p) override { started.push_back(p); }
  // Counted so a test can check how many new tabs reach the system-buttons bar.
  void UpdateSystemButtons() override { ++systemButtonUpdates; }
  // An exact match of the whole address against popupList.
  bool PopupListMatch(const std::string& a) const override {
    return std::find(popupList.begin(), popupList.end(), a) != popupList.end();
  }
  bool AllowPopup(view::BrowserView&) override { return allowPopups; }
  bool PopupSiteAllowed(const std::string& page) const override { return sites.Allows(page); }
  // "Always allow" lands here, and tests read the result back through sites.
  void AllowPopupsFrom(const std::string& site) override { sites.Add(site); }
  std::vector<std::string> popupList;
  bool allowPopups = true;
  filter::PopupSiteList sites;
  std::string address, message;
  int progress = -1, focus = 0, systemButtonUpdates = 0;
  std::vector<std::string> started;
};

class WindowListTest : public ::testing::Test {
 protected:
  // Options start from the defaults, so each test changes only what it checks.
  WindowListTest() : options(settings::DefaultOptions({})) {}

  // Builds the list on first use with the options as they are at that moment and registers its
  // commands on the router. After list_ is reset, the next call builds a fresh list.
  WindowList& list() {
    if (!list_) {
      // The last dependency is called whenever the list changes a setting, and settingsChanged
      // counts those calls.
      list_ = std::make_unique<WindowList>(WindowList::Deps{options, texts, factory, clock, poster, timers, services,
                                                            [this] { ++settingsChanged; }});
      list_->RegisterCommands(router);
    }
    return *list_;
  }
  // Every window from the fake factory is a FakeChildWindow, so the cast exposes what it recorded.
  FakeChildWindow& WindowOf(ChildFrame* f) { return static_cast<FakeChildWindow&>(f->window()); }
  FakeBrowserControl& ControlOf(ChildFrame* f) { return WindowOf(f).control; }
  // Plays the navigations the program asked of every window.
  void LoadAll() {
    // The size is read again on each pass, so windows created while loading are played as well.
    // The deferred work the loads posted runs afterwards.
    for (size_t i = 0; i < factory.windows.size(); ++i) factory.windows[i]->control.LoadRequested();
    poster.RunPosted();
  }
  std::vector<std::string> TabUrls() {
    std::vector<std::string> urls;
    // Reads each window's current address in tab order, giving the tab layout as a list of URLs.
    for (ChildFrame* f : list().WindowsInTabOrder()) urls.push_back(f->view().state().currentUrl);
    return urls;
  }
  // Runs the command with an empty argument and returns the router's result.
  bool Execute(commands::CommandId id) { return router.Execute(commands::ToInt(id), {}); }

  settings::Options options;
  // Points at a language file that does not exist and ignores whatever the pack reports.
  chrome::LanguagePack texts{"/nonexistent/Language", [](const std::string&) {}};
  fakes::FakeChildWindowFactory factory;
  fakes::FakeClock clock;
  fakes::FakePoster poster;
  fakes::FakeTimers timers;
  RecordingServices services;
  commands::CommandRouter router;
  int settingsChanged = 0;
  std::unique_ptr<WindowList> list_;
};

TEST_F(WindowListTest, FirstWindowIsVisibleAndMaximisedLaterOnesHiddenUntilTheyNavigate) {
  // The first window is created shown and maximised and navigates at once, but has no tab until
  // that navigation plays.
  ChildFrame* first = list().OpenBrowserWindow(OpenRequest::ForAddress("http://a/"));
  ASSERT_TRUE(first);
  EXPECT_TRUE(WindowOf(first).createdVisible);
  EXPECT_TRUE(WindowOf(first).createdMaximised);
  ASSERT_EQ(ControlOf(first).navigations.size(), 1u);
  EXPECT_EQ(ControlOf(first).navigations[0].url, "http://a/");
  EXPECT_EQ(list().tabs().Count(), 0);  // the tab comes with the first navigation
  LoadAll();
  ASSERT_EQ(list().tabs().Count(), 1);
  EXPECT_EQ(list().ActiveWindow(), first);  // no other window: it became the active one

  ChildFrame* second = list().OpenBrowserWindow(OpenRequest::ForAddress("http://b/"));
  // Later windows are created hidden and are shown only once their navigation plays.
  EXPECT_FALSE(WindowOf(second).createdVisible);
  EXPECT_TRUE(WindowOf(second).createdMaximised);
  EXPECT_FALSE(WindowOf(second).IsVisible());
  LoadAll();
  EXPECT_TRUE(WindowOf(second).IsVisible());
  EXPECT_EQ(list().tabs().Count(), 2);
  EXPECT_EQ(list().ActiveWindow(), first) << "\"ActiveNew\" is off";
}

TEST_F(WindowListTest, NextTabAndActiveNewDecideWhereAndWhether) {
  // Runs once with tabsNextToCurrent on and once with it off, rebuilding the list each time so the
  // option is read afresh.
  for (int nextTab : {1, 0}) {
    SCOPED_TRACE(nextTab);
    list_.reset();
    options.tabsNextToCurrent = nextTab;
    options.activateNewWindows = 0;
    list().OpenBrowserWindow(OpenRequest::ForAddress("http://current/", Activation::Force));
    LoadAll();
    for (const char* u : {"http://1/", "http://2/", "http://3/", "http://4/", "http://5/"})
      list().OpenBrowserWindow(OpenRequest::ForAddress(u));
    LoadAll();
    EXPECT_EQ(list().ActiveWindow()->view().state().currentUrl, "http://current/");
    // With the option on, each new tab goes right after the current one, so 5, opened last, comes
    // first after current. With it off, tabs append in opening order.
    const std::vector<std::string> expected =
        nextTab ? std::vector<std::string>{"http://current/", "http://5/", "http://4/", "http://3/", "http://2/",
                                           "http://1/"}
                : std::vector<std::string>{"http://current/", "http://1/", "http://2/", "http://3/", "http://4/",
                                           "http://5/"};
    EXPECT_EQ(TabUrls(), expected);
  }
}

TEST_F(WindowListTest, TabGoesWhereNextTabSaidWhenTheWindowWasOpened) {
  options.tabsNextToCurrent = 1;
  list().OpenBrowserWindow(OpenRequest::ForAddress("http://a/", Activation::Force));
  LoadAll();
  // The setting as it was when each window was opened counts, not as it is
  // when the window navigates.
  for (const char* u : {"http://b/", "http://c/"}) {
    // Off at opening time and back on by the time the navigations play: the tabs still append.
    options.tabsNextToCurrent = 0;
    list().OpenBrowserWindow(OpenRequest::ForAddress(u));
    options.tabsNextToCurrent = 1;
  }
  LoadAll();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://a/", "http://b/", "http://c/"}));
}

TEST_F(WindowListTest, ARequestForTheEndAppendsWhateverNextTabSays) {
  options.tabsNextToCurrent = 1;
  list().OpenBrowserWindow(OpenRequest::ForAddress("http://a/", Activation::Force));
  LoadAll();
  // AtEnd appends whatever tabsNextToCurrent says. The plain request for d that follows still goes
  // next to the current tab, ahead of b and c.
  for (const char* u : {"http://b/", "http://c/"})
    list().OpenBrowserWindow(OpenRequest::ForAddress(u, Activation::AsConfigured, windows::TabPlacement::AtEnd));
  list().OpenBrowserWindow(OpenRequest::ForAddress("http://d/"));
  LoadAll();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://a/", "http://d/", "http://b/", "http://c/"}));
  // The AtEnd requests do not touch the option itself.
  EXPECT_EQ(options.tabsNextToCurrent, 1);
}

TEST_F(WindowListTest, ForcedAndActiveNewWindowsTakeTheFocus) {
  list().OpenBrowserWindow(OpenRequest::ForAddress("http://a/"));
  LoadAll();
  // Force activates the window even though activateNewWindows is off by default.
  ChildFrame* forced = list().OpenBrowserWindow(OpenRequest::ForAddress("http://b/", Activation::Force));
  LoadAll();
  EXPECT_EQ(list().ActiveWindow(), forced);
  EXPECT_EQ(list().tabs().CurrentWindow(), forced->id());
  // With activateNewWindows on, an ordinary request activates its window as well.
  options.activateNewWindows = 1;
  ChildFrame* third = list().OpenBrowserWindow(OpenRequest::ForAddress("http://c/"));
  LoadAll();
  EXPECT_EQ(list().ActiveWindow(), third);
}

TEST_F(WindowListTest, OpenQueueTimingInFastAndIntervalModes) {
  std::vector<std::string> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back("http://f/" + std::to_string(i));
  options.interval = 0;
  // The first address opens at once and the other nineteen wait in the queue.
  list().OpenAll(twenty, 100);
  EXPECT_EQ(factory.windows.size(), 1u);
  // With interval 0 the queue timer fires every 20 ms.
  EXPECT_EQ(timers.PeriodOf(list(), windows::kOpenQueueTimer), 20);
  std::vector<size_t> counts;
  for (int tick = 0; tick < 5; ++tick) {
    timers.Advance(20);
    counts.push_back(factory.windows.size());
  }
  // Each tick opens six: 1 becomes 7, 13, then 19, and the last tick opens the single remaining
  // address. The timer then stops because the queue is empty.
  EXPECT_EQ(counts, (std::vector<size_t>{7, 13, 19, 20, 20}));
  EXPECT_FALSE(timers.IsRunning(list(), windows::kOpenQueueTimer));
  EXPECT_FALSE(list().QueueTimerRunning());

  list_.reset();
  factory.windows.clear();
  // With interval 3 the queue opens one window every 3000 ms. The 2999 ms mark opens nothing, the
  // second window opens at 3000, and the third and fourth open by 9000.
  options.interval = 3;
  // A limit of 0 does not cut the list: all four addresses open over time.
  list().OpenAll({"http://g/1", "http://g/2", "http://g/3", "http://g/4"}, 0);
  EXPECT_EQ(factory.windows.size(), 1u);
  timers.Advance(2999);
  EXPECT_EQ(factory.windows.size(), 1u);
  timers.Advance(1);
  EXPECT_EQ(factory.windows.size(), 2u);
  timers.Advance(6000);
  EXPECT_EQ(factory.windows.size(), 4u);
}

TEST_F(WindowListTest, QueueLimitStopAndPrograms) {
  std::vector<std::string> thirty;
  for (int i = 0; i < 30; ++i) thirty.push_back("http://m/" + std::to_string(i));
  // A limit of 10 takes ten of the thirty: one opens now and nine wait.
  list().OpenAll(thirty, 10);
  EXPECT_EQ(list().QueuedCount(), 9u);
  EXPECT_TRUE(router.Query(commands::ToInt(commands::CommandId::StopOpenWindows), {}).enabled);
  timers.Advance(20);
  // One tick opens six more: 1 plus 6 makes 7.
  EXPECT_EQ(factory.windows.size(), 7u);
  // Stopping empties the queue, so later ticks open nothing and the command turns disabled.
  EXPECT_TRUE(Execute(commands::CommandId::StopOpenWindows));
  timers.Advance(100);
  EXPECT_EQ(factory.windows.size(), 7u);
  EXPECT_FALSE(router.Query(commands::ToInt(commands::CommandId::StopOpenWindows), {}).enabled);

  // The program path in the queue goes to StartProgram, not into a window.
  list().OpenAll({"http://x/", "/opt/setup.EXE", "http://y/"}, 0);
  timers.Advance(20);
  EXPECT_EQ(services.started, std::vector<std::string>{"/opt/setup.EXE"});
}

TEST_F(WindowListTest, QueuedAddressesOfTheCommandLineAreAppendedInOrder) {
  options.tabsNextToCurrent = 1;
  // Addresses queued with the third argument set append in order even though tabsNextToCurrent is
  // on.
  list().OpenAll({"http://1/", "http://2/", "http://3/", "http://4/"}, 0, true);
  LoadAll();
  timers.Advance(20);
  LoadAll();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://1/", "http://2/", "http://3/", "http://4/"}));
  EXPECT_EQ(options.tabsNextToCurrent, 1);
}

TEST_F(WindowListTest, BackgroundPagesWaitUntilTheirTabIsClicked) {
  // Pages opened with FirstLoad::WhenShown wait unloaded, apart from the one that becomes active.
  list().OpenAll(std::vector<WindowList::Page>{{"http://a/", ""}, {"http://b/", "Bee"}, {"http://c/", ""}}, 0, true,
                 FirstLoad::WhenShown);
  timers.Advance(20);
  ASSERT_EQ(factory.windows.size(), 3u);
  // AllWindows lists windows in creation order.
  ChildFrame* a = list().AllWindows()[0];
  ChildFrame* b = list().AllWindows()[1];
  ChildFrame* c = list().AllWindows()[2];
  // The first one became the active window and loads; the others wait with
  // their tab (title or address), hidden and never navigated.
  EXPECT_EQ(ControlOf(a).navigations.size(), 1u);
  for (ChildFrame* waiting : {b, c}) {
    EXPECT_TRUE(ControlOf(waiting).navigations.empty());
    EXPECT_FALSE(WindowOf(waiting).IsVisible());
    EXPECT_TRUE(waiting->view().state().loadWhenShown);
  }
  LoadAll();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://a/", "http://b/", "http://c/"}));
  // A waiting window's tab shows its given title, or its address when the title is empty.
  EXPECT_EQ(list().tabs().Item(1)->title, "Bee");
  EXPECT_EQ(b->PageTitle(), "Bee");
  EXPECT_EQ(list().tabs().Item(2)->title, "http://c/");
  EXPECT_TRUE(ControlOf(b).navigations.empty()) << "nothing loads them but showing them";
  // Refresh All leaves a waiting window waiting.
  b->view().Refresh();
  EXPECT_EQ(ControlOf(b).refreshCompletelyCalls, 0);

  // A click on its tab shows the window, which loads its page now, once.
  list().tabs().OnTabClicked(1);
  // The activation from the tab click is posted, so it takes effect only here.
  poster.RunPosted();
  EXPECT_EQ(list().ActiveWindow(), b);
  ASSERT_EQ(ControlOf(b).navigations.size(), 1u);
  EXPECT_EQ(ControlOf(b).navigations[0].url, "http://b/");
  // Loading on first show also puts b's address in the address field.
  EXPECT_EQ(services.address, "http://b/");
  LoadAll();
  EXPECT_EQ(list().tabs().Count(), 3) << "its tab is not added a second time";
  // Switching away and back must not load b a second time.
  list().ActivateWindow(*a);
  list().ActivateWindow(*b);
  EXPECT_TRUE(ControlOf(b).navigations.empty()) << "a second activation loads nothing again";
  EXPECT_TRUE(ControlOf(c).navigations.empty());
}

TEST_F(WindowListTest, WindowsLoadAtOnceWhenTheyDoNotOpenInTheBackgroundOrTheSwitchIsOff) {
  // Each case sets the switch and activation of new windows, and says whether the new background
  // window should wait unloaded.
  struct Case {
    const char* name;
    int loadTabsWhenShown, activeNew;
    FirstLoad load;
    bool waits;
  } cases[] = {
      {"background, switch on", 1, 0, FirstLoad::WhenShown, true},
      {"switch off", 0, 0, FirstLoad::WhenShown, false},
      {"new windows are activated", 1, 1, FirstLoad::WhenShown, false},
      {"a request that loads now (command line, links)", 1, 0, FirstLoad::Now, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_.reset();
    // Clearing the factory keeps LoadAll from replaying windows left over from the previous case.
    factory.windows.clear();
    options.loadTabsWhenShown = c.loadTabsWhenShown;
    options.activateNewWindows = c.activeNew;
    list().OpenBrowserWindow(OpenRequest::ForAddress("http://current/", Activation::Force));
    LoadAll();
    OpenRequest r = OpenRequest::ForAddress("http://next/");
    r.load = c.load;
    // The new window is opened without Force, so the case's switch and activation decide whether
    // it waits.
    ChildFrame* next = list().OpenBrowserWindow(r);
    EXPECT_EQ(ControlOf(next).navigations.empty(), c.waits);
    EXPECT_EQ(next->view().state().loadWhenShown, c.waits);
  }
  // A forced window is never left waiting.
  OpenRequest forced = OpenRequest::ForAddress("http://forced/", Activation::Force);
  forced.load = FirstLoad::WhenShown;
  options.activateNewWindows = 0;
  options.loadTabsWhenShown = 1;
  EXPECT_EQ(ControlOf(list().OpenBrowserWindow(forced)).navigations.size(), 1u);
}

TEST_F(WindowListTest, BlankWindowsAreReused) {
  // A request that never reuses and opens a blank page, forced active.
  ChildFrame* blank = list().OpenBrowserWindow({Reuse::Never, FirstPage::Blank, {}, nullptr, Activation::Force});
  LoadAll();
  ASSERT_EQ(blank->view().state().currentUrl, "about:blank");
  EXPECT_EQ(list().tabs().Count(), 1);
  // A plain address request takes over the blank window instead of opening another, so no second
  // tab appears.
  ChildFrame* reused = list().OpenBrowserWindow(OpenRequest::ForAddress("http://a/"));
  EXPECT_EQ(reused, blank);
  LoadAll();
  EXPECT_EQ(list().tabs().Count(), 1);
  EXPECT_EQ(blank->view().state().currentUrl, "http://a/");
  // A request that never reuses.
  ChildFrame* fresh = list().OpenBrowserWindow({Reuse::Never, FirstPage::Blank, {}, nullptr, Activation::Force});
  // A Reuse::Never request gets a new window even though a blank one exists.
  EXPECT_NE(fresh, blank);
}

TEST_F(WindowListTest, ScriptWindowThatStayedBlankIsReusedWithinAQuarterSecond) {
  options.reuseBlankWindows = 1;
  ChildFrame* page = list().OpenBrowserWindow(OpenRequest::ForAddress("http://page/", Activation::Force));
  LoadAll();
  // A scripted window with an empty address.
  FakeBrowserControl* popup = ControlOf(page).OpenPopup("");
  ASSERT_TRUE(popup);
  const size_t before = factory.windows.size();
  // 0.1 s later, within the quarter second, the same blank popup is handed back and no window is
  // created.
  clock.AdvanceSeconds(0.1);
  FakeBrowserControl* again = ControlOf(page).OpenPopup("");
  EXPECT_EQ(again, popup);
  EXPECT_EQ(factory.windows.size(), before);
  // A while later it is not reused (its address is still empty).
  clock.AdvanceSeconds(1.0);
  EXPECT_NE(ControlOf(page).OpenPopup(""), popup);
}

TEST_F(WindowListTest, PopupBarAnswersOpenTheRefusedAddressAndAllowTheSite) {
  ChildFrame* page = list().OpenBrowserWindow(OpenRequest::ForAddress("http://site.example/page"));
  LoadAll();
  // With the automatic filter on and the services refusing, the popup is refused outright and the
  // opener's bar offers "always allow".
  page->view().SetAutoPopupFilter(true);
  services.allowPopups = false;
  EXPECT_EQ(ControlOf(page).OpenPopup("http://site.example/pop"), nullptr);
  ASSERT_TRUE(WindowOf(page).popupBar);
  EXPECT_TRUE(WindowOf(page).popupBar->canAlwaysAllow);

  // "Allow once": a new window shows the address; the bar goes.
  WindowOf(page).events().OnPopupBarChoice(platform::PopupBarChoice::AllowOnce);
  EXPECT_FALSE(WindowOf(page).popupBar);
  ASSERT_EQ(list().Count(), 2u);
  LoadAll();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://site.example/page", "http://site.example/pop"}));
  // The window opened for the allowed address becomes the active one.
  EXPECT_EQ(list().ActiveWindow(), list().AllWindows().back());
  // "Allow once" adds no site.
  EXPECT_EQ(services.sites.size(), 0u);

  // The close box only takes the bar away.
  EXPECT_EQ(ControlOf(page).OpenPopup("http://site.example/closed"), nullptr);
  WindowOf(page).events().OnPopupBarChoice(platform::PopupBarChoice::Close);
  EXPECT_FALSE(WindowOf(page).popupBar);
  EXPECT_EQ(list().Count(), 2u);

  // "Always allow": the site is kept, the window opens, and the site's next
  // popup opens without a question.
  EXPECT_EQ(ControlOf(page).OpenPopup("http://site.example/pop2"), nullptr);
  WindowOf(page).events().OnPopupBarChoice(platform::PopupBarChoice::AlwaysAllow);
  EXPECT_EQ(services.sites.sites(), (std::vector<std::string>{"site.example"}));
  EXPECT_NE(ControlOf(page).OpenPopup("http://site.example/pop3"), nullptr);
  LoadAll();
  // The page plus pop, pop2 and pop3 make four tabs.
  EXPECT_EQ(TabUrls().size(), 4u);
  EXPECT_FALSE(WindowOf(page).popupBar);
}

TEST_F(WindowListTest, PopupRefusedByTheListIsToldOnItsOpenersBar) {
  options.usePopupList = 1;
  services.popupList = {"http://ad.example/"};
  ChildFrame* page = list().OpenBrowserWindow(OpenRequest::ForAddress("http://site.example/page"));
  LoadAll();
  // With the automatic filter off, the popup list decides.
  page->view().SetAutoPopupFilter(false);
  // A refused popup still gets a window handed back to the control, but the opener's bar reports
  // the refusal.
  ASSERT_NE(ControlOf(page).OpenPopup("http://ad.example/"), nullptr);
  ASSERT_TRUE(WindowOf(page).popupBar);
  EXPECT_EQ(page->view().state().blockedPopups.lastAddress(), "http://ad.example/");
  poster.RunPosted();
  // Once the posted work runs, only the opener is left.
  EXPECT_EQ(list().Count(), 1u);  // the refused window is gone

  // Allowed once, the address passes the popup list in the window opened for it.
  WindowOf(page).events().OnPopupBarChoice(platform::PopupBarChoice::AllowOnce);
  LoadAll();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://site.example/page", "http://ad.example/"}));
}

TEST_F(WindowListTest, NewWindowCommands) {
  // "&Current Page" without a window opens a blank one.
  list();
  EXPECT_TRUE(Execute(commands::CommandId::NewCurrentPage));
  ASSERT_EQ(factory.windows.size(), 1u);
  EXPECT_EQ(factory.windows[0]->control.navigations.at(0).url, "about:blank");
  // A new blank window also puts the focus in the address field once.
  EXPECT_EQ(services.focus, 1);
  LoadAll();
  // Ctrl+N with "NewWindow" 2 duplicates the current page in a new active window.
  list().ActiveWindow()->view().NavigateTo("http://dup/");
  LoadAll();
  options.newWindowPage = settings::NewWindowPage::CurrentPage;
  EXPECT_TRUE(Execute(commands::CommandId::NewWindow));
  LoadAll();
  // NewWindow with CurrentPage opens a second tab on the same address.
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://dup/", "http://dup/"}));
  EXPECT_EQ(list().ActiveWindow(), list().WindowsInTabOrder().back());
  // A NewWindowPage value outside the known ones makes the command report failure.
  options.newWindowPage = static_cast<settings::NewWindowPage>(7);
  EXPECT_FALSE(Execute(commands::CommandId::NewWindow));
}

TEST_F(WindowListTest, RuleTogglesAreCheckedAndCopiedToTheBrowseMode) {
  list();
  // The checked state comes from the option, which is off by default.
  EXPECT_FALSE(router.Query(commands::ToInt(commands::CommandId::NewWindowForLinks), {}).checked);
  EXPECT_TRUE(Execute(commands::CommandId::NewWindowForLinks));
  EXPECT_TRUE(router.Query(commands::ToInt(commands::CommandId::NewWindowForLinks), {}).checked);
  // The toggle is also copied to the browse-mode option userModeLinksInNewWindow.
  EXPECT_EQ(options.userModeLinksInNewWindow, 1);
  Execute(commands::CommandId::NewWindowForFavorites);
  EXPECT_EQ(options.favoritesInNewWindow, 0);  // default 1, toggled off
  // Each toggle calls the settings-changed callback once.
  EXPECT_EQ(settingsChanged, 2);
}

TEST_F(WindowListTest, DroppedFiles) {
  // A directory per process, so parallel runs do not share files.
  const auto dir = std::filesystem::temp_directory_path() / ("tavi-drop-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.URL") << "[InternetShortcut]\r\nURL=http://short/\r\n";
  std::ofstream(dir / "b.desktop") << "[Desktop Entry]\nType=Link\nURL=http://link/\n";
  std::ofstream(dir / "c.html") << "<html></html>";
  list().OpenBrowserWindow(OpenRequest::ForAddress("http://start/", Activation::Force));
  LoadAll();
  // The missing file opens nothing. The .URL and .desktop shortcuts open the URL they hold, and
  // the HTML file opens by its path.
  list().DropFiles({(dir / "missing.html").string(), (dir / "a.URL").string(), (dir / "b.desktop").string(),
                    (dir / "c.html").string()},
                   false);
  LoadAll();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://short/", (dir / "c.html").string(), "http://link/"}));
  std::filesystem::remove_all(dir);
}

TEST_F(WindowListTest, ClosingTheActiveWindowActivatesTheNextTab) {
  options.activateNewWindows = 1;
  for (const char* u : {"http://1/", "http://2/", "http://3/"}) list().OpenBrowserWindow(OpenRequest::ForAddress(u));
  LoadAll();
  ChildFrame* middle = list().WindowsInTabOrder()[1];
  list().ActivateWindow(*middle);
  // Closes the middle window, which is the active one, through its tab command.
  list().RunTabCommand(middle->id(), commands::ToInt(commands::CommandId::TabClose));
  EXPECT_EQ(list().tabs().Count(), 3);  // the close is posted
  poster.RunPosted();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://1/", "http://3/"}));
  // Closing the active tab activates the tab that followed it.
  EXPECT_EQ(list().ActiveWindow()->view().state().currentUrl, "http://3/");
  // The closed window itself is destroyed, not only its tab.
  EXPECT_EQ(factory.windows.size(), 2u);
}

// The system-buttons bar hears of new tabs while there are two or fewer
// (Previous and Next become usable with the second one).
TEST_F(WindowListTest, NewTabsUpdateTheSystemButtonsWhileTwoOrFewer) {
  for (const char* u : {"http://1/", "http://2/", "http://3/"}) {
    list().OpenBrowserWindow(OpenRequest::ForAddress(u));
    LoadAll();
    poster.RunPosted();
  }
  // Updates come for the first and second tabs only; the third brings none.
  EXPECT_EQ(services.systemButtonUpdates, 2);
}

TEST_F(WindowListTest, FailedCreationOpensNothing) {
  // The factory fails its next creation, so the list returns null and keeps no window.
  factory.failNext = true;
  EXPECT_EQ(list().OpenBrowserWindow(OpenRequest::ForAddress("http://a/", Activation::Force)), nullptr);
  EXPECT_EQ(list().Count(), 0u);
}

}  // namespace

TEST_F(WindowListTest, ActivatingAWindowClearsItsFinishedAndLoadingIcons) {
  ChildFrame* first = list().OpenBrowserWindow(OpenRequest::ForAddress("http://a/"));
  ChildFrame* second = list().OpenBrowserWindow(OpenRequest::ForAddress("http://b/"));
  LoadAll();
  ASSERT_EQ(list().ActiveWindow(), first);
  // Looks up the image of the tab that belongs to a window.
  auto icon = [&](ChildFrame* f) { return list().tabs().Item(list().tabs().FindTabOfWindow(f->id()))->image; };
  EXPECT_EQ(icon(second), windows::kTabImageFinished);  // loaded behind the active window
  list().ActivateWindow(*second);
  // Looking at the window clears its "finished" image.
  EXPECT_EQ(icon(second), windows::kTabImageNone);

  // A window that is still loading shows its resting icon once looked at (a
  // locked one its lock); the next progress puts the loading frame back.
  ASSERT_FALSE(ControlOf(first).RaiseBeforeNavigate("http://a2/"));
  ControlOf(first).Progress(1000, 10000);
  EXPECT_EQ(icon(first), windows::kTabImageLoading);
  // A locked window shows the locked image once activated, instead of the loading one.
  first->Lock();
  list().ActivateWindow(*first);
  EXPECT_EQ(icon(first), windows::kTabImageLocked);
}

TEST_F(WindowListTest, ANavigationInAnOpenTabMarksTheOpenPagesChanged) {
  ChildFrame* first = list().OpenBrowserWindow(OpenRequest::ForAddress("http://a/"));
  LoadAll();
  // The flag is raised when the first window's tab appears.
  EXPECT_TRUE(list().OpenPagesChanged());  // a tab came
  list().ClearOpenPagesChanged();
  EXPECT_FALSE(list().OpenPagesChanged());
  // A navigation in a window that already has a tab raises the flag again.
  ASSERT_TRUE(ControlOf(first).Load("http://a/next"));
  EXPECT_TRUE(list().OpenPagesChanged());
}
