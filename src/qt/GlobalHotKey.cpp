#include "GlobalHotKey.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <vector>

namespace tavi::qt {

namespace {

constexpr xcb_keysym_t kGrave = 0x60;  // XK_grave
constexpr uint16_t kAlt = XCB_MOD_MASK_1;
// Modifiers that lock on (Caps Lock, Num Lock): the key must work whatever
// their state, so each combination is grabbed.
constexpr uint16_t kLockMods[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr uint16_t kIgnoredMods = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
// The eight modifier bits of an event's state (the rest are buttons and
// the keyboard group).
constexpr uint16_t kAllMods = 0xff;

xcb_connection_t* X11Connection() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The keycodes that produce `keysym`: those whose plain symbol it is, or
// when there are none, those that carry it on any level.
std::vector<xcb_keycode_t> KeycodesOf(xcb_connection_t* c, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int first = setup->min_keycode;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* reply =
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
  std::vector<xcb_keycode_t> plain, anyLevel;
  if (!reply) return plain;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  const int perCode = reply->keysyms_per_keycode;
  const int total = xcb_get_keyboard_mapping_keysyms_length(reply);
  for (int i = 0; i < count && (i + 1) * perCode <= total; ++i) {
    for (int level = 0; level < perCode; ++level) {
      if (syms[i * perCode + level] != keysym) continue;
      (level == 0 ? plain : anyLevel).push_back(static_cast<xcb_keycode_t>(first + i));
      break;
    }
  }
  free(reply);
  return plain.empty() ? anyLevel : plain;
}

}  // namespace

class GlobalHotKey::Impl : public QAbstractNativeEventFilter {
 public:
  explicit Impl(GlobalHotKey& owner) : owner_(owner) {}

  struct Grab {
    xcb_window_t root;
    xcb_keycode_t key;
    uint16_t mods;
  };

  bool Register() {
    if (registered_) return true;
    xcb_connection_t* c = X11Connection();
    if (!c || xcb_connection_has_error(c)) return false;
    const std::vector<xcb_keycode_t> keys = KeycodesOf(c, kGrave);
    if (keys.empty()) return false;
    std::vector<Grab> grabs;
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
      for (xcb_keycode_t key : keys) {
        for (uint16_t lock : kLockMods) {
          const Grab g{it.data->root, key, static_cast<uint16_t>(kAlt | lock)};
          grabs.push_back(g);
          cookies.push_back(xcb_grab_key_checked(c, 0, g.root, g.mods, g.key, XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC));
        }
      }
    }
    bool ok = true;
    for (xcb_void_cookie_t cookie : cookies) {
      if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {  // BadAccess: someone else holds it
        ok = false;
        free(error);
      }
    }
    conn_ = c;
    grabs_ = std::move(grabs);
    if (!ok) {
      // UngrabKey only touches this client's own grabs, so releasing every
      // combination undoes exactly the ones that succeeded.
      Ungrab();
      return false;
    }
    keys_ = keys;
    keyDown_ = false;
    registered_ = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
    return true;
  }

  void Unregister() {
    if (!registered_) return;
    registered_ = false;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    Ungrab();
  }

  bool registered() const { return registered_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (!registered_ || eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    // Press and release share one layout.
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (!IsOurKey(key->detail) || !IsRoot(key->event)) return false;
    if (type == XCB_KEY_RELEASE) {
      keyDown_ = false;
      lastReleaseTime_ = key->time;
      return true;
    }
    // Auto-repeat: a press while the key is down (detectable auto-repeat),
    // or a press stamped with the time of the release just before it (the
    // server's release/press pairs).
    const bool repeat = keyDown_ || (lastReleaseTime_ != 0 && key->time == lastReleaseTime_);
    keyDown_ = true;
    if (repeat || (key->state & kAllMods & ~kIgnoredMods) != kAlt) return true;
    if (pending_ || delivering_) return true;  // one activation at a time
    pending_ = true;
    // Whatever the activation does (it may ask for a password in a modal
    // dialog) runs from the event loop, not inside the native event filter.
    QTimer::singleShot(0, &owner_, [this] {
      pending_ = false;
      if (!registered_) return;
      delivering_ = true;
      QPointer<GlobalHotKey> alive(&owner_);
      emit owner_.activated();
      if (alive) delivering_ = false;
    });
    return true;
  }

 private:
  bool IsOurKey(xcb_keycode_t code) const {
    for (xcb_keycode_t k : keys_)
      if (k == code) return true;
    return false;
  }
  bool IsRoot(xcb_window_t window) const {
    for (const Grab& g : grabs_)
      if (g.root == window) return true;
    return false;
  }
  void Ungrab() {
    // The connection belongs to the application's platform; after the
    // application has gone the server dropped the grabs with it.
    if (conn_ && X11Connection() == conn_) {
      for (const Grab& g : grabs_) xcb_ungrab_key(conn_, g.key, g.root, g.mods);
      // A round trip: the key is free for other programs once this returns.
      free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }
    grabs_.clear();
    conn_ = nullptr;
  }

  GlobalHotKey& owner_;
  xcb_connection_t* conn_ = nullptr;
  std::vector<Grab> grabs_;
  std::vector<xcb_keycode_t> keys_;
  bool registered_ = false;
  bool keyDown_ = false;
  xcb_timestamp_t lastReleaseTime_ = 0;
  bool pending_ = false;
  bool delivering_ = false;
};

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>(*this)) {}
GlobalHotKey::~GlobalHotKey() { impl_->Unregister(); }
bool GlobalHotKey::Register() { return impl_->Register(); }
void GlobalHotKey::Unregister() { impl_->Unregister(); }
bool GlobalHotKey::registered() const { return impl_->registered(); }

}  // namespace tavi::qt
