/*
 * Backs the start-up language dialog and the options combo box with one entry list: "English"
 * first, then the pack's language names in map order. PreselectFor turns the desktop locale and
 * each pack's [General] "Locale" into lower-case keys and compares them. Ok loads the selected
 * entry through the pack, and Cancel loads English.
 */
#include "chrome/LanguageDialogModel.h"

#include "settings/IniDocument.h"
#include "settings/PrivateProfile.h"

namespace tavi::chrome {
namespace {

std::vector<std::string> LanguageEntries(LanguagePack& pack) {
  std::vector<std::string> entries{std::string(LanguageDialogModel::kEnglish)};
  for (const auto& [name, path] : pack.ListLanguages()) entries.push_back(name);
  return entries;
}

}  // namespace

LanguageDialogModel::LanguageDialogModel(LanguagePack& pack) : pack_(pack), entries_(LanguageEntries(pack)) {}

namespace {

// "de_DE.UTF-8@euro" -> "de_de"; "de-AT" -> "de_at"; ASCII case folded.
std::string LocaleKey(std::string_view locale) {
  // Drops the encoding and modifier, so "de_DE.UTF-8@euro" keeps "de_DE".
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string key;
  for (char c : locale) key += c == '-' ? '_' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  return key;
}

// "de_at" gives "de"; a key without '_' is its own language.
std::string LanguageOf(const std::string& key) { return key.substr(0, key.find('_')); }

}  // namespace

void LanguageDialogModel::PreselectFor(std::string_view desktopLocale) {
  const std::string wanted = LocaleKey(desktopLocale);
  int sameLanguage = -1;
  const auto& packs = pack_.ListLanguages();
  // Starts at 1 to skip English. The condition ends the loop at once for an empty, "c" or "posix"
  // locale, which then falls through to English.
  for (std::size_t i = 1; i < entries_.size() && !wanted.empty() && wanted != "c" && wanted != "posix"; ++i) {
    const auto it = packs.find(entries_[i]);
    if (it == packs.end()) continue;
    // Reads the pack file directly for its locale, at most 64 characters, without loading the
    // pack.
    const std::string locale = LocaleKey(settings::ReadProfileString(it->second.string(), "General", "Locale", 64));
    if (locale.empty()) continue;
    if (locale == wanted) {
      selection_ = static_cast<int>(i);
      return;
    }
    // Keeps only the first same-language pack; for example, with wanted "de_ch" and packs "de_at"
    // then "de_de", "de_at" wins unless a later exact match returns first.
    if (sameLanguage < 0 && LanguageOf(locale) == LanguageOf(wanted)) sameLanguage = static_cast<int>(i);
  }
  // Index 0 is English.
  selection_ = sameLanguage >= 0 ? sameLanguage : 0;
}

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
    // The match is exact and case-sensitive; the first equal entry wins.
    if (choices.entries[i] == storedLanguage) {
      choices.selected = static_cast<int>(i);
      break;
    }
  }
  return choices;
}

}  // namespace tavi::chrome
