/*
 * Holds the address field's text and its drop-down list of typed addresses, newest first, and
 * tells an optional listener of each change. The list is stored in the registry under
 * kTypedUrlsKey as values url1, url2 and so on. Lookups compare only the first kItemReadLength
 * characters of an item, ignoring case. TypedUrlPage edits a copy of the list, and its Apply
 * writes the copy back into both the field and the registry.
 */
#include "address/AddressList.h"

#include <algorithm>
#include <set>

#include "address/AddressText.h"
#include "platform/Registry.h"
#include "settings/Passes.h"

namespace tavi::address {

namespace {

// ValueName(1) gives "url1". Numbering starts at 1, and loading stops at the first missing number.
std::string ValueName(size_t n) { return "url" + std::to_string(n); }

}  // namespace

void AddressList::SetAddressText(const std::string& text) {
  text_ = text;
  if (listener_) listener_->OnAddressTextSet(text_, true);
}

// Differs from SetAddressText only in the flag passed to the listener.
void AddressList::ReplaceAddressText(const std::string& text) {
  text_ = text;
  if (listener_) listener_->OnAddressTextSet(text_, false);
}

std::optional<std::string> AddressList::GetAddressItem(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return std::nullopt;
  return items_[static_cast<size_t>(index)].substr(0, kItemReadLength);
}

// The search starts just after `after`, so -1 searches the whole list and lower values are clamped
// to 0. It returns -1 when nothing matches.
int AddressList::FindAddressItem(const std::string& text, int after) const {
  for (int i = std::max(after + 1, 0); i < static_cast<int>(items_.size()); ++i)
    if (base::EqualsIgnoreCase(std::string_view(items_[static_cast<size_t>(i)]).substr(0, kItemReadLength), text)) return i;
  return -1;
}

void AddressList::InsertAddressItem(const std::string& text) {
  items_.insert(items_.begin(), text);
  ItemsChanged();
}

void AddressList::AppendAddressItem(const std::string& text) {
  items_.push_back(text);
  ItemsChanged();
}

void AddressList::ClearAddressItems() {
  items_.clear();
  ItemsChanged();
}

void AddressList::ItemsChanged() {
  if (listener_) listener_->OnAddressItemsChanged();
}

bool AddressList::Record(const std::string& address) {
  // A duplicate is also found with its trailing slash toggled: a recorded "a.com/" blocks "a.com",
  // and the reverse. An empty address is looked up as "/".
  if (AlreadyRecordedHere(address)) return false;
  InsertAddressItem(address);
  return true;
}

bool AddressList::AlreadyRecordedHere(const std::string& address) const {
  if (FindAddressItem(address, -1) >= 0) return true;
  std::string toggled = address;
  if (!toggled.empty() && toggled.back() == '/') toggled.pop_back();
  else toggled.push_back('/');
  return FindAddressItem(toggled, -1) >= 0;
}

void AddressList::LoadTypedAddresses(const platform::Registry& registry) {
  items_.clear();
  for (size_t n = 1;; ++n) {
    const std::optional<std::string> value = registry.GetString(kTypedUrlsKey, ValueName(n));
    // An over-long value ends the load just as a missing one does. Empty values are skipped
    // without ending it, and the listener is told once at the end.
    if (!value || value->size() > kLoadableLength) break;
    if (!value->empty()) items_.push_back(*value);
  }
  ItemsChanged();
}

void AddressList::SaveTypedAddresses(platform::Registry& registry) const {
  // The new values go over the old ones first and the rest is removed after,
  // so the list is never missing from the registry while it is written.
  std::set<std::string> written;
  size_t k = 0;
  // At most kSavedItems are written. Empty or too-long items are skipped without taking a number,
  // so items "a", "", "b" become url1=a and url2=b.
  const size_t m = std::min(items_.size(), kSavedItems);
  for (size_t i = 0; i < m; ++i) {
    const std::string item = *GetAddressItem(static_cast<int>(i));
    if (item.empty() || item.size() > kLoadableLength) continue;
    const std::string name = ValueName(++k);
    registry.SetString(kTypedUrlsKey, name, item);
    written.insert(name);
  }
  // Every value under the key that was not written in this pass is removed, whatever its name.
  for (const std::string& name : registry.ValueNames(kTypedUrlsKey))
    if (!written.count(name)) registry.DeleteValue(kTypedUrlsKey, name);
}

bool ReadShowGo(const platform::Registry& registry) {
  const std::optional<std::string> value = registry.GetString(settings::kBrowserMainKey, "ShowGoButton");
  // The Go button is shown unless the value is exactly "no"; a missing value shows it.
  return !(value && *value == "no");
}

// For example, barWidth 300 and goWidth 40 with the button shown give 258.
int AddressFieldWidth(int barWidth, int goWidth, bool showGo) { return showGo ? barWidth - goWidth - 2 : barWidth; }

std::vector<std::string> ReadTypedAddressesForOpenDialog(const platform::Registry& registry) {
  std::vector<std::string> out;
  for (size_t n = 1;; ++n) {
    const std::optional<std::string> value = registry.GetString(kTypedUrlsKey, ValueName(n));
    if (!value || value->size() > kLoadableLength) break;
    // Unlike LoadTypedAddresses, empty values are kept here.
    out.push_back(*value);
  }
  return out;
}

TypedUrlPage::TypedUrlPage(const AddressList& field) {
  // The copies are the items cut to the read length. The first entry is selected when there is
  // one.
  for (int i = 0; i < static_cast<int>(field.Items().size()); ++i) entries_.push_back(*field.GetAddressItem(i));
  selected_ = entries_.empty() ? -1 : 0;
}

void TypedUrlPage::Delete() {
  if (selected_ < 0 || selected_ >= static_cast<int>(entries_.size())) return;
  entries_.erase(entries_.begin() + selected_);
  // Deleting the last entry clears the selection instead of moving it to the previous entry.
  if (selected_ >= static_cast<int>(entries_.size())) selected_ = -1;
}

void TypedUrlPage::DeleteAll() {
  entries_.clear();
  selected_ = -1;
}

void TypedUrlPage::Apply(AddressList& field, platform::Registry& registry) const {
  // The listener is told once for the clear and once for each appended entry, and the registry is
  // written last.
  field.ClearAddressItems();
  for (const std::string& entry : entries_) field.AppendAddressItem(entry);
  field.SaveTypedAddresses(registry);
}

}  // namespace tavi::address
