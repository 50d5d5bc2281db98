/*
 * Shows the language list from a LanguageDialogModel and passes the user's choice, OK or Cancel to
 * the model, which decides the outcome. The constructor preselects the entry matching the desktop
 * locale. On OK the selected row, or -1, goes to the model; when the model answers KeepOpen, a
 * warning is shown and the dialog stays open.
 */
#include "LanguageDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include "QtDialogTexts.h"

namespace tavi::qt {
namespace {

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The locale the desktop runs with, as the C library reads it for messages.
std::string DesktopLocaleName() {
  // This is the C library's order: LC_ALL over LC_MESSAGES over LANG, first non-empty wins. With
  // none set, the name is empty.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QByteArray value = qgetenv(name);
    if (!value.isEmpty()) return value.toStdString();
  }
  return {};
}

}  // namespace

LanguageDialog::LanguageDialog(chrome::LanguagePack& pack, QWidget* parent) : QDialog(parent), model_(pack) {
  setWindowTitle(FromView(chrome::LanguageDialogModel::kCaption));
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const std::string& entry : model_.Entries()) list_->addItem(QString::fromStdString(entry));
  SetControlId(list_, kListId);
  // The desktop's language is offered first: Enter takes it.
  model_.PreselectFor(DesktopLocaleName());
  // A negative selection means no entry matched, so no row is current.
  if (model_.Selection() >= 0) list_->setCurrentRow(model_.Selection());

  QDialogButtonBox* buttons = OkCancelButtons(*this);
  // A double click goes through accept, so it gets the same no-selection check as OK.
  connect(list_, &QListWidget::itemDoubleClicked, this, &LanguageDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);

  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, std::string(chrome::LanguageDialogModel::kDialogSection));
}

void LanguageDialog::ChooseLanguage(chrome::LanguagePack& pack, QWidget* parent) {
  LanguageDialog dialog(pack, parent);
  dialog.exec();
}

void LanguageDialog::accept() {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  // With nothing selected the model receives -1.
  model_.Select(selected.isEmpty() ? -1 : list_->row(selected.first()));
  if (model_.Ok() == chrome::LanguageDialogModel::OkResult::KeepOpen) {
    QMessageBox::warning(this, windowTitle(), FromView(chrome::LanguageDialogModel::kNoSelectionMessage));
    return;
  }
  QDialog::accept();
}

void LanguageDialog::reject() {
  // The model decides what cancelling means before the dialog closes.
  model_.Cancel();
  QDialog::reject();
}

}  // namespace tavi::qt
