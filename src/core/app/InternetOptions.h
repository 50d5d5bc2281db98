#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/EngineSettings.h"
#include "commands/MessageId.h"

namespace tavi::platform {
class BrowserStores;
class Registry;
}  // namespace tavi::platform

// "Internet Options...": the page engine's own settings and the start page,
// kept as registry values beside the other values of the browser components.

namespace tavi::app {

// Value names under settings::kBrowserMainKey.
inline constexpr const char* kStartPageValue = "Start Page";
inline constexpr const char* kCookiesValue = "Cookies";              // 0 all, 1 no third-party, 2 none
inline constexpr const char* kKeepCookiesValue = "Keep Cookies";     // 0 until they expire, 1 until exit
inline constexpr const char* kCacheValue = "Cache";                  // 0 disk, 1 memory
inline constexpr const char* kCacheSizeValue = "Cache Size";         // megabytes, 0 automatic
inline constexpr const char* kEncodingValue = "Default Encoding";
inline constexpr const char* kStandardFontValue = "Standard Font";
inline constexpr const char* kFontSizeValue = "Font Size";           // pixels
inline constexpr const char* kAcceptLanguageValue = "Accept Language";

// Ranges of the typed numbers.
inline constexpr int kMaxCacheSizeMb = 65536;
inline constexpr int kMinFontSizePx = 6;
inline constexpr int kMaxFontSizePx = 72;

struct InternetOptions {
  std::string startPage;  // empty: the program's welcome page
  platform::EngineSettings engine;
  bool operator==(const InternetOptions&) const = default;
};

// The encodings the dialog offers; the first, empty, leaves the choice to the engine.
std::span<const std::string_view> TextEncodings();

// The stored values; a missing or damaged value gives its default.
InternetOptions ReadInternetOptions(const platform::Registry& registry);
void WriteInternetOptions(platform::Registry& registry, const InternetOptions& options);

// The "Accept-Language" list as the engine takes it: language tags (or "*")
// separated by commas, each with an optional ";q=" weight from 0 to 1;
// blanks around the items are dropped. Nothing when the text is not such a
// list (so no other text reaches a request header); an empty text stays empty.
std::optional<std::string> NormalizeLanguages(std::string_view text);

// The start page as stored: blanks around it dropped, "http://" added to an
// address without a scheme. Nothing when it holds blanks or control
// characters inside. An empty text stays empty.
std::optional<std::string> NormalizeStartPage(std::string_view text);

// Which field a refusal names.
enum class InternetOptionsField { StartPage, CacheSize, FontSize, Languages };

struct InternetOptionsRefusal {
  InternetOptionsField field;
  std::string text;  // the message as the user reads it
};

// What the dialog edits: the texts as typed and the choices. Accept checks
// every field and either refuses, naming the first bad one, or holds the
// edited options in Result(); Cancel is simply dropping the model. "Clear
// cache" and "Clear cookies" act at once.
class InternetOptionsModel {
 public:
  struct Form {
    std::string startPage;
    platform::CookiePolicy cookies = platform::CookiePolicy::AcceptAll;
    platform::CookieLifetime cookieLifetime = platform::CookieLifetime::UntilExpiry;
    platform::CacheKind cache = platform::CacheKind::Disk;
    std::string cacheSizeMb;  // as typed
    int encodingIndex = 0;    // into TextEncodings()
    std::string standardFont;
    std::string fontSizePx;  // as typed
    std::string languages;
  };

  // `message`: the language pack's text of a message number.
  InternetOptionsModel(const InternetOptions& current, platform::BrowserStores& stores,
                       std::function<std::string(int)> message);

  Form form;

  void ClearCache();
  void ClearCookies();

  std::optional<InternetOptionsRefusal> Accept();
  bool Accepted() const { return accepted_; }
  const InternetOptions& Result() const { return result_; }

 private:
  platform::BrowserStores& stores_;
  std::function<std::string(int)> message_;
  InternetOptions result_;
  bool accepted_ = false;
};

}  // namespace tavi::app
