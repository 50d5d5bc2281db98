/*
 * The fetcher copies the profile's cookie store into a locked jar. Each Fetch checks the address,
 * fills a shared FetchRequest, queues FetchNetwork::Start onto the fetcher's thread and blocks on
 * the request's condition variable. The network side sends a GET through a manager it creates
 * lazily, collects the body and calls Finish. A stop request sets `cancelled`, wakes the waiter
 * and queues an abort of the reply. The jar and the FetchRequest, whose mutex guards `done`,
 * `cancelled` and `result`, are the state both threads touch.
 */
#include "QtResourceFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <condition_variable>
#include <memory>

namespace tavi::qt {

namespace {
// Handed to setTransferTimeout: a reply that moves no data for 30 seconds is aborted by Qt.
constexpr int kTransferTimeoutMs = 30000;
}

// A cookie jar used from the network thread and fed from the user-interface
// thread: every access takes the lock.
class SharedCookieJar : public QNetworkCookieJar {
 public:
  QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override {
    const std::lock_guard lock(mutex_);
    return QNetworkCookieJar::cookiesForUrl(url);
  }
  bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override {
    const std::lock_guard lock(mutex_);
    return QNetworkCookieJar::setCookiesFromUrl(cookies, url);
  }
  bool insertCookie(const QNetworkCookie& cookie) override {
    const std::lock_guard lock(mutex_);
    return QNetworkCookieJar::insertCookie(cookie);
  }
  bool updateCookie(const QNetworkCookie& cookie) override {
    const std::lock_guard lock(mutex_);
    return QNetworkCookieJar::updateCookie(cookie);
  }
  bool deleteCookie(const QNetworkCookie& cookie) override {
    const std::lock_guard lock(mutex_);
    return QNetworkCookieJar::deleteCookie(cookie);
  }

 private:
  mutable std::recursive_mutex mutex_;  // the base class's calls come back through the overrides
};

// One request, shared by the waiting job and the network thread.
struct FetchRequest {
  QUrl url;
  QByteArray referrer;
  QByteArray userAgent;
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  bool cancelled = false;
  output::FetchedResource result;
  QPointer<QNetworkReply> reply;  // network thread only

  // The first call wins: `done` makes a later call, such as `finished` after an abort, leave the
  // result as it is. The notify comes after the lock is released, so the woken waiter can take it
  // at once.
  void Finish(output::FetchedResource r) {
    {
      const std::lock_guard lock(mutex);
      if (done) return;
      done = true;
      result = std::move(r);
    }
    answered.notify_all();
  }
};

// The network side: lives on the fetcher's thread.
class FetchNetwork : public QObject {
 public:
  explicit FetchNetwork(SharedCookieJar* jar) : jar_(jar) {}

  // Runs on the network thread through a queued call. The cancelled check means a Fetch stopped
  // before the call arrived never sends a request. The manager is made here, on first use, so that
  // it belongs to the network thread.
  void Start(const std::shared_ptr<FetchRequest>& request) {
    {
      const std::lock_guard lock(request->mutex);
      if (request->cancelled) return;
    }
    if (!manager_) {
      manager_ = new QNetworkAccessManager(this);
      manager_->setCookieJar(jar_);
    }
    QNetworkRequest r(request->url);
    r.setTransferTimeout(kTransferTimeoutMs);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!request->userAgent.isEmpty()) r.setHeader(QNetworkRequest::UserAgentHeader, request->userAgent);
    if (!request->referrer.isEmpty()) r.setRawHeader("Referer", request->referrer);
    QNetworkReply* reply = manager_->get(r);
    request->reply = reply;
    auto body = std::make_shared<QByteArray>();
    // The body grows with each readyRead. Once it passes kMaxResourceBytes (a 300 MiB reply passes
    // 256 MiB partway), the reply is aborted and `finished` then reports an error.
    connect(reply, &QNetworkReply::readyRead, this, [reply, body] {
      body->append(reply->readAll());
      if (body->size() > QtResourceFetcher::kMaxResourceBytes) reply->abort();
    });
    // Also runs after an abort, so every sent request reaches Finish. A non-HTTP reply has status
    // 0 and any status outside 200–299 (304, 404) gives a not-ok result with no content.
    connect(reply, &QNetworkReply::finished, this, [reply, body, request] {
      body->append(reply->readAll());
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      output::FetchedResource r;
      r.ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
             body->size() <= QtResourceFetcher::kMaxResourceBytes;
      if (r.ok) r.content.assign(body->constData(), static_cast<std::size_t>(body->size()));
      request->Finish(std::move(r));
      reply->deleteLater();
    });
  }

  // Runs on the network thread. The QPointer is null if Start sent nothing or the reply was
  // already deleted by deleteLater.
  static void Abort(const std::shared_ptr<FetchRequest>& request) {
    if (request->reply) request->reply->abort();
  }

 private:
  SharedCookieJar* jar_;
  QNetworkAccessManager* manager_ = nullptr;
};

// The network object moves to the thread before it starts. The cookie connections run on this
// object's thread and write the jar while the manager reads it on the network thread, which is why
// the jar locks. loadAllCookies emits cookieAdded for the stored cookies, so the jar starts
// filled.
QtResourceFetcher::QtResourceFetcher(QWebEngineProfile& profile, std::function<bool(const std::string&)> refused)
    : refused_(std::move(refused)), jar_(new SharedCookieJar) {
  thread_.setObjectName(QStringLiteral("tavi-fetch"));
  network_ = new FetchNetwork(jar_);
  network_->moveToThread(&thread_);
  thread_.start();
  // The engine's cookies as they are and as they change.
  QWebEngineCookieStore* store = profile.cookieStore();
  SharedCookieJar* jar = jar_;
  connect(store, &QWebEngineCookieStore::cookieAdded, this, [jar](const QNetworkCookie& c) { jar->insertCookie(c); });
  connect(store, &QWebEngineCookieStore::cookieRemoved, this, [jar](const QNetworkCookie& c) { jar->deleteCookie(c); });
  store->loadAllCookies();
}

QtResourceFetcher::~QtResourceFetcher() {
  FetchNetwork* network = network_;
  // The blocking queued delete runs FetchNetwork's destructor, with its child manager, on its own
  // thread. It must come before quit: once the loop has ended, the call would never run and this
  // would wait forever.
  QMetaObject::invokeMethod(network, [network] { delete network; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  delete jar_;
}

void QtResourceFetcher::SetUserAgent(const std::string& agent) {
  const std::lock_guard lock(agentMutex_);
  userAgent_ = agent;
}

// Invalid or non-HTTP(S) addresses, refused addresses and a stop already requested all return a
// default FetchedResource without touching the network.
output::FetchedResource QtResourceFetcher::Fetch(const std::string& address, const std::string& referrer,
                                                 std::stop_token stop) {
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return {};
  if (refused_ && refused_(address)) return {};
  if (stop.stop_requested()) return {};

  auto request = std::make_shared<FetchRequest>();
  request->url = url;
  // Only an HTTP(S) referrer is sent, with its fragment and user name and password removed.
  if (referrer.rfind("http:", 0) == 0 || referrer.rfind("https:", 0) == 0)
    request->referrer = QUrl(QString::fromStdString(referrer)).toEncoded(QUrl::RemoveFragment | QUrl::RemoveUserInfo);
  {
    const std::lock_guard lock(agentMutex_);
    request->userAgent = QByteArray::fromStdString(userAgent_);
  }
  FetchNetwork* network = network_;
  QMetaObject::invokeMethod(network, [network, request] { network->Start(request); }, Qt::QueuedConnection);

  // If stop was already requested, the callback runs at once in this constructor. Either way, the
  // flag is set under the request's lock so the waiting predicate sees it.
  std::stop_callback onStop(stop, [request] {
    {
      const std::lock_guard lock(request->mutex);
      request->cancelled = true;
    }
    request->answered.notify_all();
  });
  std::unique_lock lock(request->mutex);
  request->answered.wait(lock, [&] { return request->done || request->cancelled; });
  // `done` is checked first: a result that arrived together with a stop is still returned.
  if (request->done) return std::move(request->result);
  lock.unlock();
  // The shared_ptr held by the queued lambda keeps the request alive after Fetch has returned.
  QMetaObject::invokeMethod(network, [request] { FetchNetwork::Abort(request); }, Qt::QueuedConnection);
  return {};
}

}  // namespace tavi::qt
