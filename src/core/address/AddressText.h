#pragma once
#include <string>
#include <string_view>

// Small text helpers of address handling.

namespace tavi::address {

// White space as the C library's isspace sees it in the "C" locale.
bool IsWhite(char c);
// White space removed from both ends, from the start only.
std::string TrimWhite(std::string_view text);
std::string TrimLeftWhite(std::string_view text);
// Every occurrence of `from` (not empty) replaced by `to`, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// ASCII letters in lower case; other bytes as they are.
std::string LowerAscii(std::string_view text);
// Equality without regard to the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Text that can be stored as one value of an INI file: every control
// character (CR, LF, NUL, ...) but the tab becomes a space, so a value never
// splits into lines of its own.
std::string OneLine(std::string_view text);

}  // namespace tavi::address
