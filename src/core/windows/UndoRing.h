#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tavi::settings {
class IniDocument;
}

namespace tavi::windows {

// A recently closed page: its address and its title.
struct UndoEntry {
  std::string address;
  std::string title;
  friend bool operator==(const UndoEntry&, const UndoEntry&) = default;
};

// One item of the "Undo Close" submenu.
struct UndoMenuItem {
  int id = 0;  // 25088 + slot
  std::string text;
  friend bool operator==(const UndoMenuItem&, const UndoMenuItem&) = default;
};

// The recently closed pages: 16 slots used as a ring. `head` is the next slot
// to write, `tail` the oldest entry; head == tail means empty, so at most 15
// entries are kept and the oldest is dropped when a 16th arrives.
class UndoRing {
 public:
  static constexpr int kSlots = 16;
  static constexpr int kCapacity = kSlots - 1;
  static constexpr int kFirstMenuId = 25088;
  static constexpr size_t kMenuTextBytes = 40;

  // Remembers a closed page. "about:blank" and empty addresses are not kept.
  void Push(const std::string& address, const std::string& title);

  bool Empty() const { return head_ == tail_; }
  int Size() const { return (head_ - tail_ + kSlots) % kSlots; }
  int head() const { return head_; }
  int tail() const { return tail_; }
  const UndoEntry& Slot(int slot) const { return slots_.at(static_cast<size_t>(slot)); }
  // True when `slot` holds one of the kept entries.
  bool Holds(int slot) const;

  // The live entries, newest first.
  std::vector<UndoEntry> Entries() const;

  // Alt+Z: takes the newest entry out of the ring. Nothing when the ring is
  // empty or the newest slot has no address.
  std::optional<UndoEntry> TakeNewest();
  // An undo list item: takes that slot's entry out; later entries move one
  // slot back to close the gap. Nothing for a slot that holds no entry.
  std::optional<UndoEntry> TakeSlot(int slot);

  // The submenu's items after its two fixed ones: newest to oldest, id
  // 25088 + slot, the title cut to 40 bytes (never inside a UTF-8 character).
  std::vector<UndoMenuItem> MenuItems() const;

  // Section "UndoUrl": "Title"n / "Url"n, the kept entries from the oldest
  // (n = 0) to the newest. The section is rewritten whole.
  void Save(settings::IniDocument& store) const;
  // Reads "Title"n / "Url"n for n = 0 ... 15. Entries without an address, or
  // with an address longer than kMaxAddressBytes, are skipped; at most the 15
  // last valid ones are kept. Every loaded entry can be reopened.
  void Load(const settings::IniDocument& store);

  static constexpr size_t kMaxAddressBytes = 64 * 1024;
  static constexpr size_t kMaxTitleBytes = 4096;

 private:
  static int Wrap(int i) { return (i % kSlots + kSlots) % kSlots; }
  std::array<UndoEntry, kSlots> slots_{};
  int head_ = 0;
  int tail_ = 0;
};

// `text` cut to at most `maxBytes` bytes, never inside a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t maxBytes);

}  // namespace tavi::windows
