#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "FavoritesTestSupport.h"
#include "favorites/FolderTree.h"
#include "favorites/HistoryTree.h"
#include "commands/MessageId.h"

using namespace tavi::favorites;
using namespace tavi::favorites::testing;

namespace {

constexpr int64_t kWednesday = 19858;  // 2024-05-15

TEST(HistoryTree, PeriodsWeekFromMonday) {
  ASSERT_EQ(WeekdayOf(kWednesday), 3);
  struct Case {
    int64_t day, today;
    int key;
  } cases[] = {
      {kWednesday, kWednesday, 3},       // today
      {kWednesday - 2, kWednesday, 1},   // Monday of this week
      {kWednesday - 3, kWednesday, 7},   // the Sunday before: last week
      {kWednesday - 9, kWednesday, 7},   // Monday of last week
      {kWednesday - 10, kWednesday, 8},  // 2 weeks ago
      {kWednesday - 100, kWednesday, 6 + 14},  // (98 + 6) / 7 weeks
      {kWednesday + 5, kWednesday, 3},   // a day after today counts as today
      {kWednesday + 4, kWednesday + 4, 0},      // a Sunday is the last day of its week
      {kWednesday - 2, kWednesday + 4, 1},      // ... which began on the Monday
      {kWednesday - 3, kWednesday + 4, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(PeriodKey(c.day, c.today), c.key) << c.day - c.today;

  std::tm noon {};
  noon.tm_year = 2024 - 1900;
  noon.tm_mon = 4;
  noon.tm_mday = 15;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  EXPECT_EQ(LocalDayNumber(static_cast<int64_t>(std::mktime(&noon))), kWednesday);
}

TEST(HistoryTree, Sites) {
  struct Case {
    const char* url;
    const char* site;
  } cases[] = {
      {"http://user:secret@Example.com:8080/x?y", "example.com:8080"},
      {"https://a.b/", "a.b"},
      {"HTTP://X", "x"},
      {"ftp://files/pub", "files"},
      {"file:///home/u/page.html", "My Computer"},
      {"about:blank", ""},
      {"javascript:alert(1)", ""},
      {"ftp:x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SiteOf(c.url, "My Computer"), c.site) << c.url;
}

TEST(HistoryTree, GroupsByPeriodAndSite) {
  const std::vector<HistoryVisit> visits = {
      {"http://b.org/news/today.html", "", kWednesday},
      {"http://a.org/", "A home", kWednesday},
      {"http://a.org/z", "zed", kWednesday},
      {"http://a.org/older", "Older", kWednesday - 20},
      {"file:///tmp/x.html", "", kWednesday - 1},
      {"about:blank", "", kWednesday},
      {"https://c.org/q?x=/y", "", kWednesday - 3},
  };
  const auto texts = [](int n) {
    switch (n) {
      case tavi::messages::kToday: return std::string("Today");
      case tavi::messages::kLastWeek: return std::string("Last Week");
      case tavi::messages::kWeeksAgo: return std::string(" Weeks ago");
      case tavi::messages::kMyComputer: return std::string("My Computer");
      default: return "day" + std::to_string(n);
    }
  };
  const auto tree = BuildHistoryTree(visits, kWednesday, [](int64_t t) { return t; }, texts);
  const std::vector<HistoryPeriod> expected = {
      {2, "day147", {{"My Computer", {{"x.html", "file:///tmp/x.html"}}}}},  // Tuesday
      {3, "Today", {{"a.org", {{"A home", "http://a.org/"}, {"zed", "http://a.org/z"}}},
                    {"b.org", {{"today.html", "http://b.org/news/today.html"}}}}},
      {7, "Last Week", {{"c.org", {{"q", "https://c.org/q?x=/y"}}}}},
      {9, "3 Weeks ago", {{"a.org", {{"Older", "http://a.org/older"}}}}},
  };
  EXPECT_EQ(tree, expected);
}

TEST(FolderTree, FileTypesAndClicks) {
  const std::string longName(64, 'a');  // outlives the table that points into it
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.htm", "a.htm", true},   {"*.htm", "A.HTM", true}, {"*.htm", "a.html", false}, {"*.ht?", "a.htx", true},
      {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYc d", false}, {"*", "", true},          {"?", "", false},
      {"*a*a*a*a*a*b", longName.c_str(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;

  const FileTypeFilter filter("*.htm;*.html;*.shtm;*.shtml;*.mht;*.txt;");
  EXPECT_EQ(filter.patterns().size(), 6u);
  EXPECT_TRUE(filter.Matches("notes.TXT"));
  EXPECT_FALSE(filter.Matches("image.png"));
  EXPECT_TRUE(FileTypeFilter("*.htm").Matches("a.htm"));  // no trailing ";"

  TempDir dir;
  Put(dir.File("b.html"), "");
  Put(dir.File("a.png"), "");
  Put(dir.File(".hidden.html"), "");
  Put(dir.File("run.exe"), "");
  std::filesystem::create_directories(dir.File("zdir"));
  EXPECT_EQ(ReadFolderTree(dir.path(), filter, false),
            (std::vector<FolderTreeEntry>{{"zdir", dir.File("zdir/"), true}, {"b.html", dir.File("b.html"), false}}));
  EXPECT_EQ(ReadFolderTree(dir.path(), filter, true).size(), 3u);

  EXPECT_EQ(DecideFolderTreeClick(dir.File("zdir")), FolderTreeClick::Toggle);
  EXPECT_EQ(DecideFolderTreeClick(dir.File("b.html")), FolderTreeClick::OpenPage);
  EXPECT_EQ(DecideFolderTreeClick(dir.File("run.exe")), FolderTreeClick::StartFile);
  EXPECT_EQ(DecideFolderTreeClick(dir.File("gone")), FolderTreeClick::NotFound);
}

}  // namespace
