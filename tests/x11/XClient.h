#pragma once
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <initializer_list>

#include "GlobalHotKey.h"

namespace tavi::x11test {

constexpr xcb_keysym_t kGrave = 0x60;
constexpr xcb_keysym_t kAltL = 0xffe9;
constexpr xcb_keysym_t kCapsLock = 0xffe5;
constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr uint16_t kAlt = XCB_MOD_MASK_1;
constexpr uint16_t kAltCombos[] = {kAlt, kAlt | XCB_MOD_MASK_LOCK, kAlt | XCB_MOD_MASK_2,
                                   kAlt | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Another client of the X server: fakes the user's keys (XTest) and holds
// or probes key grabs of its own.
inline void RunEventLoop(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

class XClient {
 public:
  XClient() : c_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~XClient() { xcb_disconnect(c_); }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool ok() const { return xcb_connection_has_error(c_) == 0; }

  xcb_keycode_t Keycode(xcb_keysym_t sym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* reply = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count), nullptr);
    xcb_keycode_t found = 0;
    if (reply) {
      const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
      for (int i = 0; i < count && !found; ++i)
        if (syms[i * reply->keysyms_per_keycode] == sym) found = static_cast<xcb_keycode_t>(setup->min_keycode + i);
      free(reply);
    }
    return found;
  }

  void Key(xcb_keysym_t sym, bool press) {
    xcb_test_fake_input(c_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, Keycode(sym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  // Alt+` pressed and released.
  void AltGrave() {
    Key(kAltL, true);
    Key(kGrave, true);
    Key(kGrave, false);
    Key(kAltL, false);
    Sync();
  }
  // Alt+` held down for `ms` milliseconds while the application runs: the
  // server repeats the key.
  void HoldAltGrave(int ms) {
    Key(kAltL, true);
    Key(kGrave, true);
    Sync();
    RunEventLoop(ms);
    Key(kGrave, false);
    Key(kAltL, false);
    Sync();
  }
  // Caps Lock or Num Lock pressed and released: its lock toggles.
  void ToggleLock(xcb_keysym_t sym) {
    Key(sym, true);
    Key(sym, false);
    Sync();
  }
  // The modifier state of the keyboard as the server sees it.
  uint16_t Modifiers() {
    auto* reply = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
    const uint16_t mask = reply ? reply->mask & 0xff : 0;
    free(reply);
    return mask;
  }

  // Grabs Alt+` with `mods` on the root window; false when another client
  // holds it.
  bool Grab(uint16_t mods) {
    xcb_generic_error_t* error = xcb_request_check(
        c_, xcb_grab_key_checked(c_, 0, root_, mods, Keycode(kGrave), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    free(error);
    return error == nullptr;
  }
  void Ungrab(uint16_t mods) {
    xcb_ungrab_key(c_, Keycode(kGrave), root_, mods);
    Sync();
  }
  // True when none of the Alt+` combinations is held by another client
  // (this one grabs and releases each).
  bool AllCombosFree() {
    bool allFree = true;
    for (uint16_t mods : kAltCombos) {
      if (Grab(mods))
        Ungrab(mods);
      else
        allFree = false;
    }
    return allFree;
  }

  // A small window of this client, away from the program's, takes the
  // keyboard focus: the program sees a key only through a grab on the root.
  void TakeFocus() {
    const xcb_window_t w = xcb_generate_id(c_);
    const uint32_t values[] = {1};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 1200, 1000, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c_, w);
    Sync();
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
    Sync();
  }

  // Round trip: the server has handled every request sent so far.
  void Sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

 private:
  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
};

// Counts a hot key's activations.
class ActivationCount {
 public:
  explicit ActivationCount(const qt::GlobalHotKey& key) {
    QObject::connect(&key, &qt::GlobalHotKey::activated, &context_, [this] { ++count_; });
  }
  int count() const { return count_; }
  void clear() { count_ = 0; }

 private:
  QObject context_;
  int count_ = 0;
};

// Lets the application receive and handle what the server sent it so far:
// a round trip on its own connection, then its event loop for a moment.
inline void Settle(int ms = 250) {
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
    xcb_connection_t* c = x11->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
  RunEventLoop(ms);
}

}  // namespace tavi::x11test
