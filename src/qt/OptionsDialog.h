#pragma once
#include <QDialog>
#include <vector>

#include "settings/OptionsDialog.h"

class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::platform {
class FrameUi;
}
namespace tavi::address {
class TypedUrlPage;
}
class QComboBox;

namespace tavi::qt {

// The options sheet: the page tree on the left, the chosen page on the right,
// the note of the options that need a restart, OK and Cancel. Every control
// is made from a key's page mark and edits the model; OK hands the values to
// the model, which may refuse a typed number (the field is named in a
// message box and the dialog stays open on its page).
//
// Control ids for the language pack: a check box carries the key's id; the
// label of any other control carries the id + kLabelIdOffset and the control
// itself the id (a list's items: the id + "C"). The page "Others" also holds
// the group "Delete Typed URLs": the list 1188, "Delete" 1004 and
// "Delete All" 1190, editing `typedUrls` (when given).
class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kLabelIdOffset = 10000;

  OptionsDialog(settings::OptionsDialogModel& model, address::TypedUrlPage* typedUrls,
                const chrome::LanguagePack& pack, platform::FrameUi& ui, QWidget* parent = nullptr);

  // The widget that edits a key (a check box, line edit, combo box or colour
  // button), nullptr when no page shows it.
  QWidget* ControlFor(const settings::KeySpec& key) const;
  // Shows a page; its tree item becomes the current one.
  void ShowPage(settings::OptionsPage page);
  settings::OptionsPage CurrentPage() const;
  QTreeWidget* pageTree() const { return tree_; }
  QComboBox* typedUrlList() const { return typedList_; }

  void accept() override;

 private:
  struct Field {
    const settings::KeySpec* key = nullptr;
    QWidget* control = nullptr;
    QLabel* label = nullptr;  // null for a check box
    int stackIndex = 0;
  };
  QWidget* BuildPage(settings::OptionsPage page, const chrome::LanguagePack& pack, int stackIndex);
  void SyncToModel();
  QString LabelOf(const Field& field) const;
  void AddTypedUrlGroup(QWidget* page);
  void FillTypedUrls();

  settings::OptionsDialogModel& model_;
  address::TypedUrlPage* typedUrls_ = nullptr;
  QComboBox* typedList_ = nullptr;
  platform::FrameUi& ui_;
  const chrome::LanguagePack& pack_;
  QTreeWidget* tree_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::vector<settings::OptionsPage> stackPages_;
  std::vector<Field> fields_;
};

}  // namespace tavi::qt
