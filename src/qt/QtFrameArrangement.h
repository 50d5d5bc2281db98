#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>
#include <functional>
#include <vector>

#include "GlobalHotKey.h"
#include "windows/WindowCommands.h"

class QMainWindow;
class QMdiArea;
class QToolBar;

namespace tavi::qt {

class MenuBuilder;

// The desktop side of the window lifecycle: the "&Window" list and the
// "Undo Close" items, the arrangement of the browser windows in the window
// area, hidden mode and full screen.
class QtFrameArrangement : public QObject, public windows::FrameArrangement {
 public:
  // `guard` gives the protection of the windows (null once the windows are gone).
  QtFrameArrangement(QMainWindow& main, QMdiArea& area, std::function<windows::ProtectionGuard*()> guard);
  // The windows are going: nothing is asked of their protection any more.
  void Release();

  // Gives the menus their run-time items (before the menus are built).
  void Install(MenuBuilder& menus, windows::WindowCommands& commands, const windows::WindowList& list);

  // FrameArrangement
  void Cascade() override;
  void TileHorizontal() override;
  void TileVertical() override;
  void ArrangeIcons() override;
  void RestoreActive() override;
  void MinimizeActive() override;
  void EnterHiddenMode() override;
  bool IsFullScreen() const override { return fullScreen_; }
  void SetFullScreen(bool on) override;

  // The hidden mode's hot key (or `tavi --toggle-hidden`): ignored unless
  // hidden; shows the program again once the active window's password (if
  // it is protected) was given, else hides it again.
  void ToggleHidden();
  bool hidden() const { return hidden_; }
  // The grab of the hot key, held only while the program is hidden.
  const GlobalHotKey& hotKey() const { return hotKey_; }

  // "SysTray": while it answers true (and the desktop has a tray), minimising
  // the main window puts it into the tray; a left click on the icon brings
  // it back (after the active window's password, if it is protected).
  void SetTraySwitch(std::function<bool()> on) { trayOn_ = std::move(on); }
  bool inTray() const { return tray_ && tray_->isVisible(); }

 protected:
  // Restoring the minimised main window while the active window is protected
  // asks for its password first; Cancel or a wrong one leaves it minimised.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Tile(bool sideBySide);
  void GoToTray();
  void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);

  QMainWindow& main_;
  QMdiArea& area_;
  // True when the program may be shown (the active window's password, if any, was given).
  bool MayShowProgram();
  std::function<windows::ProtectionGuard*()> guard_;
  bool hidden_ = false;
  GlobalHotKey hotKey_;
  bool ownStateChange_ = false;
  std::function<bool()> trayOn_;
  QSystemTrayIcon* tray_ = nullptr;
  bool fullScreen_ = false;
  // Full screen: what to give back when it ends.
  std::vector<QPointer<QToolBar>> hiddenBars_;
  bool wasMaximised_ = false;
  bool activeWasMaximised_ = false;
};

// A title as a menu item's text: "&" shown as itself, no accelerator part.
QString MenuItemText(const std::string& title);

}  // namespace tavi::qt
