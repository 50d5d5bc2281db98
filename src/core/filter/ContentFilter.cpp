/*
 * Keeps the editable list of content-filter entries and turns it into what the request hook
 * consults: a slow plain matcher (exact set plus wildcard scan) and a fast PatternIndex built over
 * the same normalised entries. RebuildContentFilterIndex ties the list to the snapshot. It clears
 * the published index, builds a new one from the list and publishes it, so edits to the list take
 * effect only through that call.
 */
#include "filter/ContentFilter.h"

#include <algorithm>
#include <exception>

#include "filter/FilterText.h"
#include "filter/WildcardRule.h"

namespace tavi::filter {

bool ContentFilterList::AddUnique(std::string entry) {
  // Equality is on the raw text, so " ads" and "ads" are both kept. The search is linear over the
  // whole list.
  if (std::find(entries_.begin(), entries_.end(), entry) != entries_.end()) return false;
  entries_.push_back(std::move(entry));
  return true;
}

std::size_t ContentFilterList::AddLines(std::string_view text) {
  std::size_t added = 0;
  for (std::string& line : SplitFilterLines(text))
    if (AddUnique(std::move(line))) ++added;
  return added;
}

std::string NormaliseContentEntry(std::string_view entry) {
  return base::LowerAscii(base::TrimWhite(entry));
}

ContentFilterEntries PrepareContentFilterEntries(const std::vector<std::string>& list) {
  ContentFilterEntries out;
  for (const std::string& raw : list) {
    std::string e = NormaliseContentEntry(raw);
    // An entry counts as a wildcard only if it holds "*". Every other entry, even one that
    // normalises to empty, goes to the exact set.
    if (e.find('*') == std::string::npos) out.exactEntries.insert(std::move(e));
    else out.wildcardEntries.push_back(std::move(e));
  }
  return out;
}

bool ContentFilterMatch(const ContentFilterEntries& entries, std::string_view lowerAddress) {
  for (const std::string& e : entries.wildcardEntries)
    if (ContentEntryMatches(e, lowerAddress)) return true;
  return false;
}

bool ContentFilterBlocksPlain(const ContentFilterEntries& entries, std::string_view address) {
  const std::string lower = base::LowerAscii(address);
  return entries.exactEntries.count(lower) != 0 || ContentFilterMatch(entries, lower);
}

std::shared_ptr<const ContentFilterIndex> ContentFilterIndex::Build(
    const std::vector<std::string>& list) {
  std::string normalised;
  std::vector<std::size_t> ends;
  ends.reserve(list.size());
  // All entries are appended into one string before any view is taken, because push_back may
  // reallocate it and move earlier bytes. The ends vector records where each entry stops.
  for (const std::string& raw : list) {
    const std::string_view trimmed = base::TrimWhite(raw);
    for (char c : trimmed) normalised.push_back(LowerAscii(c));
    ends.push_back(normalised.size());
  }
  std::vector<std::string_view> patterns;
  patterns.reserve(list.size());
  std::size_t begin = 0;
  // Example: entries "A*" and " b " give normalised "a*b" with ends {2, 3}, so the views are "a*"
  // and "b".
  for (std::size_t end : ends) {
    patterns.emplace_back(normalised.data() + begin, end - begin);
    begin = end;
  }
  auto index = std::make_shared<ContentFilterIndex>();
  index->index_ = PatternIndex::Build(patterns, PatternIndex::Lists::kContentFilter);
  return index;
}

bool ContentFilterIndex::Blocks(std::string_view address) const noexcept {
  const std::size_t n = address.size();
  if (n <= kStackAddressBytes) {
    char lower[kStackAddressBytes];
    for (std::size_t i = 0; i < n; ++i) lower[i] = LowerAscii(address[i]);
    return index_.Matches(std::string_view(lower, n));
  }
  // The buffer is kept per thread and never shrunk, so concurrent callers do not share it and a
  // later address of the same or smaller length reuses its storage.
  thread_local std::string longAddress;
  try {
    longAddress.resize(n);
  } catch (...) {
    // Out of memory for an address of this size: the request goes ahead, as
    // every failure of the hook does.
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) longAddress[i] = LowerAscii(address[i]);
  return index_.Matches(std::string_view(longAddress.data(), n));
}

bool RebuildContentFilterIndex(const ContentFilterList& list, ContentFilterSnapshot& snapshot) {
  // The snapshot is cleared first so that requests pass during the build instead of being matched
  // against the old list.
  snapshot.MarkStale();
  try {
    snapshot.Publish(ContentFilterIndex::Build(list.entries()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tavi::filter
