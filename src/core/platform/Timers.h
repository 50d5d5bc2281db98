#pragma once

namespace tavi::platform {

// Receiver of timer ticks: timer ids are the program's own numbers (99, 1000,
// 1530, 2132, 3132+...).
class TimerSink {
 public:
  virtual ~TimerSink() = default;
  virtual void OnTimer(int id) = 0;
};

// Periodic timers on the user-interface thread. Setting an id that is already
// running for the same sink restarts it with the new period.
class Timers {
 public:
  virtual ~Timers() = default;
  virtual void SetTimer(TimerSink& sink, int id, int periodMs) = 0;
  // Stopping a timer that does not run does nothing.
  virtual void KillTimer(TimerSink& sink, int id) = 0;
  // Forget every timer of a sink that is going away.
  virtual void KillAll(TimerSink& sink) = 0;
};

}  // namespace tavi::platform
