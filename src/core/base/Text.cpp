/*
 * ASCII-only case folding and C-locale white-space trimming. Only A-Z fold, so UTF-8 bytes compare
 * exactly. The trims return views into the caller's text, so the caller's storage must outlive
 * them.
 */
#include "base/Text.h"

namespace tavi::base {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
  // Different lengths can never match, so this returns before scanning.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) noexcept {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) noexcept {
  // The size check keeps the offset passed to substr from wrapping below zero.
  return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view TrimLeftWhite(std::string_view text) noexcept {
  std::size_t b = 0;
  while (b < text.size() && IsWhite(text[b])) ++b;
  return text.substr(b);
}

std::string_view TrimWhite(std::string_view text) noexcept {
  text = TrimLeftWhite(text);
  std::size_t e = text.size();
  while (e > 0 && IsWhite(text[e - 1])) --e;
  return text.substr(0, e);
}

}  // namespace tavi::base
