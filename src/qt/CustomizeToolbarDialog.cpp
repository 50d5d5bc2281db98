/*
 * Binds a toolbar customizing dialog to a ToolbarCustomizeModel built from the saved layout and
 * display options. The model owns both button lists and their selections, and the list widgets
 * only mirror it. Each arrange button calls a model operation; when that operation reports a
 * change, Refresh rebuilds both lists and every button's enabled state from the model. Apply
 * copies the combo boxes and check box into the model, has it save through Ok, and writes the
 * result back into the options.
 */
#include "CustomizeToolbarDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "ToolIcons.h"
#include "chrome/LanguagePack.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::qt {

CustomizeToolbarDialog::CustomizeToolbarDialog(settings::IniDocument& settings, settings::Options& options,
                                               const chrome::LanguagePack& language, QWidget* parent)
    : QDialog(parent), settings_(settings), options_(options), language_(language) {
  setObjectName(QStringLiteral("CustomizeToolbarDialog"));
  setWindowTitle(QStringLiteral("Customize Toolbar"));
  // The model takes copies of the options here, and the widgets below start from the model's
  // values, not from options_.
  model_ = std::make_unique<chrome::ToolbarCustomizeModel>(
      chrome::ReadToolbarLayout(settings_), chrome::TextModeFromOption(options_.textLabel), options_.smallToolbar != 0,
      options_.colorIcon != 0);

  available_ = new QListWidget;
  available_->setObjectName(QStringLiteral("Available"));
  current_ = new QListWidget;
  current_->setObjectName(QStringLiteral("Current"));
  for (QListWidget* list : {available_, current_}) {
    list->setIconSize(QSize(24, 24));
    list->setMinimumSize(200, 260);
  }
  add_ = new QPushButton(QStringLiteral(">>"));
  remove_ = new QPushButton(QStringLiteral("<<"));
  up_ = new QPushButton(QStringLiteral("Move Up"));
  down_ = new QPushButton(QStringLiteral("Move Down"));
  text_ = new QComboBox;
  text_->addItems({QStringLiteral("No text labels"), QStringLiteral("Show text labels"),
                   QStringLiteral("Selective text on right")});
  // The combo rows must stay in the text mode enum's order, because the index is cast to and from
  // it here and in Apply.
  text_->setCurrentIndex(static_cast<int>(model_->textMode));
  icons_ = new QComboBox;
  icons_->addItems({QStringLiteral("Big Icons"), QStringLiteral("Small Icons")});
  icons_->setCurrentIndex(model_->smallIcons ? 1 : 0);
  color_ = new QCheckBox(QStringLiteral("Use Color Icons"));
  color_->setChecked(model_->colorIcons);
  // The colour check box stays hidden, yet Apply still reads it, so the model's starting value is
  // written back unchanged.
  color_->hide();

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Available Toolbar Buttons")), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Current Toolbar Buttons")), 0, 2);
  grid->addWidget(available_, 1, 0);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(add_);
  middle->addWidget(remove_);
  middle->addStretch();
  grid->addLayout(middle, 1, 1);
  grid->addWidget(current_, 1, 2);
  auto* side = new QVBoxLayout;
  side->addStretch();
  side->addWidget(up_);
  side->addWidget(down_);
  side->addStretch();
  grid->addLayout(side, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Text options:")), 2, 0);
  grid->addWidget(text_, 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("Icon options:")), 3, 0);
  grid->addWidget(icons_, 3, 2);
  grid->addWidget(color_, 4, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Selection changes go to the model because Add, Remove and the moves act on the model's
  // selection, not on the widgets'.
  connect(available_, &QListWidget::currentRowChanged, this, [this](int row) {
    model_->SelectAvailable(row);
  });
  // The selected current row decides what can be removed or moved, so those three buttons are
  // updated at once.
  connect(current_, &QListWidget::currentRowChanged, this, [this](int row) {
    model_->SelectCurrent(row);
    remove_->setEnabled(model_->CanRemove());
    up_->setEnabled(model_->CanMoveUp());
    down_->setEnabled(model_->CanMoveDown());
  });
  // Each operation returns false when nothing changed; the lists are then left untouched.
  connect(add_, &QPushButton::clicked, this, [this] { if (model_->Add()) Refresh(); });
  connect(remove_, &QPushButton::clicked, this, [this] { if (model_->Remove()) Refresh(); });
  connect(up_, &QPushButton::clicked, this, [this] { if (model_->MoveUp()) Refresh(); });
  connect(down_, &QPushButton::clicked, this, [this] { if (model_->MoveDown()) Refresh(); });
  // A double click on a row acts like the arrow button next to it: into the current list from the
  // available one, or out of the current list.
  connect(available_, &QListWidget::itemDoubleClicked, add_, &QPushButton::click);
  connect(current_, &QListWidget::itemDoubleClicked, remove_, &QPushButton::click);

  // Translation runs only after every widget exists, so the language pack can reach the dialog's
  // texts; Refresh comes last and fills the lists in that language.
  QtDialogTexts texts(*this);
  language_.TranslateDialog(texts, "DIALOG_CUSTOMIZE");
  Refresh();
}

CustomizeToolbarDialog::~CustomizeToolbarDialog() = default;

void CustomizeToolbarDialog::Refresh() {
  // Rebuilds one list from model indexes and restores its selected row; the same code serves both
  // lists.
  const auto fill = [this](QListWidget* list, const std::vector<int>& items, int selected) {
    // Signals are blocked while the list is rebuilt, so clear and setCurrentRow do not feed row
    // changes back into the model's selection.
    const QSignalBlocker block(list);
    list->clear();
    for (int index : items) {
      auto* item = new QListWidgetItem;
      // kEnd gets an empty row and the separator index gets the language pack's separator text;
      // any other index is a position in ToolbarButtons, which supplies its caption and a 24-pixel
      // icon.
      if (index == chrome::ToolbarCustomizeModel::kEnd) {
        item->setText(QString());
      } else if (index == chrome::kToolbarSeparatorIndex) {
        item->setText(ToQ(language_.GetString(messages::kSeparator)));
      } else {
        item->setText(ToQ(chrome::ButtonCaption(language_, index)));
        item->setIcon(DrawToolImage(chrome::ToolbarButtons()[static_cast<std::size_t>(index)].image, 24, false));
      }
      // Each row keeps its model index in UserRole, although the model is told of selections by
      // row number.
      item->setData(Qt::UserRole, index);
      list->addItem(item);
    }
    list->setCurrentRow(selected);
  };
  fill(available_, model_->Available(), model_->AvailableSelection());
  fill(current_, model_->Current(), model_->CurrentSelection());
  add_->setEnabled(model_->CanAdd());
  remove_->setEnabled(model_->CanRemove());
  up_->setEnabled(model_->CanMoveUp());
  down_->setEnabled(model_->CanMoveDown());
}

// The widgets are copied into the model before Ok, so the saved result includes them. The options
// are then set from the returned result rather than from the widgets, so whatever Ok settles on is
// what the options hold.
chrome::CustomizeResult CustomizeToolbarDialog::Apply() {
  model_->textMode = chrome::TextModeFromOption(text_->currentIndex());
  model_->smallIcons = icons_->currentIndex() == 1;
  model_->colorIcons = color_->isChecked();
  const chrome::CustomizeResult result = model_->Ok(settings_);
  options_.textLabel = static_cast<int>(result.textMode);
  options_.smallToolbar = result.smallIcons ? 1 : 0;
  options_.colorIcon = result.colorIcons ? 1 : 0;
  return result;
}

}  // namespace tavi::qt
