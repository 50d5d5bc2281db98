/*
 * Opens a second Qt connection to the SQLite file the base store already opened, adds a title
 * column to "visits" when the table lacks one, and then lists, retitles and removes visits through
 * that connection. Each query method returns early, or returns an empty list, unless the
 * constructor confirmed the title column, so a base store that failed to open or a failed ALTER
 * leaves the listing inert.
 */
#include "HistoryListingStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <atomic>

#include "QtPlatform.h"

namespace tavi::qt {

namespace {
// Numbers each store's connection, e.g. the first is "tavi-history-listing-1". The word "listing"
// keeps these names apart from the base store's "tavi-history-N" names.
std::atomic<int> g_listingConnections{0};

bool HasTitleColumn(QSqlDatabase& db) { return db.record(QStringLiteral("visits")).contains(QStringLiteral("title")); }
}  // namespace

SqlHistoryListingStore::SqlHistoryListingStore(const QString& file)
    : SqlHistoryStore(file), connection_(QStringLiteral("tavi-history-listing-%1").arg(++g_listingConnections)) {
  // A second connection is added only when the base store created its table; otherwise listing_
  // stays false and the destructor finds no connection to remove.
  if (!IsOpen()) return;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db.setDatabaseName(file);
  if (!db.open()) return;
  if (!HasTitleColumn(db)) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("ALTER TABLE visits ADD COLUMN title TEXT NOT NULL DEFAULT ''"));
  }
  // The column is looked up again rather than trusting the ALTER, so listing_ is true only when
  // the column now exists.
  listing_ = HasTitleColumn(db);
}

SqlHistoryListingStore::~SqlHistoryListingStore() {
  if (!QSqlDatabase::contains(connection_)) return;
  {
    // The handle lives in its own scope so it is gone before removeDatabase, which expects no open
    // handles to the connection.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

std::vector<platform::HistoryRecord> SqlHistoryListingStore::ListVisits(size_t limit) const {
  std::vector<platform::HistoryRecord> out;
  // Newest visits come first, at most `limit` rows. A zero limit returns an empty list without
  // running a query.
  if (!listing_ || limit == 0) return out;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare(QStringLiteral("SELECT url, title, last FROM visits ORDER BY last DESC LIMIT ?"));
  q.addBindValue(static_cast<qlonglong>(limit));
  if (!q.exec()) return out;
  while (q.next())
    out.push_back({FromQ(q.value(0).toString()), FromQ(q.value(1).toString()), q.value(2).toLongLong()});
  return out;
}

void SqlHistoryListingStore::SetTitle(const std::string& url, const std::string& title) {
  if (!listing_) return;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare(QStringLiteral("UPDATE visits SET title = ? WHERE url = ?"));
  q.addBindValue(ToQ(title));
  q.addBindValue(ToQ(url));
  q.exec();
}

void SqlHistoryListingStore::RemoveVisit(const std::string& url) {
  if (!listing_) return;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare(QStringLiteral("DELETE FROM visits WHERE url = ?"));
  q.addBindValue(ToQ(url));
  q.exec();
}

}  // namespace tavi::qt
