/*
 * Declares the Set Shortcuts dialog, which edits a ShortcutsDialogModel it holds by reference. The
 * accessors expose its key combo, URL field and list, and Refill redraws the list from the model's
 * rows.
 */
#pragma once
#include <QDialog>

#include "AliasDialogs.h"
#include "address/DialogModels.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

// "Set Shortcuts": the addresses of F2 ... F12.
class ShortcutsDialog : public QDialog {
  Q_OBJECT
 public:
  ShortcutsDialog(address::ShortcutsDialogModel& model, const chrome::LanguagePack& pack, UrlSuggest suggest,
                  QWidget* parent = nullptr);
  QComboBox* keys() const { return keys_; }
  QLineEdit* url() const { return url_; }
  QTreeWidget* list() const { return list_; }

 private:
  void Refill();
  address::ShortcutsDialogModel& model_;
  QTreeWidget* list_;
  QComboBox* keys_;
  QLineEdit* url_;
};

}  // namespace tavi::qt
