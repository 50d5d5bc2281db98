/*
 * Models the proxy entry dialog and the Set Proxy Server dialog without any widgets.
 * ProxyEntryDialogModel is built from a kind or from an entry, and its Ok turns the fields into a
 * checked entry or a message. SetProxyDialogModel edits its own copy of the catalogue and keeps
 * three kinds of state in step: the opened category (category_), the selected entry indexes
 * (selected_) and the choices (chosenProxy_, chosenCategory_, chosenTemplate_). Each edit that
 * inserts, removes or moves entries or categories adjusts these indexes, and Ok hands back the
 * copy together with the choices.
 */
#include "proxy/ProxyDialogs.h"
#include "commands/CommandId.h"

#include <algorithm>
#include <utility>

#include "proxy/ProxyServer.h"
#include "proxy/TextFields.h"
#include "commands/MessageId.h"

namespace tavi::proxy {

// ---------------------------------------------------------------- entry dialog

ProxyEntryDialogModel ProxyEntryDialogModel::ForNew(CategoryKind kind) {
  ProxyEntryDialogModel model(kind);
  if (kind != CategoryKind::Server) model.address = "http://";
  return model;
}

ProxyEntryDialogModel ProxyEntryDialogModel::ForUpdate(CategoryKind kind, const ProxyEntry& entry) {
  // menuId is not carried over; the model holds only the editable fields.
  ProxyEntryDialogModel model(kind);
  model.name = entry.name;
  model.address = entry.address;
  model.speed = entry.speed;
  return model;
}

ProxyEntryDialogModel::Outcome ProxyEntryDialogModel::Ok() const {
  ProxyEntry entry;
  entry.name = Trimmed(OneLine(name));
  entry.address = Trimmed(OneLine(address));
  entry.speed = ClampSpeed(speed);
  // A separator skips every address check. "--" with no address gets "--" as its address, so
  // WriteCatalog, which drops entries without an address, keeps it.
  if (entry.IsSeparator()) {
    if (entry.address.empty()) entry.address = entry.name;
    return {entry, 0};
  }
  // A server address must parse as a proxy server; a web or translation template only has to be
  // non-empty.
  if (kind_ == CategoryKind::Server) {
    if (!ParseProxyServer(entry.address).ok()) return {std::nullopt, messages::kBadServer};
  } else if (entry.address.empty()) {
    return {std::nullopt, messages::kHelpWebTemplate};
  }
  if (entry.name.empty()) entry.name = entry.address;
  return {entry, 0};
}

// ---------------------------------------------------------------- Set Proxy Server

SetProxyDialogModel::SetProxyDialogModel(Start start)
    : catalog_(std::move(start.catalog)),
      storedDefaults_(std::move(start.storedDefaults)),
      chosenProxy_(std::move(start.chosenProxy)),
      chosenTemplate_(std::move(start.chosenTemplate)),
      proxyInUse_(start.proxyInUse) {
  const int count = static_cast<int>(catalog_.categories.size());
  // A stored category index that is out of range becomes -1, so the result never names a category
  // that does not exist.
  chosenCategory_ = start.chosenCategory >= 0 && start.chosenCategory < count ? start.chosenCategory : -1;
  // A stored category that no longer exists opens the first one.
  SelectCategory(chosenCategory_ >= 0 ? chosenCategory_ : (count > 0 ? 0 : -1));
}

const ProxyCategory* SetProxyDialogModel::Category() const {
  return category_ < 0 ? nullptr : &catalog_.categories[static_cast<std::size_t>(category_)];
}

ProxyCategory* SetProxyDialogModel::Selected() {
  return category_ < 0 ? nullptr : &catalog_.categories[static_cast<std::size_t>(category_)];
}

bool SetProxyDialogModel::ValidEntry(int index) const {
  const ProxyCategory* c = Category();
  return c && index >= 0 && index < static_cast<int>(c->entries.size());
}

bool SetProxyDialogModel::ByPassEnabled() const {
  const ProxyCategory* c = Category();
  return c && !c->isWeb;
}

std::string SetProxyDialogModel::ByPassText() const { return ByPassEnabled() ? Category()->byPass : std::string(); }

void SetProxyDialogModel::SelectCategory(int index) {
  selected_.clear();
  // An out-of-range index leaves no category opened and the help message unchanged.
  if (index < 0 || index >= static_cast<int>(catalog_.categories.size())) {
    category_ = -1;
    return;
  }
  category_ = index;
  const ProxyCategory& c = *Category();
  help_ = c.isWeb ? messages::kHelpWebTemplate : messages::kHelpServer;
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    const std::string& a = c.entries[i].address;
    // Both the chosen proxy and the chosen template are compared, whatever the category's kind.
    // Every matching entry is selected, so all duplicates of an address are highlighted; an empty
    // choice matches nothing.
    if ((!chosenProxy_.empty() && a == chosenProxy_) || (!chosenTemplate_.empty() && a == chosenTemplate_))
      selected_.push_back(static_cast<int>(i));
  }
}

void SetProxyDialogModel::SetByPass(const std::string& text) {
  // This does nothing when no category is opened, or when the category is a web one, whose by-pass
  // field is disabled.
  if (ProxyCategory* c = Selected(); c && !c->isWeb) c->byPass = OneLine(text);
}

bool SetProxyDialogModel::RenameCategory(int index, const std::string& name) {
  if (index < 0 || index >= static_cast<int>(catalog_.categories.size())) return false;
  std::string trimmed = Trimmed(OneLine(name));
  if (trimmed.empty()) return false;
  catalog_.categories[static_cast<std::size_t>(index)].name = std::move(trimmed);
  return true;
}

int SetProxyDialogModel::NewCategory() {
  auto taken = [&](const std::string& name) {
    return std::any_of(catalog_.categories.begin(), catalog_.categories.end(),
                       [&](const ProxyCategory& c) { return c.name == name; });
  };
  std::string name = "Proxy";
  // Tries "Proxy", then "Proxy1", "Proxy2", ...: with "Proxy" and "Proxy1" taken, the new category
  // is named "Proxy2".
  for (int n = 1; taken(name); ++n) name = "Proxy" + std::to_string(n);
  catalog_.categories.push_back(ProxyCategory{name, "<local>", false, false, {}});
  const int index = static_cast<int>(catalog_.categories.size()) - 1;
  SelectCategory(index);
  return index;
}

bool SetProxyDialogModel::DeleteCategory(const Confirm& confirm) {
  if (category_ < 0 || !confirm(messages::kDeleteCategoryQuestion)) return false;
  const int index = category_;
  // Deleting any web category clears the chosen template, even when that category did not hold it;
  // the chosen proxy is cleared only together with the chosen server category.
  if (Category()->isWeb) chosenTemplate_.clear();
  if (index == chosenCategory_) {
    if (!Category()->isWeb) chosenProxy_.clear();
    chosenCategory_ = -1;
  } else if (chosenCategory_ > index) {
    --chosenCategory_;
  }
  catalog_.categories.erase(catalog_.categories.begin() + index);
  const int count = static_cast<int>(catalog_.categories.size());
  // The category that now sits at the same index is opened; deleting the last of three categories
  // opens the first.
  SelectCategory(index < count ? index : (count > 0 ? 0 : -1));
  return true;
}

bool SetProxyDialogModel::MoveCategory(int delta) {
  const int other = category_ + delta;
  if (category_ < 0 || (delta != -1 && delta != 1) || other < 0 ||
      other >= static_cast<int>(catalog_.categories.size()))
    return false;
  std::swap(catalog_.categories[static_cast<std::size_t>(category_)], catalog_.categories[static_cast<std::size_t>(other)]);
  // The chosen index follows the swap, so it keeps naming the same category.
  if (chosenCategory_ == category_) chosenCategory_ = other;
  else if (chosenCategory_ == other) chosenCategory_ = category_;
  category_ = other;
  return true;
}

void SetProxyDialogModel::Choose(const ProxyEntry& entry) {
  // Translation categories are web categories too, so choosing one of their entries sets the
  // template.
  if (Category()->isWeb) {
    chosenTemplate_ = entry.address;
  } else {
    chosenProxy_ = entry.address;
    chosenCategory_ = category_;
  }
}

void SetProxyDialogModel::SelectEntry(int index) {
  if (!ValidEntry(index)) return;
  selected_.assign(1, index);
  Choose(Category()->entries[static_cast<std::size_t>(index)]);
}

ProxyEntryDialogModel SetProxyDialogModel::EntryDialogForNew() const {
  return ProxyEntryDialogModel::ForNew(Category() ? Category()->Kind() : CategoryKind::Server);
}

std::optional<ProxyEntryDialogModel> SetProxyDialogModel::EntryDialogForUpdate() const {
  if (!ValidEntry(SelectedEntry())) return std::nullopt;
  return ProxyEntryDialogModel::ForUpdate(Category()->Kind(),
                                          Category()->entries[static_cast<std::size_t>(SelectedEntry())]);
}

bool SetProxyDialogModel::AddEntry(const ProxyEntry& entry) {
  ProxyCategory* c = Selected();
  if (!c) return false;
  // The entry goes after the first selected entry. Selected indexes at or after the insert point
  // shift up by one, so {2, 5} with an insert at 3 becomes {2, 6}. The new entry is neither
  // selected nor chosen.
  const int at = SelectedEntry() >= 0 ? SelectedEntry() + 1 : static_cast<int>(c->entries.size());
  ProxyEntry added = entry;
  added.menuId = -1;
  c->entries.insert(c->entries.begin() + at, std::move(added));
  for (int& s : selected_)
    if (s >= at) ++s;
  return true;
}

bool SetProxyDialogModel::UpdateEntry(const ProxyEntry& entry) {
  if (!ValidEntry(SelectedEntry())) return false;
  // The target keeps its menuId, and the speed is clamped into 0-5.
  ProxyEntry& target = Selected()->entries[static_cast<std::size_t>(SelectedEntry())];
  target.name = entry.name;
  target.address = entry.address;
  target.speed = ClampSpeed(entry.speed);
  return true;
}

bool SetProxyDialogModel::DeleteEntry() {
  const int index = SelectedEntry();
  if (!ValidEntry(index)) return false;
  ProxyCategory& c = *Selected();
  c.entries.erase(c.entries.begin() + index);
  selected_.clear();
  // The entry that slid into the deleted place is selected and chosen. When the deleted entry was
  // the last one, no entry slides in, and the choice of the category's kind is cleared whether or
  // not it held the deleted address. For example, deleting index 2 of three entries clears the
  // choice.
  if (index < static_cast<int>(c.entries.size())) {
    SelectEntry(index);
  } else if (c.isWeb) {
    chosenTemplate_.clear();
  } else {
    chosenProxy_.clear();
  }
  return true;
}

bool SetProxyDialogModel::MoveEntry(int delta) {
  const int index = SelectedEntry();
  const int other = index + delta;
  if (!ValidEntry(index) || (delta != -1 && delta != 1) || !ValidEntry(other)) return false;
  auto& entries = Selected()->entries;
  std::swap(entries[static_cast<std::size_t>(index)], entries[static_cast<std::size_t>(other)]);
  // The selection follows the moved entry and shrinks to it alone; the choices stay the same,
  // since no address changes.
  selected_.assign(1, other);
  return true;
}

bool SetProxyDialogModel::RenameEntry(int index, const std::string& name) {
  if (!ValidEntry(index)) return false;
  // Unlike a category name, an entry name may be emptied here.
  Selected()->entries[static_cast<std::size_t>(index)].name = Trimmed(OneLine(name));
  return true;
}

bool SetProxyDialogModel::SetEntrySpeedByCommand(int index, int command) {
  constexpr int kFirstSpeedCommand = commands::ToInt(commands::CommandId::SpeedFirst);
  // The command's offset from the first speed command is the speed: SpeedFirst + 3 gives 3, which
  // is Normal. Offsets outside 0-5 are refused.
  const int speed = command - kFirstSpeedCommand;
  if (!ValidEntry(index) || speed < kSpeedInvalid || speed > kSpeedFaster) return false;
  Selected()->entries[static_cast<std::size_t>(index)].speed = speed;
  return true;
}

int SetProxyDialogModel::DragEntry(int index, int target, bool keepOriginal) {
  // An invalid index or target returns 0 with no message, the same answer as a successful drop.
  if (!ValidEntry(index) || target < 0 || target >= static_cast<int>(catalog_.categories.size())) return 0;
  ProxyCategory& to = catalog_.categories[static_cast<std::size_t>(target)];
  // Only isWeb is compared, so web and translation categories accept each other's entries.
  if (to.isWeb != Category()->isWeb) return messages::kCannotMoveProxy;
  ProxyEntry copy = Selected()->entries[static_cast<std::size_t>(index)];
  copy.menuId = -1;
  to.entries.push_back(std::move(copy));
  // When the target is the opened category and Ctrl is not held, the copy is appended and the
  // original removed, which moves the entry to the end.
  if (!keepOriginal) Selected()->entries.erase(Selected()->entries.begin() + index);
  selected_.clear();
  return 0;
}

void SetProxyDialogModel::RestoreDefaults(bool replace) {
  ProxyCategory* c = Selected();
  if (!c) return;
  bool cleared = false;
  // Stored categories are matched by Kind, so web and translation categories stay apart here. With
  // replace, the opened category is emptied once, before the first match, and not at all when no
  // stored category matches.
  for (const ProxyCategory& stored : storedDefaults_.categories) {
    if (!stored.SameKind(*c)) continue;
    if (replace && !cleared) {
      c->entries.clear();
      cleared = true;
    }
    for (ProxyEntry entry : stored.entries) {
      entry.menuId = -1;
      c->entries.push_back(std::move(entry));
    }
  }
  selected_.clear();
}

SetProxyDialogModel::Result SetProxyDialogModel::Ok() const {
  // The proxyInUse flag from Start comes back unchanged as proxyWasInUse.
  return Result{catalog_, chosenProxy_, chosenCategory_, chosenTemplate_, proxyInUse_};
}

}  // namespace tavi::proxy
