/*
 * Reads and writes the numbered external-utility keys and parses a command line into a program and
 * arguments. ReadUtilities gathers every numbered key in one pass, then walks numbers from 1 until
 * a gap or an empty command. WriteUtilities renumbers the entries from 1 so the reader sees no
 * gaps.
 */
#include "system/Utilities.h"

#include <iterator>
#include <map>

#include "proxy/TextFields.h"
#include "settings/IniDocument.h"

namespace tavi::system {
namespace {

struct Keys {
  std::string name, cmds, sta, cls;
  bool hasName = false, hasSta = false, hasCls = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<Utility> ReadUtilities(const settings::IniDocument& store) {
  std::vector<Utility> list;
  const settings::IniSection* section = store.FindSection(kUtilitiesSection);
  if (!section) return list;
  // One pass over the section: lookups key by key would be quadratic.
  std::map<std::size_t, Keys> keys;
  std::string prefix;
  std::size_t n = 0;
  for (const settings::IniEntry& e : section->entries) {
    // Verbatim entries and keys that do not split into a prefix and a number are ignored; a
    // repeated key overwrites the earlier value.
    if (e.verbatim || !proxy::SplitNumberedKey(e.key, prefix, n)) continue;
    Keys& k = keys[n];
    if (prefix == "name") k.name = e.value, k.hasName = true;
    else if (prefix == "cmds") k.cmds = e.value;
    else if (prefix == "sta") k.sta = e.value, k.hasSta = true;
    else if (prefix == "cls") k.cls = e.value, k.hasCls = true;
  }
  // keys[1] inserts an empty entry when none exists, so a missing name1 also yields no list.
  if (keys[1].name.empty()) return list;
  // Stops at the first missing number or empty cmds: with cmds1, cmds2 and cmds4, only two entries
  // are read.
  for (n = 1;; ++n) {
    auto it = keys.find(n);
    if (it == keys.end() || it->second.cmds.empty()) break;
    const Keys& k = it->second;
    Utility u;
    u.command = proxy::OneLine(k.cmds);
    u.name = proxy::OneLine(k.name);
    const int sta = k.hasSta && !k.sta.empty() ? settings::ParseIntLikeAtoi(k.sta) : 0;
    // cls falls back to the parsed sta, so sta3=1 without cls3 makes closeWith true. An empty
    // value counts as absent.
    const int cls = k.hasCls && !k.cls.empty() ? settings::ParseIntLikeAtoi(k.cls) : sta;
    u.startWith = sta != 0;
    u.closeWith = cls != 0;
    list.push_back(std::move(u));
  }
  return list;
}

void WriteUtilities(const std::vector<Utility>& list, settings::IniDocument& store) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::size_t n = 0;
  for (const Utility& u : list) {
    const std::string command = proxy::OneLine(u.command);
    if (proxy::Trimmed(command).empty()) continue;
    std::string name = proxy::OneLine(u.name);
    // Only the first written entry's empty name takes the command; later entries may keep empty
    // names.
    if (n == 0 && name.empty()) name = command;
    // n counts written entries only, so a skipped blank command leaves no gap: entries A, blank, B
    // become 1 and 2.
    const std::string number = std::to_string(++n);
    keys.emplace_back("name" + number, std::move(name));
    keys.emplace_back("cmds" + number, command);
    keys.emplace_back("sta" + number, u.startWith ? "1" : "0");
    keys.emplace_back("cls" + number, u.closeWith ? "1" : "0");
  }
  if (keys.empty())
    store.DeleteSection(kUtilitiesSection);
  else
    store.ReplaceSection(kUtilitiesSection, keys);
}

ParsedCommand ParseUtilityCommand(std::string_view command) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (true) {
    while (i < command.size() && IsBlank(command[i])) ++i;
    if (i == command.size()) break;
    std::string word;
    bool quoted = false;
    for (; i < command.size() && (quoted || !IsBlank(command[i])); ++i) {
      // A quote toggles grouping anywhere in a word: a"b c"d is the single word ab cd. A bare ""
      // gives an empty word.
      if (command[i] == '"') quoted = !quoted;
      else word += command[i];
    }
    if (quoted) return {CommandLineError::UnbalancedQuote, {}};
    words.push_back(std::move(word));
  }
  if (words.empty()) return {CommandLineError::Empty, {}};
  // An empty or all-blank first word, as in "" -v, names no program.
  if (proxy::Trimmed(words.front()).empty()) return {CommandLineError::NoProgram, {}};

  ParsedCommand out;
  out.request.program = std::move(words.front());
  out.request.arguments.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
  const std::size_t slash = out.request.program.rfind('/');
  // The folder keeps its trailing slash: /usr/bin/x gives /usr/bin/, and a relative a/b gives a/.
  if (slash != std::string::npos) out.request.workingFolder = out.request.program.substr(0, slash + 1);
  return out;
}

}  // namespace tavi::system
