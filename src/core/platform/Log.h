#pragma once
#include <string_view>

namespace tavi::platform {

// What the program notes for whoever looks (the desktop maps it to logging
// categories "tavi.<area>", so the usual rules switch them on and off).
// Failures the user is told about are logged too; nothing secret is logged.
enum class LogLevel { Info, Warning };

class Log {
 public:
  virtual ~Log() = default;
  // `area` is one of "settings", "handoff", "filter", "startup", ...
  virtual void Write(LogLevel level, std::string_view area, std::string_view message) = 0;
};

}  // namespace tavi::platform
