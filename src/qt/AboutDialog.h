#pragma once
#include <QDialog>

#include "app/Desktop.h"

namespace tavi::chrome {
class LanguagePack;
}

namespace tavi::qt {

// "About Tavi": the program's name and icon, its version and the folder of
// its files (selectable, so it can be copied). Texts of the language
// section "DIALOG_ABOUT": "Caption", 1001 the description, 1002 "Version:",
// 1003 "Program folder:", 1 OK.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  AboutDialog(const app::AboutInfo& about, const chrome::LanguagePack& pack, QWidget* parent = nullptr);
};

}  // namespace tavi::qt
