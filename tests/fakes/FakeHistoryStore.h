/*
 * Keeps visits in a map keyed by URL. Each AddVisit bumps that URL's count, overwrites its key and
 * stamps it from a private counter that only grows. Suggest keeps the visits whose key starts with
 * the prefix, orders them, and returns at most `limit` URLs.
 */
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/HistoryStore.h"

namespace tavi::fakes {

// Visits in memory; suggestions by visit count, then by the latest visit.
class FakeHistoryStore : public platform::HistoryStore {
 public:
  void AddVisit(const std::string& url, const std::string& key) override {
    Visit& v = visits[url];
    v.key = key;
    ++v.count;
    v.stamp = ++clock_;
  }
  std::vector<std::string> Suggest(const std::string& keyPrefix, size_t limit) const override {
    std::vector<std::pair<std::string, Visit>> hits;
    for (const auto& [url, v] : visits)
      if (v.key.compare(0, keyPrefix.size(), keyPrefix) == 0) hits.emplace_back(url, v);
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
      // Example: a URL visited twice outranks one visited once but later; at equal counts, the
      // higher stamp (the later visit) comes first.
      return a.second.count != b.second.count ? a.second.count > b.second.count : a.second.stamp > b.second.stamp;
    });
    std::vector<std::string> out;
    for (const auto& h : hits)
      if (out.size() < limit) out.push_back(h.first);
    return out;
  }
  void Clear() override { visits.clear(); }

  struct Visit {
    std::string key;
    int count = 0;
    int stamp = 0;
  };
  std::map<std::string, Visit> visits;

 private:
  int clock_ = 0;
};

}  // namespace tavi::fakes
