#pragma once
#include <span>
#include <string_view>

namespace tavi::chrome {

// One entry of the built-in English string table: a message number and its text.
struct BuiltInEntry {
  int number;
  std::string_view text;
};

// The built-in English text of message `number`, or an empty view when the
// table has no such entry. Language packs override these by number.
std::string_view BuiltInString(int number);

// Every entry of the built-in table, sorted by number (no duplicates).
// Entry 178 (the default settings text) is produced by the settings
// subsystem and is not part of this span; BuiltInString(178) answers it.
std::span<const BuiltInEntry> BuiltInStrings();

}  // namespace tavi::chrome
