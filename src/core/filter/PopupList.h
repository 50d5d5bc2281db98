#pragma once

// The popup list: addresses (with "*" wildcards, case-sensitive) that no
// window may show. Owned by the main frame and used on its thread; every
// change rebuilds the list's index.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "filter/PatternIndex.h"

namespace tavi::filter {

class PopupList {
 public:
  PopupList() = default;
  explicit PopupList(std::vector<std::string> patterns) { Replace(std::move(patterns)); }

  const std::vector<std::string>& patterns() const noexcept { return patterns_; }
  std::size_t size() const noexcept { return patterns_.size(); }
  bool Contains(std::string_view pattern) const;

  // Replaces the whole list (the filter sheet's OK, loading).
  void Replace(std::vector<std::string> patterns);
  // Appends `pattern` unless an equal entry exists; true when it was added.
  bool AddUnique(std::string pattern);
  // Text added from a page: each line (split at line feeds, kept as it is) is
  // appended unless an equal entry exists. Returns how many were added.
  std::size_t AddLines(std::string_view text);

  // True when some pattern equals the address, or matches it by the piece
  // rule with an open end ("*" alone never matches).
  bool PopupListMatch(std::string_view address) const noexcept { return index_.Matches(address); }

 private:
  void Rebuild();

  std::vector<std::string> patterns_;
  PatternIndex index_;
};

// The plain scan of every pattern: the oracle for PopupList::PopupListMatch.
bool PopupListMatchPlain(const std::vector<std::string>& patterns, std::string_view address);

}  // namespace tavi::filter
