/*
 * Reads and rewrites the "TabsetGroup" section of group files while keeping every other byte of
 * the file, and manages the groups folder and the menus built on it. FindGroupSection finds the
 * first such section as byte offsets. ParseGroupSection splits its body into members and other
 * lines. ReplaceGroupSection writes members merged by NormalizeMembers, keeps the safe other
 * lines, and splices the result back at those offsets. GroupsFolder turns group names into files
 * inside its folder for the file functions, and menu ids come from fixed bases, so GroupOfCommand
 * needs the very list the menu was built from.
 */
#include "favorites/GroupFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "favorites/FileOps.h"
#include "favorites/SafeName.h"
#include "favorites/ShortcutFile.h"
#include "settings/IniDocument.h"

namespace tavi::favorites {

namespace {

// Where the first group section lies in a text.
struct SectionSpan {
  bool found = false;
  std::size_t headerStart = 0;
  std::size_t bodyStart = 0;  // after the header line
  bool headerHasEnd = true;   // the header line ends with a line end
  std::size_t bodyEnd = 0;    // the next header, or the end of the text
};

// Scans the lines in order. The first header whose name equals kGroupSection, ignoring case, opens
// the span. The next header of any name, even one of the same name, closes it at that header's
// start.
SectionSpan FindGroupSection(std::string_view text) {
  SectionSpan span;
  LineReader lines(text);
  std::string_view line;
  std::size_t start = 0, next = 0;
  while (lines.Next(line, start, next)) {
    bool isHeader = false;
    const auto name = HeaderName(TrimBlanks(line), isHeader);
    if (!isHeader) continue;
    if (span.found) {
      span.bodyEnd = start;
      return span;
    }
    // A header line that yields no name can close an open section but never opens one.
    if (name && CompareNoCase(*name, kGroupSection) == 0) {
      span.found = true;
      span.headerStart = start;
      span.bodyStart = next;
      // The reader moved past the line's text only when a line end followed. This is false for a
      // header on the last line with no line end; ReplaceGroupSection must then add one before any
      // body.
      span.headerHasEnd = next > start + line.size();
    }
  }
  span.bodyEnd = text.size();
  return span;
}

// Writes n in decimal into the caller's buffer and returns a view of it. Each caller copies the
// view into a std::string at once, before the buffer is reused.
std::string_view NumberText(char (&buffer)[16], std::size_t n) {
  const int len = std::snprintf(buffer, sizeof buffer, "%zu", n);
  return std::string_view(buffer, len > 0 ? static_cast<std::size_t>(len) : 0);
}

}  // namespace

GroupSection ParseGroupSection(std::string_view text) {
  GroupSection out;
  const SectionSpan span = FindGroupSection(text);
  if (!span.found) return out;
  // The offsets the reader returns are relative to this body substring, not to the whole text.
  LineReader lines(text.substr(span.bodyStart, span.bodyEnd - span.bodyStart));
  std::string_view line;
  std::size_t start = 0, next = 0;
  while (lines.Next(line, start, next)) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty()) continue;
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
      // The untrimmed line is kept, so writing the group back reproduces it as read.
      out.otherLines.emplace_back(line);
      continue;
    }
    out.members.push_back({std::string(TrimBlanks(t.substr(0, eq))), std::string(TrimBlanks(t.substr(eq + 1)))});
  }
  return out;
}

std::vector<GroupMember> NormalizeMembers(const std::vector<GroupMember>& members) {
  std::vector<GroupMember> out;
  out.reserve(members.size());
  for (const GroupMember& m : members) {
    // Names and addresses are cleaned as the profile functions clean keys and values, then
    // trimmed, so the result matches what a write and a read would give.
    GroupMember clean{std::string(TrimBlanks(CleanProfileKey(m.name))),
                      std::string(TrimBlanks(CleanProfileValue(m.address)))};
    bool replaced = false;
    // A later member whose name equals an earlier one, ignoring case, overwrites that member's
    // address but keeps its slot and spelling. For example, [A=1, b=2, a=3] becomes [A=3, b=2].
    for (GroupMember& existing : out) {
      if (CompareNoCase(existing.name, clean.name) != 0) continue;
      existing.address = std::move(clean.address);
      replaced = true;
      break;
    }
    if (!replaced) out.push_back(std::move(clean));
  }
  return out;
}

std::string ReplaceGroupSection(std::string_view text, const GroupSection& section) {
  // New lines use the line end the text already has, so a rewritten file keeps its style.
  const std::string_view nl = LineEndOf(text);
  std::string body;
  for (const GroupMember& m : NormalizeMembers(section.members)) {
    body += m.name;
    body += '=';
    body += m.address;
    body += nl;
  }
  for (const std::string& line : section.otherLines) {
    if (TrimBlanks(line).empty()) continue;
    // A kept line never becomes a member or a header of its own.
    std::string kept = CleanProfileValue(line);
    const std::string_view t = TrimBlanks(kept);
    // Lines that would read back as a header or a member after cleaning are dropped rather than
    // changed.
    if (t.empty() || t.front() == '[' || t.find('=') != std::string_view::npos) continue;
    body += kept;
    body += nl;
  }
  const SectionSpan span = FindGroupSection(text);
  std::string out;
  // With no section, the header and body are appended, after a line end if the text does not
  // already end in one. An empty body leaves the text as it is.
  if (!span.found) {
    out = std::string(text);
    if (body.empty()) return out;
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += nl;
    out += '[';
    out += kGroupSection;
    out += ']';
    out += nl;
    out += body;
    return out;
  }
  // An emptied section keeps its header, so that no later section of that
  // name takes its place.
  out = std::string(text.substr(0, span.bodyStart));
  if (!span.headerHasEnd && !body.empty()) out += nl;
  out += body;
  // Everything from the next header on is copied unchanged.
  out += text.substr(span.bodyEnd);
  return out;
}

std::optional<GroupSection> ReadGroupFile(const std::string& path) {
  bool truncated = false;
  auto text = ReadFileCapped(path, kMaxGroupFileBytes, &truncated);
  // A read that hit the cap counts as a failure, so a partial file is never parsed.
  if (!text || truncated) return std::nullopt;
  return ParseGroupSection(*text);
}

bool WriteGroupFile(const std::string& path, const GroupSection& section) {
  std::string text;
  const PathKind kind = KindOf(path);
  if (kind == PathKind::File) {
    bool truncated = false;
    auto read = ReadFileCapped(path, kMaxGroupFileBytes, &truncated);
    if (!read || truncated) return false;
    text = std::move(*read);
  } else if (kind != PathKind::Missing) {
    return false;
  }
  const std::string updated = ReplaceGroupSection(text, section);
  // An existing file whose text would not change is not rewritten. A missing file is always
  // written, even when the result is empty.
  if (kind == PathKind::File && updated == text) return true;
  return settings::WriteFileAtomically(path, updated);
}

bool SetGroupMember(const std::string& path, std::string_view name, std::string_view address) {
  // Cleans and trims the name as NormalizeMembers does, and lets WriteProfileValue apply the same
  // size cap as the other writers.
  return WriteProfileValue(path, kGroupSection, TrimBlanks(CleanProfileKey(name)), address, kMaxGroupFileBytes);
}

std::vector<GroupMember> MembersFromPages(const std::vector<OpenPage>& pages) {
  std::vector<GroupMember> out;
  char buffer[16];
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // Numbers follow tab positions even across skipped pages: pages [view, no view, view] give
    // blank1 and blank3.
    if (!pages[p].hasView) continue;
    out.push_back({"blank" + std::string(NumberText(buffer, p + 1)), pages[p].url});
  }
  return out;
}

std::string GroupPathFromDialog(const std::string& chosen) {
  // The extension check is case-sensitive, so "x.CGP" becomes "x.CGP.cgp".
  if (chosen.size() >= 4 && chosen.compare(chosen.size() - 4, 4, kGroupExtension) == 0) return chosen;
  return chosen + kGroupExtension;
}

std::string BlankMemberName(const std::vector<GroupMember>& members) {
  char buffer[16];
  // The loop ends: at most members.size() names can be taken, so some n ≤ size + 1 is free.
  for (std::size_t n = 1;; ++n) {
    std::string name = "blank" + std::string(NumberText(buffer, n));
    bool used = false;
    for (const GroupMember& m : members)
      if (CompareNoCase(m.name, name) == 0) used = true;
    if (!used) return name;
  }
}

namespace {

std::vector<GroupMenuItem> NumberedItems(const std::vector<std::string>& names, int firstId) {
  std::vector<GroupMenuItem> out;
  char buffer[16];
  // Item i gets the id firstId + i and the text "i+1. name". Names past kMaxGroupsInMenu get no
  // item.
  for (std::size_t i = 0; i < names.size() && i < static_cast<std::size_t>(kMaxGroupsInMenu); ++i)
    out.push_back({firstId + static_cast<int>(i), std::string(NumberText(buffer, i + 1)) + ". " + names[i], true});
  return out;
}

}  // namespace

std::vector<GroupMenuItem> GroupsMenuItems(const std::vector<std::string>& names) {
  return NumberedItems(names, kGroupOpenFirst);
}

std::vector<GroupMenuItem> AddToGroupMenuItems(const std::vector<std::string>& names) {
  if (names.empty()) return {{0, "Empty", false}};
  return NumberedItems(names, kAddToGroupFirst);
}

std::optional<std::string> GroupOfCommand(const std::vector<std::string>& names, int commandId) {
  // Tries each base in turn. For id 24835, the open base gives i = 258, which is out of range, and
  // the add base gives i = 2, so names[2] is returned. The two ranges cannot overlap because the
  // bases lie 256 apart.
  for (int first : {kGroupOpenFirst, kAddToGroupFirst}) {
    const int i = commandId - first;
    if (i >= 0 && i < kMaxGroupsInMenu && static_cast<std::size_t>(i) < names.size())
      return names[static_cast<std::size_t>(i)];
  }
  return std::nullopt;
}

// WithSlash leaves a trailing "/", so FileOf and Names can join the folder and a file name
// directly.
GroupsFolder::GroupsFolder(std::string folder) : folder_(WithSlash(std::move(folder))) {}

bool GroupsFolder::Ensure() const {
  if (KindOf(folder_) == PathKind::Folder) return true;
  std::error_code ec;
  // The error code is ignored; success is judged by checking the kind again, so a folder made by
  // someone else in the meantime also counts.
  std::filesystem::create_directories(folder_, ec);
  return KindOf(folder_) == PathKind::Folder;
}

std::vector<std::string> GroupsFolder::Names() const {
  std::vector<std::string> out;
  for (const DirEntry& e : ReadFolder(folder_)) {
    // A bare ".cgp" with an empty stem is skipped. The extension must match exactly, and stems
    // failing IsSafeGroupStem are left out.
    if (e.kind != PathKind::File || e.name.size() <= 4) continue;
    if (e.name.compare(e.name.size() - 4, 4, kGroupExtension) != 0) continue;
    std::string stem = e.name.substr(0, e.name.size() - 4);
    if (IsSafeGroupStem(stem)) out.push_back(std::move(stem));
  }
  return out;
}

std::string GroupsFolder::FileOf(std::string_view name) const {
  const std::string stem = GroupFileStem(name);
  // An empty stem gives an empty path, which every member below treats as failure.
  return stem.empty() ? std::string() : folder_ + stem + kGroupExtension;
}

std::vector<std::string> GroupsFolder::Addresses(std::string_view name) const {
  std::vector<std::string> out;
  auto section = Read(name);
  if (!section) return out;
  for (GroupMember& m : section->members) out.push_back(std::move(m.address));
  return out;
}

std::optional<GroupSection> GroupsFolder::Read(std::string_view name) const {
  const std::string file = FileOf(name);
  if (file.empty()) return std::nullopt;
  return ReadGroupFile(file);
}

bool GroupsFolder::Write(std::string_view name, const GroupSection& section) const {
  const std::string file = FileOf(name);
  return !file.empty() && WriteGroupFile(file, section);
}

bool GroupsFolder::Create(std::string_view name) const {
  const std::string file = FileOf(name);
  if (file.empty()) return false;
  // O_EXCL makes this fail when the file already exists. Mode 0600 limits it to the owner, and the
  // new file is empty, which reads back as a group without members.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool GroupsFolder::Rename(std::string_view from, std::string_view to) const {
  const std::string a = FileOf(from), b = FileOf(to);
  // Two names that give the same file are refused, even if they are spelled differently.
  if (a.empty() || b.empty() || a == b) return false;
  return MoveNoReplace(a, b);
}

bool GroupsFolder::Remove(std::string_view name) const {
  const std::string file = FileOf(name);
  // Only a path that KindOf reports as a file is unlinked; a folder of that name is left alone.
  return !file.empty() && KindOf(file) == PathKind::File && ::unlink(file.c_str()) == 0;
}

bool GroupsFolder::AddPage(std::string_view group, std::string_view name, std::string_view address) const {
  std::string member(TrimBlanks(name));
  // An "=" in the name would split it on reading, so each one becomes "_". A name that is empty
  // after trimming is refused.
  for (char& c : member)
    if (c == '=') c = '_';
  const std::string file = FileOf(group);
  if (member.empty() || file.empty()) return false;
  return SetGroupMember(file, member, TrimLeftBlanks(address));
}

}  // namespace tavi::favorites
