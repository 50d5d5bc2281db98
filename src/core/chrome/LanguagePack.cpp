/*
 * Loads translation packs, which are INI-like files in a language folder named by their [General]
 * "Name". Scan runs lazily on the first ListLanguages or LoadLanguage call and maps each .ini
 * file's display name to its path. LoadLanguage reads the chosen file under a size cap, parses it
 * into document_ and a section-to-key map, then notifies listeners. GetString, TranslateMenu and
 * TranslateDialog look texts up in that map; where nothing matches, GetString uses the built-in
 * string and the translators leave texts unchanged.
 */
#include "chrome/LanguagePack.h"
#include "base/Text.h"

#include "settings/IniDocument.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <system_error>

#include "chrome/StringTable.h"

namespace tavi::chrome {
namespace {

namespace fs = std::filesystem;

using settings::EqualsIgnoreCase;


// Trims only spaces and tabs, unlike base::TrimWhite.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The leading decimal number of `text` the way atoi reads it (blanks, a sign,
// digits); 0 when there is none or it does not fit an int.
int LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  // Consumes one sign; "-12" sets negative and leaves "12" for the digits.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Checked after every digit, so "2147483648" returns 0; so does "-2147483648", because its
    // magnitude also exceeds INT_MAX.
    if (value > INT_MAX) return 0;
  }
  return static_cast<int>(negative ? -value : value);
}

// Splits "M1M0" into {1, 0}; false when a piece is not a plain decimal number.
bool ParsePositionPath(std::string_view key, std::vector<std::size_t>& positions) {
  positions.clear();
  // The caller has already checked that the key starts with 'M'.
  key.remove_prefix(1);  // the leading "M"
  while (true) {
    std::size_t next = key.find('M');
    std::string_view piece = key.substr(0, next);
    // An empty piece, as in "M", "M1MM2" or a trailing "M", fails. The six-digit cap keeps value
    // far from overflow.
    if (piece.empty() || piece.size() > 6) return false;
    std::size_t value = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    positions.push_back(value);
    if (next == std::string_view::npos) return true;
    key.remove_prefix(next + 1);
  }
}

// The value in front of the accelerator text (tab and the rest) of `oldText`.
std::string WithAccelerator(const std::string& value, const std::string& oldText) {
  // For example, value "&Open" and old text "Open\tCtrl+O" give "&Open\tCtrl+O".
  std::size_t tab = oldText.find('\t');
  if (tab == std::string::npos) return value;
  return value + oldText.substr(tab);
}

enum class ReadResult { Ok, Unreadable, TooLarge };

ReadResult ReadPackFile(const fs::path& path, std::string& text) {
  std::error_code ec;
  // False for a missing file or a directory, and both report Unreadable.
  if (!fs::is_regular_file(path, ec)) return ReadResult::Unreadable;
  std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return ReadResult::Unreadable;
  // Checked before opening, so an oversized file is refused without reading it.
  if (size > kMaxPackFileBytes) return ReadResult::TooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadResult::Unreadable;
  // Read in pieces, at most one byte more than allowed, whatever the size
  // said (a small file costs a small buffer).
  text.clear();
  char piece[64 * 1024];
  while (text.size() <= kMaxPackFileBytes) {
    in.read(piece, sizeof piece);
    text.append(piece, static_cast<std::size_t>(in.gcount()));
    // A short final read sets eof/fail; its bytes were already appended, so breaking here loses
    // nothing.
    if (!in) break;
  }
  // Only bad() counts as a read error; reaching end of file is the normal end.
  if (in.bad()) return ReadResult::Unreadable;
  // Catches a file that grew past the cap after its size was checked.
  if (text.size() > kMaxPackFileBytes) return ReadResult::TooLarge;
  return ReadResult::Ok;
}

// [General] "Name" of a language file (section and key without regard to
// case, blanks around the value dropped, at most 1023 characters).
std::string ReadDisplayName(const fs::path& path) {
  std::string text;
  if (ReadPackFile(path, text) != ReadResult::Ok) return {};
  // Parses the whole file just to find the name.
  for (const PackSection& section : ParsePackText(text)) {
    if (!EqualsIgnoreCase(section.name, "General")) continue;
    for (const auto& [key, value] : section.entries) {
      if (EqualsIgnoreCase(TrimBlanks(key), "Name")) {
        return std::string(TrimBlanks(value).substr(0, 1023));
      }
    }
    // Returns even when this General section has no "Name", so a later General section is never
    // searched.
    return {};  // only the first "General" section counts
  }
  return {};
}

}  // namespace

PackDocument ParsePackText(std::string_view text) {
  PackDocument document;
  // Drops a UTF-8 byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      // CRLF counts as one line break; a lone CR or LF also ends a line.
      std::size_t skip = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
      text.remove_prefix(end + skip);
    }
    if (line.starts_with('[')) {
      line.remove_prefix(1);
      // The section name is the text up to ']', or to line end when there is none; it is not
      // trimmed.
      document.push_back({std::string(line.substr(0, line.find(']'))), {}});
      continue;
    }
    // Lines before the first section header are dropped.
    if (document.empty()) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // Splits at the first '='; key and value are kept untrimmed, and lines without '=' are
    // skipped.
    document.back().entries.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
  }
  return document;
}

LanguagePack::LanguagePack(std::filesystem::path languageFolder, StoreLanguageName storeLanguageName)
    : folder_(std::move(languageFolder)), storeLanguageName_(std::move(storeLanguageName)) {}

const LanguagePack::Section* LanguagePack::FindSection(const std::string& name) const {
  auto it = sections_.find(name);
  return it == sections_.end() ? nullptr : &it->second;
}

bool LanguagePack::HasSection(const std::string& section) const { return FindSection(section) != nullptr; }

// "\n" in a value becomes CRLF, and "\t" becomes a tab followed by a space; any other backslash is
// copied as is.
std::string LanguagePack::GetString(int number) const {
  if (const Section* strings = FindSection("String")) {
    auto it = strings->find(std::to_string(number));
    if (it != strings->end()) {
      const std::string& value = it->second;
      std::string result;
      result.reserve(value.size());
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == 'n' || value[i + 1] == 't')) {
          result += value[i + 1] == 'n' ? "\r\n" : "\t ";
          ++i;
        } else {
          result += value[i];
        }
      }
      return result;
    }
  }
  // Used when no pack is loaded, the pack has no [String] section, or the number has no entry.
  return std::string(BuiltInString(number));
}

void LanguagePack::TranslateMenu(std::vector<commands::MenuItem>& items, const std::string& section) const {
  const Section* entries = FindSection(section);
  if (!entries) return;
  std::vector<std::size_t> positions;
  for (const auto& [key, value] : *entries) {
    // Keys starting with 'M' address items by position: "M1M0" is the first item inside the second
    // top-level popup.
    if (key.starts_with('M')) {
      if (!ParsePositionPath(key, positions)) continue;
      std::vector<commands::MenuItem>* level = &items;
      commands::MenuItem* target = nullptr;
      for (std::size_t i = 0; i < positions.size(); ++i) {
        // A position out of range, or a path through a non-popup, leaves target null, so nothing
        // changes.
        if (positions[i] >= level->size()) break;
        commands::MenuItem& item = (*level)[positions[i]];
        if (i + 1 == positions.size()) {
          target = &item;
        } else if (item.kind == commands::MenuItem::Kind::Popup) {
          level = &item.items;
        } else {
          break;
        }
      }
      // A separator stays a separator.
      if (target && target->kind != commands::MenuItem::Kind::Separator) {
        target->text = WithAccelerator(value, target->text);
      }
      continue;
    }
    // Other keys name a command id by their leading number; 0, from no digits or overflow, is
    // skipped.
    int id = LeadingNumber(key);
    if (id == 0) continue;
    if (commands::MenuItem* item = commands::FindMenuItem(items, id)) {
      item->text = WithAccelerator(value, item->text);
    }
  }
}

void LanguagePack::TranslateMenu(commands::Menu& menu, const std::string& section) const {
  TranslateMenu(menu.items, section);
}

void LanguagePack::TranslateDialog(commands::DialogTexts& dialog, const std::string& section) const {
  const Section* entries = FindSection(section);
  if (!entries) return;
  for (const auto& [key, value] : *entries) {
    if (EqualsIgnoreCase(key, "Caption")) {
      dialog.SetCaption(value);
      continue;
    }
    int id = LeadingNumber(key);
    if (id == 0 || !dialog.HasControl(id)) continue;
    // Any 'C' in the key marks combo items; for example, "1001C" with value "A\nB" (a literal
    // backslash-n) gives {"A", "B"}.
    if (key.find('C') != std::string::npos) {
      std::vector<std::string> pieces;
      std::string_view rest = value;
      while (true) {
        std::size_t sep = rest.find("\\n");
        pieces.emplace_back(rest.substr(0, sep));
        if (sep == std::string_view::npos) break;
        rest.remove_prefix(sep + 2);
      }
      dialog.SetComboItems(id, pieces);
    } else {
      dialog.SetControlText(id, value);
    }
  }
}

void LanguagePack::Scan() {
  std::error_code ec;
  std::vector<fs::path> files;
  // An error ends the scan quietly, so a missing folder gives an empty list.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (!EqualsIgnoreCase(path.extension().string(), ".ini")) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    files.push_back(path);
  }
  // A stable, case-insensitive name order decides which of two files with the
  // same display name wins (the later one).
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    std::string x = a.filename().string(), y = b.filename().string();
    std::string lx = x, ly = y;
    std::transform(lx.begin(), lx.end(), lx.begin(), [](char c) { return base::LowerAscii(c); });
    std::transform(ly.begin(), ly.end(), ly.begin(), [](char c) { return base::LowerAscii(c); });
    // Ties in folded order fall back to a case-sensitive comparison, so the order is total.
    return lx != ly ? lx < ly : x < y;
  });
  for (const fs::path& path : files) {
    std::string name = ReadDisplayName(path);
    // A later file with the same display name replaces the earlier one; files without a name are
    // left out.
    if (!name.empty()) available_[name] = path;
  }
}

const std::map<std::string, std::filesystem::path>& LanguagePack::ListLanguages() {
  // An empty result is not remembered, so the folder is scanned again on each call while it offers
  // no packs.
  if (available_.empty()) Scan();
  return available_;
}

bool LanguagePack::LoadLanguage(const std::string& name) {
  if (available_.empty()) Scan();
  // The name is stored before it is looked up, so a name without a file, such as "English", is
  // still recorded even though the load returns false.
  if (storeLanguageName_) storeLanguageName_(name);
  auto it = available_.find(name);
  if (it == available_.end()) {
    lastProblem_ = LoadProblem::UnknownName;
    return false;
  }
  std::string text;
  switch (ReadPackFile(it->second, text)) {
    case ReadResult::Ok:
      break;
    case ReadResult::Unreadable:
      lastProblem_ = LoadProblem::Unreadable;
      return false;
    case ReadResult::TooLarge:
      lastProblem_ = LoadProblem::TooLarge;
      return false;
  }
  document_ = ParsePackText(text);
  // Rebuilt only after a successful read; failed loads keep the previous texts. Later duplicate
  // sections or keys override earlier ones.
  sections_.clear();
  for (const PackSection& section : document_) {
    Section& target = sections_[section.name];
    for (const auto& [key, value] : section.entries) target[key] = value;
  }
  lastProblem_ = LoadProblem::None;
  // The name is in force before anyone hears of the change.
  current_ = name;
  // A listener may add or remove listeners while being told: tell the ones
  // registered now that are still registered when their turn comes.
  std::vector<LanguageListener*> snapshot = listeners_;
  for (LanguageListener* listener : snapshot) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
      listener->OnLanguageChanged();
    }
  }
  return true;
}

// Looks up "Locale" with exact case, unlike the case-insensitive name lookup in ReadDisplayName.
std::string LanguagePack::Locale() const {
  if (const Section* general = FindSection("General")) {
    auto it = general->find("Locale");
    if (it != general->end()) return std::string(TrimBlanks(it->second));
  }
  return {};
}

void LanguagePack::AddListener(LanguageListener* listener) {
  if (!listener) return;
  // A listener already registered is not added twice, so it is notified once per change.
  if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
  listeners_.push_back(listener);
}

void LanguagePack::RemoveListener(LanguageListener* listener) {
  // Removing a listener that is not registered does nothing.
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

}  // namespace tavi::chrome
