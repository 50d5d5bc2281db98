/*
 * Lets language-pack code set the texts of a Qt dialog by numeric control id. SetControlId tags
 * widgets with the id in a dynamic property, and Find walks all descendants of the root to look
 * one up. The setters turn a UTF-8 string into the Qt text call that matches the widget's kind.
 * OkCancelButtons makes the standard button box with its buttons already tagged 1 and 2.
 */
#include "QtDialogTexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace tavi::qt {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

void SetControlId(QWidget* widget, int id) {
  if (widget) widget->setProperty(QtDialogTexts::kIdProperty, id);
}

QWidget* QtDialogTexts::Find(int id) const {
  // findChildren searches recursively, so controls inside nested layouts and group boxes are found
  // too; the first widget carrying the id wins.
  const QList<QWidget*> widgets = root_.findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    QVariant value = widget->property(kIdProperty);
    bool ok = false;
    // The ok check keeps a property that does not convert to a number from matching id 0.
    if (value.isValid() && value.toInt(&ok) == id && ok) return widget;
  }
  return nullptr;
}

void QtDialogTexts::SetCaption(const std::string& text) { root_.setWindowTitle(FromUtf8(text)); }

bool QtDialogTexts::HasControl(int id) const { return Find(id) != nullptr; }

void QtDialogTexts::SetControlText(int id, const std::string& text) {
  QWidget* widget = Find(id);
  if (!widget) return;
  const QString value = FromUtf8(text);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // A combo box that is not editable has no text of its own and is left as it is.
    if (combo->isEditable()) combo->setEditText(value);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    plain->setPlainText(value);
  } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
    rich->setPlainText(value);
  }
}

void QtDialogTexts::SetComboItems(int id, const std::vector<std::string>& items) {
  auto* combo = qobject_cast<QComboBox*>(Find(id));
  if (!combo) return;
  const int current = combo->currentIndex();
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) texts << FromUtf8(item);
  combo->clear();
  combo->addItems(texts);
  // clear() resets the index, so it is put back when it is still in range. Index 2 stays 2 with
  // five new items; with only two items, the combo keeps the first item, which addItems made
  // current.
  if (current >= 0 && current < combo->count()) combo->setCurrentIndex(current);
}

QDialogButtonBox* OkCancelButtons(QDialog& dialog) {
  // The box is a child of the dialog; the caller still has to place it in a layout.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
  SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace tavi::qt
