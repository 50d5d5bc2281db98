#include <gtest/gtest.h>

#include <memory>

#include "E2eSupport.h"
#include "GlobalHotKey.h"
#include "XClient.h"

using tavi::qt::GlobalHotKey;
using tavi::x11test::ActivationCount;
using tavi::x11test::kCapsLock;
using tavi::x11test::kNumLock;
using tavi::x11test::Settle;
using tavi::x11test::XClient;

namespace {

// The grab of Alt+` on the X server, seen from other clients.
class GlobalHotKeyX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    tavi::e2e::ClearWarnings();
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(user.AllCombosFree());
  }
  void TearDown() override { tavi::e2e::ExpectNoWarnings(); }
  XClient user;  // the keyboard
};

TEST_F(GlobalHotKeyX11, AltGraveActivatesOncePerPressWhateverLockIsOn) {
  struct Case {
    const char* name;
    std::vector<xcb_keysym_t> locks;
    uint16_t lockMods;
  };
  const Case cases[] = {
      {"no lock", {}, 0},
      {"Caps Lock", {kCapsLock}, XCB_MOD_MASK_LOCK},
      {"Num Lock", {kNumLock}, XCB_MOD_MASK_2},
      {"Caps Lock and Num Lock", {kCapsLock, kNumLock}, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2},
  };
  GlobalHotKey key;
  ActivationCount activations(key);
  ASSERT_TRUE(key.Register());
  ASSERT_TRUE(key.Register());  // twice: still one grab, released by one Unregister
  EXPECT_TRUE(key.registered());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (xcb_keysym_t lock : c.locks) user.ToggleLock(lock);
    ASSERT_EQ(user.Modifiers() & (XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2), c.lockMods);
    activations.clear();
    user.AltGrave();
    EXPECT_TRUE(tavi::e2e::WaitFor([&] { return activations.count() >= 1; }, 5000));
    user.HoldAltGrave(1000);  // held down: its repeats add nothing
    Settle();
    EXPECT_EQ(activations.count(), 2);
    for (xcb_keysym_t lock : c.locks) user.ToggleLock(lock);
  }
  ASSERT_EQ(user.Modifiers(), 0);

  // While registered no other client can take the key.
  EXPECT_FALSE(user.Grab(tavi::x11test::kAlt));
  key.Unregister();
  EXPECT_FALSE(key.registered());
  EXPECT_TRUE(user.AllCombosFree());
  activations.clear();
  user.AltGrave();
  Settle();
  EXPECT_EQ(activations.count(), 0);
}

TEST_F(GlobalHotKeyX11, DestroyingARegisteredKeyReleasesTheGrab) {
  auto key = std::make_unique<GlobalHotKey>();
  ASSERT_TRUE(key->Register());
  EXPECT_FALSE(user.AllCombosFree());
  key.reset();
  EXPECT_TRUE(user.AllCombosFree());
  user.AltGrave();  // nothing left to deliver it to
  Settle();
}

// Another program holding any of the combinations: Register() fails and
// leaves none of the others grabbed.
TEST_F(GlobalHotKeyX11, KeyHeldByAnotherProgramIsRefusedWithoutPartialGrab) {
  for (uint16_t held : tavi::x11test::kAltCombos) {
    SCOPED_TRACE(held);
    GlobalHotKey key;
    ActivationCount activations(key);
    {
      XClient other;
      ASSERT_TRUE(other.Grab(held));
      EXPECT_FALSE(key.Register());
      EXPECT_FALSE(key.registered());
      for (uint16_t mods : tavi::x11test::kAltCombos) {
        if (mods == held) continue;
        EXPECT_TRUE(user.Grab(mods)) << mods;
        user.Ungrab(mods);
      }
      // The other program lets go (done here, in order on its own
      // connection: the server handles a closed connection at its own pace).
      other.Ungrab(held);
      other.Sync();
    }
    user.Sync();
    EXPECT_TRUE(user.AllCombosFree());
    user.AltGrave();
    Settle();
    EXPECT_EQ(activations.count(), 0);
    // Once the key is free it can be had.
    ASSERT_TRUE(key.Register());
    key.Unregister();
  }
}

}  // namespace
