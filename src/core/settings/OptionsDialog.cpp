/*
 * Models the options dialog over the key table: a page's controls are the keys carrying its mark,
 * and OptionsDialogModel edits a copy of the options. Number fields live as typed text in typed_,
 * which the constructor seeds together with shown_. Accept parses every changed text, stores
 * nothing unless all pass, and otherwise names the refused field that comes first in page order.
 */
#include "settings/OptionsDialog.h"

#include <algorithm>
#include <charconv>

#include "base/Text.h"

namespace tavi::settings {

namespace {

// Tree order: TabAppearance comes right after Tab, its parent.
constexpr OptionsPageInfo kPages[] = {
    {OptionsPage::General, 182, "DIALOG_PROP_GENERAL", OptionsPage::None},
    {OptionsPage::Window, 181, "DIALOG_PROP_WINDOW", OptionsPage::None},
    {OptionsPage::Favorites, 754, "DIALOG_PROP_FAVORITE", OptionsPage::None},
    {OptionsPage::Tab, 185, "DIALOG_PROP_TAB", OptionsPage::None},
    {OptionsPage::TabAppearance, 801, "DIALOG_PROP_TAB_APP", OptionsPage::Tab},
    {OptionsPage::Download, 184, "DIALOG_PROP_DOWNLOAD", OptionsPage::None},
    {OptionsPage::Save, 186, "DIALOG_PROP_SAVE", OptionsPage::None},
    {OptionsPage::Others, 187, "DIALOG_PROP_OTHER", OptionsPage::None},
    {OptionsPage::Advanced, 183, "DIALOG_PROP_ADVANCED", OptionsPage::None},
};

// Accept uses this index to rank refusals. A page not in kPages gets the table's size, so it ranks
// after every listed page.
int PageOrder(OptionsPage page) {
  for (std::size_t i = 0; i < std::size(kPages); ++i)
    if (kPages[i].page == page) return static_cast<int>(i);
  return static_cast<int>(std::size(kPages));
}

void ReplaceFirst(std::string& text, std::string_view what, std::string_view with) {
  if (const std::size_t at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

std::span<const OptionsPageInfo> OptionsPages() { return kPages; }

std::vector<const KeySpec*> PageControls(OptionsPage page) {
  std::vector<const KeySpec*> out;
  if (page == OptionsPage::None) return out;
  // Keys are collected in key table order, and the stable sort keeps that order among keys sharing
  // a control id.
  for (const KeySpec& k : KeyTable())
    if (k.page.page == page) out.push_back(&k);
  // The controls stand in the order of their ids.
  std::stable_sort(out.begin(), out.end(),
                   [](const KeySpec* a, const KeySpec* b) { return a->page.controlId < b->page.controlId; });
  return out;
}

std::optional<int> ParseWholeNumber(std::string_view text) {
  text = base::TrimWhite(text);
  // std::from_chars takes a leading '-' but not '+', so one '+' is dropped here and a second one,
  // as in "++5", is refused below. For example, " +42 " gives 42.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text too large for an int, such as "99999999999", sets error. Trailing text, as in "4x",
  // leaves end short of the end.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The label "&Max windows (*):" loses the '&', then the first "(*)", then the trailing blanks and
// ':', which leaves "Max windows" for %1.
std::string RefusalText(std::string message, std::string_view label, const OptionsRefusal& refusal) {
  std::string name;
  for (char c : label)
    if (c != '&') name += c;
  if (const std::size_t mark = name.find("(*)"); mark != std::string::npos) name.erase(mark, 3);
  while (!name.empty() && (base::IsWhite(name.back()) || name.back() == ':')) name.pop_back();
  ReplaceFirst(message, "%1", name);
  ReplaceFirst(message, "%2", std::to_string(refusal.min));
  ReplaceFirst(message, "%3", std::to_string(refusal.max));
  return message;
}

OptionsDialogModel::OptionsDialogModel(const Options& current, std::vector<std::string> languages)
    : edited_(current), languages_(std::move(languages)) {
  // Only Number controls of Int keys get a typed text. Both maps start equal, so Accept treats an
  // untouched field as unchanged.
  for (const KeySpec& k : KeyTable())
    if (k.page.page != OptionsPage::None && k.page.kind == ControlKind::Number && k.type() == KeyType::Int)
      typed_[&k] = shown_[&k] = std::to_string(k.IntOf(edited_));
}

int OptionsDialogModel::Int(const KeySpec& key) const {
  return key.type() == KeyType::Int ? key.IntOf(edited_) : 0;
}

// A Number field's typed text follows the value, so Accept checks it again when it differs from
// the text shown at opening.
void OptionsDialogModel::SetInt(const KeySpec& key, int value) {
  if (key.type() != KeyType::Int) return;
  key.SetInt(edited_, value);
  if (auto it = typed_.find(&key); it != typed_.end()) it->second = std::to_string(value);
}

// A Number field answers with its typed text, which need not be a number.
std::string OptionsDialogModel::Text(const KeySpec& key) const {
  if (auto it = typed_.find(&key); it != typed_.end()) return it->second;
  return key.type() == KeyType::Text ? key.TextOf(edited_) : std::to_string(key.IntOf(edited_));
}

// For a Number field the text is kept only as typed until Accept parses it. An Int key without a
// Number field ignores text.
void OptionsDialogModel::SetText(const KeySpec& key, std::string text) {
  if (auto it = typed_.find(&key); it != typed_.end()) {
    it->second = std::move(text);
    return;
  }
  if (key.type() == KeyType::Text) key.TextOf(edited_) = std::move(text);
}

// The items are the lines of the choices text: "Bottom\nTop" gives two items, and a trailing '\n'
// adds an empty last item.
std::vector<std::string> OptionsDialogModel::ChoiceItems(const KeySpec& key) {
  std::vector<std::string> items;
  std::string_view rest = key.page.choices;
  if (key.page.kind != ControlKind::Choice || rest.empty()) return items;
  while (true) {
    const std::size_t cut = rest.find('\n');
    items.emplace_back(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return items;
}

int OptionsDialogModel::ChoiceCount(const KeySpec& key) { return static_cast<int>(ChoiceItems(key).size()); }

// With min 0 and seven items, a stored 6 gives index 6 and a stored 9 gives -1.
int OptionsDialogModel::ChoiceIndex(const KeySpec& key) const {
  const int index = Int(key) - key.page.min;
  return index >= 0 && index < ChoiceCount(key) ? index : -1;
}

void OptionsDialogModel::SelectChoice(const KeySpec& key, int index) {
  // An index outside the list keeps the stored value (a value the list does
  // not name stays as it was).
  if (index < 0 || index >= ChoiceCount(key)) return;
  SetInt(key, key.page.min + index);
}

int OptionsDialogModel::LanguageIndex() const {
  for (std::size_t i = 0; i < languages_.size(); ++i)
    if (languages_[i] == edited_.language) return static_cast<int>(i);
  return -1;
}

void OptionsDialogModel::SelectLanguage(int index) {
  if (index < 0 || index >= static_cast<int>(languages_.size())) return;
  edited_.language = languages_[static_cast<std::size_t>(index)];
}

std::optional<OptionsRefusal> OptionsDialogModel::Accept() {
  // Every typed number is checked before anything is stored; the first bad
  // one in the order of the page tree is named.
  std::optional<OptionsRefusal> refusal;
  // Values are stored only after every field has passed, so a refusal leaves edited_ untouched.
  std::map<const KeySpec*, int> values;
  // typed_ is ordered by key address rather than page order, so each refusal is ranked: the
  // earlier page by PageOrder wins, then the lower control id.
  for (const auto& [key, text] : typed_) {
    if (text == shown_[key]) continue;  // untouched: the stored value stays
    const std::optional<int> value = ParseWholeNumber(text);
    if (value && *value >= key->page.min && *value <= key->page.max) {
      values[key] = *value;
      continue;
    }
    const OptionsRefusal candidate{key, key->page.page, key->page.min, key->page.max};
    if (!refusal || PageOrder(candidate.page) < PageOrder(refusal->page) ||
        (candidate.page == refusal->page && candidate.key->page.controlId < refusal->key->page.controlId))
      refusal = candidate;
  }
  if (refusal) return refusal;
  for (const auto& [key, value] : values) key->SetInt(edited_, value);
  accepted_ = true;
  return std::nullopt;
}

// Int keys compare by value and the rest by text. Keys without a page mark are never listed.
std::vector<const KeySpec*> ChangedPageKeys(const Options& before, const Options& after) {
  std::vector<const KeySpec*> out;
  for (const KeySpec& k : KeyTable()) {
    if (k.page.page == OptionsPage::None) continue;
    const bool differs = k.type() == KeyType::Int ? k.IntOf(before) != k.IntOf(after) : k.TextOf(before) != k.TextOf(after);
    if (differs) out.push_back(&k);
  }
  return out;
}

}  // namespace tavi::settings
