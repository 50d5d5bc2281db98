#pragma once

// The plain matching rules of the two filter lists, one pattern at a time.
// They are the definition the fast PatternIndex must agree with, and the
// oracle the tests compare it against; nothing on a hot path calls them.

#include <string_view>

namespace tavi::filter {

// How the last piece of a "*" pattern is treated.
enum class FinalPiece {
  kAtEnd,  // content filter: the last piece must equal the end of the address
  kOpen,   // popup list: nothing is required after the last piece
};

// The piece rule for a pattern that contains "*": the first piece must begin
// the address; the final piece (kAtEnd only) must end it, overlap with what was
// matched before allowed; any other non-empty piece must occur at or after the
// search position s (first occurrence). After every piece s becomes f + the
// piece's length, f being where the most recent middle piece was found (0
// before any), so an empty piece moves s back to f.
bool PiecesMatch(std::string_view pattern, std::string_view address, FinalPiece final) noexcept;

// One entry of the content filter, already trimmed and lower-cased, against an
// address already lower-cased: without "*" the whole address must be equal;
// with "*" the piece rule with the final piece at the end ("*" alone matches
// every address).
bool ContentEntryMatches(std::string_view entry, std::string_view lowerAddress) noexcept;

// One pattern of the popup list, case-sensitive: without "*" the whole address
// must be equal; "*" alone matches nothing; any other pattern with "*" follows
// the piece rule with an open end.
bool PopupPatternMatches(std::string_view pattern, std::string_view address) noexcept;

}  // namespace tavi::filter
