/*
 * Tests BrowserView against fakes. Each FakeWindowSet window pairs a view with a fake browser
 * control and a fake host, and the windows share one clock and one poster. The control raises
 * browser events into the view: navigation, commit, progress, completion, key and mouse presses,
 * and new-window requests. The tests then check the view's state() and the host calls recorded in
 * host.calls. The groups cover navigation requests, when a window first appears in the tab bar and
 * how loading shows on its tab, the secure flag from answers that arrive later, the rule that
 * sends a freshly clicked link to a new window, page-opened windows and the popup filters, and the
 * work done at document completion.
 */
#include "view/BrowserView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fakes/FakeBrowserControl.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeTimers.h"
#include "fakes/FakeViewHost.h"
#include "settings/KeyTable.h"
#include "settings/Options.h"

namespace tavi::view {
namespace {

using fakes::FakeBrowserControl;
using fakes::FakeViewHost;
using fakes::FakeWindowSet;
using platform::MouseButton;

class ViewTest : public ::testing::Test {
 protected:
  // options, clock and poster are declared before windows, so they are built first and are ready
  // when passed to it.
  ViewTest() : options(settings::DefaultOptions({})), windows(options, clock, poster) {}

  // A window that has been shown before, active, with its page loaded.
  FakeWindowSet::Window& ShownWindow(const std::string& url = "http://a.example/") {
    // Add(true) gives a window counted as already shown. Its call list is cleared after activation
    // and load, so each test counts only the host calls it causes itself.
    auto& w = windows.Add(true);
    w.view->OnActivate(true);
    w.control.Load(url);
    w.host.calls.clear();
    return w;
  }

  // By default a click is a left press at (10, 20), which starts the followed-link timing.
  void Click(FakeWindowSet::Window& w, int x = 10, int y = 20) { w.control.Press(MouseButton::Left, x, y); }

  settings::Options options;
  fakes::FakeClock clock;
  fakes::FakePoster poster;
  FakeWindowSet windows;
};

// --- Navigation -----------------------------------------------------------------

TEST_F(ViewTest, InitialNavigateByKind) {
  options.defaultWebProxy = "http://proxy.example/?u=%s";
  struct Row {
    FirstPage kind;
    const char* address;
    const char* navigated;  // nullptr: the home page
  } rows[] = {{FirstPage::Blank, "http://x/", "about:blank"},
              {FirstPage::Address, "http://x/", "http://x/"},
              {FirstPage::Address, "", "about:blank"},
              {FirstPage::Home, "http://x/", nullptr}};
  for (const Row& r : rows) {
    auto& w = windows.Add(false);
    // A navigation the page starts itself leaves programNavigation false, so the flag seen
    // afterwards comes from InitialNavigate alone.
    w.control.RaiseBeforeNavigate("http://page.example/");  // the page's own navigation
    ASSERT_FALSE(w.view->state().programNavigation);
    // Blank, and Address with an empty address, both load "about:blank". Home goes through the
    // control's GoHome and navigates to no URL.
    w.view->InitialNavigate(r.kind, r.address);
    EXPECT_TRUE(w.view->state().programNavigation);
    // Each window starts with the default web-proxy template from the options.
    EXPECT_EQ(w.view->state().webProxyTemplate, options.defaultWebProxy);
    if (r.navigated) {
      ASSERT_EQ(w.control.navigations.size(), 1u) << r.address;
      EXPECT_EQ(w.control.navigations[0].url, r.navigated);
      EXPECT_EQ(w.view->state().currentUrl, r.navigated);
    } else {
      EXPECT_TRUE(w.control.navigations.empty());
      EXPECT_EQ(w.control.goHomeCalls, 1);
    }
  }
}

TEST_F(ViewTest, NavigateToAppliesDefaultSearchAndWebProxy) {
  options.useDefaultSearch = 1;
  options.defaultWebProxy = "http://proxy.example/?u=%s";
  struct Row {
    const char* address;
    bool proxyOn;
    bool onlyIfRewritten;
    const char* navigated;  // nullptr: nothing navigated
  } rows[] = {
      {"  http://a.example/ ", false, false, "http://a.example/"},
      {"cheap flights", false, false, "http://search.example/?q=cheap flights"},
      {"a+b", false, false, "http://search.example/?q=a%2Bb"},
      {"www.a.example", true, false, "http://proxy.example/?u=http%3A%2F%2Fwww.a.example"},
      {" www.a.example", true, false, "http://proxy.example/?u=http%3A%2F%2Fwww.a.example"},
      {"ftp://a.example/", true, false, "ftp://a.example/"},
      {"ftp://a.example/", true, true, nullptr},
      {"http://a.example/", false, true, nullptr},
  };
  for (const Row& r : rows) {
    auto& w = windows.Add(true);
    w.host.defaultSearchTemplate = "http://search.example/?q=%s";
    w.view->SetWebProxy(r.proxyOn);
    w.control.Progress(50, 100);
    ASSERT_EQ(w.view->state().progress, 50);
    w.view->NavigateTo(r.address, {}, r.onlyIfRewritten);
    // currentUrl keeps the address exactly as given, leading and trailing spaces included, not the
    // rewritten one.
    EXPECT_EQ(w.view->state().currentUrl, r.address);
    // The 50% progress set before is reset, even when nothing is navigated.
    EXPECT_EQ(w.view->state().progress, ProgressState::kIdle);
    EXPECT_TRUE(w.view->state().programNavigation);
    if (r.navigated) {
      ASSERT_EQ(w.control.navigations.size(), 1u) << r.address;
      EXPECT_EQ(w.control.navigations[0].url, r.navigated);
    } else {
      EXPECT_TRUE(w.control.navigations.empty()) << r.address;
    }
  }
}

TEST_F(ViewTest, NavigateToPassesPostDataAndHeaders) {
  auto& w = ShownWindow();
  // The fields are flags 0, target frame, post data and extra headers, and they must reach the
  // control equal to what was given.
  platform::NavigateOptions extras{0, "frameA", std::string("a=1"), "X-Test: 1\r\n"};
  w.view->NavigateTo("http://b.example/form", extras);
  ASSERT_EQ(w.control.navigations.size(), 1u);
  EXPECT_EQ(w.control.navigations[0].options, extras);
}

TEST_F(ViewTest, HistoryStepsStopAtFirstFailure) {
  auto& w = ShownWindow();
  // The history holds three entries and the position is 2.
  w.control.SetHistory({{"a", "http://a/"}, {"b", "http://b/"}, {"c", "http://c/"}}, 2);
  w.view->GoBackBy(5);
  // From position 2, two back steps succeed and the third fails, so the loop stops after three
  // calls. historyPendingSteps keeps the requested count of 5.
  EXPECT_EQ(w.control.goBackCalls, 3);  // two moves, then the failure
  EXPECT_EQ(w.view->state().historyPendingSteps, 5);
  w.view->GoForwardBy(1);
  EXPECT_EQ(w.control.goForwardCalls, 1);
  // A forward request stores its count as a negative number.
  EXPECT_EQ(w.view->state().historyPendingSteps, -1);
}

TEST_F(ViewTest, RefreshAndStop) {
  auto& w = ShownWindow();
  // Refresh uses the control's complete refresh, and progress drops to 0 until that reload
  // completes.
  w.view->Refresh();
  EXPECT_EQ(w.control.refreshCompletelyCalls, 1);
  EXPECT_EQ(w.view->state().progress, 0);
  w.control.Complete("http://a.example/");  // the reload finished
  // A completed load that has not been seen yet is held as -10.
  ASSERT_EQ(w.view->state().progress, -10);
  // RefreshNormal uses the ordinary refresh and also resets progress to 0.
  w.view->RefreshNormal();
  EXPECT_EQ(w.control.refreshCalls, 1);
  EXPECT_EQ(w.view->state().progress, 0);
  w.view->Stop();
  EXPECT_EQ(w.control.stopCalls, 1);
}

// --- A window's life -----------------------------------------------------------------

TEST_F(ViewTest, NewWindowIsShownAtItsFirstNavigationThatPasses) {
  options.flatButtonTabs = 1;
  // Add(false) gives a window never shown, which stays out of the tab bar until a navigation
  // passes.
  auto& w = windows.Add(false);
  w.view->InitialNavigate(FirstPage::Address, "http://a.example/");
  EXPECT_EQ(w.host.Count("ShowInTabBar"), 0);
  // A navigation that is not cancelled shows the window: the tab bar entry, icon 0, a relayout of
  // the tabs and their tips, in that order.
  EXPECT_FALSE(w.control.RaiseBeforeNavigate("http://a.example/"));
  EXPECT_EQ(w.host.calls, (std::vector<std::string>{"ShowInTabBar", "SetTabIcon(0,0)", "RelayoutTabs",
                                                    "RefreshTabTips"}));
  EXPECT_TRUE(w.view->state().inTabBar);
  EXPECT_EQ(w.view->state().tabIcon, 0);
  // A second navigation does not show the window again.
  EXPECT_FALSE(w.control.RaiseBeforeNavigate("http://b.example/"));
  EXPECT_EQ(w.host.Count("ShowInTabBar"), 1);
}

TEST_F(ViewTest, LoadReportsProgressIconsAndAddressInOrder) {
  options.flatButtonTabs = 1;
  auto& w = windows.Add(false);
  w.view->OnActivate(true);
  w.view->InitialNavigate(FirstPage::Address, "http://a.example/");
  // LoadRequested runs the whole load requested by InitialNavigate, and it clears
  // programNavigation once its navigation has been seen.
  w.control.LoadRequested();
  const auto& s = w.view->state();
  EXPECT_TRUE(s.inTabBar);
  EXPECT_FALSE(s.programNavigation);
  EXPECT_EQ(s.progress, ProgressState::kFinishedUnseen);
  EXPECT_EQ(s.currentUrl, "http://a.example/");
  EXPECT_EQ(s.documentUrl, "http://a.example/");
  EXPECT_EQ(w.host.Count("ShowInTabBar"), 1);
  EXPECT_EQ(w.host.addressText, "http://a.example/");
  // Status-bar progress: filter pass 0, then 0, 50, 100, finished -10, and -1 at the end.
  EXPECT_EQ(w.host.progressValues, (std::vector<int>{0, 0, 50, 100, -10, -1}));
  // Tab images: first show 0, loading quarters, then none for the active window.
  std::vector<std::string> icons;
  for (const auto& c : w.host.calls) {
    if (c.rfind("SetTabIcon", 0) == 0) icons.push_back(c);
  }
  // Progress of 50 and 100 give the loading icons 2 and 3. Once the page has finished, the active
  // window's tab drops back to no icon.
  EXPECT_EQ(icons, (std::vector<std::string>{"SetTabIcon(0,0)", "SetTabIcon(0,2)", "SetTabIcon(0,3)",
                                             "SetTabIcon(0,-1)", "SetTabIcon(0,-1)"}));
  // Completion asks the host once to start auto scroll if it is due.
  EXPECT_EQ(w.host.Count("StartAutoScrollIfDue"), 1);
  EXPECT_EQ(w.host.Count("RefreshTabTips"), 1);
  EXPECT_EQ(w.host.tabTexts[0], "http://a.example/");
}

TEST_F(ViewTest, FinishedIconFollowsActivationLockAndProtection) {
  struct Row {
    bool active, locked, isProtected;
    int icon;
  } rows[] = {{false, false, false, 5}, {false, true, true, 5}, {true, true, true, 4}, {true, false, true, 6}, {true, false, false, -1}};
  for (const Row& r : rows) {
    auto& w = windows.Add(true);
    w.view->OnActivate(r.active);
    w.host.locked = r.locked;
    w.host.isProtected = r.isProtected;
    w.control.Load("http://a.example/");
    EXPECT_EQ(w.view->state().tabIcon, r.icon);
    // The icon is also handed to the host for the window's own tab index.
    EXPECT_EQ(w.host.tabIcons[w.host.tabIndex], r.icon);
  }
}

TEST_F(ViewTest, ActivationMarksAFinishedPageSeen) {
  auto& w = windows.Add(true);
  w.control.Load("http://a.example/");
  EXPECT_EQ(w.view->state().progress, -10);
  // Activation turns a finished-but-unseen -10 into -1, while a loading value such as 40 is left
  // unchanged.
  w.view->OnActivate(true);
  EXPECT_EQ(w.view->state().progress, -1);
  w.control.Progress(40, 100);
  ASSERT_EQ(w.view->state().progress, 40);
  w.view->OnActivate(true);
  EXPECT_EQ(w.view->state().progress, 40);
}

TEST_F(ViewTest, ProgressRelayoutsTabsOnlyWhenTheKindChanges) {
  options.flatButtonTabs = 1;
  auto& w = ShownWindow();
  w.view->MarkSeen();
  ASSERT_EQ(w.view->state().progress, -1);
  ASSERT_EQ(w.view->state().tabIcon, -1);
  // Progress is shown in quarters: 0/10000 is quarter 0, 1000 is still quarter 0, and 3000 is
  // quarter 1.
  w.control.Progress(0, 10000);  // starts loading: -1 -> 0, icon -1 -> 0
  // Only the change from not loading to loading alters what kind of icon is shown, so the tabs are
  // laid out again just once.
  EXPECT_EQ(w.host.Count("RelayoutTabs"), 1);
  w.control.Progress(1000, 10000);  // same quarter: nothing asked
  w.control.Progress(3000, 10000);  // next quarter, still loading
  EXPECT_EQ(w.host.Count("RelayoutTabs"), 1);
  EXPECT_EQ(w.host.Count("SetTabIcon(0,1)"), 1);
  EXPECT_EQ(w.host.Count("SetTabIcon(0,0)"), 1);
}

TEST_F(ViewTest, FrameDocumentsDoNotFinishTheLoad) {
  auto& w = ShownWindow();
  w.control.RaiseBeforeNavigate("http://b.example/");
  w.control.Commit("http://b.example/");
  platform::FrameRef frame{7, "ads"};
  w.control.RaiseBeforeNavigate("http://b.example/f", frame);
  w.control.Commit("http://b.example/f", frame);
  w.control.Progress(5000, 10000);
  // A frame's document completing leaves the progress at 50 and does not finish the load.
  w.control.Complete("http://b.example/f", frame);
  EXPECT_EQ(w.view->state().progress, 50);
  // topLevelFrame holds 0 while the top document is still pending, and is cleared once that
  // document completes.
  EXPECT_EQ(w.view->state().topLevelFrame, std::optional<uint64_t>(0));
  w.control.Complete("http://b.example/");
  EXPECT_EQ(w.view->state().progress, -10);
  EXPECT_FALSE(w.view->state().topLevelFrame.has_value());
}

TEST_F(ViewTest, TitleChange) {
  options.autoTabWidth = 0;
  auto& w = ShownWindow("http://a.example/");
  w.control.SetLocation("http://a.example/moved");
  // The location is read again at a title change, so the moved address reaches currentUrl and the
  // address bar.
  w.control.Title("about:blank");
  // A title of "about:blank" is shown on the tab as "Blank", while the page title keeps the raw
  // text.
  EXPECT_EQ(w.host.tabTexts[0], "Blank");
  EXPECT_EQ(w.host.pageTitle, "about:blank");
  EXPECT_EQ(w.view->state().currentUrl, "http://a.example/moved");
  EXPECT_EQ(w.host.addressText, "http://a.example/moved");
  EXPECT_EQ(w.host.Count("RelayoutTabs"), 1);

  w.host.stickyName = "Mine";
  w.control.Title("Other title");
  // With a sticky name set, new titles still reach the page title but leave the tab text
  // untouched.
  EXPECT_EQ(w.host.tabTexts[0], "Blank");  // the sticky name's tab is left alone
  EXPECT_EQ(w.host.pageTitle, "Other title");
}

TEST_F(ViewTest, StatusTextOnlyForTheActiveWindowAndEmptyOnce) {
  options.filterScrollingStatusText = 1;
  auto& w = ShownWindow();
  w.control.StatusText("");
  w.control.StatusText("");
  w.control.StatusText("Buy now! Great deals all day long");  // page's marquee text
  w.control.StatusText("http://a.example/link");
  w.control.StatusText("");
  w.control.StatusText("");
  // With the filter on, the marquee text is dropped and the link address is passed on. A run of
  // empty texts is passed on only once.
  EXPECT_EQ(w.host.messages, (std::vector<std::string>{"", "http://a.example/link", ""}));
  w.view->OnActivate(false);
  w.control.StatusText("Done");
  // Status text from an inactive window is not shown.
  EXPECT_EQ(w.host.messages.size(), 3u);
}

TEST_F(ViewTest, CommandStateChangeSetsBackAndForward) {
  auto& w = ShownWindow();
  w.view->CommandStateChange(platform::kCommandNavigateBack, true);
  w.view->CommandStateChange(platform::kCommandNavigateForward, true);
  // kCommandUpdateAll with false does not clear the back and forward flags set just before it.
  w.view->CommandStateChange(platform::kCommandUpdateAll, false);
  EXPECT_TRUE(w.view->state().canGoBack);
  EXPECT_TRUE(w.view->state().canGoForward);
  w.view->CommandStateChange(platform::kCommandNavigateForward, false);
  EXPECT_FALSE(w.view->state().canGoForward);
}

// --- Secure flag ---------------------------------------------------------------------

TEST_F(ViewTest, SecureFlagFromTheDocumentsProtocol) {
  auto& w = ShownWindow();
  // The secure flag comes from the document's protocol name, which the control answers only when
  // AnswerQueries runs.
  w.control.SetProtocol("HyperText Transfer Protocol with Privacy");
  w.control.Load("https://bank.example/");
  EXPECT_FALSE(w.view->state().secure);  // not answered yet
  w.control.AnswerQueries();
  EXPECT_TRUE(w.view->state().secure);
  EXPECT_EQ(w.host.secure, std::optional<bool>(true));

  // The next page is plain HTTP: cleared at once.
  w.control.Load("http://a.example/");
  // A plain http page clears the flag at once, without waiting for an answer.
  EXPECT_FALSE(w.view->state().secure);
  EXPECT_EQ(w.host.secure, std::optional<bool>(false));

  // No document to ask: not secure.
  w.control.SetProtocol(std::nullopt);
  w.control.Load("https://bank.example/");
  w.control.AnswerQueries();
  EXPECT_FALSE(w.view->state().secure);
}

TEST_F(ViewTest, LateProtocolAnswerForAnEarlierPageIsIgnored) {
  auto& w = ShownWindow();
  w.control.SetProtocol("HyperText Transfer Protocol with Privacy");
  w.control.Load("https://bank.example/");
  w.control.Load("http://a.example/");  // the user moved on before the answer
  w.control.AnswerQueries();
  // The answer belongs to the https page already left, so it is dropped and the flag stays false.
  EXPECT_FALSE(w.view->state().secure);
  EXPECT_EQ(w.host.secure, std::optional<bool>(false));
}

TEST_F(ViewTest, AnswerAfterTheViewIsGoneIsHarmless) {
  auto& w = ShownWindow();
  w.control.SetProtocol("HyperText Transfer Protocol with Privacy");
  w.control.Load("https://bank.example/");
  Click(w);
  w.view.reset();
  w.control.AnswerQueries();  // must not touch the destroyed view
  // Destroying the view leaves the control with no event sink, so the answers that arrive
  // afterwards have nowhere to go.
  EXPECT_EQ(w.control.events(), nullptr);
}

// --- Followed-link rule ------------------------------------------------------------------

TEST_F(ViewTest, FollowedLinkOpensInANewWindowWithinTheClickWindow) {
  options.linksInNewWindow = 1;
  struct Row {
    double after;
    bool newWindow;
  } rows[] = {{0.5, true}, {0.7, false}, {0.0, false}};
  for (const Row& r : rows) {
    auto& w = ShownWindow();
    const size_t before = windows.windows.size();
    Click(w);
    clock.AdvanceSeconds(r.after);
    const bool cancelled = w.control.RaiseBeforeNavigate("http://b.example/");
    EXPECT_EQ(cancelled, r.newWindow) << r.after;
    EXPECT_EQ(windows.windows.size(), before + (r.newWindow ? 1 : 0)) << r.after;
    if (r.newWindow) {
      auto& opened = *windows.windows.back();
      ASSERT_EQ(opened.control.navigations.size(), 1u);
      EXPECT_EQ(opened.control.navigations[0].url, "http://b.example/");
      EXPECT_EQ(opened.view->state().currentUrl, "http://b.example/");
      EXPECT_FALSE(opened.view->state().openedByPage);
      // The new window is asked for as a blank window with no extra option and is then navigated
      // to the link, and it is not marked as opened by the page.
      EXPECT_EQ(w.host.Count("OpenBrowserWindow(BlankWindow,None)"), 1);
    } else {
      EXPECT_EQ(w.view->state().leftClickTime, 0u) << "a stale click is forgotten";
    }
  }
}

TEST_F(ViewTest, EnterInThePageCountsAsAClickForTheLinkRule) {
  options.linksInNewWindow = 1;
  auto& w = ShownWindow();
  const size_t before = windows.windows.size();
  // Only Enter counts as a press for the link rule. Tab is ignored, so the next navigation stays
  // in the window.
  w.control.events()->KeyPress(tavi::platform::PageKey::Tab, false);  // other keys are no click
  clock.AdvanceSeconds(0.1);
  EXPECT_FALSE(w.control.RaiseBeforeNavigate("http://tabbed.example/"));
  w.control.events()->KeyPress(tavi::platform::PageKey::Enter, false);
  clock.AdvanceSeconds(0.1);
  EXPECT_TRUE(w.control.RaiseBeforeNavigate("http://entered.example/"));
  ASSERT_EQ(windows.windows.size(), before + 1);
  EXPECT_EQ(windows.windows.back()->control.navigations.at(0).url, "http://entered.example/");
}

TEST_F(ViewTest, FollowedLinkTimingSurvivesTheCounterWrap) {
  options.linksInNewWindow = 1;
  auto& w = ShownWindow();
  clock.SetCounter((uint64_t{1} << 32) - 200'000);  // the low 32 bits wrap 0.2 s after the click
  Click(w);
  clock.AdvanceSeconds(0.5);
  // After the wrap the low 32 bits are smaller than the stored press time, yet 0.5 s is still
  // measured. The difference must therefore be taken modulo 2^32.
  EXPECT_LT(clock.CounterLow32(), w.view->state().leftClickTime);
  EXPECT_TRUE(w.control.RaiseBeforeNavigate("http://b.example/"));
  EXPECT_EQ(windows.windows.size(), 2u);
}

TEST_F(ViewTest, LinksThatStayInTheWindow) {
  options.linksInNewWindow = 1;
  struct Row {
    const char* url;
    // mailto and javascript addresses, a jump within the same page and a POST all stay in the
    // window even right after a click.
    bool post;
  } rows[] = {{"mailto:someone@a.example", false},
              {"javascript:void(0)", false},
              {"http://a.example/#section", false},
              {"http://b.example/form", true}};
  for (const Row& r : rows) {
    auto& w = ShownWindow("http://a.example/");
    const size_t before = windows.windows.size();
    Click(w);
    clock.AdvanceSeconds(0.2);
    EXPECT_FALSE(w.control.RaiseBeforeNavigate(r.url, {}, r.post)) << r.url;
    EXPECT_EQ(windows.windows.size(), before) << r.url;
  }
}

TEST_F(ViewTest, ProgramNavigationIsNeverAFollowedLink) {
  options.linksInNewWindow = 1;
  auto& w = ShownWindow();
  Click(w);
  w.view->NavigateTo("http://b.example/");
  clock.AdvanceSeconds(0.1);
  // The BeforeNavigate of the program's own navigation is never treated as a followed link, and it
  // clears programNavigation.
  EXPECT_FALSE(w.control.RaiseBeforeNavigate("http://b.example/"));
  EXPECT_EQ(windows.windows.size(), 1u);
  EXPECT_FALSE(w.view->state().programNavigation);
}

TEST_F(ViewTest, FollowedLinkToAnAddressShownElsewhereActivatesThatTab) {
  options.linksInNewWindow = 1;
  options.filterDuplicates = 1;
  options.activateNewWindows = 1;
  auto& other = ShownWindow("http://b.example/");
  auto& w = ShownWindow("http://a.example/");
  Click(w);
  clock.AdvanceSeconds(0.3);
  // With duplicates filtered, a link to an address already shown in another tab is cancelled and
  // that tab is activated. No third window is made.
  EXPECT_TRUE(w.control.RaiseBeforeNavigate("http://b.example/"));
  EXPECT_EQ(windows.windows.size(), 2u);
  EXPECT_EQ(w.host.Count("ActivateOtherWindowAtTab(" + std::to_string(other.host.tabIndex) + ")"), 1);
}

TEST_F(ViewTest, LockedWindowSendsLinksElsewhere) {
  auto& w = ShownWindow();
  w.host.locked = true;
  Click(w);
  clock.AdvanceSeconds(0.1);
  // A locked window cancels the followed link and opens it in a new window.
  EXPECT_TRUE(w.control.RaiseBeforeNavigate("http://b.example/"));
  EXPECT_EQ(windows.windows.size(), 2u);
}

TEST_F(ViewTest, NoWindowMadeLeavesTheLinkInPlace) {
  options.linksInNewWindow = 1;
  auto& w = ShownWindow();
  windows.refuseOpen = true;
  Click(w);
  clock.AdvanceSeconds(0.1);
  // When no window can be made, the navigation is not cancelled, so the link still loads in place.
  EXPECT_FALSE(w.control.RaiseBeforeNavigate("http://b.example/"));
}

TEST_F(ViewTest, ClicksAreRecordedOnlyWhenSomethingNeedsThem) {
  options.linksInNewWindow = 0;
  auto& w = ShownWindow();
  w.view->SetAutoPopupFilter(false);
  Click(w);
  // With the link rule and the auto popup filter both off, a press records no time.
  EXPECT_EQ(w.view->state().leftClickTime, 0u);
  w.view->SetAutoPopupFilter(true);
  w.control.SetElementAtPoint(platform::ElementInfo{"A", "http://b.example/"});
  Click(w, 30, 40);
  EXPECT_NE(w.view->state().leftClickTime, 0u);
  EXPECT_TRUE(w.view->state().leftClickPending);
  EXPECT_EQ(w.view->state().clickX, 30);
  // The element under the press is looked up as a query, and its tag is filled in only when the
  // answer comes.
  w.control.AnswerQueries();
  EXPECT_EQ(w.view->state().clickElementTag, "A");
  w.control.Press(MouseButton::Right, 1, 1);
  // A right press replaces a pending left press, and Enter replaces it back. Each press clears the
  // other kind.
  EXPECT_TRUE(w.view->state().rightClickPending);
  EXPECT_FALSE(w.view->state().leftClickPending);
  // Enter counts as a left press without a position.
  w.view->PreTranslateKey({Key::Enter, false, true});
  EXPECT_TRUE(w.view->state().leftClickPending);
  EXPECT_FALSE(w.view->state().rightClickPending);
  // Enter has no position, so the coordinates of the last mouse press are kept.
  EXPECT_EQ(w.view->state().clickX, 30);
  // NavigateComplete2 ends both.
  w.control.Load("http://c.example/");
  EXPECT_FALSE(w.view->state().leftClickPending);
}

TEST_F(ViewTest, PressAtCounterZeroStillCounts) {
  options.linksInNewWindow = 1;
  auto& w = ShownWindow();
  clock.SetCounter(uint64_t{1} << 32);  // low 32 bits are 0
  Click(w);
  // A press time of 0 means "no press", so a press whose low counter bits are 0 must still be
  // stored as a value other than 0.
  EXPECT_NE(w.view->state().leftClickTime, 0u);
  clock.AdvanceSeconds(0.2);
  EXPECT_TRUE(w.control.RaiseBeforeNavigate("http://b.example/"));
}

// --- NewWindow2 ---------------------------------------------------------------------------

TEST_F(ViewTest, PageOpenedWindowIsCreatedHiddenAndShownAtItsFirstNavigation) {
  auto& w = ShownWindow();
  w.view->SetAutoPopupFilter(false);
  // The opener's download control and its auto popup filter flag are handed on to the page-opened
  // window.
  w.view->SetDownloadControl(0x70);
  FakeBrowserControl* popup = w.control.OpenPopup("");
  ASSERT_NE(popup, nullptr);
  auto& pw = *windows.windows.back();
  EXPECT_EQ(popup, &pw.control);
  EXPECT_EQ(w.host.pageOpenedWindows, (std::vector<BrowserView*>{pw.view.get()}));
  const auto& ps = pw.view->state();
  EXPECT_TRUE(ps.openedByPage);
  // The window starts hidden and out of the tab bar, with one duplicate check due at its first
  // navigation.
  EXPECT_EQ(ps.duplicateCheckPending, 1);
  EXPECT_EQ(ps.progress, 0);
  EXPECT_EQ(ps.downloadControl, 0x70u);
  EXPECT_FALSE(ps.autoPopupFilter);
  EXPECT_FALSE(pw.host.frameVisible);
  EXPECT_EQ(w.host.allowPopupQuestions, 0);

  pw.view->OnSize(300, 200);
  const int boundsBefore = pw.control.setBoundsCalls;
  popup->Load("http://pop.example/");
  EXPECT_TRUE(pw.host.frameVisible);
  EXPECT_TRUE(pw.view->state().inTabBar);
  EXPECT_EQ(pw.view->state().duplicateCheckPending, 0);
  // At its first navigation the window is shown and its check is done, and the page's body scroll
  // is set to "yes".
  EXPECT_EQ(pw.control.bodyScroll, std::optional<std::string>("yes"));
  // The size is applied again after the first navigation.
  poster.RunPosted();
  // The size set while hidden is applied again through a posted task. The 300 px width gains 2 px
  // of border on each side, giving 304.
  EXPECT_EQ(pw.control.setBoundsCalls, boundsBefore + 1);
  EXPECT_EQ(pw.control.bounds.width, 304);

  // A window that was never given a size is left to its host's layout, not
  // shrunk to a size nobody set.
  w.view->SetAutoPopupFilter(false);
  FakeBrowserControl* second = w.control.OpenPopup("");
  ASSERT_NE(second, nullptr);
  auto& sw = *windows.windows.back();
  second->Load("http://pop2.example/");
  poster.RunPosted();
  EXPECT_EQ(sw.control.setBoundsCalls, 0);
}

TEST_F(ViewTest, AutoPopupFilterDecidesNewWindows) {
  auto& w = ShownWindow();
  w.view->SetAutoPopupFilter(true);
  w.host.allowPopups = false;
  Click(w);
  // The host refuses, so no window is made. The host was asked once, and the pending click is
  // cleared.
  EXPECT_EQ(w.control.OpenPopup("http://pop.example/"), nullptr);
  EXPECT_EQ(w.host.allowPopupQuestions, 1);
  EXPECT_FALSE(w.view->state().leftClickPending);
  EXPECT_EQ(windows.windows.size(), 1u);

  w.host.allowPopups = true;
  EXPECT_NE(w.control.OpenPopup("http://pop.example/"), nullptr);
  // An allowed window inherits the opener's auto popup filter flag.
  EXPECT_TRUE(windows.windows.back()->view->state().autoPopupFilter);
}

TEST_F(ViewTest, NewWindowRefusedWhenClosingOrNoneCanBeMade) {
  auto& w = ShownWindow();
  windows.refuseOpen = true;
  EXPECT_EQ(w.control.OpenPopup("http://pop.example/"), nullptr);
  windows.refuseOpen = false;
  // A view marked as closing refuses every new window, even when the window set could make one.
  w.view->MarkClosing();
  EXPECT_EQ(w.control.OpenPopup("http://pop.example/"), nullptr);
  EXPECT_EQ(windows.windows.size(), 1u);
}

// --- Refused popups and the bar above the page -----------------------------------------------

TEST_F(ViewTest, RefusedPopupsAreCountedOnTheBarOfTheirPageUntilAnotherPage) {
  options.popupBar = 1;
  auto& w = ShownWindow("http://site.example/page");
  w.view->SetAutoPopupFilter(true);
  w.host.allowPopups = false;
  EXPECT_EQ(w.control.OpenPopup("http://pop.example/1"), nullptr);
  ASSERT_TRUE(w.host.popupBar);
  // The first refusal and later refusals use different message texts, and the buttons come from
  // the bar's own texts.
  EXPECT_EQ(w.host.popupBar->message, "#2906");
  EXPECT_EQ(w.host.popupBar->allowOnce, "#2908");
  EXPECT_EQ(w.host.popupBar->alwaysAllow, "#2909");
  EXPECT_TRUE(w.host.popupBar->canAllowOnce);
  EXPECT_TRUE(w.host.popupBar->canAlwaysAllow);

  EXPECT_EQ(w.control.OpenPopup("http://pop.example/2"), nullptr);
  EXPECT_EQ(w.host.popupBar->message, "#2907");
  const filter::BlockedPopups& blocked = w.view->state().blockedPopups;
  EXPECT_EQ(blocked.count(), 2);
  EXPECT_EQ(blocked.lastAddress(), "http://pop.example/2");
  // The bar counts the refusals, keeps the last refused address, and names the site of the page
  // that asked.
  EXPECT_EQ(blocked.site(), "site.example");

  // A frame of the page changes nothing; the next page starts over.
  w.control.RaiseBeforeNavigate("http://site.example/frame", platform::FrameRef{7, "f"});
  EXPECT_TRUE(w.host.popupBar);
  // A new top-level page takes the bar away and resets the count to 0.
  w.control.Load("http://site.example/next");
  EXPECT_FALSE(w.host.popupBar);
  EXPECT_EQ(w.view->state().blockedPopups.count(), 0);

  // A refusal whose address is not known offers no "Allow once".
  EXPECT_EQ(w.control.OpenPopup(""), nullptr);
  // With no address to open, neither "Allow once" nor "Always allow" can be offered.
  EXPECT_FALSE(w.host.popupBar->canAllowOnce);
  EXPECT_FALSE(w.host.popupBar->canAlwaysAllow);

  // Switched off, a refusal is silent again.
  options.popupBar = 0;
  auto& quiet = ShownWindow("http://quiet.example/");
  quiet.view->SetAutoPopupFilter(true);
  quiet.host.allowPopups = false;
  EXPECT_EQ(quiet.control.OpenPopup("http://pop.example/3"), nullptr);
  // With the bar switched off, refusals are neither shown nor counted.
  EXPECT_FALSE(quiet.host.popupBar);
  EXPECT_EQ(quiet.view->state().blockedPopups.count(), 0);
}

TEST_F(ViewTest, PageOfAnAllowedSiteOpensWindowsPastBothFilters) {
  options.usePopupList = 1;
  auto& w = ShownWindow("http://site.example/page");
  w.view->SetAutoPopupFilter(true);
  w.host.allowPopups = false;
  w.host.allowedPopupPages = {"http://site.example/page"};
  FakeBrowserControl* popup = w.control.OpenPopup("");
  ASSERT_NE(popup, nullptr);
  // A page listed as allowed opens windows without asking the host, even though the host would
  // refuse.
  EXPECT_EQ(w.host.allowPopupQuestions, 0);
  auto& pw = *windows.windows.back();
  pw.host.popupList = {"http://ad.example/", "http://ad.example/later"};
  // Its first page passes the popup list, also when the load completes.
  EXPECT_TRUE(popup->Load("http://ad.example/"));
  EXPECT_TRUE(pw.view->state().inTabBar);
  EXPECT_EQ(pw.host.Count("PostClose"), 0);
  EXPECT_TRUE(pw.host.refusedPopups.empty());
  // Later navigations of that window are filtered as any window's.
  EXPECT_TRUE(pw.control.RaiseBeforeNavigate("http://ad.example/later"));
}

TEST_F(ViewTest, ListedPopupIsReportedToItsOpenerAndAWindowAllowedByTheUserPassesOnce) {
  options.usePopupList = 1;
  auto& w = ShownWindow();
  w.view->SetAutoPopupFilter(false);
  FakeBrowserControl* popup = w.control.OpenPopup("");
  auto& pw = *windows.windows.back();
  pw.host.popupList = {"http://ad.example/"};
  // A listed first page of a page-opened window is refused and recorded on that window's host.
  EXPECT_FALSE(popup->Load("http://ad.example/"));
  EXPECT_EQ(pw.host.refusedPopups, (std::vector<std::string>{"http://ad.example/"}));
  // A listed address typed into an ordinary window is no refused popup.
  w.host.popupList = {"http://ad.example/"};
  // In an ordinary window the listed address is cancelled, but it is not recorded as a refused
  // popup.
  EXPECT_TRUE(w.control.RaiseBeforeNavigate("http://ad.example/"));
  EXPECT_TRUE(w.host.refusedPopups.empty());

  // The window the user opens from the bar shows that address.
  auto& allowed = windows.Add(false);
  allowed.host.popupList = {"http://ad.example/", "http://ad.example/other"};
  // The address given to AdoptAsAllowedPopupOf passes once, even though it is listed. Another
  // listed address in the same window is still cancelled.
  allowed.view->AdoptAsAllowedPopupOf(*w.view, "http://ad.example/");
  allowed.view->NavigateTo("http://ad.example/");
  allowed.control.LoadRequested();
  EXPECT_EQ(allowed.view->state().documentUrl, "http://ad.example/");
  EXPECT_EQ(allowed.host.Count("PostClose"), 0);
  EXPECT_TRUE(allowed.control.RaiseBeforeNavigate("http://ad.example/other"));
  // Once the window has gone to another page, the address is refused again.
  EXPECT_TRUE(allowed.control.Load("http://fine.example/"));
  EXPECT_TRUE(allowed.control.RaiseBeforeNavigate("http://ad.example/"));
}

// --- Popup list and duplicates ----------------------------------------------------------------

TEST_F(ViewTest, ListedPopupIsNeverShownAndClosesOnTheCancelPage) {
  options.usePopupList = 1;
  auto& w = ShownWindow();
  w.view->SetAutoPopupFilter(false);
  FakeBrowserControl* popup = w.control.OpenPopup("");
  auto& pw = *windows.windows.back();
  pw.host.popupList = {"http://ad.example/"};
  // The main window is hidden, so the window closes only because the refused popup landed on the
  // cancel page.
  pw.host.mainWindowVisible = false;  // only the cancel page closes it then
  EXPECT_FALSE(popup->Load("http://ad.example/"));
  EXPECT_EQ(pw.host.Count("ShowInTabBar"), 0);
  EXPECT_EQ(pw.host.Count("PostClose"), 1);
  EXPECT_TRUE(pw.view->state().closing);
  // filteredUrl records the refused address, while filtered itself stays false here.
  EXPECT_FALSE(pw.view->state().filtered);
  EXPECT_EQ(pw.view->state().filteredUrl, "http://ad.example/");
}

TEST_F(ViewTest, ListedAddressTypedInAnOrdinaryWindowIsCancelledAndTheWindowStays) {
  options.usePopupList = 1;
  auto& w = ShownWindow();
  w.host.popupList = {"http://ad.example/"};
  w.view->NavigateTo("http://ad.example/");
  EXPECT_TRUE(w.control.RaiseBeforeNavigate("http://ad.example/"));
  EXPECT_TRUE(w.view->state().filtered);
  // The ordinary window is not closed: it is marked filtered and its progress goes to -1. A later
  // allowed load does not close it either.
  EXPECT_EQ(w.view->state().progress, -1);
  w.control.Load("http://a.example/other");
  EXPECT_EQ(w.host.Count("PostClose"), 0);
  EXPECT_FALSE(w.view->state().closing);
  // "about:blank" is never refused.
  auto& fresh = ShownWindow();
  fresh.host.popupList = {"about:blank"};
  ASSERT_FALSE(fresh.view->state().filtered);
  // "about:blank" passes even when it is on the list.
  EXPECT_FALSE(fresh.control.RaiseBeforeNavigate("about:blank"));
}

TEST_F(ViewTest, DuplicatePopupIsRefusedOnceThenNotExaminedAgain) {
  options.filterDuplicates = 1;
  auto& other = ShownWindow("http://dup.example/");
  auto& w = ShownWindow("http://a.example/");
  w.view->SetAutoPopupFilter(false);
  FakeBrowserControl* popup = w.control.OpenPopup("");
  auto& pw = *windows.windows.back();
  // The popup's first address is already shown in another tab. It is refused, the tab is recorded
  // in duplicateTab, and the window closes without ever being shown.
  EXPECT_TRUE(popup->RaiseBeforeNavigate("http://dup.example/"));
  EXPECT_EQ(pw.view->state().filteredUrl, "http://dup.example/");
  EXPECT_TRUE(pw.view->state().closing);
  EXPECT_EQ(pw.view->state().duplicateTab, other.host.tabIndex);
  EXPECT_EQ(pw.view->state().duplicateCheckPending, 0);
  EXPECT_EQ(pw.host.Count("PostClose"), 1);  // landed on the cancel page, hidden: closed
  EXPECT_EQ(pw.host.Count("ShowInTabBar"), 0);

  // A page-opened window whose first address is new is examined once only.
  FakeBrowserControl* second = w.control.OpenPopup("");
  auto& sw = *windows.windows.back();
  EXPECT_FALSE(second->RaiseBeforeNavigate("http://new.example/"));
  EXPECT_EQ(sw.view->state().duplicateCheckPending, 0);
  // Only the first address is checked, so a later duplicate address passes.
  EXPECT_FALSE(second->RaiseBeforeNavigate("http://dup.example/"));
  EXPECT_FALSE(sw.view->state().filtered);
}

TEST_F(ViewTest, PageThatRedirectsToAListedAddressIsClosed) {
  options.usePopupList = 1;
  auto& w = ShownWindow();
  w.host.popupList = {"http://ad.example/landing"};
  w.control.RaiseBeforeNavigate("http://ad.example/");
  w.control.SetLocation("http://ad.example/landing");
  // Completion reads the location again. The page it redirected to is listed, so the window is
  // marked filtered, finished at -10 and closed.
  w.control.Complete("http://ad.example/");
  EXPECT_TRUE(w.view->state().filtered);
  EXPECT_TRUE(w.view->state().closing);
  EXPECT_EQ(w.view->state().filteredUrl, "http://ad.example/landing");
  EXPECT_EQ(w.view->state().progress, -10);
  EXPECT_EQ(w.host.Count("PostClose"), 1);
  // Events after that change nothing.
  w.host.calls.clear();
  w.control.Load("http://a.example/");
  // Once closing, the view makes no host calls for later events.
  EXPECT_TRUE(w.host.calls.empty());
}

TEST_F(ViewTest, HiddenWindowIsClosedAtNavigateCompleteWhenTheMainWindowIsShown) {
  options.usePopupList = 1;
  auto& w = windows.Add(false);
  w.host.popupList = {"http://ad.example/"};
  // Refused earlier (in a frame, so it did not land on the cancel page); never shown.
  ASSERT_TRUE(w.control.RaiseBeforeNavigate("http://ad.example/", platform::FrameRef{7, "ads"}));
  ASSERT_TRUE(w.view->state().filtered);
  // The window was refused and never shown. When its next navigation completes and the main window
  // is visible, it is closed.
  w.control.Commit("http://anything.example/");
  EXPECT_EQ(w.host.Count("PostClose"), 1);
  EXPECT_TRUE(w.view->state().closing);
}

TEST_F(ViewTest, ScriptClosingThePageClosesTheWindowOnce) {
  auto& w = ShownWindow();
  w.control.DestroyByScript();
  // A control destroyed by script marks the view closing and asks the host to close once.
  w.view->ControlDestroyed();
  EXPECT_TRUE(w.view->state().closing);
  EXPECT_EQ(w.host.Count("PostClose"), 1);
}

// --- Activation on navigation, download tool, background ------------------------------------

TEST_F(ViewTest, ReusedWindowIsActivatedAtItsNextNavigation) {
  struct Row {
    int activeNew;
    bool force;
    bool activated;
  } rows[] = {{1, false, true}, {0, true, true}, {0, false, false}};
  for (const Row& r : rows) {
    options.activateNewWindows = r.activeNew;
    auto& w = ShownWindow();
    w.view->ActivateOnNextNavigation();
    w.host.forceActivate = r.force;
    w.control.RaiseBeforeNavigate("http://b.example/");
    // Activation also selects the window's own tab.
    EXPECT_EQ(w.host.Count("ActivateWindow"), r.activated ? 1 : 0);
    EXPECT_EQ(w.host.Count("SelectTab(" + std::to_string(w.host.tabIndex) + ")"), r.activated ? 1 : 0);
    EXPECT_FALSE(w.view->state().activateOnNavigate);
  }
}

TEST_F(ViewTest, DownloadToolIsAttachedOnceAtAMatchingAddress) {
  auto& w = ShownWindow();
  w.control.RaiseBeforeNavigate("http://x.example/file.zip");  // no tool yet
  // A matching address with no tool yet leaves the attachment pending.
  EXPECT_TRUE(w.view->state().downloadToolPending);
  w.host.hasDownloadTool = true;
  w.control.RaiseBeforeNavigate("http://x.example/page.htm");
  w.control.RaiseBeforeNavigate("http://x.example/get?file.zip");
  EXPECT_EQ(w.host.downloadToolAttachments, 0);
  w.control.RaiseBeforeNavigate("http://x.example/file.zip");
  w.control.RaiseBeforeNavigate("http://x.example/other.exe");
  // A path ending in file.zip matches, but a query ending in it does not. After one attachment the
  // flag is cleared, so other.exe adds none.
  EXPECT_EQ(w.host.downloadToolAttachments, 1);
  EXPECT_FALSE(w.view->state().downloadToolPending);
}

TEST_F(ViewTest, AutoBackgroundAndHomePageLockAtDocumentComplete) {
  options.autoSetBackground = 1;
  options.bgColor = "#C0C0C0";
  options.lockHomepage = 1;
  auto& w = windows.Add(true);
  w.control.Load("http://a.example/");
  // At document completion the body background is set from bgColor, and the home page lock is
  // enforced.
  EXPECT_EQ(w.control.bodyBackground, std::optional<std::string>("#C0C0C0"));
  EXPECT_EQ(w.host.Count("EnforceHomePageLock"), 1);
}

TEST_F(ViewTest, FailedNavigationEndsLikeALoad) {
  auto& w = ShownWindow();
  // A failed load still ends like a completed one: its address becomes current, progress goes to
  // -10, and the active window's icon is -1.
  EXPECT_TRUE(w.control.LoadFailing("http://nowhere.invalid/"));
  EXPECT_EQ(w.view->state().currentUrl, "http://nowhere.invalid/");
  EXPECT_EQ(w.view->state().progress, -10);
  EXPECT_EQ(w.view->state().tabIcon, -1);
}

TEST_F(ViewTest, SizeCoversTheClientAreaPlusBorder) {
  auto& w = ShownWindow();
  // The control is placed 2 px outside the client area on every side: 640 × 480 becomes 644 × 484
  // at (-2, -2).
  w.view->OnSize(640, 480);
  EXPECT_EQ(w.control.bounds.x, -2);
  EXPECT_EQ(w.control.bounds.y, -2);
  EXPECT_EQ(w.control.bounds.width, 644);
  EXPECT_EQ(w.control.bounds.height, 484);
}

}  // namespace
}  // namespace tavi::view
