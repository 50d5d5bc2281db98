#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ProcessProxy.h"

namespace tavi::fakes {

// The engine's proxy in memory; can be told to refuse changes.
class FakeProcessProxy : public platform::ProcessProxy {
 public:
  std::optional<platform::ProxyConfig> Current() const override { return current; }
  bool Apply(const platform::ProxyConfig& config) override {
    calls.push_back("apply " + config.text);
    if (refuse) return false;
    current = config;
    return true;
  }
  bool SetDirect() override {
    calls.push_back("direct");
    if (refuse) return false;
    current.reset();
    return true;
  }

  // Sets the proxy as another part of the system would.
  void SetInUse(const std::string& text) {
    platform::ProxyConfig config;
    config.text = text;
    current = config;
  }

  std::optional<platform::ProxyConfig> current;
  std::vector<std::string> calls;
  bool refuse = false;
};

}  // namespace tavi::fakes
