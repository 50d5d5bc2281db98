#pragma once
#include <QObject>
#include <QThread>
#include <functional>
#include <mutex>
#include <string>

#include "output/QuickSave.h"

class QWebEngineProfile;

namespace tavi::qt {

class FetchNetwork;
class SharedCookieJar;

// The resources of a saved page, fetched the way the page engine's profile
// would: with the profile's cookies (the engine's cookie store is mirrored
// into a jar of our own), its user agent, the page as referrer and the
// process proxy. Qt WebEngine offers no way into the engine's disk cache, so
// every resource comes from the network again (with a transfer timeout and a
// size limit); while "Work Offline" refuses an address, it fails at once.
//
// Fetch is called from background jobs; the requests run on a network thread
// of the fetcher's own, never on the user-interface thread, and a stop
// request ends a waiting Fetch at once.
class QtResourceFetcher : public QObject, public output::ResourceFetcher {
 public:
  // `refused` says whether an address may not be fetched now (offline);
  // called from the job threads.
  QtResourceFetcher(QWebEngineProfile& profile, std::function<bool(const std::string&)> refused);
  ~QtResourceFetcher() override;

  // The engine's user agent, sent with every request.
  void SetUserAgent(const std::string& agent);

  output::FetchedResource Fetch(const std::string& address, const std::string& referrer,
                                std::stop_token stop) override;

  // Largest resource taken, in bytes.
  static constexpr qint64 kMaxResourceBytes = 256LL * 1024 * 1024;

 private:
  std::function<bool(const std::string&)> refused_;
  QThread thread_;
  FetchNetwork* network_ = nullptr;  // lives on thread_
  SharedCookieJar* jar_ = nullptr;   // owned by the network's manager, safe from any thread
  std::mutex agentMutex_;
  std::string userAgent_;
};

}  // namespace tavi::qt
