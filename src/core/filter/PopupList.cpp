/*
 * Keeps the popup list's patterns in the order they were added, with no exact repeats, and
 * rebuilds the PatternIndex after every change so PopupListMatch answers from an index over the
 * current patterns. Replace, AddUnique and AddLines all end in Rebuild; repeats are found by
 * exact, case-sensitive comparison in Contains.
 */
#include "filter/PopupList.h"

#include <algorithm>

#include "filter/FilterText.h"
#include "filter/WildcardRule.h"

namespace tavi::filter {

// A linear scan, so each add costs one pass over the whole list.
bool PopupList::Contains(std::string_view pattern) const {
  return std::find(patterns_.begin(), patterns_.end(), pattern) != patterns_.end();
}

void PopupList::Replace(std::vector<std::string> patterns) {
  patterns_ = std::move(patterns);
  Rebuild();
}

bool PopupList::AddUnique(std::string pattern) {
  if (Contains(pattern)) return false;
  patterns_.push_back(std::move(pattern));
  Rebuild();
  return true;
}

std::size_t PopupList::AddLines(std::string_view text) {
  std::size_t added = 0;
  for (std::string& line : SplitFilterLines(text)) {
    if (Contains(line)) continue;
    patterns_.push_back(std::move(line));
    ++added;
  }
  // When every line was already listed, the index build is skipped.
  if (added != 0) Rebuild();
  return added;
}

void PopupList::Rebuild() {
  // Build is given views into patterns_ rather than copies of the strings.
  std::vector<std::string_view> views(patterns_.begin(), patterns_.end());
  index_ = PatternIndex::Build(views, PatternIndex::Lists::kPopupList);
}

bool PopupListMatchPlain(const std::vector<std::string>& patterns, std::string_view address) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return PopupPatternMatches(p, address); });
}

}  // namespace tavi::filter
