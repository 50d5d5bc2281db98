#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMutex>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEngineView>

#include "E2eSupport.h"
#include "FilterSheetDialog.h"
#include "MainWindow.h"
#include "QtDialogTexts.h"
#include "TaviApp.h"
#include "chrome/LanguagePack.h"
#include "filter/FilterLists.h"
#include "filter/FilterSheet.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "windows/WindowList.h"


using tavi::e2e::TestHttpServer;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

using tavi::e2e::ExpectNoWarnings;

// The popup filter of the real program against pages of a local server.
class FilterE2e : public tavi::e2e::ProgramTest {
 protected:
  FilterE2e() { answer = tavi::platform::MsgAnswer::No; }

  // Starts with these settings lines, this filter store and one address.
  void Start(const QByteArray& settingsLines, const QByteArray& filterStore, const QString& address) {
    WriteSettings(settingsLines);
    WriteConfig(QStringLiteral("urlfilter.ini"), filterStore);
    ASSERT_EQ(StartProgram({address.toStdString()}), TaviApp::Outcome::Running);
    app->mainWindow()->resize(900, 700);
  }

  tavi::windows::WindowList& list() { return app->mainWindow()->windowList(); }

  QStringList TabTitles() {
    QStringList out;
    for (int i = 0; i < list().tabs().Count(); ++i) out << QString::fromStdString(list().tabs().Item(i)->title);
    return out;
  }

  bool Requested(const QString& title) {
    return http.requests.contains(QStringLiteral("/page?title=") + title);
  }

  // A left click at a point of the active page, as the user makes it.
  void ClickPage(QPoint at) {
    QWebEngineView* view = app->mainWindow()->activeView();
    ASSERT_TRUE(view);
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }
};

TEST_F(FilterE2e, ListedPopupOpenedByAPageNeverGetsATab) {
  http.pages[QStringLiteral("/opener")] = QStringLiteral(
      "<title>Opener</title>"
      "<div style='position:absolute;left:0;top:0;width:300px;height:400px' "
      "onclick=\"window.open('/page?title=ListedPopup')\">listed</div>"
      "<div style='position:absolute;left:400px;top:0;width:300px;height:400px' "
      "onclick=\"window.open('/page?title=FreePopup')\">free</div>");
  Start({}, "[Popups]\r\npopup1=*title=Listed*\r\n", http.url(QStringLiteral("/opener")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Opener")}; }));
  WaitFor([] { return false; }, 300);

  ClickPage(QPoint(100, 100));  // the listed popup
  WaitFor([] { return false; }, 300);
  ClickPage(QPoint(500, 100));  // a popup that is not listed, as the control
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("FreePopup")); }))
      << qPrintable(TabTitles().join(','));
  // The refused window is closed without ever showing, and its address is
  // never fetched.
  ASSERT_TRUE(WaitFor([&] { return list().Count() == 2; })) << list().Count();
  EXPECT_EQ(TabTitles(), (QStringList{QStringLiteral("Opener"), QStringLiteral("FreePopup")}));
  EXPECT_FALSE(Requested(QStringLiteral("ListedPopup"))) << qPrintable(http.requests.join(','));
}

TEST_F(FilterE2e, WindowOpenedOnLoadWithoutAClickGetsNoTab) {
  http.pages[QStringLiteral("/onload")] =
      QStringLiteral("<title>Loader</title><script>window.open('/page?title=Unasked')</script>");
  Start({}, {}, http.url(QStringLiteral("/onload")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("Loader")); }));
  WaitFor([] { return false; }, 1000);
  EXPECT_EQ(TabTitles(), QStringList{QStringLiteral("Loader")});
  EXPECT_EQ(list().Count(), 1u);
  EXPECT_FALSE(Requested(QStringLiteral("Unasked")));
}

TEST_F(FilterE2e, AltPSwitchesTheAutoFilterOfTheActiveWindow) {
  Start({}, {}, http.pageUrl(QStringLiteral("Plain")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("Plain")); }));
  auto& state = list().ActiveWindow()->view().state();
  const bool before = state.autoPopupFilter;
  EXPECT_TRUE(app->mainWindow()->ExecuteCommand(33009));
  EXPECT_NE(state.autoPopupFilter, before);
}

TEST_F(FilterE2e, ListedAddressTypedIntoAWindowIsRefusedAndTheWindowStays) {
  Start({}, "[Popups]\r\npopup1=*title=Listed*\r\n", http.pageUrl(QStringLiteral("Start")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Start")}; }));
  tavi::windows::ChildFrame* window = list().ActiveWindow();
  ASSERT_TRUE(window);
  window->view().NavigateTo(http.pageUrl(QStringLiteral("ListedTyped")).toStdString());
  ASSERT_TRUE(WaitFor([&] { return window->view().state().filtered; }));
  WaitFor([] { return false; }, 800);
  EXPECT_EQ(list().Count(), 1u);
  EXPECT_EQ(TabTitles(), QStringList{QStringLiteral("Start")});
  EXPECT_FALSE(window->view().state().closing);
  EXPECT_FALSE(Requested(QStringLiteral("ListedTyped")));
}

TEST_F(FilterE2e, WithThePopupListOffAListedAddressLoads) {
  Start("EnablePop=0\r\n", "[Popups]\r\npopup1=*title=Listed*\r\n", http.pageUrl(QStringLiteral("ListedOff")));
  EXPECT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("ListedOff")}; }))
      << qPrintable(TabTitles().join(','));
}

// The filter sheet's widgets over its model, translated by a language pack.
class FilterSheetDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tavi::e2e::ClearWarnings();
  }
  void TearDown() override { ExpectNoWarnings(); }

  template <typename W>
  static W* Control(QWidget& root, int id) {
    for (W* w : root.findChildren<W*>())
      if (w->property(tavi::qt::QtDialogTexts::kIdProperty).toInt() == id) return w;
    return nullptr;
  }
  static void PressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }
};

TEST_F(FilterSheetDialogTest, TranslatedPagesEditTheSheetModel) {
  QTemporaryDir languages;
  QFile pack(languages.path() + QStringLiteral("/Test.ini"));
  ASSERT_TRUE(pack.open(QIODevice::WriteOnly));
  pack.write("[General]\r\nName=Test\r\n[String]\r\n180=Filter bearbeiten\r\n188=Popup-Liste\r\n"
             "[DIALOG_POPUPLIST]\r\n1001=Doppelte filtern\r\n1006=Einfuegen\r\n"
             "[DIALOG_URL_FILTER]\r\nCaption=Inhalt\r\n1011=Inhaltsfilter an\r\n");
  pack.close();
  tavi::chrome::LanguagePack language(languages.path().toStdString(), [](const std::string&) {});
  ASSERT_TRUE(language.LoadLanguage("Test"));

  tavi::settings::Options options;
  options.usePopupList = 1;
  options.autoPopupFilter = 1;
  tavi::filter::FilterLists lists;
  tavi::settings::IniDocument store;
  store.Parse("[Popups]\r\npopup1=*one*\r\npopup2=*two*\r\n[Filter]\r\nurl0=*/ad.gif\r\n");
  lists.Load(store);
  tavi::filter::FilterSheet sheet(options, lists.popups(), lists.contentFilter());

  using D = tavi::qt::FilterSheetDialog;
  D dialog(sheet, language);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filter bearbeiten"));
  ASSERT_EQ(dialog.pages()->count(), 2);
  EXPECT_EQ(dialog.pages()->tabText(0), QStringLiteral("Popup-Liste"));
  EXPECT_EQ(dialog.pages()->tabText(1), QStringLiteral("Inhalt"));
  EXPECT_EQ(Control<QCheckBox>(dialog, D::kDuplicatesId)->text(), QStringLiteral("Doppelte filtern"));
  EXPECT_EQ(Control<QCheckBox>(dialog, D::kAutoFilterId)->text(), QStringLiteral("Auto Filter Popup Windows(All Windows)"));
  EXPECT_EQ(Control<QPushButton>(dialog, D::kPopupInsertId)->text(), QStringLiteral("Einfuegen"));
  EXPECT_EQ(Control<QCheckBox>(dialog, D::kContentOnId)->text(), QStringLiteral("Inhaltsfilter an"));

  // Insert a row and type over "New Item"; delete the first row.
  QListWidget* popupList = Control<QListWidget>(dialog, D::kPopupListId);
  ASSERT_TRUE(popupList);
  ASSERT_EQ(popupList->count(), 2);
  Control<QPushButton>(dialog, D::kPopupInsertId)->click();
  ASSERT_EQ(popupList->count(), 3);
  EXPECT_EQ(popupList->currentRow(), 2);
  QLineEdit* editor = popupList->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->text(), QStringLiteral("New Item"));
  editor->setText(QStringLiteral("*three*"));
  PressKey(editor, Qt::Key_Return);
  popupList->setCurrentRow(0);
  Control<QPushButton>(dialog, D::kPopupDeleteId)->click();
  EXPECT_EQ(popupList->count(), 2);
  EXPECT_EQ(popupList->currentRow(), 0);

  Control<QCheckBox>(dialog, D::kDuplicatesId)->setChecked(true);
  Control<QCheckBox>(dialog, D::kContentOnId)->setChecked(true);
  dialog.accept();
  EXPECT_EQ(sheet.popupList().rows(), (std::vector<std::string>{"*two*", "*three*"}));
  EXPECT_TRUE(sheet.filterDuplicates);
  EXPECT_TRUE(sheet.autoFilter);
  EXPECT_TRUE(sheet.contentFilter);
  // The lists themselves change only when the sheet is applied.
  EXPECT_EQ(lists.popups().patterns(), (std::vector<std::string>{"*one*", "*two*"}));
}

}  // namespace
