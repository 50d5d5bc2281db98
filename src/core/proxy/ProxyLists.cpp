/*
 * Converts a proxy category to and from a line-based list text, and reads and writes list files.
 * Each line holds an address followed by fields, each opened by one of the marks in kMarks.
 * SplitLine cuts a line at its marks. ImportText turns each line into an entry, and a line whose
 * address is already present updates that entry rather than adding a second. ExportText writes
 * lines in the same "address@PROTOCOL#name" form.
 */
#include "proxy/ProxyLists.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <unordered_map>

#include "base/Text.h"
#include "proxy/ProxyServer.h"
#include "proxy/TextFields.h"
#include "settings/IniDocument.h"

namespace tavi::proxy {
namespace {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

constexpr std::string_view kMarks = "@$&#";

// One line split at its marks: the address part and the field of each mark
// that occurs.
struct ListLine {
  std::string_view address;
  std::map<char, std::string_view> fields;
};

ListLine SplitLine(std::string_view line) {
  ListLine out;
  std::size_t pos = line.find_first_of(kMarks);
  // A line with no mark, or one whose first character is a mark, is taken whole as the address.
  if (pos == std::string_view::npos || pos == 0) {
    out.address = line;
    return out;
  }
  out.address = line.substr(0, pos);
  while (pos != std::string_view::npos) {
    const char mark = line[pos];
    const std::size_t next = line.find_first_of(kMarks, pos + 1);
    // In "h:1#@x#y", the "#" is directly followed by "@", so the # field is "@x#y".
    if (next == pos + 1) {  // two marks in a row: the rest of the line is the field
      out.fields[mark] = line.substr(pos + 1);
      break;
    }
    out.fields[mark] = line.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
    pos = next;
  }
  return out;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

std::string ExportText(const ProxyCategory& category) {
  std::string out;
  for (const ProxyEntry& entry : category.entries) {
    const std::string address = OneLine(entry.address);
    const std::string_view a = address;
    // Entries whose address starts with "--" are not exported.
    if (a.starts_with("--")) continue;
    // A list of several servers ("http=a:1 socks=b:2") does not fit one
    // "host@PROTOCOL" line: it is written whole, which imports back as is.
    const std::string trimmed = Trimmed(a);
    // An address with no "=" after its first character, or one that holds a space, tab or ";", is
    // written whole with "@HTTP". Otherwise "socks=b:1080" is written as "b:1080@SOCKS", with the
    // part before "=" upper-cased.
    if (a.find('=', 1) == std::string_view::npos || trimmed.find_first_of(" \t;") != std::string::npos) {
      out.append(a).append("@HTTP");
    } else {
      const std::size_t eq = a.find('=');
      out.append(a.substr(eq + 1)).append("@").append(UpperAscii(a.substr(0, eq)));
    }
    out.append("#").append(OneLine(entry.name)).append("\n");
  }
  return out;
}

ImportReport ImportText(std::string_view text, ProxyCategory& category, bool cleanFirst) {
  ImportReport report;
  if (cleanFirst) category.entries.clear();
  // When present, these three leading bytes are removed before any line is read.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::unordered_map<std::string, std::size_t> byAddress;
  // The walk runs from the end, so for a repeated address the lowest index is stored last and
  // wins; an import then updates the first of the duplicates.
  for (std::size_t i = category.entries.size(); i-- > 0;) byAddress[category.entries[i].address] = i;

  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // Lines end at "\n", and a trailing "\r" is removed; blank lines are skipped without being
    // counted.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsBlank(line)) continue;

    const ListLine parts = SplitLine(line);
    const std::string_view addressPart = TrimLeft(parts.address);
    if (addressPart.empty()) {
      ++report.skipped;
      continue;
    }
    std::string address(addressPart);
    const auto protocol = parts.fields.find('@');
    // A protocol other than "HTTP" is prefixed in lower case: "b:1080@SOCKS" becomes
    // "socks=b:1080". The comparison is case-sensitive, so "@http" also gives a prefix.
    if (protocol != parts.fields.end() && protocol->second != "HTTP")
      address = base::LowerAscii(protocol->second) + "=" + address;
    if (!ParseProxyServer(address).ok()) {
      ++report.skipped;
      continue;
    }
    const auto name = parts.fields.find('#');
    const auto status = parts.fields.find('$');
    ProxyEntry entry;
    entry.address = address;
    // A missing or empty name field falls back to the address as written in the line, before any
    // protocol prefix.
    entry.name = OneLine(name != parts.fields.end() && !name->second.empty() ? name->second : addressPart);
    // A missing "$" field, or one equal to "6", gives Normal; any other status gives Invalid.
    entry.speed = status != parts.fields.end() && status->second != "6" ? kSpeedInvalid : kSpeedNormal;

    // A repeated address, whether already in the category or earlier in the same text, updates the
    // name and speed and counts as updated.
    if (auto it = byAddress.find(address); it != byAddress.end()) {
      ProxyEntry& existing = category.entries[it->second];
      existing.name = entry.name;
      existing.speed = entry.speed;
      ++report.updated;
    } else {
      byAddress.emplace(address, category.entries.size());
      category.entries.push_back(std::move(entry));
      ++report.added;
    }
  }
  return report;
}

std::optional<std::string> ReadListFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  // The size is checked before the read and the text's length again after it, since the file can
  // change in between; going over kMaxListFileBytes at either point gives nullopt.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxListFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || text.size() > kMaxListFileBytes) return std::nullopt;
  return text;
}

bool WriteListFile(const std::string& path, const ProxyCategory& category) {
  return settings::WriteFileAtomically(path, ExportText(category));
}

}  // namespace tavi::proxy
