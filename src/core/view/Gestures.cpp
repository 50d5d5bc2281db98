/*
 * Turns right-button mouse trails into gesture strings, and gesture strings into actions.
 * GestureTracker feeds each move to GestureDirection and keeps the last three distinct directions
 * in a small ring. Release hands that string back for GestureActionFor.
 */
#include "view/Gestures.h"

#include <cstdlib>

#include "commands/CommandId.h"

namespace tavi::view {

std::optional<char> GestureDirection(int dx, int dy) {
  // Widened so the squares cannot overflow int. The test rejects moves of 8 pixels or less; for
  // example (6, 5) gives 61.
  const long long ddx = dx, ddy = dy;
  if (ddx * ddx + ddy * ddy <= 64) return std::nullopt;
  const long long adx = std::llabs(ddx), ady = std::llabs(ddy);
  // Each test needs one axis strictly longer than the other, so an exact diagonal such as (6, 6)
  // falls through to none.
  if (ady < ddx) return 'R';
  if (ady < adx && ddx < 0) return 'L';
  if (adx < ddy) return 'D';
  if (adx < ady && ddy < 0) return 'U';
  return std::nullopt;
}

GestureAction GestureActionFor(const std::string& g) {
  if (g == "L") return GestureAction::Back;
  if (g == "R") return GestureAction::Forward;
  if (g == "UD") return GestureAction::Reload;
  if (g == "D") return GestureAction::NewWindow;
  if (g == "RLR" || g == "DR") return GestureAction::CloseWindow;
  if (g == "UL") return GestureAction::PreviousWindow;
  if (g == "UR") return GestureAction::NextWindow;
  return GestureAction::None;
}

std::optional<int> GestureNewWindowCommand(settings::NewWindowPage page) {
  using commands::CommandId;
  using settings::NewWindowPage;
  switch (page) {
    case NewWindowPage::Blank: return static_cast<int>(CommandId::NewBlank);
    case NewWindowPage::HomePage: return static_cast<int>(CommandId::NewHomePage);
    case NewWindowPage::CurrentPage: return static_cast<int>(CommandId::NewCurrentPage);
    default: return std::nullopt;
  }
}

void GestureTracker::Press(int x, int y) {
  active_ = true;
  lastX_ = x;
  lastY_ = y;
  head_ = tail_ = 0;
}

bool GestureTracker::Move(int x, int y, bool onlyRightButton) {
  if (!active_ || !onlyRightButton) return false;
  // Measured from the last recorded point, so small moves add up until one passes the threshold.
  const std::optional<char> dir = GestureDirection(x - lastX_, y - lastY_);
  if (!dir) return false;
  lastX_ = x;
  lastY_ = y;
  const bool empty = head_ == tail_;
  // A repeat of the newest direction is dropped, though the point above has already moved on.
  if (!empty && ring_[(tail_ + kRing - 1) % kRing] == *dir) return false;
  ring_[tail_] = *dir;
  tail_ = (tail_ + 1) % kRing;
  // A full ring drops its oldest entry: R, D, L, U leaves "DLU".
  if (tail_ == head_) head_ = (head_ + 1) % kRing;
  return true;
}

std::string GestureTracker::Recorded() const {
  std::string s;
  for (int i = head_; i != tail_; i = (i + 1) % kRing) s += ring_[i];
  return s;
}

std::string GestureTracker::Release() {
  // Without a Press, or after Cancel, there is no gesture.
  if (!active_) return {};
  active_ = false;
  return Recorded();
}

}  // namespace tavi::view
