#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "favorites/GroupFile.h"

namespace tavi::favorites {

// The "URL in Group" dialog: a name and an address; OK needs an address
// (blanks on the left not counting) and, when a name is required, a name.
struct GroupUrlDialogModel {
  std::string name;
  std::string url;
  bool nameRequired = false;
  bool OkEnabled() const;
};

// The Organize Groups dialog: the groups of the groups folder with the
// startup group ticked, the members of the selected group, and the edits.
// Changes to group files (new, rename, delete, drop onto another group, and
// saving a shown group when another one is selected) happen at once; the
// shown group's rows are saved, and the startup group handed back, only by
// Close. Abandoning the model (Esc) keeps neither. A group whose rows were
// not edited is never written back.
class OrganizeGroupsModel {
 public:
  OrganizeGroupsModel(const GroupsFolder& folder, std::string startGroup);

  // Fills the list and shows the first group's members.
  void Open();

  const std::vector<std::string>& groups() const { return groups_; }
  // The startup group's name ("StartGroup"), empty for none; a group is
  // ticked when its name equals it.
  const std::string& startGroup() const { return startGroup_; }
  bool IsTicked(std::size_t group) const;
  std::optional<std::size_t> selectedGroup() const { return shown_; }
  const std::vector<GroupMember>& members() const { return members_; }
  std::optional<std::size_t> selectedMember() const { return selectedMember_; }
  bool InsertEnabled() const { return shown_.has_value(); }

  // Selecting another group first saves the shown one.
  void SelectGroup(std::optional<std::size_t> group);
  void SelectMember(std::optional<std::size_t> member);

  // "New Group": a new empty group named "New Group" (or "New Group (n)"),
  // selected; returns its place (the dialog then starts renaming it).
  std::size_t NewGroup();
  // The end of renaming: the name trimmed on both sides; false (and the old
  // name kept) when it is empty, names an existing group file or the move
  // fails. The startup group follows a renamed group.
  bool RenameGroup(std::size_t group, const std::string& newName);
  // "Del Group" after the user answered Yes to message 167: deletes the
  // selected group's file; false when none is selected or the file stays.
  bool DeleteSelectedGroup();
  // A click on a group's check box.
  void ToggleTick(std::size_t group);

  // "Insert": a new member before the selected one (at the end when none is
  // selected); false when no group is shown.
  bool Insert(const GroupUrlDialogModel& entered);
  // "Update": replaces the selected member; false when none is selected.
  bool Update(const GroupUrlDialogModel& entered);
  // The dialog for "Update", filled with the selected member.
  std::optional<GroupUrlDialogModel> UpdateDialog() const;
  // "Delete": removes the selected member.
  void DeleteMember();
  // The spin button: the selected member moves one place up (negative step)
  // or down; nothing at either end.
  void MoveMember(int step);
  // Dropping a member onto another group: it is written into that group's
  // file and, unless `copy` (Ctrl held), removed from the shown list. False
  // when the target is the shown group or the write fails.
  bool DropMember(std::size_t member, std::size_t targetGroup, bool copy);

  // "Close": saves the shown group and returns the startup group to store.
  // False in `saved` when the shown group could not be written.
  std::string Close(bool* saved = nullptr);

 private:
  bool SaveShown();
  GroupMember FromDialog(const GroupUrlDialogModel& entered, std::optional<std::size_t> replacing) const;

  const GroupsFolder& folder_;
  std::string startGroup_;
  std::vector<std::string> groups_;
  std::optional<std::size_t> shown_;
  std::vector<GroupMember> members_;
  std::vector<std::string> otherLines_;  // lines of the shown group that are no members
  std::optional<std::size_t> selectedMember_;
  bool changed_ = false;  // the shown group's rows differ from its file
};

}  // namespace tavi::favorites
