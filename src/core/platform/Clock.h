#pragma once
#include <cstdint>

#include "base/Ticks.h"

namespace tavi::platform {

// The high-resolution counter. Only its low 32 bits are kept by callers, so
// every elapsed-time computation must survive the wrap (see base/Ticks.h).
class Clock {
 public:
  virtual ~Clock() = default;
  // Low 32 bits of the monotonic counter.
  virtual uint32_t CounterLow32() const = 0;
  // Counter ticks per second (never 0).
  virtual uint64_t CounterFrequency() const = 0;
  // Seconds since the Unix epoch (wall clock), for seeding and time stamps.
  virtual int64_t UnixSeconds() const = 0;
};

// Seconds from `start` (a CounterLow32 reading) until now.
inline double ElapsedSeconds(const Clock& clock, uint32_t start) {
  return base::ElapsedSeconds(start, clock.CounterLow32(), clock.CounterFrequency()).value_or(0.0);
}

}  // namespace tavi::platform
