#pragma once
#include <vector>

#include "platform/EngineSettings.h"

namespace tavi::fakes {

// Keeps every set of engine settings applied, in order.
class FakeEngineSettings : public platform::EngineSettingsTarget {
 public:
  void Apply(const platform::EngineSettings& settings) override { applied.push_back(settings); }
  std::vector<platform::EngineSettings> applied;
};

}  // namespace tavi::fakes
