#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tavi::settings {

// One section of a small INI file read as the private-profile functions read
// it: names without regard to case, the first value of a key wins (also
// across repeated sections of that name), blanks around keys and values
// trimmed, a value holding a control character reads as empty, files over
// 1 MiB are read up to that size. The file is read once.
class ProfileSection {
 public:
  static ProfileSection Read(const std::string& path, const std::string& section);
  // The value cut to `maxLength` bytes; empty when missing.
  std::string Get(const std::string& key, size_t maxLength) const;

 private:
  std::unordered_map<std::string, std::string> values_;  // lower-case key -> value
};

// What a line of a file is to the private-profile reader: for a section
// header (a line beginning with "[" once blanks are trimmed), the section's
// name up to the first "]" (empty when there is none: a header of no
// section); nullopt for any other line.
std::optional<std::string_view> ProfileHeaderName(std::string_view line);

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
