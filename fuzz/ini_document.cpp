// Parses arbitrary bytes as an INI document and checks what the format
// guarantees: serialising is stable after one normalising round, and value
// lookups never fail on any key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/IniDocument.h"

using tavi::settings::IniDocument;

namespace {

// True when the text before the final CR LF ends in a blank, tab, CR or LF:
// the parse cuts that, so the next round may differ from this one.
bool EndsInCutWhiteSpace(std::string_view s) {
  if (s.size() < 3) return false;
  const char c = s[s.size() - 3];
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  IniDocument first;
  first.Parse(input);
  const std::string once = first.Serialize();

  IniDocument second;
  second.Parse(once);
  const std::string twice = second.Serialize();
  // A serialised document has no lines before its first header, no repeated
  // sections or keys and only CR LF line ends; only the cut of trailing white
  // space at its very end can change it.
  if (!EndsInCutWhiteSpace(once) && twice != once) std::abort();
  if (twice.size() > once.size()) std::abort();

  IniDocument third;
  third.Parse(twice);
  if (third.Serialize() != twice) std::abort();

  for (size_t i = 0; i < second.SectionCount(); ++i) {
    const auto& section = second.Section(i);
    if (second.FindSection(section.name) != &second.Section(i)) std::abort();  // names are unique
    for (const auto& entry : section.entries) {
      if (entry.verbatim) continue;
      const int a = second.GetInt(section.name, entry.key, 17);
      if (entry.value.empty() && a != 17) std::abort();
      if (second.GetString(section.name, entry.key, "x") != entry.value) std::abort();
      if (auto bytes = second.GetBinary(section.name, entry.key)) {
        if (bytes->size() != entry.value.size() / 2) std::abort();
        IniDocument copy;
        copy.PutBinary("S", "k", *bytes);
        if (copy.GetString("S", "k") != entry.value.substr(0, bytes->size() * 2)) std::abort();
      }
    }
  }
  return 0;
}
