/*
 * Builds and queries the matching index over one filter list. Build puts star-free patterns in an
 * open-addressed hash set, packs each "*" pattern into one block of ruleData_, and files it under
 * its least common 8- or 4-byte window in by8_ or by4_, or in unkeyed_ when it has none. Matches
 * tries, in order, the match-all flag, the exact set, the 8-byte and then the 4-byte window scans,
 * and finally the unkeyed rules. When an address hits too many keys, it falls back to one pass
 * over every block.
 */
#include "filter/PatternIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "filter/FilterText.h"
#include "filter/WindowHashing.h"

namespace tavi::filter {

namespace {

using hashing::AddCount;
using hashing::HashBytes;
using hashing::kMul;
using hashing::kWeight4;
using hashing::LoadWindow;
using hashing::Log2Capacity;

// Offsets and lengths are stored as uint32, and a length equal to kEmptySlot marks a free exact
// slot, so every value must stay below it.
std::uint32_t Checked32(std::size_t v) {
  if (v > std::numeric_limits<std::uint32_t>::max() - 1)
    throw std::length_error("filter list too large for the index");
  return static_cast<std::uint32_t>(v);
}

// How many windows of the whole list fall in one counter: a rough count of
// the patterns sharing a window, enough to tell rare windows from common ones.
constexpr unsigned kCounterBits = 20;

// The top kCounterBits bits of a multiplicative hash pick one of 2^20 counters. Distinct windows
// can share a counter, so a count can overstate one window.
std::size_t CounterOf(std::uint64_t key) noexcept { return (key * kMul) >> (64 - kCounterBits); }


}  // namespace

// Linear probing from the top bits of h. A free slot (count 0) ends the search, which relies on
// free slots remaining; FillTable sizes the array from twice the key count.
const PatternIndex::GramSlot* PatternIndex::GramTable::Probe(std::uint64_t key,
                                                             std::uint64_t h) const noexcept {
  const std::size_t mask = buckets.size() - 1;
  for (std::size_t i = h >> slotShift;; i = (i + 1) & mask) {
    const GramSlot& s = buckets[i];
    if (s.count == 0) return nullptr;
    if (s.key == key) return &s;
  }
}

std::size_t PatternIndex::GramTable::MemoryBytes() const noexcept {
  return bits.capacity() * sizeof(std::uint64_t) + buckets.capacity() * sizeof(GramSlot) +
         rules.capacity() * sizeof(std::uint32_t);
}

// Turns (window key, rule id) pairs into one bucket per distinct key plus two filter bits. For
// example, (K,12), (K,40), (L,7) give a K bucket with count 2, begin 0 and rules = {12, 40}, and
// an L bucket with count 1 whose begin is 7 itself.
void PatternIndex::FillTable(GramTable& table,
                             std::vector<std::pair<std::uint64_t, std::uint32_t>>& keyed) {
  if (keyed.empty()) return;
  // Sorting makes equal keys adjacent and orders each key's rules by id, which is their block
  // offset and so their list order.
  std::sort(keyed.begin(), keyed.end());
  keyed.erase(std::unique(keyed.begin(), keyed.end()), keyed.end());
  std::size_t groups = 0;
  for (std::size_t i = 0; i < keyed.size(); ++i)
    if (i == 0 || keyed[i].first != keyed[i - 1].first) ++groups;

  const unsigned slotBits = Log2Capacity(groups * 2, 4);
  // The filter gets words for about a quarter of the keys, with its word count capped at 2^18.
  const unsigned wordBits = std::min(Log2Capacity(groups / 4, 6), 18u);  // ~16 bits a key
  table.slotShift = 64 - slotBits;
  table.bitShift = 64 - wordBits;
  table.buckets.assign(std::size_t{1} << slotBits, GramSlot{0, 0, 0});
  table.bits.assign(std::size_t{1} << wordBits, 0);

  const std::size_t mask = table.buckets.size() - 1;
  for (std::size_t i = 0; i < keyed.size();) {
    const std::uint64_t key = keyed[i].first;
    std::size_t j = i;
    while (j < keyed.size() && keyed[j].first == key) ++j;
    GramSlot slot{key, keyed[i].second, static_cast<std::uint32_t>(j - i)};
    if (j - i > 1) {
      slot.begin = static_cast<std::uint32_t>(table.rules.size());
      for (std::size_t k = i; k < j; ++k) table.rules.push_back(keyed[k].second);
    }
    i = j;
    // h and g must be derived exactly as Find derives them, or Find's filter test or probe would
    // miss this key.
    const std::uint64_t h = key * kKeyMul;  // as GramTable::Find
    std::size_t s = h >> table.slotShift;
    while (table.buckets[s].count != 0) s = (s + 1) & mask;
    table.buckets[s] = slot;
    const std::uint64_t g = GramTable::FilterHash(h);
    table.bits[g >> table.bitShift] |= GramTable::BitPair(g);
  }
}

// Calls fn(pointer, length) for every piece of the block at offset `rule`, empty pieces included;
// the piece bytes follow the length words back to back.
template <typename Fn>
void PatternIndex::ForEachPiece(std::uint32_t rule, Fn&& fn) const {
  const std::uint32_t* r = ruleData_.data() + rule;
  const std::uint32_t n = r[0];
  const char* text = reinterpret_cast<const char*>(r + 1 + n);
  for (std::uint32_t i = 0; i < n; ++i) {
    fn(text, std::size_t{r[1 + i]});
    text += r[1 + i];
  }
}

namespace {

// Text found in nearly every address. Windows of it are poor keys however
// rarely the list's "*" entries contain them.
constexpr std::string_view kCommonAddressText[] = {
    "https://www.", "http://www.", "://", ".com/", ".net/", ".org/", ".html", ".php?", "/index.",
};
// This weight, far above the weight of 1 given to list entries, makes windows of
// kCommonAddressText lose against windows shared by a few entries.
constexpr std::uint16_t kCommonWeight = 4096;

}  // namespace

PatternIndex PatternIndex::Build(const std::vector<std::string_view>& patterns, Lists lists) {
  PatternIndex ix;
  ix.final_ = lists == Lists::kContentFilter ? FinalPiece::kAtEnd : FinalPiece::kOpen;

  // Exact patterns: a set, open addressing over hashes.
  std::vector<std::string_view> exact;
  for (std::string_view p : patterns) {
    if (p.find('*') != std::string_view::npos) continue;
    exact.push_back(p);
  }
  // Duplicates are stored once: a probe that meets the same hash and text skips the pattern.
  // Stored texts are concatenated in exactText_ and addressed by offset and length.
  if (!exact.empty()) {
    const unsigned bits = Log2Capacity(exact.size() * 2, 4);
    ix.exactSlots_.assign(std::size_t{1} << bits, ExactSlot{0, 0, kEmptySlot});
    const std::size_t mask = ix.exactSlots_.size() - 1;
    for (std::string_view p : exact) {
      const std::uint64_t h = HashBytes(p);
      std::size_t s = h >> (64 - bits);
      bool present = false;
      for (; ix.exactSlots_[s].length != kEmptySlot; s = (s + 1) & mask) {
        const ExactSlot& e = ix.exactSlots_[s];
        if (e.hash == h && std::string_view(ix.exactText_).substr(e.offset, e.length) == p) {
          present = true;
          break;
        }
      }
      if (present) continue;
      ix.exactSlots_[s] = ExactSlot{h, Checked32(ix.exactText_.size()), Checked32(p.size())};
      ix.exactText_.append(p);
      ++ix.stats_.exactPatterns;
    }
  }

  // "*" patterns, each stored as one block.
  std::vector<std::uint32_t> rules;
  for (std::string_view p : patterns) {
    if (p.find('*') == std::string_view::npos) continue;
    if (lists == Lists::kPopupList && p == "*") continue;  // never matches
    const std::vector<std::string_view> pieces = SplitPieces(p);
    std::size_t bytes = 0;
    for (std::string_view piece : pieces) bytes += piece.size();
    // A pattern such as "**" has only empty pieces, so the whole index answers true for every
    // address and no block is stored.
    if (bytes == 0) {
      ix.matchesEverything_ = true;
      continue;
    }
    // A block takes 1 + piece count + ceil(bytes / 4) words. "ad*.js" becomes {2, 2, 3}, then
    // "ad.js" zero-padded to two words: five words in all.
    const std::size_t at = ix.ruleData_.size();
    rules.push_back(Checked32(at));
    ix.ruleData_.resize(at + 1 + pieces.size() + (bytes + 3) / 4, 0);
    Checked32(ix.ruleData_.size());
    std::uint32_t* r = ix.ruleData_.data() + at;
    r[0] = static_cast<std::uint32_t>(pieces.size());
    char* text = reinterpret_cast<char*>(r + 1 + pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      r[1 + i] = static_cast<std::uint32_t>(pieces[i].size());
      if (!pieces[i].empty()) std::memcpy(text, pieces[i].data(), pieces[i].size());
      text += pieces[i].size();
    }
  }
  ix.stats_.wildcardPatterns = rules.size();
  ix.stats_.matchesEverything = ix.matchesEverything_;

  // How common each window is: in the "*" entries, in the exact entries (which
  // are addresses themselves) and in text that nearly every address holds.
  std::vector<std::uint16_t> count8(std::size_t{1} << kCounterBits, 0);
  std::vector<std::uint16_t> count4(std::size_t{1} << kCounterBits, 0);
  // Each piece is counted on its own, so no counted window spans a "*".
  auto countText = [&](const char* p, std::size_t n, std::uint32_t weight) {
    for (std::size_t j = 0; j + 8 <= n; ++j) AddCount(count8[CounterOf(LoadWindow<8>(p + j))], weight);
    for (std::size_t j = 0; j + 4 <= n; ++j) AddCount(count4[CounterOf(LoadWindow<4>(p + j))], weight);
  };
  for (std::uint32_t r : rules)
    ix.ForEachPiece(r, [&](const char* p, std::size_t n) { countText(p, n, 1); });
  for (std::string_view e : exact) countText(e.data(), e.size(), 1);
  for (std::string_view c : kCommonAddressText) countText(c.data(), c.size(), kCommonWeight);
  // A window with a colon mostly spans the scheme ("ttps://a" is in every
  // secure address whose host begins with "a").
  auto penalty = [](const char* p, std::size_t n) -> std::uint32_t {
    return std::memchr(p, ':', n) != nullptr ? kCommonWeight / 4 : 0;
  };

  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed8, keyed4;
  keyed8.reserve(rules.size());
  // Picks each rule's cheapest window over all its pieces. Any window inside a non-empty piece
  // must occur in a matching address, so looking it up finds the rule. 4-byte costs are scaled by
  // kWeight4, and strict < keeps the first window examined on ties.
  for (std::uint32_t rule : rules) {
    std::uint32_t bestCost = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t bestKey = 0;
    int bestWidth = 0;
    ix.ForEachPiece(rule, [&](const char* p, std::size_t n) {
      for (std::size_t j = 0; j + 8 <= n; ++j) {
        const std::uint64_t key = LoadWindow<8>(p + j);
        const std::uint32_t cost = count8[CounterOf(key)] + penalty(p + j, 8);
        if (cost < bestCost) bestCost = cost, bestKey = key, bestWidth = 8;
      }
      for (std::size_t j = 0; j + 4 <= n; ++j) {
        const std::uint64_t key = LoadWindow<4>(p + j);
        const std::uint32_t cost = (count4[CounterOf(key)] + penalty(p + j, 4)) * kWeight4;
        if (cost < bestCost) bestCost = cost, bestKey = key, bestWidth = 4;
      }
    });
    // bestWidth stays 0 only when every piece is shorter than 4 bytes.
    if (bestWidth == 8) keyed8.emplace_back(bestKey, rule);
    else if (bestWidth == 4) keyed4.emplace_back(bestKey, rule);
    else ix.unkeyed_.push_back(rule);
  }
  ix.stats_.keyedBy8 = keyed8.size();
  ix.stats_.keyedBy4 = keyed4.size();
  ix.stats_.unkeyed = ix.unkeyed_.size();
  FillTable(ix.by8_, keyed8);
  FillTable(ix.by4_, keyed4);
  for (const GramTable* t : {&ix.by8_, &ix.by4_})
    for (const GramSlot& s : t->buckets)
      ix.stats_.largestBucket = std::max<std::size_t>(ix.stats_.largestBucket, s.count);
  return ix;
}

// Called only with a non-empty set. The shift recomputes Build's bit count from the power-of-two
// size, so probing starts where insertion did.
bool PatternIndex::ContainsExact(std::string_view address) const noexcept {
  const std::uint64_t h = HashBytes(address);
  const std::size_t mask = exactSlots_.size() - 1;
  const unsigned shift = 64 - static_cast<unsigned>(std::countr_zero(exactSlots_.size()));
  for (std::size_t s = h >> shift; exactSlots_[s].length != kEmptySlot; s = (s + 1) & mask) {
    const ExactSlot& e = exactSlots_[s];
    if (e.hash == h && e.length == address.size() &&
        (e.length == 0 ||
         std::memcmp(exactText_.data() + e.offset, address.data(), address.size()) == 0))
      return true;
  }
  return false;
}

// The first piece must be a prefix and, under kAtEnd, the last piece a suffix; middle pieces are
// searched left to right from s. "ad*x*.js" on "ad1x2.js": "ad" is a prefix (s = 2), "x" is found
// at 3 (s = 4), and ".js" ends the address, so the result is true.
bool PatternIndex::RuleMatches(std::uint32_t rule, std::string_view address) const noexcept {
  const std::uint32_t* r = ruleData_.data() + rule;
  const std::uint32_t n = r[0];
  const char* text = reinterpret_cast<const char*>(r + 1 + n);
  std::size_t s = 0;  // search position
  std::size_t f = 0;  // where the most recent middle piece was found
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::string_view piece(text, r[1 + i]);
    text += r[1 + i];
    if (!piece.empty()) {
      if (i == 0) {
        if (!address.starts_with(piece)) return false;
      } else if (i == n - 1 && final_ == FinalPiece::kAtEnd) {
        if (!address.ends_with(piece)) return false;
      } else {
        const std::size_t at = address.find(piece, s);
        if (at == std::string_view::npos) return false;
        f = at;
      }
    }
    s = f + piece.size();
  }
  return true;
}

namespace {

// The buckets one call has tested, by their position in the bucket array. Most
// addresses hit a handful, kept in a short array; past it they move to an
// open-addressed set, filled only up to half so that probes stay short. Lives
// on the caller's stack; the set's memory is written only once it is needed.
class TestedBuckets {
 public:
  // kFull means the set already holds kMax buckets and this one is new.
  enum class Result { kNew, kSeen, kFull };

  // The first 16 distinct buckets go in short_. The 17th moves them into set_ and is then inserted
  // there. count_ keeps counting, so kFull comes at 1024 buckets, half of set_'s 2048 slots.
  Result Add(std::uint32_t bucket) noexcept {
    if (!spilled_) {
      if (std::find(short_, short_ + count_, bucket) != short_ + count_) return Result::kSeen;
      if (count_ < kShort) {
        short_[count_++] = bucket;
        return Result::kNew;
      }
      // set_ is cleared only here, so a call that never spills never writes its 8 KiB.
      std::fill(std::begin(set_), std::end(set_), kFree);
      for (std::uint32_t b : short_) Insert(b);
      spilled_ = true;
    }
    std::uint32_t* at = Slot(bucket);
    if (*at == bucket) return Result::kSeen;
    if (count_ == kMax) return Result::kFull;
    *at = bucket;
    ++count_;
    return Result::kNew;
  }

 private:
  static constexpr std::size_t kShort = 16;
  static constexpr unsigned kSetBits = 11;
  static constexpr std::size_t kMax = (std::size_t{1} << kSetBits) / 2;
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;

  // The slot holding `bucket`, or the free slot where it belongs.
  std::uint32_t* Slot(std::uint32_t bucket) noexcept {
    constexpr std::size_t mask = (std::size_t{1} << kSetBits) - 1;
    // A multiplicative hash in 32-bit arithmetic; the product's top kSetBits bits pick the start
    // slot.
    std::size_t i = (bucket * 0x9E3779B9u) >> (32 - kSetBits);
    while (set_[i] != kFree && set_[i] != bucket) i = (i + 1) & mask;
    return &set_[i];
  }
  void Insert(std::uint32_t bucket) noexcept { *Slot(bucket) = bucket; }

  std::size_t count_ = 0;
  bool spilled_ = false;
  std::uint32_t short_[kShort];
  std::uint32_t set_[std::size_t{1} << kSetBits];  // written when spilled_
};

}  // namespace

// Slides an N-byte window over the address and visits each hit bucket once per call. A one-rule
// bucket holds the rule id in begin; a larger bucket points at its ids in table.rules.
template <std::size_t N>
PatternIndex::Scan PatternIndex::ScanWindows(const GramTable& table, std::string_view address,
                                             Work& work) const noexcept {
  // This check also keeps address.size() - N from wrapping. A 10-byte address with N = 8 gives
  // windows at 0, 1 and 2.
  if (table.buckets.empty() || address.size() < N) return Scan::kNoMatch;
  TestedBuckets tested;
  const char* p = address.data();
  const std::size_t last = address.size() - N;
  for (std::size_t i = 0; i <= last; ++i) {
    const GramSlot* slot = table.Find(LoadWindow<N>(p + i));
    if (slot == nullptr) continue;
    switch (tested.Add(static_cast<std::uint32_t>(slot - table.buckets.data()))) {
      case TestedBuckets::Result::kSeen: continue;
      case TestedBuckets::Result::kFull: return Scan::kTooManyKeys;
      case TestedBuckets::Result::kNew: break;
    }
    if (slot->count == 1) {
      ++work.verified;
      if (RuleMatches(slot->begin, address)) return Scan::kMatch;
      continue;
    }
    const std::uint32_t* ids = table.rules.data() + slot->begin;
    for (std::uint32_t k = 0; k < slot->count; ++k) {
      ++work.verified;
      if (RuleMatches(ids[k], address)) return Scan::kMatch;
    }
  }
  return Scan::kNoMatch;
}

// Every "*" pattern once, in list order: the plain rule's own work.
bool PatternIndex::AnyRuleMatches(std::string_view address, Work& work) const noexcept {
  work.testedAll = true;
  // Steps from block to block in list order, computing each block's size as Build did.
  for (std::size_t at = 0; at < ruleData_.size();) {
    const std::uint32_t* r = ruleData_.data() + at;
    std::size_t bytes = 0;
    for (std::uint32_t i = 0; i < r[0]; ++i) bytes += r[1 + i];
    ++work.verified;
    if (RuleMatches(static_cast<std::uint32_t>(at), address)) return true;
    at += 1 + r[0] + (bytes + 3) / 4;
  }
  return false;
}

bool PatternIndex::Matches(std::string_view address, Work& work) const noexcept {
  if (matchesEverything_) return true;
  if (!exactSlots_.empty() && ContainsExact(address)) return true;
  // by4_ is scanned only when the 8-byte scan neither matched nor ran out of room.
  Scan scan = ScanWindows<8>(by8_, address, work);
  if (scan == Scan::kNoMatch) scan = ScanWindows<4>(by4_, address, work);
  if (scan == Scan::kMatch) return true;
  // AnyRuleMatches covers every "*" block, unkeyed ones included.
  if (scan == Scan::kTooManyKeys) return AnyRuleMatches(address, work);
  // Rules without a 4-byte window have no key and are tried for every address that gets this far.
  for (std::uint32_t id : unkeyed_) {
    ++work.verified;
    if (RuleMatches(id, address)) return true;
  }
  return false;
}

std::size_t PatternIndex::MemoryBytes() const noexcept {
  return sizeof(*this) + exactText_.capacity() + exactSlots_.capacity() * sizeof(ExactSlot) +
         ruleData_.capacity() * sizeof(std::uint32_t) + by8_.MemoryBytes() + by4_.MemoryBytes() +
         unkeyed_.capacity() * sizeof(std::uint32_t);
}

}  // namespace tavi::filter
