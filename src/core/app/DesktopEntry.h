#pragma once
#include <optional>
#include <string>

namespace tavi::app {

// The per-user desktop entry that registers the program with the desktop
// (menus, "open with", the default-browser choice).
std::string DesktopEntryPath(const std::optional<std::string>& xdgDataHome, const std::string& userHome);
std::string DesktopEntryText(const std::string& executablePath);

// One argument of an Exec line, quoted and escaped as desktop entries require.
std::string QuoteExecArgument(const std::string& argument);

}  // namespace tavi::app
