#pragma once
#include <array>
#include <optional>
#include <string>

#include "settings/Options.h"

namespace tavi::view {

// What a finished gesture does.
enum class GestureAction {
  None,          // no gesture: the right-button release goes on to the page (context menu)
  Back,          // "L"
  Forward,       // "R"
  Reload,        // "UD": reload bypassing the cache
  NewWindow,     // "D": a new window by "NewWindow2" (see GestureNewWindowCommand)
  CloseWindow,   // "RLR", "DR"
  PreviousWindow,  // "UL"
  NextWindow,      // "UR"
};

// The direction of a move of (dx, dy) pixels ('R', 'L', 'D', 'U'), or none for
// a move of 8 pixels or less and for an exact diagonal.
std::optional<char> GestureDirection(int dx, int dy);

// The action of a gesture string (the recorded directions, oldest first).
GestureAction GestureActionFor(const std::string& gesture);

// The command a "D" gesture posts by [Settings] "NewWindow2": 0 a blank
// window, 1 the home page, 2 the current page; nothing for other values (the
// release is still consumed).
std::optional<int> GestureNewWindowCommand(settings::NewWindowPage page);

// One right-button gesture: the press, the moves and the release.
class GestureTracker {
 public:
  // A right press at (x, y) with gestures on: tracking starts.
  void Press(int x, int y);
  // A move while tracking. `onlyRightButton`: the right button alone is down
  // and no modifier key is held; other moves record nothing. Returns true
  // when a new direction was recorded (the trail turned a corner).
  bool Move(int x, int y, bool onlyRightButton);
  // The right release: tracking ends and the gesture string is returned
  // (oldest direction first, at most 3).
  std::string Release();
  // Tracking ends without a gesture (capture lost, window closing).
  void Cancel() { active_ = false; }

  bool active() const { return active_; }
  std::string Recorded() const;

 private:
  static constexpr int kRing = 4;  // keeps the last three directions
  bool active_ = false;
  int lastX_ = 0, lastY_ = 0;
  std::array<char, kRing> ring_{};
  int head_ = 0, tail_ = 0;
};

}  // namespace tavi::view
