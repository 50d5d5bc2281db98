#pragma once
#include <cstdint>

namespace tavi::platform {

// The high-resolution counter. Only its low 32 bits are kept by callers, so
// every elapsed-time computation must survive the wrap (see ElapsedTicks).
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

// Ticks from `start` to `now` on a 32-bit counter that may have wrapped once.
inline uint32_t ElapsedTicks(uint32_t start, uint32_t now) { return now - start; }

inline double ElapsedSeconds(const Clock& clock, uint32_t start) {
  return static_cast<double>(ElapsedTicks(start, clock.CounterLow32())) /
         static_cast<double>(clock.CounterFrequency());
}

}  // namespace tavi::platform
