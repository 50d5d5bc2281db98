/*
 * Shows a modal one-line prompt for a sticky name and turns its outcome into an optional string.
 * The dialog builds its edit and OK/Cancel buttons, lets the language pack translate its texts,
 * then restores the given name and selects it. The prompt runs the dialog and reads the edit only
 * after acceptance.
 */
#include "StickyNameDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"

namespace tavi::qt {

StickyNameDialog::StickyNameDialog(const chrome::LanguagePack& pack, const std::string& name, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Input Sticky Name"));
  setObjectName(QStringLiteral("StickyNameDialog"));
  edit_ = new QLineEdit(ToQ(name));
  edit_->setMinimumWidth(280);
  SetControlId(edit_, kNameEdit);
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, kSection);
  // The translation may set the edit's text: the name shown is the window's.
  edit_->setText(ToQ(name));
  // Selecting the whole name means the first keystroke replaces it.
  edit_->selectAll();
  edit_->setFocus();
}

std::string StickyNameDialog::name() const { return FromQ(edit_->text()); }

std::optional<std::string> QtStickyNamePrompt::AskStickyName(const std::string& current) {
  StickyNameDialog dialog(pack_, current, parent_);
  // A cancelled or closed dialog yields no value, so callers can tell a cancel from an accepted
  // empty name.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.name();
}

}  // namespace tavi::qt
