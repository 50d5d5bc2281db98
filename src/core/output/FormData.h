#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniDocument.h"
#include "commands/MessageId.h"

// Form auto-fill: the text fields of a page saved per page address (or as the
// one general form) in "FormData.ini" and filled in again.
//
// The file is INI text: one section per page address, the section "General"
// for the general form; one key per field name, the value in the form value
// encoding: every byte combined by exclusive-or with a byte of an 8-byte key
// (byte i with key byte i mod 8), each result written as two capital letters,
// 'A' + high nibble, 'A' + low nibble. The key is the "FormDataKey" setting
// (16 hexadecimal digits); files written with one key are read with the
// same one.
//
// Password fields are never saved (and filling leaves them alone). The file is
// readable by its owner only and replaced atomically.

namespace tavi::output {

inline constexpr std::string_view kFormDataFileName = "FormData.ini";
inline constexpr std::string_view kGeneralFormSection = "General";
// The key's default value (the "FormDataKey" setting's default).
inline constexpr std::string_view kDefaultFormKeyText = "5A3C96E1B4D20F87";

class FormValueCodec {
 public:
  using Key = std::array<uint8_t, 8>;

  explicit FormValueCodec(const Key& key) : key_(key) {}
  // The codec of the setting's text; the default key when the text is not 16
  // hexadecimal digits.
  static FormValueCodec FromSetting(std::string_view text);
  // 16 hexadecimal digits (either case) as a key.
  static std::optional<Key> ParseKey(std::string_view text);

  // 2n letters 'A'..'P' for n bytes.
  std::string Encode(std::string_view value) const;
  // The letters read in pairs; a letter outside 'A'..'Q' counts as 0 ('Q'
  // counts 16 and carries into the next nibble); a single last letter is
  // ignored.
  std::string Decode(std::string_view text) const;

 private:
  Key key_;
};

// One text field of a page's forms.
struct FormField {
  std::string name;
  std::string value;
  bool password = false;
};

enum class FormScope {
  Page,     // the page's own section, replaced
  General,  // the section "General", added to
};

// False for names the file cannot hold as a key: empty ones, names holding
// "=", a line end or NUL, and names starting with "[".
bool IsStorableFieldName(std::string_view name);

// Writes the fields into `doc`: in page mode the page's section is deleted
// first (and nothing happens for an empty address or one holding a line end);
// password fields and names the file cannot hold are skipped. Returns the
// number of fields written.
std::size_t StoreFormFields(settings::IniDocument& doc, FormScope scope, std::string_view address,
                            std::span<const FormField> fields, const FormValueCodec& codec);

// The values to set, one per field in order: from the page's section, or from
// "General" when the page has none; a field without a stored value gets "";
// password fields get nothing (left as they are). Empty for an empty address.
std::vector<std::optional<std::string>> FormFillValues(const settings::IniDocument& doc, std::string_view address,
                                                       std::span<const FormField> fields,
                                                       const FormValueCodec& codec);

// "FormData.ini" on disk.
class FormDataFile {
 public:
  FormDataFile(std::string path, FormValueCodec codec) : path_(std::move(path)), codec_(codec) {}
  const std::string& Path() const { return path_; }

  struct SaveResult {
    bool ok = false;         // the file holds the change (or nothing had to change)
    std::size_t saved = 0;   // fields written: show messages::kFormDataSaved when not 0
  };
  // "Save Current Form Data" (Page) and "... as General Form" (General). A file
  // that exists but cannot be read is left alone (ok false).
  SaveResult Save(FormScope scope, std::string_view address, std::span<const FormField> fields) const;

  // "Fill Current Form": see FormFillValues (a missing file is an empty one).
  std::vector<std::optional<std::string>> Fill(std::string_view address, std::span<const FormField> fields) const;

  // "Clean Tavi Form Data": deletes the file. True when it is gone.
  bool Clean() const;

 private:
  std::string path_;
  FormValueCodec codec_;
};

}  // namespace tavi::output
