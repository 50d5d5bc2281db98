#pragma once

// Keeps the subscribed ad lists current: builds the published filter from the
// stored copies at start, fetches the lists that are due (at most daily, see
// filter::UpdateDue) in the background, stores what arrives and publishes a
// filter rebuilt from the new copies. One round runs at a time, on a thread
// of its own, so a slow server never holds up the user-interface thread or
// the program's worker; the subscriptions themselves are only touched on the
// user-interface thread (results come back through the poster).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "filter/AdListSubscriptions.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Poster.h"

namespace tavi::app {

class AdListUpdates {
 public:
  // The body of `address` (fetched with the browsing profile), or nothing
  // when it could not be fetched. Runs on the round's thread; returns soon
  // after `stop` is requested.
  using Fetch = std::function<std::optional<std::string>(const std::string& address, std::stop_token stop)>;

  struct Deps {
    filter::AdListSubscriptions& lists;
    platform::Poster& poster;
    const platform::Clock& clock;
    platform::Log& log;
    Fetch fetch;
    std::function<void()> settingsChanged;  // a subscription's times or list changed
  };

  explicit AdListUpdates(Deps deps);
  ~AdListUpdates();
  AdListUpdates(const AdListUpdates&) = delete;
  AdListUpdates& operator=(const AdListUpdates&) = delete;

  // The subscriptions were read: the filter is built from the stored copies,
  // then what is due is fetched.
  void Start();
  // Subscriptions were added, removed, switched on or off: the filter is
  // rebuilt and new lists fetched.
  void ListsChanged();
  // Periodic check (looks at most once a minute): fetches what has come due
  // since the last round.
  void Tick();
  // Ends the round in progress (fetches give up) and waits for its thread.
  void Stop();

  bool Busy() const { return busy_; }
  // Waits for the round's thread (tests; the results still arrive through
  // the poster).
  void JoinRound();

 private:
  struct Fetched {
    std::string address;
    std::optional<std::string> body;
  };
  void StartRound(bool rebuild);
  void RoundFetched(std::vector<Fetched> results, bool rebuild);
  void Published();

  static constexpr int64_t kCheckIntervalSeconds = 60;

  Deps d_;
  int64_t lastCheck_ = 0;  // when Tick last looked for due lists
  std::jthread thread_;
  bool busy_ = false;
  bool started_ = false;
  bool stopped_ = false;
  bool another_ = false;         // a round was asked for while one ran
  bool anotherRebuilds_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tavi::app
