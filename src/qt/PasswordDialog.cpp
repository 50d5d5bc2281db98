/*
 * Asks for a password in a modal dialog. The field hides its characters and starts with a given
 * value, and a check box says whether to remember it for the session. The dialog's texts come from
 * the language pack's DIALOG_PASSWORD section. QtPasswordPrompt runs the dialog and returns the
 * password and the box's state, or nothing when cancelled.
 */
#include "PasswordDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"

namespace tavi::qt {

PasswordDialog::PasswordDialog(const chrome::LanguagePack& pack, const std::string& prefill, bool remember,
                               QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Input Password"));
  setObjectName(QStringLiteral("PasswordDialog"));
  auto* label = new QLabel(QStringLiteral("Please Enter the Password:"));
  // The prefill is set again after translation, which may rewrite control texts.
  edit_ = new QLineEdit(ToQ(prefill));
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setMinimumWidth(240);
  remember_ = new QCheckBox(QStringLiteral("Remember the Password in this Session"));
  remember_->setChecked(remember);
  SetControlId(edit_, kPasswordEdit);
  SetControlId(remember_, kRememberBox);
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(remember_);
  layout->addWidget(buttons);
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, kSection);
  edit_->setText(ToQ(prefill));  // a translation never fills in the password
  // The prefill is selected so that typing replaces it.
  edit_->selectAll();
  edit_->setFocus();
}

PasswordDialog::~PasswordDialog() {
  // Leave no copy of the password in the widget's buffers longer than needed.
  if (edit_) edit_->clear();
}

std::string PasswordDialog::password() const { return FromQ(edit_->text()); }
bool PasswordDialog::remember() const { return remember_->isChecked(); }

std::optional<windows::PasswordReply> QtPasswordPrompt::AskPassword(const std::string& prefill, bool remember) {
  PasswordDialog dialog(pack_, prefill, remember, parent_);
  // The password is read only after OK; Cancel or closing the dialog yields nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return windows::PasswordReply{dialog.password(), dialog.remember()};
}

}  // namespace tavi::qt
