/*
 * Checks how six on/off switches choose the buttons of the system bar and how menu commands flip
 * them. ShownSystemButtons turns the switch array into a list of buttons, each paired with the
 * image at its switch position. SystemButtonCommands registers commands on a CommandRouter. Each
 * command changes the options in place, reports the change through a callback and pushes a fresh
 * button list into the bar. FakeBar stands in for the bar: it keeps the shown flag and every list
 * it was asked to rebuild with.
 */
#include <gtest/gtest.h>

#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include "settings/KeyTable.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "windows/SystemButtons.h"

namespace tavi::windows {
namespace {

using commands::CommandId;
using commands::ToInt;

// Each RebuildSystemBar call appends a copy of the button list, so builds.size() counts rebuilds
// and builds.back() is the bar as last drawn.
struct FakeBar : SystemBarUi {
  bool shown = true;
  std::vector<std::vector<SystemButton>> builds;
  bool IsSystemBarShown() const override { return shown; }
  void ShowSystemBar(bool show) override { shown = show; }
  void RebuildSystemBar(const std::vector<SystemButton>& buttons) override { builds.push_back(buttons); }
};

TEST(SystemButtons, SwitchesPickButtonsInBarOrderWithTheirImages) {
  // With every switch on, the order is fixed by switch position, and each button's image index
  // equals that position, 0 to 5.
  EXPECT_EQ(ShownSystemButtons({1, 1, 1, 1, 1, 1}),
            (std::vector<SystemButton>{{ToInt(CommandId::PreviousWindow), 0},
                                       {ToInt(CommandId::NextWindow), 1},
                                       {ToInt(CommandId::CloseAll), 2},
                                       {ToInt(CommandId::MinimizeWindow), 3},
                                       {ToInt(CommandId::RestoreWindow), 4},
                                       {ToInt(CommandId::Close), 5}}));
  // Any non-zero value switches a button on, as the settings store reads it.
  settings::IniDocument stored;
  // W2=7 is not 1 yet reads as on, so the result keeps buttons 2 and 5 with their own image
  // indexes rather than renumbering them 0 and 1.
  stored.Parse("[WinButtons]\nW0=0\nW1=0\nW2=7\nW3=0\nW4=0\nW5=1\n");
  settings::Options read = settings::DefaultOptions({});
  settings::ReadKeys(stored, read, settings::kLoadAny, {});
  EXPECT_EQ(ShownSystemButtons(read.winButtons),
            (std::vector<SystemButton>{{ToInt(CommandId::CloseAll), 2}, {ToInt(CommandId::Close), 5}}));
  EXPECT_TRUE(ShownSystemButtons({false, false, false, false, false, false}).empty());
}

TEST(SystemButtons, CustomizeItemsToggleTheirSwitchAndRebuildTheBar) {
  settings::Options options = settings::DefaultOptions({});
  ASSERT_EQ(options.winButtons, (std::array<bool, 6>{true, true, true, true, true, true}));
  FakeBar bar;
  int changed = 0;
  // The lambda counts how often the target reports a changed option; each executed toggle must
  // raise it by one.
  SystemButtonCommands target(options, bar, [&] { ++changed; });
  commands::CommandRouter router;
  target.RegisterCommands(router);

  // "Minimize" is the fourth switch (W3).
  EXPECT_TRUE(router.Query(ToInt(CommandId::SystemButtonMinimize), {}).checked);
  ASSERT_TRUE(router.Execute(ToInt(CommandId::SystemButtonMinimize), {}));
  // Executing the command flips the switch from on to off, and the following Query reports the new
  // state as the check mark while keeping the item enabled.
  EXPECT_EQ(options.winButtons[3], 0);
  EXPECT_FALSE(router.Query(ToInt(CommandId::SystemButtonMinimize), {}).checked);
  EXPECT_TRUE(router.Query(ToInt(CommandId::SystemButtonMinimize), {}).enabled);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(bar.builds.size(), 1u);
  // Only one rebuild so far, holding five buttons: the minimize button is dropped and the others
  // keep their order.
  EXPECT_EQ(bar.builds.back().size(), 5u);
  for (const SystemButton& b : bar.builds.back()) EXPECT_NE(b.command, ToInt(CommandId::MinimizeWindow));

  // A second execute turns the switch back on and rebuilds with all six.
  ASSERT_TRUE(router.Execute(ToInt(CommandId::SystemButtonMinimize), {}));
  EXPECT_EQ(options.winButtons[3], 1);
  EXPECT_EQ(bar.builds.back().size(), 6u);

  // The last item is W5, "Close".
  ASSERT_TRUE(router.Execute(ToInt(CommandId::SystemButtonClose), {}));
  EXPECT_EQ(options.winButtons[5], 0);

  // "&System Bar" shows and hides the bar and carries its check mark.
  ASSERT_TRUE(router.Execute(ToInt(CommandId::ViewSystemBar), {}));
  EXPECT_FALSE(bar.shown);
  EXPECT_FALSE(router.Query(ToInt(CommandId::ViewSystemBar), {}).checked);
}

}  // namespace
}  // namespace tavi::windows
