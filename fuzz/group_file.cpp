// Reads arbitrary bytes as a group file and checks what the format
// guarantees: writing the section that was read and reading it again gives
// the same members (as writing merges and cleans them) and keeps the other
// lines; setting one member reads back as set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "favorites/FileOps.h"
#include "favorites/GroupFile.h"
#include "favorites/ShortcutFile.h"

using namespace tavi::favorites;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const GroupSection read = ParseGroupSection(text);

  const std::string rewritten = ReplaceGroupSection(text, read);
  const GroupSection again = ParseGroupSection(rewritten);
  if (again.members != NormalizeMembers(read.members)) std::abort();
  if (again.otherLines.size() > read.otherLines.size()) std::abort();
  // Written members are one clean line each.
  for (const GroupMember& m : again.members)
    if (m.name.find('=') != std::string::npos || m.name.find('\n') != std::string::npos) std::abort();

  // One member set from the input's own first line.
  const std::size_t cut = text.find('\n');
  const std::string_view key = text.substr(0, std::min<std::size_t>(cut, 64));
  const std::string_view value = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1, 256);
  const std::string set = SetProfileValue(text, kGroupSection, key, value);
  const auto found = FindProfileValue(set, kGroupSection, TrimBlanks(CleanProfileKey(key)), 1 << 20);
  if (!found || *found != TrimBlanks(CleanProfileValue(value))) std::abort();
  return 0;
}
