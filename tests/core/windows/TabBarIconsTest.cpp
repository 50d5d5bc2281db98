/*
 * Checks the pure rules that pick the small image on a window's tab. A tab at rest shows an icon
 * taken from its locked and protected state, with locked winning. Event rules decide what replaces
 * the current icon when the window is activated, finishes loading or has its lock toggled. Loading
 * animates through four frames, and IsValidTabImage bounds which values are accepted at all.
 */
#include <gtest/gtest.h>

#include "windows/TabIcons.h"

namespace tavi::windows {
namespace {

TEST(TabBarIconsTest, RestingIconPrefersLockedOverProtected) {
  EXPECT_EQ(RestingTabImage(false, false), kTabImageNone);
  EXPECT_EQ(RestingTabImage(true, false), kTabImageLocked);
  EXPECT_EQ(RestingTabImage(false, true), kTabImageProtected);
  EXPECT_EQ(RestingTabImage(true, true), kTabImageLocked);
}

TEST(TabBarIconsTest, ActivationClearsFinishedSavedAndLoadingIcons) {
  // Each row gives the icon shown now, the loading, locked and protected flags, and the icon
  // expected after activation.
  struct Case {
    int current;
    bool loading, locked, prot;
    int expected;
  } cases[] = {
      {kTabImageFinished, false, false, false, kTabImageNone},
      {kTabImageFinished, false, true, false, kTabImageLocked},
      {kTabImageAutoSaved, false, false, true, kTabImageProtected},
      {2, true, false, false, kTabImageNone},
      {2, true, false, true, kTabImageProtected},
      // Icons that say something about the window itself stay.
      {kTabImageLocked, false, true, false, kTabImageLocked},
      {kTabImageProtected, false, false, true, kTabImageProtected},
      {kTabImageNone, false, true, false, kTabImageNone},
  };
  // The streamed current value names a failing row.
  for (const Case& c : cases)
    EXPECT_EQ(TabImageOnActivate(c.current, c.loading, c.locked, c.prot), c.expected) << c.current;
}

TEST(TabBarIconsTest, LoadEndAndLockToggle) {
  // In these cases, a false first argument shows the finished icon; with it true, the resting icon
  // follows the last argument, protected or none.
  EXPECT_EQ(TabImageOnLoadEnd(false, true, true), kTabImageFinished);
  EXPECT_EQ(TabImageOnLoadEnd(true, false, true), kTabImageProtected);
  EXPECT_EQ(TabImageOnLoadEnd(true, false, false), kTabImageNone);
  // Loading windows keep their icon; an unlocked protected window shows the shield.
  EXPECT_EQ(TabImageAfterLockToggle(1, true, true, false), 1);
  EXPECT_EQ(TabImageAfterLockToggle(kTabImageNone, false, true, false), kTabImageLocked);
  EXPECT_EQ(TabImageAfterLockToggle(kTabImageLocked, false, false, false), kTabImageNone);
  EXPECT_EQ(TabImageAfterLockToggle(kTabImageLocked, false, false, true), kTabImageProtected);
}

TEST(TabBarIconsTest, LoadingFramesCycleThroughTheQuarters) {
  EXPECT_EQ(NextLoadingFrame(0), 1);
  // Frame 3 wraps to 0; values outside the frames, such as none or finished, restart the animation
  // at 0.
  EXPECT_EQ(NextLoadingFrame(3), 0);
  EXPECT_EQ(NextLoadingFrame(kTabImageNone), 0);
  EXPECT_EQ(NextLoadingFrame(kTabImageFinished), 0);
  // -1 is accepted, while -2 and 8 fall outside the accepted range.
  EXPECT_FALSE(IsValidTabImage(8));
  EXPECT_FALSE(IsValidTabImage(-2));
  EXPECT_TRUE(IsValidTabImage(-1));
}

}  // namespace
}  // namespace tavi::windows
