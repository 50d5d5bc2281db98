/*
 * Reads single values from small INI files. ProfileSection::Read scans a file once into a map of
 * one section's keys, Get cuts and checks one value, and the shortcut readers build on
 * ReadProfileString.
 */
#include "settings/PrivateProfile.h"

#include <fstream>
#include <string_view>

#include "settings/IniDocument.h"

namespace tavi::settings {

namespace {

// A trailing '\r' is dropped too, so files with CRLF line ends read alike.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}


}  // namespace

std::optional<std::string_view> ProfileHeaderName(std::string_view line) {
  const std::string_view l = Trim(line);
  if (l.empty() || l.front() != '[') return std::nullopt;
  const size_t close = l.find(']');
  // "[Main]x" gives "Main", and "[Main" gives an empty name.
  return close == std::string_view::npos ? std::string_view() : l.substr(1, close - 1);
}

ProfileSection ProfileSection::Read(const std::string& path, const std::string& section) {
  ProfileSection out;
  std::ifstream in(path, std::ios::binary);
  if (!in) return out;
  std::string line;
  bool inSection = false;
  size_t bytes = 0;
  while (std::getline(in, line)) {
    // Each line is counted with its newline. The line that passes 1 MiB is dropped and reading
    // stops.
    bytes += line.size() + 1;
    if (bytes > (1u << 20)) break;
    std::string_view l = Trim(line);
    if (l.empty()) continue;
    if (const std::optional<std::string_view> name = ProfileHeaderName(l)) {
      // A header with no section name also ends the current section.
      inSection = !name->empty() && EqualsIgnoreCase(*name, section);
      continue;
    }
    if (!inSection) continue;
    const size_t eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    // emplace keeps an existing key, so the first value wins.
    out.values_.emplace(base::LowerAscii(Trim(l.substr(0, eq))), std::string(Trim(l.substr(eq + 1))));
  }
  return out;
}

std::string ProfileSection::Get(const std::string& key, size_t maxLength) const {
  auto it = values_.find(base::LowerAscii(key));
  if (it == values_.end()) return {};
  std::string value = it->second.substr(0, maxLength);
  // The check runs after cutting, so a control character past maxLength is ignored.
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20) return {};
  return value;
}

std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              size_t maxLength) {
  return ProfileSection::Read(path, section).Get(key, maxLength);
}

std::string ReadInternetShortcutUrl(const std::string& path) {
  return ReadProfileString(path, "InternetShortcut", "URL", 2048);
}

std::string ReadDesktopLinkUrl(const std::string& path) {
  // Type is compared without regard to case. Reading the URL reads the file a second time.
  if (!EqualsIgnoreCase(ReadProfileString(path, "Desktop Entry", "Type", 64), "Link")) return {};
  return ReadProfileString(path, "Desktop Entry", "URL", 2048);
}

}  // namespace tavi::settings
