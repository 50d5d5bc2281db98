#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Internet shortcut files (".url"), the folder marker "vornfolder.mic", and
// the one-value edits the favorites and groups code makes to such small INI
// files.
//
// Reading follows the private-profile rules: section names and keys without
// regard to ASCII case, blanks around keys and values cut, the first value of
// a key wins (also across repeated sections of one name), lines end at LF,
// CR LF or CR, a value holding a control character reads as empty. Anything
// else in a file (text before the first section, binary bytes, overlong
// lines) is passed over; only the first kMaxShortcutFileBytes are read.
namespace tavi::favorites {

inline constexpr std::size_t kMaxUrlLength = 2048;
inline constexpr std::size_t kMaxShortcutFileBytes = 1u << 20;
inline constexpr const char* kFolderMarkerName = "vornfolder.mic";

struct ShortcutInfo {
  std::string url;            // [InternetShortcut] "URL", at most kMaxUrlLength bytes
  bool mostFavorite = false;  // [Vorn] "MostFav" begins with "1"
  bool operator==(const ShortcutInfo&) const = default;
};

ShortcutInfo ParseInternetShortcut(std::string_view text);
// nullopt when the file cannot be read (missing, not a regular file).
std::optional<ShortcutInfo> ReadInternetShortcut(const std::string& path);

// The value of `key` in `section` by the reading rules above, cut to
// `maxLength` bytes; nullopt when the section or key is missing.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section, std::string_view key,
                                             std::size_t maxLength);

// True when the folder's marker file says it is a most-favorite folder: the
// first character of [Vorn] "MostFav" is "1".
bool ReadFolderMarker(const std::string& folder);

// The text with `key`=`value` set in `section`, every other byte kept: the
// first line of that key in the first section of that name is replaced (the
// key keeps its stored spelling); a
// missing key is added after the section's last non-blank line; a missing
// section is added at the end. New lines use the text's line ends (CR LF for
// an empty text). Control characters in the key and value become blanks and
// "=" in the key becomes "_", so that one call always writes exactly one line.
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

// SetProfileValue on a file, written atomically; the file is created when it
// is missing. False (and the file untouched) when it exists but cannot be
// read, is larger than `maxFileBytes` (it would lose its end), or the write
// fails.
bool WriteProfileValue(const std::string& path, std::string_view section, std::string_view key,
                       std::string_view value, std::size_t maxFileBytes = kMaxShortcutFileBytes);

// [Vorn] "MostFav" = "1" or "0" in a ".url" file.
bool WriteMostFavorite(const std::string& urlFile, bool on);
// [Vorn] "MostFav" = "1" or "0" in the folder's marker file.
bool WriteFolderMarker(const std::string& folder, bool on);
// [InternetShortcut] "URL" in a ".url" file (created or updated).
bool WriteShortcutUrl(const std::string& urlFile, std::string_view url);

// The address a link file stands for: the "URL" of a ".url" file, or of a
// desktop link (".desktop", Type=Link); nullopt for any other file.
std::optional<std::string> ResolveLinkFile(const std::string& path);

}  // namespace tavi::favorites
