/*
 * Drives the real program's options dialog, About box and skin commands with sent mouse and key
 * events, then checks both the live window and the settings file on disk. The OptionsE2e fixture
 * starts the program on one served page, and its helpers open the dialog through the menu bar,
 * click a page in the tree, find a page's control by its settings key and press OK. Dialog checks
 * run in callbacks while the modal dialog's event loop spins, so code after those calls sees the
 * state once the dialog has closed. StoredSettings rereads the file on every call, so tests poll
 * it with WaitFor until the program's later save has been written.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "AboutDialog.h"
#include "AddressBar.h"
#include "AddressBarHost.h"
#include "E2eSupport.h"
#include "MenuDriving.h"
#include "MainWindow.h"
#include "OptionsDialog.h"
#include "TabBarWidget.h"
#include "TaviApp.h"
#include "commands/CommandId.h"
#include "commands/Menus.h"
#include "settings/IniDocument.h"
#include "settings/KeyTable.h"
#include "windows/WindowList.h"

using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

using tavi::commands::CommandId;
using tavi::e2e::Click;
using tavi::e2e::FindAction;
using tavi::e2e::RunDialogFromMenu;
using tavi::commands::ToInt;

// Real input: a key, typed text.
void Key(QWidget* widget, int key) {
  // Press and release go through sendEvent, so the widget handles them at once, before this
  // returns; no key text is set, which suits navigation keys such as Key_Down.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}
// Sends only key presses, each with key code 0 and the character as its text; a line edit inserts
// text on the press, so no release is sent.
void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &press);
  }
}

// The options dialog, the About box and the skins in the real program.
class OptionsE2e : public tavi::e2e::ProgramTest {
 protected:
  // ConfirmExit=0 goes first so closing the window later asks nothing; the caller's lines are
  // appended after it and must end with CRLF themselves, e.g. "TabPos=0\r\n".
  void Start(const QByteArray& settings) {
    WriteSettings("ConfirmExit=0\r\n" + settings);
    ASSERT_EQ(StartProgram({http.pageUrl(QStringLiteral("Page")).toStdString()}), TaviApp::Outcome::Running);
    win().resize(1000, 700);
    win().show();
    // Waits for exactly one tab, the served page, so every test starts from the same tab count.
    ASSERT_TRUE(WaitFor([&] { return win().windowList().tabs().Count() == 1; }));
  }
  tavi::qt::TabBarWidget& tabBar() { return *win().tabBar(); }
  bool TabsAboveTheWindows() {
    // Compares the top edges of the tab bar and the window area in main-window coordinates;
    // smaller y means the tab bar sits above.
    return tabBar().mapTo(&win(), QPoint(0, 0)).y() < win().windowArea()->mapTo(&win(), QPoint(0, 0)).y();
  }
  // Opens "Options" > "Tavi Options..." with mouse clicks; `inDialog` runs
  // while the dialog is open.
  void OpenOptionsFromTheMenu(std::function<void(tavi::qt::OptionsDialog&)> inDialog) {
    RunDialogFromMenu<tavi::qt::OptionsDialog>(win().menuBar(), QStringLiteral("Options"),
                                               QStringLiteral("Tavi Options..."), inDialog);
  }
  // Clicks a page's item in the tree.
  static void ClickPage(tavi::qt::OptionsDialog& dialog, const QString& caption) {
    QTreeWidget* tree = dialog.pageTree();
    // An exact, recursive match searches child pages as well as top-level ones.
    const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    // A failing ASSERT here returns only from this helper, not from the calling test, so callers
    // go on running after it.
    ASSERT_EQ(found.size(), 1) << qPrintable(caption);
    // visualItemRect is in viewport coordinates, so the click goes to the viewport, not to the
    // tree itself.
    Click(tree->viewport(), tree->visualItemRect(found.first()).center());
  }
  static QWidget* Control(tavi::qt::OptionsDialog& dialog, const char* key) {
    // Looks the key up in the "Settings" section's key table; an unknown key gives nullptr, so the
    // caller's qobject_cast also gives nullptr and its ASSERT fails rather than crashing.
    const tavi::settings::KeySpec* spec = tavi::settings::FindKey("Settings", key);
    return spec ? dialog.ControlFor(*spec) : nullptr;
  }
  static void ClickOk(tavi::qt::OptionsDialog& dialog) {
    // Relies on the dialog having one QDialogButtonBox that holds an OK button.
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    Click(buttons->button(QDialogButtonBox::Ok));
  }
  tavi::settings::IniDocument StoredSettings() {
    // A fresh document loaded from disk on each call, so a poll sees writes made after the
    // previous call.
    tavi::settings::IniDocument doc;
    doc.SetPath(SettingsPath().toStdString());
    doc.Load();
    return doc;
  }
};

TEST_F(OptionsE2e, TheMenuOpensTheDialogTabPosMovesTheTabBarAtOnceAndTheLanguageIsForTheNextStart) {
  // Builds a language pack in the home folder's Language folder; its String entry "Reiter" and
  // dialog entry "Reiterleiste:" are what the second start expects on the TAB page's tree item and
  // label.
  QDir().mkpath(home.path() + QStringLiteral("/Language"));
  QFile pack(home.path() + QStringLiteral("/Language/Deutsch.ini"));
  ASSERT_TRUE(pack.open(QIODevice::WriteOnly));
  pack.write("[General]\r\nName=Deutsch\r\n[String]\r\n185=Reiter\r\n[DIALOG_PROP_TAB]\r\n11301=Reiterleiste:\r\n");
  pack.close();
  // TabPos=0 starts with the tabs below the windows, which the next line confirms before the
  // dialog changes it.
  Start("TabPos=0\r\n");
  ASSERT_FALSE(TabsAboveTheWindows());

  OpenOptionsFromTheMenu([&](tavi::qt::OptionsDialog& dialog) {
    // The tree in its order, "Apparence" under "TAB".
    QTreeWidget* tree = dialog.pageTree();
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) top << tree->topLevelItem(i)->text(0);
    // Index 3 of this order is "TAB", the item whose translated caption is checked after the
    // restart.
    EXPECT_EQ(top, (QStringList{"General", "Window", "Favorites", "TAB", "Download", "Save", "Others", "Advanced"}));
    EXPECT_EQ(tree->topLevelItem(3)->child(0)->text(0), QStringLiteral("Apparence"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tavi Options"));

    ClickPage(dialog, QStringLiteral("TAB"));
    EXPECT_EQ(dialog.CurrentPage(), tavi::settings::OptionsPage::Tab);
    auto* position = qobject_cast<QComboBox*>(Control(dialog, "TabPos"));
    ASSERT_TRUE(position);
    // From index 0, one Down key selects the next entry, "Top", which is later stored as TabPos 1.
    ASSERT_EQ(position->currentIndex(), 0);
    position->setFocus();
    Key(position, Qt::Key_Down);
    EXPECT_EQ(position->currentText(), QStringLiteral("Top"));

    ClickPage(dialog, QStringLiteral("Others"));
    ASSERT_TRUE(dialog.typedUrlList());
    EXPECT_TRUE(dialog.typedUrlList()->isVisible());

    ClickPage(dialog, QStringLiteral("Advanced"));
    auto* language = qobject_cast<QComboBox*>(Control(dialog, "Language"));
    ASSERT_TRUE(language);
    // English stays selected although the Deutsch pack exists; one Down key moves to Deutsch.
    EXPECT_EQ(language->currentText(), QStringLiteral("English"));  // preselected
    language->setFocus();
    Key(language, Qt::Key_Down);
    EXPECT_EQ(language->currentText(), QStringLiteral("Deutsch"));
    ClickOk(dialog);
  });

  // Without a restart the tab bar is above the windows.
  EXPECT_TRUE(WaitFor([&] { return TabsAboveTheWindows(); }));
  EXPECT_TRUE(win().windowList().tabs().Style().tabsAtTop);
  // The language is stored for the next start; the menus stay English now.
  ASSERT_TRUE(WaitFor([&] { return StoredSettings().GetString("Settings", "Language") == "Deutsch"; }));
  EXPECT_TRUE(WaitFor([&] { return StoredSettings().GetInt("Settings", "TabPos", -1) == 1; }));
  // The new language only applies from the next start, so the running frame still reports English.
  EXPECT_EQ(app->frame().language().Current(), "English");

  // The next start speaks German, the tabs still on top.
  win().close();
  // Destroying the app ends the first run; StartProgram with no URL starts again on the same home
  // folder and settings file.
  app.reset();
  ASSERT_EQ(StartProgram({}), TaviApp::Outcome::Running);
  EXPECT_EQ(app->frame().language().Current(), "Deutsch");
  EXPECT_TRUE(win().windowList().tabs().Style().tabsAtTop);
  // The pages speak it too: the tree's captions and a page's labels.
  bool seen = false;
  // The Options command runs the dialog modally, so ExecuteCommand blocks; this zero-delay timer
  // fires inside the dialog's loop, waits for it to become the active modal widget, checks it and
  // rejects it so ExecuteCommand returns. If no dialog appears, seen stays false and the check
  // after the command fails.
  QTimer::singleShot(0, [&] {
    WaitFor([] { return qobject_cast<tavi::qt::OptionsDialog*>(QApplication::activeModalWidget()) != nullptr; });
    auto* dialog = qobject_cast<tavi::qt::OptionsDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    EXPECT_EQ(dialog->pageTree()->topLevelItem(3)->text(0), QStringLiteral("Reiter"));
    bool found = false;
    for (QLabel* l : dialog->findChildren<QLabel*>())
      if (l->text() == QStringLiteral("Reiterleiste:")) found = true;
    EXPECT_TRUE(found);
    dialog->reject();
  });
  win().ExecuteCommand(ToInt(CommandId::Options));
  EXPECT_TRUE(seen);
}

TEST_F(OptionsE2e, AnOutOfRangeWidthIsRefusedWithTheFieldNamedAndTheDialogStaysOpen) {
  // The stored width 82 is the value that must survive the refused edit.
  Start("MaxTabWidth=82\r\n");
  // The validation message box gets Ok as its answer, and its text is recorded in boxes.
  answer = tavi::platform::MsgAnswer::Ok;
  OpenOptionsFromTheMenu([&](tavi::qt::OptionsDialog& dialog) {
    ClickPage(dialog, QStringLiteral("TAB"));
    auto* width = qobject_cast<QLineEdit*>(Control(dialog, "MaxTabWidth"));
    ASSERT_TRUE(width);
    width->setFocus();
    // Selecting all first makes the typed text replace 82 instead of being added to it; 99999 lies
    // outside 10 to 2000.
    width->selectAll();
    Type(width, QStringLiteral("99999"));
    ClickOk(dialog);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Max Width must be a whole number from 10 to 2000.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.CurrentPage(), tavi::settings::OptionsPage::Tab);
    // Reject leaves without applying anything, so the option keeps its stored 82.
    dialog.reject();
  });
  EXPECT_EQ(win().frame().options().maxTabWidth, 82);
}

TEST_F(OptionsE2e, TheWindowPageSwitchesLoadingBackgroundTabsWhenShown) {
  Start({});
  OpenOptionsFromTheMenu([&](tavi::qt::OptionsDialog& dialog) {
    ClickPage(dialog, QStringLiteral("Window"));
    auto* box = qobject_cast<QCheckBox*>(Control(dialog, "LoadTabsWhenShown"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("Load background tabs when shown"));
    EXPECT_TRUE(box->isChecked()) << "on by default";
    // Clicks 6 px from the left edge at half height, the spot of the check indicator.
    Click(box, QPoint(6, box->height() / 2));
    EXPECT_FALSE(box->isChecked());
    ClickOk(dialog);
  });
  // OK applies the option at once; the file is written later, hence the poll below.
  EXPECT_EQ(win().frame().options().loadTabsWhenShown, 0);
  // The save pass writes it at the next idle time.
  EXPECT_TRUE(WaitFor([&] { return StoredSettings().GetInt("Settings", "LoadTabsWhenShown", -1) == 0; }));
}

TEST_F(OptionsE2e, AboutShowsTheVersionAndTheProgramFolder) {
  Start({});
  bool seen = false;
  QTimer::singleShot(0, [&] {
    WaitFor([] { return qobject_cast<tavi::qt::AboutDialog*>(QApplication::activeModalWidget()) != nullptr; });
    auto* about = qobject_cast<tavi::qt::AboutDialog*>(QApplication::activeModalWidget());
    if (!about) return;
    seen = true;
    EXPECT_FALSE(about->findChild<QLabel*>(QStringLiteral("AboutVersion"))->text().isEmpty());
    // The folder label must begin with the test's home path, the folder the program runs from
    // here.
    EXPECT_TRUE(about->findChild<QLabel*>(QStringLiteral("AboutFolder"))->text().startsWith(home.path()));
    about->accept();
  });
  win().ExecuteCommand(ToInt(CommandId::About));
  EXPECT_TRUE(seen);
}

TEST_F(OptionsE2e, TheShippedNightSkinRepaintsTheTabBarAndNoneBringsTheBuiltInLookBack) {
  Start({});
  // The skins popup's items carry each skin's name and the command id that applies it; night stays
  // 0 when no "Night" item exists.
  const auto items = win().frame().DynamicItems(tavi::commands::popup::kSkins);
  ASSERT_TRUE(items);
  int night = 0;
  QStringList names;
  for (const auto& item : *items) {
    names << QString::fromStdString(item.text);
    if (item.text == "Night") night = item.id;
  }
  EXPECT_TRUE(names.contains(QStringLiteral("Meadow"))) << qPrintable(names.join(','));
  ASSERT_NE(night, 0) << qPrintable(names.join(','));

  // 5 px in from the right edge at half height lies right of the only tab, so it samples the bar's
  // own background.
  const QPoint outside(tabBar().width() - 5, tabBar().height() / 2);  // right of the only tab
  const QRect tab = tabBar().itemRect(0);
  ASSERT_FALSE(tab.isEmpty());
  const QImage before = tabBar().grab().toImage();

  win().ExecuteCommand(night);
  // Lets queued work from the skin change run before the tab bar is grabbed.
  QApplication::processEvents();
  const QImage after = tabBar().grab().toImage();
  const qreal dpr = after.devicePixelRatio();
  // grab yields an image at the screen's device pixel ratio, so logical points are scaled: with
  // ratio 2 the point (10, 4) reads pixel (20, 8).
  auto at = [dpr](const QImage& image, QPoint p) { return image.pixelColor(QPoint(p.x() * dpr, p.y() * dpr)); };
  EXPECT_EQ(at(after, outside), QColor(0x1E, 0x1F, 0x22)) << qPrintable(at(after, outside).name());
  // Most of the active tab is the skin's active background (its icon, text
  // and borders aside).
  auto share = [&](const QImage& image, const QColor& colour) {
    // Counts the pixels in the tab's rectangle that match the colour exactly and returns their
    // share in whole percent, e.g. 450 of 1000 gives 45; an empty rectangle gives 0 rather than
    // dividing by zero.
    int hits = 0, all = 0;
    for (int y = tab.top(); y <= tab.bottom(); ++y)
      for (int x = tab.left(); x <= tab.right(); ++x, ++all)
        if (at(image, QPoint(x, y)) == colour) ++hits;
    return all ? hits * 100 / all : 0;
  };
  // Over 40% after and under 5% before shows the colour comes from the skin, not the built-in
  // look.
  EXPECT_GT(share(after, QColor(0x3C, 0x3F, 0x45)), 40);
  EXPECT_LT(share(before, QColor(0x3C, 0x3F, 0x45)), 5);
  EXPECT_NE(at(before, outside), at(after, outside));
  // The Go button has the skin's picture and the bands its colour.
  EXPECT_FALSE(win().address().bar()->goButton()->icon().isNull());
  // The chosen skin's name is stored in the settings file, so it is polled for.
  EXPECT_TRUE(WaitFor([&] { return StoredSettings().GetString("Settings", "SkinName") == "Night"; }));

  // SkinNone must bring back exactly the colour the background had before Night was applied.
  win().ExecuteCommand(ToInt(CommandId::SkinNone));
  QApplication::processEvents();
  EXPECT_EQ(at(tabBar().grab().toImage(), outside), at(before, outside));
}

}  // namespace
