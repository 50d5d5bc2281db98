#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/MenuModel.h"

namespace tavi::chrome {

// One section of a language file as it was read: its name and its key/value
// pairs in file order.
struct PackSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;
};
using PackDocument = std::vector<PackSection>;

// Parses the text of a language file. A line that begins with "[" opens a
// section named up to the "]" (the rest of the line when there is none); in a
// section a line with "=" splits at the first "=" into key and value. Lines
// end at LF, CR LF or CR; a leading UTF-8 byte-order mark is ignored; lines
// before the first section and lines without "=" are ignored. Any bytes are
// accepted.
PackDocument ParsePackText(std::string_view text);

// Language files larger than this are not read.
inline constexpr std::uintmax_t kMaxPackFileBytes = 4u * 1024u * 1024u;

// Hears that a language was loaded.
class LanguageListener {
 public:
  virtual ~LanguageListener() = default;
  virtual void OnLanguageChanged() = 0;
};

// The language pack manager: message texts by number, menu and dialog texts by
// resource name. English is built in; other languages are "*.ini" files in the
// language folder. The application owns one instance and hands it to whoever
// needs texts.
class LanguagePack {
 public:
  // Stores the chosen language name as [Settings] "Language".
  using StoreLanguageName = std::function<void(const std::string&)>;

  // Why the last LoadLanguage failed.
  enum class LoadProblem {
    None,         // the last load succeeded (or none was tried)
    UnknownName,  // not a scanned language (this includes "English")
    Unreadable,   // the file is gone or cannot be read
    TooLarge,     // the file is larger than kMaxPackFileBytes
  };

  // `languageFolder` is "<program folder>/Language".
  LanguagePack(std::filesystem::path languageFolder, StoreLanguageName storeLanguageName);
  LanguagePack(const LanguagePack&) = delete;
  LanguagePack& operator=(const LanguagePack&) = delete;

  // The pack's [String] text of `number` with backslash-n turned into CR LF and
  // backslash-t into a tab and a space; else the built-in English text (empty
  // when there is none).
  std::string GetString(int number) const;

  // Rewrites item texts from the pack's section: keys "M<pos>M<pos>..." address
  // an item by position (separators count), decimal keys address the item with
  // that command id. An accelerator text after a tab is kept.
  void TranslateMenu(std::vector<commands::MenuItem>& items, const std::string& section) const;
  void TranslateMenu(commands::Menu& menu, const std::string& section) const;

  // Rewrites a dialog's caption ("Caption"), control texts (decimal id) and
  // combo-box items (decimal id followed by "C", items separated by backslash-n).
  void TranslateDialog(commands::DialogTexts& dialog, const std::string& section) const;

  // Whether the loaded pack has a section of that name.
  bool HasSection(const std::string& section) const;

  // Display name -> full path of every language file; scanned while empty.
  const std::map<std::string, std::filesystem::path>& ListLanguages();

  // Stores `name` as the chosen language, then loads its file. Fails without
  // any other change for a name that is not offered (such as "English") and
  // for a file that cannot be read.
  bool LoadLanguage(const std::string& name);
  LoadProblem LastLoadProblem() const { return lastProblem_; }

  // The loaded language's name ("English" until a pack is loaded).
  const std::string& Current() const { return current_; }

  // The loaded pack's [General] "Locale" (e.g. "de"); empty for English.
  std::string Locale() const;

  // A listener is registered at most once; removing an unknown one does nothing.
  void AddListener(LanguageListener* listener);
  void RemoveListener(LanguageListener* listener);

 private:
  using Section = std::map<std::string, std::string>;
  const Section* FindSection(const std::string& name) const;
  void Scan();

  std::filesystem::path folder_;
  StoreLanguageName storeLanguageName_;
  std::string current_ = "English";
  std::map<std::string, std::filesystem::path> available_;
  PackDocument document_;
  std::map<std::string, Section> sections_;
  std::vector<LanguageListener*> listeners_;
  LoadProblem lastProblem_ = LoadProblem::None;
};

}  // namespace tavi::chrome
