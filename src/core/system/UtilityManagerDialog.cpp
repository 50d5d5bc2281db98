/*
 * Edits a copy of the utility list for the manager dialog, using a selected row index and a buffer
 * of field values. Select copies a row into the fields, and Add and Modify write the fields back
 * through FromFields, which flattens and trims them. Delete and Move act on the selection, while
 * Rename and SetStartWith act on a given row. Ok hands back the edited rows.
 */
#include "system/UtilityManagerDialog.h"

#include <utility>

#include "proxy/TextFields.h"

namespace tavi::system {

void UtilityManagerDialogModel::Select(int index) {
  // An invalid index clears the selection but leaves the fields holding their previous text.
  if (!Valid(index)) {
    selected_ = -1;
    return;
  }
  selected_ = index;
  const Utility& u = rows_[static_cast<std::size_t>(index)];
  fields_ = Fields{u.name, u.command, u.startWith, u.closeWith};
}

bool UtilityManagerDialogModel::FromFields(Utility& target) const {
  // The command is flattened to one line and trimmed before the blank check, so a whitespace-only
  // command is refused.
  const std::string command = proxy::Trimmed(proxy::OneLine(fields_.command));
  if (command.empty()) return false;
  std::string name = proxy::Trimmed(proxy::OneLine(fields_.name));
  target.name = name.empty() ? command : std::move(name);
  target.command = command;
  target.startWith = fields_.startWith;
  target.closeWith = fields_.closeWith;
  return true;
}

bool UtilityManagerDialogModel::Add() {
  Utility u;
  if (!FromFields(u)) return false;
  rows_.push_back(std::move(u));
  // The fields are cleared only after a successful add; the selection does not change.
  fields_ = Fields{};
  return true;
}

bool UtilityManagerDialogModel::Modify() {
  if (!Valid(selected_)) return false;
  // A blank command returns false and leaves the row unchanged.
  return FromFields(rows_[static_cast<std::size_t>(selected_)]);
}

bool UtilityManagerDialogModel::Delete() {
  if (!Valid(selected_)) return false;
  rows_.erase(rows_.begin() + selected_);
  // The selection is cleared rather than moved to a neighbour; the fields keep the deleted row's
  // text.
  selected_ = -1;
  return true;
}

bool UtilityManagerDialogModel::Move(int delta) {
  const int other = selected_ + delta;
  // With 3 rows, selected row 2 and delta +1, other is 3, which is out of range, so nothing moves.
  if (!Valid(selected_) || (delta != -1 && delta != 1) || !Valid(other)) return false;
  std::swap(rows_[static_cast<std::size_t>(selected_)], rows_[static_cast<std::size_t>(other)]);
  selected_ = other;
  return true;
}

bool UtilityManagerDialogModel::SetStartWith(int index, bool on) {
  if (!Valid(index)) return false;
  rows_[static_cast<std::size_t>(index)].startWith = on;
  return true;
}

bool UtilityManagerDialogModel::Rename(int index, const std::string& name) {
  if (!Valid(index)) return false;
  Utility& u = rows_[static_cast<std::size_t>(index)];
  const std::string trimmed = proxy::Trimmed(proxy::OneLine(name));
  // A blank name falls back to the row's own command, not to the command in the fields.
  u.name = trimmed.empty() ? u.command : trimmed;
  return true;
}

void UtilityManagerDialogModel::ProgramChosen(const std::string& path) {
  // Only the fields change; no row changes until Add or Modify.
  fields_.command = "\"" + proxy::OneLine(path) + "\"";
}

}  // namespace tavi::system
