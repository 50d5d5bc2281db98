/*
 * Builds the alias dialogs and the URL completion they share. AttachUrlCompletion hangs a
 * completer on a line edit and refills its rows from the suggestion function each time the user
 * edits the text. InputAliasDialog is a two-field form; its static Run shows it modally and
 * returns the pair on OK. SetAliasDialog shows an AliasDialogModel's rows in a two-column tree.
 * New, Update, double-click and Delete change the model first and then rebuild the whole list from
 * it, selecting the affected row again.
 */
#include "AliasDialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"
#include "commands/MessageId.h"

namespace tavi::qt {

using namespace address::ids;

// An empty suggestion function leaves the edit with no completer. The model and the completer are
// children of the edit and go with it.
void AttachUrlCompletion(QLineEdit* edit, UrlSuggest suggest) {
  if (!suggest) return;
  auto* model = new QStringListModel(edit);
  auto* completer = new QCompleter(model, edit);
  // Unfiltered mode shows the rows as given, without Qt filtering them against the text a second
  // time.
  completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer->setWidget(edit);
  // textEdited fires only for user edits, not for setText, so putting in an activated row does not
  // start a new lookup.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, model, completer, suggest](const QString& text) {
    QStringList rows;
    for (const std::string& s : suggest(FromQ(text))) rows << ToQ(s);
    model->setStringList(rows);
    // An empty result hides a popup left open by earlier typing rather than showing an empty one.
    if (rows.isEmpty()) completer->popup()->hide();
    else completer->complete();
  });
  // Picking a row replaces the whole field text with that row.
  QObject::connect(completer, qOverload<const QString&>(&QCompleter::activated), edit,
                   [edit](const QString& text) { edit->setText(text); });
}

InputAliasDialog::InputAliasDialog(const chrome::LanguagePack& pack, const std::string& alias,
                                   const std::string& url, UrlSuggest suggest, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Input Alias"));
  setObjectName(QStringLiteral("InputAliasDialog"));
  auto* aliasLabel = new QLabel(QStringLiteral("Alias:"));
  auto* urlLabel = new QLabel(QStringLiteral("URL:"));
  alias_ = new QLineEdit(ToQ(alias));
  url_ = new QLineEdit(ToQ(url));
  url_->setMinimumWidth(320);
  AttachUrlCompletion(url_, std::move(suggest));
  SetControlId(aliasLabel, kInputAliasLabel);
  SetControlId(alias_, kInputAliasEdit);
  SetControlId(urlLabel, kInputUrlLabel);
  SetControlId(url_, kInputUrlEdit);
  auto* form = new QFormLayout;
  form->addRow(aliasLabel, alias_);
  form->addRow(urlLabel, url_);
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  QtDialogTexts texts(*this);
  // Translation runs after every control has been built and given its control id.
  pack.TranslateDialog(texts, address::kInputAliasDialog);
}

std::string InputAliasDialog::alias() const { return FromQ(alias_->text()); }
std::string InputAliasDialog::url() const { return FromQ(url_->text()); }

std::optional<address::NamedEntry> InputAliasDialog::Run(const chrome::LanguagePack& pack, const std::string& alias,
                                                         const std::string& url, UrlSuggest suggest,
                                                         QWidget* parent) {
  InputAliasDialog dialog(pack, alias, url, std::move(suggest), parent);
  // Any result other than Accepted, closing the window included, counts as Cancel.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The fields are returned as typed; nothing here trims them or checks whether they are empty.
  return address::NamedEntry{dialog.alias(), dialog.url()};
}

SetAliasDialog::SetAliasDialog(address::AliasDialogModel& model, const chrome::LanguagePack& pack,
                               UrlSuggest suggest, QWidget* parent)
    : QDialog(parent), model_(model), pack_(pack), suggest_(std::move(suggest)) {
  setWindowTitle(QStringLiteral("Set URL Alias"));
  setObjectName(QStringLiteral("SetAliasDialog"));
  list_ = new QTreeWidget;
  list_->setColumnCount(2);
  // Only the alias header comes from the language pack; the URL header is fixed.
  list_->setHeaderLabels({ToQ(pack.GetString(messages::kAlias)), QStringLiteral("URL")});
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setColumnWidth(0, 60);
  list_->setMinimumWidth(420);
  SetControlId(list_, kAliasList);
  auto* add = new QPushButton(QStringLiteral("New"));
  auto* update = new QPushButton(QStringLiteral("Update"));
  auto* remove = new QPushButton(QStringLiteral("Delete"));
  SetControlId(add, kAliasNew);
  SetControlId(update, kAliasUpdate);
  SetControlId(remove, kAliasDelete);
  connect(add, &QPushButton::clicked, this, [this] { Edit(false); });
  connect(update, &QPushButton::clicked, this, [this] { Edit(true); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { Edit(true); });
  connect(remove, &QPushButton::clicked, this, [this] {
    // With nothing selected, -1 goes to model_.Delete, and its result alone decides whether the
    // list is rebuilt.
    const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
    // The same index stays selected, clamped to the new last row: deleting index 4 of five rows
    // leaves four, and min(4, 3) selects index 3; deleting the only row gives -1, so nothing is
    // selected.
    if (model_.Delete(row)) Refill(std::min(row, static_cast<int>(model_.Rows().size()) - 1));
  });
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  auto* side = new QVBoxLayout;
  side->addWidget(add);
  side->addWidget(update);
  side->addWidget(remove);
  side->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  // -1 fills the list with no row selected.
  Refill(-1);
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, address::kSetAliasDialog);
}

// The tree is rebuilt from the model each time, so list indices always match model row indices; a
// select out of range leaves no row selected.
void SetAliasDialog::Refill(int select) {
  list_->clear();
  for (const address::NamedEntry& row : model_.Rows())
    list_->addTopLevelItem(new QTreeWidgetItem({ToQ(row.name), ToQ(row.value)}));
  if (select >= 0 && select < list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(select));
}

void SetAliasDialog::Edit(bool update) {
  const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  // Update with no selection does nothing, while New starts from an empty name and address.
  if (update && row < 0) return;
  // row came from a list built from model_.Rows(), so it is a valid index here.
  const address::NamedEntry prefill = update ? model_.Rows()[static_cast<size_t>(row)] : address::NamedEntry{};
  const std::optional<address::NamedEntry> input =
      InputAliasDialog::Run(pack_, prefill.name, prefill.value, suggest_, this);
  if (!input) return;
  // The model decides whether the input is taken. On success Update reselects its row and New
  // selects the last row.
  if (update ? model_.Update(row, input->name, input->value) : model_.New(input->name, input->value))
    Refill(update ? row : static_cast<int>(model_.Rows().size()) - 1);
}

}  // namespace tavi::qt
