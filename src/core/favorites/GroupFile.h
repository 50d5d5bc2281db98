#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Groups: named, ordered lists of pages, one group file (".cgp") each in the
// groups folder. A group file is a small INI file; its section "TabsetGroup"
// holds one member per line, name=address, in order.
namespace tavi::favorites {

inline constexpr const char* kGroupSection = "TabsetGroup";
inline constexpr const char* kGroupExtension = ".cgp";
// Larger group files are not read (opening such a group opens nothing) and
// never rewritten.
inline constexpr std::size_t kMaxGroupFileBytes = 16u << 20;

// Command ids of the groups menus.
inline constexpr int kGroupOpenFirst = 24577;   // + i: open the (i+1)-th group
inline constexpr int kAddToGroupFirst = 24833;  // + i: add the page to the (i+1)-th group
inline constexpr int kMaxGroupsInMenu = 255;

struct GroupMember {
  std::string name;
  std::string address;
  bool operator==(const GroupMember&) const = default;
};

// The section "TabsetGroup" of a group file as read: its lines with "=" as
// members (name before the first "=", address after it, blanks around both
// cut), in file order, and its other non-blank lines kept as they are, so
// that writing the group back loses nothing. Only the first section of that
// name counts; text outside it is not looked at.
struct GroupSection {
  std::vector<GroupMember> members;
  std::vector<std::string> otherLines;
  bool operator==(const GroupSection&) const = default;
};
GroupSection ParseGroupSection(std::string_view text);

// The text with its first "TabsetGroup" section replaced by `section` (every
// other byte kept), or the section added at the end. Members are written as
// the profile functions write keys one after another: a name equal to an
// earlier one without regard to case replaces that member's address in
// place. Control characters become blanks and "=" in names becomes "_", so
// that every member is one line that reads back as written. A section left
// without lines keeps its header.
std::string ReplaceGroupSection(std::string_view text, const GroupSection& section);

// The members as they read back after ReplaceGroupSection (the same merging
// and cleaning).
std::vector<GroupMember> NormalizeMembers(const std::vector<GroupMember>& members);

// Reads the group file's section; nullopt when the file cannot be read or is
// larger than kMaxGroupFileBytes.
std::optional<GroupSection> ReadGroupFile(const std::string& path);
// Replaces the group file's section (the file is created when missing; its
// other sections stay). False, and the file untouched, when it exists but
// cannot be read whole, or the write fails.
bool WriteGroupFile(const std::string& path, const GroupSection& section);
// Sets one member (an existing member of that name, without regard to case,
// gets the new address in place; otherwise it is added at the end).
bool SetGroupMember(const std::string& path, std::string_view name, std::string_view address);

// One open page for "Save Windows As Group...", in tab order.
struct OpenPage {
  std::string url;
  std::string title;
  bool hasView = true;  // the tab's window hosts a browser view
};
// The members for the pages: "blank" + (tab position + 1) = address, pages
// without a view skipped (their numbers are not reused).
std::vector<GroupMember> MembersFromPages(const std::vector<OpenPage>& pages);
// The path chosen in the save dialog, with ".cgp" appended unless it ends
// in it.
std::string GroupPathFromDialog(const std::string& chosen);

// The name a member left nameless gets: "blank" + the smallest number from 1
// that no member's name has (without regard to case).
std::string BlankMemberName(const std::vector<GroupMember>& members);

// One item of a groups menu.
struct GroupMenuItem {
  int id = 0;  // 0: the disabled "Empty" item
  std::string text;
  bool enabled = true;
  bool operator==(const GroupMenuItem&) const = default;
};
// The Groups menu's items after its four fixed ones: "1. name" ... with ids
// 24577 + i, at most 255.
std::vector<GroupMenuItem> GroupsMenuItems(const std::vector<std::string>& names);
// An "&Add To Group" submenu: "1. name" ... with ids 24833 + i, at most 255,
// or one disabled item "Empty" when there is no group.
std::vector<GroupMenuItem> AddToGroupMenuItems(const std::vector<std::string>& names);
// The group a groups-menu command names, for the names the menu was built
// from; nullopt for other ids.
std::optional<std::string> GroupOfCommand(const std::vector<std::string>& names, int commandId);

// The groups folder ("groups" in the program folder). A group's file is the
// folder + GroupFileStem(name) + ".cgp": whatever the name holds, the file is
// inside the folder.
class GroupsFolder {
 public:
  explicit GroupsFolder(std::string folder);
  const std::string& path() const { return folder_; }  // trailing "/"

  // Creates the folder when it is missing.
  bool Ensure() const;
  // The groups: the ".cgp" files whose names are safe group names, in the
  // folder's fixed order (see ReadFolder).
  std::vector<std::string> Names() const;
  // The file of a group; empty for a name that makes no file name.
  std::string FileOf(std::string_view name) const;

  // The addresses opening the group takes: every member's address, in
  // order; none for an empty name or a file that cannot be read.
  std::vector<std::string> Addresses(std::string_view name) const;
  std::optional<GroupSection> Read(std::string_view name) const;
  bool Write(std::string_view name, const GroupSection& section) const;

  // Creates an empty group file; false when it exists or cannot be made.
  bool Create(std::string_view name) const;
  // Moves the group's file to the new name; false when the new name makes no
  // file name, a group of that file exists, or the move fails.
  bool Rename(std::string_view from, std::string_view to) const;
  bool Remove(std::string_view name) const;

  // Adds a page to a group: in the name "=" becomes "_" and blanks around it
  // are cut, blanks before the address are cut; a member of that name gets
  // the new address. False for an empty name or a failed write.
  bool AddPage(std::string_view group, std::string_view name, std::string_view address) const;

 private:
  std::string folder_;
};

}  // namespace tavi::favorites
