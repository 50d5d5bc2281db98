#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tavi::platform {
class Registry;
}

namespace tavi::address {

// Where the typed addresses are kept (shared with the system's browser
// components): values "url1" (newest), "url2", ...
inline constexpr const char* kTypedUrlsKey = "Software\\Microsoft\\Internet Explorer\\TypedUrls";
// Items are read back through a 260-character buffer.
inline constexpr size_t kItemReadLength = 259;
// A stored value is read into 259 bytes: 258 characters at most.
inline constexpr size_t kLoadableLength = 258;
// Only the newest items survive a restart.
inline constexpr size_t kSavedItems = 24;

// Hears the address field's changes (the desktop widget shows them).
class AddressListListener {
 public:
  virtual ~AddressListListener() = default;
  // The field's text was set by the program; `resetIcon` when its icon is
  // set to the typed-address image again.
  virtual void OnAddressTextSet(const std::string& text, bool resetIcon) = 0;
  // The items changed (inserted, cleared, loaded).
  virtual void OnAddressItemsChanged() = 0;
};

// The address field: its text and its drop-down list of typed addresses,
// newest first. The widget reports what the user types (UserEdited) and
// shows what the model holds.
class AddressList {
 public:
  void SetListener(AddressListListener* listener) { listener_ = listener; }

  // The text and the field's icon (image 1); the list is not touched.
  void SetAddressText(const std::string& text);
  const std::string& GetAddressText() const { return text_; }
  // The text only, the icon unchanged.
  void ReplaceAddressText(const std::string& text);
  // What the user typed or chose (no notification).
  void UserEdited(const std::string& text) { text_ = text; }

  // The text of an item, at most kItemReadLength characters; nothing for an
  // index outside the list.
  std::optional<std::string> GetAddressItem(int index) const;
  // The first item after position `after` (-1: the whole list) equal to
  // `text` without regard to the case of ASCII letters, or -1. Items compare
  // as they are read back.
  int FindAddressItem(const std::string& text, int after) const;
  void InsertAddressItem(const std::string& text);
  void AppendAddressItem(const std::string& text);
  void ClearAddressItems();
  const std::vector<std::string>& Items() const { return items_; }

  // Go's recording: nothing when `address` or it with a trailing "/" added
  // or removed is an item already; else it becomes the first item. True when
  // inserted.
  bool Record(const std::string& address);

  // Fills the list from the registry: url1, url2, ... until a value is
  // missing or longer than kLoadableLength; empty values are skipped.
  void LoadTypedAddresses(const platform::Registry& registry);
  // Writes the first kSavedItems items as url1, url2, ... without gaps and
  // removes every other value of the key. Empty items are skipped, and so
  // are items too long to be read back by LoadTypedAddresses (they would end
  // the loading and hide every item after them).
  void SaveTypedAddresses(platform::Registry& registry) const;

 private:
  void ItemsChanged();
  bool AlreadyRecordedHere(const std::string& address) const;
  AddressListListener* listener_ = nullptr;
  std::string text_;
  std::vector<std::string> items_;
};

// "ShowGoButton" under "Software\Microsoft\Internet Explorer\Main": false
// only when the value is exactly "no".
bool ReadShowGo(const platform::Registry& registry);
// The field's width on a bar `barWidth` wide with a Go button `goWidth` wide.
int AddressFieldWidth(int barWidth, int goWidth, bool showGo);

// The typed addresses as the "Open File" dialog reads them straight from the
// registry: url1, url2, ... until one cannot be read, empty ones included.
std::vector<std::string> ReadTypedAddressesForOpenDialog(const platform::Registry& registry);

// The "Delete Typed URLs" list of the options page "DIALOG_PROP_OTHER".
class TypedUrlPage {
 public:
  // The items of the field (as read back), the first selected.
  explicit TypedUrlPage(const AddressList& field);
  const std::vector<std::string>& Entries() const { return entries_; }
  int Selected() const { return selected_; }
  void Select(int index) { selected_ = index >= 0 && index < static_cast<int>(entries_.size()) ? index : -1; }
  // "Delete" (1004): removes the selected entry and selects the one now at
  // its position. "Delete All" (1190).
  void Delete();
  void DeleteAll();
  // The options dialog was accepted: the field holds the page's entries in
  // order, saved to the registry at once.
  void Apply(AddressList& field, platform::Registry& registry) const;

 private:
  std::vector<std::string> entries_;
  int selected_ = -1;
};

}  // namespace tavi::address
