#pragma once

// A prepared, immutable index over the patterns of one filter list that gives
// the same answers as testing every pattern with the plain rule
// (WildcardRule.h), at a cost per address that does not grow with the list.
//
// Patterns without "*" go into a hash set. Every "*" pattern is keyed by one
// substring of 8 (or, when no piece is that long, 4) bytes of one of its
// pieces: the one that the fewest entries of the list share (text found in
// nearly every address, such as a scheme, counts as common). Every non-empty
// piece of a matching pattern occurs in the address, so each pattern is found
// by looking up the address's 8- and 4-byte windows and verifying the few
// patterns stored under them with the plain rule. Patterns whose pieces are all
// shorter than 4 bytes sit in a small list tested for every address.
//
// One call tests each stored pattern at most once, however often its key
// recurs in the address: the buckets already tested are remembered on the
// stack (a short array, then a fixed set). An address that hits more distinct
// keys than that set holds is decided by testing every "*" pattern once in
// list order, so a call never does more than about twice the plain rule's work
// plus one pass over the address's windows.
//
// Matches() reads only immutable data, allocates nothing and may run on any
// number of threads at once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filter/WildcardRule.h"

namespace tavi::filter {

class PatternIndex {
 public:
  enum class Lists { kContentFilter, kPopupList };

  struct Stats {
    std::size_t exactPatterns = 0;
    std::size_t wildcardPatterns = 0;
    std::size_t keyedBy8 = 0;
    std::size_t keyedBy4 = 0;
    std::size_t unkeyed = 0;         // tested for every address
    std::size_t largestBucket = 0;   // most patterns stored under one key
    bool matchesEverything = false;  // a pattern made of stars only
  };

  PatternIndex() = default;  // matches nothing

  // Builds the index over `patterns`, taken exactly as given (the caller trims
  // and lower-cases content-filter entries first). kContentFilter: the final
  // piece is anchored at the end, "*" alone matches everything. kPopupList: the
  // end is open and "*" alone matches nothing.
  static PatternIndex Build(const std::vector<std::string_view>& patterns, Lists lists);

  // What one Matches call did: how many "*" patterns it tested against the
  // address with the plain rule, and whether it ended by testing all of them.
  struct Work {
    std::size_t verified = 0;
    bool testedAll = false;
  };

  // True when some pattern matches `address` (compared byte for byte).
  bool Matches(std::string_view address) const noexcept {
    Work work;
    return Matches(address, work);
  }
  bool Matches(std::string_view address, Work& work) const noexcept;

  std::size_t MemoryBytes() const noexcept;
  const Stats& stats() const noexcept { return stats_; }

 private:
  struct ExactSlot {
    std::uint64_t hash;
    std::uint32_t offset;
    std::uint32_t length;  // kEmptySlot marks a free slot
  };
  struct GramSlot {
    std::uint64_t key;
    std::uint32_t begin;  // count 1: the rule itself; more: where its rules start in `rules`
    std::uint32_t count;  // 0 marks a free slot
  };
  // Rules keyed by a window of N bytes, read as an integer.
  struct GramTable {
    unsigned slotShift = 64;
    unsigned bitShift = 64;
    // Two bits per key in one word (chosen by the hash): most windows of an
    // address stop at this test.
    std::vector<std::uint64_t> bits;
    std::vector<GramSlot> buckets;
    std::vector<std::uint32_t> rules;
    // A second hash of the key: its top bits choose the word, two fields in
    // its middle the bits (both depend on every byte of the key).
    static std::uint64_t FilterHash(std::uint64_t h) noexcept {
      return (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
    }
    static std::uint64_t BitPair(std::uint64_t g) noexcept {
      return (std::uint64_t{1} << ((g >> 20) & 63)) | (std::uint64_t{1} << ((g >> 26) & 63));
    }
    // The bucket of `key`; nullptr when no rule is keyed by it.
    const GramSlot* Find(std::uint64_t key) const noexcept {
      const std::uint64_t h = key * kKeyMul;
      const std::uint64_t g = FilterHash(h);
      const std::uint64_t pair = BitPair(g);
      if ((bits[g >> bitShift] & pair) != pair) return nullptr;
      return Probe(key, h);
    }
    const GramSlot* Probe(std::uint64_t key, std::uint64_t h) const noexcept;
    std::size_t MemoryBytes() const noexcept;
  };
  static constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;
  static constexpr std::uint64_t kKeyMul = 0x9E3779B97F4A7C15ull;  // odd; top bits mix every input bit

  enum class Scan { kNoMatch, kMatch, kTooManyKeys };

  bool ContainsExact(std::string_view address) const noexcept;
  bool RuleMatches(std::uint32_t rule, std::string_view address) const noexcept;
  bool AnyRuleMatches(std::string_view address, Work& work) const noexcept;
  template <typename Fn>
  void ForEachPiece(std::uint32_t rule, Fn&& fn) const;
  template <std::size_t N>
  Scan ScanWindows(const GramTable& table, std::string_view address, Work& work) const noexcept;
  static void FillTable(GramTable& table, std::vector<std::pair<std::uint64_t, std::uint32_t>>& keyed);

  FinalPiece final_ = FinalPiece::kAtEnd;
  bool matchesEverything_ = false;
  std::string exactText_;
  std::vector<ExactSlot> exactSlots_;
  // Each "*" pattern as one block, found by its offset (a rule's id): the
  // piece count, the piece lengths, then the pieces' bytes, all uint32-aligned.
  std::vector<std::uint32_t> ruleData_;
  GramTable by8_;
  GramTable by4_;
  std::vector<std::uint32_t> unkeyed_;
  Stats stats_;
};

}  // namespace tavi::filter
