/*
 * Qt dialogs and choosers for favorites and groups, each bound to a model from the favorites
 * layer. The Add to Favorite and URL in Group dialogs edit a copy of their model, write every
 * keystroke or folder change back into it, and enable OK from the model's OkEnabled; Run copies
 * the copy back only on OK. The folder chooser reads each folder's subfolders lazily, the first
 * time the folder is expanded or walked through. Organize Groups sends every button, selection,
 * rename and drop to an OrganizeGroupsModel, then rebuilds its lists from the model, with filling_
 * muting the signals that the rebuild raises. The file choosers wrap QFileDialog, with filters
 * converted from "Name|patterns|" strings.
 */
#include "FavoritesDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FavoritesMenus.h"
#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "address/Completion.h"
#include "chrome/LanguagePack.h"
#include "commands/CommandId.h"
#include "commands/CommandTable.h"
#include "commands/Menus.h"
#include "favorites/FavoritesTree.h"
#include "favorites/FileOps.h"
#include "favorites/FolderListing.h"
#include "favorites/FolderTree.h"
#include "platform/FrameUi.h"
#include "commands/MessageId.h"

namespace tavi::qt {

using namespace favorites_dialog_ids;

namespace {

// kPathRole holds an item's full folder path with a trailing "/"; kFilledRole marks items whose
// subfolders were already read, so Fill reads each folder at most once.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kFilledRole = Qt::UserRole + 2;
// Converted by QtFilters; because the name already contains "(", it becomes the Qt filter
// unchanged.
constexpr const char* kGroupFilesFilter = "Group Files (*.cgp)|*.cgp|";

// The command's translated main-menu text, used as a file dialog's caption.
QString CommandTitle(const chrome::LanguagePack& pack, commands::CommandId id) {
  return CommandText(pack, commands::ToInt(id), commands::kMainMenuSection);
}

// "Name|*.a;*.b|...||" as Qt name filters.
QStringList QtFilters(const std::string& filter) {
  // Each parsed filter becomes one Qt name filter. A name with "(" is used as is; otherwise its
  // patterns are appended, so "Pages" with "*.htm" and "*.html" gives "Pages (*.htm *.html)".
  QStringList out;
  for (const address::FileFilter& f : address::ParseFileFilter(filter)) {
    QStringList patterns;
    for (const std::string& p : f.patterns) patterns << ToQ(p);
    const QString name = ToQ(f.name);
    out << (name.contains(QLatin1Char('(')) ? QStringLiteral("%1").arg(name)
                                            : QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' '))));
  }
  return out;
}

// The HTML pair of the browse filter (message 1201), then every file.
QString BookmarkFilters(const chrome::LanguagePack& pack) {
  // Only the first and the last parsed filters are kept: three filters give "first;;third", one
  // gives just that one, none gives an empty string.
  const QStringList all = QtFilters(pack.GetString(messages::kBrowseFilter));
  QStringList out;
  if (!all.isEmpty()) out << all.front();
  if (all.size() > 1) out << all.back();
  return out.join(QStringLiteral(";;"));
}

}  // namespace

// A one-item menu holding the command's built-in text (empty when the id is unknown) is translated
// by the pack, then trimmed: "&Import and Export...\tCtrl+I" becomes "Import and Export".
QString CommandText(const chrome::LanguagePack& pack, int id, const std::string& menuSection) {
  const commands::CommandDescriptor* d = commands::FindCommand(id);
  std::vector<commands::MenuItem> items{commands::MenuItem::Command(id, d ? std::string(d->menuText) : std::string())};
  pack.TranslateMenu(items, menuSection);
  QString text = ToQ(items.front().text);
  text = text.section(QLatin1Char('\t'), 0, 0);
  text.remove(QLatin1Char('&'));
  if (text.endsWith(QLatin1String("..."))) text.chop(3);
  return text;
}

// --- FavoritesFolderChooser ---------------------------------------------

FavoritesFolderChooser::FavoritesFolderChooser(const std::string& root, bool showHidden, const std::string& rootText,
                                               QWidget* parent)
    : QTreeWidget(parent), root_(favorites::WithSlash(root)), showHidden_(showHidden) {
  setHeaderHidden(true);
  setColumnCount(1);
  // The root is the only top-level item; Select, Chosen and AddFavoriteDialog::Update all rely on
  // it being item 0.
  auto* top = new QTreeWidgetItem({ToQ(rootText)});
  top->setIcon(0, FavoriteIcons::Folder());
  top->setData(0, kPathRole, ToQ(root_));
  // ShowIndicator lets an unread folder show an expand arrow before its children are known; Fill
  // switches this off for folders found to have none.
  top->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  addTopLevelItem(top);
  // Connected before the root is expanded, so the setExpanded below already fills the root's first
  // level.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Fill(item); });
  top->setExpanded(true);
  setCurrentItem(top);
}

void FavoritesFolderChooser::Fill(QTreeWidgetItem* item) {
  // Marked before reading, so a folder that cannot be read is not tried again on the next
  // expansion.
  if (item->data(0, kFilledRole).toBool()) return;
  item->setData(0, kFilledRole, true);
  const std::string path = FromQ(item->data(0, kPathRole).toString());
  for (const favorites::FolderTreeEntry& e :
       favorites::ReadFolderTree(path, favorites::FileTypeFilter(""), showHidden_)) {
    // Files are skipped; only folders become children, each again with an arrow until it is itself
    // filled.
    if (!e.isFolder) continue;
    auto* child = new QTreeWidgetItem(item, {ToQ(e.name)});
    child->setIcon(0, FavoriteIcons::Folder());
    child->setData(0, kPathRole, ToQ(e.path));
    child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* FavoritesFolderChooser::FindChild(QTreeWidgetItem* parent, const std::string& path) {
  // Filling first lets Select walk into folders the user never expanded. Paths are compared whole,
  // trailing "/" included.
  Fill(parent);
  for (int i = 0; i < parent->childCount(); ++i)
    if (FromQ(parent->child(i)->data(0, kPathRole).toString()) == path) return parent->child(i);
  return nullptr;
}

void FavoritesFolderChooser::Select(const std::string& folder) {
  QTreeWidgetItem* item = topLevelItem(0);
  const std::string target = favorites::WithSlash(folder);
  // A folder outside the root changes nothing and keeps the current item.
  if (target.compare(0, root_.size(), root_) != 0) return;
  // Walk down one element at a time.
  std::size_t at = root_.size();
  // With root "/f/" and folder "/f/a/b", target is "/f/a/b/": the first slash after index 3 gives
  // child "/f/a/", the next gives "/f/a/b/", then at reaches the end. A missing child makes item
  // null, and the selection stays unchanged.
  while (item && at < target.size()) {
    const std::size_t slash = target.find('/', at);
    if (slash == std::string::npos) break;
    item->setExpanded(true);
    item = FindChild(item, target.substr(0, slash + 1));
    at = slash + 1;
  }
  if (item) {
    setCurrentItem(item);
    scrollToItem(item);
  }
}

std::string FavoritesFolderChooser::Chosen() const {
  const QTreeWidgetItem* item = currentItem();
  // Falls back to root_ when the tree has no current item.
  return item ? FromQ(item->data(0, kPathRole).toString()) : root_;
}

// --- AddFavoriteDialog -----------------------------------------------------

AddFavoriteDialog::AddFavoriteDialog(favorites::AddFavoriteDialogModel& model, const std::string& root,
                                     bool showHidden, const chrome::LanguagePack& pack, QWidget* parent)
    : QDialog(parent), model_(model), root_(root) {
  setWindowTitle(QStringLiteral("Add to Favorite"));
  setObjectName(QStringLiteral("AddFavoriteDialog"));
  name_ = new QLineEdit;
  url_ = new QLineEdit;
  folder_ = new QLineEdit;
  folder_->setReadOnly(true);
  url_->setMinimumWidth(340);
  SetControlId(name_, kNameEdit);
  SetControlId(url_, kUrlEdit);
  SetControlId(folder_, kFolderEdit);
  // The root item's caption is the pack's Favorites string; Update shows it in the folder edit
  // when the chosen folder is the root.
  folders_ = new FavoritesFolderChooser(root, showHidden, pack.GetString(messages::kFavorites));
  folders_->setMinimumHeight(160);
  auto* form = new QFormLayout;
  form->addRow(new QLabel(QStringLiteral("Name:")), name_);
  form->addRow(new QLabel(QStringLiteral("URL:")), url_);
  form->addRow(new QLabel(QStringLiteral("Folder:")), folder_);
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(folders_, 1);
  layout->addWidget(buttons);
  QtDialogTexts texts(*this);
  // Translation runs after all controls exist, so every control that carries an id gets its text.
  pack.TranslateDialog(texts, kAddFavoriteSection);
  // The translation may write into the edits: they show the model's values.
  name_->setText(ToQ(model_.name));
  url_->setText(ToQ(model_.url));
  // An empty model folder selects the root.
  folders_->Select(model_.folder.empty() ? root : model_.folder);
  // Connected only after the edits and the tree are set, so setup does not run Update; the single
  // call below then syncs the model and OK.
  connect(name_, &QLineEdit::textChanged, this, &AddFavoriteDialog::Update);
  connect(url_, &QLineEdit::textChanged, this, &AddFavoriteDialog::Update);
  connect(folders_, &QTreeWidget::currentItemChanged, this, &AddFavoriteDialog::Update);
  Update();
  name_->selectAll();
  name_->setFocus();
}

void AddFavoriteDialog::Update() {
  // All three fields are copied on every change, so the model always matches the screen when the
  // dialog closes.
  model_.name = FromQ(name_->text());
  model_.url = FromQ(url_->text());
  model_.folder = folders_->Chosen();
  const std::string relative = favorites::RelativeFolder(root_, model_.folder);
  // The folder edit shows the chosen path relative to the root, or the root item's caption when
  // that relative path is empty.
  folder_->setText(relative.empty() ? folders_->topLevelItem(0)->text(0) : ToQ(relative));
  ok_->setEnabled(model_.OkEnabled());
}

bool AddFavoriteDialog::Run(favorites::AddFavoriteDialogModel& model, const std::string& root, bool showHidden,
                            const chrome::LanguagePack& pack, QWidget* parent) {
  // The dialog edits a copy; Cancel or closing leaves the caller's model untouched.
  favorites::AddFavoriteDialogModel edited = model;
  AddFavoriteDialog dialog(edited, root, showHidden, pack, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  model = edited;
  return true;
}

// --- GroupUrlDialog --------------------------------------------------------

GroupUrlDialog::GroupUrlDialog(favorites::GroupUrlDialogModel& model, const chrome::LanguagePack& pack,
                               UrlSuggest suggest, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(QStringLiteral("URL in Group"));
  setObjectName(QStringLiteral("GroupUrlDialog"));
  name_ = new QLineEdit;
  url_ = new QLineEdit;
  url_->setMinimumWidth(340);
  SetControlId(name_, kNameEdit);
  SetControlId(url_, kUrlEdit);
  AttachUrlCompletion(url_, std::move(suggest));
  auto* form = new QFormLayout;
  form->addRow(new QLabel(QStringLiteral("Name:")), name_);
  form->addRow(new QLabel(QStringLiteral("URL:")), url_);
  QDialogButtonBox* buttons = OkCancelButtons(*this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, kGroupUrlSection);
  name_->setText(ToQ(model_.name));
  url_->setText(ToQ(model_.url));
  // The same pattern as AddFavoriteDialog::Update: every edit is copied into the model, then OK is
  // enabled or disabled from OkEnabled.
  auto update = [this] {
    model_.name = FromQ(name_->text());
    model_.url = FromQ(url_->text());
    ok_->setEnabled(model_.OkEnabled());
  };
  connect(name_, &QLineEdit::textChanged, this, update);
  connect(url_, &QLineEdit::textChanged, this, update);
  // Run once so OK starts in the right state; focus then goes to the name when it is empty,
  // otherwise to the address.
  update();
  (model_.name.empty() ? name_ : url_)->setFocus();
}

bool GroupUrlDialog::Run(favorites::GroupUrlDialogModel& model, const chrome::LanguagePack& pack, UrlSuggest suggest,
                         QWidget* parent) {
  // Copy-on-accept, as in AddFavoriteDialog::Run.
  favorites::GroupUrlDialogModel edited = model;
  GroupUrlDialog dialog(edited, pack, std::move(suggest), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  model = edited;
  return true;
}

// --- Organize Groups ---------------------------------------------------------

GroupDropList::GroupDropList(QWidget* parent) : QListWidget(parent) {
  setAcceptDrops(true);
  // The built-in drop indicator is off; Highlight colours the target item instead.
  setDropIndicatorShown(false);
}

void GroupDropList::Highlight(QListWidgetItem* item) {
  // Repeated drag moves over the same item cost nothing. The old item's background is cleared
  // before the new one is coloured, so at most one item is highlighted.
  if (highlighted_ == item) return;
  if (highlighted_) highlighted_->setBackground(QBrush());
  highlighted_ = item;
  if (highlighted_) highlighted_->setBackground(palette().brush(QPalette::Highlight).color().lighter(160));
}

void GroupDropList::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry a member row are taken; other drags are refused at entry.
  if (event->mimeData()->hasFormat(QLatin1String(GroupMemberList::kMimeType))) event->acceptProposedAction();
  else event->ignore();
}

void GroupDropList::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasFormat(QLatin1String(GroupMemberList::kMimeType))) {
    event->ignore();
    return;
  }
  // Over empty space, itemAt gives null: the highlight is cleared and the move refused.
  QListWidgetItem* target = itemAt(event->position().toPoint());
  Highlight(target);
  if (target) event->acceptProposedAction();
  else event->ignore();
}

void GroupDropList::dragLeaveEvent(QDragLeaveEvent* event) {
  Highlight(nullptr);
  QListWidget::dragLeaveEvent(event);
}

void GroupDropList::dropEvent(QDropEvent* event) {
  // Cleared first, so no item stays coloured even when the drop is refused below.
  Highlight(nullptr);
  QListWidgetItem* target = itemAt(event->position().toPoint());
  bool ok = false;
  // The member is the decimal row written by GroupMemberList::mimeData; text that does not parse
  // is refused.
  const int member = event->mimeData()->data(QLatin1String(GroupMemberList::kMimeType)).toInt(&ok);
  if (!target || !ok) {
    event->ignore();
    return;
  }
  // Ctrl held makes the drop a copy, otherwise a move; the callback gets the member row, the
  // target group's row and that choice.
  const bool copy = event->modifiers().testFlag(Qt::ControlModifier);
  event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
  if (dropped) dropped(member, row(target), copy);
}

GroupMemberList::GroupMemberList(QWidget* parent) : QTreeWidget(parent) {
  setDragEnabled(true);
  // DragOnly: members can be dragged out but nothing can be dropped on this list.
  setDragDropMode(QAbstractItemView::DragOnly);
}

QStringList GroupMemberList::mimeTypes() const { return {QLatin1String(kMimeType)}; }

QMimeData* GroupMemberList::mimeData(const QList<QTreeWidgetItem*>& items) const {
  if (items.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  // Only the first dragged item's top-level row travels, as decimal text.
  data->setData(QLatin1String(kMimeType), QByteArray::number(indexOfTopLevelItem(items.front())));
  return data;
}

OrganizeGroupsDialog::OrganizeGroupsDialog(favorites::OrganizeGroupsModel& model, Deps deps, QWidget* parent)
    : QDialog(parent), model_(model), d_(std::move(deps)) {
  setWindowTitle(QStringLiteral("Organize Groups"));
  setObjectName(QStringLiteral("OrganizeGroupsDialog"));
  groups_ = new GroupDropList;
  // Groups are renamed in place with the edit key or a click on the selected item; the edit ends
  // in itemChanged, handled by GroupItemChanged.
  groups_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  SetControlId(groups_, kGroupsList);
  members_ = new GroupMemberList;
  members_->setColumnCount(2);
  members_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("URL")});
  members_->setColumnWidth(0, 100);
  members_->setRootIsDecorated(false);
  members_->setSelectionBehavior(QAbstractItemView::SelectRows);
  members_->setMinimumWidth(380);
  SetControlId(members_, kMembersList);

  auto* newGroup = new QPushButton(QStringLiteral("New Group"));
  auto* delGroup = new QPushButton(QStringLiteral("Del Group"));
  auto* insert = new QPushButton(QStringLiteral("Insert"));
  auto* update = new QPushButton(QStringLiteral("Update"));
  auto* remove = new QPushButton(QStringLiteral("Delete"));
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setDefault(true);
  SetControlId(newGroup, kNewGroup);
  SetControlId(delGroup, kDeleteGroup);
  SetControlId(insert, kInsert);
  SetControlId(update, kUpdate);
  SetControlId(remove, kDeleteMember);
  SetControlId(close, kClose);
  auto* spin = new QWidget;
  // The two arrows share one container, so the pair carries one control id and sits as a single
  // block beside the members.
  SetControlId(spin, kSpin);
  up_ = new QToolButton(spin);
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(spin);
  down_->setArrowType(Qt::DownArrow);
  auto* spinLayout = new QVBoxLayout(spin);
  spinLayout->setContentsMargins(0, 0, 0, 0);
  spinLayout->setSpacing(0);
  spinLayout->addWidget(up_);
  spinLayout->addWidget(down_);

  auto* left = new QVBoxLayout;
  left->addWidget(groups_, 1);
  auto* groupButtons = new QHBoxLayout;
  groupButtons->addWidget(newGroup);
  groupButtons->addWidget(delGroup);
  left->addLayout(groupButtons);
  auto* right = new QVBoxLayout;
  auto* membersRow = new QHBoxLayout;
  membersRow->addWidget(members_, 1);
  membersRow->addWidget(spin, 0, Qt::AlignVCenter);
  right->addLayout(membersRow, 1);
  auto* memberButtons = new QHBoxLayout;
  memberButtons->addWidget(insert);
  memberButtons->addWidget(update);
  memberButtons->addWidget(remove);
  memberButtons->addStretch();
  memberButtons->addWidget(close);
  right->addLayout(memberButtons);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right, 2);

  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(newGroup, &QPushButton::clicked, this, [this] {
    // The model gives the new group's index; after both lists are rebuilt, its name is opened for
    // editing at once.
    const std::size_t at = model_.NewGroup();
    RefillGroups();
    RefillMembers();
    if (QListWidgetItem* item = groups_->item(static_cast<int>(at))) {
      groups_->scrollToItem(item);
      groups_->editItem(item);
    }
  });
  connect(delGroup, &QPushButton::clicked, this, &OrganizeGroupsDialog::DeleteGroup);
  connect(insert, &QPushButton::clicked, this, [this] { EditMember(false); });
  connect(update, &QPushButton::clicked, this, [this] { EditMember(true); });
  connect(members_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    const int row = members_->indexOfTopLevelItem(item);
    // The row is checked against the model, so an item the model does not have opens nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= model_.members().size()) return;
    if (d_.openWindow) d_.openWindow(model_.members()[static_cast<std::size_t>(row)].address);
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    // Each member action changes the model first and then rebuilds the members list, which
    // re-reads the selection and the Insert state.
    model_.DeleteMember();
    RefillMembers();
  });
  connect(up_, &QToolButton::clicked, this, [this] {
    model_.MoveMember(-1);
    RefillMembers();
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    model_.MoveMember(1);
    RefillMembers();
  });
  connect(groups_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Rebuilds clear the list and set the current row, which emits this signal; filling_ keeps
    // those emissions from reaching the model. A row of -1 clears the selection.
    if (filling_) return;
    model_.SelectGroup(row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row)));
    RefillMembers();
  });
  connect(groups_, &QListWidget::itemChanged, this, &OrganizeGroupsDialog::GroupItemChanged);
  connect(members_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (filling_) return;
    const int row = item ? members_->indexOfTopLevelItem(item) : -1;
    model_.SelectMember(row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row)));
  });
  groups_->dropped = [this](int member, int group, bool copy) {
    // A negative row from either list is ignored; the members list is rebuilt only when the model
    // reports a change.
    if (member < 0 || group < 0) return;
    if (model_.DropMember(static_cast<std::size_t>(member), static_cast<std::size_t>(group), copy)) RefillMembers();
  };

  QtDialogTexts texts(*this);
  // Translated before the first fill, so the texts apply to the controls' final state.
  d_.language.TranslateDialog(texts, kOrganizeGroupsSection);
  RefillGroups();
  RefillMembers();
}

QPushButton* OrganizeGroupsDialog::button(int controlId) const {
  // The first push button whose id property matches, or null; RefillMembers uses it to enable or
  // disable Insert.
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->property(QtDialogTexts::kIdProperty).toInt() == controlId) return b;
  return nullptr;
}

void OrganizeGroupsDialog::RefillGroups() {
  // filling_ covers clear, addItem and setCurrentRow, whose signals would otherwise reach the
  // model as user actions.
  filling_ = true;
  groups_->clear();
  const std::vector<std::string>& names = model_.groups();
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto* item = new QListWidgetItem(ToQ(names[i]));
    // Every group is checkable for the startup tick and editable for renaming; the ticks come from
    // the model.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setCheckState(model_.IsTicked(i) ? Qt::Checked : Qt::Unchecked);
    groups_->addItem(item);
  }
  if (auto shown = model_.selectedGroup()) groups_->setCurrentRow(static_cast<int>(*shown));
  filling_ = false;
}

void OrganizeGroupsDialog::RefillMembers() {
  filling_ = true;
  members_->clear();
  for (const favorites::GroupMember& m : model_.members())
    members_->addTopLevelItem(new QTreeWidgetItem({ToQ(m.name), ToQ(m.address)}));
  if (auto selected = model_.selectedMember()) {
    // The selection comes back from the model, so it survives the rebuild.
    QTreeWidgetItem* item = members_->topLevelItem(static_cast<int>(*selected));
    members_->setCurrentItem(item);
    members_->scrollToItem(item);
  }
  if (QPushButton* insert = button(kInsert)) insert->setEnabled(model_.InsertEnabled());
  filling_ = false;
}

void OrganizeGroupsDialog::GroupItemChanged(QListWidgetItem* item) {
  // itemChanged fires both for a tick and for a rename, and also while the list is rebuilt; those
  // rebuild emissions are ignored.
  if (filling_) return;
  const int row = groups_->row(item);
  if (row < 0) return;
  const std::size_t group = static_cast<std::size_t>(row);
  const bool ticked = item->checkState() == Qt::Checked;
  // The tick is toggled only when it differs from the model, so a rename alone does not flip it.
  if (ticked != model_.IsTicked(group)) model_.ToggleTick(group);
  const std::string text = FromQ(item->text());
  // The bound check covers rows the model does not hold.
  if (group < model_.groups().size() && text != model_.groups()[group]) model_.RenameGroup(group, text);
  // The list shows what the model holds: a failed rename keeps the old name,
  // and ticking one group unticks the one before.
  filling_ = true;
  // setText and setCheckState emit itemChanged again; filling_ stops that from re-entering.
  for (int i = 0; i < groups_->count(); ++i) {
    QListWidgetItem* it = groups_->item(i);
    const std::size_t g = static_cast<std::size_t>(i);
    if (g >= model_.groups().size()) continue;
    if (it->text() != ToQ(model_.groups()[g])) it->setText(ToQ(model_.groups()[g]));
    const Qt::CheckState state = model_.IsTicked(g) ? Qt::Checked : Qt::Unchecked;
    if (it->checkState() != state) it->setCheckState(state);
  }
  filling_ = false;
}

void OrganizeGroupsDialog::EditMember(bool update) {
  std::optional<favorites::GroupUrlDialogModel> entered;
  // Update starts from what the model offers for the selected member, and returns when it offers
  // nothing; Insert starts from an empty entry and only while InsertEnabled holds.
  if (update) {
    entered = model_.UpdateDialog();
    if (!entered) return;
  } else {
    if (!model_.InsertEnabled()) return;
    entered = favorites::GroupUrlDialogModel{};
  }
  // Uses the injected runner when set, otherwise the plain dialog with no address suggestions.
  const bool ok = d_.runGroupUrl ? d_.runGroupUrl(*entered) : GroupUrlDialog::Run(*entered, d_.language, {}, this);
  // Cancel, or an entry still failing OkEnabled, leaves the model unchanged; the list is rebuilt
  // only when the model accepts the entry.
  if (!ok || !entered->OkEnabled()) return;
  if (update ? model_.Update(*entered) : model_.Insert(*entered)) RefillMembers();
}

void OrganizeGroupsDialog::DeleteGroup() {
  if (!model_.selectedGroup()) return;
  // Deleting asks Yes or No first; any answer other than Yes stops.
  if (d_.frameUi.MessageBox(d_.language.GetString(messages::kDeleteGroupQuestion), platform::MsgButtons::YesNo,
                            platform::MsgIcon::Error) != platform::MsgAnswer::Yes)
    return;
  if (!model_.DeleteSelectedGroup()) return;
  RefillGroups();
  RefillMembers();
}

bool OrganizeGroupsDialog::Run(favorites::OrganizeGroupsModel& model, Deps deps, QWidget* parent) {
  // Unlike the other dialogs' Run, this one edits the caller's model directly, so changes stay
  // even when the dialog is rejected; the result only says whether Close was used.
  OrganizeGroupsDialog dialog(model, std::move(deps), parent);
  return dialog.exec() == QDialog::Accepted;
}

// --- File choosers -------------------------------------------------------------

std::optional<std::string> ChooseGroupFile(const std::string& groupsFolder, QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The default suffix is added when the typed name has none, so "work" is saved as "work.cgp".
  dialog.setDefaultSuffix(QStringLiteral("cgp"));
  dialog.setDirectory(ToQ(groupsFolder));
  dialog.setNameFilters(QtFilters(kGroupFilesFilter));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQ(dialog.selectedFiles().front());
}

std::optional<favorites::BookmarkFileRequest> ChooseBookmarkImport(const chrome::LanguagePack& pack,
                                                                  const std::string& folder, QWidget* parent) {
  // An open dialog starting in the home folder, captioned with the Import command's text; an empty
  // name means cancelled.
  const QString file = QFileDialog::getOpenFileName(parent, CommandTitle(pack, commands::CommandId::ImportFavorites),
                                                    QDir::homePath(), BookmarkFilters(pack), nullptr,
                                                    QFileDialog::ReadOnly);
  if (file.isEmpty()) return std::nullopt;
  return favorites::BookmarkFileRequest{FromQ(file), folder};
}

std::optional<favorites::BookmarkFileRequest> ChooseBookmarkExport(const chrome::LanguagePack& pack,
                                                                  const std::string& folder, QWidget* parent) {
  // A save dialog proposing "bookmarks.html" in the home folder, with "html" added to names typed
  // without a suffix.
  QFileDialog dialog(parent, CommandTitle(pack, commands::CommandId::ExportFavorites));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("html"));
  dialog.setDirectory(QDir::homePath());
  dialog.selectFile(QStringLiteral("bookmarks.html"));
  dialog.setNameFilter(BookmarkFilters(pack));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return favorites::BookmarkFileRequest{FromQ(dialog.selectedFiles().front()), folder};
}

}  // namespace tavi::qt
