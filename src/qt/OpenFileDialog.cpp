/*
 * Builds a modal prompt for an address or a local file: an editable combo box seeded with the
 * typed addresses and given URL completion, a Browse button that fills it from a file picker, and
 * OK and Cancel. Run creates the dialog, executes it and returns the combo box's current text only
 * when the dialog is accepted. Control ids are set before the language pack translates the dialog,
 * so the translated texts can find their controls.
 */
#include "OpenFileDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AddressBar.h"
#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "address/Completion.h"
#include "address/DialogModels.h"
#include "chrome/LanguagePack.h"
#include "commands/MessageId.h"

namespace tavi::qt {

using namespace address::ids;

OpenFileDialog::OpenFileDialog(const chrome::LanguagePack& pack, const std::vector<std::string>& typedAddresses,
                               UrlSuggest suggest, QWidget* parent)
    : QDialog(parent), pack_(pack) {
  setWindowTitle(QStringLiteral("Open File"));
  setObjectName(QStringLiteral("OpenFileDialog"));
  auto* prompt = new QLabel(
      QStringLiteral("Please enter Internet address of file or folder, Tavi will open it for you."));
  prompt->setWordWrap(true);
  auto* label = new QLabel(QStringLiteral("Open:"));
  combo_ = new QComboBox;
  combo_->setEditable(true);
  // NoInsert keeps Enter from adding the typed text to the list, and the built-in completer is
  // removed so it does not compete with the URL completion attached below.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setCompleter(nullptr);
  combo_->setMinimumWidth(360);
  const QIcon icon = AddressBar::TypedAddressIcon();
  for (const std::string& item : typedAddresses) combo_->addItem(icon, ToQ(item));
  // Clearing both the selection and the edit text makes the box open empty even though it already
  // holds the typed addresses.
  combo_->setCurrentIndex(-1);
  combo_->lineEdit()->clear();
  AttachUrlCompletion(combo_->lineEdit(), std::move(suggest));
  auto* browse = new QPushButton(QStringLiteral("Browse..."));
  connect(browse, &QPushButton::clicked, this, &OpenFileDialog::Browse);
  SetControlId(prompt, kFileOpenPrompt);
  SetControlId(label, kFileOpenLabel);
  SetControlId(combo_, kFileOpenCombo);
  SetControlId(browse, kFileOpenBrowse);

  // Browse is added to the OK/Cancel box with ActionRole, so pressing it runs Browse without
  // closing the dialog.
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  buttons->addButton(browse, QDialogButtonBox::ActionRole);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(combo_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addLayout(row);
  layout->addWidget(buttons);
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, address::kFileOpenDialog);
}

std::string OpenFileDialog::text() const { return FromQ(combo_->currentText()); }

void OpenFileDialog::Browse() {
  QStringList filters;
  // Each filter parsed from the pack's browse-filter string becomes one "Name (*.a *.b)" entry,
  // and the entries are joined by ";;" as QFileDialog expects.
  for (const address::FileFilter& f : address::ParseFileFilter(pack_.GetString(messages::kBrowseFilter))) {
    QStringList patterns;
    for (const std::string& p : f.patterns) patterns << ToQ(p);
    filters << QStringLiteral("%1 (%2)").arg(ToQ(f.name), patterns.join(QLatin1Char(' ')));
  }
  const QString file = QFileDialog::getOpenFileName(this, windowTitle(), QString(), filters.join(QStringLiteral(";;")),
                                                    nullptr, QFileDialog::ReadOnly);
  // A cancelled picker returns an empty string, which leaves the typed text as it was.
  if (!file.isEmpty()) combo_->lineEdit()->setText(file);
}

std::optional<std::string> OpenFileDialog::Run(const chrome::LanguagePack& pack,
                                               const std::vector<std::string>& typedAddresses, UrlSuggest suggest,
                                               QWidget* parent) {
  OpenFileDialog dialog(pack, typedAddresses, std::move(suggest), parent);
  // The dialog lives on the stack, so text() is read before it is destroyed at the end of Run.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.text();
}

}  // namespace tavi::qt
