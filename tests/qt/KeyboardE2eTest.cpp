/*
 * End-to-end tests of keyboard input in the running program: addresses typed into the address
 * field, keys inside its suggestion popup, accelerators pressed while the page, the field or the
 * window area has focus, and a relative file path given on the command line. Key events are sent
 * synchronously to whatever widget QApplication reports as focused, so each test first puts focus
 * where it wants it and waits for that. The accelerator test replaces each QShortcut's handlers
 * with recorders, so keys are matched to command ids without running the commands.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QShortcut>
#include <QTemporaryDir>
#include <QWebEngineView>

#include "AddressBar.h"
#include "AddressBarHost.h"
#include "E2eSupport.h"
#include "MainWindow.h"
#include "QtCommandActions.h"
#include "TaviApp.h"
#include "commands/CommandId.h"
#include "commands/CommandTable.h"
#include "windows/WindowList.h"

using tavi::commands::CommandId;
using tavi::commands::ToInt;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;
using tavi::windows::OpenRequest;

namespace {

// What a user does with the keyboard: addresses typed into the field, the
// field's own keys, and the program's accelerators pressed wherever the
// focus is.
class KeyboardE2e : public tavi::e2e::ProgramTest {
 protected:
  // Every start turns ConfirmExit off first and then appends moreSettings, and the address given
  // becomes the program's only argument.
  void Start(const QByteArray& moreSettings, const QString& address) {
    WriteSettings("ConfirmExit=0\r\n" + moreSettings);
    ASSERT_EQ(StartProgram({address.toStdString()}), TaviApp::Outcome::Running);
    win().resize(900, 700);
    win().activateWindow();
  }

  tavi::windows::WindowList& list() { return win().windowList(); }
  // edit() is the line edit inside the address bar's field, the widget that receives typed text.
  QLineEdit* edit() { return win().address().bar()->field()->lineEdit(); }
  QString Title() {
    tavi::windows::ChildFrame* f = list().ActiveWindow();
    return f ? QString::fromStdString(f->PageTitle()) : QString();
  }
  QWidget* PageWidget() {
    QWebEngineView* view = win().activeView();
    if (!view) return nullptr;
    // A web view hands its keyboard focus to a child widget, so that focus proxy must hold focus
    // for keys to reach the page; the view itself is used when it has none.
    return view->focusProxy() ? view->focusProxy() : view;
  }

  // A key pressed and released on the widget that has the focus, as the
  // window system delivers it.
  static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    // In a void helper a failed ASSERT only returns from Press, but the test is still marked
    // failed.
    ASSERT_TRUE(target);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }
  static void Type(const QString& text) {
    for (QChar c : text) Press(Qt::Key_unknown, Qt::NoModifier, QString(c));
  }
  void FocusPage() {
    QWidget* page = PageWidget();
    ASSERT_TRUE(page);
    // MouseFocusReason gives the page focus as a click would.
    page->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == page; }, 5000));
  }
};

TEST_F(KeyboardE2e, ABareHostWithPortTypedIntoTheFieldLoadsItsPage) {
  Start({}, http.pageUrl(QStringLiteral("First")));
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("First"); }));
  edit()->setFocus();
  edit()->selectAll();
  // Only host, port and path are typed, with no scheme, so the field must take the text as an
  // address and not as a search.
  Type(QStringLiteral("127.0.0.1:%1/page?title=Bare").arg(http.port()));
  Press(Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Bare"); })) << qPrintable(Title());
  // A count of 1 shows the typed address loaded in the existing window instead of opening another.
  EXPECT_EQ(list().Count(), 1);
}

TEST_F(KeyboardE2e, AltDSelectsTheWholeAddressSoTypingReplacesIt) {
  Start({}, http.pageUrl(QStringLiteral("First")));
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("First") && edit()->text() == http.pageUrl("First"); }));
  // A condition that is never true makes this a plain 300 ms pause after loading, before the page
  // is given focus.
  WaitFor([] { return false; }, 300);
  FocusPage();
  Press(Qt::Key_D, Qt::AltModifier);
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == win().address().bar()->field(); }, 5000));
  // After Alt+D all the text is selected, so the typing below replaces it completely, as the next
  // equality shows.
  EXPECT_EQ(edit()->selectedText(), edit()->text());
  Type(QStringLiteral("127.0.0.1:%1/page?title=Replaced").arg(http.port()));
  EXPECT_EQ(edit()->text(), QStringLiteral("127.0.0.1:%1/page?title=Replaced").arg(http.port()));
  Press(Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Replaced"); })) << qPrintable(Title());
}

TEST_F(KeyboardE2e, EnterGoesToTheTypedTextUnlessARowOfTheSuggestionsWasChosen) {
  // The default search "*" answers single words; a typed address starts with the same word.
  WriteConfig(QStringLiteral("Default.ini"),
              "[QuickSearch]\r\nN0=*\r\nS0=" + http.url(QStringLiteral("/page?title=Searched-%s")).toUtf8() + "\r\n");
  // Default.ini holds one quick search N0 named *, whose address S0 puts the typed word where %s
  // stands, so searching "localhost" gives the title Searched-localhost.
  Start({}, http.pageUrl(QStringLiteral("First")));
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("First"); }));
  // The address commands' tables must be loaded before the chosen address is added below as a
  // suggestion.
  ASSERT_TRUE(WaitFor([&] { return win().address().commands().TablesLoaded(); }));
  const QString chosen = QStringLiteral("http://localhost:%1/page?title=Chosen").arg(http.port());
  win().address().commands().field().InsertAddressItem(chosen.toStdString());

  QWidget* popup = win().address().bar()->completer()->popup();
  // Delete after selectAll empties the field, so the typed text starts fresh and the popup opens
  // for it.
  auto typeSuggesting = [&](const QString& text) {
    edit()->setFocus();
    edit()->selectAll();
    Press(Qt::Key_Delete);
    Type(text);
    ASSERT_TRUE(WaitFor([&] { return popup->isVisible(); }, 5000));
  };
  auto pressInPopup = [&](Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Keys go straight to the popup, which takes the keys while shown; only presses are sent.
    QCoreApplication::sendEvent(popup, &press);
  };
  typeSuggesting(QStringLiteral("localhost"));
  // With no row chosen Enter goes to the typed text, and the single word is sent to the * search.
  pressInPopup(Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Searched-localhost"); })) << qPrintable(Title());

  // Down moves to a suggestion; Enter then takes it.
  typeSuggesting(QStringLiteral("localhost"));
  auto* view = static_cast<QAbstractItemView*>(popup);
  // At most 12 Down presses look for the chosen row, so a missing suggestion ends in the ASSERT
  // below instead of an endless loop.
  for (int i = 0; i < 12 && view->currentIndex().data().toString() != chosen; ++i) pressInPopup(Qt::Key_Down);
  ASSERT_EQ(view->currentIndex().data().toString(), chosen);
  pressInPopup(Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Chosen"); })) << qPrintable(Title());
}

TEST_F(KeyboardE2e, CtrlWClosesTheActiveWindowFromThePageAndFromTheWindowArea) {
  Start({}, http.pageUrl(QStringLiteral("One")));
  list().OpenBrowserWindow(OpenRequest::ForAddress(http.pageUrl(QStringLiteral("Two")).toStdString()));
  list().OpenBrowserWindow(OpenRequest::ForAddress(http.pageUrl(QStringLiteral("Three")).toStdString()));
  // The two windows opened here do not take the active place, so the first page One is still
  // active with three tabs.
  ASSERT_TRUE(WaitFor([&] { return list().tabs().Count() == 3 && Title() == QStringLiteral("One"); }));
  WaitFor([] { return false; }, 300);
  FocusPage();
  Press(Qt::Key_W, Qt::ControlModifier);
  // Ctrl+W pressed on the page's focus proxy must reach the program's shortcut and not stay inside
  // the web engine.
  ASSERT_TRUE(WaitFor([&] { return list().Count() == 2; })) << list().Count();

  // The second press comes from the window area, a different focus owner, and must close another
  // window.
  win().windowArea()->setFocus();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() != nullptr; }, 5000));
  Press(Qt::Key_W, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return list().Count() == 1; })) << list().Count();
}

// Every key of the accelerator table reaches its command, wherever the user
// presses it. The commands themselves are not run here (they open dialogs,
// hide the program, close it): the keys' shortcuts report to the test
// instead. Editing keys of a text field stay the field's own.
TEST_F(KeyboardE2e, EveryAcceleratorReachesItsCommandFromThePageTheFieldAndTheWindow) {
  Start({}, http.pageUrl(QStringLiteral("Keys")));
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Keys"); }));
  WaitFor([] { return false; }, 300);

  std::vector<int> fired, ambiguous;
  // Every activated connection is removed so the real command never runs, and a lambda records the
  // id instead; activatedAmbiguously records shortcuts that share the same key.
  for (QShortcut* shortcut : win().acceleratorKeys()->shortcuts()) {
    const int id = tavi::qt::AcceleratorKeys::CommandIdOf(shortcut);
    QObject::disconnect(shortcut, &QShortcut::activated, nullptr, nullptr);
    QObject::connect(shortcut, &QShortcut::activated, [&fired, id] { fired.push_back(id); });
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, [&ambiguous, id] { ambiguous.push_back(id); });
  }
  // Copy, Cut, Paste, Select All and the two window-switching commands are the field's own editing
  // keys, so from the field they are not expected to fire.
  const std::vector<int> fieldEditing{ToInt(CommandId::Copy), ToInt(CommandId::Cut), ToInt(CommandId::Paste),
                                      ToInt(CommandId::SelectAll), ToInt(CommandId::PreviousWindow),
                                      ToInt(CommandId::NextWindow)};
  struct Place {
    const char* name;
    std::function<void()> focus;
    std::vector<int> ownKeys;  // handled by the focused widget itself
  };
  const Place places[] = {
      {"page", [&] { FocusPage(); }, {}},
      {"address field", [&] { edit()->setFocus(); }, fieldEditing},
      {"window area", [&] { win().windowArea()->setFocus(); }, {}},
  };
  for (const Place& place : places) {
    for (const tavi::commands::AcceleratorEntry& entry : tavi::commands::AcceleratorTable()) {
      const QKeySequence sequence = tavi::qt::ToKeySequence(entry.chord);
      // Table entries with no key sequence have nothing to press.
      if (sequence.isEmpty()) continue;
      // Focus is set anew for each key, since the previous key may have moved it.
      place.focus();
      fired.clear();
      ambiguous.clear();
      // Only the first chord of the sequence is pressed.
      const QKeyCombination combination = sequence[0];
      // The text a keyboard sends with the chord: Ctrl+letter gives its
      // control character (Ctrl+J a line feed).
      QString text;
      if (combination.keyboardModifiers() == Qt::ControlModifier && combination.key() >= Qt::Key_A &&
          combination.key() <= Qt::Key_Z)
        text = QString(QChar(combination.key() - Qt::Key_A + 1));
      Press(combination.key(), combination.keyboardModifiers(), text);
      // A widget's own keys are still pressed but their result is not checked.
      const bool own = std::find(place.ownKeys.begin(), place.ownKeys.end(), entry.id) != place.ownKeys.end();
      if (own) continue;
      // Only exactly one firing of this entry's id passes: none, another id or the same id twice
      // all fail, and ambiguous only adds a note to the message.
      EXPECT_EQ(fired, std::vector<int>{entry.id})
          << place.name << ": " << sequence.toString().toStdString() << " (command " << entry.id << ")"
          << (ambiguous.empty() ? "" : ", claimed twice");
    }
  }
}

TEST_F(KeyboardE2e, ARelativeFilePathOnTheCommandLineOpensThatFile) {
  QTemporaryDir work;
  QFile page(work.path() + QStringLiteral("/local page.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html><head><title>Local</title></head><body>here</body></html>");
  page.close();
  const QString before = QDir::currentPath();
  // The current folder is changed only around StartProgram so the program resolves "./local
  // page.html" against work, and it is restored at once for the tests after this one.
  QDir::setCurrent(work.path());
  WriteSettings("ConfirmExit=0\r\n");
  const TaviApp::Outcome outcome = StartProgram({"./local page.html"});
  QDir::setCurrent(before);
  ASSERT_EQ(outcome, TaviApp::Outcome::Running);
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Local"); })) << qPrintable(Title());
  // The current URL must be the file URL of the absolute path, with the blank percent-encoded.
  EXPECT_EQ(QString::fromStdString(list().ActiveWindow()->view().state().currentUrl),
            QUrl::fromLocalFile(work.path() + QStringLiteral("/local page.html")).toString(QUrl::FullyEncoded));
}

}  // namespace
