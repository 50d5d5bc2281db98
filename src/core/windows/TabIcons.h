#pragma once

namespace tavi::windows {

// Image indexes of the tab state icons. The strip holds eight 16x16 images;
// the four loading images are the quarters of the busy animation.
enum TabImage : int {
  kTabImageNone = -1,
  kTabImageLoading = 0,  // 0..3: loading (animation frames)
  kTabImageLocked = 4,
  kTabImageFinished = 5,  // finished in the background, not yet looked at
  kTabImageProtected = 6,
  kTabImageAutoSaved = 7,
};
inline constexpr int kTabImageCount = 8;
inline constexpr int kTabImageLoadingFrames = 4;

// True for -1 and 0..7; anything else is not an image of the strip.
constexpr bool IsValidTabImage(int image) { return image >= kTabImageNone && image < kTabImageCount; }

// The icon of a window that is neither loading nor waiting to be looked at:
// locked wins over protected; otherwise none.
int RestingTabImage(bool locked, bool isProtected);

// The icon after the window was activated. A "finished" (5) or "auto-saved"
// (7) icon, or any icon while the window is loading, gives way to the resting
// icon; other icons stay.
int TabImageOnActivate(int current, bool loading, bool locked, bool isProtected);

// The icon when a load ends or is stopped: "finished" for a window the user is
// not looking at, else the resting icon.
int TabImageOnLoadEnd(bool active, bool locked, bool isProtected);

// The icon after the lock was toggled (`locked` is the new state). A loading
// window keeps its icon; otherwise the resting icon, so that a protected
// window that is unlocked shows its shield again.
int TabImageAfterLockToggle(int current, bool loading, bool locked, bool isProtected);

// The next frame of the loading animation (0 -> 1 -> 2 -> 3 -> 0); a
// non-loading icon starts the animation at 0.
int NextLoadingFrame(int current);

}  // namespace tavi::windows
