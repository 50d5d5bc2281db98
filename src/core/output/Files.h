#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The file operations page output is built on. Paths are UTF-8 byte strings.

namespace tavi::output {

// `folder` followed by "/" unless it already ends in one (an empty folder
// stays empty).
std::string WithTrailingSlash(std::string folder);

// `folder` + "/" + `name`, with exactly one "/" between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// The last part of a path (after the last "/").
std::string_view FileNameOf(std::string_view path);

// Creates `path` and any missing parents (an existing folder is fine). False
// when it cannot be created or something that is not a folder is in the way.
bool MakeFolders(const std::string& path);

// True when something (a file, a folder, a dangling link) has that name.
bool PathExists(const std::string& path);

// The whole content of a regular file of at most `maxSize` bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxSize);

// Replaces `path` with `content` through a temporary file in the same folder
// and a rename: readers never see half a file, a link at `path` is replaced
// rather than followed, and a new file gets the usual permissions
// (0666 less the umask). False on any failure (nothing is left behind).
bool WriteFileReplacing(const std::string& path, std::string_view content);

// Writes `content` into a file that must not exist yet (never following a
// link). A file it created is removed again when the write fails.
enum class NewFileResult { Written, NameTaken, Failed };
NewFileResult WriteNewFile(const std::string& path, std::string_view content);

}  // namespace tavi::output
