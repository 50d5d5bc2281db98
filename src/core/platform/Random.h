#pragma once
#include <cstdint>

namespace tavi::platform {

// A source of random numbers (the tray icon's id, the auto-refresh offsets).
// Tests inject a fixed sequence.
class Random {
 public:
  virtual ~Random() = default;
  virtual uint32_t Next() = 0;
};

}  // namespace tavi::platform
