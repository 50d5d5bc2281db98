#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QPushButton>
#include <QMutex>
#include <QProgressBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>

#include "AddressBar.h"
#include "AddressBarHost.h"
#include "BandToolBar.h"
#include "CustomizeToolbarDialog.h"
#include "E2eSupport.h"
#include "MainWindow.h"
#include "StatusBarWidget.h"
#include "SystemButtonsBar.h"
#include "TaviApp.h"
#include "ToolIcons.h"
#include "Toolbar.h"
#include "ToolbarHost.h"
#include "chrome/StatusBar.h"
#include "chrome/Toolbar.h"
#include "settings/DefaultSettings.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "chrome/LanguagePack.h"
#include "windows/WindowList.h"


using tavi::e2e::TestHttpServer;
using tavi::e2e::WaitFor;
using tavi::qt::TaviApp;

namespace {

// The main window's bars in the real program.
class ChromeE2e : public tavi::e2e::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteSettings("ConfirmExit=0\r\n" + QByteArray::fromStdString(tavi::settings::DefaultSettingsText()));
  }

  void Start(std::vector<std::string> addresses) {
    ASSERT_EQ(StartProgram(addresses), TaviApp::Outcome::Running);
    app->mainWindow()->resize(1000, 700);
    app->mainWindow()->show();
  }
  tavi::qt::MainToolbar& toolbar() { return *win().bars().toolbar(); }
  std::string ActiveUrl() {
    auto* f = win().windowList().ActiveWindow();
    return f ? f->view().state().currentUrl : std::string();
  }
};

TEST_F(ChromeE2e, ToolbarHoldsTheDefaultLayoutAndBackDropsTheHistory) {
  Start({http.pageUrl("First").toStdString()});
  std::vector<int> expected;
  for (int index : {0, 1, 2, 3, 4, 5, 6, 1, 8, 9, 10, 11, 12, 1, 17, 18, 19, 20, 24, 1, 29, 30, 32, 34})
    expected.push_back(tavi::chrome::ToolbarButtons()[static_cast<std::size_t>(index)].command);
  EXPECT_EQ(toolbar().ButtonCommands(), expected);
  ASSERT_TRUE(toolbar().ButtonFor(32787));
  EXPECT_EQ(toolbar().ButtonFor(32787)->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_FALSE(toolbar().ButtonFor(32787)->icon().isNull());
  EXPECT_EQ(toolbar().ActionFor(32789)->text(), QStringLiteral("Home"));
  // The built-in bitmaps come from the program folder (seeded from the shipped files).
  const QFileInfo hot(QString::fromStdString(toolbar().plan().hotBitmap.string()));
  EXPECT_TRUE(hot.isFile()) << qPrintable(hot.filePath());
  EXPECT_EQ(hot.absolutePath(), QFileInfo(home.path()).absoluteFilePath());

  const auto control = [&]() -> tavi::platform::BrowserControl& {
    return win().windowList().ActiveWindow()->view().control();
  };
  ASSERT_TRUE(WaitFor([&] {
    return win().windowList().ActiveWindow() && control().LocationName() == "First" && !control().Busy();
  }));
  const std::string first = control().LocationURL();
  win().windowList().ActiveWindow()->view().NavigateTo(http.pageUrl("Second").toStdString());
  ASSERT_TRUE(WaitFor([&] { return control().CanGoBack() && control().LocationName() == "Second"; }))
      << control().LocationURL();

  QMenu* back = toolbar().DropdownMenuOf(32787);
  ASSERT_TRUE(back);
  emit back->aboutToShow();
  ASSERT_EQ(back->actions().size(), 1);
  EXPECT_EQ(back->actions()[0]->text(), QStringLiteral("First"));
  back->actions()[0]->trigger();
  EXPECT_TRUE(WaitFor([&] { return control().LocationURL() == first; })) << control().LocationURL();
  ASSERT_TRUE(WaitFor([&] { return control().CanGoForward(); }));
  QMenu* forward = toolbar().DropdownMenuOf(32788);
  emit forward->aboutToShow();
  ASSERT_EQ(forward->actions().size(), 1);
  EXPECT_EQ(forward->actions()[0]->text(), QStringLiteral("Second"));

  // A dropdown of a feature not built yet shows its commands, disabled.
  QMenu* encode = toolbar().DropdownMenuOf(32799);
  ASSERT_TRUE(encode);
  emit encode->aboutToShow();
  EXPECT_FALSE(encode->actions().isEmpty());

  // Refresh runs through the router like every button.
  toolbar().RefreshStates();
  EXPECT_TRUE(toolbar().ActionFor(32779)->isEnabled());

  // "Selective text on right": Back shows its caption beside the icon, Forward only its icon.
  toolbar().BuildToolbar(tavi::chrome::ReadToolbarLayout(tavi::settings::IniDocument{}),
                         tavi::chrome::TextMode::SelectiveRight, false, true);
  EXPECT_EQ(toolbar().ButtonCommands().size(), 44u);
  EXPECT_EQ(toolbar().iconSize(), QSize(24, 24));
  EXPECT_EQ(toolbar().ButtonFor(32787)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_EQ(toolbar().ButtonFor(32788)->toolButtonStyle(), Qt::ToolButtonIconOnly);
  win().bars().BuildToolbar(false);
  EXPECT_EQ(toolbar().ButtonCommands(), expected);

  // The status bar counts the windows.
  tavi::qt::StatusBarWidget* status = win().bars().statusBar();
  status->UpdatePanes();
  EXPECT_EQ(status->pane(tavi::chrome::kPaneWindows)->text(), QStringLiteral("1"));
  EXPECT_FALSE(status->pane(tavi::chrome::kPaneIp)->isVisible());
  status->SetMessage("\nA hint");
  EXPECT_TRUE(status->messagePane()->message().hint);
}

TEST_F(ChromeE2e, AHiddenBandStaysHiddenAfterARestart) {
  Start({});
  ASSERT_TRUE(toolbar().isVisible());
  ASSERT_TRUE(win().ExecuteCommand(59392));  // "&Tool Bar" hides the toolbar band
  EXPECT_TRUE(toolbar().isHidden());
  win().close();
  app.reset();

  tavi::settings::IniDocument doc;
  doc.SetPath(SettingsPath().toStdString());
  ASSERT_TRUE(doc.Load());
  bool found = false;
  for (int i = 0; i < doc.GetInt("Settings", "bands", 0); ++i) {
    const std::string section = "band" + std::to_string(i);
    if (doc.GetInt(section, "id", 0) != 59392) continue;
    found = true;
    EXPECT_EQ(doc.GetInt(section, "show", 1), 0);
  }
  EXPECT_TRUE(found);

  Start({});
  EXPECT_TRUE(toolbar().isHidden());
  EXPECT_FALSE(win().bars().BandRecords().empty());
  EXPECT_EQ(win().bars().Query(59392).checked, false);
}

// Drags a band by its handle with the left button, in steps.
void DragHandle(QToolBar* bar, QPoint by) {
  QStyleOptionToolBar option;
  option.initFrom(bar);
  option.state |= QStyle::State_Horizontal;
  option.features = QStyleOptionToolBar::Movable;
  option.toolBarArea = Qt::TopToolBarArea;
  // The pointer moves on the screen; the band moves under it.
  const QPoint start = bar->mapToGlobal(bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, bar).center());
  const auto send = [bar](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, bar->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  const int steps = 10;
  for (int i = 1; i <= steps; ++i) {
    send(QEvent::MouseMove, start + by * i / steps, Qt::NoButton, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  send(QEvent::MouseButtonRelease, start + by, Qt::LeftButton, Qt::NoButton);
  QCoreApplication::processEvents();
}

// The toolbar and the address bar share a row; the user drags the address
// bar's handle to the left, which widens it and narrows the toolbar. After an
// exit and a new start both bands have the widths the user left them with.
TEST_F(ChromeE2e, BandWidthsSetByDraggingAHandleComeBackAfterARestart) {
  WriteSettings(
      "ConfirmExit=0\r\n[ToolBar]\r\nB0=0\r\nB1=1\r\nB2=2\r\nB3=3\r\nB4=4\r\nB5=5\r\nB6=6\r\nB7=1\r\n"
      "B8=8\r\nB9=9\r\nB10=10\r\nB11=11\r\nB12=12\r\nB13=-1\r\n"
      "[band0]\r\nid=59392\r\nbreak=0\r\nshow=1\r\n[band1]\r\nid=32781\r\nbreak=0\r\nshow=1\r\n"
      // A damaged rectangle: the system bar as wide as an int goes.
      "[band2]\r\nid=32792\r\nbreak=1\r\nshow=1\r\nrect=AAAAAAAAAAAAAAAAPPPPPPPHGBAAAAAA\r\n");
  Start({});
  EXPECT_TRUE(WaitFor([&] { return win().bars().systemBar()->width() <= win().width(); }));
  QToolBar* tools = &toolbar();
  QToolBar* address = win().address().bar();
  ASSERT_TRUE(address);
  ASSERT_TRUE(WaitFor([&] { return tools->isVisible() && address->isVisible() && tools->y() == address->y(); }));
  const int natural = tools->width();
  ASSERT_GT(natural, 200);  // room to narrow it

  DragHandle(address, QPoint(-120, 0));
  ASSERT_TRUE(WaitFor([&] { return std::abs(tools->width() - (natural - 120)) <= 3; }))
      << tools->width() << " " << natural;
  ASSERT_EQ(tools->y(), address->y());
  const int toolsWidth = tools->width(), addressWidth = address->width();
  win().close();
  app.reset();

  Start({});
  tools = &toolbar();
  address = win().address().bar();
  ASSERT_TRUE(WaitFor([&] { return tools->isVisible() && address->isVisible() && tools->y() == address->y(); }));
  EXPECT_TRUE(WaitFor([&] { return std::abs(tools->width() - toolsWidth) <= 3; }, 3000))
      << tools->width() << " " << toolsWidth;
  EXPECT_NEAR(address->width(), addressWidth, 3);

  // The band still follows the user's hand: dragging it back restores the toolbar's natural width.
  DragHandle(address, QPoint(natural - tools->width(), 0));
  EXPECT_TRUE(WaitFor([&] { return std::abs(tools->width() - natural) <= 12; }, 3000))
      << tools->width() << " " << natural;

  // The system bar, on a row of its own, takes its stored width no further
  // once the user drags it out of that row.
  auto* system = static_cast<tavi::qt::BandToolBar*>(win().bars().systemBar());
  ASSERT_TRUE(system->storedWidth().has_value());
  DragHandle(system, QPoint(0, -system->height() * 3));
  EXPECT_FALSE(system->storedWidth().has_value());
  EXPECT_TRUE(WaitFor([&] { return !system->isWindow(); }, 3000));
  // The floating band grabs the mouse while it is carried, which the
  // off-screen platform of the tests cannot do; that is all it may say.
  for (const QString& warning : tavi::testsupport::TakeRecordedWarnings())
    EXPECT_EQ(warning, QStringLiteral("This plugin does not support grabbing the mouse"));
}

TEST_F(ChromeE2e, SystemButtonsFollowTheirSwitchesAcrossARestart) {
  Start({http.pageUrl("A").toStdString(), http.pageUrl("B").toStdString()});
  ASSERT_TRUE(WaitFor([&] { return win().windowList().tabs().Count() == 2; }));
  tavi::qt::SystemButtonsBar* bar = win().bars().systemBar();
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->ButtonCommands(), (std::vector<int>{32934, 32935, 32775, 32884, 32882, 32776}));
  EXPECT_EQ(bar->ActionFor(32934)->toolTip(), QStringLiteral("Pre Window"));
  for (QAction* a : bar->actions()) EXPECT_FALSE(a->icon().pixmap(16).isNull()) << a->data().toInt();

  // A button runs its command: "Next Window" goes round to the other tab.
  const int before = win().windowList().tabs().CurrentTab();
  bar->ActionFor(32935)->trigger();
  EXPECT_NE(win().windowList().tabs().CurrentTab(), before);

  // "Customize System Buttons" > "Minimize" takes that button off; "&System Bar" hides the band.
  ASSERT_TRUE(win().ExecuteCommand(33034));
  EXPECT_EQ(bar->ButtonCommands(), (std::vector<int>{32934, 32935, 32775, 32882, 32776}));
  ASSERT_TRUE(win().ExecuteCommand(32792));
  EXPECT_TRUE(bar->isHidden());
  win().close();
  app.reset();

  tavi::settings::IniDocument doc;
  doc.SetPath(SettingsPath().toStdString());
  ASSERT_TRUE(doc.Load());
  EXPECT_EQ(doc.GetInt("WinButtons", "W3", 1), 0);
  EXPECT_EQ(doc.GetInt("WinButtons", "W4", 0), 1);

  Start({});
  bar = win().bars().systemBar();
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(bar->ButtonCommands().size(), 5u);
}

// A wheel turned over a bar that has no use for it (here the status bar)
// reaches the main window, which passes it on unchanged to the active page's
// own widget.
TEST_F(ChromeE2e, WheelOverTheBarsGoesToTheActivePage) {
  Start({http.pageUrl("A").toStdString(), http.pageUrl("B").toStdString()});
  ASSERT_TRUE(WaitFor([&] {
    auto* f = win().windowList().ActiveWindow();
    return win().windowList().tabs().Count() == 2 && f && !f->PageTitle().empty() && win().activeView() &&
           win().activeView()->focusProxy();
  }));
  // What the page's widget is given (the engine's own handling of it is the
  // engine's: it drops turns that come before it is ready for input).
  struct Turn {
    QPoint angle, pixels;
    Qt::KeyboardModifiers modifiers;
    QPointF position;
  };
  struct Recorder : QObject {
    std::vector<Turn> wheels;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Wheel) {
        const auto* w = static_cast<QWheelEvent*>(e);
        wheels.push_back({w->angleDelta(), w->pixelDelta(), w->modifiers(), w->position()});
      }
      return false;
    }
  };
  Recorder active, other;
  QWebEngineView* activeView = win().activeView();
  for (QWebEngineView* v : win().views()) {
    if (QWidget* w = v->focusProxy()) w->installEventFilter(v == activeView ? &active : &other);
  }

  QWidget* status = win().bars().statusBar();
  const QPointF at = status->mapTo(&win(), QPointF(status->width() / 2.0, status->height() / 2.0));
  QWheelEvent wheel(at, win().mapToGlobal(at), QPoint(0, -12), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier,
                    Qt::NoScrollPhase, false);
  // Where the turn over the status bar ends up once the bars let it pass (a
  // synthesized event does not travel up by itself).
  QCoreApplication::sendEvent(&win(), &wheel);
  ASSERT_EQ(active.wheels.size(), 1u);
  EXPECT_TRUE(other.wheels.empty());
  const Turn& got = active.wheels[0];
  EXPECT_EQ(got.angle, QPoint(0, -120));
  EXPECT_EQ(got.pixels, QPoint(0, -12));
  EXPECT_EQ(got.modifiers, Qt::ShiftModifier);
  QWidget* page = activeView->focusProxy();
  EXPECT_TRUE(page->rect().contains(got.position.toPoint()));  // over the page, not where the bar was
}

}  // namespace

namespace {

// The shipped toolbar bitmaps: 40 square images per strip, magenta transparent.
TEST(ChromeBitmaps, ShippedStripsCutIntoFortyTransparentSquares) {
  struct File {
    const char* name;
    int size;
  };
  for (const File& f : {File{"hottoolb.bmp", 24}, File{"coldtool.bmp", 24}, File{"hottoolbsm.bmp", 16},
                        File{"coldtoolsm.bmp", 16}}) {
    const auto images = tavi::qt::LoadImageStrip(QStringLiteral(TAVI_SHIPPED_DATA "/") + QLatin1String(f.name), f.size);
    ASSERT_EQ(images.size(), 40u) << f.name;
    const QImage first = images[0].toImage();
    EXPECT_EQ(first.size(), QSize(f.size, f.size));
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0) << f.name << ": the magenta corner is transparent";
    EXPECT_EQ(qAlpha(first.pixel(f.size / 2, f.size / 2)), 255) << f.name;
  }
  EXPECT_TRUE(tavi::qt::LoadImageStrip(QStringLiteral("/nonexistent/hottoolb.bmp"), 24).empty());
  // Without bitmaps every image is drawn, normal and disabled.
  const auto icons = tavi::qt::ToolbarIcons(QString(), QString(), 16, 40);
  ASSERT_EQ(icons.size(), 40u);
  for (const QIcon& icon : icons) {
    EXPECT_FALSE(icon.pixmap(16, QIcon::Normal).isNull());
    EXPECT_FALSE(icon.pixmap(16, QIcon::Disabled).isNull());
  }
}

}  // namespace

namespace {

// The Customize Toolbar dialog drives its model through its buttons and writes
// the layout and display options on OK.
TEST(CustomizeToolbarDialogTest, ButtonsEditTheListAndApplyWritesTheLayout) {
  QTemporaryDir temp;
  tavi::settings::IniDocument settings;
  settings.Parse("[ToolBar]\nB0=2\nB1=3\nB2=-1\n");
  tavi::settings::Options options;
  options.textLabel = 1;
  options.smallToolbar = 0;
  tavi::chrome::LanguagePack language{temp.path().toStdString() + "/Language", nullptr};
  tavi::qt::CustomizeToolbarDialog dialog(settings, options, language);
  auto* current = dialog.findChild<QListWidget*>(QStringLiteral("Current"));
  auto* available = dialog.findChild<QListWidget*>(QStringLiteral("Available"));
  ASSERT_TRUE(current && available);
  EXPECT_EQ(current->count(), 3);  // Back, Forward and the blank end
  EXPECT_EQ(current->item(0)->text(), QStringLiteral("Back"));
  EXPECT_EQ(available->item(0)->text(), QStringLiteral("Separator"));

  QPushButton* add = nullptr;
  QPushButton* remove = nullptr;
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
    if (b->text() == QStringLiteral(">>")) add = b;
    if (b->text() == QStringLiteral("<<")) remove = b;
  }
  ASSERT_TRUE(add && remove);
  current->setCurrentRow(0);
  available->setCurrentRow(0);
  add->click();  // a separator before Back
  current->setCurrentRow(2);
  remove->click();  // Forward goes back to the left
  EXPECT_EQ(dialog.model().Current(), (std::vector<int>{1, 2, -1}));

  const tavi::chrome::CustomizeResult result = dialog.Apply();
  EXPECT_EQ(tavi::chrome::ReadToolbarLayout(settings), (std::vector<int>{1, 2}));
  EXPECT_EQ(settings.GetInt("ToolBar", "B2", 0), -1);
  EXPECT_EQ(options.textLabel, 1);
  EXPECT_FALSE(result.rebuildImages);
}

}  // namespace
