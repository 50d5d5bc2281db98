/*
 * Picks a profile storage folder that no other running instance holds, by taking a lock file next
 * to it. It then creates the engine profile there with a disk HTTP cache and persistent cookies.
 * The lock is kept in lock_ for the object's lifetime.
 */
#include "EngineProfile.h"

#include <QDir>

namespace tavi::qt {

EngineProfile::EngineProfile(const QString& profileFolder, const QString& cacheFolder) {
  // "Default", then "Default-2", ... : the first one no running instance holds.
  for (int n = 1; n < 100; ++n) {
    const QString name = n == 1 ? QStringLiteral("Default") : QStringLiteral("Default-%1").arg(n);
    const QString path = QDir(profileFolder).filePath(name);
    QDir().mkpath(path);
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // A stale lock time of 0 means Qt never treats an existing lock as stale. tryLock(0) gives up
    // at once, so a held folder is skipped.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
      storage_ = path;
      lock_ = std::move(lock);
      break;
    }
  }
  // If all 99 names are locked, the profile falls back to "Default" without holding a lock.
  if (storage_.isEmpty()) storage_ = QDir(profileFolder).filePath(QStringLiteral("Default"));
  profile_ = std::make_unique<QWebEngineProfile>(QStringLiteral("Tavi"));
  profile_->setPersistentStoragePath(storage_);
  // When no cache folder is given, the cache goes under the storage folder, for example
  // Default-2/Cache.
  const QString cache = cacheFolder.isEmpty() ? storage_ + QStringLiteral("/Cache") : cacheFolder;
  QDir().mkpath(cache);
  profile_->setCachePath(cache);
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  profile_->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
}

EngineProfile::~EngineProfile() = default;

}  // namespace tavi::qt
