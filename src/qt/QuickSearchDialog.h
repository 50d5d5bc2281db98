#pragma once
#include <QDialog>
#include <string>

#include "address/DialogModels.h"

class QLineEdit;
class QTreeWidget;

namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::platform {
class FrameUi;
}

namespace tavi::qt {

// "Quick Search List": short names and their search-address templates.
class QuickSearchDialog : public QDialog {
  Q_OBJECT
 public:
  // `defaultsFile` is the list store whose "QuickSearch" section the
  // Default button reads.
  QuickSearchDialog(address::QuickSearchDialogModel& model, const chrome::LanguagePack& pack, platform::FrameUi& ui,
                    std::string defaultsFile, QWidget* parent = nullptr);
  QTreeWidget* list() const { return list_; }
  QLineEdit* name() const { return name_; }
  QLineEdit* searchTemplate() const { return template_; }
  void add();
  void update();
  void remove();
  void restoreDefaults();

 private:
  void Refill();
  void Show(const address::QuickSearchDialogModel::Outcome& outcome);
  void SyncFields();

  address::QuickSearchDialogModel& model_;
  const chrome::LanguagePack& pack_;
  platform::FrameUi& ui_;
  std::string defaultsFile_;
  QTreeWidget* list_;
  QLineEdit* name_;
  QLineEdit* template_;
  bool filling_ = false;
};

}  // namespace tavi::qt
