#pragma once
#include <string>

namespace tavi::platform {

enum class MsgButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// The main frame's window-level services. Texts arrive already translated.
class FrameUi {
 public:
  virtual ~FrameUi() = default;
  // Modal message box over the main window; returns the button pressed
  // (Cancel or No when the box is closed without a choice).
  virtual MsgAnswer MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) = 0;
  // True while the program shows a modal dialog or message box of its own.
  virtual bool HasModalDialog() const = 0;
  // Restore when minimised and bring the main window (or its active modal
  // dialog) to the foreground.
  virtual void BringToFront() = 0;
  // True when the main window is hidden (living in the tray).
  virtual bool IsHidden() const = 0;
  // Remove the tray icon and show the main window again.
  virtual void ShowFromTray() = 0;
  // Repaint the main window now (before a blocking question at start-up).
  virtual void PaintNow() = 0;
  virtual void SetFullScreen(bool on) = 0;
};

}  // namespace tavi::platform
