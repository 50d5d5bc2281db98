// What the page commands ask of every BrowserControl: finding text with its
// count of matches and the page's properties; the same expectations for the
// fake control and the WebEngine control.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>

#include "Harness.h"

namespace tavi::contract {
// Called once on construction only to drop warnings left by earlier tests, so that the check in
// TearDown sees only what this test and its control raised.
QStringList TakeWarnings();
}

namespace tavi::contract {
namespace {

// Each test runs once per harness type, so the fake and the WebEngine control must meet the same
// expectations; h is built first so that Control() exists when the log is attached.
template <typename H>
class PageCommandsContract : public ::testing::Test {
 protected:
  PageCommandsContract() : h(std::make_unique<H>()) {
    TakeWarnings();
    h->Control().SetEvents(&log);
  }
  // Members are destroyed in reverse order, so log would go before h; detaching the log and
  // resetting h here means a dying control never reports into a destroyed log, and warnings raised
  // while pages close are still caught.
  void TearDown() override {
    h->Control().SetEvents(nullptr);
    h.reset();
    const QStringList warnings = TakeWarnings();
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1String("\n")));
  }
  BrowserControl& control() { return h->Control(); }
  // ASSERT inside this helper leaves only the helper, so the calling test goes on; it waits for
  // the top-level completion of exactly this address.
  void LoadOutputPage() {
    const std::string url = h->server.Url("/output");
    h->Navigate(control(), url);
    ASSERT_TRUE(h->Settle(control(), [&] { return log.Has("complete:" + url); }));
  }
  // The answer must come after FindText returns; when it never comes, {-1, -1} is returned, which
  // equals no expected result.
  platform::FindResult Find(const std::string& text, platform::FindOptions options) {
    std::optional<platform::FindResult> result;
    control().FindText(text, options, [&](platform::FindResult r) { result = r; });
    EXPECT_FALSE(result.has_value()) << "answered inside the call";
    EXPECT_TRUE(h->Settle(control(), [&] { return result.has_value(); }));
    return result.value_or(platform::FindResult{-1, -1});
  }

  std::unique_ptr<H> h;
  EventLog log;
};

using Implementations = ::testing::Types<FakeHarness, WebEngineHarness>;
// Any type other than FakeHarness is named "webengine".
class ImplementationNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, FakeHarness> ? "fake" : "webengine";
  }
};
TYPED_TEST_SUITE(PageCommandsContract, Implementations, ImplementationNames);

TYPED_TEST(PageCommandsContract, FindCountsTheMatchesOfThePageAndHonoursMatchCase) {
  // Without a loaded document, the find still answers, with zero in both fields.
  EXPECT_EQ(this->Find("link", {}), (platform::FindResult{0, 0})) << "no document";
  this->LoadOutputPage();
  EXPECT_EQ(this->Find("LINK", {}), (platform::FindResult{1, 1}));
  // Test name and expectations show that setting the second option makes "LINK" miss the
  // lower-case text that the default options found once.
  EXPECT_EQ(this->Find("LINK", {false, true}).matches, 0);
  EXPECT_EQ(this->Find("link", {false, true}), (platform::FindResult{1, 1}));
}

TYPED_TEST(PageCommandsContract, PropertiesNameThePageAndNothingWithoutOne) {
  std::optional<std::optional<platform::PageProperties>> answer;
  this->control().QueryPageProperties([&](std::optional<platform::PageProperties> p) { answer = p; });
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return answer.has_value(); }));
  EXPECT_FALSE(answer->has_value());

  this->LoadOutputPage();
  answer.reset();
  this->control().QueryPageProperties([&](std::optional<platform::PageProperties> p) { answer = p; });
  ASSERT_TRUE(this->h->Settle(this->control(), [&] { return answer.has_value(); }));
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ((*answer)->url, this->h->server.Url("/output"));
  EXPECT_EQ((*answer)->title, "Output");
}

}  // namespace
}  // namespace tavi::contract
