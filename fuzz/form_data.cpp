// Reads arbitrary bytes as a form data file and fills a form from it; then
// stores the fields it found into a new file and checks that filling from that
// file gives back exactly what was stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "output/FormData.h"
#include "settings/IniDocument.h"

using namespace tavi::output;
using tavi::settings::IniDocument;

namespace {

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const FormValueCodec codec = FormValueCodec::FromSetting(kDefaultFormKeyText);

  IniDocument junk;
  junk.Parse(input);
  std::vector<FormField> fields;
  for (std::size_t s = 0; s < junk.SectionCount(); ++s) {
    for (const auto& entry : junk.Section(s).entries) {
      if (entry.verbatim) continue;
      FormField field{entry.key, codec.Decode(entry.value), entry.value.size() % 7 == 3};
      if (codec.Decode(codec.Encode(field.value)) != field.value) std::abort();
      fields.push_back(std::move(field));
    }
    if (FormFillValues(junk, junk.Section(s).name, fields, codec).size() != fields.size() &&
        !junk.Section(s).name.empty())
      std::abort();
  }
  // The raw input's lines as field names as well: line ends, "=" and "[".
  std::size_t from = 0;
  while (from < input.size() && fields.size() < 256) {
    const std::size_t end = input.find('\n', from);
    const std::string_view line = input.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from + 1);
    fields.push_back({std::string(line), std::string(line), false});
    from = end == std::string_view::npos ? input.size() : end + 1;
  }

  IniDocument stored;
  const std::string address = "http://h/form";
  StoreFormFields(stored, FormScope::Page, address, fields, codec);
  IniDocument reread;
  reread.Parse(stored.Serialize());

  std::map<std::string, std::string> expected;  // the last value stored under each name
  for (const FormField& f : fields)
    if (!f.password && IsStorableFieldName(f.name)) expected[LowerAscii(f.name)] = f.value;
  const auto values = FormFillValues(reread, address, fields, codec);
  if (values.size() != fields.size()) std::abort();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].password) {
      if (values[i]) std::abort();
      continue;
    }
    const auto it = expected.find(LowerAscii(fields[i].name));
    const std::string want = (it != expected.end() && IsStorableFieldName(fields[i].name)) ? it->second : std::string();
    if (!values[i] || *values[i] != want) std::abort();
  }
  return 0;
}
