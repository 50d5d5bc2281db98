/*
 * Prepares texts for one-line settings fields and menus. Control bytes become blanks and white
 * space is trimmed. Texts are cut by UTF-8 code point, and numbered list keys split into a
 * lower-case prefix and a number.
 */
#include "proxy/TextFields.h"

#include "base/Text.h"

namespace tavi::proxy {

std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = ' ';
  }
  return out;
}

std::string Trimmed(std::string_view text) { return std::string(base::TrimWhite(text)); }

namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 1 for a stray byte.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  // Lead bytes C2-DF, E0-EF and F0-F4 announce 2, 3 or 4 bytes. A sequence cut short by the end of
  // the text, or broken by a wrong continuation byte, counts its lead byte as one character. For
  // example, C3 41 counts as two characters.
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b >= 0xE0 && b <= 0xEF) n = 3;
  else if (b >= 0xF0 && b <= 0xF4) n = 4;
  if (n == 1 || i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

std::string CutToChars(std::string_view text, std::size_t maxChars) {
  std::size_t i = 0;
  for (std::size_t chars = 0; i < text.size() && chars < maxChars; ++chars) i += SequenceLength(text, i);
  return std::string(text.substr(0, i));
}

bool SplitNumberedKey(std::string_view key, std::string& prefix, std::size_t& number) {
  std::size_t i = 0;
  while (i < key.size() && ((key[i] >= 'a' && key[i] <= 'z') || (key[i] >= 'A' && key[i] <= 'Z'))) ++i;
  const std::string_view digits = key.substr(i);
  // Nine digits at most keeps the number below 10^9, within any size_t. "p0" and "p012" fail on
  // the leading zero. A later non-digit returns false after `number` has already changed, but
  // `prefix` is set only on success.
  if (i == 0 || digits.empty() || digits.size() > 9 || digits.front() == '0') return false;
  number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  prefix = base::LowerAscii(key.substr(0, i));
  return true;
}

}  // namespace tavi::proxy
