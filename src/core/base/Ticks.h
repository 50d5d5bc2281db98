#pragma once
#include <cstdint>
#include <optional>

// Elapsed time on the low 32 bits of the high-resolution counter. The low
// bits wrap (every few minutes at common frequencies), so a difference is
// always taken modulo 2^32: a start just before the wrap and a reading just
// after it are close together, not far apart.

namespace tavi::base {

constexpr uint32_t ElapsedTicks(uint32_t start, uint32_t now) noexcept { return now - start; }

// Seconds from `start` to `now`; nothing when the frequency is unknown (0).
constexpr std::optional<double> ElapsedSeconds(uint32_t start, uint32_t now, uint64_t frequency) noexcept {
  if (frequency == 0) return std::nullopt;
  return static_cast<double>(ElapsedTicks(start, now)) / static_cast<double>(frequency);
}

}  // namespace tavi::base
