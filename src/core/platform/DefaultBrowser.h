#pragma once
#include <string>

namespace tavi::platform {

// The desktop's choice of web browser. Browsers are named by the file name of
// their desktop entry ("tavi.desktop").
class DefaultBrowser {
 public:
  virtual ~DefaultBrowser() = default;
  // The desktop entry of the current default browser; empty when none is set
  // or it cannot be found out.
  virtual std::string Current() const = 0;
  // Makes the browser of `desktopId` the default. False when the desktop
  // refused.
  virtual bool SetDefault(const std::string& desktopId) = 0;
  // Whether the program's own desktop entry is installed for this user or
  // the system.
  virtual bool HasOwnDesktopEntry() const = 0;
  // Writes the program's per-user desktop entry. False on failure.
  virtual bool WriteOwnDesktopEntry() = 0;
};

}  // namespace tavi::platform
