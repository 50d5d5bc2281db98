/*
 * POSIX helpers for the files that page output writes: joining paths, making folders, reading a
 * file up to a size limit, and two ways of writing. WriteFileReplacing writes a randomly named
 * temporary file and renames it over the target. WriteNewFile writes only into a name that does
 * not exist yet. Both go through WriteAll. The only shared state is RandomSuffix's per-thread
 * random engine.
 */
#include "output/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

namespace tavi::output {

namespace {

// write may take fewer bytes than asked for, so the loop goes on from where it stopped; a call
// interrupted by a signal is retried.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Seeded once per thread; the six characters, each one of 62, only have to make clashes rare,
  // since O_EXCL catches any clash that happens.
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, 61);
  std::string s(6, 'x');
  for (char& c : s) c = kChars[pick(engine)];
  return s;
}

}  // namespace

std::string WithTrailingSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (!out.empty() && out.back() != '/') out += '/';
  out.append(name);
  return out;
}

std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  std::string partial;
  partial.reserve(path.size());
  std::size_t pos = 0;
  // Each prefix ending before a "/" is made in turn: "/a/b" tries "/a", then "/a/b". The empty
  // prefix before a leading slash is skipped.
  while (pos <= path.size()) {
    const std::size_t next = path.find('/', pos);
    const std::size_t end = next == std::string::npos ? path.size() : next;
    partial.assign(path, 0, end);
    pos = end + 1;
    if (partial.empty() || partial == "/") continue;
    // EEXIST is also returned when a plain file is in the way, so the final stat checks that the
    // full path really is a folder.
    if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (next == std::string::npos) break;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is missing still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxSize) {
  // O_NONBLOCK stops the open from hanging on a FIFO; the fstat check then rejects anything that
  // is not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > maxSize) {
    ::close(fd);
    return std::nullopt;
  }
  std::string data;
  data.resize(static_cast<std::size_t>(st.st_size));
  std::size_t used = 0;
  bool ok = true;
  for (;;) {
    // When the buffer is full it grows, but to at most maxSize + 1. With maxSize 100 and a
    // 100-byte file, the buffer grows to 101, the next read returns 0 and the data is kept. If the
    // file has grown meanwhile, byte 101 fills the buffer and the read fails.
    if (used == data.size()) {
      if (data.size() >= maxSize + 1) {  // grew beyond the limit while being read
        ok = false;
        break;
      }
      data.resize(std::min(maxSize + 1, data.size() * 2 + 4096));
    }
    const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok || used > maxSize) return std::nullopt;
  data.resize(used);
  return data;
}

bool WriteFileReplacing(const std::string& path, std::string_view content) {
  const std::string_view name = FileNameOf(path);
  // An empty, "." or ".." last part would make the rename target a folder.
  if (name.empty() || name == "." || name == "..") return false;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tavi-tmp." + RandomSuffix();
    // The temporary file sits next to `path`, so the rename stays on one file system and replaces
    // the target in one step.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content);
  // close runs even after a failed write, and its own failure also counts, since write errors can
  // first show up at close.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  // The temporary file is removed on any failure after it was made, so only `path` or nothing is
  // left.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

NewFileResult WriteNewFile(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? NewFileResult::NameTaken : NewFileResult::Failed;
  bool ok = WriteAll(fd, content);
  ok = (::close(fd) == 0) && ok;
  if (ok) return NewFileResult::Written;
  ::unlink(path.c_str());
  return NewFileResult::Failed;
}

}  // namespace tavi::output
