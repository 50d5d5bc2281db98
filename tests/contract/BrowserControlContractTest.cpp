// One set of expectations for every BrowserControl: the fake the core's
// tests use and the WebEngine control the program uses. Each test plays the
// same page in both: served and loaded by the engine, scripted for the fake.
#include <gtest/gtest.h>

#include <QUrl>
#include <optional>
#include <string>
#include <type_traits>

#include "Harness.h"

namespace tavi::contract {
// The fixture calls this once when a test is set up, taking whatever was gathered before, and once
// after teardown, failing the test if anything was gathered in between.
QStringList TakeWarnings();
}

namespace tavi::contract {
namespace {

using platform::kCommandNavigateBack;
using platform::kCommandNavigateForward;
using platform::kNavigationCanceledUrl;
using Strings = std::vector<std::string>;

// Each TYPED_TEST below runs once for every harness type in Implementations. Each run builds a
// fresh harness H and sends the events of its main control to `log`.
template <typename H>
class BrowserControlContract : public ::testing::Test {
 protected:
  BrowserControlContract() : h(std::make_unique<H>()) {
    // This runs after the harness is built, so anything gathered while building it is dropped and
    // not charged to the test.
    TakeWarnings();
    h->Control().SetEvents(&log);
  }
  // The events are detached before the harness is destroyed, so nothing raised during destruction
  // reaches `log`. Warnings are taken after the reset, so those raised while the controls are
  // destroyed still fail the test.
  void TearDown() override {
    h->Control().SetEvents(nullptr);
    h.reset();
    const QStringList warnings = TakeWarnings();
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1String("\n")));
  }

  BrowserControl& control() { return h->Control(); }
  std::string Page(const std::string& title) { return h->server.Url("/page?title=" + title); }
  std::string Tools(const std::string& target) {
    // The target is percent-encoded so that it survives as one query value. For example,
    // "/page?title=Popped" becomes "%2Fpage%3Ftitle%3DPopped", and the server decodes it back.
    return h->server.Url("/tools?target=" + QUrl::toPercentEncoding(QString::fromStdString(target)).toStdString());
  }
  // Navigates and waits for the load's DocumentComplete.
  void Load(BrowserControl& c, EventLog& events, const std::string& url) {
    h->Navigate(c, url);
    ASSERT_TRUE(h->Settle(c, [&] { return events.Has("complete:" + url); })) << "no DocumentComplete for " << url;
  }
  void Load(const std::string& url) { Load(control(), log, url); }
  // A control of its own with its own log, as the core makes for a new window.
  BrowserControl* Adopt(EventLog& events) {
    // The new control is not tied to any fixture state. Tests detach its events before the events'
    // log goes out of scope or before they drop the control.
    BrowserControl* c = h->NewControl();
    c->SetEvents(&events);
    return c;
  }

  std::unique_ptr<H> h;
  EventLog log;
};

using Implementations = ::testing::Types<FakeHarness, WebEngineHarness>;
class ImplementationNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    // These names label each instance of a test in gtest's output.
    return std::is_same_v<T, FakeHarness> ? "fake" : "webengine";
  }
};
TYPED_TEST_SUITE(BrowserControlContract, Implementations, ImplementationNames);

TYPED_TEST(BrowserControlContract, LoadRaisesItsEventsInTheControlsOrder) {
  const std::string a = this->Page("Alpha");
  this->h->Navigate(this->control(), a);
  // This is checked right after Navigate and before anything settles, so any event already logged
  // must have been raised inside the call.
  EXPECT_TRUE(this->log.events.empty()) << "no event may come from inside Navigate";
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return this->log.Has("complete:" + a); }));

  const EventLog& log = this->log;
  // Milestones holds only the before, commit and complete entries. Title, command and progress
  // events are checked below by their position instead.
  EXPECT_EQ(log.Milestones(), (Strings{"before:" + a, "commit:" + a, "complete:" + a}));
  const int commit = log.Index("commit:" + a);
  const int complete = log.Index("complete:" + a);
  // Index searches from the commit's position, so the title event has to come after the commit.
  EXPECT_GT(log.Index("title:Alpha", commit), commit);
  EXPECT_GT(log.Index("command:" + std::to_string(kCommandNavigateBack) + ":off", commit), commit);
  EXPECT_GT(log.Index("command:" + std::to_string(kCommandNavigateForward) + ":off", commit), commit);
  // Progress while loading within 0..max, and -1 as the last progress before
  // the top-level DocumentComplete.
  bool loading = false;
  std::string lastProgress;
  for (int i = 0; i < complete; ++i) {
    const std::string& e = log.events[static_cast<size_t>(i)];
    if (e.rfind("progress:", 0) != 0) continue;
    lastProgress = e;
    // Progress entries read "progress:P/MAX". substr(9) skips the 9-character prefix and stoi
    // stops at '/'. For example, "progress:40/100" gives p=40 and max=100.
    const int p = std::stoi(e.substr(9));
    const int max = std::stoi(e.substr(e.find('/') + 1));
    EXPECT_GE(max, 100) << e;
    // A value of -1 marks the end of a load and does not count as loading.
    if (p >= 0) {
      loading = true;
      EXPECT_LE(p, max) << e;
    }
  }
  EXPECT_TRUE(loading);
  // This compares the first 12 characters, "progress:-1/", so the maximum after the slash may be
  // any value.
  EXPECT_EQ(lastProgress.substr(0, 12), "progress:-1/");

  EXPECT_EQ(this->control().LocationURL(), a);
  EXPECT_EQ(this->control().LocationName(), "Alpha");
  EXPECT_FALSE(this->control().Busy());
}

TYPED_TEST(BrowserControlContract, PageWithoutTitleIsNamedByItsAddress) {
  const std::string url = this->h->server.Url("/notitle");
  this->Load(url);
  // With no title element, both the title event and LocationName fall back to the full address.
  EXPECT_TRUE(this->log.Has("title:" + url));
  EXPECT_EQ(this->control().LocationName(), url);
}

// Failed and unusable addresses still commit, show an error page and end.
TYPED_TEST(BrowserControlContract, AddressesThatCannotLoadEndAsFailedNavigations) {
  // The path is 3 MiB long.
  const std::string huge = "http://127.0.0.1/" + std::string(3 * 1024 * 1024, 'a');
  // The addresses are a refused one, an empty one, control characters only, and the huge one. Each
  // gets its own control and log, so one failure cannot disturb the next.
  for (const std::string& address : {this->h->RefusedUrl(), std::string(), std::string("\x01\x02\x03"), huge}) {
    // Only the first 40 characters are traced, so the huge address does not flood the output.
    SCOPED_TRACE(address.substr(0, 40));
    EventLog events;
    BrowserControl* c = this->Adopt(events);
    this->Load(*c, events, address);
    EXPECT_EQ(events.Milestones(), (Strings{"before:" + address, "commit:" + address, "complete:" + address}));
    EXPECT_EQ(c->LocationURL(), address);
    EXPECT_FALSE(c->Busy());
    // The control is detached before it is dropped, because `events` dies at the end of the loop
    // body.
    c->SetEvents(nullptr);
    this->h->DropControl(c);
  }
}

TYPED_TEST(BrowserControlContract, CancelledFirstNavigationLandsOnTheCancelPage) {
  const std::string a = this->Page("Refused");
  const std::string cancelPage = kNavigationCanceledUrl;
  // Every navigation is refused. With no document shown yet, the control reports the commit and
  // completion of kNavigationCanceledUrl instead of `a`.
  this->log.cancelIf = [](const std::string&, const FrameRef&) { return true; };
  this->h->Navigate(this->control(), a);
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return this->log.Has("complete:" + cancelPage); }));
  EXPECT_EQ(this->log.Milestones(), (Strings{"before:" + a, "commit:" + cancelPage, "complete:" + cancelPage}));
  EXPECT_EQ(this->control().LocationURL(), cancelPage);
  // Requested matches by prefix, so this proves the refused page was never fetched.
  EXPECT_FALSE(this->h->server.Requested("/page?title=Refused"));
}

TYPED_TEST(BrowserControlContract, CancelledNavigationLeavesTheShownPage) {
  const std::string a = this->Page("Shown"), b = this->Page("Refused"), c = this->Page("Next");
  this->Load(a);
  this->log.cancelIf = [&](const std::string& url, const FrameRef&) { return url == b; };
  this->log.Clear();
  this->h->Navigate(this->control(), b);
  // The test waits only for the BeforeNavigate. The shown page, `a`, stays the location.
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return this->log.Has("before:" + b); }));
  EXPECT_EQ(this->control().LocationURL(), a);
  // The next navigation shows that nothing of the cancelled one followed.
  this->Load(c);
  // The log was cleared just before the refused navigation, so index 0 is "before:" + b. Finding
  // "before:" + c at 1 means nothing was raised in between.
  EXPECT_EQ(this->log.Index("before:" + c), 1) << "events after the cancel: " << this->log.events[1];
  EXPECT_EQ(this->control().LocationURL(), c);
  EXPECT_FALSE(this->h->server.Requested("/page?title=Refused"));
}

TYPED_TEST(BrowserControlContract, HistoryMovesReportSuccessAndRaiseNavigationEvents) {
  BrowserControl& c = this->control();
  // With no history yet, both moves report failure.
  EXPECT_FALSE(this->h->GoBack(c));
  EXPECT_FALSE(this->h->GoForward(c));
  const std::string a = this->Page("First"), b = this->Page("Second");
  this->Load(a);
  this->Load(b);
  EXPECT_TRUE(c.CanGoBack());
  EXPECT_FALSE(c.CanGoForward());
  EXPECT_EQ(this->log.LastCommandState(kCommandNavigateBack), "on");
  EXPECT_EQ(this->log.LastCommandState(kCommandNavigateForward), "off");
  // `b` is the newest entry, so there is nothing forward of it.
  EXPECT_FALSE(this->h->GoForward(c));

  this->log.Clear();
  ASSERT_TRUE(this->h->GoBack(c));
  ASSERT_TRUE(this->h->Settle(c, [&] { return this->log.Has("complete:" + a); }));
  EXPECT_EQ(this->log.Milestones(), (Strings{"before:" + a, "commit:" + a, "complete:" + a}));
  EXPECT_EQ(c.LocationURL(), a);
  EXPECT_FALSE(c.CanGoBack());
  EXPECT_TRUE(c.CanGoForward());
  EXPECT_EQ(this->log.LastCommandState(kCommandNavigateBack), "off");
  EXPECT_EQ(this->log.LastCommandState(kCommandNavigateForward), "on");
  // After going back to `a`, the first entry, a further back move fails.
  EXPECT_FALSE(this->h->GoBack(c));

  this->log.Clear();
  ASSERT_TRUE(this->h->GoForward(c));
  ASSERT_TRUE(this->h->Settle(c, [&] { return this->log.Has("complete:" + b); }));
  EXPECT_EQ(c.LocationURL(), b);
  // The forward move leaves both entries in place, with the current entry at index 1.
  const platform::HistoryList history = c.History();
  ASSERT_EQ(history.entries.size(), 2u);
  EXPECT_EQ(history.entries[0].url, a);
  EXPECT_EQ(history.entries[1].url, b);
  EXPECT_EQ(history.currentIndex, 1);
}

TYPED_TEST(BrowserControlContract, PageWindowLandsInTheControlHandedBack) {
  const std::string popupUrl = this->Page("Popped");
  const std::string tools = this->Tools("/page?title=Popped");
  this->Load(tools);
  EventLog popupLog;
  BrowserControl* popup = nullptr;
  // The assignment records the adopted control in `popup` and also returns it, handing it back as
  // the control the new window loads into.
  this->log.newWindow = [&](const BrowserEvents::NewWindowRequest&) { return popup = this->Adopt(popupLog); };
  this->log.Clear();

  this->h->Click(this->control(), ToolRow::OpenWindow);
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return popupLog.Has("complete:" + popupUrl); }));
  ASSERT_NE(popup, nullptr);
  // The press comes first, in view client coordinates (the control sits at -2, -2).
  const int press = this->log.Index("press:L:98:" + std::to_string(static_cast<int>(ToolRow::OpenWindow) - 2));
  EXPECT_GE(press, 0);
  EXPECT_GT(this->log.Index("newwindow:" + popupUrl), press);
  EXPECT_EQ(this->log.lastNewWindow.openerUrl, tools);
  EXPECT_EQ(popupLog.Milestones(), (Strings{"before:" + popupUrl, "commit:" + popupUrl, "complete:" + popupUrl}));
  EXPECT_TRUE(popupLog.Has("title:Popped"));
  EXPECT_EQ(popup->LocationURL(), popupUrl);
  EXPECT_EQ(this->control().LocationURL(), tools);
  // The opener keeps its address and raises no milestones of its own while the window opens.
  EXPECT_TRUE(this->log.Milestones().empty());
  popup->SetEvents(nullptr);
}

// log.newWindow is left unset here. The test expects the request to come to nothing: the page is
// never fetched, and the opener's next load shows only its own milestones.
TYPED_TEST(BrowserControlContract, RefusedPageWindowNeverLoads) {
  const std::string tools = this->Tools("/page?title=Unwanted");
  this->Load(tools);
  this->log.Clear();
  this->h->Click(this->control(), ToolRow::OpenWindow);
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return this->log.Has("newwindow:" + this->Page("Unwanted")); }));
  const std::string next = this->Page("After");
  this->Load(next);
  EXPECT_EQ(this->log.Milestones(), (Strings{"before:" + next, "commit:" + next, "complete:" + next}));
  EXPECT_FALSE(this->h->server.Requested("/page?title=Unwanted"));
}

TYPED_TEST(BrowserControlContract, ScriptClosingItsWindowDestroysTheControl) {
  const std::string tools = this->Tools("/tools");
  this->Load(tools);
  EventLog popupLog;
  BrowserControl* popup = nullptr;
  this->log.newWindow = [&](const BrowserEvents::NewWindowRequest&) { return popup = this->Adopt(popupLog); };
  this->h->Click(this->control(), ToolRow::OpenWindow);
  const std::string popupUrl = this->h->server.Url("/tools");
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return popupLog.Has("complete:" + popupUrl); }));

  // The Close row runs window.close() in the popup's page.
  this->h->Click(*popup, ToolRow::Close);
  ASSERT_TRUE(this->h->Settle(*popup, [&] { return popupLog.Has("destroyed"); }))
      << ::testing::PrintToString(popupLog.events);
  EXPECT_LT(popupLog.Index("closing"), popupLog.Index("destroyed"));
  // "destroyed" must be the last event the popup raises.
  EXPECT_EQ(popupLog.events.back(), "destroyed");
  popup->SetEvents(nullptr);
}

TYPED_TEST(BrowserControlContract, TitleAndStatusTextFollowThePage) {
  this->Load(this->Tools("/tools"));
  this->h->Click(this->control(), ToolRow::Retitle);
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return this->log.Has("title:Second"); }));
  EXPECT_EQ(this->control().LocationName(), "Second");

  const std::string link = this->Page("Linked");
  // Hovering the Link row raises its target as status text, resolved to the full address.
  this->h->Hover(this->control(), ToolRow::Link);
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return this->log.Has("status:" + link); }));
}

TYPED_TEST(BrowserControlContract, JumpToFragmentCommitsWithoutLoading) {
  const std::string tools = this->Tools("/tools");
  this->Load(tools);
  this->log.Clear();
  const std::string target = tools + "#frag";
  this->h->Click(this->control(), ToolRow::Fragment);
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return this->log.Has("complete:" + target); }));
  // A jump to a fragment stays in the same document, yet it still raises all three milestones for
  // the address with "#frag" added.
  EXPECT_EQ(this->log.Milestones(), (Strings{"before:" + target, "commit:" + target, "complete:" + target}));
  // No progress event may appear, because nothing is fetched.
  for (const std::string& e : this->log.events) EXPECT_NE(e.rfind("progress:", 0), 0u) << e;
  EXPECT_EQ(this->control().LocationURL(), target);
  // The fragment jump adds a history entry after the tool page.
  EXPECT_TRUE(this->control().CanGoBack());
}

TYPED_TEST(BrowserControlContract, StopEndsALoadBeforeItCommits) {
  const std::string a = this->Page("Before");
  this->Load(a);
  // The server never answers /slow, so the load can only end through Stop.
  const std::string slow = this->h->server.Url("/slow");
  this->log.Clear();
  this->h->Navigate(this->control(), slow);
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return this->log.Has("before:" + slow); }));
  EXPECT_TRUE(this->control().Busy());
  this->h->Stop(this->control());
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return !this->control().Busy(); }));
  // The load never commits: only its BeforeNavigate is logged.
  EXPECT_EQ(this->log.Milestones(), (Strings{"before:" + slow}));
  bool ended = false;
  for (const std::string& e : this->log.events) ended = ended || e.rfind("progress:-1/", 0) == 0;
  EXPECT_TRUE(ended) << "the stopped load reports its end";
  // The stopped load leaves the previously committed address as the location.
  EXPECT_EQ(this->control().LocationURL(), a);
}

TYPED_TEST(BrowserControlContract, QueriesAnswerLaterOnceAndNeverAfterTheControlIsGone) {
  int answers = 0;
  std::optional<std::string> protocol = "unset";
  this->control().QueryDocumentProtocol([&](std::optional<std::string> p) {
    ++answers;
    protocol = p;
  });
  // The answer must come later from the event loop, not from inside the call.
  EXPECT_EQ(answers, 0) << "answered inside the call";
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return answers > 0; }));
  // No page has loaded yet, so the answer is empty rather than a string.
  EXPECT_EQ(protocol, std::nullopt) << "no document yet";

  this->Load(this->Page("Asked"));
  answers = 0;
  this->control().QueryDocumentProtocol([&](std::optional<std::string> p) {
    ++answers;
    protocol = p;
  });
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return answers > 0; }));
  // For an http page the answer is the protocol's long name.
  EXPECT_EQ(protocol, std::optional<std::string>("HyperText Transfer Protocol"));

  // A control destroyed with a query outstanding never answers it.
  EventLog otherLog;
  BrowserControl* other = this->Adopt(otherLog);
  this->Load(*other, otherLog, this->Page("Gone"));
  bool lateAnswer = false;
  // Both queries are still outstanding when the control is dropped below.
  other->QueryScrollPosition([&](std::optional<platform::ScrollPosition>) { lateAnswer = true; });
  other->QueryBodyBackground([&](std::optional<std::string>) { lateAnswer = true; });
  other->SetEvents(nullptr);
  this->h->DropControl(other);
  // Loading another page in the fixture's control runs the event loop long enough for any late
  // answer to arrive.
  this->Load(this->Page("Later"));
  EXPECT_FALSE(lateAnswer);
  // The second protocol query was answered exactly once across all the settling that followed.
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace tavi::contract
