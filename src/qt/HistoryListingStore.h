#pragma once
#include <QString>

#include "HistoryStore.h"
#include "platform/HistoryListing.h"

namespace tavi::qt {

// The SQLite history store with the listing the history tree needs: the same
// file and table, with a "title" column added to the table when it lacks one
// (older files keep their rows; their titles are empty until visited again).
class SqlHistoryListingStore : public SqlHistoryStore, public platform::HistoryListing {
 public:
  explicit SqlHistoryListingStore(const QString& file);
  ~SqlHistoryListingStore() override;
  SqlHistoryListingStore(const SqlHistoryListingStore&) = delete;
  SqlHistoryListingStore& operator=(const SqlHistoryListingStore&) = delete;

  // The listing works (the store is open and has its title column).
  bool ListingOpen() const { return listing_; }

  std::vector<platform::HistoryRecord> ListVisits(size_t limit) const override;
  void SetTitle(const std::string& url, const std::string& title) override;
  void RemoveVisit(const std::string& url) override;

 private:
  QString connection_;
  bool listing_ = false;
};

}  // namespace tavi::qt
