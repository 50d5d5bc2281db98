#pragma once
#include <QString>

#include "platform/HistoryStore.h"

namespace tavi::qt {

// The pages visited in an SQLite file (Qt SQL). A file that cannot be opened
// or is damaged leaves the store empty and silent; it is never deleted.
class SqlHistoryStore : public platform::HistoryStore {
 public:
  explicit SqlHistoryStore(const QString& file);
  ~SqlHistoryStore() override;
  SqlHistoryStore(const SqlHistoryStore&) = delete;
  SqlHistoryStore& operator=(const SqlHistoryStore&) = delete;

  bool IsOpen() const { return open_; }

  void AddVisit(const std::string& url, const std::string& key) override;
  std::vector<std::string> Suggest(const std::string& keyPrefix, size_t limit) const override;
  void Clear() override;

 private:
  QString connection_;
  bool open_ = false;
};

}  // namespace tavi::qt
