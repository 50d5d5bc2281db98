#include "app/DesktopEntry.h"

namespace tavi::app {

std::string DesktopEntryPath(const std::optional<std::string>& xdgDataHome, const std::string& userHome) {
  std::string base;
  if (xdgDataHome && !xdgDataHome->empty() && (*xdgDataHome)[0] == '/') base = *xdgDataHome;
  else base = userHome + "/.local/share";
  if (base.back() == '/') base.pop_back();
  return base + "/applications/tavi.desktop";
}

std::string QuoteExecArgument(const std::string& argument) {
  bool needsQuotes = argument.empty();
  for (char c : argument)
    if (std::string_view(" \t\n\"'\\><~|&;$*?#()`=%").find(c) != std::string_view::npos) needsQuotes = true;
  std::string quoted;
  if (!needsQuotes) {
    quoted = argument;
  } else {
    quoted = "\"";
    for (char c : argument) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  // The value itself escapes backslashes, line breaks and "%" once more.
  std::string value;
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
         "Icon=web-browser\n"
         "Terminal=false\n"
         "Categories=Network;WebBrowser;\n"
         "MimeType=text/html;application/xhtml+xml;x-scheme-handler/http;x-scheme-handler/https;\n"
         "StartupNotify=true\n";
}

}  // namespace tavi::app
