#pragma once

// Hashing shared by the filter's two address indexes (the content filter's
// pattern index and the ad lists' rule sets): byte windows read as integers,
// a whole-string hash, table sizing and saturating window counters.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace tavi::filter::hashing {

inline constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;  // for counters and whole strings

// A 4-byte window turns up in unrelated addresses far more often than an
// 8-byte one, so it is chosen only when clearly rarer.
inline constexpr std::uint32_t kWeight4 = 4;

// The N bytes at `p` (N is 4 or 8) as an integer.
template <std::size_t N>
std::uint64_t LoadWindow(const char* p) noexcept {
  if constexpr (N == 8) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  } else {
    static_assert(N == 4);
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
}

inline std::uint64_t HashBytes(std::string_view s) noexcept {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::uint64_t h = 0x243F6A8885A308D3ull ^ (n * kMul);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    h = (h ^ LoadWindow<8>(p + i)) * kMul;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  if (i < n) std::memcpy(&tail, p + i, n - i);
  h = (h ^ tail) * kMul;
  return h ^ (h >> 32);
}

// Smallest power of two not below `n` (at least `floor`), as its exponent.
inline unsigned Log2Capacity(std::size_t n, unsigned floor) {
  unsigned k = floor;
  while ((std::size_t{1} << k) < n) ++k;
  return k;
}

// Adds to a window counter, stopping at its largest value.
inline void AddCount(std::uint16_t& c, std::uint32_t n) noexcept {
  c = static_cast<std::uint16_t>(std::min<std::uint32_t>(c + n, std::numeric_limits<std::uint16_t>::max()));
}

}  // namespace tavi::filter::hashing
