#pragma once
#include <string>
#include <string_view>

#include "base/Text.h"

// Small text helpers of address handling.

namespace tavi::address {

using base::IsWhite;
using base::LowerAscii;
// White space removed from both ends, from the start only.
std::string TrimWhite(std::string_view text);
std::string TrimLeftWhite(std::string_view text);
// Every occurrence of `from` (not empty) replaced by `to`, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Text that can be stored as one value of an INI file: every control
// character (CR, LF, NUL, ...) but the tab becomes a space, so a value never
// splits into lines of its own.
std::string OneLine(std::string_view text);

}  // namespace tavi::address
