/*
 * Holds the piece rule for "*" patterns and the two per-list wrappers that choose how its last
 * piece is checked. PiecesMatch walks the pieces from left to right and never backtracks; the
 * wrappers handle patterns without "*", and "*" alone, before calling it.
 */
#include "filter/WildcardRule.h"

namespace tavi::filter {

bool PiecesMatch(std::string_view pattern, std::string_view address, FinalPiece final) noexcept {
  std::size_t s = 0;  // search position
  std::size_t f = 0;  // where the most recent middle piece was found
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    const std::size_t star = pattern.find('*', start);
    const bool last = star == std::string_view::npos;
    const std::string_view piece =
        pattern.substr(start, last ? std::string_view::npos : star - start);
    if (!piece.empty()) {
      if (first) {
        if (!address.starts_with(piece)) return false;
      } else if (last && final == FinalPiece::kAtEnd) {
        // The end is checked without regard to s, so the final piece may overlap what earlier
        // pieces matched.
        if (!address.ends_with(piece)) return false;
      } else {
        const std::size_t at = address.find(piece, s);
        if (at == std::string_view::npos) return false;
        f = at;
      }
    }
    // For "ab*c*d" on "abxcd": after "ab" s = 0 + 2 = 2 with f still 0; "c" is found at 3, so f =
    // 3 and s = 4; "d" is then found at 4.
    s = f + piece.size();
    if (last) return true;
    first = false;
    start = star + 1;
  }
}

bool ContentEntryMatches(std::string_view entry, std::string_view lowerAddress) noexcept {
  if (entry.find('*') == std::string_view::npos) return entry == lowerAddress;
  return PiecesMatch(entry, lowerAddress, FinalPiece::kAtEnd);
}

bool PopupPatternMatches(std::string_view pattern, std::string_view address) noexcept {
  if (pattern.find('*') == std::string_view::npos) return pattern == address;
  if (pattern == "*") return false;
  return PiecesMatch(pattern, address, FinalPiece::kOpen);
}

}  // namespace tavi::filter
