/*
 * Builds the options sheet from the settings tables: one scrollable page per OptionsPages entry,
 * stacked in a QStackedWidget and listed in a tree whose items store their stack index. BuildPage
 * makes one control per key of a page and records it in fields_, which SyncToModel later walks to
 * write each control's value back into the model. accept syncs first and then lets the model
 * validate; a refusal shows a warning on the refused field's page and keeps the dialog open.
 * Translation runs after controls get their ids, and combo selections and restart marks are
 * applied after translation.
 */
#include "OptionsDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "address/AddressList.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"
#include "platform/FrameUi.h"
#include "commands/MessageId.h"

namespace tavi::qt {

namespace {

using settings::ControlKind;
using settings::KeySpec;
using settings::OptionsPage;

// Dynamic property on a colour button that holds its current value in the packed integer form
// below; SyncToModel reads it back.
constexpr const char* kColourProperty = "taviColour";
constexpr int kTypedUrlGroupId = 1187;

// Red comes from the low byte, green from the next and blue from the third: 0x0080FF gives red
// 255, green 128, blue 0.
QColor FromColourRef(int value) {
  const auto v = static_cast<unsigned>(value);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}
// Inverse of FromColourRef: red 255, green 128, blue 0 packs back to 0x0080FF.
int ToColourRef(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Stores the value on the button and shows it as a bordered 32x14 swatch next to its upper-case
// hex name, for example "#FF8000" for 0x0080FF.
void ShowColour(QPushButton* button, int value) {
  button->setProperty(kColourProperty, value);
  QPixmap swatch(32, 14);
  swatch.fill(FromColourRef(value));
  // The temporary painter draws a one-pixel outline with its default pen and is destroyed at the
  // end of the statement, before the pixmap becomes an icon.
  QPainter(&swatch).drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
  button->setIcon(QIcon(swatch));
  button->setIconSize(swatch.size());
  button->setText(FromColourRef(value).name(QColor::HexRgb).toUpper());
}

}  // namespace

OptionsDialog::OptionsDialog(settings::OptionsDialogModel& model, address::TypedUrlPage* typedUrls,
                             const chrome::LanguagePack& pack, platform::FrameUi& ui, QWidget* parent)
    : QDialog(parent), model_(model), typedUrls_(typedUrls), ui_(ui), pack_(pack) {
  setObjectName(QStringLiteral("OptionsDialog"));
  setWindowTitle(ToQ(pack.GetString(messages::kOptionsCaption)));

  tree_ = new QTreeWidget;
  tree_->setObjectName(QStringLiteral("OptionsPageTree"));
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setMaximumWidth(170);
  stack_ = new QStackedWidget;

  QTreeWidgetItem* parentItem = nullptr;
  for (const settings::OptionsPageInfo& info : settings::OptionsPages()) {
    // The index is taken before the push, so it is both the page's position in stackPages_ and its
    // index in stack_.
    const int index = static_cast<int>(stackPages_.size());
    stackPages_.push_back(info.page);
    QWidget* page = BuildPage(info.page, pack, index);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    stack_->addWidget(scroll);

    const QString caption = ToQ(pack.GetString(info.captionMessage));
    // A page with no parent, or one listed before any top-level page, becomes a top-level item;
    // any other page nests under the most recent top-level page, not under the page that
    // info.parent names.
    QTreeWidgetItem* item = info.parent == OptionsPage::None || !parentItem
                                ? new QTreeWidgetItem(tree_, {caption})
                                : new QTreeWidgetItem(parentItem, {caption});
    item->setData(0, Qt::UserRole, index);
    if (info.parent == OptionsPage::None) parentItem = item;
  }
  tree_->expandAll();
  // The stack follows the tree through the index stored in the item's UserRole data; a null
  // current item leaves the stack unchanged.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (current) stack_->setCurrentIndex(current->data(0, Qt::UserRole).toInt());
  });

  auto* note = new QLabel(ToQ(std::string(settings::kRestartNote)));
  SetControlId(note, settings::kRestartNoteId);
  QDialogButtonBox* buttons = OkCancelButtons(*this);

  auto* body = new QHBoxLayout;
  body->addWidget(tree_);
  body->addWidget(stack_, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(body, 1);
  outer->addWidget(note);
  outer->addWidget(buttons);

  QtDialogTexts sheetTexts(*this);
  // Translating the whole sheet can overwrite the window title, which is why the title is set
  // again from the message.
  pack.TranslateDialog(sheetTexts, std::string(settings::kOptionsSheetSection));
  // A pack's sheet caption may only be a word; the message is the title.
  setWindowTitle(ToQ(pack.GetString(messages::kOptionsCaption)));
  // The restart mark follows the translated labels.
  for (const Field& f : fields_) {
    // Only keys whose page mark asks for a restart get " (*)": a check box in its own text, any
    // other control on its label.
    if (!f.key->page.restart) continue;
    if (auto* check = qobject_cast<QCheckBox*>(f.control)) check->setText(check->text() + QStringLiteral(" (*)"));
    else if (f.label) f.label->setText(f.label->text() + QStringLiteral(" (*)"));
  }
  resize(720, 480);
  // Selecting the General item also switches the stack, both directly and through the
  // currentItemChanged connection.
  ShowPage(OptionsPage::General);
}

QWidget* OptionsDialog::BuildPage(OptionsPage page, const chrome::LanguagePack& pack, int stackIndex) {
  auto* root = new QWidget;
  root->setObjectName(QStringLiteral("OptionsPage%1").arg(static_cast<int>(page)));
  auto* form = new QFormLayout(root);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  // Each key of the page gets one control chosen by its page mark's kind, filled with the model's
  // current value.
  for (const KeySpec* key : settings::PageControls(page)) {
    const settings::PageMark& mark = key->page;
    Field field{key, nullptr, nullptr, stackIndex};
    const QString label = ToQ(std::string(mark.label));
    switch (mark.kind) {
      case ControlKind::Check: {
        auto* box = new QCheckBox(label);
        box->setChecked(model_.Int(*key) != 0);
        field.control = box;
        break;
      }
      case ControlKind::Number:
      case ControlKind::Text: {
        auto* edit = new QLineEdit(ToQ(model_.Text(*key)));
        field.control = edit;
        break;
      }
      case ControlKind::Choice: {
        auto* combo = new QComboBox;
        // Choice and language lists are only filled here; they are selected after the pack has
        // translated the page, at the end of BuildPage.
        for (const std::string& item : settings::OptionsDialogModel::ChoiceItems(*key)) combo->addItem(ToQ(item));
        field.control = combo;
        break;
      }
      case ControlKind::Language: {
        auto* combo = new QComboBox;
        for (const std::string& name : model_.Languages()) combo->addItem(ToQ(name));
        field.control = combo;
        break;
      }
      case ControlKind::Color: {
        auto* button = new QPushButton;
        button->setAutoDefault(false);
        ShowColour(button, model_.Int(*key));
        connect(button, &QPushButton::clicked, this, [this, button] {
          // The picker starts at the button's stored colour; Cancel yields an invalid colour,
          // which leaves the stored value unchanged.
          const QColor chosen = QColorDialog::getColor(FromColourRef(button->property(kColourProperty).toInt()), this);
          if (chosen.isValid()) ShowColour(button, ToColourRef(chosen));
        });
        field.control = button;
        break;
      }
    }
    // The object name is the key's name, and the control id is what the pack's dialog translation
    // matches against.
    field.control->setObjectName(ToQ(std::string(key->key)));
    SetControlId(field.control, mark.controlId);
    // A check box takes the whole row with its own text; every other control gets a buddy label
    // whose id is the control id plus kLabelIdOffset, so id 200 gives a label id of 10200.
    if (mark.kind == ControlKind::Check) {
      form->addRow(field.control);
    } else {
      field.label = new QLabel(label);
      field.label->setBuddy(field.control);
      SetControlId(field.label, mark.controlId + kLabelIdOffset);
      form->addRow(field.label, field.control);
    }
    fields_.push_back(field);
  }
  // The typed-URL group is added only on the Others page and only when a TypedUrlPage was given.
  if (page == OptionsPage::Others && typedUrls_) AddTypedUrlGroup(root);
  // Translates this page with the section of each OptionsPages entry that names it, after all of
  // its controls carry their ids.
  for (const settings::OptionsPageInfo& info : settings::OptionsPages()) {
    if (info.page != page) continue;
    QtDialogTexts texts(*root);
    pack.TranslateDialog(texts, std::string(info.section));
  }
  // The lists select the stored value after a pack may have refilled them.
  for (Field& f : fields_) {
    // fields_ also holds the fields of pages built earlier, so only those with this page's stack
    // index are selected here.
    if (f.stackIndex != stackIndex) continue;
    if (auto* combo = qobject_cast<QComboBox*>(f.control)) {
      combo->setCurrentIndex(f.key->page.kind == ControlKind::Language ? model_.LanguageIndex() : model_.ChoiceIndex(*f.key));
    }
  }
  return root;
}

void OptionsDialog::AddTypedUrlGroup(QWidget* page) {
  auto* group = new QGroupBox(QStringLiteral("Delete Typed URLs"));
  SetControlId(group, kTypedUrlGroupId);
  typedList_ = new QComboBox;
  typedList_->setObjectName(QStringLiteral("TypedUrlList"));
  typedList_->setMinimumContentsLength(16);
  typedList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  auto* remove = new QPushButton(QStringLiteral("Delete"));
  auto* removeAll = new QPushButton(QStringLiteral("Delete All"));
  for (QPushButton* b : {remove, removeAll}) b->setAutoDefault(false);
  SetControlId(typedList_, 1188);
  SetControlId(remove, 1004);
  SetControlId(removeAll, 1190);
  auto* row = new QHBoxLayout(group);
  row->addWidget(typedList_, 1);
  row->addWidget(remove);
  row->addWidget(removeAll);
  static_cast<QFormLayout*>(page->layout())->addRow(group);
  FillTypedUrls();
  // Picking an entry selects it in the model; Delete first re-selects the combo box's current
  // index and then deletes, and both buttons refill the list from the model afterwards.
  connect(typedList_, qOverload<int>(&QComboBox::activated), this, [this](int index) { typedUrls_->Select(index); });
  connect(remove, &QPushButton::clicked, this, [this] {
    typedUrls_->Select(typedList_->currentIndex());
    typedUrls_->Delete();
    FillTypedUrls();
  });
  connect(removeAll, &QPushButton::clicked, this, [this] {
    typedUrls_->DeleteAll();
    FillTypedUrls();
  });
}

void OptionsDialog::FillTypedUrls() {
  // The list is rebuilt from the model's entries and shows the model's selected index; an index of
  // -1 leaves nothing selected.
  typedList_->clear();
  for (const std::string& entry : typedUrls_->Entries()) typedList_->addItem(ToQ(entry));
  typedList_->setCurrentIndex(typedUrls_->Selected());
}

QWidget* OptionsDialog::ControlFor(const KeySpec& key) const {
  // Matches by address, so the key must be the same KeySpec object that PageControls supplied, not
  // an equal copy.
  for (const Field& f : fields_)
    if (f.key == &key) return f.control;
  return nullptr;
}

void OptionsDialog::ShowPage(OptionsPage page) {
  // The iterator visits nested items as well, and the first item whose stored index names the page
  // is selected; a page not in the tree leaves the view unchanged.
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    const int index = (*it)->data(0, Qt::UserRole).toInt();
    if (index >= 0 && index < static_cast<int>(stackPages_.size()) && stackPages_[static_cast<std::size_t>(index)] == page) {
      tree_->setCurrentItem(*it);
      stack_->setCurrentIndex(index);
      return;
    }
  }
}

OptionsPage OptionsDialog::CurrentPage() const {
  const int index = stack_->currentIndex();
  // When the stack has no current widget its index is -1, which gives OptionsPage::None.
  return index >= 0 && index < static_cast<int>(stackPages_.size()) ? stackPages_[static_cast<std::size_t>(index)]
                                                                     : OptionsPage::None;
}

// The static casts rely on BuildPage having made the matching widget type for each kind: check
// box, line edit, combo box, or colour button.
void OptionsDialog::SyncToModel() {
  for (const Field& f : fields_) {
    const KeySpec& key = *f.key;
    switch (key.page.kind) {
      case ControlKind::Check: model_.SetInt(key, static_cast<QCheckBox*>(f.control)->isChecked() ? 1 : 0); break;
      case ControlKind::Number:
      case ControlKind::Text: model_.SetText(key, FromQ(static_cast<QLineEdit*>(f.control)->text())); break;
      case ControlKind::Choice: model_.SelectChoice(key, static_cast<QComboBox*>(f.control)->currentIndex()); break;
      case ControlKind::Language: model_.SelectLanguage(static_cast<QComboBox*>(f.control)->currentIndex()); break;
      case ControlKind::Color: model_.SetInt(key, f.control->property(kColourProperty).toInt()); break;
    }
  }
}

// Returns the text as shown after translation and the restart mark: the label, else the check box
// text, else the untranslated mark label.
QString OptionsDialog::LabelOf(const Field& field) const {
  if (field.label) return field.label->text();
  if (auto* box = qobject_cast<QAbstractButton*>(field.control)) return box->text();
  return ToQ(std::string(field.key->page.label));
}

void OptionsDialog::accept() {
  SyncToModel();
  // The model validates the synced values; an empty result means they were accepted and the dialog
  // closes.
  const std::optional<settings::OptionsRefusal> refusal = model_.Accept();
  if (!refusal) {
    QDialog::accept();
    return;
  }
  // The refused key's field is found, its page shown, a warning naming its shown label displayed,
  // and the control focused with any line-edit text selected; a refusal naming no field keeps the
  // dialog open without a message.
  for (const Field& f : fields_) {
    if (f.key != refusal->key) continue;
    ShowPage(refusal->page);
    ui_.MessageBox(settings::RefusalText(pack_.GetString(messages::kOptionOutOfRange), FromQ(LabelOf(f)), *refusal),
                   platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    f.control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(f.control)) edit->selectAll();
    return;
  }
}

}  // namespace tavi::qt
