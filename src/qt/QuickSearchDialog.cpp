/*
 * Builds a Qt dialog over a QuickSearchDialogModel: a two-column list of name and template rows,
 * two edit fields, and Add, Update, Delete and Default buttons. The model holds the rows, the
 * selection and the field texts. The dialog passes selections and typing to the model, and Refill
 * redraws the list and fields from it. The filling_ flag marks changes the dialog makes itself, so
 * widget signals raised then do not write back into the model. Add and Update return an Outcome:
 * its message is shown as a warning, and its changed flag triggers a refill.
 */
#include "QuickSearchDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "address/AddressTables.h"
#include "chrome/LanguagePack.h"
#include "platform/FrameUi.h"
#include "commands/MessageId.h"

namespace tavi::qt {

using namespace address::ids;

QuickSearchDialog::QuickSearchDialog(address::QuickSearchDialogModel& model, const chrome::LanguagePack& pack,
                                     platform::FrameUi& ui, std::string defaultsFile, QWidget* parent)
    : QDialog(parent), model_(model), pack_(pack), ui_(ui), defaultsFile_(std::move(defaultsFile)) {
  setWindowTitle(QStringLiteral("Quick Search List"));
  setObjectName(QStringLiteral("QuickSearchDialog"));
  list_ = new QTreeWidget;
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Search Engine")});
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setColumnWidth(0, 60);
  list_->setMinimumWidth(460);
  // SetControlId gives each control the id by which the TranslateDialog call at the end of the
  // constructor finds it, so the English texts set here are only the starting texts.
  SetControlId(list_, kQuickList);
  auto* nameLabel = new QLabel(QStringLiteral("Short Name:"));
  auto* templateLabel = new QLabel(QStringLiteral("Search Engine:"));
  name_ = new QLineEdit;
  template_ = new QLineEdit;
  SetControlId(nameLabel, kQuickNameLabel);
  SetControlId(name_, kQuickNameEdit);
  SetControlId(templateLabel, kQuickTemplateLabel);
  SetControlId(template_, kQuickTemplateEdit);

  auto* addButton = new QPushButton(QStringLiteral("Add"));
  auto* updateButton = new QPushButton(QStringLiteral("Update"));
  auto* deleteButton = new QPushButton(QStringLiteral("Delete"));
  auto* defaultButton = new QPushButton(QStringLiteral("Default"));
  SetControlId(addButton, kQuickAdd);
  SetControlId(updateButton, kQuickUpdate);
  SetControlId(deleteButton, kQuickDelete);
  SetControlId(defaultButton, kQuickDefault);
  connect(addButton, &QPushButton::clicked, this, &QuickSearchDialog::add);
  connect(updateButton, &QPushButton::clicked, this, &QuickSearchDialog::update);
  connect(deleteButton, &QPushButton::clicked, this, &QuickSearchDialog::remove);
  connect(defaultButton, &QPushButton::clicked, this, &QuickSearchDialog::restoreDefaults);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Refill's clear() and setCurrentItem() raise this signal too. Without the guard,
    // model_.Select would be handed a passing index, such as -1 right after the clear, and the
    // model's selection would be lost.
    if (filling_) return;
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // With nothing selected the model is told -1. Otherwise the row index in the tree is the
    // model's row index, because Refill adds rows in model order.
    model_.Select(selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.first()));
    // setText raises textChanged, which calls SyncFields. The flag keeps the model's own texts
    // from being fed back to it as an edit.
    filling_ = true;
    name_->setText(ToQ(model_.Name()));
    template_->setText(ToQ(model_.Template()));
    filling_ = false;
  });
  connect(name_, &QLineEdit::textChanged, this, [this] { SyncFields(); });
  connect(template_, &QLineEdit::textChanged, this, [this] { SyncFields(); });

  auto* form = new QFormLayout;
  form->addRow(nameLabel, name_);
  form->addRow(templateLabel, template_);
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {addButton, updateButton, deleteButton, defaultButton}) side->addWidget(b);
  side->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(side);
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // Fills the list from the model and loads the selected row's texts before translation runs.
  Refill();
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, address::kQuickSearchDialog);
}

void QuickSearchDialog::SyncFields() {
  // Only edits the user makes reach the model; texts set during a fill are ignored.
  if (!filling_) model_.SetFields(FromQ(name_->text()), FromQ(template_->text()));
}

void QuickSearchDialog::Refill() {
  filling_ = true;
  list_->clear();
  for (const address::NamedEntry& row : model_.Rows())
    list_->addTopLevelItem(new QTreeWidgetItem({ToQ(row.name), ToQ(row.value)}));
  // Restores the model's selection after clear(). filling_ is still set, so the selection handler
  // above does not run Select again.
  if (model_.Selected() >= 0) list_->setCurrentItem(list_->topLevelItem(model_.Selected()));
  name_->setText(ToQ(model_.Name()));
  template_->setText(ToQ(model_.Template()));
  filling_ = false;
}

void QuickSearchDialog::Show(const address::QuickSearchDialogModel::Outcome& outcome) {
  // A zero or empty message means there is nothing to report; otherwise the language pack's text
  // for it is shown with an OK button.
  if (outcome.message)
    ui_.MessageBox(pack_.GetString(outcome.message), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  if (outcome.changed) Refill();
}

void QuickSearchDialog::add() {
  // Sends the texts on screen to the model before it adds, so Add works on exactly what the user
  // sees.
  SyncFields();
  Show(model_.Add());
}

void QuickSearchDialog::update() {
  SyncFields();
  Show(model_.Update());
}

void QuickSearchDialog::remove() {
  // Delete reports no message; the list is redrawn only when the model says a row went.
  if (model_.Delete()) Refill();
}

void QuickSearchDialog::restoreDefaults() {
  // Yes means overwrite is true; No or any other answer means false. The model gets both the
  // answer and the entries read from defaultsFile_, and the list is always redrawn afterwards.
  const bool overwrite = ui_.MessageBox(pack_.GetString(messages::kOverwriteQuestion), platform::MsgButtons::YesNo,
                                        platform::MsgIcon::Question) == platform::MsgAnswer::Yes;
  model_.Default(overwrite, address::ReadQuickSearchEntries(defaultsFile_));
  Refill();
}

}  // namespace tavi::qt
