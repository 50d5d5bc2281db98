/*
 * Turns the accelerator table into Qt shortcuts on one window. ToKeySequence maps each chord
 * through QtKey to a Qt key code plus modifiers. The AcceleratorKeys constructor makes one
 * window-wide QShortcut for each chord that maps, tags it with its command id in a dynamic
 * property, and on activation hands the id and a fresh context to the router. CommandIdOf reads
 * that tag back.
 */
#include "QtCommandActions.h"

#include <QShortcut>
#include <QWidget>

namespace tavi::qt {

using commands::Key;

namespace {

constexpr const char* kCommandIdProperty = "taviCommandId";

// Maps the program's key enum to a Qt key code, or 0 when there is none. The F-keys rely on both
// enums running F1..F12 in order: F5 gives Qt::Key_F1 + 4, which is Qt::Key_F5.
int QtKey(Key key) {
  const int k = static_cast<int>(key);
  if (k >= static_cast<int>(Key::F1) && k <= static_cast<int>(Key::F12)) {
    return Qt::Key_F1 + (k - static_cast<int>(Key::F1));
  }
  switch (key) {
    case Key::None: return 0;
    case Key::Backquote: return Qt::Key_QuoteLeft;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Enter: return Qt::Key_Return;
    case Key::Tab: return Qt::Key_Tab;
    case Key::Left: return Qt::Key_Left;
    case Key::Right: return Qt::Key_Right;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::Home: return Qt::Key_Home;
    case Key::End: return Qt::Key_End;
    case Key::PageUp: return Qt::Key_PageUp;
    case Key::PageDown: return Qt::Key_PageDown;
    case Key::Insert: return Qt::Key_Insert;
    case Key::Delete: return Qt::Key_Delete;
    default: break;
  }
  // Letters and digits share their codes with Qt's keys.
  if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z')) return k;
  return 0;
}

}  // namespace

int AcceleratorKeys::CommandIdOf(const QShortcut* shortcut) {
  // Gives 0 for a null shortcut and for one without the tag, since an invalid QVariant converts to
  // 0.
  return shortcut ? shortcut->property(kCommandIdProperty).toInt() : 0;
}

QKeySequence ToKeySequence(commands::KeyChord chord) {
  const int key = QtKey(chord.key);
  // A key with no Qt code yields an empty sequence, which the constructor then skips.
  if (key == 0) return {};
  Qt::KeyboardModifiers mods;
  if (chord.modifiers & commands::kCtrl) mods |= Qt::ControlModifier;
  if (chord.modifiers & commands::kShift) mods |= Qt::ShiftModifier;
  if (chord.modifiers & commands::kAlt) mods |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

AcceleratorKeys::AcceleratorKeys(QWidget* window, commands::CommandRouter& router, CommandContextFn context)
    : QObject(window) {
  for (const commands::AcceleratorEntry& entry : commands::AcceleratorTable()) {
    const QKeySequence sequence = ToKeySequence(entry.chord);
    if (sequence.isEmpty()) continue;
    auto* shortcut = new QShortcut(sequence, window);
    // The shortcut fires while the window is active, whichever of its children has focus.
    shortcut->setContext(Qt::WindowShortcut);
    const int id = entry.id;
    shortcut->setProperty(kCommandIdProperty, id);
    // The router is held by reference and must outlive the shortcuts. The context function runs at
    // each key press, so the command sees the state of that moment.
    connect(shortcut, &QShortcut::activated, this, [&router, context, id] { router.Execute(id, context()); });
    shortcuts_.push_back(shortcut);
  }
}

}  // namespace tavi::qt
