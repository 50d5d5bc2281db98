/*
 * Decides whether a web request is blocked by ad-list address rules. AddressRuleMatches and
 * AdListBlocksPlain test every rule directly, one by one. AdListFilter::Build copies the rules
 * into four RuleSets (important blocks, blocks, exceptions, page exceptions). Each RuleSet indexes
 * its rules by a hash of the whole address, by their leading host, by the host after their scheme,
 * or by their rarest 8- or 4-byte window, and keeps the rest unkeyed. Blocks lower-cases the
 * address once, finds its host, and asks the sets in a fixed order. One PageFacts per request
 * works out the page host and the third-party flag lazily and shares them across the sets.
 */
#include "filter/AdListMatcher.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

#include "filter/FilterText.h"
#include "filter/WindowHashing.h"

namespace tavi::filter {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// No host span longer than this is ever returned (see FindHost), so PageFacts can copy a host into
// a fixed buffer of this size.
constexpr std::size_t kMaxHost = 255;
using hashing::AddCount;
using hashing::HashBytes;
using hashing::kMul;
using hashing::kWeight4;
using hashing::LoadWindow;
using hashing::Log2Capacity;

// ------------------------------------------------------------------ text

constexpr bool IsSeparator(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  // Bytes of 0x80 and above are never separators, so multibyte characters count as part of a word,
  // as do letters, digits, "_", "-", "." and "%".
  if (u >= 0x80) return false;
  return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '%');
}

constexpr bool IsHostChar(char c) noexcept {
  // Only lower-case letters are accepted, so callers must pass lower-cased text (FindHost lowers
  // each character before the test).
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool Covers(std::string_view domain, std::string_view host) noexcept {
  if (host.size() == domain.size()) return host == domain;
  // The domain matches the host itself or a suffix starting after a dot: "example.com" covers
  // "ads.example.com" but not "badexample.com".
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

// ------------------------------------------------------------------ the pattern rule

// `seg` (no "*") against `a` at `p` (p <= a.size()). A "^" matches a
// separator, or, when `final` (nothing but "^" may follow in the pattern),
// the end of the address.
bool SegmentAt(std::string_view seg, std::string_view a, std::size_t p, bool final) noexcept {
  const std::size_t n = a.size();
  for (std::size_t i = 0; i < seg.size(); ++i) {
    const char c = seg[i];
    // The address ended inside the segment: this matches only when the rest of the segment is all
    // "^" and the piece is final. Example: "/ad^" against an address ending in "/ad" matches.
    if (p + i >= n) {
      if (!final) return false;
      for (std::size_t k = i; k < seg.size(); ++k)
        if (seg[k] != '^') return false;
      return true;
    }
    if (c == '^') {
      if (!IsSeparator(a[p + i])) return false;
    } else if (a[p + i] != c) {
      return false;
    }
  }
  return true;
}

// The first position at or after `from` where `seg` (not empty) matches.
std::size_t FindSegment(std::string_view seg, std::string_view a, std::size_t from, bool final) noexcept {
  const std::size_t caret = seg.find('^');
  // The literal run before the first "^" is used with find to skip ahead quickly; when there is no
  // "^" the run is the whole segment and a hit is already a match.
  if (caret != 0) {
    const std::string_view run = seg.substr(0, caret);
    for (std::size_t p = a.find(run, from); p != npos; p = a.find(run, p + 1))
      if (caret == npos || SegmentAt(seg, a, p, final)) return p;
    return npos;
  }
  // A segment that starts with "^" is tried at every position, up to and including the end, where
  // a final "^" can match.
  for (std::size_t p = from; p <= a.size(); ++p)
    if (SegmentAt(seg, a, p, final)) return p;
  return npos;
}

// `body` (a pattern without its outer "*") against `a`: its first piece at
// `at`, or anywhere when `at` is npos; its last piece at the end when
// `endAnchored`. Pieces have a fixed length (a final "^" may also take the
// end), so taking each piece at its first place after the one before finds a
// match whenever there is one.
bool MatchFrom(std::string_view body, std::string_view a, std::size_t at, bool endAnchored) noexcept {
  // cur is the first position the next piece may use: the end of the piece matched before it.
  std::size_t cur = 0;
  bool first = true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t star = body.find('*', start);
    const bool last = star == npos;
    const std::string_view seg = body.substr(start, last ? npos : star - start);
    if (last && endAnchored) {
      const std::size_t n = a.size();
      std::size_t carets = 0;
      while (carets < seg.size() && seg[seg.size() - 1 - carets] == '^') ++carets;
      // How many characters the piece takes: all of it, or fewer when its
      // final "^" meet the end.
      for (std::size_t used = seg.size();; --used) {
        if (used <= n) {
          const std::size_t p = n - used;
          // p >= cur keeps the pieces in order without overlap; a sole piece with a fixed start
          // must also sit exactly at `at`.
          if (p >= cur && (!first || at == npos || p == at) && SegmentAt(seg, a, p, true)) return true;
        }
        if (used + carets == seg.size()) break;
      }
      return false;
    }
    std::size_t p;
    if (first && at != npos) {
      // With a fixed start, the first piece must match right there; no search is made.
      if (!SegmentAt(seg, a, at, last)) return false;
      p = at;
    } else if (seg.empty()) {
      // An empty piece comes from consecutive "*" and matches where it stands without moving.
      p = cur;
    } else {
      p = FindSegment(seg, a, cur, last);
      if (p == npos) return false;
    }
    if (last) return true;
    // The next piece may start only after this one.
    cur = p + std::min(seg.size(), a.size() - p);
    first = false;
    start = star + 1;
  }
}

struct Shape {
  std::string_view body;  // without the outer "*"
  bool startAtAddress = false;
  bool endAnchored = false;
};

Shape ShapeOf(std::string_view pattern, bool hostAnchored) noexcept {
  Shape s;
  // Example: "||ads.example^" is host-anchored, so it does not start at the address; "/banner*"
  // does start at the address but is not end-anchored.
  s.startAtAddress = !hostAnchored && !pattern.starts_with('*');
  s.endAnchored = !pattern.ends_with('*');
  while (pattern.starts_with('*')) pattern.remove_prefix(1);
  while (pattern.ends_with('*')) pattern.remove_suffix(1);
  s.body = pattern;
  return s;
}

bool PatternMatches(const Shape& s, bool hostAnchored, std::string_view a, HostSpan host) noexcept {
  // Without host anchoring, the body starts at 0 when anchored to the address, or anywhere (npos).
  if (!hostAnchored) return MatchFrom(s.body, a, s.startAtAddress ? 0 : npos, s.endAnchored);
  if (host.size == 0) return false;
  const std::size_t stop = host.begin + host.size;
  // A host-anchored body is tried at the host's start and after each dot inside the host, so
  // "||example.com" matches the host "ads.example.com"; memchr is limited to the host span.
  for (std::size_t p = host.begin;;) {
    if (MatchFrom(s.body, a, p, s.endAnchored)) return true;
    const void* dot = std::memchr(a.data() + p, '.', stop - p);
    if (dot == nullptr) return false;
    p = static_cast<std::size_t>(static_cast<const char*>(dot) - a.data()) + 1;
  }
}

// What the options ask of the page, worked out once per request and only when
// a rule asks.
class PageFacts {
 public:
  // Only views are kept: the page address and the request host must outlive this object.
  PageFacts(std::string_view pageAddress, std::string_view requestHost) noexcept
      : page_(pageAddress), requestHost_(requestHost) {}

  std::string_view Host() noexcept {
    Ensure();
    return std::string_view(host_, hostSize_);
  }
  bool ThirdParty() noexcept {
    Ensure();
    return thirdParty_;
  }

 private:
  void Ensure() noexcept {
    // The facts are worked out at most once, and only when a rule first asks for them.
    if (ready_) return;
    ready_ = true;
    const HostSpan h = FindHost(page_);
    // FindHost never returns more than kMaxHost characters, so the copy fits host_; FindHost
    // lowers characters for its own test, so a mixed-case page works.
    for (std::size_t i = 0; i < h.size; ++i) host_[i] = LowerAscii(page_[h.begin + i]);
    hostSize_ = h.size;
    // With no page host or no request host the request counts as first-party; otherwise it is
    // third-party when the two sites differ.
    thirdParty_ = hostSize_ != 0 && !requestHost_.empty() && SiteOfHost(requestHost_) != SiteOfHost(Host());
  }

  std::string_view page_;
  std::string_view requestHost_;
  bool ready_ = false;
  bool thirdParty_ = false;
  std::size_t hostSize_ = 0;
  char host_[kMaxHost];
};

bool PartyAllows(Party party, PageFacts& page) noexcept {
  // kAny passes without computing the page facts; kFirst accepts anything that is not third-party,
  // including requests with no page.
  if (party == Party::kAny) return true;
  return page.ThirdParty() == (party == Party::kThird);
}

// ------------------------------------------------------------------ hashing

std::uint32_t Checked32(std::size_t v) {
  // The maximum value itself is refused as well; too large a rule set throws instead of wrapping.
  if (v >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("ad lists too large for the filter");
  return static_cast<std::uint32_t>(v);
}

// Rules stored under 64-bit keys: a two-bits-per-key filter in front of an
// open-addressed table of buckets.
struct Buckets {
  struct Slot {
    std::uint64_t key;
    std::uint32_t begin;  // where the bucket's rules start in `ids`
    // Every bucket that is filled holds at least one rule, so a count of 0 can mark a free slot.
    std::uint32_t count;  // 0: a free slot
  };
  // 64 is the value for a table that was never filled; Find and Probe are guarded by the empty
  // slots test.
  unsigned slotShift = 64;
  unsigned bitShift = 64;
  std::vector<std::uint64_t> bits;
  std::vector<Slot> slots;
  std::vector<std::uint32_t> ids;

  static std::uint64_t FilterHash(std::uint64_t h) noexcept { return (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull; }
  static std::uint64_t BitPair(std::uint64_t g) noexcept {
    // Two bits chosen from g within one 64-bit word; the word is picked by g's top bits.
    return (std::uint64_t{1} << ((g >> 20) & 63)) | (std::uint64_t{1} << ((g >> 26) & 63));
  }

  bool empty() const noexcept { return slots.empty(); }

  const Slot* Find(std::uint64_t key) const noexcept {
    if (slots.empty()) return nullptr;
    const std::uint64_t h = key * kMul;
    const std::uint64_t g = FilterHash(h);
    const std::uint64_t pair = BitPair(g);
    // A clear bit proves the key is absent; with both bits set the key may still be absent, so
    // Probe decides.
    if ((bits[g >> bitShift] & pair) != pair) return nullptr;
    return Probe(key);
  }
  // The bucket of `key` without the filter.
  const Slot* Probe(std::uint64_t key) const noexcept {
    const std::uint64_t h = key * kMul;
    const std::size_t mask = slots.size() - 1;
    // The probe starts at the hash's top bits and ends at a free slot, which always exists because
    // the slots are sized from twice the number of distinct keys.
    for (std::size_t i = h >> slotShift;; i = (i + 1) & mask) {
      const Slot& s = slots[i];
      if (s.count == 0) return nullptr;
      if (s.key == key) return &s;
    }
  }

  void Fill(std::vector<std::pair<std::uint64_t, std::uint32_t>>& keyed) {
    if (keyed.empty()) return;
    // Sorting brings each key's ids together, in ascending id order, so one bucket's rules are
    // contiguous in ids and are checked in build order.
    std::sort(keyed.begin(), keyed.end());
    std::size_t groups = 0;
    for (std::size_t i = 0; i < keyed.size(); ++i)
      if (i == 0 || keyed[i].first != keyed[i - 1].first) ++groups;
    // Slots come from twice the number of distinct keys and filter words from a quarter of them,
    // with the word count capped by the 20u limit.
    const unsigned slotBits = Log2Capacity(groups * 2, 4);
    const unsigned wordBits = std::min(Log2Capacity(groups / 4, 6), 20u);
    slotShift = 64 - slotBits;
    bitShift = 64 - wordBits;
    slots.assign(std::size_t{1} << slotBits, Slot{0, 0, 0});
    bits.assign(std::size_t{1} << wordBits, 0);
    ids.reserve(keyed.size());
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < keyed.size();) {
      const std::uint64_t key = keyed[i].first;
      const std::uint32_t begin = Checked32(ids.size());
      for (; i < keyed.size() && keyed[i].first == key; ++i) ids.push_back(keyed[i].second);
      const std::uint64_t h = key * kMul;
      std::size_t s = h >> slotShift;
      while (slots[s].count != 0) s = (s + 1) & mask;
      slots[s] = Slot{key, begin, Checked32(ids.size() - begin)};
      const std::uint64_t g = FilterHash(h);
      bits[g >> bitShift] |= BitPair(g);
    }
  }

  std::size_t MemoryBytes() const noexcept {
    return bits.capacity() * sizeof(std::uint64_t) + slots.capacity() * sizeof(Slot) +
           ids.capacity() * sizeof(std::uint32_t);
  }
};

// Rules keyed by windows of N bytes of their text: a one-bit-per-hash filter
// (one multiplication and one load per window of the address) in front of
// the buckets.
struct WindowTable {
  Buckets buckets;
  unsigned shift = 64;
  std::vector<std::uint64_t> filter;

  bool empty() const noexcept { return buckets.empty(); }
  bool MayHold(std::uint64_t key) const noexcept {
    // One bit, indexed by the top `shift` bits of the mixed key; callers test empty first, since
    // filter has no words before Fill.
    const std::uint64_t i = (key * kMul) >> shift;
    return (filter[i >> 6] >> (i & 63)) & 1;
  }
  void Fill(std::vector<std::pair<std::uint64_t, std::uint32_t>>& keyed) {
    buckets.Fill(keyed);
    if (keyed.empty()) return;
    const unsigned bits = std::min(Log2Capacity(keyed.size() * 32, 12), 24u);  // about 3 % false hits
    shift = 64 - bits;
    // The filter has 2^bits bits, i.e. 2^bits / 64 words.
    filter.assign((std::size_t{1} << bits) / 64, 0);
    for (const auto& [key, id] : keyed) {
      const std::uint64_t i = (key * kMul) >> shift;
      filter[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
  }
  std::size_t MemoryBytes() const noexcept { return buckets.MemoryBytes() + filter.capacity() * sizeof(std::uint64_t); }
};

// The buckets one call has tested: a short array, then an open-addressed set
// filled to half at most. Lives on the caller's stack.
class TestedBuckets {
 public:
  enum class Result { kNew, kSeen, kFull };

  Result Add(std::uint32_t bucket) noexcept {
    // Up to kShort buckets are searched linearly in short_; the first bucket past that spills them
    // all into the hashed set.
    if (!spilled_) {
      if (std::find(short_, short_ + count_, bucket) != short_ + count_) return Result::kSeen;
      if (count_ < kShort) {
        short_[count_++] = bucket;
        return Result::kNew;
      }
      // The set is only cleared when first needed, so most calls never touch its 2048 entries.
      std::fill(std::begin(set_), std::end(set_), kFree);
      // short_ is full at this point (count_ == kShort), so every entry is valid.
      for (std::uint32_t b : short_) *Slot(b) = b;
      spilled_ = true;
    }
    std::uint32_t* at = Slot(bucket);
    if (*at == bucket) return Result::kSeen;
    // kMax is half of the set, so Slot always finds a free entry; past it the caller has to fall
    // back to checking every rule.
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

  std::uint32_t* Slot(std::uint32_t bucket) noexcept {
    constexpr std::size_t mask = (std::size_t{1} << kSetBits) - 1;
    // The top kSetBits bits of the product choose the starting slot.
    std::size_t i = (bucket * 0x9E3779B9u) >> (32 - kSetBits);
    while (set_[i] != kFree && set_[i] != bucket) i = (i + 1) & mask;
    return &set_[i];
  }

  std::size_t count_ = 0;
  bool spilled_ = false;
  std::uint32_t short_[kShort];
  std::uint32_t set_[std::size_t{1} << kSetBits];  // written once spilled_
};

// Text found in nearly every address: windows of it make poor keys.
constexpr std::string_view kCommonAddressText[] = {
    "https://www.", "http://www.", "://", ".com/", ".net/", ".org/", ".html", ".php?", "/index.", ".js?", "?id=",
};
// Each window of the common text is counted with this weight, as if that many rules held it, so
// rules rarely get keyed by it.
constexpr std::uint32_t kCommonWeight = 4096;
constexpr unsigned kMaxCounterBits = 20;

// The top `bits` bits of the mixed key pick the counter.
std::size_t CounterOf(std::uint64_t key, unsigned bits) noexcept { return (key * kMul) >> (64 - bits); }

// The literal runs of a pattern body (between "*" and "^").
template <typename Fn>
void ForEachRun(std::string_view body, Fn&& fn) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= body.size(); ++i) {
    // Example: "ad*banner^x" gives the runs "ad", "banner" and "x"; empty runs, as between "*^",
    // are skipped.
    if (i == body.size() || body[i] == '*' || body[i] == '^') {
      if (i > start) fn(body.data() + start, i - start);
      start = i + 1;
    }
  }
}

bool IsSchemeChar(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
         c == '.';
}

// Where the "://" after the scheme is (npos when the address does not begin
// with a scheme and "://"). Short loops: no library calls on the hot path.
std::size_t SchemeEnd(std::string_view a) noexcept {
  std::size_t i = 0;
  while (i < a.size() && IsSchemeChar(a[i])) ++i;
  if (i == 0 || a.size() - i < 3 || a[i] != ':' || a[i + 1] != '/' || a[i + 2] != '/') return npos;
  return i;
}

// The host characters right after the scheme and "://" of a lower-case
// address (user names included): what an address-anchored rule naming a host
// is keyed by.
std::string_view HostAfterScheme(std::string_view a) noexcept {
  const std::size_t sep = SchemeEnd(a);
  if (sep == npos) return {};
  a.remove_prefix(sep + 3);
  // The run stops at "@", ":" or "/", since none of these is a host character; the address must
  // already be lower case.
  std::size_t i = 0;
  while (i < a.size() && IsHostChar(a[i])) ++i;
  return a.substr(0, i);
}

// The host name a body begins with when its end is certain: a run of host
// characters followed by one no host holds. `hostAnchored` bodies begin with
// it; others must begin with a scheme and "://" (and are anchored at the
// start of the address).
std::string_view LeadingHost(std::string_view body, bool hostAnchored) noexcept {
  if (!hostAnchored) {
    // The body must begin with a scheme of scheme characters followed by "://".
    const std::size_t sep = body.find("://");
    if (sep == npos || sep == 0) return {};
    for (std::size_t i = 0; i < sep; ++i)
      if (!IsSchemeChar(body[i])) return {};
    body.remove_prefix(sep + 3);
  }
  std::size_t i = 0;
  while (i < body.size() && IsHostChar(body[i])) ++i;
  // No key when the run is empty, starts with a dot, or reaches the body's end, since then the
  // name might go on in the address.
  if (i == 0 || i == body.size() || body.front() == '.') return {};
  const char next = body[i];
  // Only a character that surely ends a host name makes the key: "||ads.example.com^" gives
  // "ads.example.com", while "||ads.exam*" gives nothing, because the "*" could stand for more of
  // the name.
  if (next == '^' || next == '/' || next == ':' || next == '?' || next == '#') return body.substr(0, i);
  return {};
}

}  // namespace

// ------------------------------------------------------------------ public helpers

HostSpan FindHost(std::string_view a) noexcept {
  const std::size_t sep = SchemeEnd(a);
  // An address without a scheme and "://" has no host.
  if (sep == npos) return {};
  std::size_t b = sep + 3;
  // The authority ends at "/", "?" or "#"; a user name ends at its last "@".
  std::size_t at = npos;
  std::size_t e = b;
  for (; e < a.size(); ++e) {
    const char c = a[e];
    if (c == '/' || c == '?' || c == '#') break;
    // The last "@" before the path marks the end of the user name, so an "@" inside the user name
    // is passed over.
    if (c == '@') at = e;
  }
  if (at != npos) b = at + 1;
  std::size_t hostEnd = b;
  if (b < e && a[b] == '[') {
    // A bracketed literal keeps its brackets, and the "]" is only looked for inside the authority;
    // without one there is no host.
    const std::size_t close = a.substr(0, e).find(']', b);
    if (close == npos) return {};
    hostEnd = close + 1;
  } else {
    // The name ends at the port, or at anything else no host name holds.
    while (hostEnd < e && IsHostChar(LowerAscii(a[hostEnd]))) ++hostEnd;
  }
  const std::size_t size = hostEnd - b;
  // An empty host or one longer than kMaxHost gives size 0, which callers treat as no host.
  if (size == 0 || size > kMaxHost) return {};
  return {b, size};
}

std::string_view SiteOfHost(std::string_view h) noexcept {
  if (h.ends_with('.')) h.remove_suffix(1);
  // A bracketed literal, or a host made only of digits and dots, is its own site.
  if (h.empty() || h.front() == '[') return h;
  if (std::all_of(h.begin(), h.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) return h;
  const std::size_t last = h.rfind('.');
  // A single label is its own site.
  if (last == npos || last == 0) return h;
  const std::size_t second = h.rfind('.', last - 1);
  if (second == npos) return h;
  const std::string_view tld = h.substr(last + 1);
  const std::string_view label = h.substr(second + 1, last - second - 1);
  static constexpr std::string_view kSecondLevel[] = {"co", "com", "net", "org", "gov", "edu", "ac", "or",
                                                      "ne", "go",  "ltd", "plc", "gob", "mil", "nic", "sch"};
  // A two-letter last label preceded by a listed label takes one more label: "news.example.co.uk"
  // gives "example.co.uk", while "a.b.example.com" gives "example.com".
  if (tld.size() == 2 && std::find(std::begin(kSecondLevel), std::end(kSecondLevel), label) != std::end(kSecondLevel)) {
    // With no label before the listed one, the whole host is returned.
    if (second == 0) return h;
    const std::size_t third = h.rfind('.', second - 1);
    return third == npos ? h : h.substr(third + 1);
  }
  return h.substr(second + 1);
}

bool AddressRuleMatches(const AddressRule& rule, const AdListRequest& request) {
  // Tests run cheapest first: kind, then pattern, then party, then domains; the address is
  // lower-cased on every call.
  if ((rule.kinds & KindBit(request.kind)) == 0) return false;
  const std::string address = base::LowerAscii(request.address);
  const HostSpan host = FindHost(address);
  if (!PatternMatches(ShapeOf(rule.pattern, rule.hostAnchored), rule.hostAnchored, address, host)) return false;
  PageFacts page(request.pageAddress, std::string_view(address).substr(host.begin, host.size));
  if (!PartyAllows(rule.party, page)) return false;
  // Any wanted domain has to cover the page host; with no page host, a rule that names wanted
  // domains never matches.
  if (!rule.domains.empty() &&
      std::none_of(rule.domains.begin(), rule.domains.end(), [&](const std::string& d) { return Covers(d, page.Host()); }))
    return false;
  return std::none_of(rule.notDomains.begin(), rule.notDomains.end(),
                      [&](const std::string& d) { return Covers(d, page.Host()); });
}

// Direct rule-by-rule evaluation that reaches the same decision as AdListFilter::Blocks: an
// important block wins; otherwise a block applies only when no exception matches and no page
// exception matches the page address.
bool AdListBlocksPlain(const std::vector<const ConvertedAdList*>& lists, const AdListRequest& request) {
  auto any = [&](auto member, auto&& accept) {
    for (const ConvertedAdList* list : lists)
      for (const AddressRule& r : list->*member)
        if (accept(r)) return true;
    return false;
  };
  if (any(&ConvertedAdList::blocks, [&](const AddressRule& r) { return r.important && AddressRuleMatches(r, request); }))
    return true;
  if (!any(&ConvertedAdList::blocks, [&](const AddressRule& r) { return AddressRuleMatches(r, request); })) return false;
  if (any(&ConvertedAdList::exceptions, [&](const AddressRule& r) { return AddressRuleMatches(r, request); }))
    return false;
  if (request.pageAddress.empty()) return true;
  // The page is tested as a page request whose own page is itself, so it is always first-party.
  const AdListRequest page{request.pageAddress, request.pageAddress, RequestKind::kPage};
  return !any(&ConvertedAdList::pageExceptions, [&](const AddressRule& r) { return AddressRuleMatches(r, page); });
}

// ------------------------------------------------------------------ the prepared rules

struct Prepared {
  std::string_view address;  // lower case
  HostSpan host;
  KindMask kind = 0;
};

class AdListFilter::RuleSet {
 public:
  void Build(const std::vector<const AddressRule*>& rules);
  bool Matches(const Prepared& r, PageFacts& page) const noexcept;
  bool empty() const noexcept { return rules_.empty(); }
  std::size_t size() const noexcept { return rules_.size(); }
  const Stats& stats() const noexcept { return stats_; }
  std::size_t MemoryBytes() const noexcept {
    return rules_.capacity() * sizeof(Rule) + text_.capacity() + domains_.capacity() * sizeof(Ref) +
           exact_.MemoryBytes() + byHost_.MemoryBytes() + atStart_.MemoryBytes() + by8_.MemoryBytes() + by4_.MemoryBytes() +
           unkeyed_.capacity() * sizeof(std::uint32_t);
  }

 private:
  enum Flags : std::uint8_t {
    kHostAnchored = 1,
    kStartAtAddress = 2,
    kEndAnchored = 4,
    kFirstParty = 8,
    kThirdParty = 16,
  };
  // Offsets into text_ rather than views, so appending to text_ during Build cannot leave them
  // dangling; the filter keeps no pointers into the source lists.
  struct Ref {
    std::uint32_t offset;
    std::uint32_t size;
  };
  struct Rule {
    Ref body;
    std::uint32_t domains;  // the rule's first entry in domains_: wanted ones, then excluded ones
    std::uint32_t wanted;
    std::uint32_t excluded;
    KindMask kinds;
    std::uint8_t flags;
  };
  enum class Scan { kNoMatch, kMatch, kTooManyKeys };

  std::string_view Text(Ref r) const noexcept { return std::string_view(text_.data() + r.offset, r.size); }
  Ref Store(std::string_view s) {
    const Ref r{Checked32(text_.size()), Checked32(s.size())};
    text_.append(s);
    return r;
  }
  // `hostAt`: where in the address the host suffix begins that found the
  // rule by its host name (npos when it was found otherwise).
  bool Check(std::uint32_t id, const Prepared& r, PageFacts& page, std::size_t hostAt = npos) const noexcept;
  bool CheckBucket(const Buckets::Slot& slot, const Buckets& table, const Prepared& r, PageFacts& page,
                   std::size_t hostAt = npos) const noexcept {
    // A bucket's ids are contiguous, starting at slot.begin.
    const std::uint32_t* ids = table.ids.data() + slot.begin;
    for (std::uint32_t k = 0; k < slot.count; ++k)
      if (Check(ids[k], r, page, hostAt)) return true;
    return false;
  }
  Scan ScanWindows(const Prepared& r, PageFacts& page, TestedBuckets& tested) const noexcept;

  std::vector<Rule> rules_;
  std::string text_;
  std::vector<Ref> domains_;
  Buckets exact_;
  Buckets byHost_;     // "||" rules, by the host name they begin with
  Buckets atStart_;    // address-anchored rules, by the host after their scheme
  WindowTable by8_;
  WindowTable by4_;
  std::vector<std::uint32_t> unkeyed_;
  Stats stats_;
};

void AdListFilter::RuleSet::Build(const std::vector<const AddressRule*>& rules) {
  rules_.reserve(rules.size());
  std::vector<std::pair<std::uint64_t, std::uint32_t>> exact, byHost, atStart, keyed8, keyed4;
  std::vector<std::uint32_t> windowed;
  for (const AddressRule* in : rules) {
    const Shape shape = ShapeOf(in->pattern, in->hostAnchored);
    // Rule text and domains are copied into text_, so the source rules do not have to outlive the
    // set.
    Rule rule{};
    rule.body = Store(shape.body);
    rule.domains = Checked32(domains_.size());
    for (const std::string& d : in->domains) domains_.push_back(Store(d));
    for (const std::string& d : in->notDomains) domains_.push_back(Store(d));
    rule.wanted = Checked32(in->domains.size());
    rule.excluded = Checked32(in->notDomains.size());
    rule.kinds = in->kinds;
    rule.flags = static_cast<std::uint8_t>((in->hostAnchored ? kHostAnchored : 0) |
                                           (shape.startAtAddress ? kStartAtAddress : 0) |
                                           (shape.endAnchored ? kEndAnchored : 0) |
                                           (in->party == Party::kFirst ? kFirstParty : 0) |
                                           (in->party == Party::kThird ? kThirdParty : 0));
    const std::uint32_t id = Checked32(rules_.size());
    rules_.push_back(rule);

    const std::string_view host =
        in->hostAnchored || shape.startAtAddress ? LeadingHost(shape.body, in->hostAnchored) : std::string_view();
    // A rule with a certain leading host is keyed by it: host-anchored rules in byHost,
    // address-anchored ones in atStart.
    if (!host.empty()) {
      (in->hostAnchored ? byHost : atStart).emplace_back(HashBytes(host), id);
    } else if (shape.startAtAddress && shape.endAnchored && shape.body.find_first_of("*^") == npos) {
      // A body anchored at both ends with no "*" or "^" has to equal the whole address, so a hash
      // of the address finds it.
      exact.emplace_back(HashBytes(shape.body), id);
    } else {
      windowed.push_back(id);
    }
  }
  stats_.rules = rules_.size();
  stats_.byAddress = exact.size();
  stats_.byHost = byHost.size() + atStart.size();
  exact_.Fill(exact);
  byHost_.Fill(byHost);
  atStart_.Fill(atStart);

  // How common each window is among the rules, and in text nearly every
  // address holds; each rule is keyed by its rarest window.
  if (!windowed.empty()) {
    // Counters enough to tell rare windows from common ones: about two per
    // byte of rule text.
    std::size_t textBytes = 0;
    for (std::uint32_t id : windowed) textBytes += rules_[id].body.size;
    // About two counters per byte of rule text, capped at 2^20.
    const unsigned bits = std::min(Log2Capacity(textBytes * 2, 10), kMaxCounterBits);
    std::vector<std::uint16_t> count8(std::size_t{1} << bits, 0);
    std::vector<std::uint16_t> count4(std::size_t{1} << bits, 0);
    auto countText = [&](const char* p, std::size_t n, std::uint32_t weight) {
      // Every 8-byte and 4-byte window is counted; windows never cross "*" or "^", because runs
      // are split there.
      for (std::size_t j = 0; j + 8 <= n; ++j) AddCount(count8[CounterOf(LoadWindow<8>(p + j), bits)], weight);
      for (std::size_t j = 0; j + 4 <= n; ++j) AddCount(count4[CounterOf(LoadWindow<4>(p + j), bits)], weight);
    };
    for (std::uint32_t id : windowed)
      ForEachRun(Text(rules_[id].body), [&](const char* p, std::size_t n) { countText(p, n, 1); });
    // Text shorter than 4 bytes, like "://", adds no counts; the penalty below covers windows that
    // hold ":".
    for (std::string_view c : kCommonAddressText) countText(c.data(), c.size(), kCommonWeight);
    auto penalty = [](const char* p, std::size_t n) -> std::uint32_t {
      return std::memchr(p, ':', n) != nullptr ? kCommonWeight / 4 : 0;  // mostly the scheme
    };
    // Any rule that matches holds each of its runs literally in the address, so every window of a
    // run appears in the address and the window scan reaches the rule's bucket.
    for (std::uint32_t id : windowed) {
      std::uint32_t bestCost = std::numeric_limits<std::uint32_t>::max();
      std::uint64_t bestKey = 0;
      int bestWidth = 0;
      ForEachRun(Text(rules_[id].body), [&](const char* p, std::size_t n) {
        for (std::size_t j = 0; j + 8 <= n; ++j) {
          const std::uint64_t key = LoadWindow<8>(p + j);
          const std::uint32_t cost = count8[CounterOf(key, bits)] + penalty(p + j, 8);
          // Strict comparison keeps the first window of equal cost, and each run's 8-byte windows
          // are looked at before its 4-byte ones; 4-byte costs are scaled by kWeight4.
          if (cost < bestCost) bestCost = cost, bestKey = key, bestWidth = 8;
        }
        for (std::size_t j = 0; j + 4 <= n; ++j) {
          const std::uint64_t key = LoadWindow<4>(p + j);
          const std::uint32_t cost = (count4[CounterOf(key, bits)] + penalty(p + j, 4)) * kWeight4;
          if (cost < bestCost) bestCost = cost, bestKey = key, bestWidth = 4;
        }
      });
      // A rule whose runs are all shorter than 4 bytes, like "a^b", has no window and is checked
      // on every request.
      if (bestWidth == 8) keyed8.emplace_back(bestKey, id);
      else if (bestWidth == 4) keyed4.emplace_back(bestKey, id);
      else unkeyed_.push_back(id);
    }
  }
  stats_.byWindow = keyed8.size() + keyed4.size();
  stats_.unkeyed = unkeyed_.size();
  by8_.Fill(keyed8);
  by4_.Fill(keyed4);
}

bool AdListFilter::RuleSet::Check(std::uint32_t id, const Prepared& r, PageFacts& page,
                                  std::size_t hostAt) const noexcept {
  const Rule& rule = rules_[id];
  // Kind first, as the cheapest test.
  if ((rule.kinds & r.kind) == 0) return false;
  const Shape shape{Text(rule.body), (rule.flags & kStartAtAddress) != 0, (rule.flags & kEndAnchored) != 0};
  const bool hostAnchored = (rule.flags & kHostAnchored) != 0;
  // A rule found by its host name can only match where that name begins.
  if (hostAnchored && hostAt != npos) {
    // A rule found by its host name is only tried at the host suffix that found it.
    if (!MatchFrom(shape.body, r.address, hostAt, shape.endAnchored)) return false;
  } else if (!PatternMatches(shape, hostAnchored, r.address, r.host)) {
    return false;
  }
  if ((rule.flags & (kFirstParty | kThirdParty)) != 0 &&
      !PartyAllows((rule.flags & kThirdParty) != 0 ? Party::kThird : Party::kFirst, page))
    return false;
  // A rule without domain lists needs no page host.
  if (rule.wanted + rule.excluded == 0) return true;
  const std::string_view host = page.Host();
  const Ref* d = domains_.data() + rule.domains;
  if (rule.wanted != 0 && std::none_of(d, d + rule.wanted, [&](Ref ref) { return Covers(Text(ref), host); }))
    return false;
  return std::none_of(d + rule.wanted, d + rule.wanted + rule.excluded, [&](Ref ref) { return Covers(Text(ref), host); });
}

AdListFilter::RuleSet::Scan AdListFilter::RuleSet::ScanWindows(const Prepared& r, PageFacts& page,
                                                               TestedBuckets& tested) const noexcept {
  const std::size_t n = r.address.size();
  // An address shorter than 4 bytes has no windows; below 8 bytes, only 4-byte windows are tested.
  if (n < 4 || (by8_.empty() && by4_.empty())) return Scan::kNoMatch;
  const char* p = r.address.data();
  // One bucket, tagged with its table, tested at most once.
  auto test = [&](const WindowTable& table, std::uint64_t key, std::uint32_t tag) {
    const Buckets::Slot* slot = table.buckets.Probe(key);
    if (slot == nullptr) return Scan::kNoMatch;
    // The slot index times two plus the tag keeps equal slot numbers of the two tables apart.
    switch (tested.Add(static_cast<std::uint32_t>(slot - table.buckets.slots.data()) * 2 + tag)) {
      case TestedBuckets::Result::kSeen: return Scan::kNoMatch;
      case TestedBuckets::Result::kFull: return Scan::kTooManyKeys;
      case TestedBuckets::Result::kNew: break;
    }
    // Probe is used, not Find, because MayHold has already filtered the key.
    return CheckBucket(*slot, table.buckets, r, page) ? Scan::kMatch : Scan::kNoMatch;
  };
  const bool has8 = !by8_.empty() && n >= 8, has4 = !by4_.empty();
  const std::size_t last8 = n >= 8 ? n - 8 : 0;
  // Each position gives an 8-byte window while one fits, and a 4-byte window; the first match
  // found ends the scan.
  for (std::size_t i = 0; i + 4 <= n; ++i) {
    if (has8 && i <= last8) {
      const std::uint64_t key = LoadWindow<8>(p + i);
      if (by8_.MayHold(key))
        if (const Scan s = test(by8_, key, 0); s != Scan::kNoMatch) return s;
    }
    if (has4) {
      const std::uint64_t key = LoadWindow<4>(p + i);
      if (by4_.MayHold(key))
        if (const Scan s = test(by4_, key, 1); s != Scan::kNoMatch) return s;
    }
  }
  return Scan::kNoMatch;
}

bool AdListFilter::RuleSet::Matches(const Prepared& r, PageFacts& page) const noexcept {
  if (rules_.empty()) return false;
  if (!exact_.empty())
    if (const Buckets::Slot* s = exact_.Find(HashBytes(r.address)); s && CheckBucket(*s, exact_, r, page)) return true;
  if (!byHost_.empty() && r.host.size != 0) {
    const std::string_view host = r.address.substr(r.host.begin, r.host.size);
    // Each suffix starting at a label is tried: for "a.b.c" that is "a.b.c", "b.c" and "c".
    for (std::size_t p = 0; p < host.size();) {
      if (const Buckets::Slot* s = byHost_.Find(HashBytes(host.substr(p)));
          s && CheckBucket(*s, byHost_, r, page, r.host.begin + p))
        return true;
      while (p < host.size() && host[p] != '.') ++p;  // host names are short: no call to memchr
      ++p;
    }
  }
  if (!atStart_.empty())
    if (const Buckets::Slot* s = atStart_.Find(HashBytes(HostAfterScheme(r.address)));
        s && CheckBucket(*s, atStart_, r, page))
      return true;
  TestedBuckets tested;
  const Scan scan = ScanWindows(r, page, tested);
  if (scan == Scan::kMatch) return true;
  // When the tested set fills up, some windows went unchecked, so every rule is checked instead,
  // the unkeyed ones included.
  if (scan == Scan::kTooManyKeys) {
    for (std::uint32_t id = 0; id < rules_.size(); ++id)
      if (Check(id, r, page)) return true;
    return false;
  }
  // Unkeyed rules come last, since they cannot be found by any key.
  for (std::uint32_t id : unkeyed_)
    if (Check(id, r, page)) return true;
  return false;
}

// ------------------------------------------------------------------ the filter

AdListFilter::AdListFilter()
    : important_(std::make_unique<RuleSet>()),
      blocks_(std::make_unique<RuleSet>()),
      exceptions_(std::make_unique<RuleSet>()),
      pageExceptions_(std::make_unique<RuleSet>()) {}

AdListFilter::~AdListFilter() = default;

std::shared_ptr<const AdListFilter> AdListFilter::Build(const std::vector<const ConvertedAdList*>& lists) {
  std::vector<const AddressRule*> important, blocks, exceptions, pageExceptions;
  for (const ConvertedAdList* list : lists) {
    // Important blocks get their own set so that Blocks can let them win before exceptions are
    // consulted.
    for (const AddressRule& r : list->blocks) (r.important ? important : blocks).push_back(&r);
    for (const AddressRule& r : list->exceptions) exceptions.push_back(&r);
    for (const AddressRule& r : list->pageExceptions) pageExceptions.push_back(&r);
  }
  auto filter = std::make_shared<AdListFilter>();
  filter->important_->Build(important);
  filter->blocks_->Build(blocks);
  filter->exceptions_->Build(exceptions);
  filter->pageExceptions_->Build(pageExceptions);
  return filter;
}

namespace {

// ASCII letters to lower case, eight bytes at a time.
void LowerInto(const char* in, std::size_t n, char* out) noexcept {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, in + i, 8);
    const std::uint64_t low7 = x & ~kHigh;
    // With the high bits cleared, these additions cannot carry into the next byte: 0x7F + 0x3F is
    // below 0x100.
    const std::uint64_t atLeastA = low7 + kOnes * (0x80 - 'A');  // high bit: byte >= 'A'
    const std::uint64_t aboveZ = low7 + kOnes * (0x7F - 'Z');     // high bit: byte > 'Z'
    // Example: 'M' (0x4D) gives 0x8C and 0x72, high bits differing, so it is upper; 'a' (0x61)
    // gives 0xA0 and 0x86, both high, so it is not; ~x drops bytes of 0x80 and above.
    const std::uint64_t upper = (atLeastA ^ aboveZ) & ~x & kHigh;  // ASCII and in 'A'..'Z'
    x |= upper >> 2;                                               // 0x80 >> 2 = 0x20
    std::memcpy(out + i, &x, 8);
  }
  // Trailing bytes past the last full group of eight, one at a time.
  for (; i < n; ++i) out[i] = LowerAscii(in[i]);
}

// The address in lower case: on the stack, or in a buffer of the thread that
// only grows. Empty when even that cannot be had.
class LowerText {
 public:
  LowerText(std::string_view text, std::string& longText) noexcept {
    const std::size_t n = text.size();
    char* out = stack_;
    // Longer addresses go into the thread's string, which is resized only here; a failed resize is
    // caught, because the function is noexcept.
    if (n > AdListFilter::kStackAddressBytes) {
      try {
        longText.resize(n);
      } catch (...) {
        ok_ = false;
        return;
      }
      out = longText.data();
    }
    LowerInto(text.data(), n, out);
    // The view points into stack_ or longText, so it is only valid while this object lives and the
    // string is not resized again.
    view_ = std::string_view(out, n);
  }
  bool ok() const noexcept { return ok_; }
  std::string_view view() const noexcept { return view_; }

 private:
  bool ok_ = true;
  std::string_view view_;
  char stack_[AdListFilter::kStackAddressBytes];
};

}  // namespace

bool AdListFilter::Blocks(const AdListRequest& request) const noexcept {
  // With no block rules at all, nothing is lower-cased or hashed.
  if (important_->empty() && blocks_->empty()) return false;
  thread_local std::string longAddress;
  const LowerText lower(request.address, longAddress);
  if (!lower.ok()) return false;  // out of memory: the request goes ahead
  Prepared r{lower.view(), FindHost(lower.view()), KindBit(request.kind)};
  // One PageFacts serves all three sets, so the page host is worked out at most once per request.
  PageFacts page(request.pageAddress, lower.view().substr(r.host.begin, r.host.size));
  if (important_->Matches(r, page)) return true;
  if (!blocks_->Matches(r, page)) return false;
  if (exceptions_->Matches(r, page)) return false;
  if (pageExceptions_->empty() || request.pageAddress.empty()) return true;
  // A separate thread-local buffer from the address's, so both lower-cased views stay valid at the
  // same time.
  thread_local std::string longPage;
  const LowerText lowerPage(request.pageAddress, longPage);
  // If the page cannot be lower-cased, the block stands.
  if (!lowerPage.ok()) return true;
  const Prepared pr{lowerPage.view(), FindHost(lowerPage.view()), KindBit(RequestKind::kPage)};
  // The page's own host is the request host, so this check is never third-party.
  PageFacts self(request.pageAddress, lowerPage.view().substr(pr.host.begin, pr.host.size));
  return !pageExceptions_->Matches(pr, self);
}

std::size_t AdListFilter::RuleCount() const noexcept {
  return important_->size() + blocks_->size() + exceptions_->size() + pageExceptions_->size();
}

std::size_t AdListFilter::MemoryBytes() const noexcept {
  // Counts the capacity of every table, not just what is used.
  return sizeof(*this) + important_->MemoryBytes() + blocks_->MemoryBytes() + exceptions_->MemoryBytes() +
         pageExceptions_->MemoryBytes();
}

// Only the plain block set's statistics; important blocks and exceptions are not included.
AdListFilter::Stats AdListFilter::BlockStats() const noexcept { return blocks_->stats(); }

}  // namespace tavi::filter
