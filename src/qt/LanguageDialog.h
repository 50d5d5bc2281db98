#pragma once
#include <QDialog>

#include "chrome/LanguageDialogModel.h"

class QListWidget;

namespace tavi::qt {

// The start-up language dialog ("Please Select Language"): a list with
// "English" first and every language pack after it. OK without a selection
// says "You must select a language" and stays open; OK loads the selected
// language; Cancel (or closing the window) chooses English. The dialog's texts
// are translated from the pack's "DIALOG_LANGUAGE" section (list 1000, OK 1,
// Cancel 2).
class LanguageDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kListId = 1000;

  explicit LanguageDialog(chrome::LanguagePack& pack, QWidget* parent = nullptr);

  // Shows the dialog modally until the user has chosen.
  static void ChooseLanguage(chrome::LanguagePack& pack, QWidget* parent = nullptr);

  void accept() override;
  void reject() override;

 private:
  chrome::LanguageDialogModel model_;
  QListWidget* list_ = nullptr;
};

}  // namespace tavi::qt
