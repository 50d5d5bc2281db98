#pragma once
#include <QLockFile>
#include <QString>
#include <QWebEngineProfile>
#include <memory>

namespace tavi::qt {

// The page engine's one named, persistent profile. Its storage lives under the
// program folder; a second full instance of the same program folder gets a
// storage folder of its own, since two engines cannot share one.
class EngineProfile {
 public:
  // `cacheFolder` empty: the cache goes under the storage folder.
  EngineProfile(const QString& profileFolder, const QString& cacheFolder);
  ~EngineProfile();
  QWebEngineProfile* profile() const { return profile_.get(); }
  QString storagePath() const { return storage_; }

 private:
  QString storage_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QWebEngineProfile> profile_;
};

}  // namespace tavi::qt
