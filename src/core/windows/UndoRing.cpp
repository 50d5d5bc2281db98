/*
 * Keeps recently closed pages in a ring of slots, hands them back by newest or by slot, lists them
 * for the submenu and stores them in the "UndoUrl" section. Push, TakeNewest and TakeSlot move
 * head_ and tail_, and every reader walks the ring through Wrap.
 */
#include "windows/UndoRing.h"

#include "settings/IniDocument.h"

namespace tavi::windows {

namespace {
constexpr const char* kSection = "UndoUrl";
}

std::string CutUtf8(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  // Step back over continuation bytes so that no character is split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void UndoRing::Push(const std::string& address, const std::string& title) {
  if (address.empty() || address == "about:blank") return;
  slots_[static_cast<size_t>(head_)] = {address, title};
  head_ = Wrap(head_ + 1);
  // The ring has caught up with its oldest entry, which is dropped: with tail 0 and head 15, a
  // push writes slot 15, head wraps to 0 and tail moves to 1, leaving 15 entries.
  if (head_ == tail_) tail_ = Wrap(tail_ + 1);
}

bool UndoRing::Holds(int slot) const {
  if (slot < 0 || slot >= kSlots) return false;
  // The slot's offset from the oldest entry decides: with tail 14 and head 2 (4 entries), slot 0
  // is offset 2 and held, while slot 5 is offset 7 and not.
  return Wrap(slot - tail_) < Size();
}

std::vector<UndoEntry> UndoRing::Entries() const {
  std::vector<UndoEntry> out;
  for (int i = Wrap(head_ - 1), n = 0; n < Size(); i = Wrap(i - 1), ++n) out.push_back(slots_[static_cast<size_t>(i)]);
  return out;
}

std::optional<UndoEntry> UndoRing::TakeNewest() {
  if (Empty()) return std::nullopt;
  const int slot = Wrap(head_ - 1);
  if (slots_[static_cast<size_t>(slot)].address.empty()) return std::nullopt;
  head_ = slot;
  return slots_[static_cast<size_t>(slot)];
}

std::optional<UndoEntry> UndoRing::TakeSlot(int slot) {
  if (!Holds(slot)) return std::nullopt;
  UndoEntry taken = slots_[static_cast<size_t>(slot)];
  // Each entry newer than the taken one moves one slot toward the tail; taking the newest slot
  // moves nothing.
  for (int i = slot; Wrap(i + 1) != head_; i = Wrap(i + 1))
    slots_[static_cast<size_t>(i)] = slots_[static_cast<size_t>(Wrap(i + 1))];
  head_ = Wrap(head_ - 1);
  return taken;
}

std::vector<UndoMenuItem> UndoRing::MenuItems() const {
  std::vector<UndoMenuItem> out;
  for (int i = Wrap(head_ - 1), n = 0; n < Size(); i = Wrap(i - 1), ++n)
    out.push_back({kFirstMenuId + i, CutUtf8(slots_[static_cast<size_t>(i)].title, kMenuTextBytes)});
  return out;
}

void UndoRing::Save(settings::IniDocument& store) const {
  store.DeleteSection(kSection);
  int n = 0;
  for (int i = tail_; i != head_; i = Wrap(i + 1), ++n) {
    const UndoEntry& e = slots_[static_cast<size_t>(i)];
    store.PutString(kSection, "Title" + std::to_string(n), e.title);
    store.PutString(kSection, "Url" + std::to_string(n), e.address);
  }
}

void UndoRing::Load(const settings::IniDocument& store) {
  std::vector<UndoEntry> valid;
  for (int n = 0; n < kSlots; ++n) {
    std::string address = store.GetString(kSection, "Url" + std::to_string(n));
    if (address.empty() || address.size() > kMaxAddressBytes || address == "about:blank") continue;
    valid.push_back({std::move(address), CutUtf8(store.GetString(kSection, "Title" + std::to_string(n)), kMaxTitleBytes)});
  }
  // Only the 15 valid entries with the highest n survive.
  if (valid.size() > static_cast<size_t>(kCapacity)) valid.erase(valid.begin(), valid.end() - kCapacity);
  slots_ = {};
  tail_ = 0;
  head_ = 0;
  // Entries refill from slot 0, so tail is 0 and head equals the number loaded.
  for (UndoEntry& e : valid) slots_[static_cast<size_t>(head_++)] = std::move(e);
}

}  // namespace tavi::windows
