#pragma once
#include <functional>

namespace tavi::platform {

// Posts a task to the user-interface thread's queue: it runs after the current
// handler returns, in posting order. Stands in for posted window messages.
// Post may be called from any thread.
class Poster {
 public:
  virtual ~Poster() = default;
  virtual void Post(std::function<void()> task) = 0;
};

// Runs a job away from the user-interface thread (settings save, favorites
// build). The job must only touch what it was given (a snapshot).
class Worker {
 public:
  virtual ~Worker() = default;
  virtual void Run(std::function<void()> job) = 0;
  // Waits for every job started so far (used at exit).
  virtual void WaitIdle() = 0;
};

}  // namespace tavi::platform
