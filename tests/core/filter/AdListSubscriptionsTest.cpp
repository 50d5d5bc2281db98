/*
 * Checks how subscriptions are kept: when a list is due for download, the file name its copy gets,
 * the settings section that stores the subscriptions, and how a download is judged. It also covers
 * the AdListSubscriptions store, which keeps copies in one folder and builds the filter from them.
 * Store tests call Load, then Add, then AcceptDownload or DownloadFailed, and look at snapshot()
 * only after Rebuild. The last test checks that the save pass writes its section only once Load
 * has run.
 */
#include "filter/AdListSubscriptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/TempDir.h"
#include "settings/IniDocument.h"
#include "settings/Passes.h"

namespace tavi::filter {
namespace {

using settings::testing::ReadFile;
using settings::testing::TempDir;
using settings::testing::WriteFile;

// Named after the library's own intervals, so the cases read in days and hours whatever those
// values are.
constexpr std::int64_t kDay = kListUpdateInterval;
constexpr std::int64_t kHour = kListRetryInterval;
// A fixed clock, so no case depends on the real time.
constexpr std::int64_t kNow = 1'700'000'000;
constexpr const char* kList = "https://lists.example/easy.txt";
constexpr const char* kGoodList = "[Adblock Plus 2.0]\n! Title: Easy\n||ads.example^\n";

// A list is due only when it is enabled, has an http or https address, was fetched a day or more
// ago, and was last tried an hour or more ago. The rows at exactly kDay and kHour show that the
// boundary counts as due. Times in the future, as after the clock is set back, also count as due.
TEST(AdListUpdate, IsDueAtMostDaily) {
  struct Case {
    const char* address;
    bool enabled;
    std::int64_t fetched, tried;
    bool due;
  };
  const Case cases[] = {
      {kList, true, 0, 0, true},                                // never fetched
      {kList, false, 0, 0, false},                              // switched off
      {"ftp://lists.example/x.txt", true, 0, 0, false},         // not fetched from such addresses
      {kList, true, kNow - kDay + 1, kNow - kDay + 1, false},   // fetched less than a day ago
      {kList, true, kNow - kDay, kNow - kDay, true},            // a day ago
      {kList, true, kNow - 3 * kDay, kNow - kHour + 1, false},  // old copy, but tried within the hour
      {kList, true, kNow - 3 * kDay, kNow - kHour, true},       // old copy, tried an hour ago
      {kList, true, 0, kNow - 10, false},                       // the first attempt failed just now
      {kList, true, kNow + kDay, kNow + kDay, true},            // the clock was set back
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpdateDue(Subscription{c.address, c.enabled, c.fetched, c.tried}, kNow), c.due)
        << c.address << " fetched " << c.fetched << " tried " << c.tried;
}

// Each name starts with the lower-cased host and path words joined by "-", with leading dots
// dropped and "list-" when nothing is left. Each ends in ".txt". The same address always gives the
// same name.
TEST(AdListFiles, NamesAreSafeDistinctAndStable) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://lists.example/public/list.txt", "lists.example-public-list.txt-"},
      {"HTTPS://Lists.Example/A?B=1&c=%2F", "lists.example-a-b-1-c-2f-"},
      {"https://x.example/../../etc/passwd", "x.example-..-..-etc-passwd-"},
      {"https://.hidden/.x", "hidden-.x-"},
      {"https:///", "list-"},
  };
  for (const auto& [address, prefix] : cases) {
    const std::string name = ListFileName(address);
    EXPECT_TRUE(name.starts_with(prefix)) << name;
    EXPECT_TRUE(name.ends_with(".txt")) << name;
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_NE(name.front(), '.') << name;
    EXPECT_EQ(name, ListFileName(address));
  }
  // A 500-byte path still gives a name of at most 73 bytes.
  EXPECT_LE(ListFileName("https://x.example/" + std::string(500, 'a')).size(), 60u + 13u);
  // Addresses that clean up to the same text still get their own file.
  EXPECT_NE(ListFileName("https://x.example/a?b"), ListFileName("https://x.example/a&b"));
}

// Writing then reading gives back the same subscriptions.
TEST(AdListSection, ReadsWhatItWritesAndToleratesHandEdits) {
  const std::vector<Subscription> subs = {{kList, true, kNow, kNow + 5}, {"http://b.example/l.txt", false, 0, 0}};
  EXPECT_EQ(ReadSubscriptionSection(WriteSubscriptionSection(subs)), subs);

  // Keys ignore case, and the first entry for an index wins. Unreadable or negative times read as
  // 0, and a missing "enabled" reads as on. A repeated address is dropped, and reading stops at
  // the first missing index, so "list4" after the gap is never read.
  const IniEntries edited = {
      {"LIST0", "https://a.example/1.txt"}, {"fetched0", "12x"},  {"tried0", "-5"},
      {"list0", "https://ignored.example/"}, {"list1", "https://a.example/1.txt"},  // the same address again
      {"list2", "https://c.example/3.txt"},  {"enabled2", "0"},    {"fetched2", "99"},
      {"list4", "https://after-a-gap.example/"},
  };
  EXPECT_EQ(ReadSubscriptionSection(edited),
            (std::vector<Subscription>{{"https://a.example/1.txt", true, 0, 0}, {"https://c.example/3.txt", false, 99, 0}}));
  // A value that would break its line, or end the list, is not written as it is.
  EXPECT_EQ(WriteSubscriptionSection({{"", true, 0, 0}, {"https://x.example/\r\nlist9=evil", true, -1, 0}}),
            (IniEntries{{"list0", "https://x.example/list9=evil"}, {"enabled0", "1"}, {"fetched0", "0"}, {"tried0", "0"}}));
}

// An HTML start, even after a byte-order mark and blanks, or a control byte marks a body as not a
// list, even with a rule in it. A body with comments only, or an empty one, has no rules. Size is
// checked even against an empty converted list.
TEST(AdListDownload, RecognisesWhatIsNotAList) {
  auto check = [](std::string_view body) { return CheckDownloadedList(body, ConvertAdList(body)); };
  EXPECT_EQ(check(kGoodList), ListCheck::kGood);
  EXPECT_EQ(check("\xEF\xBB\xBF  <!DOCTYPE html><html><body>Sign in</body></html>\n||ads.example^"), ListCheck::kNotAList);
  EXPECT_EQ(check(std::string("||ads.example^\n\0\x01", 17)), ListCheck::kNotAList);
  EXPECT_EQ(check("[Adblock Plus 2.0]\n! nothing but comments\n##.ad\n"), ListCheck::kNoRules);
  EXPECT_EQ(check(""), ListCheck::kNoRules);
  EXPECT_EQ(CheckDownloadedList(std::string(kMaxListBytes + 1, 'a'), ConvertedAdList{}), ListCheck::kTooLarge);
}

// Every store here lives under the temporary folder's Config/lists, and Load with an empty
// document starts it with no subscriptions.
class AdListStore : public testing::Test {
 protected:
  AdListStore() : subs_(dir_.path() + "/Config/lists") { subs_.Load(settings::IniDocument{}); }
  TempDir dir_;
  AdListSubscriptions subs_;
};

// A stored download sets both times to its own time. Each bad body or failed download a day later
// only moves the last try. The copy is kept as it was, and the filter is still built from it.
TEST_F(AdListStore, AFailedOrDamagedUpdateKeepsTheLastGoodCopy) {
  ASSERT_TRUE(subs_.Add(kList));
  const std::string copy = subs_.StoredCopyPath(kList);
  EXPECT_EQ(std::filesystem::path(copy).parent_path(), std::filesystem::path(dir_.path() + "/Config/lists"));

  EXPECT_EQ(subs_.AcceptDownload(kList, kGoodList, kNow), AdListSubscriptions::UpdateResult::kStored);
  EXPECT_EQ(ReadFile(copy), kGoodList);
  EXPECT_EQ(subs_.subscriptions()[0], (Subscription{kList, true, kNow, kNow}));

  using R = AdListSubscriptions::UpdateResult;
  const std::pair<std::string, R> bad[] = {
      {"<html>Service unavailable</html>", R::kNotAList},
      {"! Title: Easy\n! emptied by a broken update\n", R::kNoRules},
      {std::string(kMaxListBytes + 1, '!'), R::kTooLarge},
  };
  std::int64_t when = kNow;
  for (const auto& [body, result] : bad) {
    when += kDay;
    EXPECT_EQ(subs_.AcceptDownload(kList, body, when), result);
    EXPECT_EQ(ReadFile(copy), kGoodList);
    EXPECT_EQ(subs_.subscriptions()[0], (Subscription{kList, true, kNow, when}));
  }
  when += kDay;
  EXPECT_TRUE(subs_.DownloadFailed(kList, when));
  EXPECT_EQ(subs_.subscriptions()[0], (Subscription{kList, true, kNow, when}));
  EXPECT_EQ(ReadFile(copy), kGoodList);
  // The copy is still what the filter is built from.
  ASSERT_TRUE(subs_.Rebuild());
  EXPECT_TRUE(subs_.snapshot().Blocks({"https://ads.example/a.gif", "https://x.example/", RequestKind::kImage}));
}

// The stray file has the copy's name plus a temporary suffix, as an interrupted replacement could
// leave it. Load deletes it and keeps the good copy.
TEST_F(AdListStore, LoadingClearsWhatAnInterruptedReplacementLeft) {
  ASSERT_TRUE(subs_.Add(kList));
  ASSERT_EQ(subs_.AcceptDownload(kList, kGoodList, kNow), AdListSubscriptions::UpdateResult::kStored);
  const std::string stray = subs_.StoredCopyPath(kList) + ".tavi-tmp.AbC123";
  WriteFile(stray, "||half-written");
  subs_.Load(settings::IniDocument{});
  EXPECT_FALSE(std::filesystem::exists(stray));
  EXPECT_EQ(ReadFile(subs_.StoredCopyPath(kList)), kGoodList);
}

// A regular file sits where the folder should be, so storing fails. Fetched stays 0, and the list
// remains due.
TEST_F(AdListStore, AnUnwritableFolderIsReportedAndNothingCountsAsFetched) {
  ASSERT_TRUE(subs_.Add(kList));
  ASSERT_EQ(subs_.AcceptDownload(kList, kGoodList, kNow), AdListSubscriptions::UpdateResult::kStored);
  // A file where the folder should be: nothing can be written there.
  AdListSubscriptions blocked(dir_.File("not-a-folder"));
  WriteFile(dir_.File("not-a-folder"), "x");
  blocked.Load(settings::IniDocument{});
  ASSERT_TRUE(blocked.Add(kList));
  EXPECT_EQ(blocked.AcceptDownload(kList, kGoodList, kNow), AdListSubscriptions::UpdateResult::kWriteFailed);
  EXPECT_EQ(blocked.subscriptions()[0].fetched, 0);
  // An address that was never added gives kUnknown.
  EXPECT_EQ(subs_.AcceptDownload("https://other.example/", kGoodList, kNow), AdListSubscriptions::UpdateResult::kUnknown);
}

// Add refuses other schemes, addresses with line breaks and repeats. DueAddresses lists addresses
// in the order they were added, and both lists stored at kNow are not due an hour later.
TEST_F(AdListStore, SubscriptionsComeAndGoWithTheirCopies) {
  EXPECT_FALSE(subs_.Add("file:///etc/passwd"));
  EXPECT_FALSE(subs_.Add("javascript:alert(1)"));
  EXPECT_FALSE(subs_.Add("https://x.example/\nlist1=y"));
  ASSERT_TRUE(subs_.Add(kList));
  EXPECT_FALSE(subs_.Add(kList));
  ASSERT_TRUE(subs_.Add("https://second.example/l.txt"));
  EXPECT_EQ(subs_.DueAddresses(kNow), (std::vector<std::string>{kList, "https://second.example/l.txt"}));

  ASSERT_EQ(subs_.AcceptDownload(kList, kGoodList, kNow), AdListSubscriptions::UpdateResult::kStored);
  ASSERT_EQ(subs_.AcceptDownload("https://second.example/l.txt", "/banner/*\n", kNow),
            AdListSubscriptions::UpdateResult::kStored);
  EXPECT_TRUE(subs_.DueAddresses(kNow + kHour).empty());
  ASSERT_TRUE(subs_.Rebuild());
  const AdListRequest banner{"https://cdn.example/banner/1.png", "", RequestKind::kImage};
  EXPECT_TRUE(subs_.snapshot().Blocks(banner));

  // Switched off: its copy stays but is left out of the filter.
  ASSERT_TRUE(subs_.SetEnabled("https://second.example/l.txt", false));
  EXPECT_EQ(subs_.EnabledCopies(), (std::vector<std::string>{subs_.StoredCopyPath(kList)}));
  ASSERT_TRUE(subs_.Rebuild());
  EXPECT_FALSE(subs_.snapshot().Blocks(banner));

  const std::string copy = subs_.StoredCopyPath(kList);
  ASSERT_TRUE(std::filesystem::exists(copy));
  // Remove deletes the copy, and a second Remove of the same address returns false.
  EXPECT_TRUE(subs_.Remove(kList));
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_FALSE(subs_.Remove(kList));
  ASSERT_TRUE(subs_.Rebuild());
  EXPECT_FALSE(subs_.snapshot().Blocks({"https://ads.example/", "", RequestKind::kImage}));
}

// Writer() is empty until Load has run. After that it writes the [AdLists] section into the second
// document. It replaces stale entries such as "list5", leaves other sections alone, and saves
// loaded and added subscriptions in order.
TEST(AdListSettings, TheSavePassWritesTheSectionOnlyOnceItWasRead) {
  settings::IniDocument store;
  store.Parse("[AdLists]\r\nlist0=https://a.example/l.txt\r\nfetched0=7\r\n");
  AdListSubscriptions unread("/nonexistent");
  EXPECT_FALSE(unread.Writer());

  AdListSubscriptions subs("/nonexistent");
  subs.Load(store);
  ASSERT_EQ(subs.subscriptions().size(), 1u);
  ASSERT_TRUE(subs.Add(kList));
  settings::IniDocument settingsDoc;
  settings::IniDocument filterDoc;
  filterDoc.Parse("[Filter]\r\nurl0=*ads*\r\n[AdLists]\r\nlist5=stale\r\n");
  subs.Writer()(settingsDoc, filterDoc);
  EXPECT_EQ(filterDoc.GetString("Filter", "url0"), "*ads*");
  EXPECT_EQ(filterDoc.GetString("AdLists", "list5"), "");
  AdListSubscriptions reread("/nonexistent");
  reread.Load(filterDoc);
  EXPECT_EQ(reread.subscriptions(), (std::vector<Subscription>{{"https://a.example/l.txt", true, 7, 0}, {kList, true, 0, 0}}));
}

}  // namespace
}  // namespace tavi::filter
