/*
 * Builds the per-user desktop registration: the entry's path and text, and the list of icon files.
 * All of them sit under one data folder, which DataHome picks from the XDG data value or the home
 * folder. DesktopEntryText puts the executable path into the Exec line through QuoteExecArgument.
 * That function quotes the path when needed, then escapes the result a second time for the entry's
 * value syntax.
 */
#include "app/DesktopEntry.h"

namespace tavi::app {

namespace {

// The XDG value counts only when it is non-empty and absolute. An empty or relative one falls back
// to the home folder's ".local/share".
std::string DataHome(const std::optional<std::string>& xdgDataHome, const std::string& userHome) {
  std::string base;
  if (xdgDataHome && !xdgDataHome->empty() && (*xdgDataHome)[0] == '/') base = *xdgDataHome;
  else base = userHome + "/.local/share";
  // base is never empty here, because it either starts with '/' or ends with ".local/share". Only
  // one trailing slash is removed, so "/data/" gives "/data".
  if (base.back() == '/') base.pop_back();
  return base;
}

}  // namespace

std::string DesktopEntryPath(const std::optional<std::string>& xdgDataHome, const std::string& userHome) {
  return DataHome(xdgDataHome, userHome) + "/applications/tavi.desktop";
}

std::vector<IconFile> ProgramIconFiles(const std::optional<std::string>& xdgDataHome, const std::string& userHome) {
  const std::string icons = DataHome(xdgDataHome, userHome) + "/icons/";
  std::vector<IconFile> files;
  // Eight bitmap sizes plus the scalable SVG make nine entries. For example, size 48 gives
  // "hicolor/48x48/apps/tavi.png" under the icons folder.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string s = std::to_string(size);
    const std::string themePath = "hicolor/" + s + "x" + s + "/apps/tavi.png";
    files.push_back({themePath, icons + themePath});
  }
  files.push_back({"hicolor/scalable/apps/tavi.svg", icons + "hicolor/scalable/apps/tavi.svg"});
  return files;
}

std::string QuoteExecArgument(const std::string& argument) {
  // An empty argument is quoted so that it still stays one argument.
  bool needsQuotes = argument.empty();
  for (char c : argument)
    if (std::string_view(" \t\n\"'\\><~|&;$*?#()`=%").find(c) != std::string_view::npos) needsQuotes = true;
  std::string quoted;
  if (!needsQuotes) {
    quoted = argument;
  } else {
    quoted = "\"";
    for (char c : argument) {
      // Inside the double quotes only these four characters get a backslash. For example, a"b
      // becomes "a\"b" before the second pass.
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  // The value itself escapes backslashes, line breaks and "%" once more.
  std::string value;
  // Second pass: every backslash doubles, so "a\"b" is written as "a\\"b". Every "%" doubles, so
  // it cannot be read as a field code like the trailing %U.
  for (char c : quoted) {
    if (c == '\\') value += "\\\\";
    else if (c == '\n') value += "\\n";
    else if (c == '%') value += "%%";
    else value += c;
  }
  return value;
}

std::string DesktopEntryText(const std::string& executablePath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=Tavi\n"
         "GenericName=Web Browser\n"
         "Comment=Browse the web in tabs\n"
         "Exec=" + QuoteExecArgument(executablePath) + " %U\n"
         "Icon=tavi\n"
         "Terminal=false\n"
         "Categories=Network;WebBrowser;\n"
         "MimeType=text/html;application/xhtml+xml;x-scheme-handler/http;x-scheme-handler/https;\n"
         "StartupNotify=true\n";
}

}  // namespace tavi::app
