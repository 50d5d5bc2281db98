/*
 * Derives a tab's state icon from its window's loading, lock and protection state at activation,
 * at load end and after a lock toggle, and steps the loading animation; "finished" marks a
 * background load the user has not seen yet.
 */
#include "windows/TabIcons.h"

namespace tavi::windows {

int RestingTabImage(bool locked, bool isProtected) {
  if (locked) return kTabImageLocked;
  if (isProtected) return kTabImageProtected;
  return kTabImageNone;
}

int TabImageOnActivate(int current, bool loading, bool locked, bool isProtected) {
  if (loading || current == kTabImageFinished || current == kTabImageAutoSaved)
    return RestingTabImage(locked, isProtected);
  return current;
}

int TabImageOnLoadEnd(bool active, bool locked, bool isProtected) {
  return active ? RestingTabImage(locked, isProtected) : kTabImageFinished;
}

int TabImageAfterLockToggle(int current, bool loading, bool locked, bool isProtected) {
  return loading ? current : RestingTabImage(locked, isProtected);
}

int NextLoadingFrame(int current) {
  // Anything outside 0..3, such as -1 or 5, restarts at frame 0. Frame 3 wraps to 0 through the
  // modulo.
  if (current < kTabImageLoading || current >= kTabImageLoading + kTabImageLoadingFrames) return kTabImageLoading;
  return kTabImageLoading + (current - kTabImageLoading + 1) % kTabImageLoadingFrames;
}

}  // namespace tavi::windows
