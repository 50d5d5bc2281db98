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

#include "QtPlatform.h"
#include "platform/FrameUi.h"

namespace tavi::qt {

InternetOptionsDialog::InternetOptionsDialog(app::InternetOptionsModel& model, platform::FrameUi& ui, QWidget* parent)
    : QDialog(parent), model_(model), ui_(ui) {
  setObjectName(QStringLiteral("InternetOptionsDialog"));
  setWindowTitle(QStringLiteral("Internet Options"));
  const app::InternetOptionsModel::Form& f = model.form;
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };

  startPage_ = new QLineEdit(ToQ(f.startPage));
  named(startPage_, "StartPage");
  startPage_->setPlaceholderText(QStringLiteral("Tavi's welcome page"));
  auto* home = new QGroupBox(QStringLiteral("Start page"));
  auto* homeLayout = new QFormLayout(home);
  homeLayout->addRow(QStringLiteral("&Address:"), startPage_);

  cookies_ = new QComboBox;
  named(cookies_, "CookiePolicy");
  cookies_->addItems({QStringLiteral("Accept all cookies"), QStringLiteral("Block third-party cookies"),
                      QStringLiteral("Block all cookies")});
  cookies_->setCurrentIndex(static_cast<int>(f.cookies));
  keepCookies_ = new QComboBox;
  named(keepCookies_, "CookieLifetime");
  keepCookies_->addItems({QStringLiteral("Until they expire"), QStringLiteral("Until Tavi is closed")});
  keepCookies_->setCurrentIndex(static_cast<int>(f.cookieLifetime));
  auto* clearCookies = new QPushButton(QStringLiteral("Clear c&ookies"));
  named(clearCookies, "ClearCookies");
  connect(clearCookies, &QPushButton::clicked, this, [this] { model_.ClearCookies(); });
  auto* cookieBox = new QGroupBox(QStringLiteral("Cookies"));
  auto* cookieLayout = new QFormLayout(cookieBox);
  cookieLayout->addRow(QStringLiteral("&Cookies:"), cookies_);
  cookieLayout->addRow(QStringLiteral("&Keep cookies:"), keepCookies_);
  cookieLayout->addRow(QString(), clearCookies);

  cache_ = new QComboBox;
  named(cache_, "CacheKind");
  cache_->addItems({QStringLiteral("On disk"), QStringLiteral("In memory only")});
  cache_->setCurrentIndex(static_cast<int>(f.cache));
  cacheSize_ = new QLineEdit(ToQ(f.cacheSizeMb));
  named(cacheSize_, "CacheSize");
  cacheSize_->setToolTip(QStringLiteral("0: chosen by the engine"));
  auto* clearCache = new QPushButton(QStringLiteral("Clear cac&he"));
  named(clearCache, "ClearCache");
  connect(clearCache, &QPushButton::clicked, this, [this] { model_.ClearCache(); });
  auto* cacheBox = new QGroupBox(QStringLiteral("Cache"));
  auto* cacheLayout = new QFormLayout(cacheBox);
  cacheLayout->addRow(QStringLiteral("Cache kep&t:"), cache_);
  cacheLayout->addRow(QStringLiteral("Cache &size (MB):"), cacheSize_);
  cacheLayout->addRow(QString(), clearCache);

  encoding_ = new QComboBox;
  named(encoding_, "Encoding");
  for (std::string_view e : app::TextEncodings()) encoding_->addItem(QString::fromLatin1(e.data(), static_cast<int>(e.size())));
  encoding_->setCurrentIndex(f.encodingIndex);
  font_ = new QFontComboBox;
  named(font_, "StandardFont");
  font_->setEditable(true);
  font_->setCurrentText(ToQ(f.standardFont));
  fontSize_ = new QLineEdit(ToQ(f.fontSizePx));
  named(fontSize_, "FontSize");
  languages_ = new QLineEdit(ToQ(f.languages));
  named(languages_, "Languages");
  languages_->setPlaceholderText(QStringLiteral("e.g. en-US,en"));
  languages_->setToolTip(
      QStringLiteral("Language codes separated by commas, the preferred first; empty: the desktop's language"));
  auto* pageBox = new QGroupBox(QStringLiteral("Pages"));
  auto* pageLayout = new QFormLayout(pageBox);
  pageLayout->addRow(QStringLiteral("Default &encoding:"), encoding_);
  pageLayout->addRow(QStringLiteral("Standard &font:"), font_);
  pageLayout->addRow(QStringLiteral("Font si&ze (pixels):"), fontSize_);
  pageLayout->addRow(QStringLiteral("Accepted &languages:"), languages_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setMinimumWidth(440);
  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : {static_cast<QWidget*>(home), static_cast<QWidget*>(cookieBox), static_cast<QWidget*>(cacheBox),
                     static_cast<QWidget*>(pageBox), static_cast<QWidget*>(buttons)})
    layout->addWidget(w);
}

void InternetOptionsDialog::SyncToModel() {
  app::InternetOptionsModel::Form& f = model_.form;
  f.startPage = FromQ(startPage_->text());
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
  return startPage_;
}

void InternetOptionsDialog::accept() {
  SyncToModel();
  const std::optional<app::InternetOptionsRefusal> refusal = model_.Accept();
  if (!refusal) {
    QDialog::accept();
    return;
  }
  ui_.MessageBox(refusal->text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  auto* edit = static_cast<QLineEdit*>(FieldWidget(refusal->field));
  edit->setFocus();
  edit->selectAll();
}

}  // namespace tavi::qt
