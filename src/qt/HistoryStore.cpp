/*
 * Keeps one row per URL in an SQLite "visits" table, using a named Qt SQL connection of its own,
 * with a visit count and the last visit time in seconds since the epoch. AddVisit inserts or
 * updates the row, Suggest ranks URLs whose key starts with a prefix by count and then recency,
 * and Clear empties the table. open_ is set only when both schema statements succeed, and until
 * then every method does nothing or returns an empty list.
 */
#include "HistoryStore.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>

#include "QtPlatform.h"

namespace tavi::qt {

namespace {
// Gives each store a unique connection name, e.g. "tavi-history-1", so two stores in one process
// never share a connection.
std::atomic<int> g_connections{0};
}

SqlHistoryStore::SqlHistoryStore(const QString& file)
    : connection_(QStringLiteral("tavi-history-%1").arg(++g_connections)) {
  // Without the SQLite driver no connection is added, so IsOpen stays false and the destructor has
  // nothing to close.
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) return;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(file);
    if (db.open()) {
      QSqlQuery q(db);
      open_ = q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS visits (url TEXT PRIMARY KEY, key TEXT NOT NULL, "
                                    "count INTEGER NOT NULL DEFAULT 0, last INTEGER NOT NULL DEFAULT 0)")) &&
              q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS visits_key ON visits (key)"));
    }
  }
}

SqlHistoryStore::~SqlHistoryStore() {
  if (!QSqlDatabase::contains(connection_)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

void SqlHistoryStore::AddVisit(const std::string& url, const std::string& key) {
  if (!open_) return;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  // For a URL already stored, the row is kept: count rises by one, and last and key take the new
  // values. A new URL starts with count 1.
  q.prepare(QStringLiteral("INSERT INTO visits (url, key, count, last) VALUES (?, ?, 1, ?) "
                           "ON CONFLICT(url) DO UPDATE SET count = count + 1, last = excluded.last, key = excluded.key"));
  q.addBindValue(ToQ(url));
  q.addBindValue(ToQ(key));
  q.addBindValue(QDateTime::currentSecsSinceEpoch());
  q.exec();
}

std::vector<std::string> SqlHistoryStore::Suggest(const std::string& keyPrefix, size_t limit) const {
  std::vector<std::string> out;
  if (!open_ || limit == 0) return out;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  // The key range [prefix, prefix + U+10FFFF) holds every key starting with the prefix.
  q.prepare(QStringLiteral("SELECT url FROM visits WHERE key >= ? AND key < ? ORDER BY count DESC, last DESC LIMIT ?"));
  const QString prefix = ToQ(keyPrefix);
  q.addBindValue(prefix);
  // Example: the prefix "ab" matches "ab" and "abc" but not "ac", and an empty prefix matches
  // every key below U+10FFFF.
  q.addBindValue(prefix + QString::fromUcs4(U"\U0010FFFF"));
  q.addBindValue(static_cast<qlonglong>(limit));
  if (!q.exec()) return out;
  while (q.next()) out.push_back(FromQ(q.value(0).toString()));
  return out;
}

void SqlHistoryStore::Clear() {
  if (!open_) return;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  // Deletes every row but keeps the table and index, so the store stays open.
  q.exec(QStringLiteral("DELETE FROM visits"));
}

}  // namespace tavi::qt
