/*
 * Builds a dialog over a ShortcutsDialogModel: a disabled list showing each key's URL, a combo box
 * for choosing a key, a URL field with completion, and an Update button. A key's index is its row
 * index in model_.Rows(), named by KeyName. Typing goes straight to the model; choosing a key
 * loads its URL into the field; Update commits the change and redraws the list.
 */
#include "ShortcutsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"

namespace tavi::qt {

using namespace address::ids;

ShortcutsDialog::ShortcutsDialog(address::ShortcutsDialogModel& model, const chrome::LanguagePack& pack,
                                 UrlSuggest suggest, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(QStringLiteral("Set Shortcuts"));
  setObjectName(QStringLiteral("ShortcutsDialog"));
  list_ = new QTreeWidget;
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("Key"), QStringLiteral("URL")});
  list_->setRootIsDecorated(false);
  list_->setColumnWidth(0, 40);
  list_->setMinimumWidth(420);
  list_->setEnabled(false);  // shows the rows; editing goes through the fields below
  SetControlId(list_, kKeyList);

  auto* keysLabel = new QLabel(QStringLiteral("Keys:"));
  keys_ = new QComboBox;
  // One combo entry per model row, so the combo index passed to ChooseKey is a row index.
  for (int row = 0; row < static_cast<int>(model_.Rows().size()); ++row)
    keys_->addItem(ToQ(address::ShortcutsDialogModel::KeyName(row)));
  // No key is chosen at first; the field holds whatever URL the model has until the user picks a
  // key.
  keys_->setCurrentIndex(-1);
  auto* urlLabel = new QLabel(QStringLiteral("URL:"));
  url_ = new QLineEdit(ToQ(model_.Url()));
  AttachUrlCompletion(url_, std::move(suggest));
  auto* update = new QPushButton(QStringLiteral("Update"));
  SetControlId(keysLabel, kKeysLabel);
  SetControlId(keys_, kKeysCombo);
  SetControlId(urlLabel, kKeyUrlLabel);
  SetControlId(url_, kKeyUrlEdit);
  SetControlId(update, kKeyUpdate);

  connect(url_, &QLineEdit::textChanged, this, [this](const QString& text) { model_.SetUrl(FromQ(text)); });
  // activated fires only when the user chooses an entry, not when the code sets the index.
  connect(keys_, qOverload<int>(&QComboBox::activated), this, [this](int row) {
    model_.ChooseKey(row);
    // This setText raises textChanged, which hands the same URL back to the model through SetUrl.
    url_->setText(ToQ(model_.Url()));
  });
  connect(update, &QPushButton::clicked, this, [this] {
    // If the model refuses the update, the field keeps its text so the user can correct it.
    if (!model_.Update()) return;
    // clear() raises textChanged too, so the model's URL becomes empty before the list is redrawn.
    url_->clear();
    Refill();
  });

  auto* form = new QFormLayout;
  form->addRow(keysLabel, keys_);
  form->addRow(urlLabel, url_);
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  // Update sits in the button box beside OK and Cancel, in the action role.
  buttons->addButton(update, QDialogButtonBox::ActionRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(form);
  layout->addWidget(buttons);
  Refill();
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, address::kSetKeyDialog);
}

void ShortcutsDialog::Refill() {
  list_->clear();
  for (int row = 0; row < static_cast<int>(model_.Rows().size()); ++row)
    list_->addTopLevelItem(new QTreeWidgetItem(
        {ToQ(address::ShortcutsDialogModel::KeyName(row)), ToQ(model_.Rows()[static_cast<size_t>(row)])}));
}

}  // namespace tavi::qt
