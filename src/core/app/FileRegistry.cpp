/*
 * Stores registry-style keys and values in an INI document. Each key becomes an escaped section,
 * and each value becomes an entry named "v" plus the escaped name. An entry's text is a type
 * letter, a colon and the payload: 's' for strings, 'd' for decimal numbers, 'b' for encoded
 * bytes. Every change that alters the document is flushed at once, and a failed write passes the
 * file's path to the report callback.
 */
#include "app/FileRegistry.h"

#include <cstdlib>

namespace tavi::app {

// Escapes the characters that would end an INI line, act as the key/value separator or start a
// section header. For example, "a=b[c" becomes "a\eb\oc".
std::string EscapeRegistryText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '=': out += "\\e"; break;
      case '[': out += "\\o"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeRegistryText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'e': out += '='; break;
      case 'o': out += '['; break;
      case '0': out += '\0'; break;
      // Any other escaped character stands for itself, so a doubled backslash gives one.
      default: out += text[i];
    }
  }
  return out;
}

FileRegistry::FileRegistry(std::string path, std::string_view date) {
  doc_.SetPath(std::move(path));
  // opening_ keeps what OpenStore reported about the file.
  opening_ = settings::OpenStore(doc_, date);  // a missing or set-aside file is an empty registry
}

void FileRegistry::Flush() {
  // When the document is write-protected, changes stay in memory only.
  if (doc_.WriteProtected()) return;
  if (!doc_.Flush() && report_) report_(doc_.Path());
}

std::optional<std::string> FileRegistry::Raw(const std::string& key, const std::string& name, char type) const {
  const std::string section = EscapeRegistryText(key);
  // The "v" prefix marks value entries; ValueNames lists only entries that carry it.
  const std::string entry = "v" + EscapeRegistryText(name);
  if (!doc_.HasKey(section, entry)) return std::nullopt;
  const std::string value = doc_.GetString(section, entry);
  // A value read with the wrong type letter counts as absent. For example, "d:42" read as a string
  // gives nothing.
  if (value.size() < 2 || value[0] != type || value[1] != ':') return std::nullopt;
  return value.substr(2);
}

void FileRegistry::Put(const std::string& key, const std::string& name, char type, const std::string& payload) {
  const std::string section = EscapeRegistryText(key);
  const std::string entry = "v" + EscapeRegistryText(name);
  const std::string value = std::string(1, type) + ":" + payload;
  // Writing what is already stored (the user-agent token at every start)
  // costs a synced file write for nothing.
  if (doc_.HasKey(section, entry) && doc_.GetString(section, entry) == value) return;
  doc_.PutString(section, entry, value);
  Flush();
}

std::optional<std::string> FileRegistry::GetString(const std::string& key, const std::string& name) const {
  auto raw = Raw(key, name, 's');
  if (!raw) return std::nullopt;
  return UnescapeRegistryText(*raw);
}

std::optional<uint32_t> FileRegistry::GetDword(const std::string& key, const std::string& name) const {
  auto raw = Raw(key, name, 'd');
  if (!raw) return std::nullopt;
  // Text that is not a number reads as 0.
  return static_cast<uint32_t>(std::strtoul(raw->c_str(), nullptr, 10));
}

std::optional<std::vector<uint8_t>> FileRegistry::GetBinary(const std::string& key, const std::string& name) const {
  auto raw = Raw(key, name, 'b');
  if (!raw) return std::nullopt;
  // An empty payload gives an empty byte list without calling DecodeBinary.
  if (raw->empty()) return std::vector<uint8_t>{};
  return settings::DecodeBinary(*raw);
}

void FileRegistry::SetString(const std::string& key, const std::string& name, const std::string& value) {
  // Strings are escaped here and unescaped in GetString. Numbers and encoded bytes are stored
  // unchanged.
  Put(key, name, 's', EscapeRegistryText(value));
}

void FileRegistry::SetDword(const std::string& key, const std::string& name, uint32_t value) {
  Put(key, name, 'd', std::to_string(value));
}

void FileRegistry::SetBinary(const std::string& key, const std::string& name, const std::vector<uint8_t>& value) {
  Put(key, name, 'b', settings::EncodeBinary(value));
}

void FileRegistry::DeleteValue(const std::string& key, const std::string& name) {
  const std::string section = EscapeRegistryText(key);
  const std::string entry = "v" + EscapeRegistryText(name);
  // Deleting a value that does not exist leaves the file untouched, as DeleteKey does for a
  // missing section.
  if (!doc_.HasKey(section, entry)) return;
  doc_.DeleteKey(section, entry);
  Flush();
}

void FileRegistry::DeleteKey(const std::string& key) {
  const std::string section = EscapeRegistryText(key);
  if (!doc_.FindSection(section)) return;
  doc_.DeleteSection(section);
  Flush();
}

std::vector<std::string> FileRegistry::ValueNames(const std::string& key) const {
  std::vector<std::string> names;
  const settings::IniSection* section = doc_.FindSection(EscapeRegistryText(key));
  if (!section) return names;
  for (const settings::IniEntry& e : section->entries)
    if (!e.verbatim && !e.key.empty() && e.key[0] == 'v') names.push_back(UnescapeRegistryText(e.key.substr(1)));
  return names;
}

}  // namespace tavi::app
