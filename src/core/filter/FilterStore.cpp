/*
 * Converts the filter store's two sections between (key, value) lists and ordered entry lists.
 * ReadNumbered collects a run of numbered keys, and WriteNumbered numbers the entries with no
 * gaps, dropping any entry that would end a later read early. The "Filter" section is trimmed on
 * read; "Popups" values are kept exactly as stored.
 */
#include "filter/FilterStore.h"

#include <unordered_map>

#include "filter/FilterText.h"

namespace tavi::filter {

std::vector<std::string> ReadNumbered(const IniEntries& section, std::string_view prefix,
                                      unsigned first) {
  std::unordered_map<std::string, const std::string*> byKey;
  byKey.reserve(section.size());
  // emplace leaves an existing key alone, so when both "URL1" and "url1" are present, the earlier
  // one wins.
  for (const auto& [key, value] : section) byKey.emplace(base::LowerAscii(key), &value);  // first wins
  std::vector<std::string> values;
  const std::string lowerPrefix = base::LowerAscii(prefix);
  for (std::size_t n = first;; ++n) {
    const auto it = byKey.find(lowerPrefix + std::to_string(n));
    if (it == byKey.end() || it->second->empty()) break;
    values.push_back(*it->second);
  }
  return values;
}

namespace {

IniEntries WriteNumbered(const std::vector<std::string>& values, std::string_view prefix,
                         unsigned first, bool trimmedOnRead) {
  IniEntries out;
  out.reserve(values.size());
  std::size_t n = first;
  for (const std::string& v : values) {
    // n advances only for written entries: {"a", " ", "b"} for "Filter" gives url0=a and url1=b.
    // The value written is the untrimmed one.
    if ((trimmedOnRead ? base::TrimWhite(v) : std::string_view(v)).empty()) continue;
    out.emplace_back(std::string(prefix) + std::to_string(n++), v);
  }
  return out;
}

}  // namespace

std::vector<std::string> ReadContentFilterSection(const IniEntries& section) {
  std::vector<std::string> entries = ReadNumbered(section, "url", 0);
  for (std::string& e : entries) e = std::string(base::TrimWhite(e));
  return entries;
}

std::vector<std::string> ReadPopupsSection(const IniEntries& section) {
  return ReadNumbered(section, "popup", 1);
}

IniEntries WriteContentFilterSection(const std::vector<std::string>& entries) {
  return WriteNumbered(entries, "url", 0, true);
}

IniEntries WritePopupsSection(const std::vector<std::string>& patterns) {
  return WriteNumbered(patterns, "popup", 1, false);
}

}  // namespace tavi::filter
