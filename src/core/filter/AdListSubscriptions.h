#pragma once

// Subscribed ad lists. Each subscription is the address a list is fetched
// from; the program fetches it in the background through the page engine's
// profile, at most once a day, and keeps the last good copy in the lists
// folder ("Config/lists/"). A failed fetch, or one that brings something that
// is not a list with at least one rule, leaves the stored copy as it was: a
// new copy replaces the old one in one step, and only once it has been read.
//
// The subscriptions are kept in the filter store ("urlfilter.ini"), section
// "AdLists": "list0", "enabled0", "fetched0", "tried0", "list1", ... (the
// address, 0 or 1, and the times of the stored copy's fetch and of the last
// attempt in seconds since 1970), read from 0 upward until a "list" key is
// missing or empty.
//
// Threads: the object belongs to one thread (the user interface's). The
// filter it publishes may be read by the request hook on any thread.
// Building the filter reads and converts every stored copy (a few hundred
// milliseconds for the large public lists): BuildFilter() is a free function
// for running that on a worker, whose result goes to Publish().

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filter/AdListMatcher.h"
#include "filter/AdListRules.h"
#include "filter/FilterStore.h"
#include "settings/Passes.h"

namespace tavi::settings {
class IniDocument;
}

namespace tavi::filter {

inline constexpr std::string_view kSubscriptionsSection = "AdLists";
inline constexpr std::string_view kListsFolderName = "lists";  // in the configuration folder
inline constexpr std::int64_t kListUpdateInterval = 24 * 60 * 60;  // seconds between fetches of a list
inline constexpr std::int64_t kListRetryInterval = 60 * 60;        // after a failed attempt
inline constexpr std::size_t kMaxListBytes = 32u * 1024u * 1024u;

struct Subscription {
  std::string address;
  bool enabled = true;
  std::int64_t fetched = 0;  // when the stored copy was fetched; 0: there is none
  std::int64_t tried = 0;    // when the last fetch was attempted; 0: never
  friend bool operator==(const Subscription&, const Subscription&) = default;
};

// Whether `s` is to be fetched at `now`: when it is enabled, its stored copy
// is missing or a day old, and no attempt was made in the last hour. A time
// after `now` (the clock was set back) counts as long past.
bool UpdateDue(const Subscription& s, std::int64_t now) noexcept;

// Lists are fetched from "http" and "https" addresses only.
bool IsListAddress(std::string_view address) noexcept;

// The name of a list's stored copy: the address without its scheme, letters
// lower-cased, every byte other than a letter, digit, "." or "_" made "-"
// (runs of them one), cut to 60 bytes and trimmed of "-" and ".", then "-",
// eight hexadecimal digits of a hash of the whole address and ".txt". It
// never holds "/" and never begins with ".".
std::string ListFileName(std::string_view address);

// The section's entries, read and written. Reading keeps the first of two
// equal keys (compared without regard to case) and the first of two equal
// addresses; a time that is not a number reads as 0.
std::vector<Subscription> ReadSubscriptionSection(const IniEntries& section);
IniEntries WriteSubscriptionSection(const std::vector<Subscription>& subscriptions);

// What a finished download is.
enum class ListCheck {
  kGood,       // a list with at least one rule
  kTooLarge,   // over kMaxListBytes
  kNotAList,   // binary data, or a page ("<" first)
  kNoRules,    // nothing this reader applies
};
ListCheck CheckDownloadedList(std::string_view body, const ConvertedAdList& converted) noexcept;

// Reads the stored copies at `paths` (missing or unreadable ones, and any
// over kMaxListBytes, are left out) and builds the filter over them. Any
// thread; throws only what AdListFilter::Build throws.
std::shared_ptr<const AdListFilter> BuildFilter(const std::vector<std::string>& paths);

class AdListSubscriptions {
 public:
  // `folder`: the lists folder, "<configuration folder>/lists".
  explicit AdListSubscriptions(std::string folder);

  // Reads the section from the filter store (the deferred start-up step), and
  // deletes what a replacement of a stored copy cut short left in the folder.
  void Load(const settings::IniDocument& filterStore);
  // The save pass's writer of the section; none before Load, so a section
  // never read is never written over.
  settings::SectionWriter Writer() const;

  const std::vector<Subscription>& subscriptions() const noexcept { return subscriptions_; }
  const std::string& folder() const noexcept { return folder_; }

  // Adds a subscription (enabled, never fetched). False for an address that
  // is not "http" or "https" or is already subscribed.
  bool Add(std::string_view address);
  // Removes it and deletes its stored copy. False when it is not subscribed.
  bool Remove(std::string_view address);
  bool SetEnabled(std::string_view address, bool enabled);

  // The addresses to fetch now, in list order.
  std::vector<std::string> DueAddresses(std::int64_t now) const;

  enum class UpdateResult {
    kStored,       // the new copy replaced the stored one
    kTooLarge,     // the stored copy is kept ...
    kNotAList,
    kNoRules,
    kWriteFailed,  // ... (the folder or the file could not be written)
    kUnknown,      // not a subscribed address: nothing done
  };
  // A download of `address` finished with `body`: it replaces the stored copy
  // (in one step) when it is a list with at least one rule. The attempt is
  // recorded either way, the fetch time only when it was stored. The caller
  // rebuilds the filter after kStored and saves the settings after anything
  // but kUnknown.
  UpdateResult AcceptDownload(std::string_view address, std::string_view body, std::int64_t now);
  // A download failed (network, server): the attempt is recorded.
  bool DownloadFailed(std::string_view address, std::int64_t now);

  // Where the stored copy of `address` is (whether or not it exists).
  std::string StoredCopyPath(std::string_view address) const;
  // The stored copies of the enabled subscriptions, for BuildFilter.
  std::vector<std::string> EnabledCopies() const;
  // Builds the filter from the enabled copies and publishes it; false (and
  // the published filter kept) when the build fails for lack of memory.
  bool Rebuild();

  // What the request hook reads.
  const AdListSnapshot& snapshot() const noexcept { return snapshot_; }
  void Publish(std::shared_ptr<const AdListFilter> filter) noexcept { snapshot_.Publish(std::move(filter)); }

 private:
  Subscription* Find(std::string_view address);

  std::string folder_;
  std::vector<Subscription> subscriptions_;
  AdListSnapshot snapshot_;
  bool loaded_ = false;
};

}  // namespace tavi::filter
