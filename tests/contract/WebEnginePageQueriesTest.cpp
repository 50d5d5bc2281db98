// What the WebEngine control answers from the page itself: the element at a
// point (given in the view's coordinates, the control sitting at -2, -2), the
// body's colour and scrolling, and script addresses.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Harness.h"

namespace tavi::contract {
// Called in SetUp only to drop warnings left by earlier tests, so that TearDown checks this test's
// own.
QStringList TakeWarnings();
namespace {

class WebEnginePageQueries : public ::testing::Test {
 protected:
  // SetUp is used rather than a constructor so that a fatal ASSERT can stop the test before its
  // body runs; %2F in the query decodes to "/", making the tool page's target itself.
  void SetUp() override {
    TakeWarnings();
    h = std::make_unique<WebEngineHarness>();
    h->Control().SetEvents(&log);
    tools = h->server.Url("/tools?target=%2Ftools");
    h->Navigate(h->Control(), tools);
    ASSERT_TRUE(h->Settle(h->Control(), [&] { return log.Has("complete:" + tools); }));
  }
  void TearDown() override {
    h->Control().SetEvents(nullptr);
    h.reset();
    const QStringList warnings = TakeWarnings();
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1String("\n")));
  }
  // Unlike the contract fixtures, this helper does not check that the answer came after the call
  // returned.
  template <typename T, typename Ask>
  std::optional<T> Answer(Ask ask) {
    bool answered = false;
    std::optional<T> value;
    ask([&](std::optional<T> v) {
      answered = true;
      value = std::move(v);
    });
    EXPECT_TRUE(h->Settle(h->Control(), [&] { return answered; }));
    return value;
  }

  std::unique_ptr<WebEngineHarness> h;
  EventLog log;
  std::string tools;
};

TEST_F(WebEnginePageQueries, ElementAtAPointOfTheView) {
  BrowserControl& c = h->Control();
  // The control sits at -2, -2 in its container, so view x 98 is widget x 100, the column that
  // Point() uses for the tool page's rows.
  const auto link = Answer<platform::ElementInfo>([&](auto done) { c.QueryElementAtPoint(98, 143, done); });
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->tagName, "A");
  EXPECT_EQ(link->linkHref, h->server.Url("/page?title=Linked"));
  const auto row = Answer<platform::ElementInfo>([&](auto done) { c.QueryElementAtPoint(98, 23, done); });
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->tagName, "DIV");
  EXPECT_EQ(row->linkHref, "");
}

TEST_F(WebEnginePageQueries, BodyColourAndScrolling) {
  BrowserControl& c = h->Control();
  // The tool page sets no body background, so the query answers an empty text rather than nullopt.
  EXPECT_EQ(Answer<std::string>([&](auto done) { c.QueryBodyBackground(done); }), std::optional<std::string>(""));
  // A colour text that is not a plain colour stays text, never script.
  c.SetBodyBackground("#123456");
  EXPECT_EQ(Answer<std::string>([&](auto done) { c.QueryBodyBackground(done); }),
            std::optional<std::string>("#123456"));
  // This text would end a quoted script string if pasted into one; the expectations require it to
  // be stored and read back unchanged and the title never to become "hacked".
  c.SetBodyBackground("'); document.title = 'hacked'; ('");
  EXPECT_EQ(Answer<std::string>([&](auto done) { c.QueryBodyBackground(done); }),
            std::optional<std::string>("'); document.title = 'hacked'; ('"));
  EXPECT_FALSE(log.Has("title:hacked"));

  const auto start = Answer<platform::ScrollPosition>([&](auto done) { c.QueryScrollPosition(done); });
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(start->y, 0);
  // A maxY above 2000 means the page can scroll far enough for the 120-pixel move below to land
  // exactly.
  EXPECT_GT(start->maxY, 2000);
  c.ScrollBy(0, 120);
  const auto moved = Answer<platform::ScrollPosition>([&](auto done) { c.QueryScrollPosition(done); });
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->y, 120);
}

TEST_F(WebEnginePageQueries, ScriptAddressRunsInThePageWithoutNavigating) {
  BrowserControl& c = h->Control();
  log.Clear();
  const std::string script = "javascript:document.title='Scripted%20here'";
  c.Navigate(script, {});
  // The %20 in the address is decoded, so the title comes out with a space.
  ASSERT_TRUE(h->Settle(c, [&] { return log.Has("title:Scripted here"); }));
  // A script address raises only the before event: no commit or completion follows, and the
  // location stays on the tool page.
  EXPECT_EQ(log.Milestones(), (std::vector<std::string>{"before:" + script}));
  EXPECT_EQ(c.LocationURL(), tools);

  // Cancelled, it does not run.
  log.cancelIf = [](const std::string& url, const FrameRef&) { return url.rfind("javascript:", 0) == 0; };
  // Waiting for a later navigation to complete gives the cancelled script a point by which its
  // title change would already have been logged had it run.
  c.Navigate("javascript:document.title='Never'", {});
  const std::string next = h->server.Url("/page?title=Next");
  c.Navigate(next, {});
  ASSERT_TRUE(h->Settle(c, [&] { return log.Has("complete:" + next); }));
  EXPECT_FALSE(log.Has("title:Never"));
}

}  // namespace
}  // namespace tavi::contract
