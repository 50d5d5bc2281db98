#pragma once
#include <functional>
#include <optional>
#include <string>

namespace tavi::platform {

// The per-user channel between a starting instance and the running one.
// Only processes of the same user can reach it. Messages are UTF-8 records;
// each request gets one reply.
class InstanceChannel {
 public:
  virtual ~InstanceChannel() = default;

  // Tries to become the first instance: true when no instance of this user is
  // running (a channel left behind by a crashed instance counts as none). Must
  // be called once, before Listen or Send.
  virtual bool ClaimFirst() = 0;

  // First instance: start serving requests; `receiver` runs on the
  // user-interface thread and returns the reply. False when listening failed.
  virtual bool Listen(std::function<std::string(const std::string& request)> receiver) = 0;

  // Later instance: deliver `request` to the running instance and wait for its
  // reply. nullopt when no running instance answered.
  virtual std::optional<std::string> Send(const std::string& request) = 0;
};

}  // namespace tavi::platform
