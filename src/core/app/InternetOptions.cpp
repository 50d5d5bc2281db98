/*
 * Reads, checks and writes the page engine's settings and the start page, which are kept as
 * registry values, and backs the "Internet Options" dialog. ReadInternetOptions turns each stored
 * value into a setting and gives the default for a missing or out-of-range one.
 * InternetOptionsModel copies the options into text fields; Accept parses them back with the same
 * limits and normalizers, and WriteInternetOptions stores the result. The encoding is stored by
 * name but edited as an index into one fixed table.
 */
#include "app/InternetOptions.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/Text.h"
#include "platform/BrowserStores.h"
#include "platform/Registry.h"
#include "settings/OptionsDialog.h"
#include "settings/Passes.h"
#include "commands/MessageId.h"

namespace tavi::app {
namespace {

using namespace std::string_view_literals;

// Form::encodingIndex is a position in this table, and position 0 is the fallback for a bad index,
// so the order must match the dialog's list.
constexpr std::array kEncodings{
    ""sv,           "UTF-8"sv,      "ISO-8859-1"sv, "windows-1252"sv, "ISO-8859-15"sv, "ISO-8859-2"sv, "windows-1250"sv,
    "windows-1251"sv, "KOI8-R"sv,   "ISO-8859-7"sv,   "windows-1253"sv, "ISO-8859-9"sv, "windows-1254"sv,
    "GBK"sv,        "gb18030"sv,    "Big5"sv,         "Shift_JIS"sv,   "EUC-JP"sv,     "ISO-2022-JP"sv,
    "EUC-KR"sv,
};

// Case-insensitive: "utf-8" gives 1, and a name not in the table gives -1.
int EncodingIndex(std::string_view name) {
  for (size_t i = 0; i < kEncodings.size(); ++i)
    if (base::EqualsIgnoreCase(kEncodings[i], name)) return static_cast<int>(i);
  return -1;
}

// Works on unsigned bytes, so bytes from 0x80 up (UTF-8 text) pass; the space counts as a blank
// here.
bool HasControlOrBlank(std::string_view text) {
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7f) return true;
  return false;
}

// Like HasControlOrBlank but lets spaces through, since font names contain them.
bool HasControl(std::string_view text) {
  for (unsigned char c : text)
    if (c < ' ' || c == 0x7f) return true;
  return false;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A language tag: 1-8 letters, then any number of "-" and 1-8 letters or digits; or "*".
bool IsLanguageTag(std::string_view tag) {
  // The first subtag is letters only; later ones may be letters or digits. "zh-Hant-TW" and
  // "es-419" pass, while "en-" (empty subtag), "123" and "en_US" fail.
  if (tag == "*") return true;
  size_t i = 0;
  while (i < tag.size() && IsAlpha(tag[i])) ++i;
  if (i == 0 || i > 8) return false;
  while (i < tag.size()) {
    if (tag[i] != '-') return false;
    const size_t start = ++i;
    while (i < tag.size() && (IsAlpha(tag[i]) || IsDigit(tag[i]))) ++i;
    if (i == start || i - start > 8) return false;
  }
  return true;
}

// A weight: "0", "1", "0." up to three digits, "1." up to three zeros.
bool IsWeight(std::string_view q) {
  // Examples: "0.5", "1.000" and "0." pass; "1.5" (a nonzero digit after 1), "0.1234" (longer than
  // five) and "2" fail.
  if (q.empty() || (q[0] != '0' && q[0] != '1')) return false;
  if (q.size() == 1) return true;
  if (q[1] != '.' || q.size() > 5) return false;
  for (char c : q.substr(2))
    if (!IsDigit(c) || (q[0] == '1' && c != '0')) return false;
  return true;
}

template <typename E>
E EnumValue(const platform::Registry& registry, const char* name, int count, E fallback) {
  const std::optional<uint32_t> v = registry.GetDword(settings::kBrowserMainKey, name);
  // Stored values are unsigned, so the upper bound alone rejects everything out of range: with
  // count 3, a stored 3 gives the fallback.
  if (!v || *v >= static_cast<uint32_t>(count)) return fallback;
  return static_cast<E>(*v);
}

int IntValue(const platform::Registry& registry, const char* name, int min, int max, int fallback) {
  const std::optional<uint32_t> v = registry.GetDword(settings::kBrowserMainKey, name);
  // The bounds are compared as unsigned, which holds for the non-negative minimums passed here.
  if (!v || *v < static_cast<uint32_t>(min) || *v > static_cast<uint32_t>(max)) return fallback;
  return static_cast<int>(*v);
}

}  // namespace

std::span<const std::string_view> TextEncodings() { return kEncodings; }

InternetOptions ReadInternetOptions(const platform::Registry& registry) {
  InternetOptions o;
  const platform::EngineSettings defaults;
  // A missing value reads as empty text.
  auto text = [&](const char* name) {
    return registry.GetString(settings::kBrowserMainKey, name).value_or(std::string());
  };
  o.startPage = text(kStartPageValue);
  o.engine.cookies = EnumValue(registry, kCookiesValue, 3, defaults.cookies);
  o.engine.cookieLifetime = EnumValue(registry, kKeepCookiesValue, 2, defaults.cookieLifetime);
  o.engine.cache = EnumValue(registry, kCacheValue, 2, defaults.cache);
  o.engine.cacheSizeMb = IntValue(registry, kCacheSizeValue, 0, kMaxCacheSizeMb, defaults.cacheSizeMb);
  // An encoding name not in the table gives the engine's default encoding.
  const int encoding = EncodingIndex(text(kEncodingValue));
  o.engine.defaultEncoding = encoding >= 0 ? std::string(kEncodings[static_cast<size_t>(encoding)]) : defaults.defaultEncoding;
  o.engine.standardFont = text(kStandardFontValue);
  // A font name with control characters is dropped, which leaves the choice to the engine.
  if (HasControl(o.engine.standardFont)) o.engine.standardFont.clear();
  o.engine.fontSizePx = IntValue(registry, kFontSizeValue, kMinFontSizePx, kMaxFontSizePx, defaults.fontSizePx);
  // A damaged list is not sent with the requests.
  o.engine.acceptLanguages = NormalizeLanguages(text(kAcceptLanguageValue)).value_or(std::string());
  return o;
}

void WriteInternetOptions(platform::Registry& registry, const InternetOptions& o) {
  const std::string key = settings::kBrowserMainKey;
  // An empty start page removes the value, so MainFrame::HomePage falls back to the welcome page.
  if (o.startPage.empty()) registry.DeleteValue(key, kStartPageValue);
  else registry.SetString(key, kStartPageValue, o.startPage);
  // Enumerations are written as their numbers; EnumValue reads them back with the counts 3, 2 and
  // 2.
  registry.SetDword(key, kCookiesValue, static_cast<uint32_t>(o.engine.cookies));
  registry.SetDword(key, kKeepCookiesValue, static_cast<uint32_t>(o.engine.cookieLifetime));
  registry.SetDword(key, kCacheValue, static_cast<uint32_t>(o.engine.cache));
  registry.SetDword(key, kCacheSizeValue, static_cast<uint32_t>(o.engine.cacheSizeMb));
  registry.SetString(key, kEncodingValue, o.engine.defaultEncoding);
  registry.SetString(key, kStandardFontValue, o.engine.standardFont);
  registry.SetDword(key, kFontSizeValue, static_cast<uint32_t>(o.engine.fontSizePx));
  registry.SetString(key, kAcceptLanguageValue, o.engine.acceptLanguages);
}

// Trace: " en-US , Fr;Q=0.5 " gives "en-US,Fr;q=0.5". Each item is trimmed and its weight is
// rewritten with a lower-case "q=". An empty item, as in "en,,fr" or after a trailing comma, fails
// the tag test, so the whole list is refused.
std::optional<std::string> NormalizeLanguages(std::string_view text) {
  std::string out;
  text = base::TrimWhite(text);
  if (text.empty()) return out;
  while (true) {
    const size_t comma = text.find(',');
    std::string_view item = base::TrimWhite(text.substr(0, comma));
    std::string_view weight;
    if (const size_t semi = item.find(';'); semi != std::string_view::npos) {
      std::string_view param = base::TrimWhite(item.substr(semi + 1));
      item = base::TrimWhite(item.substr(0, semi));
      // Any parameter other than q after ";" refuses the list. "q=" with nothing after it fails
      // IsWeight, so a semicolon always leaves a non-empty weight.
      if (param.size() < 2 || (param[0] != 'q' && param[0] != 'Q') || param[1] != '=') return std::nullopt;
      weight = param.substr(2);
      if (!IsWeight(weight)) return std::nullopt;
    }
    if (!IsLanguageTag(item)) return std::nullopt;
    if (!out.empty()) out += ',';
    out += item;
    if (!weight.empty()) {
      out += ";q=";
      out += weight;
    }
    if (comma == std::string_view::npos) break;
    // The text after the comma is scanned next; the loop ends at the item that has no comma after
    // it.
    text = text.substr(comma + 1);
  }
  return out;
}

std::optional<std::string> NormalizeStartPage(std::string_view text) {
  text = base::TrimWhite(text);
  if (text.empty()) return std::string();
  // Checked after trimming, so only blanks inside refuse the page; for example, "my page" gives
  // nothing.
  if (HasControlOrBlank(text)) return std::nullopt;
  if (text.find("://") != std::string_view::npos || base::StartsWithIgnoreCase(text, "about:") ||
      base::StartsWithIgnoreCase(text, "file:"))
    return std::string(text);
  return "http://" + std::string(text);
}

InternetOptionsModel::InternetOptionsModel(const InternetOptions& current, platform::BrowserStores& stores,
                                           std::function<std::string(int)> message)
    : stores_(stores), message_(std::move(message)), result_(current) {
  form.startPage = current.startPage;
  form.cookies = current.engine.cookies;
  form.cookieLifetime = current.engine.cookieLifetime;
  form.cache = current.engine.cache;
  form.cacheSizeMb = std::to_string(current.engine.cacheSizeMb);
  // An encoding not in the table shows as entry 0.
  form.encodingIndex = std::max(0, EncodingIndex(current.engine.defaultEncoding));
  form.standardFont = current.engine.standardFont;
  form.fontSizePx = std::to_string(current.engine.fontSizePx);
  form.languages = current.engine.acceptLanguages;
}

// These act on the engine's stores at once, whether or not the dialog is accepted later.
void InternetOptionsModel::ClearCache() { stores_.ClearCache(); }
void InternetOptionsModel::ClearCookies() { stores_.DeleteAllCookies(); }

std::optional<InternetOptionsRefusal> InternetOptionsModel::Accept() {
  // Builds the out-of-range message from the language pack's text, the field's label and its
  // bounds.
  auto range = [&](InternetOptionsField field, std::string_view label, int min, int max) {
    settings::OptionsRefusal r;
    r.min = min;
    r.max = max;
    return InternetOptionsRefusal{field, settings::RefusalText(message_(messages::kOptionOutOfRange), label, r)};
  };
  InternetOptions edited = result_;
  const std::optional<std::string> start = NormalizeStartPage(form.startPage);
  // Fields are checked in this order: start page, cache size, font size, languages. The first bad
  // one is named, and nothing is kept from a refused Accept.
  if (!start) return InternetOptionsRefusal{InternetOptionsField::StartPage, message_(messages::kStartPageInvalid)};
  edited.startPage = *start;
  const std::optional<int> cacheSize = settings::ParseWholeNumber(form.cacheSizeMb);
  if (!cacheSize || *cacheSize < 0 || *cacheSize > kMaxCacheSizeMb)
    return range(InternetOptionsField::CacheSize, "Cache size (MB)", 0, kMaxCacheSizeMb);
  const std::optional<int> fontSize = settings::ParseWholeNumber(form.fontSizePx);
  if (!fontSize || *fontSize < kMinFontSizePx || *fontSize > kMaxFontSizePx)
    return range(InternetOptionsField::FontSize, "Font size", kMinFontSizePx, kMaxFontSizePx);
  const std::optional<std::string> languages = NormalizeLanguages(form.languages);
  if (!languages) return InternetOptionsRefusal{InternetOptionsField::Languages, message_(messages::kLanguagesInvalid)};

  // The edited copy is filled only after every check has passed, so result_ changes all at once or
  // not at all.
  edited.engine.cookies = form.cookies;
  edited.engine.cookieLifetime = form.cookieLifetime;
  edited.engine.cache = form.cache;
  edited.engine.cacheSizeMb = *cacheSize;
  const size_t encoding = static_cast<size_t>(form.encodingIndex);
  // An index outside the table falls back to entry 0.
  edited.engine.defaultEncoding = std::string(encoding < kEncodings.size() ? kEncodings[encoding] : kEncodings[0]);
  // A font name with control characters becomes empty; any other is trimmed.
  edited.engine.standardFont = HasControl(form.standardFont) ? std::string() : std::string(base::TrimWhite(form.standardFont));
  edited.engine.fontSizePx = *fontSize;
  edited.engine.acceptLanguages = *languages;
  result_ = std::move(edited);
  accepted_ = true;
  return std::nullopt;
}

}  // namespace tavi::app
