// "External Utilities Manager" driven with clicks and keys; the result is
// the dialog model's list.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include <QAction>
#include <QMenu>

#include "DialogSupport.h"
#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeProcesses.h"
#include "settings/IniDocument.h"
#include "system/UtilityCommands.h"
#include "QtFileFilter.h"
#include "UtilityManagerDialog.h"
#include "proxy/ProxyManager.h"
#include "system/UtilityManagerDialog.h"

namespace tavi::qtunits {
namespace {

using namespace qt::utilityids;
using system::Utility;

// Two rows with opposite flags: the first has both start and close flags set and a quoted path
// followed by an argument, the second has neither flag. The tests below depend on this order and
// on these flags.
std::vector<Utility> List() {
  return {Utility{"Editor", "\"/usr/bin/editor\" -n", true, true, {}}, Utility{"top", "top", false, false, {}}};
}

// Each test gets a fresh model built from List(), and a dialog over that model that is shown and
// exposed before the test body runs.
class UtilityDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops warnings left by earlier tests, so TearDown judges only the warnings this test caused.
    testsupport::TakeRecordedWarnings();
    dialog = std::make_unique<qt::UtilityManagerDialog>(model, language.pack);
    dialog->show();
    // Mouse clicks and key events need an exposed window; if exposure fails, the ASSERT stops the
    // test here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  }
  void TearDown() override {
    // The dialog is destroyed before the check, so warnings raised while it closes still count.
    dialog.reset();
    ExpectNoWarnings();
  }
  // Replaces the whole text the way a user would: select everything, press Backspace, then type.
  // An empty `text` just clears the field. The ASSERT returns only from this helper, not from the
  // test.
  void Type(int id, const QString& text) {
    auto* edit = Control<QLineEdit>(*dialog, id);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }

  TestLanguage language;
  system::UtilityManagerDialogModel model{List()};
  std::unique_ptr<qt::UtilityManagerDialog> dialog;
};

TEST_F(UtilityDialogTest, ARowFillsTheFieldsAndTheFieldsAddOrModifyRows) {
  QTreeWidget* list = dialog->list();
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Editor", "top"}));
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(list->columnWidth(0), system::kNameColumnWidth);

  ClickRow(list, 0);
  EXPECT_EQ(dialog->name()->text(), QStringLiteral("Editor"));
  EXPECT_EQ(dialog->command()->text(), QStringLiteral("\"/usr/bin/editor\" -n"));
  EXPECT_TRUE(dialog->startWith()->isChecked());
  EXPECT_TRUE(dialog->closeWith()->isChecked());

  // Modify rewrites the selected row from the fields.
  Type(kNameEdit, QStringLiteral(" Edit "));
  // The row had closeWith checked, so this click unchecks it. That is why the modified row ends
  // with `false`, and the name " Edit " is trimmed to "Edit".
  QTest::mouseClick(dialog->closeWith(), Qt::LeftButton);
  Click(*dialog, kModify);
  EXPECT_EQ(model.Rows()[0], (Utility{"Edit", "\"/usr/bin/editor\" -n", true, false, {}}));

  // Add appends with the flags of the fields (still those of the row); a
  // blank name takes the command; the fields are cleared.
  Type(kNameEdit, QString());
  // The name field is left blank, so Add uses the command "htop -d 5" as the name as well.
  Type(kCommandEdit, QStringLiteral("htop -d 5"));
  Click(*dialog, kAdd);
  ASSERT_EQ(model.Rows().size(), 3u);
  // The flags true/false are the ones still in the fields after Modify: startWith checked,
  // closeWith unchecked.
  EXPECT_EQ(model.Rows()[2], (Utility{"htop -d 5", "htop -d 5", true, false, {}}));
  EXPECT_EQ(Column(list, 0).back(), "htop -d 5");
  // A row's check box mirrors its startWith flag.
  EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Checked);
  EXPECT_TRUE(dialog->command()->text().isEmpty());
  EXPECT_FALSE(dialog->startWith()->isChecked());

  // A blank command adds nothing.
  Type(kNameEdit, QStringLiteral("nothing"));
  // The previous Add cleared the command field, so this Add is refused even though a name is
  // given.
  Click(*dialog, kAdd);
  EXPECT_EQ(model.Rows().size(), 3u);
}

TEST_F(UtilityDialogTest, RowsAreCheckedRenamedMovedAndDeletedInTheList) {
  QTreeWidget* list = dialog->list();
  // Selecting the row first makes the fields show it, which the check on startWith relies on.
  ClickRow(list, 1);
  // The row's startWith was false, so toggling its box sets it in the model.
  ClickCheckBoxOfRow(list, 1);
  EXPECT_TRUE(model.Rows()[1].startWith);
  // The selected row's field follows, so Modify keeps the flag.
  EXPECT_TRUE(dialog->startWith()->isChecked());

  // F2 edits the name in place; it is trimmed.
  QTest::keyClick(list, Qt::Key_F2);
  // The F2 in-place editor is a QLineEdit child of the list.
  auto* editor = list->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("  Top  "));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the list commits the edit afterwards
  // "  Top  " is stored trimmed.
  EXPECT_EQ(model.Rows()[1].name, "Top");
  EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Top"));

  // The spin control moves the row and keeps it selected.
  Click(*dialog, kUp);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Top", "Editor"}));
  EXPECT_EQ(model.Selected(), 0);
  EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("Top"));
  // Up on the first row leaves the order unchanged.
  Click(*dialog, kUp);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Top", "Editor"}));

  // Deletes the selected row, "Top" at index 0.
  Click(*dialog, kDelete);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Editor"}));
  ASSERT_EQ(model.Ok().size(), 1u);
  EXPECT_EQ(model.Ok()[0].name, "Editor");
}

TEST_F(UtilityDialogTest, TheProgramChooserQuotesThePathAndOkOrCancelEnds) {
  // The stub path contains a space; the dialog wraps it in double quotes.
  dialog->SetProgramChooser([] { return QStringLiteral("/opt/my tools/run"); });
  Click(*dialog, kBrowse);
  EXPECT_EQ(dialog->command()->text(), QStringLiteral("\"/opt/my tools/run\""));
  // An empty result, as from a cancelled chooser, leaves the command field unchanged.
  dialog->SetProgramChooser([] { return QString(); });
  Click(*dialog, kBrowse);
  EXPECT_EQ(dialog->command()->text(), QStringLiteral("\"/opt/my tools/run\""));
  Click(*dialog, kAdd);
  EXPECT_EQ(model.Rows().back().command, "\"/opt/my tools/run\"");
  // Clicking the control with id 1 ends the dialog as accepted.
  Click(*dialog, 1);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(UtilityDialogTest, TextsComeFromTheLanguagePack) {
  // Texts are read when the dialog is built, so a new dialog is created after Load; the assignment
  // destroys the one shown in SetUp.
  ASSERT_TRUE(language.Load("[DIALOG_UTIL]\nCaption=Werkzeuge\n1447=Mit Tavi starten\n1449=Hinzu...\n"));
  dialog = std::make_unique<qt::UtilityManagerDialog>(model, language.pack);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Werkzeuge"));
  EXPECT_EQ(dialog->startWith()->text(), QStringLiteral("Mit Tavi starten"));
  EXPECT_EQ(Control<QAbstractButton>(*dialog, kAdd)->text(), QStringLiteral("Hinzu..."));
}

// The utilities' commands through the router with the desktop's menu and
// dialog: the "Utilities" button drops the menu, its items run the entries,
// "Utility Manager" edits the list.
TEST(QtUtilityUi, TheDroppedMenuRunsEntriesAndTheManagerEditsTheList) {
  testsupport::TakeRecordedWarnings();
  TestLanguage language;
  commands::CommandRouter router;
  fakes::FakeProcesses processes;
  fakes::FakeFrameUi ui;
  // The UI gets an empty CommandContext and two providers that return nullptr.
  qt::QtUtilityUi utilityUi({language.pack, router, [] { return commands::CommandContext{}; }, [] { return nullptr; },
                             [] { return nullptr; }});
  int listChanges = 0;
  // The last callback counts list changes; the manager edit below must cause at least one.
  system::UtilityCommands utilities(
      {processes, ui, utilityUi, [&](int n) { return language.pack.GetString(n); }, {}, [&] { ++listChanges; }});
  utilities.RegisterWith(router);
  settings::IniDocument store;
  store.PutString("ExUtils", "name1", "Editor");
  // The "name1"/"cmds1" pair in "ExUtils" loads as one entry.
  store.PutString("ExUtils", "cmds1", "\"/usr/bin/editor\" -n");
  utilities.Load(store);

  ASSERT_TRUE(router.Execute(commands::CommandId::UtilitiesButton, {}));
  QMenu* menu = utilityUi.droppedMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  const QList<QAction*> actions = menu->actions();
  // Expected layout: the manager item, a separator, then one action per entry.
  ASSERT_EQ(actions.size(), 3);
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Editor"));
  actions[2]->trigger();
  ASSERT_EQ(processes.started.size(), 1u);
  // The launch request splits the quoted path from its argument and uses the program's folder as
  // the working directory.
  EXPECT_EQ(processes.started[0], (platform::LaunchRequest{"/usr/bin/editor", {"-n"}, "/usr/bin/"}));

  {
    // The handler drives the next modal dialog: it types a command, adds it, and accepts. The
    // braces end `next` right after the trigger.
    NextModal next([](QDialog& d) {
      auto* command = Control<QLineEdit>(d, kCommandEdit);
      QTest::keyClicks(command, QStringLiteral("top"));
      Click(d, kAdd);
      Click(d, 1);
    });
    actions[0]->trigger();  // "Utility Manager"
  }
  ASSERT_EQ(utilities.List().size(), 2u);
  EXPECT_EQ(utilities.List()[1].command, "top");
  EXPECT_GE(listChanges, 1);
  // The menu is hidden before the warning check.
  menu->hide();
  ExpectNoWarnings();
}

TEST(UtilityIcon, OnlyAProgramThatExistsHasOne) {
  EXPECT_FALSE(qt::UtilityIcon("sh").isNull());  // found in the search path
  EXPECT_FALSE(qt::UtilityIcon("/bin/sh").isNull());
  EXPECT_TRUE(qt::UtilityIcon("").isNull());
  // A path that does not exist gets a null icon.
  EXPECT_TRUE(qt::UtilityIcon("/nonexistent/tool").isNull());
  EXPECT_TRUE(qt::UtilityIcon("no-such-program-anywhere").isNull());
}

TEST(QtFileFilter, WritesTheFiltersAsQtReadsThem) {
  // Each "text|patterns" pair becomes "text (patterns)", joined with ";;".
  EXPECT_EQ(qt::QtFileFilter(proxy::kListFileFilter), QStringLiteral("Result Files (*.txt);;All Files (*)"));
  EXPECT_EQ(qt::QtFileFilter(system::kProgramFileFilter), QStringLiteral("Exe Files (*.exe);;All Files (*)"));
  // Only the last filter of the list.
  EXPECT_EQ(qt::LastQtFileFilter(system::kProgramFileFilter), QStringLiteral("All Files (*)"));
  // Semicolons between patterns become spaces, and the trailing "||" adds no empty filter.
  EXPECT_EQ(qt::QtFileFilter("Pages|*.htm;*.html||"), QStringLiteral("Pages (*.htm *.html)"));
  // An empty filter string yields an empty QString.
  EXPECT_EQ(qt::QtFileFilter(""), QString());
  EXPECT_EQ(qt::LastQtFileFilter(""), QString());
}

}  // namespace
}  // namespace tavi::qtunits
