#pragma once

// The decision over subscribed ad lists: a request is blocked when a blocking
// rule matches it and no exception does (an "important" rule blocks whatever
// the exceptions say; a page exception lets everything on its pages through).
//
// AdListFilter is the prepared form: rules whose host name is known (most of
// them, "||host^...") are found by looking up the request's host and its
// parent domains; rules anchored at both ends without wildcards by the whole
// address; every other rule by its rarest 8- or 4-byte piece, found among the
// address's windows (the scheme of PatternIndex, which has no rule identity
// to check options against and no separator or host anchor). Each candidate
// is checked with the plain rule. A call tests each stored rule at most once
// and, should an address hit more distinct keys than a fixed set on the
// stack holds, tests every rule of that set once instead: never more than
// about the plain scan plus one pass over the address's windows.
//
// AdListFilter is immutable once built; Blocks() allocates nothing for
// addresses up to kStackAddressBytes (longer ones use a buffer of the calling
// thread that only grows) and may run on any number of threads at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filter/AdListRules.h"

namespace tavi::filter {

// One request as the engine reports it.
struct AdListRequest {
  std::string_view address;      // the requested address, percent-encoded as sent
  std::string_view pageAddress;  // the page (or frame) that asked for it; empty: none (typed, bookmark)
  RequestKind kind = RequestKind::kOther;
};

// The host name of an address ("scheme://[user@]host[:port]/..."), as a
// position and length in it: letters, digits, "-", "." and "_" (and bytes of
// names written in UTF-8) up to the port or anything else, or an IPv6 address
// in brackets. Empty when the address has no "://", or when the host is
// longer than 255 bytes (no such name resolves).
struct HostSpan {
  std::size_t begin = 0;
  std::size_t size = 0;
};
HostSpan FindHost(std::string_view address) noexcept;

// The part of a host name a site owns: the last two labels, three when the
// second-to-last is a common second-level label of a country domain
// ("example.co.uk"); an IP address whole. Requests whose hosts differ here
// from the page's are third-party.
std::string_view SiteOfHost(std::string_view host) noexcept;

// The plain rule for one rule against one request (letters compared without
// regard to case): resource kind, party, page domains and pattern.
bool AddressRuleMatches(const AddressRule& rule, const AdListRequest& request);
// The plain decision: every rule of every list tested in turn.
bool AdListBlocksPlain(const std::vector<const ConvertedAdList*>& lists, const AdListRequest& request);

class AdListFilter {
 public:
  static constexpr std::size_t kStackAddressBytes = 4096;

  struct Stats {
    std::size_t rules = 0;
    std::size_t byAddress = 0;  // found by the whole address
    std::size_t byHost = 0;     // found by the host name
    std::size_t byWindow = 0;   // found by an 8- or 4-byte piece
    std::size_t unkeyed = 0;    // tested for every request
  };

  // Builds the filter over the rules of every list (throws std::bad_alloc or
  // std::length_error for lists beyond memory or the index's 4 GiB of text).
  static std::shared_ptr<const AdListFilter> Build(const std::vector<const ConvertedAdList*>& lists);

  bool Blocks(const AdListRequest& request) const noexcept;

  std::size_t RuleCount() const noexcept;
  std::size_t MemoryBytes() const noexcept;
  Stats BlockStats() const noexcept;  // of the blocking rules

  AdListFilter();
  ~AdListFilter();
  AdListFilter(const AdListFilter&) = delete;
  AdListFilter& operator=(const AdListFilter&) = delete;

  class RuleSet;

 private:
  std::unique_ptr<RuleSet> important_;
  std::unique_ptr<RuleSet> blocks_;
  std::unique_ptr<RuleSet> exceptions_;
  std::unique_ptr<RuleSet> pageExceptions_;
};

// What the request hook reads: the current filter, swapped in whole; none
// blocks nothing. Publish is for the thread that owns the subscriptions;
// Blocks may be called from any thread at any time.
class AdListSnapshot {
 public:
  std::shared_ptr<const AdListFilter> Current() const noexcept { return current_.load(std::memory_order_acquire); }
  void Publish(std::shared_ptr<const AdListFilter> filter) noexcept {
    current_.store(std::move(filter), std::memory_order_release);
  }
  bool Blocks(const AdListRequest& request) const noexcept {
    const std::shared_ptr<const AdListFilter> filter = Current();
    return filter != nullptr && filter->Blocks(request);
  }

 private:
  std::atomic<std::shared_ptr<const AdListFilter>> current_;
};

}  // namespace tavi::filter
