#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small file-system and text helpers shared by the favorites and groups code.
namespace tavi::favorites {

// Reads at most `cap` bytes of a regular file (symbolic links followed).
// nullopt when the path is missing, is not a regular file or cannot be read;
// a FIFO or device is never opened for reading. `truncated`, when given, is
// set when the file holds more than `cap` bytes.
std::optional<std::string> ReadFileCapped(const std::string& path, std::size_t cap, bool* truncated = nullptr);

enum class PathKind { Missing, File, Folder, Other };
// What `path` is, symbolic links followed.
PathKind KindOf(const std::string& path);

// Renames `from` to `to` unless `to` exists (a file or a folder); false when
// `to` exists or the rename fails. Never replaces anything.
bool MoveNoReplace(const std::string& from, const std::string& to);
// Copies the regular file `from` to the new file `to`; false when `to`
// exists or the copy fails (a partial copy is removed).
bool CopyNoReplace(const std::string& from, const std::string& to);

// The path with one trailing "/" (the empty path stays empty).
std::string WithSlash(std::string path);
// The path without trailing "/" ("/" itself stays).
std::string WithoutSlash(std::string path);
// The last element of a path ("a/b/" gives "b").
std::string BaseName(std::string_view path);
// The folder of a path, with a trailing "/" ("a/b" gives "a/", "a/b/" gives "a/").
std::string ParentFolder(std::string_view path);

// ASCII case folding; bytes from 0x80 compare as they are.
std::string LowerAscii(std::string_view text);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// <0, 0, >0 comparing the ASCII-folded bytes.
int CompareNoCase(std::string_view a, std::string_view b);

// Blanks and tabs (and a line's CR) cut from the ends.
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimLeftBlanks(std::string_view text);

// Cuts `text` to at most `maxBytes` bytes without splitting a UTF-8 sequence.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

struct DirEntry {
  std::string name;
  PathKind kind = PathKind::Other;  // symbolic links followed (a dangling one is Missing)
  bool link = false;                // the entry itself is a symbolic link
};
// A folder's entries (not "." or ".."), in a fixed order: by the ASCII-folded
// name, names equal that way by their bytes. Empty when the folder cannot be
// read.
std::vector<DirEntry> ReadFolder(const std::string& folder);

}  // namespace tavi::favorites
