/*
 * Builds the explorer bar's history tree: periods, then sites, then pages. A visit's day comes
 * from the dayOf callback. PeriodKey maps it against today to a weekday key 0..6 within the
 * current Monday-based week, or 6 + n for n weeks back. SiteOf picks the host, or the
 * local-computer text for "file:" addresses. BuildHistoryTree groups everything in ordered maps
 * and sorts sites and pages, and the texts callback supplies the labels by message number.
 */
#include "favorites/HistoryTree.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "favorites/FileOps.h"
#include "commands/MessageId.h"

namespace tavi::favorites {

int64_t LocalDayNumber(int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm {};
  // If localtime_r fails, this falls back to whole UTC days, with division truncating toward zero
  // for times before 1970.
  if (!::localtime_r(&t, &tm)) return unixSeconds / 86400;
  // Days from the civil date (proleptic Gregorian calendar).
  int64_t y = tm.tm_year + 1900;
  const int64_t m = tm.tm_mon + 1;
  const int64_t d = tm.tm_mday;
  // Counts years from March so a leap day falls at a year's end. For 1970-01-01: y = 1969, era 4,
  // yoe 369, doy 306, doe 135080, and 4·146097 + 135080 − 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int WeekdayOf(int64_t dayNumber) {
  const int64_t w = (dayNumber + 4) % 7;  // 1970-01-01 was a Thursday
  // C++ "%" keeps the sign, so negative days are brought back into 0..6: day −5 gives (−1) % 7 =
  // −1, which becomes 6, a Saturday.
  return static_cast<int>(w < 0 ? w + 7 : w);
}

int PeriodKey(int64_t day, int64_t today) {
  if (day > today) day = today;
  // (weekday + 6) % 7 is the number of days since Monday, 6 for a Sunday. If today is a Wednesday,
  // weekStart is today − 2. Today − 3 gives weeks = (1 + 6) / 7 = 1, key 7; today − 10 gives 2,
  // key 8.
  const int64_t weekStart = today - (WeekdayOf(today) + 6) % 7;  // Monday
  if (day >= weekStart) return WeekdayOf(day);
  const int64_t weeks = (weekStart - day + 6) / 7;
  // Very old days are capped, so the key always fits in an int.
  return static_cast<int>(std::min<int64_t>(6 + weeks, 1 << 30));
}

std::string SiteOf(const std::string& url, const std::string& myComputer) {
  const std::string lower = LowerAscii(url.substr(0, 5));
  if (lower == "file:") return myComputer;
  // Compares the first five characters lowercased, so "https" needs no colon after it but "ftp:/"
  // needs the slash.
  if (lower != "http:" && lower != "https" && lower != "ftp:/") return {};
  std::size_t at = url.find(':');
  if (at == std::string::npos) return {};
  ++at;
  while (at < url.size() && (url[at] == '/' || url[at] == '\\')) ++at;
  std::size_t end = at;
  while (end < url.size() && url[end] != '/' && url[end] != '\\' && url[end] != '?' && url[end] != '#') ++end;
  std::string host = url.substr(at, end - at);
  // Everything up to the last "@" is cut, which removes the user name and password. A port stays
  // part of the site name.
  if (const std::size_t user = host.rfind('@'); user != std::string::npos) host.erase(0, user + 1);
  return LowerAscii(host);
}

namespace {

std::string PageText(const HistoryVisit& v) {
  if (!v.title.empty()) return v.title;
  std::string path = v.url.substr(0, v.url.find_first_of("?#"));
  while (!path.empty() && path.back() == '/') path.pop_back();
  const std::size_t slash = path.rfind('/');
  std::string segment = slash == std::string::npos ? path : path.substr(slash + 1);
  return segment.empty() ? v.url : segment;
}

bool LessNoCase(const std::string& a, const std::string& b) {
  const int c = CompareNoCase(a, b);
  // Byte order breaks ties between names equal without regard to case, so sorting stays strict and
  // repeatable.
  return c != 0 ? c < 0 : a < b;
}

}  // namespace

std::vector<HistoryPeriod> BuildHistoryTree(const std::vector<HistoryVisit>& visits, int64_t today,
                                            const std::function<int64_t(int64_t)>& dayOf,
                                            const std::function<std::string(int)>& texts) {
  const std::string myComputer = texts(messages::kMyComputer);
  // key -> site -> pages
  std::map<int, std::map<std::string, std::vector<HistoryPage>>> tree;
  for (const HistoryVisit& v : visits) {
    std::string site = SiteOf(v.url, myComputer);
    if (site.empty()) continue;
    const int key = PeriodKey(dayOf(v.lastVisit), today);
    tree[key][std::move(site)].push_back({PageText(v), v.url});
  }
  std::vector<HistoryPeriod> out;
  for (auto& [key, sites] : tree) {
    HistoryPeriod period;
    period.key = key;
    // Today's weekday gets the "today" text. Other keys from 0 to 6 take the message kSunday +
    // key.
    if (key <= 6) period.text = key == WeekdayOf(today) ? texts(messages::kToday) : texts(messages::kSunday + key);
    else if (key == 7) period.text = texts(messages::kLastWeek);
    else period.text = std::to_string(key - 6) + texts(messages::kWeeksAgo);
    for (auto& [name, pages] : sites) {
      std::sort(pages.begin(), pages.end(), [](const HistoryPage& a, const HistoryPage& b) {
        return a.text != b.text ? LessNoCase(a.text, b.text) : a.url < b.url;
      });
      period.sites.push_back({name, std::move(pages)});
    }
    // The map already yields sites in byte order. This stable sort reorders them ignoring case,
    // with byte order left as the tie-break.
    std::stable_sort(period.sites.begin(), period.sites.end(),
                     [](const HistorySite& a, const HistorySite& b) { return LessNoCase(a.name, b.name); });
    out.push_back(std::move(period));
  }
  return out;
}

}  // namespace tavi::favorites
