/*
 * Runs each job on its own jthread kept in a list guarded by a mutex. A shared flag marks a
 * finished job, and a Running entry is destroyed only after it has been spliced out under the
 * lock.
 */
#include "output/BackgroundJobs.h"

namespace tavi::output {

void ThreadJobs::Start(std::function<void(std::stop_token)> job) {
  JoinEnded();
  const std::lock_guard lock(mutex_);
  Running& r = jobs_.emplace_back();
  // The lambda holds its own share of the flag, which stays valid after the list entry is gone.
  r.thread = std::jthread([job = std::move(job), ended = r.ended](std::stop_token stop) {
    job(stop);
    ended->store(true);
  });
}

void ThreadJobs::JoinEnded() {
  std::list<Running> ended;
  {
    const std::lock_guard lock(mutex_);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      auto next = std::next(it);
      if (it->ended->load()) ended.splice(ended.end(), jobs_, it);
      it = next;
    }
  }
  // The threads are joined as `ended` goes, outside the lock.
}

void ThreadJobs::StopAll() {
  std::list<Running> all;
  {
    const std::lock_guard lock(mutex_);
    all.splice(all.end(), jobs_);
  }
  for (Running& r : all) r.thread.request_stop();
  // Joined as `all` goes.
}

std::size_t ThreadJobs::Count() const {
  const std::lock_guard lock(mutex_);
  return jobs_.size();
}

}  // namespace tavi::output
