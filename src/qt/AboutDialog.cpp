/*
 * Builds the "About Tavi" dialog: the program icon sits beside a grid with the name, the
 * description and the version and folder rows, with the OK button below. Once every control
 * exists, the language pack translates the dialog's texts.
 */
#include "AboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QtDialogTexts.h"
#include "QtPlatform.h"
#include "chrome/LanguagePack.h"

namespace tavi::qt {

AboutDialog::AboutDialog(const app::AboutInfo& about, const chrome::LanguagePack& pack, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("AboutDialog"));
  setWindowTitle(QStringLiteral("About Tavi"));

  auto* icon = new QLabel;
  // The application's window icon, rendered at 48×48 pixels.
  icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
  auto* name = new QLabel(QStringLiteral("<b>Tavi</b>"));
  auto* description = new QLabel(QStringLiteral("A tabbed web browser."));
  auto* versionLabel = new QLabel(QStringLiteral("Version:"));
  auto* version = new QLabel(ToQ(about.version));
  version->setObjectName(QStringLiteral("AboutVersion"));
  auto* folderLabel = new QLabel(QStringLiteral("Program folder:"));
  auto* folder = new QLabel(ToQ(about.programFolder));
  folder->setObjectName(QStringLiteral("AboutFolder"));
  folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // These ids are how the "DIALOG_ABOUT" entries find their controls. The version and folder
  // values have no id, so translation leaves them untouched.
  SetControlId(description, 1001);
  SetControlId(versionLabel, 1002);
  SetControlId(folderLabel, 1003);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // Id 1 is the OK entry of the language section.
  SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* facts = new QGridLayout;
  facts->addWidget(name, 0, 0, 1, 2);
  facts->addWidget(description, 1, 0, 1, 2);
  facts->addWidget(versionLabel, 2, 0);
  facts->addWidget(version, 2, 1);
  facts->addWidget(folderLabel, 3, 0);
  facts->addWidget(folder, 3, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addLayout(facts, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(buttons);

  // Translation comes last. It needs every control to exist and to carry its id before the pack
  // can reach it.
  QtDialogTexts texts(*this);
  pack.TranslateDialog(texts, "DIALOG_ABOUT");
}

}  // namespace tavi::qt
