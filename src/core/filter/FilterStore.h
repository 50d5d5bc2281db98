#pragma once

// The two sections of the filter store ("urlfilter.ini"), read from and
// written to plain (key, value) lists so any INI reader can carry them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavi::filter {

inline constexpr std::string_view kFilterStoreFile = "urlfilter.ini";
inline constexpr std::string_view kContentFilterSection = "Filter";
inline constexpr std::string_view kPopupsSection = "Popups";

using IniEntries = std::vector<std::pair<std::string, std::string>>;

// Values of the keys `prefix` + n, n = first, first + 1, ... up to the first
// missing or empty one. Keys are compared ignoring case; of two equal keys the
// first counts.
std::vector<std::string> ReadNumbered(const IniEntries& section, std::string_view prefix, unsigned first);

// "Filter": "url0", "url1", ... read upward from 0 until a key is missing or
// its value empty; each value is trimmed of white space at both ends. Keys are
// compared ignoring case; of two equal keys the first counts.
std::vector<std::string> ReadContentFilterSection(const IniEntries& section);
// "Popups": "popup1", "popup2", ... read upward from 1 until a key is missing
// or empty; values are taken exactly as stored.
std::vector<std::string> ReadPopupsSection(const IniEntries& section);

// The sections' new contents in list order, numbered from 0 ("url") and from 1
// ("popup"). An entry that would read back as empty (empty, or for "Filter"
// only white space) is left out, since reading stops at the first empty value
// and would drop every entry after it.
IniEntries WriteContentFilterSection(const std::vector<std::string>& entries);
IniEntries WritePopupsSection(const std::vector<std::string>& patterns);

}  // namespace tavi::filter
