#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The history tree of the explorer bar: visited pages grouped by period
// (today, the other days of this week, last week, n weeks ago) and site.
namespace tavi::favorites {

// One visited page, as the history store keeps it.
struct HistoryVisit {
  std::string url;
  std::string title;       // empty when not known
  int64_t lastVisit = 0;   // seconds since 1970 (the later of last visit and last update)
};

struct HistoryPage {
  std::string text;  // the title, or the address's last path segment
  std::string url;
  bool operator==(const HistoryPage&) const = default;
};
struct HistorySite {
  std::string name;  // the host, or "My Computer"
  std::vector<HistoryPage> pages;
  bool operator==(const HistorySite&) const = default;
};
struct HistoryPeriod {
  int key = 0;  // days of this week 0 (Sunday)..6, last week 7, n weeks ago 6 + n
  std::string text;
  std::vector<HistorySite> sites;
  bool operator==(const HistoryPeriod&) const = default;
};

// The local calendar day of a time, as days since 1970-01-01.
int64_t LocalDayNumber(int64_t unixSeconds);
// The weekday of a day number, 0 = Sunday.
int WeekdayOf(int64_t dayNumber);

// The period key of a visit on `day` seen on `today` (both day numbers). The
// week starts on Monday. A day after today counts as today.
int PeriodKey(int64_t day, int64_t today);

// The site of an address: the host of "http:", "https" and "ftp:/"
// addresses (without user name, password or path), `myComputer` for
// "file:" addresses, empty for other schemes (not shown).
std::string SiteOf(const std::string& url, const std::string& myComputer);

// Builds the tree: periods by key, sites and pages by name without regard to
// case. `dayOf` turns a visit's time into its day number (LocalDayNumber on
// the desktop), `texts` answers message numbers.
std::vector<HistoryPeriod> BuildHistoryTree(const std::vector<HistoryVisit>& visits, int64_t today,
                                            const std::function<int64_t(int64_t)>& dayOf,
                                            const std::function<std::string(int)>& texts);

}  // namespace tavi::favorites
