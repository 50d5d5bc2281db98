/*
 * Test clock whose 64-bit counter moves only when the test advances it. CounterLow32 reports the
 * low 32 bits, so a SetCounter value just below 2^32 lets a test cross the wrap.
 */
#pragma once
#include <cstdint>

#include "platform/Clock.h"

namespace tavi::fakes {

// A counter advanced by hand; starts near the 32-bit wrap on request.
class FakeClock : public platform::Clock {
 public:
  uint32_t CounterLow32() const override { return static_cast<uint32_t>(counter_); }
  uint64_t CounterFrequency() const override { return frequency_; }
  int64_t UnixSeconds() const override { return unixSeconds_; }

  void SetCounter(uint64_t value) { counter_ = value; }
  // At the default 1000000 ticks per second, 0.5 seconds adds 500000 ticks; fractions of a tick
  // are truncated.
  void AdvanceSeconds(double seconds) { counter_ += static_cast<uint64_t>(seconds * frequency_); }
  void AdvanceTicks(uint64_t ticks) { counter_ += ticks; }
  void SetFrequency(uint64_t f) { frequency_ = f; }
  void SetUnixSeconds(int64_t s) { unixSeconds_ = s; }

 private:
  uint64_t counter_ = 1000;
  uint64_t frequency_ = 1000000;
  int64_t unixSeconds_ = 1'800'000'000;
};

}  // namespace tavi::fakes
