/*
 * Reads and writes the alias table and the quick-search table as numbered key pairs (A/U and N/S
 * followed by 0, 1, 2, ...) of INI sections, where reading stops at the first gap. Aliases go
 * through an IniDocument held in memory, and an empty pair after the last entry marks the end. The
 * quick-search table is read through ProfileSection and falls back to a defaults file from the
 * first missing name on. It is written by rewriting only the QuickSearch section of its file.
 * Lookups on both tables are map finds that return a pointer into the map or nullptr.
 */
#include "address/AddressTables.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "address/AddressText.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"

namespace tavi::address {

using settings::ProfileSection;

namespace {

// A value as the quick-search reader takes it back: that reader refuses any
// control character below the space (a tab included), so each becomes a
// space; DEL splits no line and stays.
std::string ProfileValue(std::string_view text) {
  // Only bytes below 0x20 change, and the unsigned cast keeps bytes of 0x80 and up as they are;
  // for example "a\tb" becomes "a b".
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

// For example, Key("A", 3) gives "A3".
std::string Key(const char* letter, size_t n) { return letter + std::to_string(n); }

}  // namespace

const std::string* AliasTable::Find(const std::string& alias) const {
  auto it = map_.find(alias);
  // The pointer is into the map: it stays valid while other keys are set, and Clear makes it
  // dangle.
  return it == map_.end() ? nullptr : &it->second;
}

const std::string* QuickSearchTable::Find(const std::string& name) const {
  auto it = map_.find(name);
  return it == map_.end() ? nullptr : &it->second;
}

std::string QuickSearchTable::DefaultSearchTemplate() const {
  const std::string* t = Find(kDefaultEngine);
  // A missing "*" and a "*" with an empty template both give an empty string.
  return t ? *t : std::string();
}

CompletionAffixes CompletionAffixes::FromOptions(const settings::Options& o) {
  // The initializers follow the member order: ce to Ctrl, se to Shift, cse to Ctrl+Shift.
  return {{o.ce1, o.ce2}, {o.se1, o.se2}, {o.cse1, o.cse2}};
}

void ReadAliases(const settings::IniDocument& settings, AliasTable& table) {
  // The table is cleared first, so a section without A0 leaves it empty rather than unchanged.
  table.Clear();
  for (size_t n = 0;; ++n) {
    const std::string alias = settings.GetString(kAliasSection, Key("A", n));
    const std::string address = settings.GetString(kAliasSection, Key("U", n));
    // Pairs after the first gap are never read: with A2 empty, A3 and later are ignored even if
    // present.
    if (alias.empty() || address.empty()) break;
    // Aliases that trim to the same text collapse into one entry, and the later pair wins.
    table.Set(TrimWhite(alias), address);
  }
}

void WriteAliases(const AliasTable& table, settings::IniDocument& settings) {
  size_t n = 0;
  for (const auto& [alias, address] : table.Entries()) {
    const std::string a = OneLine(alias);
    const std::string u = OneLine(address);
    // A skipped entry does not advance n, so numbering stays gapless: entries "x", "  ", "y" are
    // written as A0=x and A1=y. The alias itself is written untrimmed.
    if (TrimWhite(a).empty() || u.empty()) continue;
    settings.PutString(kAliasSection, Key("A", n), a);
    settings.PutString(kAliasSection, Key("U", n), u);
    ++n;
  }
  // The empty pair at n stops reading there, so pairs left at higher numbers by an earlier, longer
  // save are never read.
  settings.PutString(kAliasSection, Key("A", n), "");
  settings.PutString(kAliasSection, Key("U", n), "");
}

settings::SectionWriter AliasWriter(const AliasTable& table) {
  // The writer holds the table by reference, so the table must outlive it; the second document is
  // not used.
  return [&table](settings::IniDocument& settings, settings::IniDocument&) { WriteAliases(table, settings); };
}

QuickSearchTable ReadQuickSearchTable(const std::string& quickSearchFile, const std::string& defaultsFile) {
  QuickSearchTable table;
  // The own file is read once; the defaults file is read only when needed, and at most once.
  const ProfileSection own = ProfileSection::Read(quickSearchFile, kQuickSearchSection);
  ProfileSection defaults;
  const ProfileSection* current = &own;
  for (size_t n = 0;; ++n) {
    std::string name = current->Get(Key("N", n), kQuickSearchValueMax);
    // Once a name is missing here, this index and every later one come from the defaults, never
    // from the own file again. For example, with own N0 and N1 set, N2 and N3 are read from the
    // defaults, and the defaults' N0 and N1 are skipped.
    if (name.empty() && current == &own) {
      defaults = ProfileSection::Read(defaultsFile, kQuickSearchSection);
      current = &defaults;
      name = current->Get(Key("N", n), kQuickSearchValueMax);
    }
    if (name.empty()) break;
    const std::string searchTemplate = current->Get(Key("S", n), kQuickSearchValueMax);
    // An empty template ends the whole read, even if later rows exist; the defaults are not
    // consulted for it.
    if (searchTemplate.empty()) break;
    table.Set(TrimWhite(name), searchTemplate);
  }
  return table;
}

std::vector<NamedEntry> ReadQuickSearchEntries(const std::string& file) {
  std::vector<NamedEntry> out;
  const ProfileSection section = ProfileSection::Read(file, kQuickSearchSection);
  for (size_t n = 0;; ++n) {
    // Unlike ReadQuickSearchTable, names are not trimmed, order is kept and duplicates stay.
    std::string name = section.Get(Key("N", n), kQuickSearchValueMax);
    std::string searchTemplate = section.Get(Key("S", n), kQuickSearchValueMax);
    if (name.empty() || searchTemplate.empty()) break;
    out.push_back({std::move(name), std::move(searchTemplate)});
  }
  return out;
}

bool WriteQuickSearchFile(const std::string& file, const std::vector<NamedEntry>& rows) {
  settings::IniDocument doc;
  doc.SetPath(file);
  std::error_code ec;
  // A missing file starts from an empty document.
  if (std::filesystem::exists(file, ec) && !doc.Load()) return false;  // never write over what we could not read
  // The file is read back with the private-profile reader: whatever it would
  // take for the section goes, or old rows would shadow the new ones. That is
  // every section whose header reads as it ("[QuickSearch] " included), and
  // any line of another section that the reader takes for its header
  // (" [QuickSearch]", " [QuickSearch]x=y"; its section keeps its other lines'
  // keys).
  auto readsAsSection = [](std::string_view line) {
    const std::optional<std::string_view> name = settings::ProfileHeaderName(line);
    return name && settings::EqualsIgnoreCase(*name, kQuickSearchSection);
  };
  // This rebuilds the line the profile reader sees: a verbatim entry by its key alone, others as
  // key=value.
  auto lineOf = [](const settings::IniEntry& e) { return e.verbatim ? e.key : e.key + "=" + e.value; };
  std::vector<std::string> drop, rewrite;
  for (size_t i = 0; i < doc.SectionCount(); ++i) {
    const settings::IniSection& s = doc.Section(i);
    // The section name is wrapped in brackets so that it goes through the same header parser as
    // the lines.
    if (readsAsSection("[" + s.name + "]")) drop.push_back(s.name);
    else if (std::any_of(s.entries.begin(), s.entries.end(),
                         [&](const settings::IniEntry& e) { return readsAsSection(lineOf(e)); }))
      rewrite.push_back(s.name);
  }
  // Deletions wait until the scan is over, so that the section indices used by the loop do not
  // shift.
  for (const std::string& name : drop) doc.DeleteSection(name);
  for (const std::string& name : rewrite) {
    std::vector<std::pair<std::string, std::string>> keys;
    // Verbatim lines are dropped too; only key/value entries that do not read as a header survive.
    // FindSection finds the section because its name came from this document.
    for (const settings::IniEntry& e : doc.FindSection(name)->entries)
      if (!e.verbatim && !readsAsSection(lineOf(e))) keys.emplace_back(e.key, e.value);
    doc.ReplaceSection(name, keys);
  }
  // Row n becomes N n and S n, so row order becomes reading order.
  for (size_t n = 0; n < rows.size(); ++n) {
    doc.PutString(kQuickSearchSection, Key("N", n), ProfileValue(rows[n].name));
    doc.PutString(kQuickSearchSection, Key("S", n), ProfileValue(rows[n].value));
  }
  return doc.Flush();
}

}  // namespace tavi::address
