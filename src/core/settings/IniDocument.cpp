/*
 * Holds an INI file as ordered sections in memory and moves it between text and disk. Parse
 * rebuilds sections_ with hash maps that merge repeated keys and skip repeated sections, and
 * Serialize writes it back. Load reads the whole file under a size cap and passes it to Parse only
 * after a complete read. Flush serializes and replaces the file through WriteFileAtomically, whose
 * temporary names IsTemporaryFileName recognizes for RemoveStrayTemporaries.
 */
#include "settings/IniDocument.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace tavi::settings {

namespace {

bool IsTrailingSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Verbatim lines are skipped, so a comment line whose text equals a key is never found, changed or
// deleted.
IniEntry* FindEntry(IniSection& section, std::string_view key) {
  for (IniEntry& e : section.entries)
    if (!e.verbatim && EqualsIgnoreCase(e.key, key)) return &e;
  return nullptr;
}

const IniEntry* FindEntry(const IniSection& section, std::string_view key) {
  return FindEntry(const_cast<IniSection&>(section), key);
}

// A write may take only part of the data. The loop writes the rest and retries a call interrupted
// by a signal.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// WriteFileAtomically builds temporary names with this marker and IsTemporaryFileName recognizes
// them. Changing it leaves temporaries named with the old marker unremoved.
constexpr std::string_view kTempMarker = ".tavi-tmp.";

}  // namespace


int ParseIntLikeAtoi(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Saturating at INT_MAX + 1 instead of INT_MAX lets "-2147483648" become exactly INT_MIN.
    // "99999999999" stops at 2147483648 and is clamped to INT_MAX. The long long never overflows,
    // however many digits follow.
    if (value > static_cast<long long>(INT_MAX) + 1) {
      value = static_cast<long long>(INT_MAX) + 1;  // saturated; more digits change nothing
    }
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string EncodeBinary(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(static_cast<char>('A' + (b & 0x0F)));
    out.push_back(static_cast<char>('A' + (b >> 4)));
  }
  return out;
}

std::optional<std::vector<uint8_t>> DecodeBinary(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 2);
  // The condition i + 1 < size stops before an odd last letter, so that letter is neither decoded
  // nor checked. An empty text gives an empty vector, not nullopt.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const char lo = text[i], hi = text[i + 1];
    if (lo < 'A' || lo > 'P' || hi < 'A' || hi > 'P') return std::nullopt;
    out.push_back(static_cast<uint8_t>((lo - 'A') | ((hi - 'A') << 4)));
  }
  return out;
}

// ---------------------------------------------------------------- text form

void IniDocument::Parse(std::string_view text) {
  sections_.clear();
  while (!text.empty() && IsTrailingSpace(text.back())) text.remove_suffix(1);

  // Lookup helpers for this parse only (files can be large; lookups after the
  // parse are linear like the rest of the document).
  std::unordered_set<std::string> seenSections;
  std::unordered_map<std::string, std::size_t> keysOfCurrent;
  IniSection* current = nullptr;
  bool skipping = true;  // lines before the first header are dropped

  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    std::string_view line;
    if (end == std::string_view::npos) {
      line = text.substr(pos);
      pos = text.size();
    } else {
      line = text.substr(pos, end - pos);
      pos = end + 1;
      // CR LF counts as one line break. "\n\r" counts as two and yields an empty line.
      if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }

    if (!line.empty() && line.front() == '[') {
      // The first and last characters are cut, whatever they are. "[abc" names "ab", and "[" or
      // "[]" names an empty section.
      std::string_view name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view{};
      if (!seenSections.insert(base::LowerAscii(name)).second) {
        skipping = true;  // a repeated section: the first one wins
        current = nullptr;
        continue;
      }
      sections_.push_back(IniSection{std::string(name), {}});
      current = &sections_.back();
      keysOfCurrent.clear();
      skipping = false;
      continue;
    }
    if (skipping) continue;

    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      // Lines without '=' inside a section, blank ones included, are kept verbatim. Trailing blank
      // lines of the whole text were already cut above.
      current->entries.push_back(IniEntry{true, std::string(line), {}});
      continue;
    }
    std::string_view key = line.substr(0, eq);
    std::string_view value = line.substr(eq + 1);
    // The indexes stay valid because entries are only appended within a section. A repeated key
    // overwrites the first entry's value and keeps its first spelling and place.
    auto [it, inserted] = keysOfCurrent.emplace(base::LowerAscii(key), current->entries.size());
    if (inserted)
      current->entries.push_back(IniEntry{false, std::string(key), std::string(value)});
    else
      current->entries[it->second].value.assign(value);
  }
}

// Every line, the last one included, ends with CR LF. A key with an empty value is written as
// "key=", and a verbatim line as its bare text.
std::string IniDocument::Serialize() const {
  std::string out;
  for (const IniSection& s : sections_) {
    out += '[';
    out += s.name;
    out += "]\r\n";
    for (const IniEntry& e : s.entries) {
      out += e.key;
      if (!e.verbatim) {
        out += '=';
        out += e.value;
      }
      out += "\r\n";
    }
  }
  return out;
}

// ---------------------------------------------------------------- files

bool IniDocument::Load() {
  if (path_.empty()) return false;
  // O_NONBLOCK keeps the open from waiting on a FIFO at this path. The S_ISREG check then refuses
  // the FIFO.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > kMaxFileSize) {
    ::close(fd);
    return false;
  }
  std::string data;
  // The buffer is one byte larger than the reported size. Filling it exactly shows the file grew
  // after fstat, and the loop then enlarges it up to kMaxFileSize + 1. Example: size 100 gives 101
  // bytes, and reads of 100 then 0 end normally.
  data.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t used = 0;
  bool ok = true;
  for (;;) {
    if (used == data.size()) {
      if (data.size() > kMaxFileSize) {  // grew while being read
        ok = false;
        break;
      }
      data.resize(std::min(kMaxFileSize + 1, data.size() * 2 + 4096));
    }
    ssize_t n = ::read(fd, data.data() + used, data.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Parse runs only after a complete read, so any failure leaves sections_ and loaded_ as they
  // were. An empty file loads as a document with no sections.
  if (!ok || used > kMaxFileSize) return false;
  data.resize(used);
  Parse(data);
  loaded_ = true;
  return true;
}

bool IniDocument::Flush() const {
  if (path_.empty() || writeProtected_) return false;
  return WriteFileAtomically(path_, Serialize());
}

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  if (path.empty()) return false;
  std::string target = path;
  struct stat lst {};
  // The link is resolved so that the rename replaces the file it points to and the link survives.
  // If realpath fails, as for a dangling link, the link itself is replaced.
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  const std::size_t slash = target.rfind('/');
  // Example: "/a/b.ini" gives folder "/a" and base "b.ini". "/b.ini" gives folder "/", and "b.ini"
  // gives ".". A path ending in '/' has an empty base and fails.
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return false;

  // The temporary sits in the target's own folder so the rename stays on one file system, where it
  // replaces the name in one step.
  std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + base +
                     std::string(kTempMarker) + "XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return false;

  bool ok = true;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
  // The data is synced before the rename so the new name never points at unwritten data. close is
  // checked too, because it can report a failed write.
  ok = ok && WriteAll(fd, content) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is already done here. From now on, false means the new content is in place but the
  // folder entry may not yet be durable.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL;  // EINVAL: the file system cannot sync folders
  ::close(dirFd);
  return synced;
}

bool IsTemporaryFileName(std::string_view name) {
  constexpr std::size_t kSuffix = 6;
  // Example: ".tavi-tmp.a1B2c3" is exactly 16 characters and is refused.
  // "settings.ini.tavi-tmp.a1B2c3" is accepted, since its last six characters are ASCII letters or
  // digits.
  if (name.size() <= kTempMarker.size() + kSuffix) return false;  // needs a non-empty original name
  const std::size_t markerAt = name.size() - kSuffix - kTempMarker.size();
  if (name.substr(markerAt, kTempMarker.size()) != kTempMarker) return false;
  for (char c : name.substr(name.size() - kSuffix))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

void RemoveStrayTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryFileName(entry->d_name)) continue;
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW means a link or folder that merely matches the name is left alone. Only
    // regular files are unlinked.
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// ---------------------------------------------------------------- values

const IniSection* IniDocument::FindSection(std::string_view name) const {
  for (const IniSection& s : sections_)
    if (EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

IniSection* IniDocument::FindSectionMutable(std::string_view name) {
  return const_cast<IniSection*>(static_cast<const IniDocument*>(this)->FindSection(name));
}

bool IniDocument::HasKey(std::string_view section, std::string_view key) const {
  const IniSection* s = FindSection(section);
  return s && FindEntry(*s, key);
}

std::string IniDocument::GetString(std::string_view section, std::string_view key, std::string_view def) const {
  if (const IniSection* s = FindSection(section))
    if (const IniEntry* e = FindEntry(*s, key)) return e->value;
  return std::string(def);
}

int IniDocument::GetInt(std::string_view section, std::string_view key, int def) const {
  // An empty value gives def, but a non-numeric one such as "abc" gives 0.
  if (const IniSection* s = FindSection(section))
    if (const IniEntry* e = FindEntry(*s, key); e && !e->value.empty()) return ParseIntLikeAtoi(e->value);
  return def;
}

std::optional<std::vector<uint8_t>> IniDocument::GetBinary(std::string_view section, std::string_view key) const {
  if (const IniSection* s = FindSection(section))
    if (const IniEntry* e = FindEntry(*s, key); e && !e->value.empty()) return DecodeBinary(e->value);
  return std::nullopt;
}

void IniDocument::PutString(std::string_view section, std::string_view key, std::string_view value) {
  // Adding a section may move every section in the vector. Pointers returned earlier by
  // FindSection may be invalid after PutString, ReplaceSection or DeleteSection.
  IniSection* s = FindSectionMutable(section);
  if (!s) {
    sections_.push_back(IniSection{std::string(section), {}});
    s = &sections_.back();
  }
  if (IniEntry* e = FindEntry(*s, key))
    e->value.assign(value);
  else
    s->entries.push_back(IniEntry{false, std::string(key), std::string(value)});
}

void IniDocument::PutInt(std::string_view section, std::string_view key, int value) {
  PutString(section, key, std::to_string(value));
}

void IniDocument::PutBinary(std::string_view section, std::string_view key, std::span<const uint8_t> bytes) {
  PutString(section, key, EncodeBinary(bytes));
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  IniSection* s = FindSectionMutable(section);
  if (!s) return;
  // Only the first match is erased. Parse, PutString and ReplaceSection never leave two matching
  // key entries in one section.
  for (auto it = s->entries.begin(); it != s->entries.end(); ++it)
    if (!it->verbatim && EqualsIgnoreCase(it->key, key)) {
      s->entries.erase(it);
      return;
    }
}

void IniDocument::ReplaceSection(std::string_view section,
                                 const std::vector<std::pair<std::string, std::string>>& entries) {
  IniSection* s = FindSectionMutable(section);
  if (!s) {
    sections_.push_back(IniSection{std::string(section), {}});
    s = &sections_.back();
  }
  // Verbatim lines are cleared along with the keys. seen maps each lower-cased key to its first
  // index, so a repeated key overwrites that entry's value.
  s->entries.clear();
  s->entries.reserve(entries.size());
  std::unordered_map<std::string, std::size_t> seen;
  for (const auto& [key, value] : entries) {
    auto [it, inserted] = seen.emplace(base::LowerAscii(key), s->entries.size());
    if (inserted)
      s->entries.push_back(IniEntry{false, key, value});
    else
      s->entries[it->second].value = value;
  }
}

void IniDocument::DeleteSection(std::string_view section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it)
    if (EqualsIgnoreCase(it->name, section)) {
      sections_.erase(it);
      return;
    }
}

}  // namespace tavi::settings
