#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"

namespace tavi::filter {

// Request addresses reach the filter percent-encoded, so they are ASCII and
// the ASCII case folding of base/Text.h is all they need.
using base::LowerAscii;

// Splits a pattern at every "*". A leading, trailing or doubled "*" gives an
// empty piece; a pattern with k stars has k + 1 pieces.
std::vector<std::string_view> SplitPieces(std::string_view pattern);

// Splits text added from a page at every line feed. The pieces are kept as
// they are: a carriage return before a line feed stays at the end of its piece,
// and a text ending in a line feed gives a last, empty piece.
std::vector<std::string> SplitFilterLines(std::string_view text);

}  // namespace tavi::filter
