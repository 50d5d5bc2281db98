/*
 * Implements the models behind the alias, shortcut and quick-search dialogs. Each one copies its
 * table into rows in the constructor, edits only that copy, and writes it back in Ok, so Cancel
 * needs nothing. Alias input passes through AcceptInputAlias, which strips leading white space and
 * rejects an empty side. The quick-search model keeps its edit fields and selection apart from the
 * rows, and Add and Update validate the fields through Check.
 */
#include "address/DialogModels.h"

#include "address/AddressText.h"
#include "commands/MessageId.h"

namespace tavi::address {

std::optional<NamedEntry> AcceptInputAlias(const std::string& alias, const std::string& address) {
  // Only leading white space goes: "  a " becomes "a ", and the trailing space stays until a name
  // is trimmed on Ok.
  NamedEntry e{TrimLeftWhite(alias), TrimLeftWhite(address)};
  if (e.name.empty() || e.value.empty()) return std::nullopt;
  return e;
}

bool AssignAlias(AliasTable& table, const std::string& alias, const std::string& address) {
  const std::optional<NamedEntry> e = AcceptInputAlias(alias, address);
  if (!e) return false;
  // Set overwrites an alias already in the table.
  table.Set(e->name, e->value);
  return true;
}

AliasDialogModel::AliasDialogModel(const AliasTable& table) {
  for (const auto& [alias, address] : table.Entries()) rows_.push_back({alias, address});
}

bool AliasDialogModel::New(const std::string& alias, const std::string& address) {
  const std::optional<NamedEntry> e = AcceptInputAlias(alias, address);
  if (!e) return false;
  // Duplicates are not checked; rows with the same trimmed alias collapse on Ok, and the later row
  // wins.
  rows_.push_back(*e);
  return true;
}

bool AliasDialogModel::Update(int index, const std::string& alias, const std::string& address) {
  if (!Valid(index)) return false;
  const std::optional<NamedEntry> e = AcceptInputAlias(alias, address);
  if (!e) return false;
  rows_[static_cast<size_t>(index)] = *e;
  return true;
}

bool AliasDialogModel::Delete(int index) {
  if (!Valid(index)) return false;
  // The rows after `index` move down by one.
  rows_.erase(rows_.begin() + index);
  return true;
}

void AliasDialogModel::Ok(AliasTable& table) const {
  table.Clear();
  // The map orders the entries, so the row order is lost.
  for (const NamedEntry& row : rows_) table.Set(TrimWhite(row.name), row.value);
}

ShortcutsDialogModel::ShortcutsDialogModel(const ShortcutTable& table, std::string url)
    : rows_(table), url_(std::move(url)) {}

void ShortcutsDialogModel::ChooseKey(int row) {
  // A row outside 0..10 clears the choice.
  key_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
  // A URL already typed is not overwritten by the key's address.
  if (key_ >= 0 && url_.empty()) url_ = rows_[static_cast<size_t>(key_)];
}

bool ShortcutsDialogModel::Update() {
  if (key_ < 0) return false;
  // An empty URL field stores an empty row, which removes that key's shortcut.
  rows_[static_cast<size_t>(key_)] = url_;
  url_.clear();
  return true;
}

QuickSearchDialogModel::QuickSearchDialogModel(const QuickSearchTable& table) {
  for (const auto& [name, searchTemplate] : table.Entries()) rows_.push_back({name, searchTemplate});
}

void QuickSearchDialogModel::Select(int index) {
  // An index out of range also empties both fields.
  if (index < 0 || index >= static_cast<int>(rows_.size())) {
    selected_ = -1;
    name_.clear();
    template_.clear();
    return;
  }
  selected_ = index;
  name_ = rows_[static_cast<size_t>(index)].name;
  template_ = rows_[static_cast<size_t>(index)].value;
}

QuickSearchDialogModel::Outcome QuickSearchDialogModel::Check(std::string& name, std::string& searchTemplate) const {
  name = TrimLeftWhite(name_);
  // The search for a space starts after the first character, on the text trimmed only at the left:
  // "g x" and even "g " fail, while any one-character name passes.
  if (name.size() > 1 && name.find(' ', 1) != std::string::npos) return {false, messages::kNameHasSpace};
  // The raw field is checked, before any trimming.
  if (template_.find("%s") == std::string::npos) return {false, messages::kTemplateNeedsPercentS};
  name = TrimWhite(name);
  searchTemplate = TrimLeftWhite(template_);
  return {};
}

QuickSearchDialogModel::Outcome QuickSearchDialogModel::Add() {
  std::string name, searchTemplate;
  const Outcome check = Check(name, searchTemplate);
  if (check.message) return check;
  // An empty name or template gives the default Outcome: nothing changed and no message.
  if (name.empty() || searchTemplate.empty()) return {};
  rows_.push_back({name, searchTemplate});
  name_.clear();
  template_.clear();
  return {true, 0};
}

QuickSearchDialogModel::Outcome QuickSearchDialogModel::Update() {
  std::string name, searchTemplate;
  const Outcome check = Check(name, searchTemplate);
  if (check.message) return check;
  if (name.empty() || searchTemplate.empty()) return {};
  // Without a valid selection, Update does nothing and shows no message; unlike Add, it keeps the
  // fields.
  if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size())) return {};
  rows_[static_cast<size_t>(selected_)] = {name, searchTemplate};
  return {true, 0};
}

bool QuickSearchDialogModel::Delete() {
  if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size())) return false;
  rows_.erase(rows_.begin() + selected_);
  // Select(-1) also empties both fields.
  Select(-1);
  return true;
}

void QuickSearchDialogModel::Default(bool overwrite, const std::vector<NamedEntry>& defaults) {
  if (overwrite) rows_.clear();
  // The defaults go in front; for a remaining row with the same trimmed name, Ok keeps that later
  // row over the default.
  rows_.insert(rows_.begin(), defaults.begin(), defaults.end());
  Select(-1);
}

void QuickSearchDialogModel::Ok(QuickSearchTable& table) const {
  table.Clear();
  for (const NamedEntry& row : rows_) table.Set(TrimWhite(row.name), row.value);
}

}  // namespace tavi::address
