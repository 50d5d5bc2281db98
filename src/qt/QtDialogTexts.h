#pragma once
#include <string>
#include <vector>

#include "commands/MenuModel.h"

class QWidget;

class QDialog;
class QDialogButtonBox;

namespace tavi::qt {

// The texts of a Qt dialog as the language pack sees them. Controls are the
// widgets below `root` that carry their numeric control id in the dynamic
// property "taviId" (see SetControlId).
class QtDialogTexts : public commands::DialogTexts {
 public:
  static constexpr const char* kIdProperty = "taviId";

  explicit QtDialogTexts(QWidget& root) : root_(root) {}

  void SetCaption(const std::string& text) override;
  bool HasControl(int id) const override;
  // Labels, buttons, line edits, editable combo boxes and text edits take the
  // text; a group box takes it as its title.
  void SetControlText(int id, const std::string& text) override;
  // Refills a combo box; the current index stays when it still exists.
  void SetComboItems(int id, const std::vector<std::string>& items) override;

 private:
  QWidget* Find(int id) const;
  QWidget& root_;
};

// Gives a widget its control id for QtDialogTexts.
void SetControlId(QWidget* widget, int id);

// The dialog's OK and Cancel buttons (control ids 1 and 2, as every dialog
// section of a language pack names them), answering accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog& dialog);

}  // namespace tavi::qt
