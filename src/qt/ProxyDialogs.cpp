/*
 * Provides the proxy management dialogs as thin views over models that hold the rules.
 * ProxyEntryDialog edits one entry's name, address and speed, and its model validates them on OK.
 * SetProxyDialog forwards every user action to SetProxyDialogModel and then refills both lists and
 * the by-pass field from the model. The filling_ flag makes handlers ignore the signals the
 * refills themselves cause. Entries are dragged onto categories through a private MIME format that
 * only the same dialog's entry list can produce. QtProxyDialogs opens each dialog with a parent
 * supplied by a callback.
 */
#include "ProxyDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "NoEditDelegate.h"
#include "QtDialogTexts.h"
#include "QtFileFilter.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"
#include "commands/Menus.h"
#include "platform/FrameUi.h"
#include "proxy/ProxyManager.h"
#include "proxy/ProxyMenus.h"
#include "commands/MessageId.h"

namespace tavi::qt {

using namespace proxyids;

namespace {

proxy::MessageText Messages(const chrome::LanguagePack& pack) {
  // The returned function keeps a reference to pack, so it must not outlive it.
  return [&pack](int number) { return pack.GetString(number); };
}

// A message for a label: the pack writes line breaks as CR LF.
QString LabelText(const std::string& text) {
  QString out = ToQ(text);
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return out;
}

QString WithoutAmpersand(const std::string& text) {
  // Keeps the text before the first tab, or all of it when there is none, and drops every '&':
  // "&Fast\tCtrl+1" gives "Fast".
  QString out = ToQ(text.substr(0, text.find('\t')));
  out.remove(QLatin1Char('&'));
  return out;
}

int RowOf(const QTreeWidget* list, const QTreeWidgetItem* item) {
  // Gives -1 for a null item or one that is not top-level.
  return item ? list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

}  // namespace

// ---------------------------------------------------------------- Proxy Server

ProxyEntryDialog::ProxyEntryDialog(proxy::ProxyEntryDialogModel model, const chrome::LanguagePack& pack,
                                   platform::FrameUi& ui, QWidget* parent)
    : QDialog(parent), model_(std::move(model)), pack_(pack), ui_(ui) {
  setWindowTitle(QStringLiteral("Proxy Server"));
  setObjectName(QStringLiteral("ProxyEntryDialog"));
  auto* nameLabel = new QLabel(QStringLiteral("Proxy Name"));
  auto* serverLabel = new QLabel(QStringLiteral("Proxy Server"));
  auto* speedLabel = new QLabel(QStringLiteral("Proxy Speed"));
  name_ = new QLineEdit(ToQ(model_.name));
  server_ = new QLineEdit(ToQ(model_.address));
  server_->setMinimumWidth(320);
  speed_ = new QComboBox;
  for (const std::string& speed : proxy::SpeedNames(Messages(pack))) speed_->addItem(ToQ(speed));
  // The stored speed is clamped into kSpeedInvalid..kSpeedFaster before it is used as the combo's
  // index.
  speed_->setCurrentIndex(std::clamp(model_.speed, proxy::kSpeedInvalid, proxy::kSpeedFaster));
  SetControlId(nameLabel, kNameLabel);
  SetControlId(name_, kNameEdit);
  SetControlId(serverLabel, kServerLabel);
  SetControlId(server_, kServerEdit);
  SetControlId(speedLabel, kSpeedLabel);
  SetControlId(speed_, kSpeedCombo);
  auto* form = new QFormLayout;
  form->addRow(nameLabel, name_);
  form->addRow(serverLabel, server_);
  form->addRow(speedLabel, speed_);
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, proxy::kProxyEntryDialog);
  // The texts of the entry, not the pack's, whatever the pack gave the fields.
  name_->setText(ToQ(model_.name));
  server_->setText(ToQ(model_.address));
}

// The fields are copied into the model, which decides whether they form a valid entry.
void ProxyEntryDialog::accept() {
  model_.name = FromQ(name_->text());
  model_.address = FromQ(server_->text());
  model_.speed = speed_->currentIndex();
  const proxy::ProxyEntryDialogModel::Outcome outcome = model_.Ok();
  if (!outcome.entry) {
    // On refusal the dialog stays open with the model's message shown, and focus goes to the
    // server field.
    ui_.MessageBox(pack_.GetString(outcome.message), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    server_->setFocus();
    return;
  }
  entry_ = outcome.entry;
  QDialog::accept();
}

std::optional<proxy::ProxyEntry> ProxyEntryDialog::Run(proxy::ProxyEntryDialogModel model,
                                                       const chrome::LanguagePack& pack, platform::FrameUi& ui,
                                                       QWidget* parent) {
  ProxyEntryDialog dialog(std::move(model), pack, ui, parent);
  // An entry comes back only when OK passed validation.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.entry();
}

// ---------------------------------------------------------------- entry and category lists

namespace {

QByteArray ListToken(const ProxyEntryList* list) {
  // The token is this list's address in hex, so a drag from any other list, including another
  // dialog's, never matches it.
  return QByteArray::number(reinterpret_cast<quintptr>(list), 16);
}

}  // namespace

QStringList ProxyEntryList::mimeTypes() const { return {QString::fromLatin1(kMimeType)}; }

QMimeData* ProxyEntryList::mimeData(const QList<QTreeWidgetItem*>& items) const {
  if (items.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  // "<list>:<row>": only this list of this dialog takes it back.
  data->setData(QString::fromLatin1(kMimeType), ListToken(this) + ':' + QByteArray::number(RowOf(this, items.first())));
  return data;
}

std::optional<int> ProxyEntryList::DraggedRow(const QMimeData* data) const {
  if (!data || !data->hasFormat(QString::fromLatin1(kMimeType))) return std::nullopt;
  const QList<QByteArray> parts = data->data(QString::fromLatin1(kMimeType)).split(':');
  bool ok = false;
  const int row = parts.value(1).toInt(&ok);
  // Accepts only exactly two parts, a token equal to this list's, and an integer row inside the
  // list. A missing row part makes toInt fail.
  if (parts.size() != 2 || parts[0] != ListToken(this) || !ok || row < 0 || row >= topLevelItemCount())
    return std::nullopt;
  return row;
}

ProxyCategoryList::ProxyCategoryList(QWidget* parent) : QTreeWidget(parent) {
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(true);
  // With DropOnly the category list takes drops but never starts a drag of its own.
  setDragDropMode(QAbstractItemView::DropOnly);
}

std::optional<int> ProxyCategoryList::DraggedRow(const QDropEvent* event) const {
  // Without an entry source, every drag is refused.
  return entries_ ? entries_->DraggedRow(event->mimeData()) : std::nullopt;
}

void ProxyCategoryList::dragEnterEvent(QDragEnterEvent* event) {
  if (DraggedRow(event)) event->acceptProposedAction();
  else event->ignore();
}

void ProxyCategoryList::dragMoveEvent(QDragMoveEvent* event) {
  // A drop is offered only while the pointer is over a category row.
  if (DraggedRow(event) && itemAt(event->position().toPoint())) event->acceptProposedAction();
  else event->ignore();
}

void ProxyCategoryList::dropEvent(QDropEvent* event) {
  const int category = RowOf(this, itemAt(event->position().toPoint()));
  const std::optional<int> entry = DraggedRow(event);
  if (!entry || category < 0) {
    event->ignore();
    return;
  }
  // The lists never move rows themselves: the model decides.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  // Holding Ctrl at the moment of the drop is passed to the model as the keep flag.
  emit entryDropped(*entry, category, event->modifiers().testFlag(Qt::ControlModifier));
}

// ---------------------------------------------------------------- Set Proxy Server

SetProxyDialog::SetProxyDialog(proxy::SetProxyDialogModel& model, const chrome::LanguagePack& pack,
                               platform::FrameUi& ui, QWidget* parent)
    : QDialog(parent), model_(model), pack_(pack), ui_(ui) {
  setWindowTitle(QStringLiteral("Set Proxy Server"));
  setObjectName(QStringLiteral("SetProxyDialog"));

  help_ = new QLabel;
  help_->setWordWrap(true);
  // Three lines of height are reserved for the help text.
  help_->setMinimumHeight(help_->fontMetrics().lineSpacing() * 3);
  help_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  categories_ = new ProxyCategoryList;
  categories_->setColumnCount(1);
  categories_->setHeaderHidden(true);
  categories_->setRootIsDecorated(false);
  categories_->setSelectionMode(QAbstractItemView::SingleSelection);
  categories_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked |
                               QAbstractItemView::DoubleClicked);
  categories_->setMinimumWidth(140);
  SetControlId(categories_, kCategoryList);

  entries_ = new ProxyEntryList;
  entries_->setColumnCount(3);
  entries_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Proxy"), QStringLiteral("Speed")});
  entries_->setRootIsDecorated(false);
  entries_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  entries_->setSelectionBehavior(QAbstractItemView::SelectRows);
  entries_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  entries_->setDragEnabled(true);
  entries_->setDragDropMode(QAbstractItemView::DragOnly);
  entries_->setContextMenuPolicy(Qt::CustomContextMenu);
  entries_->header()->setStretchLastSection(false);
  entries_->setMinimumWidth(460);
  entries_->setColumnWidth(0, proxy::kNameColumnWidth);
  // The proxy column gets the width left after the slack; eventFilter keeps this true on resize.
  entries_->setColumnWidth(1, entries_->minimumWidth() - proxy::kProxyColumnSlack);
  entries_->setColumnWidth(2, proxy::kSpeedColumnWidth);
  // Only the name is edited in place; the address and speed through the
  // entry dialog and the speed menu.
  entries_->setItemDelegateForColumn(1, new NoEditDelegate(entries_));
  entries_->setItemDelegateForColumn(2, new NoEditDelegate(entries_));
  // The filter watches this list for Resize, and the by-pass field for FocusIn.
  entries_->installEventFilter(this);
  SetControlId(entries_, kEntryList);
  // The category list checks every drag against this entry list.
  categories_->SetEntrySource(entries_);

  byPassLabel_ = new QLabel(QStringLiteral("Do not use proxy server for addresses beginning with: (separate with space)"));
  byPass_ = new QLineEdit;
  byPass_->installEventFilter(this);
  SetControlId(byPassLabel_, kByPassLabel);
  SetControlId(byPass_, kByPassEdit);

  // These texts are defaults; the pack's translation below may replace them.
  QPushButton* categoryNew = Button("New", kCategoryNew);
  QPushButton* categoryDelete = Button("Delete", kCategoryDelete);
  QToolButton* categoryUp = Arrow(Qt::UpArrow, kCategoryUp);
  QToolButton* categoryDown = Arrow(Qt::DownArrow, kCategoryDown);
  QPushButton* entryNew = Button("New", kEntryNew);
  QPushButton* entryUpdate = Button("Update", kEntryUpdate);
  QPushButton* entryDelete = Button("Delete", kEntryDelete);
  QToolButton* entryUp = Arrow(Qt::UpArrow, kEntryUp);
  QToolButton* entryDown = Arrow(Qt::DownArrow, kEntryDown);
  QPushButton* restore = Button("Default", kDefault);

  // Categories.
  connect(categories_, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Selection changes made by a refill are ignored; only the user's reach the model.
    if (filling_) return;
    model_.SelectCategory(CategoryRow());
    RefillEntries();
  });
  connect(categories_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (filling_) return;
    const int row = RowOf(categories_, item);
    // The model may trim or refuse the name, so the row is rewritten with the name it kept.
    model_.RenameCategory(row, FromQ(item->text(0)));
    filling_ = true;  // the name as kept (trimmed, or the old one when refused)
    if (row >= 0) item->setText(0, ToQ(model_.Catalog().categories[static_cast<std::size_t>(row)].name));
    filling_ = false;
  });
  connect(categoryNew, &QPushButton::clicked, this, [this] {
    // NewCategory returns the new row's index; after the refill, that row is put straight into
    // editing so the user can name it.
    const int index = model_.NewCategory();
    RefillCategories();
    RefillEntries();
    if (QTreeWidgetItem* item = categories_->topLevelItem(index)) {
      categories_->setFocus();
      categories_->editItem(item, 0);
    }
  });
  connect(categoryDelete, &QPushButton::clicked, this, [this] {
    // The model asks for confirmation through this callback, and only a Yes answer lets it go
    // ahead; nothing is refilled when it reports no deletion.
    const bool deleted = model_.DeleteCategory([this](int message) {
      return ui_.MessageBox(pack_.GetString(message), platform::MsgButtons::YesNo, platform::MsgIcon::Question) ==
             platform::MsgAnswer::Yes;
    });
    if (!deleted) return;
    RefillCategories();
    RefillEntries();
  });
  connect(categoryUp, &QToolButton::clicked, this, [this] {
    // MoveCategory reports whether anything moved; -1 is up, 1 is down.
    if (model_.MoveCategory(-1)) RefillCategories();
  });
  connect(categoryDown, &QToolButton::clicked, this, [this] {
    if (model_.MoveCategory(1)) RefillCategories();
  });
  connect(categories_, &ProxyCategoryList::entryDropped, this, [this](int entry, int category, bool keep) {
    // A nonzero result is a message number to warn with; the entries are refilled either way.
    if (const int message = model_.DragEntry(entry, category, keep)) Tell(message);
    RefillEntries();
  });

  // Entries.
  connect(entries_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (filling_) return;
    const int row = EntryRow();
    // An empty selection is left alone; otherwise the view is cut down to the single row EntryRow
    // picked, because the model keeps one selected entry.
    if (row < 0) return;
    model_.SelectEntry(row);
    filling_ = true;  // the selection is the model's: one entry
    for (int i = 0; i < entries_->topLevelItemCount(); ++i) entries_->topLevelItem(i)->setSelected(i == row);
    filling_ = false;
  });
  connect(entries_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // Only column 0 is editable, as the other columns have NoEditDelegate.
    if (filling_ || column != 0) return;
    const int row = RowOf(entries_, item);
    model_.RenameEntry(row, FromQ(item->text(0)));
    filling_ = true;
    // The kept name is written back only when the row still lies inside the current category.
    if (const proxy::ProxyCategory* c = model_.Category(); c && row >= 0 && row < static_cast<int>(c->entries.size()))
      item->setText(0, ToQ(c->entries[static_cast<std::size_t>(row)].name));
    filling_ = false;
  });
  connect(entries_, &QTreeWidget::itemDoubleClicked, this, [this] { EditEntry(true); });
  connect(entries_, &QWidget::customContextMenuRequested, this, &SetProxyDialog::ShowSpeedMenu);
  connect(entryNew, &QPushButton::clicked, this, [this] { EditEntry(false); });
  connect(entryUpdate, &QPushButton::clicked, this, [this] { EditEntry(true); });
  connect(entryDelete, &QPushButton::clicked, this, [this] {
    if (model_.DeleteEntry()) RefillEntries();
  });
  connect(entryUp, &QToolButton::clicked, this, [this] {
    if (model_.MoveEntry(-1)) RefillEntries();
  });
  connect(entryDown, &QToolButton::clicked, this, [this] {
    if (model_.MoveEntry(1)) RefillEntries();
  });
  connect(restore, &QPushButton::clicked, this, [this] {
    if (!model_.Category()) return;
    // The user's Yes or No becomes the replace flag for RestoreDefaults.
    const bool replace = ui_.MessageBox(pack_.GetString(messages::kOverwriteQuestion), platform::MsgButtons::YesNo,
                                        platform::MsgIcon::Question) == platform::MsgAnswer::Yes;
    model_.RestoreDefaults(replace);
    RefillEntries();
  });

  // The by-pass list.
  connect(byPass_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.SetByPass(FromQ(text)); });

  auto* categoryButtons = new QHBoxLayout;
  categoryButtons->addWidget(categoryNew);
  categoryButtons->addWidget(categoryDelete);
  categoryButtons->addWidget(categoryUp);
  categoryButtons->addWidget(categoryDown);
  categoryButtons->addStretch();
  auto* left = new QVBoxLayout;
  left->addWidget(categories_, 1);
  left->addLayout(categoryButtons);

  auto* entryButtons = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{entryNew, entryUpdate, entryDelete, entryUp, entryDown})
    entryButtons->addWidget(w);
  entryButtons->addStretch();
  entryButtons->addWidget(restore);
  auto* right = new QVBoxLayout;
  right->addWidget(entries_, 1);
  right->addLayout(entryButtons);

  auto* lists = new QHBoxLayout;
  lists->addLayout(left);
  lists->addLayout(right, 1);

  QDialogButtonBox* buttons = OkCancelButtons(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(help_);
  layout->addLayout(lists, 1);
  layout->addWidget(byPassLabel_);
  layout->addWidget(byPass_);
  layout->addWidget(buttons);

  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, proxy::kSetProxyDialog);
  // The lists are filled after translation so that their contents come from the model.
  RefillCategories();
  RefillEntries();
}

QPushButton* SetProxyDialog::Button(const char* text, int id) {
  auto* button = new QPushButton(QString::fromLatin1(text));
  // With autoDefault off, these buttons do not become the dialog's default when focused, so Enter
  // keeps going to the default button.
  button->setAutoDefault(false);
  SetControlId(button, id);
  return button;
}

QToolButton* SetProxyDialog::Arrow(Qt::ArrowType type, int id) {
  auto* button = new QToolButton;
  button->setArrowType(type);
  SetControlId(button, id);
  return button;
}

int SetProxyDialog::CategoryRow() const {
  const QList<QTreeWidgetItem*> selected = categories_->selectedItems();
  // The result is -1 when no category is selected.
  return selected.isEmpty() ? -1 : RowOf(categories_, selected.first());
}

int SetProxyDialog::EntryRow() const {
  QTreeWidgetItem* current = entries_->currentItem();
  // The current item wins when it is selected; otherwise the first selected item is used, or -1
  // when there is none.
  if (current && current->isSelected()) return RowOf(entries_, current);
  const QList<QTreeWidgetItem*> selected = entries_->selectedItems();
  return selected.isEmpty() ? -1 : RowOf(entries_, selected.first());
}

void SetProxyDialog::RefillCategories() {
  // filling_ stays set through the clear and repopulate so their signals do not reach the model.
  filling_ = true;
  categories_->clear();
  const QIcon serverIcon = style()->standardIcon(QStyle::SP_DriveNetIcon);
  const QIcon webIcon = style()->standardIcon(QStyle::SP_DirLinkIcon);
  for (const proxy::ProxyCategory& c : model_.Catalog().categories) {
    auto* item = new QTreeWidgetItem({ToQ(c.name)});
    item->setIcon(0, c.isWeb ? webIcon : serverIcon);
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDropEnabled);
    categories_->addTopLevelItem(item);
  }
  // topLevelItem gives null for an out-of-range row, including -1, and then no row becomes
  // current.
  if (QTreeWidgetItem* item = categories_->topLevelItem(model_.SelectedCategory())) categories_->setCurrentItem(item);
  filling_ = false;
}

void SetProxyDialog::RefillEntries() {
  filling_ = true;
  entries_->clear();
  const proxy::MessageText message = Messages(pack_);
  if (const proxy::ProxyCategory* c = model_.Category()) {
    for (const proxy::ProxyEntry& e : c->entries) {
      auto* item = new QTreeWidgetItem(
          {ToQ(e.name), ToQ(e.address), ToQ(message(messages::kInvalidSpeed + proxy::ClampSpeed(e.speed)))});
      // Entries can be dragged and renamed but are never drop targets.
      item->setFlags((item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
      entries_->addTopLevelItem(item);
    }
  }
  const std::vector<int>& selected = model_.SelectedEntries();
  if (!selected.empty())
    entries_->setCurrentItem(entries_->topLevelItem(selected.front()), 0, QItemSelectionModel::NoUpdate);
  for (int row : selected)
    if (QTreeWidgetItem* item = entries_->topLevelItem(row)) item->setSelected(true);
  // Every refill also brings the by-pass field's enabled state and text, and the help, up to date.
  byPass_->setEnabled(model_.ByPassEnabled());
  byPass_->setText(ToQ(model_.ByPassText()));
  ShowHelp();
  filling_ = false;
}

void SetProxyDialog::ShowHelp() { help_->setText(LabelText(pack_.GetString(model_.HelpMessage()))); }

void SetProxyDialog::Tell(int message) {
  ui_.MessageBox(pack_.GetString(message), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

void SetProxyDialog::EditEntry(bool update) {
  if (!model_.Category()) return;
  std::optional<proxy::ProxyEntryDialogModel> entryModel =
      update ? model_.EntryDialogForUpdate() : std::optional(model_.EntryDialogForNew());
  if (!entryModel) return;
  const std::optional<proxy::ProxyEntry> entry = ProxyEntryDialog::Run(std::move(*entryModel), pack_, ui_, this);
  if (!entry) return;
  // The list is refilled only when the model accepts the edited entry.
  if (update ? model_.UpdateEntry(*entry) : model_.AddEntry(*entry)) RefillEntries();
}

void SetProxyDialog::ShowSpeedMenu(const QPoint& at) {
  // The menu appears only over a row, and the row is captured when the menu opens.
  const int row = RowOf(entries_, entries_->itemAt(at));
  if (row < 0) return;
  std::vector<commands::MenuItem> items = commands::SpeedMenu().items;
  pack_.TranslateMenu(items, commands::kSpeedMenuSection);
  // The previous menu is freed before a fresh one is built from the translated speed menu; only
  // command items become actions.
  delete speedMenu_;
  speedMenu_ = new QMenu(this);
  for (const commands::MenuItem& item : items) {
    if (item.kind != commands::MenuItem::Kind::Command) continue;
    QAction* action = speedMenu_->addAction(WithoutAmpersand(item.text));
    const int command = item.id;
    connect(action, &QAction::triggered, this, [this, row, command] {
      if (model_.SetEntrySpeedByCommand(row, command)) RefillEntries();
    });
  }
  // popup does not block; the action's handler runs later with the captured row.
  speedMenu_->popup(entries_->viewport()->mapToGlobal(at));
}

bool SetProxyDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == byPass_ && event->type() == QEvent::FocusIn) {
    // Focusing the by-pass field tells the model and swaps the help text.
    model_.FocusByPass();
    ShowHelp();
  } else if (watched == entries_ && event->type() == QEvent::Resize) {
    // The proxy column is the list's width less the slack, but never narrower than 60.
    entries_->setColumnWidth(1, std::max(60, entries_->width() - proxy::kProxyColumnSlack));
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- Select Proxy Category

SelectProxyCategoryDialog::SelectProxyCategoryDialog(const std::vector<std::string>& names, bool offerClean,
                                                     const chrome::LanguagePack& pack, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Select Proxy Category"));
  setObjectName(QStringLiteral("SelectProxyCategoryDialog"));
  combo_ = new QComboBox;
  for (const std::string& name : names) combo_->addItem(ToQ(name));
  // With no names there is no current item, and choice() reports index -1.
  combo_->setCurrentIndex(names.empty() ? -1 : 0);
  combo_->setMinimumWidth(240);
  clean_ = new QCheckBox(QStringLiteral("Clean the proxies in the category first"));
  clean_->setEnabled(offerClean);
  SetControlId(combo_, kCategoryCombo);
  SetControlId(clean_, kCleanFirst);
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(combo_);
  layout->addWidget(clean_);
  layout->addWidget(buttons);
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, proxy::kSelectCategoryDialog);
}

proxy::CategoryChoice SelectProxyCategoryDialog::choice() const {
  // The clean flag counts only when cleaning was offered.
  return proxy::CategoryChoice{combo_->currentIndex(), clean_->isEnabled() && clean_->isChecked()};
}

// ---------------------------------------------------------------- the dialogs of proxy management

QtProxyDialogs::QtProxyDialogs(const chrome::LanguagePack& pack, platform::FrameUi& ui,
                               std::function<QWidget*()> parent)
    : pack_(pack), ui_(ui), parent_(std::move(parent)) {}

// The dialog edits the model as the user works; the result only says whether OK closed it.
bool QtProxyDialogs::RunSetProxy(proxy::SetProxyDialogModel& model) {
  SetProxyDialog dialog(model, pack_, ui_, Parent());
  return dialog.exec() == QDialog::Accepted;
}

std::optional<proxy::CategoryChoice> QtProxyDialogs::SelectCategory(const std::vector<std::string>& names,
                                                                    bool offerClean) {
  SelectProxyCategoryDialog dialog(names, offerClean, pack_, Parent());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}

std::optional<std::string> QtProxyDialogs::ChooseExportFile(const std::string& suggestedName) {
  QFileDialog dialog(Parent());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QtFileFilter(proxy::kListFileFilter));
  // When the chosen name has no suffix, "txt" is appended.
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.selectFile(ToQ(suggestedName));
  // Asks before overwriting (the dialog's default).
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQ(dialog.selectedFiles().first());
}

std::optional<std::string> QtProxyDialogs::ChooseImportFile() {
  const QString file = QFileDialog::getOpenFileName(Parent(), QString(), QString(), QtFileFilter(proxy::kListFileFilter),
                                                    nullptr, QFileDialog::ReadOnly);
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) return std::nullopt;
  return FromQ(file);
}

}  // namespace tavi::qt
