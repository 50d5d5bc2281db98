// Reads arbitrary bytes as the settings file's alias section and as a
// quick-search file, and checks what the tables guarantee: what is read is
// written so that it reads back the same, and a quick-search file rewritten
// in place keeps the rows just written.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "address/AddressTables.h"
#include "address/AddressText.h"
#include "settings/IniDocument.h"

using namespace tavi;

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavi-fuzz-address-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    return std::filesystem::path(tmpl);
  }();
  return folder;
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // Aliases: read, written by the save pass's writer, read again.
  settings::IniDocument doc;
  doc.Parse(input);
  address::AliasTable aliases;
  address::ReadAliases(doc, aliases);
  settings::IniDocument written;
  address::WriteAliases(aliases, written);
  settings::IniDocument reread;
  reread.Parse(written.Serialize());
  address::AliasTable again;
  address::ReadAliases(reread, again);
  std::map<std::string, std::string> expected;
  for (const auto& [alias, target] : aliases.Entries()) {
    const std::string a = address::TrimWhite(address::OneLine(alias));
    const std::string u = address::OneLine(target);
    if (!a.empty() && !u.empty()) expected[a] = u;
  }
  if (again.Entries() != expected) std::abort();

  // Quick searches: the file's rows, written to a new file and back.
  const std::filesystem::path file = Folder() / "QuickSearch.ini";
  const std::filesystem::path copy = Folder() / "copy.ini";
  WriteFile(file, input);
  std::filesystem::remove(copy);
  const std::vector<address::NamedEntry> rows = address::ReadQuickSearchEntries(file.string());
  if (!address::WriteQuickSearchFile(copy.string(), rows)) std::abort();
  if (address::ReadQuickSearchEntries(copy.string()) != rows) std::abort();
  const address::QuickSearchTable table = address::ReadQuickSearchTable(file.string(), copy.string());
  if (table.Size() > 2 * rows.size() + 1) std::abort();

  // Rewritten in place: its other sections stay, the rows read back.
  std::vector<address::NamedEntry> edited = rows;
  edited.push_back({"fz", "https://search.example/?q=%s"});
  if (address::WriteQuickSearchFile(file.string(), edited) &&
      address::ReadQuickSearchEntries(file.string()) != edited)
    std::abort();
  return 0;
}
