/*
 * Serves a hand-set list of history records. ListVisits returns a copy sorted newest visit first
 * and cut to `limit`. SetTitle retitles every record with that URL. RemoveVisit logs the URL in
 * `removed` and drops all records that match it.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/HistoryListing.h"

namespace tavi::fakes {

// The history tree's pages, set by hand; removals are recorded.
class FakeHistoryListing : public platform::HistoryListing {
 public:
  std::vector<platform::HistoryRecord> ListVisits(size_t limit) const override {
    std::vector<platform::HistoryRecord> out = records;
    // stable_sort keeps records with equal lastVisit in the order they have in `records`.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.lastVisit > b.lastVisit; });
    if (out.size() > limit) out.resize(limit);
    return out;
  }
  void SetTitle(const std::string& url, const std::string& title) override {
    for (auto& r : records)
      if (r.url == url) r.title = title;
  }
  void RemoveVisit(const std::string& url) override {
    removed.push_back(url);
    std::erase_if(records, [&](const auto& r) { return r.url == url; });
  }

  std::vector<platform::HistoryRecord> records;
  std::vector<std::string> removed;
};

}  // namespace tavi::fakes
