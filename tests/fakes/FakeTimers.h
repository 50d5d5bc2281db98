#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Poster.h"
#include "platform/Timers.h"

namespace tavi::fakes {

// Timers fired by hand: Fire(id) delivers one tick; Advance(ms) delivers every
// tick that falls due, in time order.
class FakeTimers : public platform::Timers {
 public:
  struct Entry { int periodMs; long long dueMs; };

  void SetTimer(platform::TimerSink& sink, int id, int periodMs) override {
    timers_[{&sink, id}] = Entry{periodMs, nowMs_ + periodMs};
  }
  void KillTimer(platform::TimerSink& sink, int id) override { timers_.erase({&sink, id}); }
  void KillAll(platform::TimerSink& sink) override {
    std::erase_if(timers_, [&](const auto& kv) { return kv.first.first == &sink; });
  }

  bool IsRunning(const platform::TimerSink& sink, int id) const {
    return timers_.count({const_cast<platform::TimerSink*>(&sink), id}) != 0;
  }
  int PeriodOf(const platform::TimerSink& sink, int id) const {
    auto it = timers_.find({const_cast<platform::TimerSink*>(&sink), id});
    return it == timers_.end() ? -1 : it->second.periodMs;
  }
  // Delivers one tick of a running timer now.
  bool Fire(platform::TimerSink& sink, int id) {
    if (!timers_.count({&sink, id})) return false;
    sink.OnTimer(id);
    return true;
  }
  void Advance(long long ms) {
    const long long end = nowMs_ + ms;
    for (;;) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.dueMs <= end && (next == timers_.end() || it->second.dueMs < next->second.dueMs)) next = it;
      if (next == timers_.end()) break;
      auto key = next->first;
      nowMs_ = next->second.dueMs;
      next->second.dueMs += std::max(1, next->second.periodMs);
      key.first->OnTimer(key.second);
    }
    nowMs_ = end;
  }

 private:
  std::map<std::pair<platform::TimerSink*, int>, Entry> timers_;
  long long nowMs_ = 0;
};

// Posted tasks wait until RunPosted(). Like the program's poster, Post may be
// called from any thread (background jobs post their results back).
class FakePoster : public platform::Poster {
 public:
  void Post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  size_t Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }
  // Runs queued tasks (and those they post) until the queue is empty.
  void RunPosted() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return;
        task = std::move(queue_.front());
        queue_.erase(queue_.begin());
      }
      task();
    }
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

// Runs jobs inline.
class InlineWorker : public platform::Worker {
 public:
  void Run(std::function<void()> job) override { ++jobs; job(); }
  void WaitIdle() override {}
  int jobs = 0;
};

}  // namespace tavi::fakes
