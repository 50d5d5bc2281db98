#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavi::platform {

// One page of the history as the history tree shows it.
struct HistoryRecord {
  std::string url;
  std::string title;      // empty while no title is known
  int64_t lastVisit = 0;  // seconds since 1970
};

// The history store's pages for the history tree: listing them, their titles,
// and forgetting single pages. Kept by the same store as HistoryStore.
class HistoryListing {
 public:
  virtual ~HistoryListing() = default;
  // The pages visited, most recent first, at most `limit`.
  virtual std::vector<HistoryRecord> ListVisits(size_t limit) const = 0;
  // Remembers the title of a page that has been visited; a page not in the
  // history is left out. Failures are silent.
  virtual void SetTitle(const std::string& url, const std::string& title) = 0;
  // Forgets the page (every visit of that exact address).
  virtual void RemoveVisit(const std::string& url) = 0;
};

}  // namespace tavi::platform
