#pragma once
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

// Jobs that run away from the user-interface thread (Quick Save, copying a
// picture): each gets a stop token and must end soon after a stop is asked.

namespace tavi::output {

class BackgroundJobs {
 public:
  virtual ~BackgroundJobs() = default;
  // Starts `job`; it may run at once, on a thread of its own.
  virtual void Start(std::function<void(std::stop_token)> job) = 0;
  // Asks every running job to stop and waits until they have ended.
  virtual void StopAll() = 0;
};

// One thread per job. Threads of ended jobs are joined at the next start (and
// at StopAll); the destructor stops and joins what is left.
class ThreadJobs : public BackgroundJobs {
 public:
  ThreadJobs() = default;
  ~ThreadJobs() override { StopAll(); }
  ThreadJobs(const ThreadJobs&) = delete;
  ThreadJobs& operator=(const ThreadJobs&) = delete;

  void Start(std::function<void(std::stop_token)> job) override;
  void StopAll() override;
  // Jobs started and not yet joined (running, or ended and not yet joined).
  std::size_t Count() const;

 private:
  struct Running {
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread;
  };
  void JoinEnded();

  mutable std::mutex mutex_;
  std::list<Running> jobs_;
};

}  // namespace tavi::output
