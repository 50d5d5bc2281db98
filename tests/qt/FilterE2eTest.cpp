/*
 * End-to-end tests of the popup filter, run in the real program against a local HTTP server,
 * followed by widget tests of the filter sheet dialog over an in-memory model. FilterE2e writes
 * the settings and the urlfilter.ini store before it starts the program on one address. It then
 * drives pages with synthetic mouse events and judges the result by tab titles, the PopupBar above
 * a page and the server's request log. FilterSheetDialogTest builds a LanguagePack, Options,
 * FilterLists and a FilterSheet, then opens the dialog and edits controls that it finds by their
 * id property. It checks that accepting the dialog changes the sheet, and that the lists change
 * only when Ok or ApplyAdLists copies the sheet back.
 */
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
#include "PageBars.h"
#include "QtChildWindows.h"
#include "app/MainFrame.h"
#include "filter/AdListSubscriptions.h"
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
  // Every test of this fixture starts with the base fixture's answer set to MsgAnswer::No, before
  // any Start.
  FilterE2e() { answer = tavi::platform::MsgAnswer::No; }

  // Starts with these settings lines, this filter store and one address.
  void Start(const QByteArray& settingsLines, const QByteArray& filterStore, const QString& address) {
    // Both files are written before StartProgram, so the program finds them when it starts.
    WriteSettings(settingsLines);
    WriteConfig(QStringLiteral("urlfilter.ini"), filterStore);
    ASSERT_EQ(StartProgram({address.toStdString()}), TaviApp::Outcome::Running);
    // The view must be wider than 500 pixels, because the opener page's second target spans x 400
    // to 700 and the test clicks it at x 500.
    app->mainWindow()->resize(900, 700);
  }

  tavi::windows::WindowList& list() { return app->mainWindow()->windowList(); }

  QStringList TabTitles() {
    QStringList out;
    // Titles come from the tab list in index order 0 to Count()-1, so the list follows tab order.
    for (int i = 0; i < list().tabs().Count(); ++i) out << QString::fromStdString(list().tabs().Item(i)->title);
    return out;
  }

  bool Requested(const QString& title) {
    // Only the exact logged path counts; for example, "ListedPopup" matches
    // "/page?title=ListedPopup" and nothing longer.
    return http.requests.contains(QStringLiteral("/page?title=") + title);
  }

  // A left click at a point of the active page, as the user makes it.
  void ClickPage(QPoint at) {
    QWebEngineView* view = app->mainWindow()->activeView();
    ASSERT_TRUE(view);
    // A QWebEngineView takes page input through its focus proxy when it has one, so the events go
    // there and fall back to the view otherwise.
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers each event synchronously, press first and then release at the same point,
    // with no buttons held on release.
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
  // The pattern *title=Listed* matches /page?title=ListedPopup but not /page?title=FreePopup, so
  // only the left target's window is refused.
  Start({}, "[Popups]\r\npopup1=*title=Listed*\r\n", http.url(QStringLiteral("/opener")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Opener")}; }));
  // A predicate that is never true turns WaitFor into a plain pause of 300 ms, which lets the page
  // settle before the click.
  WaitFor([] { return false; }, 300);

  // The point (100,100) lies inside the first div (x 0 to 300); the later click at (500,100) lies
  // inside the second (x 400 to 700).
  ClickPage(QPoint(100, 100));  // the listed popup
  // Its opener's page says so on the bar above it.
  QWidget* openerPage =
      static_cast<tavi::qt::QtChildWindow&>(list().ActiveWindow()->window()).webControl().view();
  ASSERT_TRUE(WaitFor([&] {
    // The bar is looked up on the opener's own view widget, so the test can tell which page
    // reports the refusal.
    const tavi::qt::PopupBar* bar = tavi::qt::PopupBar::Of(openerPage);
    return bar && bar->Text().contains(QStringLiteral("title=ListedPopup"));
  }));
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
  // This pause gives the inline window.open time to act before the test checks that nothing
  // opened.
  WaitFor([] { return false; }, 1000);
  EXPECT_EQ(TabTitles(), QStringList{QStringLiteral("Loader")});
  EXPECT_EQ(list().Count(), 1u);
  EXPECT_FALSE(Requested(QStringLiteral("Unasked")));
}

// A real left click on a button of the program.
void ClickButton(QAbstractButton* button) {
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->isVisible());
  const QPointF at = QPointF(button->rect().center());
  const QPointF global = button->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &press);
  QCoreApplication::sendEvent(button, &release);
}

TEST_F(FilterE2e, RefusedPopupShowsTheBarWhoseButtonsOpenItAndAllowTheSite) {
  http.pages[QStringLiteral("/onload")] =
      QStringLiteral("<title>Loader</title><script>window.open('/page?title=Unasked')</script>");
  // EnableDupFilter=0 is set for this test, which ends with three tabs of the same address.
  Start("EnableDupFilter=0\r\n", {}, http.url(QStringLiteral("/onload")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("Loader")); }));
  tavi::windows::ChildFrame* loader = list().ActiveWindow();
  ASSERT_TRUE(loader);
  QWidget* page = static_cast<tavi::qt::QtChildWindow&>(loader->window()).webControl().view();
  const QString target = http.pageUrl(QStringLiteral("Unasked"));
  const QString path = QStringLiteral("/page?title=Unasked");

  // The refused window is told on a bar above the page, with its address.
  tavi::qt::PopupBar* bar = nullptr;
  // bar is assigned inside the predicate, so the checks that follow use the bar that was found.
  ASSERT_TRUE(WaitFor([&] { return (bar = tavi::qt::PopupBar::Of(page)) != nullptr; }));
  EXPECT_TRUE(bar->Text().contains(target)) << qPrintable(bar->Text());
  EXPECT_EQ(bar->allowOnceButton()->text(), QStringLiteral("Allow once"));
  // The bar sits at the top edge of the page and spans its full width.
  EXPECT_EQ(bar->y(), 0);
  EXPECT_EQ(bar->width(), page->width());
  // A refused window's address is never fetched until the user allows it.
  EXPECT_FALSE(http.requests.contains(path));

  // "Allow once" opens it in a window of its own; the bar goes.
  ClickButton(bar->allowOnceButton());
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("Unasked")); }))
      << qPrintable(TabTitles().join(','));
  // A count of exactly one request shows that "Allow once" fetched the address a single time.
  EXPECT_EQ(http.requests.count(path), 1);
  EXPECT_FALSE(tavi::qt::PopupBar::Of(page));
  // "Allow once" stores nothing, so the allowed-sites list stays empty.
  EXPECT_TRUE(app->frame().filterLists().popupSites().sites().empty());

  // Loaded again, the page is refused again; "Always allow for this site"
  // opens it and keeps the site in the filter store.
  loader->view().Refresh();
  // bar is looked up again after the reload, because the old pointer may no longer be the one
  // shown.
  ASSERT_TRUE(WaitFor([&] { return (bar = tavi::qt::PopupBar::Of(page)) != nullptr; }));
  // The user goes back to the page's tab (the new window came to the front).
  list().ActivateWindow(*loader);
  // The test waits for the button to show before clicking, because ClickButton asserts visibility.
  ASSERT_TRUE(WaitFor([&] { return bar->alwaysAllowButton()->isVisible(); }));
  ClickButton(bar->alwaysAllowButton());
  ASSERT_TRUE(WaitFor([&] { return http.requests.count(path) == 2; }));
  // The site kept is the host of the local server's address, 127.0.0.1.
  EXPECT_EQ(app->frame().filterLists().popupSites().sites(), std::vector<std::string>{"127.0.0.1"});
  // The store is polled because it may be written after the click; the check expects the exact
  // section, key and CRLF line endings.
  ASSERT_TRUE(WaitFor([&] {
    QFile f(ConfigPath(QStringLiteral("urlfilter.ini")));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("[PopupSites]\r\nsite0=127.0.0.1\r\n");
  }));

  // From now on the site's popups open without a bar.
  loader->view().Refresh();
  // The third fetch comes without a click, because the site is now allowed; after a short pause
  // the check confirms no bar came back.
  ASSERT_TRUE(WaitFor([&] { return http.requests.count(path) == 3; }));
  WaitFor([] { return false; }, 300);
  EXPECT_FALSE(tavi::qt::PopupBar::Of(page));
  // Each of the three loads has opened its own Unasked tab: once, always, and allowed.
  EXPECT_EQ(TabTitles().count(QStringLiteral("Unasked")), 3) << qPrintable(TabTitles().join(','));
}

TEST_F(FilterE2e, WithThePopupBarSwitchedOffARefusalIsSilent) {
  http.pages[QStringLiteral("/onload")] =
      QStringLiteral("<title>Quiet</title><script>window.open('/page?title=Unasked')</script>");
  // PopupBar=0 turns the bar off, so the test expects no bar, no second window and no fetch.
  Start("PopupBar=0\r\n", {}, http.url(QStringLiteral("/onload")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("Quiet")); }));
  tavi::windows::ChildFrame* page = list().ActiveWindow();
  ASSERT_TRUE(page);
  WaitFor([] { return false; }, 1000);
  EXPECT_FALSE(tavi::qt::PopupBar::Of(static_cast<tavi::qt::QtChildWindow&>(page->window()).webControl().view()));
  EXPECT_EQ(list().Count(), 1u);
  EXPECT_FALSE(Requested(QStringLiteral("Unasked")));
}

TEST_F(FilterE2e, AltPSwitchesTheAutoFilterOfTheActiveWindow) {
  Start({}, {}, http.pageUrl(QStringLiteral("Plain")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles().contains(QStringLiteral("Plain")); }));
  auto& state = list().ActiveWindow()->view().state();
  const bool before = state.autoPopupFilter;
  // The command is run by its number rather than by a key press, and the check only needs the flag
  // to flip, whatever its starting value.
  EXPECT_TRUE(app->mainWindow()->ExecuteCommand(33009));
  EXPECT_NE(state.autoPopupFilter, before);
}

TEST_F(FilterE2e, ListedAddressTypedIntoAWindowIsRefusedAndTheWindowStays) {
  // The later address /page?title=ListedTyped matches *title=Listed*, while Start does not.
  Start({}, "[Popups]\r\npopup1=*title=Listed*\r\n", http.pageUrl(QStringLiteral("Start")));
  ASSERT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("Start")}; }));
  tavi::windows::ChildFrame* window = list().ActiveWindow();
  ASSERT_TRUE(window);
  window->view().NavigateTo(http.pageUrl(QStringLiteral("ListedTyped")).toStdString());
  // The filtered flag on the view's state is the sign that the navigation was refused.
  ASSERT_TRUE(WaitFor([&] { return window->view().state().filtered; }));
  WaitFor([] { return false; }, 800);
  EXPECT_EQ(list().Count(), 1u);
  EXPECT_EQ(TabTitles(), QStringList{QStringLiteral("Start")});
  // The refused navigation leaves its window open and not marked as closing.
  EXPECT_FALSE(window->view().state().closing);
  EXPECT_FALSE(Requested(QStringLiteral("ListedTyped")));
}

TEST_F(FilterE2e, WithThePopupListOffAListedAddressLoads) {
  // ListedOff matches *title=Listed*, so it loads only because EnablePop=0 turns the list off.
  Start("EnablePop=0\r\n", "[Popups]\r\npopup1=*title=Listed*\r\n", http.pageUrl(QStringLiteral("ListedOff")));
  EXPECT_TRUE(WaitFor([&] { return TabTitles() == QStringList{QStringLiteral("ListedOff")}; }))
      << qPrintable(TabTitles().join(','));
}

// The filter sheet's widgets over its model, translated by a language pack.
class FilterSheetDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Warnings are cleared before each test and checked after it, so any warning logged during a
    // test fails that test.
    tavi::e2e::ClearWarnings();
  }
  void TearDown() override { ExpectNoWarnings(); }

  // Returns the first descendant of type W whose QtDialogTexts id property equals id, or nullptr
  // if none matches.
  template <typename W>
  static W* Control(QWidget& root, int id) {
    for (W* w : root.findChildren<W*>())
      if (w->property(tavi::qt::QtDialogTexts::kIdProperty).toInt() == id) return w;
    return nullptr;
  }
  // Sends the press and release straight to the target, so the key works whether or not the target
  // has focus.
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
  // The pack gives texts for some string ids and controls only; any control it leaves out keeps
  // its built-in English text.
  pack.write("[General]\r\nName=Test\r\n[String]\r\n180=Filter bearbeiten\r\n188=Popup-Liste\r\n"
             "[DIALOG_POPUPLIST]\r\n1001=Doppelte filtern\r\n1006=Einfuegen\r\n"
             "[DIALOG_URL_FILTER]\r\nCaption=Inhalt\r\n1011=Inhaltsfilter an\r\n");
  pack.close();
  // Load errors from the pack are ignored by this empty callback.
  tavi::chrome::LanguagePack language(languages.path().toStdString(), [](const std::string&) {});
  ASSERT_TRUE(language.LoadLanguage("Test"));

  tavi::settings::Options options;
  options.usePopupList = 1;
  options.autoPopupFilter = 1;
  tavi::filter::FilterLists lists;
  tavi::settings::IniDocument store;
  store.Parse("[Popups]\r\npopup1=*one*\r\npopup2=*two*\r\n[Filter]\r\nurl0=*/ad.gif\r\n");
  lists.Load(store);
  // The sheet starts from the options and the two loaded lists, with the rows *one* and *two* and
  // the auto-filter flag on.
  tavi::filter::FilterSheet sheet(options, lists.popups(), lists.contentFilter());

  using D = tavi::qt::FilterSheetDialog;
  D dialog(sheet, language);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filter bearbeiten"));
  ASSERT_EQ(dialog.pages()->count(), 2);
  EXPECT_EQ(dialog.pages()->tabText(0), QStringLiteral("Popup-Liste"));
  EXPECT_EQ(dialog.pages()->tabText(1), QStringLiteral("Inhalt"));
  EXPECT_EQ(Control<QCheckBox>(dialog, D::kDuplicatesId)->text(), QStringLiteral("Doppelte filtern"));
  // The pack has no text for this check box, so it keeps its untranslated text.
  EXPECT_EQ(Control<QCheckBox>(dialog, D::kAutoFilterId)->text(), QStringLiteral("Auto Filter Popup Windows(All Windows)"));
  EXPECT_EQ(Control<QPushButton>(dialog, D::kPopupInsertId)->text(), QStringLiteral("Einfuegen"));
  EXPECT_EQ(Control<QCheckBox>(dialog, D::kContentOnId)->text(), QStringLiteral("Inhaltsfilter an"));

  // Insert a row and type over "New Item"; delete the first row.
  QListWidget* popupList = Control<QListWidget>(dialog, D::kPopupListId);
  ASSERT_TRUE(popupList);
  ASSERT_EQ(popupList->count(), 2);
  // Insert appends a row, makes it current (row 2) and opens an inline editor on it that holds
  // "New Item".
  Control<QPushButton>(dialog, D::kPopupInsertId)->click();
  ASSERT_EQ(popupList->count(), 3);
  EXPECT_EQ(popupList->currentRow(), 2);
  QLineEdit* editor = popupList->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->text(), QStringLiteral("New Item"));
  editor->setText(QStringLiteral("*three*"));
  // Return commits the editor's text into the new row.
  PressKey(editor, Qt::Key_Return);
  popupList->setCurrentRow(0);
  // Deleting row 0 turns {*one*, *two*, *three*} into {*two*, *three*} and leaves row 0 current.
  Control<QPushButton>(dialog, D::kPopupDeleteId)->click();
  EXPECT_EQ(popupList->count(), 2);
  EXPECT_EQ(popupList->currentRow(), 0);

  Control<QCheckBox>(dialog, D::kDuplicatesId)->setChecked(true);
  Control<QCheckBox>(dialog, D::kContentOnId)->setChecked(true);
  // accept copies the dialog's state into the sheet only.
  dialog.accept();
  EXPECT_EQ(sheet.popupList().rows(), (std::vector<std::string>{"*two*", "*three*"}));
  EXPECT_TRUE(sheet.filterDuplicates);
  EXPECT_TRUE(sheet.autoFilter);
  EXPECT_TRUE(sheet.contentFilter);
  // The lists themselves change only when the sheet is applied.
  EXPECT_EQ(lists.popups().patterns(), (std::vector<std::string>{"*one*", "*two*"}));
}

TEST_F(FilterSheetDialogTest, AllowedPopupsPageAndAdListBoxesFollowTheUsersInput) {
  // A language folder that does not exist leaves every text in English, such as "Allowed Popups".
  tavi::chrome::LanguagePack language("/nonexistent/Language", [](const std::string&) {});
  tavi::settings::Options options;
  tavi::filter::FilterLists lists;
  lists.popupSites().Add("site.example");
  QTemporaryDir folder;
  tavi::filter::AdListSubscriptions subscriptions(folder.path().toStdString() + "/lists");
  tavi::settings::IniDocument store;
  store.Parse("[AdLists]\r\nlist0=https://a.example/a.txt\r\nlist1=https://b.example/b.txt\r\n");
  subscriptions.Load(store);
  tavi::filter::FilterSheet sheet(options, lists.popups(), lists.contentFilter());
  sheet.SetPopupSites(lists.popupSites());
  sheet.SetAdLists(subscriptions);

  using D = tavi::qt::FilterSheetDialog;
  D dialog(sheet, language);
  dialog.show();
  // Pages 2 and 3 exist only because the sheet was given popup sites and ad lists; the first test,
  // without them, has two pages.
  ASSERT_EQ(dialog.pages()->count(), 4);
  EXPECT_EQ(dialog.pages()->tabText(2), QStringLiteral("Allowed Popups"));

  // A site typed into a new row of "Allowed Popups".
  QListWidget* sites = Control<QListWidget>(dialog, D::kSitesListId);
  ASSERT_TRUE(sites);
  EXPECT_EQ(sites->item(0)->text(), QStringLiteral("site.example"));
  // Each list's page is made current before it is edited, so its widgets are shown.
  dialog.pages()->setCurrentIndex(2);
  Control<QPushButton>(dialog, D::kSitesInsertId)->click();
  QLineEdit* editor = sites->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->setText(QStringLiteral("www.example.org"));
  PressKey(editor, Qt::Key_Return);

  // The second ad list switched off with the space bar on its row.
  QListWidget* adLists = Control<QListWidget>(dialog, D::kAdListsListId);
  ASSERT_TRUE(adLists);
  dialog.pages()->setCurrentIndex(3);
  EXPECT_EQ(adLists->item(1)->checkState(), Qt::Checked);
  // The list takes focus and gets a current row, so the space bar toggles that row's check state.
  adLists->setFocus();
  adLists->setCurrentRow(1);
  PressKey(adLists, Qt::Key_Space);
  EXPECT_EQ(adLists->item(1)->checkState(), Qt::Unchecked);
  dialog.accept();

  EXPECT_EQ(sheet.popupSites().rows(), (std::vector<std::string>{"site.example", "www.example.org"}));
  EXPECT_TRUE(sheet.adLists().checked(0));
  EXPECT_FALSE(sheet.adLists().checked(1));
  // Ok and ApplyAdLists copy the sheet back into the filter lists and the subscriptions, which
  // accept alone does not do.
  sheet.Ok(options, lists);
  sheet.ApplyAdLists(subscriptions);
  EXPECT_EQ(lists.popupSites().sites(), (std::vector<std::string>{"site.example", "www.example.org"}));
  EXPECT_FALSE(subscriptions.subscriptions()[1].enabled);
}

}  // namespace
