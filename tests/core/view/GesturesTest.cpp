/*
 * Tests the mouse-gesture helpers. GestureDirection names the direction of a single move,
 * GestureTracker collects directions from Move calls between Press and Release, and
 * GestureActionFor maps the recorded string to an action. A Move before Press, a Move with its
 * third argument false, or a Cancel before Release all leave nothing recorded.
 * GestureNewWindowCommand picks the command for a new-window setting.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "commands/CommandId.h"
#include "view/Gestures.h"

namespace tavi::view {
namespace {

// A move counts only past 8 pixels and on a clearly dominant axis, so an exact diagonal gives
// nothing. The 1 << 30 rows show that huge offsets do not overflow into a direction.
TEST(Gestures, DirectionOfAMove) {
  struct Case {
    int dx, dy;
    std::optional<char> dir;
  };
  const Case cases[] = {
      {9, 0, 'R'},   {-9, 0, 'L'},  {0, 9, 'D'},   {0, -9, 'U'},  {8, 0, std::nullopt},  // exactly 8: not past
      {6, 6, std::nullopt},  // 72 > 64 but an exact diagonal
      {-7, -7, std::nullopt}, {10, 9, 'R'}, {-10, 9, 'L'}, {9, 10, 'D'}, {9, -10, 'U'}, {0, 0, std::nullopt},
      {1 << 30, 1 << 30, std::nullopt}, {-(1 << 30), 5, 'L'},
  };
  for (const Case& c : cases) EXPECT_EQ(GestureDirection(c.dx, c.dy), c.dir) << c.dx << "," << c.dy;
}

// A trail of pointer positions after a right press at its first point, the
// gesture it records and what that gesture does.
TEST(Gestures, TrailsToGesturesToActions) {
  using P = std::pair<int, int>;
  struct Case {
    const char* what;
    std::vector<P> trail;
    const char* gesture;
    GestureAction action;
  };
  // Moves are measured from the last recorded point, so short steps add up and repeated directions
  // collapse into one. Only the last three directions are kept, so "RDLU" is recorded as "DLU".
  const Case cases[] = {
      {"left", {{100, 100}, {80, 102}, {40, 105}}, "L", GestureAction::Back},
      {"right", {{100, 100}, {130, 100}}, "R", GestureAction::Forward},
      {"short steps add up", {{100, 100}, {105, 100}, {110, 100}}, "R", GestureAction::Forward},
      {"up then down", {{100, 100}, {100, 60}, {100, 120}}, "UD", GestureAction::Reload},
      {"down", {{100, 100}, {100, 150}}, "D", GestureAction::NewWindow},
      {"right left right", {{0, 0}, {50, 0}, {0, 0}, {50, 0}}, "RLR", GestureAction::CloseWindow},
      {"down right", {{0, 0}, {0, 50}, {50, 50}}, "DR", GestureAction::CloseWindow},
      {"up left", {{0, 0}, {0, -50}, {-50, -50}}, "UL", GestureAction::PreviousWindow},
      {"up right", {{0, 0}, {0, -50}, {50, -50}}, "UR", GestureAction::NextWindow},
      {"right left is none", {{0, 0}, {50, 0}, {0, 0}}, "RL", GestureAction::None},
      {"four keep the last three", {{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0}}, "DLU", GestureAction::None},
      {"repeats count once", {{0, 0}, {20, 0}, {40, 0}, {60, 0}}, "R", GestureAction::Forward},
      {"no move", {{10, 10}}, "", GestureAction::None},
      {"a wobble under 8 pixels", {{10, 10}, {14, 13}, {8, 6}}, "", GestureAction::None},
  };
  for (const Case& c : cases) {
    GestureTracker t;
    t.Press(c.trail[0].first, c.trail[0].second);
    for (size_t i = 1; i < c.trail.size(); ++i) t.Move(c.trail[i].first, c.trail[i].second, true);
    const std::string g = t.Release();
    EXPECT_EQ(g, c.gesture) << c.what;
    EXPECT_EQ(GestureActionFor(g), c.action) << c.what;
    // Release ends tracking whatever was recorded.
    EXPECT_FALSE(t.active());
  }
}

TEST(Gestures, OtherButtonsOrModifiersRecordNothing) {
  GestureTracker t;
  // Before Press, moves are ignored.
  t.Move(50, 50, true);  // not tracking yet
  EXPECT_EQ(t.Recorded(), "");
  t.Press(0, 0);
  // Move returns whether it is tracking; false as the third argument stops the gesture.
  EXPECT_FALSE(t.Move(-40, 0, false));  // Shift held
  EXPECT_EQ(t.Release(), "");
  t.Press(0, 0);
  EXPECT_TRUE(t.Move(-40, 0, true));
  t.Cancel();
  EXPECT_EQ(t.Release(), "") << "a cancelled gesture does nothing";
}

// Settings 0, 1 and 2 map to the blank, home-page and current-page commands. Values outside that
// range give no command.
TEST(Gestures, NewWindowGestureFollowsNewWindow2) {
  EXPECT_EQ(GestureNewWindowCommand(static_cast<settings::NewWindowPage>(0)), static_cast<int>(commands::CommandId::NewBlank));
  EXPECT_EQ(GestureNewWindowCommand(static_cast<settings::NewWindowPage>(1)), static_cast<int>(commands::CommandId::NewHomePage));
  EXPECT_EQ(GestureNewWindowCommand(static_cast<settings::NewWindowPage>(2)), static_cast<int>(commands::CommandId::NewCurrentPage));
  EXPECT_EQ(GestureNewWindowCommand(static_cast<settings::NewWindowPage>(3)), std::nullopt);
  EXPECT_EQ(GestureNewWindowCommand(static_cast<settings::NewWindowPage>(-1)), std::nullopt);
}

}  // namespace
}  // namespace tavi::view
