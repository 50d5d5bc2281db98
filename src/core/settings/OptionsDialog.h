#pragma once
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/KeyTable.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::settings {

// The options dialog: a sheet whose pages are chosen in a tree. Every control
// of every page is a key of the key table with a page mark; the pages here
// only give the tree its order, labels and language sections.

// The sheet's language section, caption message and the note of the keys
// that take effect at the next start (control kRestartNoteId of the sheet).
inline constexpr std::string_view kOptionsSheetSection = "DIALOG_PROP_MAIN";
inline constexpr int kRestartNoteId = 1900;
inline constexpr std::string_view kRestartNote = "(*) Restart of tavi is needed";

struct OptionsPageInfo {
  OptionsPage page = OptionsPage::None;
  int captionMessage = 0;        // the tree label's message number
  std::string_view section;      // the page's language section
  OptionsPage parent = OptionsPage::None;  // None: a top-level page
};

// The pages in tree order (a child page right after its parent).
std::span<const OptionsPageInfo> OptionsPages();

// The keys a page edits, in the order of their control ids.
std::vector<const KeySpec*> PageControls(OptionsPage page);

// A typed value the dialog refused: which control, and its range.
struct OptionsRefusal {
  const KeySpec* key = nullptr;
  OptionsPage page = OptionsPage::None;
  int min = 0;
  int max = 0;
};

// The refusal as the user reads it: `message` (messages::kOptionOutOfRange) with %1
// the control's label (without "&", a trailing ":" or the "(*)" mark), %2
// and %3 the range.
std::string RefusalText(std::string message, std::string_view label, const OptionsRefusal& refusal);

// A whole number as typed: optional blanks around it, an optional sign and
// decimal digits, nothing else; nothing when it is not one or does not fit.
std::optional<int> ParseWholeNumber(std::string_view text);

// What one open dialog edits: a copy of the options, the typed texts of the
// number fields and the language list. OK (Accept) checks every typed number
// and either refuses, naming the first bad one, or gives the edited options;
// Cancel is simply dropping the model.
class OptionsDialogModel {
 public:
  // `languages`: the entries of the language list ("English" first);
  // `current.language` selects the entry equal to it.
  OptionsDialogModel(const Options& current, std::vector<std::string> languages);

  // Check, Choice and Color values, the Choice value being min + the item's index.
  int Int(const KeySpec& key) const;
  void SetInt(const KeySpec& key, int value);
  // Text and Language values, and the text of a Number field as typed.
  std::string Text(const KeySpec& key) const;
  void SetText(const KeySpec& key, std::string text);

  // A Choice's item index (-1 when the stored value names no item) and its setter.
  int ChoiceIndex(const KeySpec& key) const;
  void SelectChoice(const KeySpec& key, int index);
  static int ChoiceCount(const KeySpec& key);
  static std::vector<std::string> ChoiceItems(const KeySpec& key);

  // The language list and the index of the selected entry (-1 none).
  const std::vector<std::string>& Languages() const { return languages_; }
  int LanguageIndex() const;
  void SelectLanguage(int index);

  // OK: nothing when every typed number is a whole number within its range
  // (Result() then holds the edited options), else the first refused field
  // in page order; a refusal stores nothing. A field left as it was shown
  // keeps its stored value, even one outside the range (edited by hand in
  // the settings file): only what the user typed is refused.
  std::optional<OptionsRefusal> Accept();
  bool Accepted() const { return accepted_; }
  const Options& Result() const { return edited_; }

 private:
  Options edited_;
  std::map<const KeySpec*, std::string> typed_;  // Number fields
  std::map<const KeySpec*, std::string> shown_;  // their texts when the dialog opened
  std::vector<std::string> languages_;
  bool accepted_ = false;
};

// Keys with a page mark whose value differs between two option sets.
std::vector<const KeySpec*> ChangedPageKeys(const Options& before, const Options& after);

}  // namespace tavi::settings
