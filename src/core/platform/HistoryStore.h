#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tavi::platform {

// The pages visited, kept across runs (address completion now; the history
// tree and the cleaning chores later).
class HistoryStore {
 public:
  virtual ~HistoryStore() = default;
  // Counts one visit of `url` (now) under its `key` (the text typing
  // matches, see address::CompletionKey). Failures are silent.
  virtual void AddVisit(const std::string& url, const std::string& key) = 0;
  // Visited addresses whose key starts with `keyPrefix` (compared as bytes),
  // most visited first, then most recent; at most `limit`.
  virtual std::vector<std::string> Suggest(const std::string& keyPrefix, size_t limit) const = 0;
  // Forgets every visit.
  virtual void Clear() = 0;
};

}  // namespace tavi::platform
