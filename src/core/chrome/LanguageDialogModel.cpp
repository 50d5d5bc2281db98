#include "chrome/LanguageDialogModel.h"

namespace tavi::chrome {
namespace {

std::vector<std::string> LanguageEntries(LanguagePack& pack) {
  std::vector<std::string> entries{std::string(LanguageDialogModel::kEnglish)};
  for (const auto& [name, path] : pack.ListLanguages()) entries.push_back(name);
  return entries;
}

}  // namespace

LanguageDialogModel::LanguageDialogModel(LanguagePack& pack) : pack_(pack), entries_(LanguageEntries(pack)) {}

void LanguageDialogModel::Select(int index) {
  selection_ = (index >= 0 && static_cast<std::size_t>(index) < entries_.size()) ? index : -1;
}

LanguageDialogModel::OkResult LanguageDialogModel::Ok() {
  if (selection_ < 0) return OkResult::KeepOpen;
  // "English" has no file: the load stores the choice and keeps the built-in texts.
  pack_.LoadLanguage(entries_[static_cast<std::size_t>(selection_)]);
  return OkResult::Close;
}

void LanguageDialogModel::Cancel() { pack_.LoadLanguage(std::string(kEnglish)); }

LanguageChoices LanguageChoicesForOptions(LanguagePack& pack, const std::string& storedLanguage) {
  LanguageChoices choices{LanguageEntries(pack), -1};
  for (std::size_t i = 0; i < choices.entries.size(); ++i) {
    if (choices.entries[i] == storedLanguage) {
      choices.selected = static_cast<int>(i);
      break;
    }
  }
  return choices;
}

}  // namespace tavi::chrome
