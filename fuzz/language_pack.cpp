// Reads arbitrary bytes as a language pack, from a file in a language folder
// as the program does, and checks what the pack guarantees: lines split at
// every line end, a pack with a name loads, message texts keep their line
// breaks as CR LF, and translating a menu or a dialog changes only texts.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "chrome/LanguagePack.h"
#include "commands/MenuModel.h"

using namespace tavi;

namespace {

// Created once per process and reused by every run. mkdtemp replaces the trailing XXXXXX in place,
// so it needs the writable buffer of `tmpl`; when it fails the run aborts. The pack is then
// pointed at the "Language" folder made inside it.
const std::filesystem::path& LanguageFolder() {
  static const std::filesystem::path folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavi-fuzz-language-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    std::filesystem::create_directories(std::filesystem::path(tmpl) / "Language");
    return std::filesystem::path(tmpl) / "Language";
  }();
  return folder;
}

bool HasLineEnd(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Every line feed is part of a CR LF.
bool LineFeedsArePaired(std::string_view s) {
  // "a\r\nb" passes, while "\nx" fails at i == 0 and "a\n" fails at its last byte.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
  return true;
}

// A dialog with only controls 1000 to 1003. It aborts the run when a translation sets text on any
// other id, gives a combo an empty list, or leaves the two characters backslash and n in a combo
// item.
class Dialog : public commands::DialogTexts {
 public:
  void SetCaption(const std::string& text) override { caption = text; }
  bool HasControl(int id) const override { return id >= 1000 && id <= 1003; }
  void SetControlText(int id, const std::string&) override {
    if (!HasControl(id)) std::abort();
  }
  void SetComboItems(int id, const std::vector<std::string>& items) override {
    if (!HasControl(id) || items.empty()) std::abort();
    for (const std::string& item : items)
      if (item.find("\\n") != std::string::npos) std::abort();
  }
  std::string caption;
};

// Built fresh for each comparison: a popup holding a command with accelerator text after a tab, a
// separator and a nested popup, followed by a top-level command and a separator.
std::vector<commands::MenuItem> SampleMenu() {
  using commands::MenuItem;
  return {MenuItem::Popup("&File", {MenuItem::Command(57600, "&New\tCtrl+N"), MenuItem::Separator(),
                                    MenuItem::Popup("&Recent", {MenuItem::Command(33000, "One")})}),
          MenuItem::Command(32818, "Add to &Popup Filter\tCtrl+Q"), MenuItem::Separator()};
}

// The same tree shape, item kinds, ids and separators without text.
bool SameShape(const std::vector<commands::MenuItem>& a, const std::vector<commands::MenuItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].id != b[i].id || !SameShape(a[i].items, b[i].items)) return false;
    // A translation may not give a separator any text.
    if (a[i].kind == commands::MenuItem::Kind::Separator && !a[i].text.empty()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Parsed apart from the pack. Names, keys and values must each stay on one line, a section name
  // must not hold ']' and a key must not hold '='.
  const chrome::PackDocument document = chrome::ParsePackText(input);
  for (const chrome::PackSection& section : document) {
    if (HasLineEnd(section.name) || section.name.find(']') != std::string::npos) std::abort();
    for (const auto& [key, value] : section.entries)
      if (HasLineEnd(key) || HasLineEnd(value) || key.find('=') != std::string::npos) std::abort();
  }

  const std::filesystem::path file = LanguageFolder() / "fuzz.ini";
  {
    // Truncating replaces the previous run's file. The inner scope closes the stream, so the bytes
    // are on disk before the pack lists the folder.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  std::string stored;
  chrome::LanguagePack pack(LanguageFolder(), [&](const std::string& name) { stored = name; });
  const auto& languages = pack.ListLanguages();
  // The folder holds one file, so two or more languages abort the run; none ends the run without
  // further checks.
  if (languages.size() > 1) std::abort();
  if (languages.empty()) return 0;
  const std::string name = languages.begin()->first;
  if (!pack.LoadLanguage(name) || pack.Current() != name || stored != name) std::abort();

  std::set<std::string> sections;
  for (const chrome::PackSection& section : document) {
    sections.insert(section.name);
    if (section.name != "String") continue;
    for (const auto& [key, value] : section.entries) {
      // Only plain decimal keys of up to 9 digits with no leading zero reach stoi, so it cannot
      // throw or overflow. The largest is 999999999, which is below 2^31. "007" and "1234567890"
      // are both skipped.
      if (key.empty() || key.size() > 9 || key.find_first_not_of("0123456789") != std::string::npos) continue;
      if (key.size() > 1 && key.front() == '0') continue;
      const std::string text = pack.GetString(std::stoi(key));
      if (!LineFeedsArePaired(text)) std::abort();
    }
  }
  const std::string locale = pack.Locale();
  if (!locale.empty() && (locale.front() == ' ' || locale.back() == ' ')) std::abort();

  // std::set yields the section names sorted, so at most the first 8 by name are translated, which
  // bounds the time spent on each input.
  std::size_t tried = 0;
  for (const std::string& section : sections) {
    if (++tried > 8) break;
    if (!pack.HasSection(section)) std::abort();
    std::vector<commands::MenuItem> menu = SampleMenu();
    // Translation may change texts only; SameShape compares the result against a fresh copy of the
    // menu.
    pack.TranslateMenu(menu, section);
    if (!SameShape(menu, SampleMenu())) std::abort();
    Dialog dialog;
    pack.TranslateDialog(dialog, section);
  }
  return 0;
}
