#pragma once
#include <span>
#include <string>
#include <string_view>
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

using IntField = int& (*)(Options&);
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
  int& IntOf(Options& o) const { return std::get<IntField>(field)(o); }
  std::string& TextOf(Options& o) const { return std::get<TextField>(field)(o); }
  int IntOf(const Options& o) const { return IntOf(const_cast<Options&>(o)); }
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

}  // namespace tavi::settings
