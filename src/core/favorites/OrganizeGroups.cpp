/*
 * Holds the state of the Organize Groups dialog over a GroupsFolder. Open loads the group names
 * and shows the first group, and SelectGroup writes the shown group back (its members plus its
 * non-member lines) before it reads the next group from the folder. Member edits change only the
 * in-memory rows and set changed_, which SaveShown clears after a successful write. Group-level
 * actions (new, rename, delete, drop) go to the folder right away. startGroup_ holds the ticked
 * group's name, follows renames and deletes, and is what Close returns.
 */
#include "favorites/OrganizeGroups.h"

#include <utility>

#include "favorites/FileOps.h"

namespace tavi::favorites {

bool GroupUrlDialogModel::OkEnabled() const {
  // Only blanks on the left are cut, so an address of blanks alone keeps OK disabled; the name is
  // looked at only when nameRequired is set.
  if (TrimLeftBlanks(url).empty()) return false;
  return !nameRequired || !TrimLeftBlanks(name).empty();
}

OrganizeGroupsModel::OrganizeGroupsModel(const GroupsFolder& folder, std::string startGroup)
    : folder_(folder), startGroup_(std::move(startGroup)) {}

void OrganizeGroupsModel::Open() {
  groups_ = folder_.Names();
  // shown_ is cleared before SelectGroup(0), so a group shown before Open is not saved, and its
  // unsaved rows are dropped.
  shown_.reset();
  members_.clear();
  otherLines_.clear();
  selectedMember_.reset();
  changed_ = false;
  if (!groups_.empty()) SelectGroup(0);
}

bool OrganizeGroupsModel::IsTicked(std::size_t group) const {
  // The comparison is exact and case-sensitive, and an empty startGroup_ never ticks anything,
  // even a group whose name is empty.
  return group < groups_.size() && !startGroup_.empty() && groups_[group] == startGroup_;
}

void OrganizeGroupsModel::SelectGroup(std::optional<std::size_t> group) {
  // An index past the list is treated like no selection.
  if (group && *group >= groups_.size()) group.reset();
  // Saving has to come before the fields are cleared, because SaveShown writes members_ and
  // otherLines_ of the group still shown.
  if (shown_) SaveShown();
  members_.clear();
  otherLines_.clear();
  selectedMember_.reset();
  changed_ = false;
  shown_ = group;
  if (!shown_) return;
  // When Read gives nothing, the group is shown with no members and no other lines.
  if (auto section = folder_.Read(groups_[*shown_])) {
    members_ = std::move(section->members);
    // otherLines_ is kept so that writing the group back preserves the lines that are not members.
    otherLines_ = std::move(section->otherLines);
  }
}

void OrganizeGroupsModel::SelectMember(std::optional<std::size_t> member) {
  // An index out of range clears the selection instead of keeping the old one.
  selectedMember_ = member && *member < members_.size() ? member : std::nullopt;
}

std::size_t OrganizeGroupsModel::NewGroup() {
  // Names are compared without regard to case, so an existing "new group" also counts as taken.
  auto taken = [this](const std::string& name) {
    for (const std::string& g : groups_)
      if (CompareNoCase(g, name) == 0) return true;
    return false;
  };
  std::string name = "New Group";
  // Example: with "New Group" and "New Group (1)" present, n=1 is taken and n=2 gives "New Group
  // (2)".
  for (int n = 1; taken(name); ++n) name = "New Group (" + std::to_string(n) + ")";
  groups_.push_back(name);
  folder_.Create(name);  // an existing file of that name is fine
  // Selecting the new group first saves the group shown before it.
  SelectGroup(groups_.size() - 1);
  return groups_.size() - 1;
}

bool OrganizeGroupsModel::RenameGroup(std::size_t group, const std::string& newName) {
  if (group >= groups_.size()) return false;
  const std::string name(TrimBlanks(newName));
  if (name.empty()) return false;
  const std::string old = groups_[group];
  // An unchanged name succeeds without touching any file.
  if (name == old) return true;
  // When FileOf maps both names to the same file, nothing is moved and only the listed name
  // changes.
  const bool sameFile = folder_.FileOf(old) == folder_.FileOf(name);
  if (!sameFile && !folder_.Rename(old, name)) return false;
  groups_[group] = name;
  // The ticked group follows the rename.
  if (startGroup_ == old) startGroup_ = name;
  return true;
}

bool OrganizeGroupsModel::DeleteSelectedGroup() {
  if (!shown_) return false;
  const std::string name = groups_[*shown_];
  // The shown group's unsaved edits are discarded without being written, since its file is
  // removed.
  if (!folder_.Remove(name)) return false;
  groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(*shown_));
  shown_.reset();
  members_.clear();
  otherLines_.clear();
  selectedMember_.reset();
  changed_ = false;
  if (startGroup_ == name) startGroup_.clear();
  return true;
}

// Clicking the ticked group clears the tick; clicking any other moves the startup group to it, so
// the tick is never on two different names.
void OrganizeGroupsModel::ToggleTick(std::size_t group) {
  if (group >= groups_.size()) return;
  if (IsTicked(group)) startGroup_.clear();
  else startGroup_ = groups_[group];
}

GroupMember OrganizeGroupsModel::FromDialog(const GroupUrlDialogModel& entered,
                                            std::optional<std::size_t> replacing) const {
  GroupMember m;
  m.name = std::string(TrimBlanks(entered.name));
  // After trimming, each "=" in the name becomes "_".
  for (char& c : m.name)
    if (c == '=') c = '_';
  m.address = std::string(TrimLeftBlanks(entered.url));
  if (m.name.empty()) {
    std::vector<GroupMember> others = members_;
    // The member being replaced is left out so that its own current name does not count as taken
    // when BlankMemberName picks one; replacing must be a valid index, which Update ensures
    // through selectedMember_.
    if (replacing) others.erase(others.begin() + static_cast<std::ptrdiff_t>(*replacing));
    m.name = BlankMemberName(others);
  }
  return m;
}

bool OrganizeGroupsModel::Insert(const GroupUrlDialogModel& entered) {
  if (!shown_) return false;
  // Example: with 3 members and member 1 selected, the new one goes in at 1, the old member 1
  // moves to 2, and the new one becomes selected.
  const std::size_t at = selectedMember_ ? *selectedMember_ : members_.size();
  members_.insert(members_.begin() + static_cast<std::ptrdiff_t>(at), FromDialog(entered, std::nullopt));
  selectedMember_ = at;
  changed_ = true;
  return true;
}

std::optional<GroupUrlDialogModel> OrganizeGroupsModel::UpdateDialog() const {
  if (!selectedMember_) return std::nullopt;
  const GroupMember& m = members_[*selectedMember_];
  // The Update dialog never requires a name.
  return GroupUrlDialogModel{m.name, m.address, false};
}

bool OrganizeGroupsModel::Update(const GroupUrlDialogModel& entered) {
  if (!selectedMember_) return false;
  members_[*selectedMember_] = FromDialog(entered, selectedMember_);
  changed_ = true;
  return true;
}

void OrganizeGroupsModel::DeleteMember() {
  if (!selectedMember_) return;
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(*selectedMember_));
  selectedMember_.reset();
  changed_ = true;
}

// Only the sign of step counts: a step of -3 moves one place up, like -1.
void OrganizeGroupsModel::MoveMember(int step) {
  if (!selectedMember_ || step == 0) return;
  const std::size_t at = *selectedMember_;
  if (step < 0 && at == 0) return;
  // at + 1 >= size keeps the last member from being swapped past the end.
  if (step > 0 && at + 1 >= members_.size()) return;
  const std::size_t to = step < 0 ? at - 1 : at + 1;
  std::swap(members_[at], members_[to]);
  selectedMember_ = to;
  changed_ = true;
}

bool OrganizeGroupsModel::DropMember(std::size_t member, std::size_t targetGroup, bool copy) {
  // Dropping onto the shown group is refused, because the write to its file would be overwritten
  // by the shown rows when they are saved.
  if (member >= members_.size() || targetGroup >= groups_.size() || (shown_ && *shown_ == targetGroup)) return false;
  const std::string file = folder_.FileOf(groups_[targetGroup]);
  // The target file is written at once; the removal from the shown group stays in memory until
  // that group is saved.
  if (file.empty() || !SetGroupMember(file, members_[member].name, members_[member].address)) return false;
  if (!copy) {
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(member));
    // Example: removing member 1 while member 3 is selected moves the selection to 2, so it keeps
    // pointing at the same row.
    if (selectedMember_ && *selectedMember_ == member) selectedMember_.reset();
    else if (selectedMember_ && *selectedMember_ > member) --*selectedMember_;
    changed_ = true;
  }
  return true;
}

bool OrganizeGroupsModel::SaveShown() {
  // Nothing shown or nothing edited counts as a successful save.
  if (!shown_ || !changed_) return true;
  if (!folder_.Write(groups_[*shown_], GroupSection{members_, otherLines_})) return false;
  // On a failed write changed_ stays set and false is returned.
  changed_ = false;
  return true;
}

std::string OrganizeGroupsModel::Close(bool* saved) {
  const bool ok = SaveShown();
  // saved may be null when the caller does not ask.
  if (saved) *saved = ok;
  return startGroup_;
}

}  // namespace tavi::favorites
