/*
 * Drives AdListUpdates through fakes. A fake clock fixes the time, a fake poster holds posted work
 * until RunPosted, and the fetch function is a lambda that records each address and returns the
 * fixture's answer. Subscriptions are parsed from an [AdLists] section, a stored copy is written
 * for them, and the tests read the applied filter through lists.snapshot(). The tests cover a
 * stored copy used at start, a fetch that comes due, failed or unusable fetches, and a stop during
 * a fetch.
 */
#include "app/AdListUpdates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/TempDir.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeTimers.h"
#include "settings/IniDocument.h"

namespace tavi::app {
namespace {

using settings::testing::ReadFile;
using settings::testing::TempDir;
using settings::testing::WriteFile;

// All fetched and tried times are offsets from this fixed instant, for example kNow - 3600 for an
// hour before.
constexpr std::int64_t kNow = 1'700'000'000;
constexpr const char* kList = "https://lists.example/easy.txt";

// An image request from a news page, so Blocks checks the rules against a third-party image
// address.
filter::AdListRequest Image(const char* address) {
  return {address, "https://news.example/", filter::RequestKind::kImage};
}

class AdListUpdatesTest : public ::testing::Test {
 protected:
  // dir must stay declared before lists. Members are built in declaration order, and lists takes
  // its folder from dir.
  AdListUpdatesTest() : lists(dir.File("lists")) {
    clock.SetUnixSeconds(kNow);
    std::filesystem::create_directories(dir.File("lists"));
  }

  // Reads the subscriptions as the filter store holds them.
  void Load(const std::string& section) {
    settings::IniDocument store;
    // The section text uses keys with the index 0, such as list0, enabled0, fetched0 and tried0,
    // joined with CRLF.
    store.Parse("[AdLists]\r\n" + section);
    lists.Load(store);
  }
  std::unique_ptr<AdListUpdates> Make() {
    // The fetch ignores its stop token and always returns answer. An unset answer stands for a
    // failed download.
    return std::make_unique<AdListUpdates>(AdListUpdates::Deps{
        lists, poster, clock, log,
        [this](const std::string& address, std::stop_token) -> std::optional<std::string> {
          fetched.push_back(address);
          return answer;
        },
        [this] { ++settingsChanged; }});
  }
  // Lets the rounds run to their end.
  void Settle(AdListUpdates& updates) {
    // Results reach the lists only when the poster runs them, so joining and running alternate.
    // The bound of 10 passes turns a round that never ends into an assertion failure instead of a
    // hang.
    for (int i = 0; i < 10 && (updates.Busy() || poster.Pending() > 0); ++i) {
      updates.JoinRound();
      poster.RunPosted();
    }
    ASSERT_FALSE(updates.Busy());
  }

  TempDir dir;
  filter::AdListSubscriptions lists;
  fakes::FakeClock clock;
  fakes::FakePoster poster;
  fakes::RecordingLog log;
  std::vector<std::string> fetched;
  std::optional<std::string> answer;
  int settingsChanged = 0;
};

TEST_F(AdListUpdatesTest, AStoredCopyIsAppliedAtStartAndAListComingDueIsFetchedAndApplied) {
  // Fetched an hour ago: the stored copy is used, nothing is fetched.
  Load(std::string("list0=") + kList + "\r\nenabled0=1\r\nfetched0=" + std::to_string(kNow - 3600) +
       "\r\ntried0=" + std::to_string(kNow - 3600) + "\r\n");
  // The stored copy must exist before Start, because with a fetch only an hour old nothing is
  // downloaded.
  WriteFile(lists.StoredCopyPath(kList), "[Adblock Plus 2.0]\n||ads.example^\n");
  auto updates = Make();
  updates->Start();
  Settle(*updates);
  EXPECT_TRUE(fetched.empty());
  EXPECT_TRUE(lists.snapshot().Blocks(Image("https://ads.example/banner.gif")));
  EXPECT_FALSE(lists.snapshot().Blocks(Image("https://track.example/pixel.gif")));

  // A day later the next tick fetches it; the new copy replaces the old one.
  clock.SetUnixSeconds(kNow + 24 * 3600);
  answer = "[Adblock Plus 2.0]\n||track.example^\n";
  updates->Tick();
  Settle(*updates);
  EXPECT_EQ(fetched, std::vector<std::string>{kList});
  EXPECT_TRUE(lists.snapshot().Blocks(Image("https://track.example/pixel.gif")));
  EXPECT_FALSE(lists.snapshot().Blocks(Image("https://ads.example/banner.gif")));
  EXPECT_EQ(ReadFile(lists.StoredCopyPath(kList)), *answer);
  // A good fetch moves the fetched time to now and reports one settings change, so the new time
  // can be saved.
  EXPECT_EQ(lists.subscriptions()[0].fetched, kNow + 24 * 3600);
  EXPECT_EQ(settingsChanged, 1);

  // Not due again the same day.
  updates->Tick();
  Settle(*updates);
  EXPECT_EQ(fetched.size(), 1u);
}

// Runs three unusable results: no answer, an HTML page and a body of only a comment line. Each
// must still record the attempt in tried and write a log line, while keeping the stored file and
// its rule.
TEST_F(AdListUpdatesTest, AFailedOrBadFetchKeepsTheLastGoodCopyAndItsFilter) {
  // Fetched two days ago, so Start fetches at once in every pass.
  Load(std::string("list0=") + kList + "\r\nfetched0=" + std::to_string(kNow - 2 * 24 * 3600) + "\r\n");
  WriteFile(lists.StoredCopyPath(kList), "||ads.example^\n");
  for (const std::optional<std::string>& body :
       {std::optional<std::string>{}, std::optional<std::string>{"<html><body>Not found</body></html>"},
        std::optional<std::string>{"! only a comment\n"}}) {
    answer = body;
    fetched.clear();
    auto updates = Make();
    updates->Start();
    Settle(*updates);
    EXPECT_EQ(fetched, std::vector<std::string>{kList});
    EXPECT_EQ(ReadFile(lists.StoredCopyPath(kList)), "||ads.example^\n");
    EXPECT_TRUE(lists.snapshot().Blocks(Image("https://ads.example/banner.gif")));
    EXPECT_EQ(lists.subscriptions()[0].tried, clock.UnixSeconds()) << "the attempt is recorded";
    EXPECT_FALSE(log.lines.empty());
    // Without this step the next pass would fall inside the retry wait and fetch nothing.
    clock.SetUnixSeconds(clock.UnixSeconds() + 3600);  // the next attempt is due an hour later
  }
}

// The fetch here spins until its stop token fires. Stop must therefore request the stop and wait
// for it, and the posted result must then change nothing: no stored copy and tried still 0.
TEST_F(AdListUpdatesTest, StoppingEndsAFetchInProgressAndNothingArrivesAfterwards) {
  Load(std::string("list0=") + kList + "\r\n");
  std::atomic<bool> inFetch{false};
  auto updates = std::make_unique<AdListUpdates>(AdListUpdates::Deps{
      lists, poster, clock, log,
      [&](const std::string&, std::stop_token stop) -> std::optional<std::string> {
        inFetch = true;
        while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::string("||ads.example^\n");
      },
      [] {}});
  updates->Start();
  while (!inFetch) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  updates->Stop();  // returns: the fetch gave up
  poster.RunPosted();
  EXPECT_FALSE(std::filesystem::exists(lists.StoredCopyPath(kList)));
  EXPECT_EQ(lists.subscriptions()[0].tried, 0);
}

}  // namespace
}  // namespace tavi::app
