#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tavi::app {

// The per-user desktop entry that registers the program with the desktop
// (menus, "open with", the default-browser choice).
std::string DesktopEntryPath(const std::optional<std::string>& xdgDataHome, const std::string& userHome);
std::string DesktopEntryText(const std::string& executablePath);

// The program's icons in the user's icon theme folder ("hicolor"), as
// registration installs them: the path inside the theme (the shipped
// "icons/" folder holds the same tree) and the file it goes to.
struct IconFile {
  std::string themePath;  // e.g. "hicolor/48x48/apps/tavi.png"
  std::string target;
};
std::vector<IconFile> ProgramIconFiles(const std::optional<std::string>& xdgDataHome, const std::string& userHome);

// One argument of an Exec line, quoted and escaped as desktop entries require.
std::string QuoteExecArgument(const std::string& argument);

}  // namespace tavi::app
