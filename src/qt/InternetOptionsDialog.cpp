/*
 * Builds the Internet Options dialog from the model's form: four group boxes (start page, cookies,
 * cache, pages) above OK and Cancel, with the texts then retranslated by the language pack. The
 * widgets start from the form's values. Only OK copies them back, through SyncToModel, before the
 * model's Accept judges them. A refusal shows a warning and puts focus on the refused field while
 * the dialog stays open. The two clear buttons call the model at once, whatever OK or Cancel later
 * does.
 */
#include "InternetOptionsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"
#include "platform/FrameUi.h"

namespace tavi::qt {

namespace {
// Control ids of the dialog's language section.
constexpr int kStartGroup = 2201, kStartLabel = 2202;
// Each id is attached with SetControlId to the group, label, list or button it names.
constexpr int kCookieGroup = 2210, kCookieLabel = 2211, kCookieList = 2212, kKeepLabel = 2213, kKeepList = 2214,
              kClearCookies = 2215;
constexpr int kCacheGroup = 2220, kCacheLabel = 2221, kCacheList = 2222, kSizeLabel = 2223, kClearCache = 2224;
constexpr int kPageGroup = 2230, kEncodingLabel = 2231, kFontLabel = 2232, kFontSizeLabel = 2233,
              kLanguagesLabel = 2234;

// The buddy makes the label's & mnemonic move focus to its control, e.g. Alt+A for "&Address:"
// goes to the start page field.
QLabel* Label(const QString& text, int id, QWidget* buddy) {
  auto* label = new QLabel(text);
  SetControlId(label, id);
  label->setBuddy(buddy);
  return label;
}

QGroupBox* Group(const QString& title, int id) {
  auto* box = new QGroupBox(title);
  SetControlId(box, id);
  return box;
}
}  // namespace

InternetOptionsDialog::InternetOptionsDialog(app::InternetOptionsModel& model, const chrome::LanguagePack& language,
                                             platform::FrameUi& ui, QWidget* parent)
    : QDialog(parent), model_(model), ui_(ui) {
  setObjectName(QStringLiteral("InternetOptionsDialog"));
  setWindowTitle(QStringLiteral("Internet Options"));
  const app::InternetOptionsModel::Form& f = model.form;
  // Object names give widgets fixed names that do not depend on the displayed, translatable texts.
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };

  startPage_ = new QLineEdit(ToQ(f.startPage));
  named(startPage_, "StartPage");
  startPage_->setPlaceholderText(QStringLiteral("Tavi's welcome page"));
  auto* home = Group(QStringLiteral("Start page"), kStartGroup);
  auto* homeLayout = new QFormLayout(home);
  homeLayout->addRow(Label(QStringLiteral("&Address:"), kStartLabel, startPage_), startPage_);

  cookies_ = new QComboBox;
  named(cookies_, "CookiePolicy");
  cookies_->addItems({QStringLiteral("Accept all cookies"), QStringLiteral("Block third-party cookies"),
                      QStringLiteral("Block all cookies")});
  SetControlId(cookies_, kCookieList);
  // The combo's item order must match the CookiePolicy values, because the index is cast to and
  // from the enum here and in SyncToModel. The cookie lifetime and cache lists below follow the
  // same rule.
  cookies_->setCurrentIndex(static_cast<int>(f.cookies));
  keepCookies_ = new QComboBox;
  named(keepCookies_, "CookieLifetime");
  keepCookies_->addItems({QStringLiteral("Until they expire"), QStringLiteral("Until Tavi is closed")});
  SetControlId(keepCookies_, kKeepList);
  keepCookies_->setCurrentIndex(static_cast<int>(f.cookieLifetime));
  auto* clearCookies = new QPushButton(QStringLiteral("Clear c&ookies"));
  named(clearCookies, "ClearCookies");
  SetControlId(clearCookies, kClearCookies);
  connect(clearCookies, &QPushButton::clicked, this, [this] { model_.ClearCookies(); });
  auto* cookieBox = Group(QStringLiteral("Cookies"), kCookieGroup);
  auto* cookieLayout = new QFormLayout(cookieBox);
  cookieLayout->addRow(Label(QStringLiteral("&Cookies:"), kCookieLabel, cookies_), cookies_);
  cookieLayout->addRow(Label(QStringLiteral("&Keep cookies:"), kKeepLabel, keepCookies_), keepCookies_);
  cookieLayout->addRow(QString(), clearCookies);

  cache_ = new QComboBox;
  named(cache_, "CacheKind");
  cache_->addItems({QStringLiteral("On disk"), QStringLiteral("In memory only")});
  SetControlId(cache_, kCacheList);
  cache_->setCurrentIndex(static_cast<int>(f.cache));
  // The cache size stays text in both the form and the field; the model checks it when OK is
  // pressed.
  cacheSize_ = new QLineEdit(ToQ(f.cacheSizeMb));
  named(cacheSize_, "CacheSize");
  cacheSize_->setToolTip(QStringLiteral("0: chosen by the engine"));
  auto* clearCache = new QPushButton(QStringLiteral("Clear cac&he"));
  named(clearCache, "ClearCache");
  SetControlId(clearCache, kClearCache);
  connect(clearCache, &QPushButton::clicked, this, [this] { model_.ClearCache(); });
  auto* cacheBox = Group(QStringLiteral("Cache"), kCacheGroup);
  auto* cacheLayout = new QFormLayout(cacheBox);
  cacheLayout->addRow(Label(QStringLiteral("Cache kep&t:"), kCacheLabel, cache_), cache_);
  cacheLayout->addRow(Label(QStringLiteral("Cache &size (MB):"), kSizeLabel, cacheSize_), cacheSize_);
  cacheLayout->addRow(QString(), clearCache);

  encoding_ = new QComboBox;
  named(encoding_, "Encoding");
  // An empty encoding name is shown as "Automatic" and every other name is shown as it is.
  // encodingIndex indexes this same list, so TextEncodings' order fixes both.
  for (std::string_view e : app::TextEncodings())
    encoding_->addItem(e.empty() ? QStringLiteral("Automatic") : QString::fromLatin1(e.data(), static_cast<int>(e.size())));
  encoding_->setCurrentIndex(f.encodingIndex);
  font_ = new QFontComboBox;
  named(font_, "StandardFont");
  // The font box is editable so a family missing from the list can be typed; SyncToModel reads
  // back the typed text.
  font_->setEditable(true);
  font_->setCurrentText(ToQ(f.standardFont));
  fontSize_ = new QLineEdit(ToQ(f.fontSizePx));
  named(fontSize_, "FontSize");
  languages_ = new QLineEdit(ToQ(f.languages));
  named(languages_, "Languages");
  languages_->setPlaceholderText(QStringLiteral("e.g. en-US,en"));
  languages_->setToolTip(
      QStringLiteral("Language codes separated by commas, the preferred first; empty: the desktop's language"));
  auto* pageBox = Group(QStringLiteral("Pages"), kPageGroup);
  auto* pageLayout = new QFormLayout(pageBox);
  pageLayout->addRow(Label(QStringLiteral("Default &encoding:"), kEncodingLabel, encoding_), encoding_);
  pageLayout->addRow(Label(QStringLiteral("Standard &font:"), kFontLabel, font_), font_);
  pageLayout->addRow(Label(QStringLiteral("Font si&ze (pixels):"), kFontSizeLabel, fontSize_), fontSize_);
  pageLayout->addRow(Label(QStringLiteral("Accepted &languages:"), kLanguagesLabel, languages_), languages_);

  QDialogButtonBox* buttons = OkCancelButtons(*this);
  setMinimumWidth(440);
  auto* layout = new QVBoxLayout(this);
  // The sections stack top to bottom in this order, with the buttons last.
  for (QWidget* w : {static_cast<QWidget*>(home), static_cast<QWidget*>(cookieBox), static_cast<QWidget*>(cacheBox),
                     static_cast<QWidget*>(pageBox), static_cast<QWidget*>(buttons)})
    layout->addWidget(w);
  // Translation runs last, once every control carrying an id exists.
  QtDialogTexts texts(*this);
  language.TranslateDialog(texts, "DIALOG_INTERNET_OPTIONS");
}

void InternetOptionsDialog::SyncToModel() {
  app::InternetOptionsModel::Form& f = model_.form;
  f.startPage = FromQ(startPage_->text());
  // These casts rely on the list orders set in the constructor, e.g. index 2 of the cookie list
  // becomes the third CookiePolicy value.
  f.cookies = static_cast<platform::CookiePolicy>(cookies_->currentIndex());
  f.cookieLifetime = static_cast<platform::CookieLifetime>(keepCookies_->currentIndex());
  f.cache = static_cast<platform::CacheKind>(cache_->currentIndex());
  f.cacheSizeMb = FromQ(cacheSize_->text());
  f.encodingIndex = encoding_->currentIndex();
  f.standardFont = FromQ(font_->currentText());
  f.fontSizePx = FromQ(fontSize_->text());
  f.languages = FromQ(languages_->text());
}

QWidget* InternetOptionsDialog::FieldWidget(app::InternetOptionsField field) const {
  switch (field) {
    case app::InternetOptionsField::StartPage: return startPage_;
    case app::InternetOptionsField::CacheSize: return cacheSize_;
    case app::InternetOptionsField::FontSize: return fontSize_;
    case app::InternetOptionsField::Languages: return languages_;
  }
  // Reached only for a value outside the listed fields; the start page field is then used.
  return startPage_;
}

void InternetOptionsDialog::accept() {
  SyncToModel();
  // An empty result means the model took the values, and the dialog then closes as accepted.
  const std::optional<app::InternetOptionsRefusal> refusal = model_.Accept();
  if (!refusal) {
    QDialog::accept();
    return;
  }
  ui_.MessageBox(refusal->text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  // The cast holds because FieldWidget returns only line edits.
  auto* edit = static_cast<QLineEdit*>(FieldWidget(refusal->field));
  edit->setFocus();
  // Selecting the refused text means typing replaces it at once.
  edit->selectAll();
}

}  // namespace tavi::qt
