/*
 * Builds the status bar's pane layout and button list and turns raw readings into pane texts.
 * Formatters and the /proc parsers are pure functions of their input. StatusReadings polls a
 * StatusSources on each idle pass and keeps the last text of each pane. It stamps every reading's
 * time before the fetch, so a failed fetch also waits out the full interval.
 */
#include "chrome/StatusBar.h"
#include "commands/CommandId.h"

#include <cstdio>
#include <sstream>

namespace tavi::chrome {

const std::array<StatusPaneInfo, kStatusPaneCount>& StatusPanes() {
  // Entries follow the StatusPane enum order; only the message pane has no width sample.
  static const std::array<StatusPaneInfo, kStatusPaneCount> panes{{
      {0, nullptr},
      {59143, " "},
      {59149, " "},
      {59148, "      "},
      {59145, "000.000.000.000"},
      {59146, "0000B"},
      {59147, "00%"},
      {59144, "000"},
  }};
  return panes;
}

const std::array<int, 5>& StatusButtonCommands() {
  using commands::CommandId;
  static const std::array<int, 5> commands{ToInt(CommandId::WorkOffline), ToInt(CommandId::AutoPopupFilter),
                                           ToInt(CommandId::ActivateNewWindow), ToInt(CommandId::NewWindowForLinks),
                                           ToInt(CommandId::SimpleCollector)};
  return commands;
}

ProgressDisplay ProgressFor(int percent) {
  if (percent < 0) return {};
  const int position = percent > 100 ? 100 : percent;
  // E.g. 150 gives position 100 and "100%"; -1 gives a hidden, empty display.
  return {true, position, std::to_string(position) + "%"};
}

MessageDisplay MessageFor(const std::string& text) {
  if (!text.empty() && text[0] == '\n') return {true, text.substr(1)};
  return {false, text};
}

std::string FormatReceiveRate(double rate) {
  char buffer[64];
  // Exactly 1024 bytes falls to the plain branch: 2048 gives "2.00K", 20480 gives "20.0K", 1024
  // gives "1024", and zero or less gives empty.
  if (rate > 1024) {
    const double k = rate * (1.0 / 1024);
    std::snprintf(buffer, sizeof buffer, k >= 10 ? "%4.1fK" : "%4.2fK", k);
    return buffer;
  }
  if (rate > 0) {
    std::snprintf(buffer, sizeof buffer, "%4.0f", rate);
    return buffer;
  }
  return {};
}

std::string FormatMemory(uint64_t availableBytes) {
  // Truncated to whole megabytes: 1.5 GiB gives "1536M".
  return std::to_string(availableBytes >> 20) + "M";
}

std::string FormatIpv4(const std::array<uint8_t, 4>& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

std::optional<uint64_t> ParseReceivedBytes(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  bool any = false;
  uint64_t total = 0;
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto first = line.find_first_not_of(' ');
    // A colon always follows the first non-space character, so `first` never passes `colon`.
    const std::string name = line.substr(first, colon - first);
    if (name.find('|') != std::string::npos) continue;  // a header line
    std::istringstream fields(line.substr(colon + 1));
    uint64_t received = 0;
    if (!(fields >> received)) continue;
    any = true;
    // "lo" still counts as a parsed line, so a text with only loopback gives 0 rather than
    // nullopt.
    if (name != "lo") total += received;
  }
  if (!any) return std::nullopt;
  return total;
}

std::optional<uint64_t> ParseMemAvailable(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    // 13 is the length of "MemAvailable:".
    std::istringstream fields(line.substr(13));
    uint64_t kilobytes = 0;
    std::string unit;
    if (!(fields >> kilobytes)) return std::nullopt;
    fields >> unit;
    // Only the first matching line counts; a number with no unit or "kB" is scaled by 1024, any
    // other unit is returned unchanged.
    return unit == "kB" || unit.empty() ? kilobytes * 1024 : kilobytes;
  }
  return std::nullopt;
}

bool StatusReadings::Due(const platform::Clock& clock, std::optional<uint32_t> last, double seconds) {
  // A reading never taken is always due.
  return !last || platform::ElapsedSeconds(clock, *last) >= seconds;
}

bool StatusReadings::Update(bool showIp, bool showSpeed, bool showMemory) {
  const std::string oldIp = ip_, oldSpeed = speed_, oldMemory = memory_;
  if (!showIp) {
    ip_.clear();
    ipTime_.reset();
  } else if (Due(clock_, ipTime_, ip_ == "127.0.0.1" ? 20.0 : 5.0)) {
    ipTime_ = clock_.CounterLow32();
    if (const auto addresses = sources_.LookupHostAddresses(); addresses && !addresses->empty())
      ip_ = FormatIpv4(addresses->back());
  }
  if (!showSpeed) {
    speed_.clear();
    speedTime_.reset();
    // Clearing the times and the byte base makes re-enabling read at once and start a new base.
    previousBytes_.reset();
  } else if (Due(clock_, speedTime_, speedFailed_ ? 5.0 : 1.0)) {
    const uint32_t now = clock_.CounterLow32();
    // The previous time is saved before it is overwritten, because the rate needs the gap between
    // the two readings.
    const std::optional<uint32_t> before = speedTime_;
    speedTime_ = now;
    const auto bytes = sources_.ReceivedBytes();
    speedFailed_ = !bytes;
    if (!bytes) {
      speed_.clear();
    } else {
      // The first reading only sets the base; a counter that went back (an
      // interface went away) starts a new base rather than a negative rate.
      if (previousBytes_ && before && *bytes >= *previousBytes_) {
        const double elapsed = static_cast<double>(base::ElapsedTicks(*before, now)) /
                               static_cast<double>(clock_.CounterFrequency());
        // E.g. 204,800 more bytes over 2 s gives 102,400 B/s, shown as "100.0K". A zero interval
        // keeps the old text.
        speed_ = elapsed > 0 ? FormatReceiveRate(static_cast<double>(*bytes - *previousBytes_) / elapsed) : speed_;
      } else {
        speed_.clear();
      }
      previousBytes_ = *bytes;
    }
  }
  if (!showMemory) {
    memory_.clear();
    memoryTime_.reset();
  } else if (Due(clock_, memoryTime_, 5.0)) {
    memoryTime_ = clock_.CounterLow32();
    // A failed reading keeps the old text.
    if (const auto available = sources_.AvailableMemory()) memory_ = FormatMemory(*available);
  }
  return ip_ != oldIp || speed_ != oldSpeed || memory_ != oldMemory;
}

std::vector<std::array<uint8_t, 4>> ReachableAddresses(const std::vector<std::array<uint8_t, 4>>& resolved,
                                                       const std::vector<std::array<uint8_t, 4>>& interfaces) {
  const auto withoutLoopback = [](const std::vector<std::array<uint8_t, 4>>& in) {
    std::vector<std::array<uint8_t, 4>> out;
    for (const auto& a : in)
      if (a[0] != 127) out.push_back(a);
    return out;
  };
  std::vector<std::array<uint8_t, 4>> out = withoutLoopback(resolved);
  return out.empty() ? withoutLoopback(interfaces) : out;
}

}  // namespace tavi::chrome
