/*
 * Carries out the window-arrangement commands on a main window and its MDI area, and handles
 * hiding the program: hidden mode behind a global hot key, the tray icon and full screen. Every
 * path that shows the program again passes through MayShowProgram, which asks the protection
 * guard. The flag ownStateChange_ marks the show, hide and minimise calls made here, so the event
 * filter, which reacts to user-driven minimising and restoring, ignores them.
 */
#include "QtFrameArrangement.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QMainWindow>
#include <QStyle>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>
#include <QWindowStateChangeEvent>

#include "MenuBuilder.h"
#include "QtPlatform.h"
#include "commands/Menus.h"

namespace tavi::qt {

QString MenuItemText(const std::string& title) {
  QString text = ToQ(title);
  // Doubling '&' keeps it from marking a mnemonic, and a tab would start a shortcut column. For
  // example, "A&B\tx" becomes "A&&B x".
  text.replace(QLatin1Char('&'), QLatin1String("&&"));
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return text;
}

QtFrameArrangement::QtFrameArrangement(QMainWindow& main, QMdiArea& area,
                                       std::function<windows::ProtectionGuard*()> guard)
    : QObject(&main), main_(main), area_(area), guard_(std::move(guard)) {
  main_.installEventFilter(this);
  connect(&hotKey_, &GlobalHotKey::activated, this, [this] { ToggleHidden(); });
}

bool QtFrameArrangement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &main_ && event->type() == QEvent::Show && !ownStateChange_ && inTray()) {
    tray_->hide();  // shown another way (the hand-off): the icon goes
  }
  if (watched == &main_ && event->type() == QEvent::WindowStateChange && !ownStateChange_ && !hidden_ &&
      (main_.windowState() & Qt::WindowMinimized) && trayOn_ && trayOn_() &&
      QSystemTrayIcon::isSystemTrayAvailable()) {
    // Deferred so the window is hidden after the state change has been delivered, not from inside
    // it. GoToTray checks again that the window is still minimised.
    QTimer::singleShot(0, this, [this] { GoToTray(); });
  }
  if (watched == &main_ && event->type() == QEvent::WindowStateChange && !ownStateChange_ && !hidden_) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool restored = (change->oldState() & Qt::WindowMinimized) && !(main_.windowState() & Qt::WindowMinimized);
    if (restored) {
      // Asked once the state change is over: a modal dialog inside it would
      // run while the desktop is still restoring the window.
      QTimer::singleShot(0, this, [this] {
        // If this class restored the window meanwhile, or the password was given, the window is
        // left as it is. Otherwise it is minimised again with the flag set, so this filter does
        // not ask a second time.
        if (ownStateChange_ || MayShowProgram()) return;
        ownStateChange_ = true;
        main_.showMinimized();
        ownStateChange_ = false;
      });
    }
  }
  return QObject::eventFilter(watched, event);
}

void QtFrameArrangement::Install(MenuBuilder& menus, windows::WindowCommands& commands, const windows::WindowList& list) {
  // Both lambdas hold `commands` and `list` by reference, so these must outlive the menu builder's
  // use of them.
  menus.SetDynamicItems(commands::popup::kWindowList, [&commands] {
    std::vector<commands::MenuItem> items;
    for (const windows::WindowMenuItem& w : commands.WindowMenuItems()) {
      commands::MenuItem item = commands::MenuItem::Command(w.id, FromQ(MenuItemText(w.text)));
      item.image = w.image;
      item.isDefault = w.isDefault;
      items.push_back(std::move(item));
    }
    return items;
  });
  menus.SetDynamicItems(commands::popup::kUndoClose, [&list] {
    std::vector<commands::MenuItem> items;
    for (const windows::UndoMenuItem& u : list.undo().MenuItems())
      items.push_back(commands::MenuItem::Command(u.id, FromQ(MenuItemText(u.text))));
    return items;
  });
}

void QtFrameArrangement::Cascade() { area_.cascadeSubWindows(); }

void QtFrameArrangement::ArrangeIcons() {
  // Minimised windows in a row along the bottom, left to right, a new row
  // above when one is full.
  const QRect r = area_.viewport()->rect();
  // Example: in a viewport 500 wide and 400 high, with windows 160 by 30, the first window goes to
  // (0,370) and the next two to x 160 and 320. The fourth would end at 640, so it starts a new row
  // at (0,340).
  int x = 0;
  int y = r.bottom() + 1;
  for (QMdiSubWindow* w : area_.subWindowList()) {
    if (!w->isVisible() || !w->isMinimized()) continue;
    const QSize size = w->size();
    if (x > 0 && x + size.width() > r.width()) {
      x = 0;
      y -= size.height();
    }
    if (x == 0 && y == r.bottom() + 1) y -= size.height();
    w->move(x, y);
    x += size.width();
  }
}

void QtFrameArrangement::Tile(bool sideBySide) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : area_.subWindowList())
    if (w->isVisible() && !w->isMinimized()) windows << w;
  if (windows.isEmpty()) return;
  const QRect r = area_.viewport()->rect();
  const int n = static_cast<int>(windows.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* w = windows[i];
    w->showNormal();
    if (sideBySide) {
      // Edges come from integer division, so the widths add up exactly: 1000 pixels over three
      // windows gives edges 0, 333, 666 and 1000, and widths 333, 333 and 334.
      const int x0 = r.width() * i / n, x1 = r.width() * (i + 1) / n;
      w->setGeometry(x0, 0, x1 - x0, r.height());
    } else {
      const int y0 = r.height() * i / n, y1 = r.height() * (i + 1) / n;
      w->setGeometry(0, y0, r.width(), y1 - y0);
    }
  }
}

// "Tile Horizontal" lays the windows one above the other, "Tile Vertical"
// side by side.
void QtFrameArrangement::TileHorizontal() { Tile(false); }
void QtFrameArrangement::TileVertical() { Tile(true); }

void QtFrameArrangement::RestoreActive() {
  if (QMdiSubWindow* w = area_.activeSubWindow()) w->showNormal();
}

void QtFrameArrangement::MinimizeActive() {
  if (QMdiSubWindow* w = area_.activeSubWindow()) w->showMinimized();
}

void QtFrameArrangement::EnterHiddenMode() {
  // A main window that is already hidden, such as one in the tray, does not enter hidden mode.
  if (!main_.isVisible()) return;
  main_.hide();
  hidden_ = true;
  hotKey_.Register();
}

void QtFrameArrangement::ToggleHidden() {
  if (!hidden_) return;
  // The window comes back minimised while MayShowProgram asks. A refusal hides it again and leaves
  // hidden_ and the hot key as they were, so the key can be pressed again. The flag keeps the
  // event filter from asking a second time.
  ownStateChange_ = true;
  main_.showMinimized();
  main_.raise();
  if (!MayShowProgram()) {
    main_.hide();
    ownStateChange_ = false;
    return;
  }
  hidden_ = false;
  hotKey_.Unregister();
  main_.showNormal();
  main_.raise();
  main_.activateWindow();
  ownStateChange_ = false;
}

void QtFrameArrangement::SetFullScreen(bool on) {
  if (on == fullScreen_) return;
  QMdiSubWindow* active = area_.activeSubWindow();
  if (on) {
    // Without an active subwindow there is nothing to show full screen, and the state stays off.
    if (!active) return;
    hiddenBars_.clear();
    // Only the bars visible now are hidden and remembered. QPointer lets a bar that was deleted
    // meanwhile be skipped on the way back.
    for (QToolBar* bar : main_.findChildren<QToolBar*>()) {
      if (bar->isVisible()) {
        hiddenBars_.emplace_back(bar);
        bar->hide();
      }
    }
    wasMaximised_ = main_.isMaximized();
    activeWasMaximised_ = active->isMaximized();
    main_.showFullScreen();
    active->showMaximized();
    fullScreen_ = true;
    return;
  }
  fullScreen_ = false;
  if (wasMaximised_) main_.showMaximized();
  else main_.showNormal();
  for (const QPointer<QToolBar>& bar : hiddenBars_)
    if (bar) bar->show();
  hiddenBars_.clear();
  // The active subwindow is read at this moment, so if another one became active meanwhile, that
  // one gets the remembered state.
  if (active) {
    if (activeWasMaximised_) active->showMaximized();
    else active->showNormal();
  }
}

void QtFrameArrangement::Release() {
  main_.removeEventFilter(this);
  // With no guard, MayShowProgram answers true from now on.
  guard_ = {};
}

bool QtFrameArrangement::MayShowProgram() {
  windows::ProtectionGuard* guard = guard_ ? guard_() : nullptr;
  return !guard || guard->MayShowProgram();
}

void QtFrameArrangement::GoToTray() {
  if (!main_.isMinimized() || !main_.isVisible()) return;
  // The icon is made once, owned by this object, and reused on later trips to the tray.
  if (!tray_) {
    QIcon icon = main_.windowIcon();
    if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    tray_ = new QSystemTrayIcon(icon, this);
    tray_->setToolTip(QStringLiteral("Tavi"));
    connect(tray_, &QSystemTrayIcon::activated, this, &QtFrameArrangement::OnTrayActivated);
  }
  tray_->show();
  ownStateChange_ = true;
  main_.hide();
  ownStateChange_ = false;
}

void QtFrameArrangement::OnTrayActivated(QSystemTrayIcon::ActivationReason reason) {
  // Only a plain click counts; double clicks, middle clicks and context requests are ignored.
  if (reason != QSystemTrayIcon::Trigger || !tray_) return;
  ownStateChange_ = true;
  main_.show();
  main_.raise();
  main_.activateWindow();
  // Asked after the window is shown; a refusal hides it again and leaves the tray icon up.
  if (!MayShowProgram()) {
    main_.hide();
    ownStateChange_ = false;
    return;
  }
  tray_->hide();
  main_.showNormal();
  main_.raise();
  ownStateChange_ = false;
}

}  // namespace tavi::qt
