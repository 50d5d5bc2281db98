#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace tavi::chrome {

// The panes of the main window's status bar, left to right.
struct StatusPaneInfo {
  int id;
  const char* sample;  // sets the pane's width; null for the stretching message pane
};
constexpr int kStatusPaneCount = 8;
enum StatusPane { kPaneMessage = 0, kPaneProgress, kPaneButtons, kPaneSecure, kPaneIp, kPaneSpeed, kPaneMemory, kPaneWindows };
const std::array<StatusPaneInfo, kStatusPaneCount>& StatusPanes();

// The five commands of the status bar's button strip, in order.
const std::array<int, 5>& StatusButtonCommands();

// The progress pane for a window's progress: shown with the position and its
// "%d%%" text for 0..100 (values above 100 are shown as 100), hidden for a
// negative value.
struct ProgressDisplay {
  bool visible = false;
  int position = 0;
  std::string text;
  bool operator==(const ProgressDisplay&) const = default;
};
ProgressDisplay ProgressFor(int percent);

// A message text beginning with a line feed is a hint drawn with an icon and
// the rest of the text; any other text is drawn plainly.
struct MessageDisplay {
  bool hint = false;
  std::string text;
  bool operator==(const MessageDisplay&) const = default;
};
MessageDisplay MessageFor(const std::string& text);

// The receive-rate text for bytes per second: kilobytes with "%4.1fK" (10 K and
// more) or "%4.2fK" above 1024 bytes, "%4.0f" above 0, else empty.
std::string FormatReceiveRate(double bytesPerSecond);
// Available memory in megabytes, "%dM".
std::string FormatMemory(uint64_t availableBytes);
// An IPv4 address given as four bytes, "a.b.c.d".
std::string FormatIpv4(const std::array<uint8_t, 4>& address);

// Total received bytes of the text of /proc/net/dev (every interface but the
// loopback "lo"); nullopt when the text holds no interface line.
std::optional<uint64_t> ParseReceivedBytes(const std::string& procNetDev);
// "MemAvailable" of the text of /proc/meminfo, in bytes.
std::optional<uint64_t> ParseMemAvailable(const std::string& procMeminfo);

// Where the live readings come from. Every call may fail (nullopt).
class StatusSources {
 public:
  virtual ~StatusSources() = default;
  // The IPv4 addresses of the local host name, in the resolver's order.
  virtual std::optional<std::vector<std::array<uint8_t, 4>>> LookupHostAddresses() = 0;
  // Total bytes received by the network interfaces.
  virtual std::optional<uint64_t> ReceivedBytes() = 0;
  // Available physical memory in bytes.
  virtual std::optional<uint64_t> AvailableMemory() = 0;
};

// The addresses the machine is reached by: the host name's addresses without
// the loopback ones (127.0.0.0/8, which a host name often resolves to on
// Linux); when none is left, the addresses of the network interfaces without
// the loopback ones; empty when neither has one.
std::vector<std::array<uint8_t, 4>> ReachableAddresses(const std::vector<std::array<uint8_t, 4>>& resolved,
                                                       const std::vector<std::array<uint8_t, 4>>& interfaces);

// The optional readings (IP address, receive rate, free memory), each
// refreshed at its own pace from the frame's idle-time update pass.
class StatusReadings {
 public:
  StatusReadings(StatusSources& sources, const platform::Clock& clock) : sources_(sources), clock_(clock) {}

  // One update pass with the current switches; returns true when a pane text changed.
  bool Update(bool showIp, bool showSpeed, bool showMemory);

  const std::string& IpText() const { return ip_; }
  const std::string& SpeedText() const { return speed_; }
  const std::string& MemoryText() const { return memory_; }

 private:
  static bool Due(const platform::Clock& clock, std::optional<uint32_t> last, double seconds);

  StatusSources& sources_;
  const platform::Clock& clock_;
  std::string ip_, speed_, memory_;
  std::optional<uint32_t> ipTime_, speedTime_, memoryTime_;
  bool speedFailed_ = false;
  std::optional<uint64_t> previousBytes_;
};

}  // namespace tavi::chrome
