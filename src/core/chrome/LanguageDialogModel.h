#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "chrome/LanguagePack.h"

namespace tavi::chrome {

// The start-up language dialog: a list whose first entry is "English",
// followed by every offered language in name order.
class LanguageDialogModel {
 public:
  static constexpr std::string_view kCaption = "Please Select Language";
  static constexpr std::string_view kNoSelectionMessage = "You must select a language";
  static constexpr std::string_view kEnglish = "English";
  // The pack section a front end may use to translate the dialog's texts.
  static constexpr std::string_view kDialogSection = "DIALOG_LANGUAGE";

  explicit LanguageDialogModel(LanguagePack& pack);

  const std::vector<std::string>& Entries() const { return entries_; }

  // Selects the language of the desktop's locale name (as in LANG, e.g.
  // "de_DE.UTF-8"): the pack whose [General] "Locale" names the same language
  // and country, else the same language; English when none does.
  void PreselectFor(std::string_view desktopLocale);

  // Selects an entry by index; any index outside the list clears the selection.
  void Select(int index);
  int Selection() const { return selection_; }

  enum class OkResult {
    KeepOpen,  // nothing selected: show kNoSelectionMessage, the dialog stays open
    Close,     // the selected language was chosen (and loaded when it has a file)
  };
  OkResult Ok();

  // Chooses English.
  void Cancel();

 private:
  LanguagePack& pack_;
  std::vector<std::string> entries_;
  int selection_ = -1;
};

// The language combo box of the options page "Advanced": the same entries as
// the start-up dialog and the index of the one equal to the stored
// [Settings] "Language" (-1 when none is).
struct LanguageChoices {
  std::vector<std::string> entries;
  int selected = -1;
};
LanguageChoices LanguageChoicesForOptions(LanguagePack& pack, const std::string& storedLanguage);

}  // namespace tavi::chrome
