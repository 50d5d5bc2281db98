/*
 * Saves the text fields of a form into an INI document and gives back the values to fill in.
 * Values are combined with a repeating 8-byte key and written as letter pairs. FormValueCodec does
 * the conversion. StoreFormFields and FormFillValues work on an IniDocument in memory, and
 * FormDataFile loads the file from disk, applies one of them and writes it back. Save always loads
 * the existing file first, so the sections of other pages are kept. It skips the write when the
 * serialized text is unchanged and makes an existing file owner-only before flushing.
 */
#include "output/FormData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavi::output {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 'A' to 'Q' give 0 to 16 and any other letter gives 0. A low letter 'Q' adds 16, so "AQ" decodes
// to 0x10 before the key. A high 'Q' adds 256, which the uint8_t cast drops.
int LetterValue(char c) { return (c >= 'A' && c <= 'Q') ? c - 'A' : 0; }

// The explicit length 3 puts the NUL into the search set; without it the literal would end before
// the NUL.
bool HoldsLineEnd(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// Falls back to "General" only when the page has no section at all; null when neither exists.
const settings::IniSection* FillSection(const settings::IniDocument& doc, std::string_view address) {
  if (const settings::IniSection* page = doc.FindSection(address)) return page;
  return doc.FindSection(kGeneralFormSection);
}

}  // namespace

std::optional<FormValueCodec::Key> FormValueCodec::ParseKey(std::string_view text) {
  // Sixteen digits make eight bytes, each read as a high digit followed by a low digit.
  if (text.size() != 16) return std::nullopt;
  Key key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return key;
}

FormValueCodec FormValueCodec::FromSetting(std::string_view text) {
  if (std::optional<Key> key = ParseKey(text)) return FormValueCodec(*key);
  // The dereference needs kDefaultFormKeyText to be 16 hexadecimal digits.
  return FormValueCodec(*ParseKey(kDefaultFormKeyText));
}

std::string FormValueCodec::Encode(std::string_view value) const {
  std::string out;
  out.reserve(value.size() * 2);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Byte i is combined with key byte i mod 8 and split into two nibbles. A result of 0x4B
    // becomes 'A' + 4 and 'A' + 11, that is "EL".
    const auto b = static_cast<uint8_t>(static_cast<uint8_t>(value[i]) ^ key_[i % key_.size()]);
    out += static_cast<char>('A' + (b >> 4));
    out += static_cast<char>('A' + (b & 15));
  }
  return out;
}

std::string FormValueCodec::Decode(std::string_view text) const {
  std::string out;
  out.reserve(text.size() / 2);
  // The condition i + 1 < size drops a single last letter.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const auto b = static_cast<uint8_t>(LetterValue(text[i]) * 16 + LetterValue(text[i + 1]));
    // The key index is the number of bytes decoded so far, so it matches the index Encode used for
    // that byte.
    out += static_cast<char>(b ^ key_[out.size() % key_.size()]);
  }
  return out;
}

bool IsStorableFieldName(std::string_view name) {
  // A name starting with "[" or holding "=" or a line end would read back as a section line or as
  // a different key.
  return !name.empty() && name.front() != '[' && name.find('=') == std::string_view::npos && !HoldsLineEnd(name);
}

std::size_t StoreFormFields(settings::IniDocument& doc, FormScope scope, std::string_view address,
                            std::span<const FormField> fields, const FormValueCodec& codec) {
  std::string_view section = kGeneralFormSection;
  // The page address itself becomes the section name, so an address with a line end could start a
  // new section and is refused. Deleting the section first drops fields from an earlier save;
  // "General" is only added to.
  if (scope == FormScope::Page) {
    if (address.empty() || HoldsLineEnd(address)) return 0;
    section = address;
    doc.DeleteSection(section);
  }
  std::size_t written = 0;
  for (const FormField& field : fields) {
    if (field.password || !IsStorableFieldName(field.name)) continue;
    doc.PutString(section, field.name, codec.Encode(field.value));
    ++written;
  }
  return written;
}

std::vector<std::optional<std::string>> FormFillValues(const settings::IniDocument& doc, std::string_view address,
                                                       std::span<const FormField> fields,
                                                       const FormValueCodec& codec) {
  std::vector<std::optional<std::string>> values;
  // An empty address gives an empty vector, not one entry per field.
  if (address.empty()) return values;
  const settings::IniSection* section = FillSection(doc, address);
  values.reserve(fields.size());
  for (const FormField& field : fields) {
    if (field.password) {
      values.emplace_back();
      continue;
    }
    std::string stored;
    // A page section without this field gives "" and is not filled from "General". Decoding ""
    // gives "".
    if (section && IsStorableFieldName(field.name)) stored = doc.GetString(section->name, field.name);
    values.emplace_back(codec.Decode(stored));
  }
  return values;
}

FormDataFile::SaveResult FormDataFile::Save(FormScope scope, std::string_view address,
                                            std::span<const FormField> fields) const {
  settings::IniDocument doc;
  doc.SetPath(path_);
  struct stat st {};
  const bool exists = ::stat(path_.c_str(), &st) == 0;
  if (exists && !doc.Load()) return {};
  if (!exists && errno != ENOENT) return {};

  const std::string before = doc.Serialize();
  SaveResult result;
  result.saved = StoreFormFields(doc, scope, address, fields, codec_);
  // When nothing changed, no write happens, yet `saved` may still be nonzero if the same values
  // were stored again.
  if (doc.Serialize() == before) {
    result.ok = true;
    return result;
  }
  // Owner-only before the new text goes in: the atomic write keeps the mode.
  if (exists && (st.st_mode & 077) != 0 && ::chmod(path_.c_str(), 0600) != 0) return {};
  result.ok = doc.Flush();
  return result;
}

std::vector<std::optional<std::string>> FormDataFile::Fill(std::string_view address,
                                                           std::span<const FormField> fields) const {
  settings::IniDocument doc;
  doc.SetPath(path_);
  doc.Load();  // missing or unreadable: nothing stored
  return FormFillValues(doc, address, fields, codec_);
}

// A file that is already gone also counts as cleaned, so cleaning twice returns true.
bool FormDataFile::Clean() const { return ::unlink(path_.c_str()) == 0 || errno == ENOENT; }

}  // namespace tavi::output
