/*
 * Splits filter patterns at stars and added text at line feeds, keeping empty pieces and never
 * trimming.
 */
#include "filter/FilterText.h"

namespace tavi::filter {


// Pieces are views into `pattern` and are valid only while it lives. "a*b" gives {"a", "b"}, "*"
// gives {"", ""}, and an empty pattern gives one empty piece.
std::vector<std::string_view> SplitPieces(std::string_view pattern) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t star = pattern.find('*', start);
    if (star == std::string_view::npos) {
      pieces.push_back(pattern.substr(start));
      return pieces;
    }
    pieces.push_back(pattern.substr(start, star - start));
    start = star + 1;
  }
}

std::vector<std::string> SplitFilterLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, lf - start));
    start = lf + 1;
  }
}

}  // namespace tavi::filter
