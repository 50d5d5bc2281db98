#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Texts of the stored lists (proxy catalogue, utilities): what may go into a
// one-line field of the settings file, and how menu texts are cut.

namespace tavi::proxy {

// `text` with every control character (bytes below 0x20, and 0x7F) replaced
// by a blank, so that it stays on one line of a file and of a menu.
std::string OneLine(std::string_view text);

// `text` without white space at both ends.
std::string Trimmed(std::string_view text);

// At most `maxChars` characters of `text`, counting UTF-8 code points (a byte
// that does not start a valid sequence counts as one); never cuts inside a
// character.
std::string CutToChars(std::string_view text, std::size_t maxChars);

// A numbered key of a list section: "p12" gives the prefix "p" (lower case)
// and 12. False unless the key is letters followed by a number written
// without leading zeros (so "p012" is not the key "p12").
bool SplitNumberedKey(std::string_view key, std::string& prefix, std::size_t& number);

}  // namespace tavi::proxy
