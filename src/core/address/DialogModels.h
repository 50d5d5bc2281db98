#pragma once
#include <optional>
#include <string>
#include <vector>

#include "address/AddressTables.h"

// The list-editing dialogs of address handling as models: their rows, their
// operations and OK/Cancel. The desktop dialogs bind widgets to them.

namespace tavi::address {

// Resource names of the dialogs (language-pack sections).
inline constexpr const char* kSetAliasDialog = "DIALOG_SET_ALIAS";
inline constexpr const char* kInputAliasDialog = "DIALOG_INPUT_ALIAS";
inline constexpr const char* kSetKeyDialog = "DIALOG_SET_KEY";
inline constexpr const char* kQuickSearchDialog = "DIALOG_QUICKSEARCH";
inline constexpr const char* kFileOpenDialog = "DIALOG_FILEOPEN";

// Control ids of the dialogs (the language packs name controls by them).
namespace ids {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
// "Set URL Alias"
inline constexpr int kAliasList = 1101;
inline constexpr int kAliasNew = 1102;
inline constexpr int kAliasUpdate = 1103;
inline constexpr int kAliasDelete = 1104;
// "Input Alias"
inline constexpr int kInputAliasLabel = 1111;
inline constexpr int kInputAliasEdit = 1112;
inline constexpr int kInputUrlLabel = 1113;
inline constexpr int kInputUrlEdit = 1114;
// "Set Shortcuts"
inline constexpr int kKeyList = 1121;
inline constexpr int kKeysLabel = 1122;
inline constexpr int kKeysCombo = 1123;
inline constexpr int kKeyUrlLabel = 1124;
inline constexpr int kKeyUrlEdit = 1125;
inline constexpr int kKeyUpdate = 1126;
// "Quick Search List"
inline constexpr int kQuickList = 1131;
inline constexpr int kQuickNameLabel = 1132;
inline constexpr int kQuickNameEdit = 1133;
inline constexpr int kQuickTemplateLabel = 1134;
inline constexpr int kQuickTemplateEdit = 1135;
inline constexpr int kQuickAdd = 1136;
inline constexpr int kQuickUpdate = 1137;
inline constexpr int kQuickDelete = 1138;
inline constexpr int kQuickDefault = 1139;
// "Open File" (dialog 173)
inline constexpr int kFileOpenDialogId = 173;
inline constexpr int kFileOpenPrompt = 1199;
inline constexpr int kFileOpenLabel = 1200;
inline constexpr int kFileOpenCombo = 1082;
inline constexpr int kFileOpenBrowse = 1081;
}  // namespace ids

// "Input Alias": both texts without leading white space, or nothing when
// either is then empty.
std::optional<NamedEntry> AcceptInputAlias(const std::string& alias, const std::string& address);

// `AssignAlias` after the Input Alias dialog said OK: the alias is set (an
// existing one is overwritten) when both texts are usable. True when set.
bool AssignAlias(AliasTable& table, const std::string& alias, const std::string& address);

// "Set URL Alias".
class AliasDialogModel {
 public:
  explicit AliasDialogModel(const AliasTable& table);
  const std::vector<NamedEntry>& Rows() const { return rows_; }
  // "New" after Input Alias said OK: appends a row when both are usable.
  bool New(const std::string& alias, const std::string& address);
  // "Update" after Input Alias said OK: replaces row `index`.
  bool Update(int index, const std::string& alias, const std::string& address);
  bool Delete(int index);
  // OK: the table holds the rows (aliases trimmed).
  void Ok(AliasTable& table) const;

 private:
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(rows_.size()); }
  std::vector<NamedEntry> rows_;
};

// "Set Shortcuts".
class ShortcutsDialogModel {
 public:
  // `url` prefills the URL field (AssignShortcut).
  explicit ShortcutsDialogModel(const ShortcutTable& table, std::string url = {});
  const ShortcutTable& Rows() const { return rows_; }
  static std::string KeyName(int row) { return "F" + std::to_string(row + 2); }
  const std::string& Url() const { return url_; }
  void SetUrl(const std::string& url) { url_ = url; }
  int ChosenKey() const { return key_; }
  // A key chosen in "Keys:" (row 0 = F2); with an empty URL field its
  // address is copied there.
  void ChooseKey(int row);
  // "Update": the chosen key's row takes the URL field's text, which is
  // emptied. False without a chosen key.
  bool Update();
  void Ok(ShortcutTable& table) const { table = rows_; }

 private:
  ShortcutTable rows_;
  std::string url_;
  int key_ = -1;
};

// "Quick Search List".
class QuickSearchDialogModel {
 public:
  explicit QuickSearchDialogModel(const QuickSearchTable& table);
  const std::vector<NamedEntry>& Rows() const { return rows_; }
  int Selected() const { return selected_; }
  const std::string& Name() const { return name_; }
  const std::string& Template() const { return template_; }
  void SetFields(const std::string& name, const std::string& searchTemplate) {
    name_ = name;
    template_ = searchTemplate;
  }
  // A row selected copies its values into the fields; none (-1) empties them.
  void Select(int index);

  // What Add and Update did: done, a message to show (174 or 175), or
  // nothing (an empty name or template, no selection for Update).
  struct Outcome {
    bool changed = false;
    int message = 0;
  };
  Outcome Add();
  Outcome Update();
  bool Delete();
  // "Default" after the question 799: Yes empties the list first; then the
  // entries of the defaults file go in front of the remaining rows.
  void Default(bool overwrite, const std::vector<NamedEntry>& defaults);
  // OK: the table holds the rows (names trimmed), and the rows to write.
  void Ok(QuickSearchTable& table) const;

 private:
  Outcome Check(std::string& name, std::string& searchTemplate) const;
  std::vector<NamedEntry> rows_;
  std::string name_;
  std::string template_;
  int selected_ = -1;
};

}  // namespace tavi::address
