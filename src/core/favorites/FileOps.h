#pragma once
#include "base/Text.h"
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
using base::LowerAscii;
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

// A folder held open while its entries are listed and its files read (files
// are opened relative to the folder, without walking its path again).
class OpenFolder {
 public:
  explicit OpenFolder(const std::string& folder);
  ~OpenFolder();
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  bool ok() const { return dir_ != nullptr; }
  // The entries as ReadFolder gives them (read once).
  std::vector<DirEntry> Entries();
  // At most `cap` bytes of the file `name` in the folder; nullopt when it
  // cannot be opened or read (a folder, a FIFO without data). Meant for the
  // entries Entries() found to be files.
  std::optional<std::string> ReadFile(const std::string& name, std::size_t cap) const;

 private:
  // A file of the folder opened for reading (-1 when it cannot be).
  int OpenFile(const std::string& name) const;

  void* dir_ = nullptr;  // DIR*
};

// Walks the lines of a text: LF, CR LF and CR end a line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  // The next line without its end; false at the end of the text.
  bool Next(std::string_view& line, std::size_t& start, std::size_t& next) {
    if (pos_ >= text_.size()) return false;
    start = pos_;
    std::size_t end = start;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    line = text_.substr(start, end - start);
    next = end;
    if (next < text_.size()) {
      if (text_[next] == '\r' && next + 1 < text_.size() && text_[next + 1] == '\n') next += 2;
      else next += 1;
    }
    pos_ = next;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// A section header's name, or nullopt when the trimmed line is no header.
// A "[" line without "]" is a header matching no name.
inline std::optional<std::string_view> HeaderName(std::string_view trimmed, bool& isHeader) {
  isHeader = !trimmed.empty() && trimmed.front() == '[';
  if (!isHeader) return std::nullopt;
  const std::size_t close = trimmed.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trimmed.substr(1, close - 1);
}

// A value written into an INI line: control characters become blanks.
std::string CleanProfileValue(std::string_view value);
// A key written into an INI line: also "=" becomes "_", and a "[" that would
// start the line becomes "_" (it would read back as a section).
std::string CleanProfileKey(std::string_view key);

// The line end a text uses (CR LF for a text without any).
std::string_view LineEndOf(std::string_view text);

}  // namespace tavi::favorites
