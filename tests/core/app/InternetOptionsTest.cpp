/*
 * Tests how internet options are stored, read back and edited. Sample() sets every engine field
 * away from its default, and the options go through the fake registry with WriteInternetOptions
 * and ReadInternetOptions; stored values that are out of range fall back to defaults field by
 * field. InternetOptionsModel copies the options into a text form. Accept returns an empty
 * optional on success or a refusal naming one field and its message, and Result gives the options
 * in force afterwards. The clear buttons act on the browser stores at once, outside Accept.
 */
#include "app/InternetOptions.h"

#include <gtest/gtest.h>

#include <functional>

#include "fakes/FakeBrowserStores.h"
#include "fakes/FakeRegistry.h"
#include "chrome/StringTable.h"
#include "settings/Passes.h"
#include "commands/MessageId.h"

namespace tavi::app {
namespace {

using platform::CacheKind;
using platform::CookieLifetime;
using platform::CookiePolicy;

// Maps a message number to its built-in string; the model gets it as its text source, so refusal
// texts compare equal to the same table entries.
std::string Message(int n) { return std::string(chrome::BuiltInString(n)); }

// Every field differs from a default-built InternetOptions, so a round trip that dropped any one
// field would no longer equal Sample().
InternetOptions Sample() {
  InternetOptions o;
  o.startPage = "http://home.example/";
  o.engine.cookies = CookiePolicy::BlockThirdParty;
  o.engine.cookieLifetime = CookieLifetime::UntilExit;
  o.engine.cache = CacheKind::Memory;
  o.engine.cacheSizeMb = 200;
  o.engine.defaultEncoding = "ISO-8859-1";
  o.engine.standardFont = "DejaVu Serif";
  o.engine.fontSizePx = 18;
  o.engine.acceptLanguages = "de-DE,de;q=0.9,en;q=0.5";
  return o;
}

TEST(InternetOptionsTest, StoredValuesReadBackAndAnUnchangedDialogGivesThemAgain) {
  fakes::FakeRegistry registry;
  EXPECT_EQ(ReadInternetOptions(registry), InternetOptions{});  // nothing stored: the defaults
  WriteInternetOptions(registry, Sample());
  EXPECT_EQ(ReadInternetOptions(registry), Sample());

  fakes::FakeBrowserStores stores;
  InternetOptionsModel model(Sample(), stores, Message);
  // The form keeps numbers as text, so the cache size 200 shows as "200", and the encoding is kept
  // as an index into TextEncodings().
  EXPECT_EQ(model.form.cacheSizeMb, "200");
  EXPECT_EQ(TextEncodings()[static_cast<size_t>(model.form.encodingIndex)], "ISO-8859-1");
  // With no edits, Accept gives no refusal and Result equals the options the model was built from.
  ASSERT_FALSE(model.Accept());
  EXPECT_EQ(model.Result(), Sample());

  // An empty start page is no stored value (the welcome page is shown).
  InternetOptions blank = Sample();
  blank.startPage.clear();
  WriteInternetOptions(registry, blank);
  // After the blank start page is written, the value is absent from the registry rather than
  // stored empty.
  EXPECT_EQ(registry.GetString(settings::kBrowserMainKey, kStartPageValue), std::nullopt);
}

TEST(InternetOptionsTest, DamagedStoredValuesGiveTheirDefaults) {
  fakes::FakeRegistry registry;
  const std::string key = settings::kBrowserMainKey;
  // Each stored value is out of range or of the wrong kind: policy 7, an all-ones lifetime, text
  // where a number is read, a cache size one above kMaxCacheSizeMb, an unknown encoding, a font
  // name with a line break, a font size of 2 and languages carrying a CR LF.
  registry.SetDword(key, kCookiesValue, 7);
  registry.SetDword(key, kKeepCookiesValue, 0xffffffffu);
  registry.SetString(key, kCacheValue, "memory");  // a text where a number belongs
  registry.SetDword(key, kCacheSizeValue, kMaxCacheSizeMb + 1);
  registry.SetString(key, kEncodingValue, "x-unknown");
  registry.SetString(key, kStandardFontValue, "Bad\nFont");
  registry.SetDword(key, kFontSizeValue, 2);
  registry.SetString(key, kAcceptLanguageValue, "en\r\nX-Injected: 1");
  const InternetOptions read = ReadInternetOptions(registry);
  // Every one of them is dropped, so the whole engine part equals a default EngineSettings.
  EXPECT_EQ(read.engine, platform::EngineSettings{});
}

TEST(InternetOptionsTest, AcceptRefusesTheFirstBadFieldAndNormalizesTheRest) {
  // Each row gives a trace name, an edit to the form, the field expected to be refused (or nullopt
  // for acceptance), the expected refusal text, and a check run on Result when the row is
  // accepted.
  struct Row {
    const char* name;
    std::function<void(InternetOptionsModel::Form&)> edit;
    std::optional<InternetOptionsField> refused;
    std::string refusalText;
    std::function<void(const InternetOptions&)> check;
  };
  const std::vector<Row> rows = {
      {"start page with a blank", [](auto& f) { f.startPage = "http://a b/"; }, InternetOptionsField::StartPage,
       Message(messages::kStartPageInvalid), {}},
      {"start page with a line break", [](auto& f) { f.startPage = "http://a/\nb"; }, InternetOptionsField::StartPage,
       Message(messages::kStartPageInvalid), {}},
      {"start page without a scheme", [](auto& f) { f.startPage = "  www.example.com/x "; }, std::nullopt, "",
       [](const InternetOptions& o) { EXPECT_EQ(o.startPage, "http://www.example.com/x"); }},
      {"start page about:blank", [](auto& f) { f.startPage = "about:blank"; }, std::nullopt, "",
       [](const InternetOptions& o) { EXPECT_EQ(o.startPage, "about:blank"); }},
      {"cache size not a number", [](auto& f) { f.cacheSizeMb = "12MB"; }, InternetOptionsField::CacheSize,
       "Cache size (MB) must be a whole number from 0 to 65536.", {}},
      {"cache size negative", [](auto& f) { f.cacheSizeMb = "-1"; }, InternetOptionsField::CacheSize,
       "Cache size (MB) must be a whole number from 0 to 65536.", {}},
      {"cache size at its top", [](auto& f) { f.cacheSizeMb = " 65536 "; }, std::nullopt, "",
       [](const InternetOptions& o) { EXPECT_EQ(o.engine.cacheSizeMb, 65536); }},
      {"font size too small", [](auto& f) { f.fontSizePx = "5"; }, InternetOptionsField::FontSize,
       "Font size must be a whole number from 6 to 72.", {}},
      {"font size too large", [](auto& f) { f.fontSizePx = "73"; }, InternetOptionsField::FontSize,
       "Font size must be a whole number from 6 to 72.", {}},
      {"languages with a header break", [](auto& f) { f.languages = "en\r\nCookie: a=b"; },
       InternetOptionsField::Languages, Message(messages::kLanguagesInvalid), {}},
      {"languages with a bad weight", [](auto& f) { f.languages = "en;q=2"; }, InternetOptionsField::Languages,
       Message(messages::kLanguagesInvalid), {}},
      {"languages with an empty item", [](auto& f) { f.languages = "en,,de"; }, InternetOptionsField::Languages,
       Message(messages::kLanguagesInvalid), {}},
      {"languages with blanks", [](auto& f) { f.languages = " fr-CH , fr;q=0.8 , * ; q=0.1 "; }, std::nullopt, "",
       [](const InternetOptions& o) { EXPECT_EQ(o.engine.acceptLanguages, "fr-CH,fr;q=0.8,*;q=0.1"); }},
      {"two bad fields: the start page is named", [](auto& f) {
         // Both the start page and the font size are bad; only the start page is named, so it is
         // checked before the font size.
         f.startPage = "a b";
         f.fontSizePx = "x";
       }, InternetOptionsField::StartPage, Message(messages::kStartPageInvalid), {}},
      {"choices", [](auto& f) {
         f.cookies = CookiePolicy::BlockAll;
         f.cookieLifetime = CookieLifetime::UntilExpiry;
         f.cache = CacheKind::Disk;
         // Encoding index 0 stores an empty encoding, which the check below treats as leaving the
         // choice to the engine.
         f.encodingIndex = 0;
         f.standardFont = " Liberation Sans ";
       }, std::nullopt, "", [](const InternetOptions& o) {
         EXPECT_EQ(o.engine.cookies, CookiePolicy::BlockAll);
         EXPECT_EQ(o.engine.cookieLifetime, CookieLifetime::UntilExpiry);
         EXPECT_EQ(o.engine.cache, CacheKind::Disk);
         EXPECT_EQ(o.engine.defaultEncoding, "");  // the engine's own choice
         EXPECT_EQ(o.engine.standardFont, "Liberation Sans");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fakes::FakeBrowserStores stores;
    // A fresh model over Sample() for each row keeps one row's edits from reaching the next.
    InternetOptionsModel model(Sample(), stores, Message);
    row.edit(model.form);
    const std::optional<InternetOptionsRefusal> refusal = model.Accept();
    if (row.refused) {
      ASSERT_TRUE(refusal);
      EXPECT_EQ(refusal->field, *row.refused);
      EXPECT_EQ(refusal->text, row.refusalText);
      EXPECT_FALSE(model.Accepted());
      EXPECT_EQ(model.Result(), Sample());  // a refusal keeps nothing
    } else {
      // The refusal text is streamed only when the assertion fails, to show why an accepted row
      // was refused.
      ASSERT_FALSE(refusal) << refusal->text;
      EXPECT_TRUE(model.Accepted());
      row.check(model.Result());
    }
  }
}

TEST(InternetOptionsTest, ClearButtonsEraseTheEngineStoresAtOnce) {
  fakes::FakeBrowserStores stores;
  InternetOptionsModel model(Sample(), stores, Message);
  // Clearing goes straight to the stores without Accept, and the erasures are recorded in the
  // order the buttons were pressed.
  model.ClearCache();
  model.ClearCookies();
  EXPECT_EQ(stores.erased, (std::vector<std::string>{"cache", "cookies"}));
}

}  // namespace
}  // namespace tavi::app
