#pragma once
#include <string>

namespace tavi::settings {

// Reads one value of a small INI file the way the private-profile functions
// did: the first matching key of the first matching section, names compared
// without regard to case, blanks around key and value trimmed, at most
// `maxLength` bytes. Empty when the file, section or key is missing, or when
// the value holds a control character. Files over 1 MiB are not read.
std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              size_t maxLength);

// The address of an Internet shortcut (".url"): [InternetShortcut] "URL", at
// most 2,048 characters.
std::string ReadInternetShortcutUrl(const std::string& path);

// The address of a desktop link (".desktop" with Type=Link): [Desktop Entry]
// "URL"; empty for other kinds of entries.
std::string ReadDesktopLinkUrl(const std::string& path);

}  // namespace tavi::settings
