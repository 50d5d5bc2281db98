/*
 * Builds a modal dialog that edits a FilterSheet across tabs. Popup List and Content Filter are
 * always shown; Popup Sites and Ad Lists appear only when the sheet has them. Each tab ties a
 * QListWidget to a FilterListPage model through a Page record. Widget signals send selection,
 * in-place edits, check states, insertions and deletions to the model straight away, and Fill
 * rebuilds the list from the model's rows. The four switch check boxes are copied into the sheet
 * only in accept, so Cancel leaves those flags as they were, even though list edits have already
 * reached the model.
 */
#include "FilterSheetDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "chrome/LanguagePack.h"
#include "commands/MessageId.h"

namespace tavi::qt {
namespace {

// The explicit length means the whole string is converted, even when it contains null bytes.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QCheckBox* CheckBox(const char* text, int id, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromLatin1(text), parent);
  box->setChecked(checked);
  // The numeric id is how a language pack finds this control when it translates the page.
  SetControlId(box, id);
  return box;
}

// Translates one page and names its tab: the page title message, or the
// pack's "Caption" of the page's section.
void TranslatePage(QTabWidget& tabs, QWidget& page, const chrome::LanguagePack& pack, int titleMessage,
                   std::string_view section) {
  // The title message is set first, so TranslateDialog can replace it with the section's Caption;
  // addTab then reads whichever title is left.
  page.setWindowTitle(FromUtf8(pack.GetString(titleMessage)));
  QtDialogTexts texts(page);
  pack.TranslateDialog(texts, std::string(section));
  tabs.addTab(&page, page.windowTitle());
}

}  // namespace

FilterSheetDialog::FilterSheetDialog(filter::FilterSheet& sheet, const chrome::LanguagePack& pack, QWidget* parent)
    : QDialog(parent), sheet_(sheet) {
  setWindowTitle(FromUtf8(pack.GetString(messages::kFilterSheetCaption)));
  pages_ = new QTabWidget(this);

  // The model pointer must be set before MakeListPage, because MakeListPage calls Fill, which
  // reads the rows at once; the pointers go into sheet_, so the sheet must outlive the dialog.
  popup_.model = &sheet_.popupList();
  // Created without a parent; MakeListPage puts it inside the page widget.
  auto* popupSwitches = new QWidget;
  auto* popupSwitchLayout = new QVBoxLayout(popupSwitches);
  popupSwitchLayout->setContentsMargins(0, 0, 0, 0);
  duplicates_ = CheckBox("Filter Duplicated URL", kDuplicatesId, sheet_.filterDuplicates, popupSwitches);
  autoFilter_ = CheckBox("Auto Filter Popup Windows(All Windows)", kAutoFilterId, sheet_.autoFilter, popupSwitches);
  popupListOn_ = CheckBox("Filter Popup Windows in Following List(All Windows)", kPopupListOnId,
                          sheet_.filterListed, popupSwitches);
  popupSwitchLayout->addWidget(duplicates_);
  popupSwitchLayout->addWidget(autoFilter_);
  popupSwitchLayout->addWidget(popupListOn_);
  QWidget* popupPage =
      MakeListPage(popup_, QStringLiteral("The URLs of popup windows to automatically close. (Can use *)"),
                   kPopupLabelId, kPopupListId, kPopupInsertId, kPopupEditId, kPopupDeleteId, popupSwitches);

  content_.model = &sheet_.contentList();
  auto* contentSwitches = new QWidget;
  auto* contentSwitchLayout = new QVBoxLayout(contentSwitches);
  contentSwitchLayout->setContentsMargins(0, 0, 0, 0);
  contentOn_ = CheckBox("Enable Content Filter(All Windows)", kContentOnId, sheet_.contentFilter, contentSwitches);
  contentSwitchLayout->addWidget(contentOn_);
  QWidget* contentPage =
      MakeListPage(content_, QStringLiteral("The URLs of the advertisement, images to filter. (Can use *)"),
                   kContentLabelId, kContentListId, kContentInsertId, kContentEditId, kContentDeleteId,
                   contentSwitches);

  // Tabs appear in the order they are added: Popup List, Content Filter, then whichever optional
  // pages exist.
  TranslatePage(*pages_, *popupPage, pack, messages::kPopupList,
                filter::FilterSheet::kPopupPageSection);
  TranslatePage(*pages_, *contentPage, pack, messages::kContentFilter,
                filter::FilterSheet::kContentPageSection);

  // Subscribed ad lists: one address per row, fetched daily while the
  // content filter is on.
  if (sheet_.hasPopupSites()) {
    // When a page is not built, its Page keeps a null list, and accept skips it.
    popupSites_.model = &sheet_.popupSites();
    auto* note = new QLabel(QStringLiteral("Pages of these sites may open popup windows: neither the automatic "
                                           "filter nor the popup list refuses them. A site also covers the "
                                           "names under it."));
    note->setWordWrap(true);
    SetControlId(note, kSitesNoteId);
    QWidget* sitesPage = MakeListPage(popupSites_, QStringLiteral("Sites (for example www.example.com):"),
                                      kSitesLabelId, kSitesListId, kSitesInsertId, kSitesEditId, kSitesDeleteId,
                                      note);
    sitesPage->setObjectName(QStringLiteral("PopupSitesPage"));
    TranslatePage(*pages_, *sitesPage, pack, messages::kPopupSitesPage,
                  filter::FilterSheet::kPopupSitesPageSection);
  }

  if (sheet_.hasAdLists()) {
    adLists_.model = &sheet_.adLists();
    // With checkable set, Fill gives every row a check box, and each check toggle reaches
    // SetChecked.
    adLists_.checkable = true;
    auto* note = new QLabel(QStringLiteral("Lists in the ad-block list format are fetched once a day and "
                                           "applied with the content filter. A list whose box is cleared is "
                                           "kept but neither applied nor fetched."));
    note->setWordWrap(true);
    SetControlId(note, kAdListsNoteId);
    QWidget* adPage = MakeListPage(adLists_, QStringLiteral("The addresses of the ad lists to subscribe to (http, https):"),
                                   kAdListsLabelId, kAdListsListId, kAdListsInsertId, kAdListsEditId,
                                   kAdListsDeleteId, note);
    adPage->setObjectName(QStringLiteral("AdListsPage"));
    TranslatePage(*pages_, *adPage, pack, messages::kAdListsPage,
                  filter::FilterSheet::kAdListsPageSection);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &FilterSheetDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FilterSheetDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);
  resize(520, 440);
}

QWidget* FilterSheetDialog::MakeListPage(Page& page, const QString& label, int labelId, int listId, int insertId,
                                         int editId, int deleteId, QWidget* switches) {
  auto* widget = new QWidget;
  auto* text = new QLabel(label, widget);
  SetControlId(text, labelId);
  page.list = new QListWidget(widget);
  // Single selection matches the model, where Select takes at most one row.
  page.list->setSelectionMode(QAbstractItemView::SingleSelection);
  page.list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  SetControlId(page.list, listId);
  Fill(page);

  auto* insert = new QPushButton(QStringLiteral("Insert"), widget);
  auto* edit = new QPushButton(QStringLiteral("Edit"), widget);
  auto* remove = new QPushButton(QStringLiteral("Delete"), widget);
  SetControlId(insert, insertId);
  SetControlId(edit, editId);
  SetControlId(remove, deleteId);
  // Keeps a focused Insert, Edit or Delete from acting as the default button, so Enter does not
  // press it.
  for (QPushButton* b : {insert, edit, remove}) b->setAutoDefault(false);

  // A pointer to the Page member, which lives as long as the dialog; each connection uses this as
  // context, so it ends when the dialog is destroyed.
  Page* p = &page;
  connect(page.list, &QListWidget::currentRowChanged, this, [p](int row) {
    // A row of -1, for example after clear or when nothing is current, is passed to the model as
    // no selection.
    p->model->Select(row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row)));
  });
  connect(page.list, &QListWidget::itemChanged, this, [p](QListWidgetItem* item) {
    const int row = p->list->row(item);
    // A row below zero means the item is no longer in this list, so nothing is sent.
    if (row < 0) return;
    p->model->FinishEdit(static_cast<std::size_t>(row), item->text().toStdString());
    // itemChanged fires for check toggles as well as text edits, so every change pushes both the
    // text and the check state.
    if (p->checkable) p->model->SetChecked(static_cast<std::size_t>(row), item->checkState() == Qt::Checked);
  });
  connect(insert, &QPushButton::clicked, this, [this, p] {
    // Insert returns the new row's index; the list is rebuilt, and that row is scrolled into view
    // and opened for editing.
    const std::size_t row = p->model->Insert();
    Fill(*p);
    if (QListWidgetItem* item = p->list->item(static_cast<int>(row))) {
      p->list->scrollToItem(item);
      p->list->editItem(item);
    }
  });
  connect(edit, &QPushButton::clicked, this, [p] {
    // The model picks the row to edit; nothing happens when it names none or the row has no item.
    if (const std::optional<std::size_t> row = p->model->EditTarget())
      if (QListWidgetItem* item = p->list->item(static_cast<int>(*row))) p->list->editItem(item);
  });
  connect(remove, &QPushButton::clicked, this, [this, p] {
    // The list is rebuilt only when the model reports that a row was deleted.
    if (p->model->DeleteSelected()) Fill(*p);
  });

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(insert);
  buttonRow->addWidget(edit);
  buttonRow->addWidget(remove);
  auto* layout = new QVBoxLayout(widget);
  switches->setParent(widget);
  layout->addWidget(switches);
  layout->addWidget(text);
  layout->addWidget(page.list);
  layout->addLayout(buttonRow);
  return widget;
}

void FilterSheetDialog::Fill(Page& page) {
  // Blocking signals stops clear, new items and setCurrentRow from firing itemChanged or
  // currentRowChanged, which would echo the model's own rows and selection back into it.
  const QSignalBlocker block(page.list);
  page.list->clear();
  for (std::size_t i = 0; i < page.model->rows().size(); ++i) {
    auto* item = new QListWidgetItem(FromUtf8(page.model->rows()[i]), page.list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (page.checkable) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(page.model->checked(i) ? Qt::Checked : Qt::Unchecked);
    }
  }
  const std::optional<std::size_t> selected = page.model->selected();
  // A current row of -1 leaves the list with no current item.
  page.list->setCurrentRow(selected ? static_cast<int>(*selected) : -1);
}

// Commits an open editor through the delegate's commitData, which updates the item; the
// itemChanged handler then calls FinishEdit before the flags are copied.
void FilterSheetDialog::accept() {
  // An edit still open is finished as typed.
  for (Page* p : {&popup_, &content_, &adLists_, &popupSites_})
    if (p->list == nullptr) continue;
    else if (QWidget* editor = p->list->indexWidget(p->list->currentIndex())) emit p->list->itemDelegate()->commitData(editor);
  // The switches are written back only here, so a Cancelled dialog never changes them.
  sheet_.filterDuplicates = duplicates_->isChecked();
  sheet_.autoFilter = autoFilter_->isChecked();
  sheet_.filterListed = popupListOn_->isChecked();
  sheet_.contentFilter = contentOn_->isChecked();
  QDialog::accept();
}

bool FilterSheetDialog::Run(filter::FilterSheet& sheet, const chrome::LanguagePack& pack, QWidget* parent) {
  FilterSheetDialog dialog(sheet, pack, parent);
  // exec blocks until OK or Cancel closes the dialog, which is destroyed when Run returns.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace tavi::qt
