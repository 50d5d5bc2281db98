/*
 * Wraps POSIX calls for the favorites code: bounded reads of regular files, a rename and a copy
 * that refuse to overwrite their target, and a sorted listing of a directory. OpenFolder keeps one
 * DIR open, so Entries() and ReadFile() resolve names through its descriptor with fstatat and
 * openat instead of walking the path again; it must outlive those calls. The remaining functions
 * are string helpers. They handle trailing slashes, ASCII case-insensitive ordering, blank
 * trimming, UTF-8-safe truncation and the cleaning of INI keys and values, which the listing and
 * profile code use to build and compare paths and lines.
 */
#include "favorites/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace tavi::favorites {

// Sizes the buffer from fstat but keeps reading until end of file or cap, so a file that grew
// after fstat, or one that reports size 0, is still read whole; a file with st_size 0 holding 100
// bytes starts empty, grows to min(cap, 4096) and ends with 100 bytes.
std::optional<std::string> ReadFileCapped(const std::string& path, std::size_t cap, bool* truncated) {
  if (truncated) *truncated = false;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Checked on the open descriptor rather than the path, so the object tested is the one read;
  // folders, FIFOs and devices are refused here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  // A negative st_size is clamped to 0, and the first buffer is the reported size capped at cap.
  const std::size_t expected = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
  out.resize(std::min(expected, cap));
  std::size_t have = 0;
  while (true) {
    // Buffer full: stop when it already holds cap bytes, otherwise grow by doubling (at least
    // 4096) but never beyond cap.
    if (have == out.size()) {
      if (out.size() >= cap) break;
      out.resize(std::min(cap, std::max<std::size_t>(out.size() * 2, 4096)));  // the file grew
    }
    const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0) {
      // Interrupted reads are retried; any other error discards everything read so far.
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  // Only a read that stopped at exactly cap can hide more data, so one extra byte is probed; with
  // cap 0 the loop ends at once and truncated tells whether the file holds any byte at all.
  if (truncated && have == cap) {
    char extra;
    ssize_t n;
    do n = ::read(fd, &extra, 1);
    while (n < 0 && errno == EINTR);
    *truncated = n > 0;
  }
  ::close(fd);
  // Drops the unused tail that a file shorter than its reported size leaves in the buffer.
  out.resize(have);
  return out;
}

// Uses stat, so links are followed; an empty path, a dangling link and a stat failure such as a
// denied permission all read as Missing.
PathKind KindOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return PathKind::Missing;
  if (S_ISREG(st.st_mode)) return PathKind::File;
  if (S_ISDIR(st.st_mode)) return PathKind::Folder;
  return PathKind::Other;
}

bool MoveNoReplace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  // RENAME_NOREPLACE makes the existence check and the rename one atomic step; EEXIST and every
  // other failure end in false just below.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL and ENOSYS mean the flag or the call is not supported; only these reach the fallback.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot rename without replacing: test, then rename.
  struct stat st {};
  // lstat, so that even a dangling link at `to` counts as existing; any error other than ENOENT
  // also refuses the move.
  if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CopyNoReplace(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  // O_EXCL makes creation fail when `to` exists in any form; the new file takes the source's
  // permission bits, reduced by the umask.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // write may accept fewer bytes than asked, so the rest of the chunk is written again from
    // `done`.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
  }
  // A failing close counts as a failed copy, since delayed write errors may only be reported
  // there.
  ok = (::close(out) == 0) && ok;
  ::close(in);
  // Any failure removes the partial target; O_EXCL guarantees it was created by this call, so
  // nothing that existed before is deleted.
  if (!ok) ::unlink(to.c_str());
  return ok;
}

std::string WithSlash(std::string path) {
  // Adds a slash only when none ends the path; several trailing slashes are kept as they are.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Trailing slashes go first; "/" yields "" and a path without any slash is returned whole.
std::string BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Keeps the slash after the parent: "/a" gives "/", "a" gives "", and "/" gives "/".
std::string ParentFolder(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}


// Bytes outside A-Z compare as unsigned values; when the common prefix is equal the shorter string
// sorts first, so "ab" comes before "AbC".
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string_view TrimLeftBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// CR is cut only at the right end, where a CR LF line end leaves it.
std::string_view TrimBlanks(std::string_view text) {
  text = TrimLeftBlanks(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// When the byte at maxBytes is a continuation byte the cut falls inside a sequence, so end moves
// back to that sequence's lead byte; "a" followed by the two bytes C3 A9, cut to 2, keeps only
// "a".
std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t end = maxBytes;
  // Back off continuation bytes so that no character is split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

// An empty folder name opens the current directory; a failed opendir leaves dir_ null, which ok()
// reports and every member checks first.
OpenFolder::OpenFolder(const std::string& folder) : dir_(::opendir(folder.empty() ? "." : folder.c_str())) {}

OpenFolder::~OpenFolder() {
  if (dir_) ::closedir(static_cast<DIR*>(dir_));
}

// Rewinds first, so each call lists the whole folder.
std::vector<DirEntry> OpenFolder::Entries() {
  std::vector<DirEntry> out;
  if (!dir_) return out;
  DIR* dir = static_cast<DIR*>(dir_);
  const int dirFd = ::dirfd(dir);
  ::rewinddir(dir);
  while (dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = std::string(name);
    // d_type spares a stat per entry; only links and file systems that report DT_UNKNOWN need
    // fstatat.
    switch (e->d_type) {
      case DT_REG: entry.kind = PathKind::File; break;
      case DT_DIR: entry.kind = PathKind::Folder; break;
      case DT_LNK:
      case DT_UNKNOWN: {
        struct stat lst {};
        // For DT_UNKNOWN an lstat tells a link from the rest; a non-link is classified at once,
        // and everything else falls through to the link handling below.
        if (e->d_type == DT_UNKNOWN && ::fstatat(dirFd, e->d_name, &lst, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISLNK(lst.st_mode)) {
          entry.kind = S_ISREG(lst.st_mode) ? PathKind::File : S_ISDIR(lst.st_mode) ? PathKind::Folder : PathKind::Other;
          break;
        }
        entry.link = true;
        struct stat st {};
        // This fstatat follows the link; a dangling or unreachable target gives Missing.
        if (::fstatat(dirFd, e->d_name, &st, 0) != 0) entry.kind = PathKind::Missing;
        else entry.kind = S_ISREG(st.st_mode) ? PathKind::File : S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Other;
        break;
      }
      default: entry.kind = PathKind::Other;
    }
    out.push_back(std::move(entry));
  }
  // Ties on the folded name are broken by raw bytes, so "A" and "a" always come in the same order
  // whatever order readdir returns them in.
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
    const int c = CompareNoCase(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return out;
}

// Opens relative to the folder's descriptor, so a listed name is found in the same folder even if
// its path has changed since.
int OpenFolder::OpenFile(const std::string& name) const {
  if (!dir_) return -1;
  const int dirFd = ::dirfd(static_cast<DIR*>(dir_));
  // O_NONBLOCK: a FIFO put in a file's place must not make the read wait.
  // O_NOATIME spares the file system an access-time update; only a file's
  // owner may ask for it, so after the first refusal it is not asked again.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  // Function-static, so it is shared by every OpenFolder and every thread; relaxed ordering
  // suffices because the flag only decides whether O_NOATIME is tried.
  static std::atomic<bool> noAtime{true};
  if (noAtime.load(std::memory_order_relaxed)) {
    const int fd = ::openat(dirFd, name.c_str(), kFlags | O_NOATIME);
    // Success and any error other than EPERM are returned as they are; EPERM alone triggers the
    // retry without O_NOATIME.
    if (fd >= 0 || errno != EPERM) return fd;
    noAtime.store(false, std::memory_order_relaxed);
  }
  return ::openat(dirFd, name.c_str(), kFlags);
}

// With cap 10000 and a 6000-byte file, the first read fills 4096 bytes, the buffer grows to 8192,
// the next read adds 1904, and a read of 0 ends with 6000 bytes.
std::optional<std::string> OpenFolder::ReadFile(const std::string& name, std::size_t cap) const {
  const int fd = OpenFile(name);
  if (fd < 0) return std::nullopt;
  // Favorites are small: most are read whole by the first read, and a read
  // of a regular file that returns less than asked has reached its end.
  char first[4096];
  const std::size_t want = std::min(cap, sizeof first);
  ssize_t n;
  do n = ::read(fd, first, want);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out(first, static_cast<std::size_t>(n));
  // A read that filled `want` may have more data behind it; a shorter one is taken as the end of
  // the file.
  if (static_cast<std::size_t>(n) == want) {
    std::size_t have = out.size();
    while (have < cap) {
      if (have == out.size()) out.resize(std::min(cap, std::max<std::size_t>(out.size() * 2, 4096)));
      const ssize_t m = ::read(fd, out.data() + have, out.size() - have);
      if (m < 0 && errno == EINTR) continue;
      if (m < 0) {
        ::close(fd);
        return std::nullopt;
      }
      if (m == 0) break;
      have += static_cast<std::size_t>(m);
    }
    out.resize(have);
  }
  ::close(fd);
  return out;
}

// The OpenFolder temporary closes the directory once the entries are returned.
std::vector<DirEntry> ReadFolder(const std::string& folder) { return OpenFolder(folder).Entries(); }

// Decided by the first LF: CR LF when a CR comes right before it, else LF; a text with only CRs
// gives CR.
std::string_view LineEndOf(std::string_view text) {
  const std::size_t lf = text.find('\n');
  if (lf != std::string_view::npos) return lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
  if (text.find('\r') != std::string_view::npos) return "\r";
  return "\r\n";
}

// Only ASCII control bytes and DEL change; bytes from 0x80 stay, so UTF-8 text passes unchanged.
std::string CleanProfileValue(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

// For example "  [a=b" becomes "  _a_b".
std::string CleanProfileKey(std::string_view key) {
  std::string out = CleanProfileValue(key);
  for (char& c : out)
    if (c == '=') c = '_';
  // A key read back as "[..." would open a section.
  for (char& c : out) {
    // Only the first non-blank character is examined; a "[" later in the key cannot open a
    // section.
    if (c == ' ' || c == '\t') continue;
    if (c == '[') c = '_';
    break;
  }
  return out;
}

}  // namespace tavi::favorites
