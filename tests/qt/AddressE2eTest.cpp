#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMutex>

#include "AddressBar.h"
#include "AddressBarHost.h"
#include "E2eSupport.h"
#include "MainWindow.h"
#include "TaviApp.h"
#include "address/AddressList.h"
#include "platform/FrameUi.h"
#include "settings/IniDocument.h"
#include "windows/WindowList.h"


using tavi::e2e::TestHttpServer;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// The address bar of the real program: what the user types, Enter, and the
// page the local server answers.
class AddressE2e : public tavi::e2e::ProgramTest {
 protected:
  // Starts on a first page and waits for the deferred start-up's tables.
  void Start(const QByteArray& moreSettings = {}) {
    if (!QFile::exists(SettingsPath())) WriteSettings("ConfirmExit=0\r\n" + moreSettings);
    ASSERT_EQ(StartProgram({http.pageUrl(QStringLiteral("First")).toStdString()}), TaviApp::Outcome::Running);
    app->mainWindow()->resize(900, 700);
    ASSERT_TRUE(WaitFor([&] { return commands().TablesLoaded() && Title() == QStringLiteral("First"); }));
  }

  tavi::address::AddressCommands& commands() { return win().address().commands(); }
  QLineEdit* edit() { return win().address().bar()->field()->lineEdit(); }
  QString Title() {
    tavi::windows::ChildFrame* f = win().windowList().ActiveWindow();
    return f ? QString::fromStdString(f->PageTitle()) : QString();
  }
  QString ActiveUrl() {
    tavi::windows::ChildFrame* f = win().windowList().ActiveWindow();
    return f ? QString::fromStdString(f->view().state().currentUrl) : QString();
  }

  // Types into the field as the user does, then presses Enter.
  void TypeAndEnter(const QString& text) {
    edit()->setFocus();
    edit()->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(edit(), &del);
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(edit(), &press);
    }
    ASSERT_EQ(edit()->text(), text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit(), &enter);
  }
};

// Ctrl+N gives the new window's field to the user; its blank page's address
// arrives afterwards and must not end up in front of what the user types.
TEST_F(AddressE2e, TypingIntoANewWindowsFieldReplacesItsBlankAddress) {
  Start();
  const std::size_t before = win().windowList().Count();
  win().activateWindow();
  win().windowArea()->setFocus();
  QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
  QCoreApplication::sendEvent(win().windowArea(), &ctrlN);
  ASSERT_TRUE(WaitFor([&] { return win().windowList().Count() == before + 1 && edit()->text() == "about:blank"; }))
      << edit()->text().toStdString();
  const QString address = http.pageUrl(QStringLiteral("Typed"));
  for (QChar c : address) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit(), &press);
  }
  EXPECT_EQ(edit()->text().toStdString(), address.toStdString());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(edit(), &enter);
  EXPECT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Typed"); })) << ActiveUrl().toStdString();
}

TEST_F(AddressE2e, AnAliasLoadsItsAddress) {
  WriteConfig(QStringLiteral("vorn.ini"), "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\n[Alias]\r\nA0=local\r\nU0=" +
                                              http.pageUrl(QStringLiteral("Aliased")).toUtf8() + "\r\n");
  Start();
  TypeAndEnter(QStringLiteral("local"));
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Aliased"); })) << qPrintable(Title());
  EXPECT_EQ(win().windowList().tabs().Count(), 1);  // in the active window
  EXPECT_EQ(commands().field().Items().front(), http.pageUrl(QStringLiteral("Aliased")).toStdString());
  // The field follows the page once its document completes, which may come after the title.
  EXPECT_TRUE(WaitFor([&] { return edit()->text() == http.pageUrl(QStringLiteral("Aliased")); }))
      << qPrintable(edit()->text());
}

TEST_F(AddressE2e, AQuickSearchAndTheDefaultSearchLoadTheirPages) {
  WriteConfig(QStringLiteral("QuickSearch.ini"),
              "[QuickSearch]\r\nN0=t\r\nS0=" + http.url(QStringLiteral("/page?title=%s")).toUtf8() + "\r\n");
  WriteConfig(QStringLiteral("Default.ini"),
              "[QuickSearch]\r\nN0=skipped\r\nS0=http://skipped/%s\r\nN1=*\r\nS1=" +
                  http.url(QStringLiteral("/page?title=Searched-%s")).toUtf8() + "\r\n");
  Start();
  TypeAndEnter(QStringLiteral("t   Found"));
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Found"); })) << qPrintable(Title());
  // One word goes to the default engine "*", read from Default.ini from where QuickSearch.ini ended.
  TypeAndEnter(QStringLiteral("word"));
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Searched-word"); })) << qPrintable(Title());
  EXPECT_TRUE(http.requests.contains(QStringLiteral("/page?title=Searched-word")));
}

TEST_F(AddressE2e, TheTypedListSurvivesARestartAndCompletesTyping) {
  Start();
  const QString typed = http.pageUrl(QStringLiteral("Typed"));
  TypeAndEnter(typed);
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Typed"); })) << qPrintable(Title());
  ASSERT_EQ(commands().field().Items(), std::vector<std::string>{typed.toStdString()});
  win().close();
  app.reset();

  Start();
  EXPECT_EQ(commands().field().Items(), std::vector<std::string>{typed.toStdString()});
  EXPECT_EQ(win().address().bar()->field()->count(), 1);
  EXPECT_EQ(win().address().bar()->field()->itemText(0), typed);
  // Typing the start of a known address offers it; Tab takes the suggestion.
  edit()->setFocus();
  edit()->clear();
  for (QChar c : QStringLiteral("127.0.0.1")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit(), &press);
  }
  ASSERT_TRUE(WaitFor([&] { return win().address().bar()->completer()->popup()->isVisible(); }, 5000));
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(win().address().bar()->completer()->popup(), &tab);
  EXPECT_EQ(edit()->text(), typed);
}

TEST_F(AddressE2e, ListSelectionAndHugeTextDoNoHarm) {
  Start();
  commands().field().InsertAddressItem(http.pageUrl(QStringLiteral("Listed")).toStdString());
  QComboBox* field = win().address().bar()->field();
  ASSERT_EQ(field->count(), 1);
  emit field->activated(0);
  ASSERT_TRUE(WaitFor([&] { return Title() == QStringLiteral("Listed"); })) << qPrintable(Title());

  // Pasted binary junk of the field's full length: navigated as typed, nothing breaks.
  QString junk;
  for (int i = 0; i < edit()->maxLength(); ++i) junk += QChar(1 + (i * 7919) % 0xff);
  edit()->setText(junk);
  commands().field().UserEdited(junk.toStdString());
  commands().Go({});
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(win().windowList().tabs().Count(), 1);
  win().close();
  app.reset();
  Start();
  // An item too long to read back is not saved; the rest of the list is.
  EXPECT_EQ(commands().field().Items(), std::vector<std::string>{http.pageUrl(QStringLiteral("Listed")).toStdString()});
}

}  // namespace
