/*
 * Tests the command router, which sends main-frame commands to a registered target and window
 * commands to whichever window in the context matches their scope. RecordingTarget answers Query
 * from a per-id state map and records each id it executes. Before each test, the fixture registers
 * the frame for NewBlank and Lock. It also declares Back..Forward as active-view commands and
 * TabLock as a tab-window command. A command runs only when a handler for it exists and reports it
 * enabled.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/CommandRouter.h"

namespace tavi::commands {
namespace {

// A target with a state per id; records what it carried out.
class RecordingTarget : public CommandTarget {
 public:
  explicit RecordingTarget(std::string name) : name_(std::move(name)) {}
  void Set(int id, CommandState state) { states_[id] = std::move(state); }
  void Set(CommandId id, CommandState state) { Set(ToInt(id), std::move(state)); }
  // Executes only ids given a state through Set. Any other id returns false and leaves executed
  // unchanged.
  bool Execute(int id, const CommandContext&) override {
    if (!states_.count(id)) return false;
    executed.push_back(id);
    return true;
  }
  CommandState Query(int id) const override {
    auto it = states_.find(id);
    // An id never Set answers the default state, which is the same value as kDisabled.
    return it == states_.end() ? CommandState{} : it->second;
  }
  std::vector<int> executed;

 private:
  std::string name_;
  std::map<int, CommandState> states_;
};

// kEnabled sets only the first flag; kDisabled is the default state that RecordingTarget gives
// unknown ids.
const CommandState kEnabled{true, false, std::nullopt};
const CommandState kDisabled{};

class CommandRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(router.Register(frame, CommandId::NewBlank));
    ASSERT_TRUE(router.Register(frame, CommandId::Lock));
    ASSERT_TRUE(router.RegisterWindowCommands(Scope::ActiveView, CommandId::Back, CommandId::Forward));
    ASSERT_TRUE(router.RegisterWindowCommands(Scope::TabWindow, CommandId::TabLock, CommandId::TabLock));
    frame.Set(CommandId::NewBlank, kEnabled);
    frame.Set(CommandId::Lock, {true, true, std::nullopt});
    // Both windows answer Back and TabLock, so the window that recorded the call shows which scope
    // the router used.
    for (RecordingTarget* w : {&activeView, &tabWindow}) {
      w->Set(CommandId::Back, kEnabled);
      w->Set(CommandId::TabLock, {true, true, std::nullopt});
    }
  }
  CommandRouter router;
  RecordingTarget frame{"frame"}, activeView{"active"}, tabWindow{"tab"};
};

TEST_F(CommandRouterTest, DispatchesByTheCommandsScope) {
  const CommandContext context{&activeView, &tabWindow};
  EXPECT_TRUE(router.Execute(CommandId::NewBlank, context));
  EXPECT_TRUE(router.Execute(CommandId::Back, context));
  EXPECT_TRUE(router.Execute(CommandId::TabLock, context));
  // Each target recorded only the command for its scope: NewBlank in the frame, Back in the active
  // view and TabLock in the tab window.
  EXPECT_EQ(frame.executed, (std::vector<int>{32772}));
  EXPECT_EQ(activeView.executed, (std::vector<int>{32787}));
  EXPECT_EQ(tabWindow.executed, (std::vector<int>{32815}));
  EXPECT_EQ(router.Query(CommandId::Lock, context), (CommandState{true, true, std::nullopt}));
}

TEST_F(CommandRouterTest, WindowCommandsWithoutTheirWindowAreDisabled) {
  const CommandContext noWindows{};
  EXPECT_EQ(router.Query(CommandId::Back, noWindows), kDisabled);
  EXPECT_FALSE(router.Execute(CommandId::Back, noWindows));
  // A tab-window command with only an active view present is disabled, not sent to that view.
  EXPECT_EQ(router.Query(CommandId::TabLock, CommandContext{&activeView, nullptr}), kDisabled);
  EXPECT_FALSE(router.Execute(CommandId::TabLock, CommandContext{&activeView, nullptr}));
  EXPECT_TRUE(activeView.executed.empty());
  // Main-frame commands do not need a window.
  EXPECT_TRUE(router.Execute(CommandId::NewBlank, noWindows));
}

TEST_F(CommandRouterTest, UnhandledAndDisabledCommandsAreNotRun) {
  const CommandContext context{&activeView, &tabWindow};
  // Known commands nobody registered: present but disabled.
  for (CommandId id : {CommandId::CloseAll, CommandId::Options, CommandId::Refresh}) {
    EXPECT_EQ(router.Query(id, context), kDisabled);
    EXPECT_FALSE(router.Execute(id, context));
  }
  // Registered for the window, but this window does not answer it.
  EXPECT_EQ(router.Query(CommandId::Forward, context), kDisabled);
  EXPECT_FALSE(router.Execute(CommandId::Forward, context));
  // A handler that reports the command disabled is not asked to run it.
  frame.Set(CommandId::NewBlank, kDisabled);
  EXPECT_FALSE(router.Execute(CommandId::NewBlank, context));
  EXPECT_TRUE(frame.executed.empty());
  // Uses the int overload, and 12345 is no command.
  EXPECT_FALSE(router.Execute(12345, context));  // unknown id
}

TEST_F(CommandRouterTest, RangesRegisterWhole) {
  RecordingTarget undo{"undo"};
  ASSERT_TRUE(router.Register(undo, CommandId::UndoListFirst, CommandId::UndoListLast));
  undo.Set(25088 + 7, kEnabled);
  EXPECT_TRUE(router.Execute(25088 + 7, {}));
  EXPECT_EQ(undo.executed, (std::vector<int>{25095}));
  // 25096 is inside the registered range, but the undo target has no state for it.
  EXPECT_EQ(router.Query(25088 + 8, {}), kDisabled);  // an empty slot
  EXPECT_EQ(router.Query(25104, {}), kDisabled);      // past the range

  // Unregister takes back the whole range from this target only.
  router.Unregister(undo);
  EXPECT_EQ(router.Query(25088 + 7, {}), kDisabled);
  EXPECT_TRUE(router.Execute(CommandId::NewBlank, {}));  // others stay
}

TEST_F(CommandRouterTest, RefusesRegistrationsThatCannotBeRouted) {
  RecordingTarget other{"other"};
  EXPECT_FALSE(router.Register(other, CommandId::NewBlank));                  // taken
  // A command declared for a window scope cannot be given to a main-frame target.
  EXPECT_FALSE(router.Register(other, CommandId::Back));                      // a view command
  EXPECT_FALSE(router.Register(other, 32790, 32790));                         // not a command
  EXPECT_FALSE(router.Register(other, 25100, 25110));                         // runs past the range
  EXPECT_FALSE(router.Register(other, CommandId::Close, CommandId::NewBlank));  // reversed
  // MainFrame is no window scope, and a command already declared for the active view cannot be
  // declared again for the tab window.
  EXPECT_FALSE(router.RegisterWindowCommands(Scope::MainFrame, 32772, 32772));
  EXPECT_FALSE(router.RegisterWindowCommands(Scope::TabWindow, CommandId::Back, CommandId::Back));
  // A span mixing scopes: "Sto&p" (32778) is a main-frame command.
  EXPECT_FALSE(router.RegisterWindowCommands(Scope::ActiveView, CommandId::SaveAs, CommandId::Stop));
  EXPECT_TRUE(router.RegisterWindowCommands(Scope::ActiveView, CommandId::TextSizeFirst, CommandId::TextSizeLast));
  EXPECT_TRUE(other.executed.empty());
}

}  // namespace
}  // namespace tavi::commands
