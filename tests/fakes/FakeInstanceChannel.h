#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/InstanceChannel.h"

namespace tavi::fakes {

// Two ends in one process: a "running" end whose receiver answers what a
// "starting" end sends. `running` set = another instance holds the channel.
class FakeInstanceChannel : public platform::InstanceChannel {
 public:
  bool ClaimFirst() override { return !peer || !peer->listening; }
  bool Listen(std::function<std::string(const std::string&)> r) override {
    receiver = std::move(r);
    listening = true;
    return true;
  }
  std::optional<std::string> Send(const std::string& request) override {
    sent.push_back(request);
    if (!peer || !peer->listening || !peer->receiver) return std::nullopt;
    return peer->receiver(request);
  }

  FakeInstanceChannel* peer = nullptr;
  std::function<std::string(const std::string&)> receiver;
  bool listening = false;
  std::vector<std::string> sent;
};

}  // namespace tavi::fakes
