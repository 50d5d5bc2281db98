// "Set Proxy Server", "Proxy Server" and "Select Proxy Category" driven with
// clicks and keys; the results are read from the dialog models.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include "DialogSupport.h"
#include "ProxyDialogs.h"
#include "fakes/FakeFrameUi.h"
#include "proxy/ProxyDialogs.h"
#include "commands/MessageId.h"

namespace tavi::qtunits {
namespace {

using namespace qt::proxyids;
using platform::MsgAnswer;
using proxy::ProxyCatalog;
using proxy::ProxyCategory;
using proxy::ProxyEntry;

// Builds the catalog every dialog test opens with. "Office" holds two servers, "a" at speed 3
// (shown as "Normal") and "b" at speed 2 (shown as "Slow"). "Web Proxy" has its first flag set,
// which the tests below treat as a web-template category with no by-pass list. "Home" has a
// by-pass list but no entries, so it is an empty target for drops.
ProxyCatalog Catalog() {
  ProxyCatalog c;
  c.categories.push_back(ProxyCategory{"Office", "<local>", false, false, {{"a", "a:1", 3}, {"b", "b:2", 2}}});
  c.categories.push_back(ProxyCategory{"Web Proxy", "", true, false, {{"w", "http://w.example/?u=%s", 3}}});
  c.categories.push_back(ProxyCategory{"Home", "*.lan", false, false, {}});
  return c;
}

// Drives a real SetProxyDialog over a SetProxyDialogModel. The fake frame UI records each message
// box in `boxes` and answers questions from the queued `answers`. Every check on data reads the
// model, so it proves that the widgets wrote back.
class SetProxyDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::TakeRecordedWarnings(); }
  // The dialog is destroyed before the warning check, so warnings raised while it closes also fail
  // the test.
  void TearDown() override {
    dialog.reset();
    ExpectNoWarnings();
  }
  // The old dialog is reset before `model` is replaced because the dialog is built on `*model` and
  // must not outlive it. With "b:2" as the chosen proxy, the dialog opens on "Office" with entry
  // "b" selected. `defaults` is what the Default button later merges in or puts in place.
  void Open(ProxyCatalog defaults = {}) {
    dialog.reset();
    model = std::make_unique<proxy::SetProxyDialogModel>(
        proxy::SetProxyDialogModel::Start{Catalog(), "b:2", 0, "", true, std::move(defaults)});
    dialog = std::make_unique<qt::SetProxyDialog>(*model, language.pack, ui);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  }
  std::string Help() const { return dialog->help()->text().toStdString(); }
  // Gives the pack text for a message number, passed through LabelText so it can be compared with
  // the help label's text.
  std::string Message(int number) const { return LabelText(language.pack.GetString(number)); }
  // at() throws on a bad index, so a category that was never added fails loudly instead of reading
  // past the vector.
  const ProxyCategory& Category(int index) const {
    return model->Catalog().categories.at(static_cast<std::size_t>(index));
  }
  // Fills the modal "Proxy Server" dialog and presses OK.
  static void FillEntry(QDialog& entry, const QString& name, const QString& server, int speedSteps) {
    // Control finds a child by its control id. Both edits must exist before any typing, or the
    // keys would go nowhere.
    auto* nameEdit = Control<QLineEdit>(entry, kNameEdit);
    auto* serverEdit = Control<QLineEdit>(entry, kServerEdit);
    ASSERT_TRUE(nameEdit && serverEdit);
    // The name is replaced by typing over the selection. The server field is cleared with
    // Backspace first, so even an empty `server` leaves the field empty.
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, name);
    serverEdit->selectAll();
    QTest::keyClick(serverEdit, Qt::Key_Backspace);
    QTest::keyClicks(serverEdit, server);
    // Each Down moves the combo one step from its current speed. For example, one step from
    // "Normal" (3) gives speed 4, shown as "Fast".
    for (int i = 0; i < speedSteps; ++i) QTest::keyClick(Control<QComboBox>(entry, kSpeedCombo), Qt::Key_Down);
    Click(entry, 1);
  }
  // Builds the list's own drag data for row `entry`. It delivers an enter event and then a drop at
  // the centre of category row `category`. The modifiers travel with both events, and they decide
  // copy or move.
  void DropEntry(int entry, int category, Qt::KeyboardModifiers modifiers) {
    qt::ProxyEntryList* entries = dialog->entries();
    std::unique_ptr<QMimeData> data(entries->model()->mimeData({entries->model()->index(entry, 0)}));
    ASSERT_NE(data, nullptr);
    QTreeWidget* categories = dialog->categories();
    const QPointF at = categories->visualItemRect(categories->topLevelItem(category)).center();
    // As a drag arrives: it enters the list, then drops.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(categories->viewport(), &enter);
    // If the enter event is refused, the drop would not be meaningful, so the helper stops here.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(categories->viewport(), &drop);
  }

  TestLanguage language;
  fakes::FakeFrameUi ui;
  // Members are destroyed in reverse order, so `dialog` goes before `model`, `ui` and `language`,
  // which it refers to.
  std::unique_ptr<proxy::SetProxyDialogModel> model;
  std::unique_ptr<qt::SetProxyDialog> dialog;
};

TEST_F(SetProxyDialogTest, ShowsTheChosenProxyAndFollowsTheSelection) {
  Open();
  QTreeWidget* entries = dialog->entries();
  EXPECT_EQ(dialog->categories()->currentItem()->text(0), QStringLiteral("Office"));
  EXPECT_EQ(Column(entries, 0), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Column(entries, 2), (std::vector<std::string>{"Normal", "Slow"}));
  ASSERT_EQ(entries->selectedItems().size(), 1);
  EXPECT_EQ(entries->selectedItems().first()->text(1), QStringLiteral("b:2"));
  EXPECT_EQ(Help(), Message(messages::kHelpServer));
  EXPECT_TRUE(dialog->byPass()->isEnabled());
  EXPECT_EQ(dialog->byPass()->text(), QStringLiteral("<local>"));
  // The entry list's name and speed columns use the widths the proxy code defines.
  EXPECT_EQ(entries->columnWidth(0), proxy::kNameColumnWidth);
  EXPECT_EQ(entries->columnWidth(2), proxy::kSpeedColumnWidth);

  // A web category: the template help, no by-pass list.
  ClickRow(dialog->categories(), 1);
  EXPECT_EQ(Column(entries, 1), (std::vector<std::string>{"http://w.example/?u=%s"}));
  EXPECT_EQ(Help(), Message(messages::kHelpWebTemplate));
  EXPECT_FALSE(dialog->byPass()->isEnabled());
  EXPECT_TRUE(dialog->byPass()->text().isEmpty());
  // Choosing a row in a web category records a template, not a proxy.
  ClickRow(entries, 0);
  EXPECT_EQ(model->ChosenTemplate(), "http://w.example/?u=%s");

  // Back to the servers: a click chooses the proxy; typing in the by-pass
  // field changes the category's list at once.
  ClickRow(dialog->categories(), 0);
  ClickRow(entries, 0);
  EXPECT_EQ(model->ChosenProxy(), "a:1");
  EXPECT_EQ(model->ChosenCategory(), 0);
  ASSERT_EQ(entries->selectedItems().size(), 1);
  QTest::mouseClick(dialog->byPass(), Qt::LeftButton);
  EXPECT_EQ(Help(), Message(messages::kHelpByPass));
  // end(false) puts the cursor after "<local>" without selecting it, so the typed text is
  // appended, giving "<local> *.corp".
  dialog->byPass()->end(false);
  QTest::keyClicks(dialog->byPass(), QStringLiteral(" *.corp"));
  EXPECT_EQ(Category(0).byPass, "<local> *.corp");
}

TEST_F(SetProxyDialogTest, TheEntryDialogAddsAndUpdatesEntriesAndRefusesANonServer) {
  Open();
  ClickRow(dialog->entries(), 0);
  {
    // NextModal is set up before the click because the entry dialog is modal. The click blocks
    // until the callback has closed it.
    NextModal next([&](QDialog& entry) {
      EXPECT_EQ(Control<QComboBox>(entry, kSpeedCombo)->currentText(), QStringLiteral("Normal"));
      EXPECT_TRUE(Control<QLineEdit>(entry, kServerEdit)->text().isEmpty());
      // Not a server: the message, and the dialog stays.
      FillEntry(entry, QStringLiteral(" Office "), QStringLiteral("no port here"), 0);
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, language.pack.GetString(messages::kBadServer));
      EXPECT_TRUE(entry.isVisible());
      FillEntry(entry, QStringLiteral(" Office "), QStringLiteral("10.0.0.1:3128"), 1);
    }, dialog.get());
    Click(*dialog, kEntryNew);
  }
  // Inserted after the selected entry, trimmed, with the chosen speed.
  EXPECT_EQ(Column(dialog->entries(), 0), (std::vector<std::string>{"a", "Office", "b"}));
  EXPECT_EQ(Category(0).entries[1], (ProxyEntry{"Office", "10.0.0.1:3128", 4}));
  EXPECT_EQ(dialog->entries()->topLevelItem(1)->text(2), QStringLiteral("Fast"));

  // Update with an empty name: the address becomes the name.
  ClickRow(dialog->entries(), 2);
  {
    NextModal next([&](QDialog& entry) {
      EXPECT_EQ(Control<QLineEdit>(entry, kServerEdit)->text(), QStringLiteral("b:2"));
      EXPECT_EQ(Control<QComboBox>(entry, kSpeedCombo)->currentText(), QStringLiteral("Slow"));
      // With the name cleared, the update takes the address "b:2" as the name and keeps speed 2.
      Control<QLineEdit>(entry, kNameEdit)->clear();
      Click(entry, 1);
    }, dialog.get());
    Click(*dialog, kEntryUpdate);
  }
  EXPECT_EQ(Category(0).entries[2], (ProxyEntry{"b:2", "b:2", 2}));

  // A web template starts as "http://"; Cancel adds nothing.
  ClickRow(dialog->categories(), 1);
  {
    NextModal next([&](QDialog& entry) {
      EXPECT_EQ(Control<QLineEdit>(entry, kServerEdit)->text(), QStringLiteral("http://"));
      Click(entry, 2);
    }, dialog.get());
    Click(*dialog, kEntryNew);
  }
  EXPECT_EQ(Category(1).entries.size(), 1u);

  // Delete and the arrows act on the selected entry.
  ClickRow(dialog->categories(), 0);
  ClickRow(dialog->entries(), 0);
  // Down swaps "a" with "Office", and the selection follows "a" to row 1.
  Click(*dialog, kEntryDown);
  EXPECT_EQ(Column(dialog->entries(), 0), (std::vector<std::string>{"Office", "a", "b:2"}));
  EXPECT_EQ(dialog->entries()->selectedItems().first()->text(0), QStringLiteral("a"));
  // Deleting "a" at row 1 selects "b:2", which moves up into row 1, and that becomes the chosen
  // proxy.
  Click(*dialog, kEntryDelete);
  EXPECT_EQ(Column(dialog->entries(), 0), (std::vector<std::string>{"Office", "b:2"}));
  EXPECT_EQ(model->ChosenProxy(), "b:2");  // the entry that took its place
}

TEST_F(SetProxyDialogTest, CategoriesAreAddedRenamedMovedAndDeletedAfterTheQuestion) {
  Open();
  // A new category is appended as "Proxy" with the by-pass list "<local>", and its name opens for
  // editing.
  Click(*dialog, kCategoryNew);
  ASSERT_EQ(model->Catalog().categories.size(), 4u);
  EXPECT_EQ(Category(3).name, "Proxy");
  EXPECT_EQ(Category(3).byPass, "<local>");
  // Its name is being edited: typing renames it (trimmed).
  auto* editor = dialog->categories()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral("Proxy"));
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("  Lab  "));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the list commits the edit afterwards
  EXPECT_EQ(Category(3).name, "Lab");
  EXPECT_EQ(dialog->categories()->topLevelItem(3)->text(0), QStringLiteral("Lab"));

  // Up moves "Lab" from index 3 to index 2, ahead of "Home".
  Click(*dialog, kCategoryUp);
  EXPECT_EQ(Column(dialog->categories(), 0), (std::vector<std::string>{"Office", "Web Proxy", "Lab", "Home"}));

  // Answering No leaves all four categories. Yes then deletes "Lab", the current one at index 2.
  ui.answers = {MsgAnswer::No};
  Click(*dialog, kCategoryDelete);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, language.pack.GetString(messages::kDeleteCategoryQuestion));
  EXPECT_EQ(model->Catalog().categories.size(), 4u);
  ui.answers = {MsgAnswer::Yes};
  Click(*dialog, kCategoryDelete);
  EXPECT_EQ(Column(dialog->categories(), 0), (std::vector<std::string>{"Office", "Web Proxy", "Home"}));
  // The category now at that place is shown.
  EXPECT_EQ(dialog->categories()->currentItem()->text(0), QStringLiteral("Home"));
  EXPECT_EQ(dialog->byPass()->text(), QStringLiteral("*.lan"));
}

TEST_F(SetProxyDialogTest, TheSpeedMenuAndDraggingEntriesOntoCategories) {
  Open();
  QTreeWidget* entries = dialog->entries();
  const QPoint at = entries->visualItemRect(entries->topLevelItem(0)).center();
  // A context-menu event on row 0 opens the speed menu for entry "a". Its sixth and last action is
  // "Faster".
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, entries->viewport()->mapToGlobal(at));
  QApplication::sendEvent(entries->viewport(), &menuEvent);
  ASSERT_NE(dialog->speedMenu(), nullptr);
  const QList<QAction*> speeds = dialog->speedMenu()->actions();
  ASSERT_EQ(speeds.size(), 6);
  EXPECT_EQ(speeds[5]->text(), QStringLiteral("Faster"));
  speeds[5]->trigger();
  EXPECT_EQ(Category(0).entries[0].speed, proxy::kSpeedFaster);
  EXPECT_EQ(entries->topLevelItem(0)->text(2), QStringLiteral("Faster"));

  // Onto a web category: refused with a warning.
  DropEntry(0, 1, Qt::NoModifier);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, language.pack.GetString(messages::kCannotMoveProxy));
  EXPECT_EQ(ui.boxes[0].icon, platform::MsgIcon::Warning);
  EXPECT_EQ(Category(0).entries.size(), 2u);
  // Ctrl copies, a plain drop moves.
  DropEntry(0, 2, Qt::ControlModifier);
  EXPECT_EQ(Category(0).entries.size(), 2u);
  DropEntry(1, 2, Qt::NoModifier);
  EXPECT_EQ(Column(entries, 0), (std::vector<std::string>{"a"}));
  ASSERT_EQ(Category(2).entries.size(), 2u);
  EXPECT_EQ(Category(2).entries[0].address, "a:1");
  EXPECT_EQ(Category(2).entries[1].address, "b:2");
  // Data of another list is not an entry.
  QMimeData foreign;
  // Data with the list's MIME type is still rejected when it was not made by this list, so
  // DraggedRow gives nullopt.
  foreign.setData(QString::fromLatin1(qt::ProxyEntryList::kMimeType), "1:0");
  EXPECT_EQ(dialog->entries()->DraggedRow(&foreign), std::nullopt);
}

TEST_F(SetProxyDialogTest, DefaultMergesOrReplacesWithTheStoredEntries) {
  ProxyCatalog defaults;
  defaults.categories.push_back(ProxyCategory{"Stored", "", false, false, {{"d", "d:9", 3}}});
  defaults.categories.push_back(ProxyCategory{"Stored web", "", true, false, {{"x", "http://x/", 3}}});
  Open(defaults);
  // After the overwrite question, No merges the stored server entries after the current ones. Yes
  // replaces them, leaving only "d:9" in the shown list.
  ui.answers = {MsgAnswer::No};
  Click(*dialog, kDefault);
  EXPECT_EQ(ui.boxes.at(0).text, language.pack.GetString(messages::kOverwriteQuestion));
  EXPECT_EQ(Column(dialog->entries(), 1), (std::vector<std::string>{"a:1", "b:2", "d:9"}));
  ui.answers = {MsgAnswer::Yes};
  Click(*dialog, kDefault);
  EXPECT_EQ(Column(dialog->entries(), 1), (std::vector<std::string>{"d:9"}));
}

TEST_F(SetProxyDialogTest, TextsComeFromTheLanguagePackAndOkOrCancelEnds) {
  // Loads a pack that overrides captions, control texts and strings. Speed 3 now shows as
  // "Mittel", and the entry dialog's speed combo lists S0–S5, so speed 3 selects "S3".
  ASSERT_TRUE(language.Load(
      "[String]\n798=Server help\n772=Mittel\n"
      "[DIALOG_SET_PROXY]\nCaption=Proxy festlegen\n1408=Neu\n1414=Ohne Proxy:\n1=Gut\n"
      "[DIALOG_PROXY]\nCaption=Proxy-Server\n1421=Name\n1426C=S0\\nS1\\nS2\\nS3\\nS4\\nS5\n"));
  Open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Proxy festlegen"));
  EXPECT_EQ(Control<QAbstractButton>(*dialog, kEntryNew)->text(), QStringLiteral("Neu"));
  EXPECT_EQ(Control<QAbstractButton>(*dialog, 1)->text(), QStringLiteral("Gut"));
  EXPECT_EQ(Control<QLabel>(*dialog, kByPassLabel)->text(), QStringLiteral("Ohne Proxy:"));
  EXPECT_EQ(Help(), "Server help");
  EXPECT_EQ(Column(dialog->entries(), 2), (std::vector<std::string>{"Mittel", "Slow"}));
  {
    NextModal next([&](QDialog& entry) {
      EXPECT_EQ(entry.windowTitle(), QStringLiteral("Proxy-Server"));
      EXPECT_EQ(Control<QLabel>(entry, kNameLabel)->text(), QStringLiteral("Name"));
      // The pack's speed names, "Normal" still chosen.
      EXPECT_EQ(Control<QComboBox>(entry, kSpeedCombo)->currentText(), QStringLiteral("S3"));
      Click(entry, 2);
    }, dialog.get());
    Click(*dialog, kEntryNew);
  }

  ClickRow(dialog->entries(), 0);
  Click(*dialog, 1);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // OK keeps the chosen proxy "a:1", and the catalog comes back unchanged from Catalog().
  const proxy::SetProxyDialogModel::Result result = model->Ok();
  EXPECT_EQ(result.chosenProxy, "a:1");
  EXPECT_EQ(result.catalog, Catalog());

  // Open rebuilds the dialog from scratch so that Cancel (button 2) can be checked to give
  // Rejected.
  Open();
  Click(*dialog, 2);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// SelectCategory shows a modal dialog with a category combo and a "clean first" box. The box is
// enabled only when the second argument is true. On OK it returns the chosen index and the box
// state, and on Cancel it returns nullopt.
TEST(SelectProxyCategoryDialog, ChoosesACategoryAndCleansOnlyWhenOffered) {
  testsupport::TakeRecordedWarnings();
  TestLanguage language;
  fakes::FakeFrameUi ui;
  // The dialogs get their parent from the given function, which here gives none.
  qt::QtProxyDialogs dialogs(language.pack, ui, [] { return nullptr; });
  std::optional<proxy::CategoryChoice> choice;
  {
    NextModal next([](QDialog& d) {
      auto* combo = Control<QComboBox>(d, kCategoryCombo);
      EXPECT_EQ(combo->currentText(), QStringLiteral("First"));
      QTest::keyClick(combo, Qt::Key_Down);
      auto* clean = Control<QCheckBox>(d, kCleanFirst);
      EXPECT_TRUE(clean->isEnabled());
      // Down picks "Second" (index 1). The enabled box is then checked, so cleanFirst comes back
      // true.
      QTest::mouseClick(clean, Qt::LeftButton);
      Click(d, 1);
    });
    choice = dialogs.SelectCategory({"First", "Second"}, true);
  }
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->serverIndex, 1);
  EXPECT_TRUE(choice->cleanFirst);

  {
    NextModal next([](QDialog& d) {
      auto* clean = Control<QCheckBox>(d, kCleanFirst);
      EXPECT_FALSE(clean->isEnabled());
      // Clicking the disabled box changes nothing, so the combo stays on index 0 and cleanFirst
      // stays false.
      QTest::mouseClick(clean, Qt::LeftButton);
      Click(d, 1);
    });
    choice = dialogs.SelectCategory({"First", "Second"}, false);
  }
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->serverIndex, 0);
  EXPECT_FALSE(choice->cleanFirst);

  {
    NextModal next([](QDialog& d) { Click(d, 2); });
    EXPECT_EQ(dialogs.SelectCategory({"First"}, true), std::nullopt);
  }
  ExpectNoWarnings();
}

}  // namespace
}  // namespace tavi::qtunits
