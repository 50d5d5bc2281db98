/*
 * Decides what a drop onto a page does and carries out the two saving cases with POSIX calls.
 * DecideDrop turns the dropped text or path into a decision. For Ctrl-drops, SaveDroppedText and
 * CopyDroppedFile first reserve a fresh name with ClaimNumberedFile, then reopen that file and
 * fill it.
 */
#include "app/PageDrop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/Text.h"
#include "output/FileNames.h"
#include "commands/MessageId.h"

namespace tavi::app {

namespace {

// Loops over partial writes and retries on EINTR. Any other error, or a write of zero bytes,
// fails.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// An empty folder yields the bare name, and no second "/" is added when the folder already ends in
// one.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}
}  // namespace

// kNoDropHint for an unchanged hint lets the caller skip showing the same status text again on
// every move.
int DragOverHint(bool ctrlHeld, int lastHint) {
  const int hint = ctrlHeld ? messages::kDropSaves : messages::kDropOpens;
  return hint == lastHint ? kNoDropHint : hint;
}

DropDecision DecideDrop(bool ctrlHeld, const DropData& data) {
  // Text takes precedence over a file when both are present.
  if (data.text) {
    // A Ctrl-drop saves the text without the script check below, because it is never navigated to.
    if (ctrlHeld) return {DropKind::SaveText, std::string(base::TrimLeftWhite(*data.text))};
    // A script address would run in the page: never navigated to (in any
    // case, after leading blanks, as the engine reads it).
    const std::string_view address = base::TrimWhite(*data.text);
    if (base::StartsWithIgnoreCase(address, "javascript:") || address.empty()) return {};
    return {DropKind::NavigateTo, std::string(address)};
  }
  if (data.file) {
    // An empty path gives no action, with or without Ctrl.
    if (data.file->empty()) return {};
    if (ctrlHeld) return {DropKind::CopyFile, *data.file};
    return {DropKind::NavigateTo, *data.file};
  }
  return {};
}

std::string DroppedTextName(std::string_view pageTitle) {
  return output::SafeFileName(output::NameFromTitle(pageTitle), "Untitled") + ".txt";
}

std::string DroppedFileName(std::string_view fileName) {
  std::string name(fileName);
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // Only the first bracketed part goes, from the first "[" to the next "]", and an unmatched "["
  // stays. For example, "/tmp/pic[1].gif" becomes "pic.gif".
  const size_t open = name.find('[');
  if (open != std::string::npos) {
    const size_t close = name.find(']', open);
    if (close != std::string::npos) name.erase(open, close - open + 1);
  }
  return output::SafeFileName(name, "picture");
}

std::optional<std::string> ClaimNumberedFile(const std::string& folder, const std::string& name) {
  const output::SplitName split = output::SplitExtension(name);
  // Tries at most 10000 names: n = 0 is the name itself, then "a1.txt", "a2.txt" and so on for
  // "a.txt".
  for (int n = 0; n < 10000; ++n) {
    const std::string candidate = n == 0 ? name : split.stem + std::to_string(n) + split.extension;
    const std::string path = Join(folder, candidate);
    // O_EXCL makes creation fail for any existing name, so the loop moves on. The new empty file
    // is closed at once, which reserves the name for the caller.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Any failure other than an existing name, such as a missing or read-only folder, ends the
    // search.
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> SaveDroppedText(const std::string& folder, std::string_view pageTitle,
                                           std::string_view text) {
  const std::optional<std::string> path = ClaimNumberedFile(folder, DroppedTextName(pageTitle));
  if (!path) return std::nullopt;
  // Reopened without O_CREAT, so only the file just claimed is written.
  const int fd = ::open(path->c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const std::string_view body = base::TrimLeftWhite(text);
  const bool ok = WriteAll(fd, body.data(), body.size()) && WriteAll(fd, "", 1);
  ::close(fd);
  if (!ok) return std::nullopt;
  return path;
}

std::optional<std::string> CopyDroppedFile(const std::string& folder, const std::string& source) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return std::nullopt;
  struct stat st {};
  // Only regular files are copied. Directories and devices are refused before any name is claimed.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return std::nullopt;
  }
  const std::optional<std::string> path = ClaimNumberedFile(folder, DroppedFileName(source));
  if (!path) {
    ::close(in);
    return std::nullopt;
  }
  const int out = ::open(path->c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  bool ok = out >= 0;
  char buffer[64 * 1024];
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    // Interrupted reads are retried. End of file ends the copy with success, and a read error ends
    // it with failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(out, buffer, static_cast<size_t>(n));
  }
  ::close(in);
  if (out >= 0) ::close(out);
  // On any failure the claimed file is removed, so no partial copy stays behind.
  if (!ok) {
    ::unlink(path->c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace tavi::app
