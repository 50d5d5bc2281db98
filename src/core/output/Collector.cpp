/*
 * Handles the collector text file and the storing of dropped pictures in an image folder.
 * CollectorFile loads, replaces or appends to its file. PictureName turns a dropped address or
 * path into a file name, and StorePicture writes the content under that name, adding a "[n]"
 * number while the name is taken.
 */
#include "output/Collector.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "output/FileNames.h"
#include "output/Files.h"
#include "output/UrlText.h"
#include "settings/IniDocument.h"

namespace tavi::output {

namespace {

constexpr std::size_t kMaxCollectorBytes = 64u * 1024u * 1024u;
constexpr std::size_t kMaxPictureBytes = 512u * 1024u * 1024u;

}  // namespace

std::string CollectorFile::Load() const { return ReadWholeFile(path_, kMaxCollectorBytes).value_or(std::string()); }

bool CollectorFile::Save(std::string_view text) const {
  // An empty text leaves the existing file as it is and still counts as saved.
  if (text.empty()) return true;
  return settings::WriteFileAtomically(path_, text);
}

bool CollectorFile::Append(std::string_view text) const {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      // An interrupted write is retried; any other error ends the loop and fails, and the
      // descriptor is still closed.
      ok = errno == EINTR;
      continue;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return (::close(fd) == 0) && ok;
}

std::string CollectorDropText(std::string_view text, std::string_view linkTitle) {
  std::string out(text);
  if (!linkTitle.empty()) {
    out += "\r\n";
    out.append(linkTitle);
  }
  out += "\r\n\r\n";
  return out;
}

std::string PictureName(std::string_view dropped) {
  // For an address, the query and fragment are cut before the last path segment is taken.
  if (!SchemeOf(dropped).empty()) dropped = dropped.substr(0, dropped.find_first_of("?#"));
  const std::size_t slash = dropped.find_last_of("/\\");
  if (slash != std::string_view::npos) dropped.remove_prefix(slash + 1);
  std::string name(dropped);
  const std::size_t open = name.rfind('[');
  const std::size_t close = name.rfind(']');
  // The last "[...]" pair is removed, so "cat[2].png" goes back to "cat.png" before numbering
  // starts; if "]" comes before "[", nothing is cut.
  if (open != std::string::npos && close != std::string::npos && open < close)
    name = name.substr(0, open) + name.substr(close + 1);
  return SafeFileName(name, "picture");
}

PictureResult StorePicture(const std::string& imageFolder, std::string_view droppedName, std::string_view content) {
  if (!MakeFolders(imageFolder)) return {PictureStatus::FolderMissing, {}};
  const SplitName parts = SplitExtension(PictureName(droppedName));
  constexpr int kMaxNumber = 9999;
  for (int n = 0; n <= kMaxNumber; ++n) {
    std::string name = parts.stem;
    if (n > 0) name += "[" + std::to_string(n) + "]";
    name += parts.extension;
    const std::string path = JoinPath(imageFolder, name);
    const NewFileResult written = WriteNewFile(path, content);
    if (written == NewFileResult::Written) return {PictureStatus::Stored, path};
    if (written == NewFileResult::Failed) return {PictureStatus::Failed, {}};
    // A taken name whose file holds the same bytes counts as already stored and is not written
    // again; otherwise the next number is tried.
    if (const std::optional<std::string> existing = ReadWholeFile(path, content.size()); existing && *existing == content)
      return {PictureStatus::AlreadyStored, path};
  }
  // Every name from the bare stem through "[9999]" was taken by different content.
  return {PictureStatus::Failed, {}};
}

PictureResult CopyPicture(const std::string& imageFolder, const std::string& droppedFile) {
  const std::optional<std::string> content = ReadWholeFile(droppedFile, kMaxPictureBytes);
  if (!content) return {PictureStatus::Failed, {}};
  return StorePicture(imageFolder, droppedFile, *content);
}

}  // namespace tavi::output
