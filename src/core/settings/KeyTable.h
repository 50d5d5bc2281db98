#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "settings/Options.h"

namespace tavi::settings {

class IniDocument;

// Where a key is read (bits of KeySpec::load).
enum LoadMark : unsigned {
  kLoadPass = 1u << 0,      // the load pass (LoadPass)
  kLoadStartup = 1u << 1,   // the start-up sequence
  kLoadCreation = 1u << 2,  // main frame creation (bars)
  kLoadOwn = 1u << 3,       // the feature that uses it
  kLoadAny = 0xFu,
};

// Where a key is written (bits of KeySpec::save; 0 = never).
enum SaveMark : unsigned {
  kSavePass = 1u << 0,     // the save pass (SavePass)
  kSaveExit = 1u << 1,     // the exit sequence
  kSaveOwn = 1u << 2,      // the feature that uses it
  kSaveStartup = 1u << 3,  // the start-up sequence
  kSaveAny = 0xFu,
};

enum class KeyType { Int, Text };

// Defaults only the running program knows. The desktop front end fills them.
struct RuntimeDefaults {
  std::string documentsFolder;  // without trailing separator
  int buttonFaceColor = 0;      // system colours as 0x00BBGGRR
  int buttonTextColor = 0;
  int grayTextColor = 0;
};

enum class RuntimeDefault {
  DocumentsFolder,         // RuntimeDefaults::documentsFolder
  PicturesUnderDocuments,  // documentsFolder + "/My Pictures/"
  ButtonFaceColor,
  ButtonTextColor,
  GrayTextColor,
};

// The default is the current value of another key (read before this one).
struct CopyOf {
  std::string_view section;
  std::string_view key;
};

// The pages of the options dialog, in the order of its page tree.
enum class OptionsPage { None, General, Window, Favorites, Tab, TabAppearance, Download, Save, Others, Advanced };

// How the options dialog edits a key.
enum class ControlKind {
  Check,   // a check box: 0 or 1
  Number,  // a typed whole number within [min, max]
  Choice,  // a drop-down list: the value is the item's index
  Text,    // a line of text
  Color,   // a colour (0x00BBGGRR), chosen with the desktop's colour dialog
  Language,  // a drop-down list of the language packs: the value is the name
};

// Where a key appears in the options dialog (the key table's page mark).
// `controlId` addresses the control in the page's language section, where a
// pack replaces `label` (and, for a list, `choices` under the id + "C").
struct PageMark {
  OptionsPage page = OptionsPage::None;
  int controlId = 0;
  ControlKind kind = ControlKind::Check;
  std::string_view label;    // built-in English label
  int min = 0;               // Number: the accepted range; Choice: the value of
  int max = 0;               // the first item (the others follow by one)
  std::string_view choices;  // Choice: the items, separated by "\n"
  bool restart = false;      // "(*)": takes effect at the next start
};

// How the table reads and writes a whole-number field: switches (bool) and
// enumerations go through their number in the file.
struct IntAccess {
  int (*get)(const Options&);
  void (*set)(Options&, int);
};
using IntField = const IntAccess*;
using TextField = std::string& (*)(Options&);

struct KeySpec {
  std::string_view section;
  std::string_view key;
  std::variant<int, std::string_view, CopyOf, RuntimeDefault> def;
  unsigned load = 0;  // LoadMark bits
  unsigned save = 0;  // SaveMark bits
  std::variant<IntField, TextField> field;
  // The control of the options dialog that edits the key (page None: none).
  PageMark page = {};
  // Spelling used when the key is written into a file that lacks it (an
  // existing key keeps its spelling); empty = `key`.
  std::string_view writeName = {};

  KeyType type() const { return std::holds_alternative<IntField>(field) ? KeyType::Int : KeyType::Text; }
  std::string_view WriteName() const { return writeName.empty() ? key : writeName; }
  int IntOf(const Options& o) const { return std::get<IntField>(field)->get(o); }
  void SetInt(Options& o, int value) const { std::get<IntField>(field)->set(o, value); }
  std::string& TextOf(Options& o) const { return std::get<TextField>(field)(o); }
  const std::string& TextOf(const Options& o) const { return TextOf(const_cast<Options&>(o)); }
};

// Every single-valued key of the settings file, in reading order (a key that
// defaults to another key's value comes after that key).
std::span<const KeySpec> KeyTable();

// nullptr when the key is not in the table (case-insensitive).
const KeySpec* FindKey(std::string_view section, std::string_view key);

// The default of a key; CopyOf defaults take the other key's value in `current`.
int DefaultInt(const KeySpec& spec, const Options& current, const RuntimeDefaults& rt);
std::string DefaultText(const KeySpec& spec, const Options& current, const RuntimeDefaults& rt);

// Reads one key into its field (the default when missing; for ints also when
// empty).
void ReadKey(const IniDocument& doc, const KeySpec& spec, Options& options, const RuntimeDefaults& rt);
void WriteKey(IniDocument& doc, const KeySpec& spec, const Options& options);

// Reads every key whose load marks meet `loadMarks`, in table order.
void ReadKeys(const IniDocument& doc, Options& options, unsigned loadMarks, const RuntimeDefaults& rt);
// Writes every key whose save marks meet `saveMarks`, in table order.
void WriteKeys(IniDocument& doc, const Options& options, unsigned saveMarks);

// Every field at its default.
Options DefaultOptions(const RuntimeDefaults& rt);

// The accessors the table stores for a field of Options; `KeyOf<&Options::x>()`
// finds the field's entry by them.
namespace detail {
template <typename F>
F FromNumber(int value) {
  if constexpr (std::is_same_v<F, bool>)
    return value != 0;
  else
    return static_cast<F>(value);
}
template <auto M>
inline constexpr IntAccess kIntAt{
    [](const Options& o) { return static_cast<int>(o.*M); },
    [](Options& o, int v) { o.*M = FromNumber<std::remove_cvref_t<decltype(o.*M)>>(v); }};
template <auto M, std::size_t N>
inline constexpr IntAccess kIntIn{
    [](const Options& o) { return static_cast<int>((o.*M)[N]); },
    [](Options& o, int v) { (o.*M)[N] = FromNumber<std::remove_cvref_t<decltype((o.*M)[N])>>(v); }};
template <auto M>
std::string& TextAt(Options& o) { return o.*M; }
template <auto M, std::size_t N>
std::string& TextIn(Options& o) { return (o.*M)[N]; }

// The entry holding `field`; a field the table does not hold is a
// programming error (std::logic_error).
const KeySpec& EntryOf(IntField field);
const KeySpec& EntryOf(TextField field);

template <auto M>
constexpr bool kIsText = std::is_same_v<std::remove_cvref_t<decltype(std::declval<Options&>().*M)>, std::string>;
}  // namespace detail

// The key-table entry of one field of Options.
template <auto M>
const KeySpec& KeyOf() {
  if constexpr (detail::kIsText<M>)
    return detail::EntryOf(&detail::TextAt<M>);
  else
    return detail::EntryOf(&detail::kIntAt<M>);
}

// One key read or written on its own, outside the load and save passes, through
// its table entry: the section, the spelling, the default and the type come
// from the table.
int StoredInt(const IniDocument& doc, const KeySpec& spec);
std::string StoredText(const IniDocument& doc, const KeySpec& spec);
void StoreInt(IniDocument& doc, const KeySpec& spec, int value);
void StoreText(IniDocument& doc, const KeySpec& spec, std::string_view value);
void DeleteStored(IniDocument& doc, const KeySpec& spec);

template <auto M>
auto Stored(const IniDocument& doc) {
  if constexpr (detail::kIsText<M>)
    return StoredText(doc, KeyOf<M>());
  else
    return StoredInt(doc, KeyOf<M>());
}
template <auto M, typename V>
void Store(IniDocument& doc, const V& value) {
  if constexpr (detail::kIsText<M>)
    StoreText(doc, KeyOf<M>(), value);
  else
    StoreInt(doc, KeyOf<M>(), static_cast<int>(value));
}
template <auto M>
void DeleteStored(IniDocument& doc) {
  DeleteStored(doc, KeyOf<M>());
}

}  // namespace tavi::settings
