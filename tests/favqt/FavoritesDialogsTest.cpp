/*
 * Drives the favorites dialogs through real clicks and keystrokes, then checks what lands in the
 * group files and the favorites folder. The fixture creates the groups folder in SetUp, and each
 * test seeds .cgp files with Group. An OrganizeGroupsModel is opened before its dialog is built,
 * and its Close is read only after the dialog has accepted. A modal prompt is answered by a
 * WhenModal callback registered before the click that opens it. Message boxes go to FakeFrameUi:
 * its answers are queued before the click, and its boxes are checked afterwards.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "FavQtSupport.h"
#include "FavoritesDialogs.h"
#include "commands/CommandRouter.h"
#include "fakes/FakeFrameUi.h"
#include "favorites/FavoritesCommands.h"
#include "favorites/GroupFile.h"
#include "favorites/OrganizeGroups.h"
#include "favorites/SafeName.h"
#include "favorites/ShortcutFile.h"
#include "platform/FrameUi.h"
#include "commands/MessageId.h"

namespace tavi::favqt {
namespace {

using namespace qt::favorites_dialog_ids;

class DialogsTest : public FavQtTest {
 protected:
  void SetUp() override {
    FavQtTest::SetUp();
    // The folder must exist before any test writes a group file; a fatal failure here stops the
    // test before its body runs.
    ASSERT_TRUE(groups.Ensure());
  }
  // The text is written as it is, so an empty text still makes a file, and the model lists it as a
  // group, as "Gone" shows below.
  void Group(const std::string& name, const std::string& text) { Write("groups/" + name + ".cgp", text); }
  std::vector<favorites::GroupMember> Members(const std::string& name) {
    auto section = groups.Read(name);
    // A group that can't be read gives an empty list, so a deleted group compares equal to an
    // empty vector instead of failing the call.
    return section ? section->members : std::vector<favorites::GroupMember>{};
  }
  // Clicks the centre of the row's visual rect inside the viewport, so selection changes through
  // the widget's own mouse handling, as a user's click would.
  static void ClickRow(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }
  static void ClickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }

  // Built from Path("groups") when the fixture is constructed, before SetUp calls Ensure.
  favorites::GroupsFolder groups{Path("groups")};
  fakes::FakeFrameUi frameUi;
};

TEST_F(DialogsTest, OrganizeGroupsDrivenByClicksAndKeysEditsTheGroupFiles) {
  Group("Alpha", "[TabsetGroup]\r\nfirst=http://1.example/\r\nsecond=http://2.example/\r\n");
  Group("Beta", "[TabsetGroup]\r\nb=http://b.example/\r\n");
  Group("Gone", "");
  // "Gone" is passed as the startup group, which is why row 2 starts checked. The rows run Alpha,
  // Beta, Gone, and Alpha's two members are shown first.
  favorites::OrganizeGroupsModel model(groups, "Gone");
  model.Open();
  std::vector<std::string> opened;
  qt::OrganizeGroupsDialog dialog(model,
                                  {language, frameUi, {}, [&](const std::string& a) { opened.push_back(a); }});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QListWidget* list = dialog.groupsList();
  QTreeWidget* members = dialog.membersList();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);  // the startup group
  ASSERT_EQ(members->topLevelItemCount(), 2);            // Alpha's members

  // "second" moves up with the spin's up arrow.
  ClickRow(members, 1);
  QTest::mouseClick(dialog.upButton(), Qt::LeftButton);
  EXPECT_EQ(members->topLevelItem(0)->text(0), QStringLiteral("second"));

  // "Insert" asks for a page: OK stays off until an address is typed; a
  // nameless page gets a "blank" name. It goes before the selected member.
  bool okWasOff = false;
  // The callback finds the address edit and the button taken as OK by their taviId property. If
  // either is missing it rejects the prompt, so a lookup failure ends the modal loop instead of
  // hanging the test.
  WhenModal([&](QWidget* modal) {
    QLineEdit* url = nullptr;
    for (QLineEdit* e : modal->findChildren<QLineEdit*>())
      if (e->property("taviId").toInt() == kUrlEdit) url = e;
    QPushButton* ok = nullptr;
    for (QPushButton* b : modal->findChildren<QPushButton*>())
      if (b->property("taviId").toInt() == 1) ok = b;
    if (!url || !ok) {
      static_cast<QDialog*>(modal)->reject();
      return;
    }
    okWasOff = !ok->isEnabled();
    // The leading spaces are typed on purpose; the expected member address below has them
    // stripped.
    QTest::keyClicks(url, QStringLiteral("  http://3.example/"));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  QTest::mouseClick(dialog.button(kInsert), Qt::LeftButton);
  EXPECT_TRUE(okWasOff);
  ASSERT_EQ(members->topLevelItemCount(), 3);
  EXPECT_EQ(members->topLevelItem(0)->text(0), QStringLiteral("blank1"));
  EXPECT_EQ(members->topLevelItem(0)->text(1), QStringLiteral("http://3.example/"));

  // Double-clicking a member opens it.
  QTreeWidgetItem* first = members->topLevelItem(1);
  // The single click selects the row first. The double click then passes the row's address to the
  // open callback, the fourth dialog dependency. After the insert, row 1 is "second", so the
  // expected address is 2.example.
  QTest::mouseClick(members->viewport(), Qt::LeftButton, {}, members->visualItemRect(first).center());
  QTest::mouseDClick(members->viewport(), Qt::LeftButton, {}, members->visualItemRect(first).center());
  EXPECT_EQ(opened, std::vector<std::string>{"http://2.example/"});

  // Space on Beta ticks it: the startup group moves there.
  list->setCurrentRow(1);  // shows Beta: Alpha's rows are saved on the way
  list->setFocus();
  // Space toggles Beta's tick, and the dialog clears Gone's, so at most one group is the startup
  // group at a time.
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
  // Alpha's file now holds the insert and the move in order: blank1, second, first.
  EXPECT_EQ(Members("Alpha"), (std::vector<favorites::GroupMember>{
                                  {"blank1", "http://3.example/"}, {"second", "http://2.example/"},
                                  {"first", "http://1.example/"}}));

  // "Del Group" on Gone, answered Yes: its file goes.
  ClickRow(list, 2);
  // The Yes is queued before the click so the confirmation consumes it; the box count then proves
  // exactly one question was asked.
  frameUi.answers.push_back(platform::MsgAnswer::Yes);
  QTest::mouseClick(dialog.button(kDeleteGroup), Qt::LeftButton);
  ASSERT_EQ(frameUi.boxes.size(), 1u);
  EXPECT_EQ(frameUi.boxes[0].text, language.GetString(messages::kDeleteGroupQuestion));
  EXPECT_EQ(list->count(), 2);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("groups/Gone.cgp"))));

  // "Close" accepts; the model's Close then stores the startup group.
  QTest::mouseClick(dialog.button(kClose), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Close returns the startup group the dialog left ticked: Beta after the Space toggle.
  EXPECT_EQ(model.Close(), "Beta");
}

TEST_F(DialogsTest, NewGroupStartsRenamingAndTheTypedNameBecomesItsFile) {
  favorites::OrganizeGroupsModel model(groups, "");
  model.Open();
  qt::OrganizeGroupsDialog dialog(model, {language, frameUi, {}, {}});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // Insert has no group to add a member to yet, so it stays disabled until a group exists.
  EXPECT_FALSE(dialog.button(kInsert)->isEnabled());  // no group yet
  QTest::mouseClick(dialog.button(kNewGroup), Qt::LeftButton);
  ASSERT_EQ(dialog.groupsList()->count(), 1);
  // The rename editor is the QLineEdit the list opens inside its viewport once New Group starts
  // editing.
  auto* editor = dialog.groupsList()->viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->selectAll();
  // A name with path parts checks that the typed text is only a display name and cannot steer
  // where the file goes.
  QTest::keyClicks(editor, QStringLiteral("../Trips"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The edit's commit can land after the key press, so the test waits until the row no longer
  // reads "New Group".
  EXPECT_TRUE(WaitFor([&] { return dialog.groupsList()->item(0)->text() != QStringLiteral("New Group"); }));
  // Enter ends the renaming, not the dialog.
  EXPECT_TRUE(dialog.isVisible());
  // The name is kept as typed; its file stays inside the groups folder.
  EXPECT_EQ(dialog.groupsList()->item(0)->text(), QStringLiteral("../Trips"));
  // The single file's stem is whatever GroupFileStem makes of the typed name, not the raw name.
  EXPECT_EQ(groups.Names(), std::vector<std::string>{favorites::GroupFileStem("../Trips")});
  // FileOf resolves into the same directory as groups/x, and no Trips.cgp appears one level up.
  EXPECT_EQ(QFileInfo(QString::fromStdString(groups.FileOf("../Trips"))).absolutePath(),
            QFileInfo(QString::fromStdString(Path("groups/x"))).absolutePath());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("Trips.cgp"))));
  EXPECT_TRUE(dialog.button(kInsert)->isEnabled());
}

TEST_F(DialogsTest, AddToFavoritesWritesTheFavoriteIntoTheChosenFolder) {
  Folder("News/Local");
  favorites::FavoritesMenuModel menu;
  favorites::RebuildTrigger rebuild;
  commands::CommandRouter router;
  // The active page is a fixed PageRef. The Add command runs the real AddFavoriteDialog, not in
  // single-menu mode, with no parent.
  favorites::FavoritesCommands commands({
      .options = options,
      .menu = menu,
      .groups = groups,
      .rebuild = rebuild,
      .favoritesRoot = root,
      .activePage = [] { return favorites::PageRef{"http://page.example/a?b", "A page: part/2"}; },
      .runAddFavorite =
          [&](favorites::AddFavoriteDialogModel& m) { return qt::AddFavoriteDialog::Run(m, root, false, language, nullptr); },
  });
  commands.RegisterWith(router);
  bool nameShown = false;
  QString folderShown;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<qt::AddFavoriteDialog*>(modal);
    // The top-level item stands for the root and its first child is News. News is expanded so that
    // Local gets a visible rect to click.
    QTreeWidgetItem* news = dialog ? dialog->folders()->topLevelItem(0)->child(0) : nullptr;
    if (news) news->setExpanded(true);
    QTreeWidgetItem* local = news ? news->child(0) : nullptr;
    if (!local) {
      static_cast<QDialog*>(modal)->reject();
      return;
    }
    // The title made a file name.
    nameShown = dialog->nameEdit()->text() == QStringLiteral("A page_ part-2");
    QTreeWidget* folders = dialog->folders();
    folders->scrollToItem(local);
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(local).center());
    folderShown = dialog->folderEdit()->text();
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
  });
  // Execute returns only after the modal has closed, so the checks below see the file already
  // written.
  ASSERT_TRUE(router.Execute(commands::CommandId::AddToFavorites, {}));
  EXPECT_TRUE(nameShown);
  EXPECT_EQ(folderShown, QStringLiteral("News/Local"));
  const auto written = favorites::ReadInternetShortcut(root + "/News/Local/A page_ part-2.url");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->url, "http://page.example/a?b");
  // Writing a favorite asks for a menu rebuild through the shared trigger.
  EXPECT_TRUE(rebuild.Requested());
}

}  // namespace
}  // namespace tavi::favqt
