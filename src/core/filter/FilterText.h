#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavi::filter {

// Lower-cases the ASCII letters A-Z; every other byte (UTF-8 included) is kept.
// Request addresses reach the filter percent-encoded, so they are ASCII.
constexpr char LowerAscii(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string ToLowerAscii(std::string_view text);

// Removes space, tab, line feed, vertical tab, form feed and carriage return
// from both ends.
std::string_view TrimWhiteSpace(std::string_view text) noexcept;

// Splits a pattern at every "*". A leading, trailing or doubled "*" gives an
// empty piece; a pattern with k stars has k + 1 pieces.
std::vector<std::string_view> SplitPieces(std::string_view pattern);

// Splits text added from a page at every line feed. The pieces are kept as
// they are: a carriage return before a line feed stays at the end of its piece,
// and a text ending in a line feed gives a last, empty piece.
std::vector<std::string> SplitFilterLines(std::string_view text);

}  // namespace tavi::filter
