#pragma once
#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "settings/Passes.h"
#include "settings/PrivateProfile.h"

namespace tavi::settings {
class IniDocument;
struct Options;
}  // namespace tavi::settings

namespace tavi::address {

// Alias -> address. Keys compare exactly; the order is the map's own.
class AliasTable {
 public:
  // The address of an alias, or nullptr.
  const std::string* Find(const std::string& alias) const;
  void Set(const std::string& alias, const std::string& address) { map_[alias] = address; }
  void Clear() { map_.clear(); }
  size_t Size() const { return map_.size(); }
  const std::map<std::string, std::string>& Entries() const { return map_; }

 private:
  std::map<std::string, std::string> map_;
};

// Short name -> search-address template ("%s" marks the words). The entry
// "*" is the default search engine.
class QuickSearchTable {
 public:
  static constexpr const char* kDefaultEngine = "*";
  const std::string* Find(const std::string& name) const;
  void Set(const std::string& name, const std::string& searchTemplate) { map_[name] = searchTemplate; }
  void Clear() { map_.clear(); }
  size_t Size() const { return map_.size(); }
  const std::map<std::string, std::string>& Entries() const { return map_; }
  // The template of "*", or empty when there is none (a lookup only).
  std::string DefaultSearchTemplate() const;

 private:
  std::map<std::string, std::string> map_;
};

// One entry of a list as the dialogs and files hold it, in list order.
struct NamedEntry {
  std::string name;
  std::string value;
  friend bool operator==(const NamedEntry&, const NamedEntry&) = default;
};

// The addresses of F2 ... F12 in that order; empty = no shortcut. Kept in the
// options ([Shortcuts] "F2" ... "F12").
using ShortcutTable = std::array<std::string, 11>;

// Domain completion for Ctrl, Shift and Ctrl+Shift ([Domains]).
struct CompletionAffixes {
  struct Pair {
    std::string prefix;
    std::string suffix;
  };
  Pair ctrl;
  Pair shift;
  Pair ctrlShift;
  static CompletionAffixes FromOptions(const settings::Options& options);
};

// Section and file names.
inline constexpr const char* kAliasSection = "Alias";
inline constexpr const char* kQuickSearchSection = "QuickSearch";
// Values of the quick-search files are read into a 1024-byte buffer.
inline constexpr size_t kQuickSearchValueMax = 1023;

// [Alias] "A0"/"U0", "A1"/"U1", ... up to the first pair with an empty or
// missing value; aliases trimmed, addresses as read. Replaces the table.
void ReadAliases(const settings::IniDocument& settings, AliasTable& table);
// The entries from n = 0 in table order, then an empty "A"/"U" pair as the
// end mark. Entries whose alias or address is empty are left out (they would
// end the list early and hide the ones after them); line breaks in a value
// become spaces.
void WriteAliases(const AliasTable& table, settings::IniDocument& settings);

// The quick-search table: "N"+n / "S"+n of section "QuickSearch" from
// `quickSearchFile`; from the first n whose name is missing or empty there
// on, from `defaultsFile`. Reading ends at the first missing name or template.
QuickSearchTable ReadQuickSearchTable(const std::string& quickSearchFile, const std::string& defaultsFile);
// The entries of "QuickSearch" of one file, from n = 0 until a name or a
// template is missing or empty.
std::vector<NamedEntry> ReadQuickSearchEntries(const std::string& file);
// Replaces the section "QuickSearch" of the file by `rows` (N0/S0, ...) and
// keeps its other sections. False, with the file untouched, when an existing
// file cannot be read or the file cannot be written.
bool WriteQuickSearchFile(const std::string& file, const std::vector<NamedEntry>& rows);

// The alias section's writer for the save pass.
settings::SectionWriter AliasWriter(const AliasTable& table);

}  // namespace tavi::address
