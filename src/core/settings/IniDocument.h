#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Text.h"

namespace tavi::settings {

// One line of a section: a key entry ("key=value") or a line without "=" kept
// verbatim (comments, blank lines) so that it is written back unchanged.
struct IniEntry {
  bool verbatim = false;
  std::string key;    // key entries: the text before the first "="; verbatim lines: the whole line
  std::string value;  // key entries: the text after the first "="; verbatim lines: empty
};

struct IniSection {
  std::string name;
  std::vector<IniEntry> entries;
};

// An INI file held in memory: ordered sections of ordered entries. Section
// names and keys match ASCII case-insensitively; the spelling stored first is
// kept. Nothing is trimmed. Changes stay in memory until Flush.
//
// Text format (Parse/Load): trailing white space of the whole text is cut;
// lines end at CR LF, CR or LF; lines before the first "[" line are dropped;
// a line starting with "[" names a section (its first and last characters
// removed); in a section a line with "=" is a key entry, any other line is
// verbatim. A repeated key replaces the earlier value in place; a repeated
// section is dropped with all its lines (the first one wins).
// Serialize/Flush write "[name]" CR LF, then each entry and CR LF, and nothing
// else.
//
// Binary values are two letters per byte: 'A' + low nibble, 'A' + high nibble.
//
// Not thread-safe: one thread owns a document.
class IniDocument {
 public:
  // Files larger than this are treated as unreadable by Load.
  static constexpr std::size_t kMaxFileSize = 64u * 1024u * 1024u;

  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& Path() const { return path_; }

  // Reads Path(). False when the file cannot be opened or read, is not a
  // regular file, or is larger than kMaxFileSize; the document is then left
  // unchanged. On success replaces the whole content and sets Loaded().
  bool Load();
  // Writes the whole document to Path() atomically (see WriteFileAtomically).
  bool Flush() const;
  bool Loaded() const { return loaded_; }
  // A write-protected document is never written to its file (Flush fails):
  // set for a file that exists but could not be read.
  void SetWriteProtected(bool on) { writeProtected_ = on; }
  bool WriteProtected() const { return writeProtected_; }

  // Replaces the whole content with the parsed text (Path and Loaded untouched).
  void Parse(std::string_view text);
  std::string Serialize() const;

  // The value; `def` when the section or key is missing.
  std::string GetString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  // `def` when missing or empty; otherwise the leading decimal number as the C
  // library's atoi reads it (blanks, sign, digits; anything else gives 0),
  // clamped to the range of int.
  int GetInt(std::string_view section, std::string_view key, int def) const;
  // nullopt when missing or empty, or when a letter pair holds a character
  // outside 'A'..'P'; a trailing single letter is ignored.
  std::optional<std::vector<uint8_t>> GetBinary(std::string_view section, std::string_view key) const;
  bool HasKey(std::string_view section, std::string_view key) const;

  // Creates the section at the end when missing; replaces an existing key's
  // value in place, or appends the key at the end of the section.
  void PutString(std::string_view section, std::string_view key, std::string_view value);
  void PutInt(std::string_view section, std::string_view key, int value);
  void PutBinary(std::string_view section, std::string_view key, std::span<const uint8_t> bytes);

  void DeleteKey(std::string_view section, std::string_view key);
  void DeleteSection(std::string_view section);
  // Replaces every line of the section with these key entries in order (a
  // key given twice keeps its first place and its last value), or appends
  // the section when missing. Linear in the number of entries, for lists of
  // thousands of keys that PutString would write in quadratic time.
  void ReplaceSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& entries);

  std::size_t SectionCount() const { return sections_.size(); }
  const IniSection& Section(std::size_t index) const { return sections_.at(index); }
  // nullptr when missing.
  const IniSection* FindSection(std::string_view name) const;

 private:
  IniSection* FindSectionMutable(std::string_view name);

  std::string path_;
  std::vector<IniSection> sections_;
  bool loaded_ = false;
  bool writeProtected_ = false;
};

// ASCII case-insensitive equality (bytes >= 0x80 compare exactly).
using base::EqualsIgnoreCase;

// The letter encoding of binary values and its inverse (nullopt on a letter
// outside 'A'..'P'; a trailing single letter is ignored).
std::string EncodeBinary(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> DecodeBinary(std::string_view text);

// atoi as described at GetInt (never undefined on overflow).
int ParseIntLikeAtoi(std::string_view text);

// Replaces `path` with `content` so that a reader (or a crash at any moment)
// sees either the old file or the new one, never a mix: the text goes to a
// temporary file in the same folder, is synced, renamed over `path`, and the
// folder is synced. A new file gets mode 0600; an existing one keeps its mode.
// When `path` is a symbolic link, its target is replaced and the link kept.
// False on any failure (the temporary file is then removed).
bool WriteFileAtomically(const std::string& path, std::string_view content);

// True when `fileName` (no folder) is a temporary file of WriteFileAtomically:
// "<name>.tavi-tmp.XXXXXX".
bool IsTemporaryFileName(std::string_view fileName);

// Deletes the temporary files an interrupted WriteFileAtomically left in
// `folder`. Call at start-up, before anything writes there.
void RemoveStrayTemporaries(const std::string& folder);

}  // namespace tavi::settings
