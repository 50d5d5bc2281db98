/*
 * Runs ad-list refresh rounds in two phases. StartRound fetches the due addresses on a jthread and
 * posts the results to the user-interface thread. There RoundFetched stores them in the
 * subscriptions, and when a copy was stored or a rebuild was asked for, it starts a second thread
 * that builds the filter and posts it back to be published. busy_ allows one round at a time;
 * requests made meanwhile merge into one follow-up round, which Published starts. Posted callbacks
 * hold a weak pointer to alive_, so once Stop resets it they do nothing.
 */
#include "app/AdListUpdates.h"

#include <utility>

namespace tavi::app {

AdListUpdates::AdListUpdates(Deps deps) : d_(std::move(deps)) {}

AdListUpdates::~AdListUpdates() { Stop(); }

void AdListUpdates::Start() {
  started_ = true;
  StartRound(true);
}

void AdListUpdates::ListsChanged() {
  if (started_) StartRound(true);
}

void AdListUpdates::Tick() {
  if (!started_ || busy_) return;
  // The status timer ticks several times a second; lists come due by the hour.
  const int64_t now = d_.clock.UnixSeconds();
  // When the clock has gone backwards (now below lastCheck_), the check happens at once instead of
  // waiting.
  if (now >= lastCheck_ && now - lastCheck_ < kCheckIntervalSeconds) return;
  lastCheck_ = now;
  if (!d_.lists.DueAddresses(now).empty()) StartRound(false);
}

void AdListUpdates::Stop() {
  stopped_ = true;
  // alive_ is reset first, so callbacks already posted do nothing when they run.
  alive_.reset();
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

void AdListUpdates::JoinRound() {
  if (thread_.joinable()) thread_.join();
}

// Phase one, on the round's thread: every due list is fetched in turn.
void AdListUpdates::StartRound(bool rebuild) {
  if (stopped_) return;
  if (busy_) {
    another_ = true;
    // Requests made during a round merge into one, and any rebuild request among them makes that
    // round rebuild.
    anotherRebuilds_ = anotherRebuilds_ || rebuild;
    return;
  }
  busy_ = true;
  // busy_ was false, so the previous round has posted its last result; its thread is joined before
  // being replaced.
  if (thread_.joinable()) thread_.join();  // the last round's thread has finished its work
  // The due list is read here on the user-interface thread, so the round's thread never touches
  // the subscriptions.
  std::vector<std::string> due = d_.lists.DueAddresses(d_.clock.UnixSeconds());
  std::weak_ptr<int> alive = alive_;
  thread_ = std::jthread([this, alive, due = std::move(due), rebuild, fetch = d_.fetch,
                          &poster = d_.poster](std::stop_token stop) {
    std::vector<Fetched> results;
    for (const std::string& address : due) {
      if (stop.stop_requested()) break;
      // When no fetch callback is set, every list counts as failed.
      results.push_back({address, fetch ? fetch(address, stop) : std::nullopt});
    }
    // A stopped round posts nothing.
    if (stop.stop_requested()) return;
    poster.Post([this, alive, results = std::move(results), rebuild]() mutable {
      if (alive.lock()) RoundFetched(std::move(results), rebuild);
    });
  });
}

// Phase two, on the user-interface thread: what arrived is stored; when a
// copy changed (or the caller asked for it) the filter is rebuilt on the
// round's thread and published.
void AdListUpdates::RoundFetched(std::vector<Fetched> results, bool rebuild) {
  const int64_t now = d_.clock.UnixSeconds();
  bool changedSettings = false;
  for (const Fetched& r : results) {
    if (!r.body) {
      // DownloadFailed reports whether it changed stored settings, and the OR keeps any earlier
      // change.
      changedSettings = d_.lists.DownloadFailed(r.address, now) || changedSettings;
      d_.log.Write(platform::LogLevel::Warning, "filter", "the ad list " + r.address + " could not be fetched");
      continue;
    }
    using Result = filter::AdListSubscriptions::UpdateResult;
    const Result result = d_.lists.AcceptDownload(r.address, *r.body, now);
    if (result == Result::kUnknown) continue;  // unsubscribed meanwhile
    changedSettings = true;
    if (result == Result::kStored) {
      // A stored copy forces a rebuild even when the round was not asked for one.
      rebuild = true;
    } else {
      static constexpr const char* kWhy[] = {"", "it is too large", "it is not a list", "it has no rule Tavi applies",
                                             "it could not be written"};
      d_.log.Write(platform::LogLevel::Warning, "filter",
                   "the ad list " + r.address + " was not updated: " + kWhy[static_cast<int>(result)]);
    }
  }
  if (changedSettings && d_.settingsChanged) d_.settingsChanged();
  if (!rebuild) {
    Published();
    return;
  }
  // The fetch thread has already posted, so this join only waits for it to return.
  if (thread_.joinable()) thread_.join();
  std::weak_ptr<int> alive = alive_;
  // The enabled copies' paths are read on the user-interface thread and handed to the build
  // thread.
  thread_ = std::jthread([this, alive, paths = d_.lists.EnabledCopies(), &poster = d_.poster](std::stop_token stop) {
    std::shared_ptr<const filter::AdListFilter> built;
    bool ok = true;
    try {
      built = filter::BuildFilter(paths);
    } catch (const std::exception&) {
      ok = false;  // out of memory: the published filter stays
    }
    if (stop.stop_requested()) return;
    poster.Post([this, alive, built = std::move(built), ok]() mutable {
      if (!alive.lock()) return;
      if (ok) d_.lists.Publish(std::move(built));
      else d_.log.Write(platform::LogLevel::Warning, "filter", "the ad lists could not be read into memory");
      Published();
    });
  });
}

void AdListUpdates::Published() {
  busy_ = false;
  // A round asked for meanwhile starts now, using the merged rebuild flag.
  if (!another_) return;
  another_ = false;
  const bool rebuild = anotherRebuilds_;
  anotherRebuilds_ = false;
  StartRound(rebuild);
}

}  // namespace tavi::app
