#pragma once
#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "QtCommandActions.h"
#include "system/UtilityCommands.h"
#include "system/UtilityManagerDialog.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::commands {
class CommandRouter;
}

namespace tavi::qt {

class MenuBuilder;

// Control ids of "External Utilities Manager" (DIALOG_UTIL).
namespace utilityids {
inline constexpr int kList = 1441;
inline constexpr int kNameLabel = 1442;
inline constexpr int kNameEdit = 1443;
inline constexpr int kCommandLabel = 1444;
inline constexpr int kCommandEdit = 1445;
inline constexpr int kBrowse = 1446;
inline constexpr int kStartWith = 1447;
inline constexpr int kCloseWith = 1448;
inline constexpr int kAdd = 1449;
inline constexpr int kModify = 1450;
inline constexpr int kDelete = 1451;
inline constexpr int kUp = 1452;
inline constexpr int kDown = 1453;
}  // namespace utilityids

// "External Utilities Manager": the list (a check box per row for "start
// with", names editable in place), the fields below it and the buttons that
// change the list; bound to the dialog model, which OK hands back.
class UtilityManagerDialog : public QDialog {
  Q_OBJECT
 public:
  UtilityManagerDialog(system::UtilityManagerDialogModel& model, const chrome::LanguagePack& pack,
                       QWidget* parent = nullptr);

  QTreeWidget* list() const { return list_; }
  QLineEdit* name() const { return name_; }
  QLineEdit* command() const { return command_; }
  QCheckBox* startWith() const { return start_; }
  QCheckBox* closeWith() const { return close_; }

  // "...": the program file chooser; `choose` answers the chosen path
  // (empty: none). The default asks with a file dialog.
  void SetProgramChooser(std::function<QString()> choose) { choose_ = std::move(choose); }

 private:
  void Refill();
  void ShowFields();
  void SyncFields();
  void RowChanged(QTreeWidgetItem* item, int column);

  system::UtilityManagerDialogModel& model_;
  QTreeWidget* list_;
  QLineEdit* name_;
  QLineEdit* command_;
  QCheckBox* start_;
  QCheckBox* close_;
  std::function<QString()> choose_;
  bool filling_ = false;
};

// The icon of a utility's program (the external tool bar and the menu): the
// icon theme's icon named after the program, else the file's icon; a null
// icon when the program is not found.
QIcon UtilityIcon(const std::string& program);

// What the external utilities need from the desktop.
class QtUtilityUi : public system::UtilityUi {
 public:
  struct Deps {
    const chrome::LanguagePack& pack;
    commands::CommandRouter& router;
    CommandContextFn context;
    // The window dialogs belong to (the main window).
    std::function<QWidget*()> parent;
    // The "Utilities" button the menu drops below (nullptr: at the mouse).
    std::function<QWidget*()> utilitiesButton;
  };
  explicit QtUtilityUi(Deps deps);
  ~QtUtilityUi() override;

  bool RunManagerDialog(system::UtilityManagerDialogModel& model) override;
  // Shows the menu (commands run through the router) and returns at once.
  void DropUtilitiesMenu(const std::vector<commands::MenuItem>& items) override;
  // The menu the last drop showed.
  QMenu* droppedMenu() const { return menu_; }

 private:
  Deps d_;
  MenuBuilder* builder_;
  QPointer<QMenu> menu_;
};

}  // namespace tavi::qt
