/*
 * Builds the External Utilities Manager over a UtilityManagerDialogModel, which holds the rows,
 * the selected row and the edit fields; the widgets only mirror it. Each widget change goes to the
 * model (SyncFields, RowChanged, the button handlers), and after a change the model accepts,
 * Refill rebuilds the list and ShowFields copies the model's fields back. The filling_ flag is
 * raised while the dialog writes widgets itself, so the signals those writes fire do not feed back
 * into the model. UtilityIcon finds a program's icon, and QtUtilityUi runs the dialog modally and
 * drops the utilities menu.
 */
#include "UtilityManagerDialog.h"

#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "MenuBuilder.h"
#include "NoEditDelegate.h"
#include "QtDialogTexts.h"
#include "QtFileFilter.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"

namespace tavi::qt {

using namespace utilityids;

UtilityManagerDialog::UtilityManagerDialog(system::UtilityManagerDialogModel& model, const chrome::LanguagePack& pack,
                                           QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(QStringLiteral("External Utilities Manager"));
  setObjectName(QStringLiteral("UtilityManagerDialog"));
  list_ = new QTreeWidget;
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Command")});
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  list_->setItemDelegateForColumn(1, new NoEditDelegate(list_));  // only the name is edited in place
  list_->setColumnWidth(0, system::kNameColumnWidth);
  list_->header()->setStretchLastSection(true);
  list_->setMinimumWidth(440);
  SetControlId(list_, kList);

  auto* nameLabel = new QLabel(QStringLiteral("Name:"));
  auto* commandLabel = new QLabel(QStringLiteral("Command:"));
  name_ = new QLineEdit;
  command_ = new QLineEdit;
  auto* browse = new QPushButton(QStringLiteral("..."));
  browse->setAutoDefault(false);
  start_ = new QCheckBox(QStringLiteral("Start with Tavi"));
  close_ = new QCheckBox(QStringLiteral("Close with Tavi"));
  auto* add = new QPushButton(QStringLiteral("Add..."));
  auto* modify = new QPushButton(QStringLiteral("Modify"));
  auto* remove = new QPushButton(QStringLiteral("Delete"));
  for (QPushButton* b : {add, modify, remove}) b->setAutoDefault(false);
  auto* up = new QToolButton;
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton;
  down->setArrowType(Qt::DownArrow);
  SetControlId(nameLabel, kNameLabel);
  SetControlId(name_, kNameEdit);
  SetControlId(commandLabel, kCommandLabel);
  SetControlId(command_, kCommandEdit);
  SetControlId(browse, kBrowse);
  SetControlId(start_, kStartWith);
  SetControlId(close_, kCloseWith);
  SetControlId(add, kAdd);
  SetControlId(modify, kModify);
  SetControlId(remove, kDelete);
  SetControlId(up, kUp);
  SetControlId(down, kDown);

  // Refill's clear and setCurrentItem also fire this signal; filling_ keeps them from reselecting
  // in the model. An empty selection is passed on as -1.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (filling_) return;
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    model_.Select(selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.first()));
    ShowFields();
  });
  connect(list_, &QTreeWidget::itemChanged, this, &UtilityManagerDialog::RowChanged);
  // Every keystroke or toggle writes all four fields at once, so the model's fields match what the
  // widgets show except while ShowFields is writing them.
  for (QLineEdit* edit : {name_, command_}) connect(edit, &QLineEdit::textChanged, this, [this] { SyncFields(); });
  for (QCheckBox* box : {start_, close_}) connect(box, &QCheckBox::toggled, this, [this] { SyncFields(); });
  connect(add, &QPushButton::clicked, this, [this] {
    // The fields are pushed once more before each model action so it acts on the visible values; a
    // false answer from the model leaves the list untouched.
    SyncFields();
    if (!model_.Add()) return;
    Refill();
    ShowFields();
  });
  connect(modify, &QPushButton::clicked, this, [this] {
    SyncFields();
    if (model_.Modify()) Refill();
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    if (model_.Delete()) Refill();
  });
  // Move(-1) is one row up and Move(1) one row down; Refill then reselects the model's selected
  // row at its new place.
  connect(up, &QToolButton::clicked, this, [this] {
    if (model_.Move(-1)) Refill();
  });
  connect(down, &QToolButton::clicked, this, [this] {
    if (model_.Move(1)) Refill();
  });
  // A chooser set with SetProgramChooser replaces the file dialog. An empty path means nothing was
  // chosen and nothing changes; otherwise the model takes the program and ShowFields shows
  // whatever fields it filled from it.
  connect(browse, &QPushButton::clicked, this, [this] {
    QString path;
    if (choose_) {
      path = choose_();
    } else {
      QString selected = LastQtFileFilter(system::kProgramFileFilter);
      path = QFileDialog::getOpenFileName(this, QString(), QString(), QtFileFilter(system::kProgramFileFilter), &selected);
    }
    if (path.isEmpty()) return;
    SyncFields();
    model_.ProgramChosen(FromQ(path));
    ShowFields();
  });

  auto* fields = new QGridLayout;
  fields->addWidget(nameLabel, 0, 0);
  fields->addWidget(name_, 0, 1, 1, 2);
  fields->addWidget(commandLabel, 1, 0);
  fields->addWidget(command_, 1, 1);
  fields->addWidget(browse, 1, 2);
  auto* flags = new QHBoxLayout;
  flags->addWidget(start_);
  flags->addWidget(close_);
  flags->addStretch();
  fields->addLayout(flags, 2, 1, 1, 2);

  // The spin control beside the list.
  auto* spin = new QVBoxLayout;
  spin->setSpacing(0);
  spin->addWidget(up);
  spin->addWidget(down);
  spin->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(spin);

  auto* actions = new QHBoxLayout;
  actions->addWidget(add);
  actions->addWidget(modify);
  actions->addWidget(remove);
  actions->addStretch();

  QDialogButtonBox* buttons = OkCancelButtons(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(fields);
  layout->addLayout(actions);
  layout->addWidget(buttons);

  // Texts are translated once the controls exist and carry their ids, before the first fill.
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, system::kUtilityDialog);
  Refill();
  ShowFields();
}

// Rebuilds every row from the model; the check box in column 0 shows "start with", and the
// editable flag allows renaming in place.
void UtilityManagerDialog::Refill() {
  filling_ = true;
  list_->clear();
  for (const system::Utility& u : model_.Rows()) {
    auto* item = new QTreeWidgetItem({ToQ(u.name), ToQ(u.command)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setCheckState(0, u.startWith ? Qt::Checked : Qt::Unchecked);
    list_->addTopLevelItem(item);
  }
  // topLevelItem answers nullptr for -1 or an index past the end, so no row is made current then.
  if (QTreeWidgetItem* item = list_->topLevelItem(model_.Selected())) list_->setCurrentItem(item);
  filling_ = false;
}

void UtilityManagerDialog::ShowFields() {
  // Without filling_, setting the name would call SyncFields with the new name and the old
  // command, overwriting the model's command before it is shown.
  filling_ = true;
  const system::UtilityManagerDialogModel::Fields& f = model_.CurrentFields();
  name_->setText(ToQ(f.name));
  command_->setText(ToQ(f.command));
  start_->setChecked(f.startWith);
  close_->setChecked(f.closeWith);
  filling_ = false;
}

void UtilityManagerDialog::SyncFields() {
  if (filling_) return;
  model_.SetFields({FromQ(name_->text()), FromQ(command_->text()), start_->isChecked(), close_->isChecked()});
}

// itemChanged fires for both the check box and the text of column 0, so each is compared with the
// model to find what changed. Example: unchecking row 2 whose startWith was true calls
// SetStartWith(2, false).
void UtilityManagerDialog::RowChanged(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0) return;
  const int row = list_->indexOfTopLevelItem(item);
  // Rows missing from the model are ignored.
  if (row < 0 || row >= static_cast<int>(model_.Rows().size())) return;
  const system::Utility& before = model_.Rows()[static_cast<std::size_t>(row)];
  const bool checked = item->checkState(0) == Qt::Checked;
  if (checked != before.startWith) {
    model_.SetStartWith(row, checked);
    // The selected row's fields show the same flag, so that Modify keeps it.
    if (row == model_.Selected()) {
      system::UtilityManagerDialogModel::Fields f = model_.CurrentFields();
      f.startWith = checked;
      model_.SetFields(f);
      ShowFields();
    }
  }
  if (item->text(0) != ToQ(model_.Rows()[static_cast<std::size_t>(row)].name)) {
    model_.Rename(row, FromQ(item->text(0)));
    // Writing the kept name back raises itemChanged again; filling_ makes RowChanged ignore it.
    filling_ = true;  // the name as kept: trimmed, or the command for a blank one
    item->setText(0, ToQ(model_.Rows()[static_cast<std::size_t>(row)].name));
    filling_ = false;
  }
}

QIcon UtilityIcon(const std::string& program) {
  if (program.empty()) return {};
  const QString text = ToQ(program);
  // Text with a slash is taken as a path; a bare name is searched on the executable path, and
  // findExecutable answers an empty string when it is not found.
  const QString path = text.contains(QLatin1Char('/')) ? text : QStandardPaths::findExecutable(text);
  const QFileInfo file(path);
  if (path.isEmpty() || !file.exists()) return {};
  const QIcon themed = QIcon::fromTheme(file.fileName());
  if (!themed.isNull()) return themed;
  return QFileIconProvider().icon(file);
}

// The builder is made once and owned here; the destructor deletes it.
QtUtilityUi::QtUtilityUi(Deps deps) : d_(std::move(deps)), builder_(new MenuBuilder(d_.router, d_.context)) {}

QtUtilityUi::~QtUtilityUi() {
  // The QPointer is null when the menu is already gone, and deleting a null pointer does nothing.
  delete menu_.data();
  delete builder_;
}

bool QtUtilityUi::RunManagerDialog(system::UtilityManagerDialogModel& model) {
  UtilityManagerDialog dialog(model, d_.pack, d_.parent ? d_.parent() : nullptr);
  // Runs modally; only OK answers true.
  return dialog.exec() == QDialog::Accepted;
}

void QtUtilityUi::DropUtilitiesMenu(const std::vector<commands::MenuItem>& items) {
  // Each drop deletes the previous menu first, so at most one dropped menu exists at a time.
  delete menu_.data();
  QWidget* button = d_.utilitiesButton ? d_.utilitiesButton() : nullptr;
  menu_ = new QMenu(button ? button->window() : nullptr);
  builder_->Fill(menu_.data(), commands::Menu{items});
  // The menu opens at the button's bottom-left corner, or at the mouse when there is no button.
  menu_->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

}  // namespace tavi::qt
