#pragma once

// The content filter: the list of entries, the plain rule, the fast index the
// request hook reads, and the snapshot through which the hook reads it.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "filter/PatternIndex.h"

namespace tavi::filter {

// The 42-byte GIF89a image (1x1, one transparent pixel) that answers a blocked
// request.
inline constexpr std::array<unsigned char, 42> kBlockedImage = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x44, 0x00, 0x3b};

// The ordered list of entries, as the user and the filter store keep them
// (not normalised). Changing it does not change what is blocked until the
// index is rebuilt from it.
class ContentFilterList {
 public:
  const std::vector<std::string>& entries() const noexcept { return entries_; }
  std::size_t size() const noexcept { return entries_.size(); }
  void Replace(std::vector<std::string> entries) { entries_ = std::move(entries); }
  // Appends `entry` unless an equal entry is already in the list.
  bool AddUnique(std::string entry);
  // Text added from a page: each line (split at line feeds, kept as it is) is
  // appended unless an equal entry exists. Returns how many were added.
  std::size_t AddLines(std::string_view text);

 private:
  std::vector<std::string> entries_;
};

// The entry as the index holds it: trimmed of white space at both ends and
// lower-cased.
std::string NormaliseContentEntry(std::string_view entry);

// The plain form of the index: every entry without "*" in a set, every entry
// with "*" in list order. Slow; the oracle for ContentFilterIndex.
struct ContentFilterEntries {
  std::unordered_set<std::string> exactEntries;
  std::vector<std::string> wildcardEntries;
};
ContentFilterEntries PrepareContentFilterEntries(const std::vector<std::string>& list);
// The wildcard entries, scanned in order, against an address in lower case.
bool ContentFilterMatch(const ContentFilterEntries& entries, std::string_view lowerAddress);
// The whole decision: lower-case the address, then exact set, then the scan.
bool ContentFilterBlocksPlain(const ContentFilterEntries& entries, std::string_view address);

// The fast, immutable index over a list: the same decision as
// ContentFilterBlocksPlain. Blocks() allocates nothing: the address is
// lower-cased into a stack buffer, or, past kStackAddressBytes, into a buffer
// of the calling thread that only grows (so only an address longer than any
// before on that thread costs an allocation; the engine itself refuses
// addresses over 2 MiB). Safe to call from any number of threads.
class ContentFilterIndex {
 public:
  static constexpr std::size_t kStackAddressBytes = 4096;

  static std::shared_ptr<const ContentFilterIndex> Build(const std::vector<std::string>& list);

  bool Blocks(std::string_view address) const noexcept;
  // For an address already lower-cased.
  bool BlocksLower(std::string_view lowerAddress) const noexcept { return index_.Matches(lowerAddress); }

  std::size_t MemoryBytes() const noexcept { return sizeof(*this) + index_.MemoryBytes(); }
  const PatternIndex::Stats& stats() const noexcept { return index_.stats(); }

 private:
  PatternIndex index_;
};

// What the request hook reads: the current index, swapped in whole. No index
// (the list was changed and the index is being rebuilt) lets every request
// pass. Publish and MarkStale are for the thread that owns the list; Blocks
// may be called from any thread at any time.
class ContentFilterSnapshot {
 public:
  std::shared_ptr<const ContentFilterIndex> Current() const noexcept {
    return current_.load(std::memory_order_acquire);
  }
  bool IsStale() const noexcept { return Current() == nullptr; }
  void MarkStale() noexcept { current_.store(nullptr, std::memory_order_release); }
  void Publish(std::shared_ptr<const ContentFilterIndex> index) noexcept {
    current_.store(std::move(index), std::memory_order_release);
  }
  bool Blocks(std::string_view address) const noexcept {
    const std::shared_ptr<const ContentFilterIndex> index = Current();
    return index != nullptr && index->Blocks(address);
  }

 private:
  std::atomic<std::shared_ptr<const ContentFilterIndex>> current_;
};

// Marks the snapshot stale, builds the index from the list and publishes it.
// Should the build fail (memory), the snapshot stays stale, so every request
// passes, and false is returned.
bool RebuildContentFilterIndex(const ContentFilterList& list, ContentFilterSnapshot& snapshot);

}  // namespace tavi::filter
