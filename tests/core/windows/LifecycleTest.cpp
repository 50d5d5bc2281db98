/*
 * Tests window lifecycle through WindowList, ProtectionGuard and WindowCommands wired to fakes and
 * sharing one CommandRouter. The fixture builds them in dependency order: the list, its commands,
 * the guard over the list, the guard installed as the list's activation gate, then the window
 * commands over all of them. Pages open through OpenBrowserWindow, become loaded when each fake
 * control reports LoadRequested, and then take effect once poster.RunPosted runs the queued tasks;
 * closing is posted the same way. User replies are queued in advance: passwords in
 * prompts.passwords and message-box answers in ui.answers, while ui.boxes records every box shown.
 */
#include <gtest/gtest.h>

#include <deque>

#include "chrome/LanguagePack.h"
#include "commands/CommandId.h"
#include "fakes/FakeChildWindows.h"
#include "fakes/FakeWindowPrompts.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeTimers.h"
#include "settings/KeyTable.h"
#include "settings/Options.h"
#include "windows/Lifecycle.h"
#include "windows/TabIcons.h"
#include "windows/WindowCommands.h"
#include "windows/WindowList.h"

using namespace tavi;
using commands::CommandId;
using commands::ToInt;
using fakes::FakeChildWindow;
using windows::ChildFrame;
using windows::WindowList;

namespace {

// Fake main frame: records the address text and counts focus requests. GetString maps 131 to
// "Blank" and any other number n to "msg" followed by n, so tests can name each box by its string
// number.
class Services : public windows::MainFrameServices {
 public:
  bool IsMainWindowVisible() const override { return true; }
  void SetAddressText(const std::string& t) override { address = t; }
  void FocusAddressField() override { ++focus; }
  void SetMessageText(const std::string&) override {}
  void SetProgress(int) override {}
  void SetSecure(bool) override {}
  std::string GetString(int n) const override { return n == 131 ? "Blank" : "msg" + std::to_string(n); }
  void StartProgram(const std::string&) override {}
  std::string address = "unset";
  int focus = 0;
};

using ScriptedPrompts = fakes::ScriptedPrompts;
using Arrangement = fakes::RecordingArrangement;

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() : options(settings::DefaultOptions({})) {
    // Tab order then matches opening order, which every list of expected tab addresses below
    // depends on.
    options.tabsNextToCurrent = 0;  // tabs in opening order
    list = std::make_unique<WindowList>(
        WindowList::Deps{options, texts, factory, clock, poster, timers, services, [] {}});
    list->RegisterCommands(router);
    guard = std::make_unique<windows::ProtectionGuard>(*list, prompts, ui);
    // From here on, every activation passes through the guard.
    list->SetActivationGate(guard.get());
    cmds = std::make_unique<windows::WindowCommands>(
        windows::WindowCommands::Deps{*list, options, ui, *guard, prompts, arrangement});
    cmds->RegisterCommands(router);
  }
  // The gate is cleared so that the list does not refer to the guard while the members are
  // destroyed, which happens in reverse declaration order: cmds, guard, then list.
  ~LifecycleTest() override {
    list->SetActivationGate(nullptr);
    cmds.reset();
  }

  // Opens pages and lets them load; returns the windows in tab order.
  std::vector<ChildFrame*> Open(const std::vector<std::string>& urls) {
    // LoadRequested goes to every fake window made so far, not only the new ones, before the
    // posted tasks run.
    for (const auto& u : urls) list->OpenBrowserWindow(windows::OpenRequest::ForAddress(u));
    for (auto& w : factory.windows) w->control.LoadRequested();
    poster.RunPosted();
    return list->WindowsInTabOrder();
  }
  std::vector<std::string> TabUrls() {
    std::vector<std::string> urls;
    for (ChildFrame* f : list->WindowsInTabOrder()) urls.push_back(f->view().state().currentUrl);
    return urls;
  }
  std::string ActiveUrl() { return list->ActiveWindow() ? list->ActiveWindow()->view().state().currentUrl : ""; }
  void Run(CommandId id) { router.Execute(ToInt(id), {}); }
  void TabCommand(ChildFrame* f, CommandId id) { list->RunTabCommand(f->id(), ToInt(id)); }
  // Closing is posted, so it happens only when the posted tasks run.
  void CloseNow(ChildFrame* f) {
    TabCommand(f, CommandId::TabClose);
    poster.RunPosted();
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (auto& b : ui.boxes) out.push_back(b.text);
    return out;
  }
  // The reply is queued before the command because the command asks for a password at once.
  void Protect(ChildFrame* f, const std::string& password) {
    prompts.passwords.push_back(windows::PasswordReply{password, false});
    TabCommand(f, CommandId::TabProtect);
  }

  settings::Options options;
  chrome::LanguagePack texts{"/nonexistent/Language", [](const std::string&) {}};
  fakes::FakeChildWindowFactory factory;
  fakes::FakeClock clock;
  fakes::FakePoster poster;
  fakes::FakeTimers timers;
  fakes::FakeFrameUi ui;
  Services services;
  ScriptedPrompts prompts;
  Arrangement arrangement;
  commands::CommandRouter router;
  std::unique_ptr<WindowList> list;
  std::unique_ptr<windows::ProtectionGuard> guard;
  std::unique_ptr<windows::WindowCommands> cmds;
};

}  // namespace

TEST(CloseChoiceTest, TargetByDuplicateTabAndSequence) {
  struct Row {
    bool wasActive;
    int duplicateTab, activeNew, sequence, closedIndex, tabCount, expected;
  };
  const Row rows[] = {
      {true, -1, 0, 1, 1, 3, 1},   // Next: the tab that took its place
      {true, -1, 0, 2, 1, 3, 0},   // Previous
      {true, -1, 0, 0, 1, 3, -1},  // Default: the desktop's choice
      {true, -1, 0, 1, 3, 3, -1},  // Next from the last tab: none
      {true, -1, 0, 2, 0, 3, -1},  // Previous from the first tab: none
      {false, -1, 0, 1, 1, 3, -1},  // an inactive window chooses nothing
      {false, 2, 1, 1, 0, 3, 2},   // ... unless it has a duplicate and ActiveNew is on
      {false, 2, 0, 2, 1, 3, 0},   // duplicate without ActiveNew: by Sequence
      {true, 5, 1, 1, 0, 3, -1},   // a duplicate beyond the tabs: nothing
      {true, -1, 0, 1, 0, 0, -1},  // no tabs left
  };
  // The sequence value is cast to AfterClose; the row comments name 0 Default, 1 Next and 2
  // Previous.
  for (const Row& r : rows)
    EXPECT_EQ(windows::ChooseTabAfterClose(r.wasActive, r.duplicateTab, r.activeNew != 0, static_cast<settings::AfterClose>(r.sequence), r.closedIndex,
                                           r.tabCount),
              r.expected)
        << r.sequence << " " << r.closedIndex << " dup " << r.duplicateTab;
  // A duplicate index after the removed tab moves down by one (3 becomes 2); one at or before it
  // stays, and -1 stays -1.
  EXPECT_EQ(windows::DuplicateTabAfterRemoval(3, 1), 2);
  EXPECT_EQ(windows::DuplicateTabAfterRemoval(1, 1), 1);
  EXPECT_EQ(windows::DuplicateTabAfterRemoval(-1, 0), -1);
  // Neighbours wrap: back from 0 of 3 gives 2, forward from 2 gives 0; with no tabs the result is
  // -1.
  EXPECT_EQ(windows::NeighbourTab(0, 3, false), 2);
  EXPECT_EQ(windows::NeighbourTab(2, 3, true), 0);
  EXPECT_EQ(windows::NeighbourTab(1, 3, true), 2);
  EXPECT_EQ(windows::NeighbourTab(-1, 0, true), -1);
}

TEST_F(LifecycleTest, ClosingPushesThePageIntoTheUndoRingButNotABlankOne) {
  auto w = Open({"http://a/", "about:blank"});
  w[0]->SetPageTitle("Page A");
  // Closing the blank page adds nothing to the ring.
  CloseNow(w[1]);
  EXPECT_TRUE(list->undo().Empty());
  CloseNow(w[0]);
  ASSERT_EQ(list->undo().Size(), 1);
  EXPECT_EQ(list->undo().Entries()[0], (windows::UndoEntry{"http://a/", "Page A"}));
  EXPECT_EQ(services.address, "");  // the last window went: the address bar is cleared
}

// The ring keeps the newest 15 of the 20 closed pages (h/5 to h/19), newest first.
TEST_F(LifecycleTest, TwentyClosedWindowsKeepFifteenAndAltZReopensNewestFirst) {
  for (int i = 0; i < 20; ++i) {
    auto w = Open({"http://h/" + std::to_string(i)});
    CloseNow(w.back());
  }
  EXPECT_EQ(cmds->Query(ToInt(CommandId::UndoClose)).enabled, true);
  Run(CommandId::UndoClose);
  Run(CommandId::UndoClose);
  for (auto& w : factory.windows) w->control.LoadRequested();
  poster.RunPosted();
  // Two undos reopen h/19 then h/18, leaving 13 entries with h/5 the oldest at the back.
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://h/19", "http://h/18"}));
  EXPECT_EQ(list->undo().Size(), 13);
  EXPECT_EQ(list->undo().Entries().back().address, "http://h/5");
}

TEST_F(LifecycleTest, UndoListItemReopensThatEntryAndRemovesIt) {
  for (const char* u : {"http://1/", "http://2/", "http://3/"}) CloseNow(Open({u}).back());
  const auto items = list->undo().MenuItems();
  ASSERT_EQ(items.size(), 3u);
  // Menu items are newest first, so item 1 is the second page closed.
  router.Execute(items[1].id, {});  // http://2/
  for (auto& w : factory.windows) w->control.LoadRequested();
  poster.RunPosted();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://2/"}));
  std::vector<std::string> left;
  for (auto& e : list->undo().Entries()) left.push_back(e.address);
  EXPECT_EQ(left, (std::vector<std::string>{"http://3/", "http://1/"}));
  // Query for 25088 + 2 reports disabled once the ring holds only two entries.
  EXPECT_FALSE(cmds->Query(25088 + 2).enabled);
}

TEST_F(LifecycleTest, NextWindowBySequence) {
  options.activateNewWindows = 1;
  struct Row {
    int sequence;
    int closed;
    std::string expected;
  };
  // History of activations: 2, 3, 1, then the closed one (most recent).
  const Row rows[] = {{1, 1, "http://3/"}, {2, 1, "http://1/"}, {1, 2, "http://1/"}, {2, 0, "http://3/"},
                      {0, 1, "http://1/"}, {2, 2, "http://2/"}};
  for (const Row& r : rows) {
    // Each row first closes every window, so each row starts from three fresh windows.
    for (ChildFrame* f : list->WindowsInTabOrder()) list->CloseWindow(*f);
    options.afterClose = static_cast<settings::AfterClose>(r.sequence);
    auto w = Open({"http://1/", "http://2/", "http://3/"});
    for (int i : {1, 2, 0, r.closed}) list->ActivateWindow(*w[i]);
    list->tabs().SelectTab(r.closed);
    CloseNow(w[r.closed]);
    EXPECT_EQ(ActiveUrl(), r.expected) << "Sequence " << r.sequence << " closed " << r.closed;
    // The selected tab must always follow the active window.
    EXPECT_EQ(list->tabs().WindowAt(list->tabs().CurrentTab()), list->ActiveWindow()->id());
  }
}

TEST_F(LifecycleTest, ClosingAnInactiveWindowLeavesTheActiveOneUnlessItHasADuplicate) {
  options.activateNewWindows = 1;
  auto w = Open({"http://1/", "http://2/", "http://3/", "http://4/"});
  list->ActivateWindow(*w[3]);
  CloseNow(w[1]);
  EXPECT_EQ(ActiveUrl(), "http://4/");
  // A window with a duplicate tab activates it; the index follows the deletion.
  w = list->WindowsInTabOrder();  // 1, 3, 4
  w[0]->view().SetDuplicateTab(2);
  CloseNow(w[0]);
  EXPECT_EQ(ActiveUrl(), "http://4/");
  EXPECT_EQ(list->tabs().CurrentTab(), 1);
}

TEST_F(LifecycleTest, CloseAllAsksWhenConfiguredAndLeavesLockedWindows) {
  options.confirmCloseAll = 1;
  auto w = Open({"http://1/", "http://2/", "http://3/", "http://4/"});
  TabCommand(w[0], CommandId::TabLock);
  TabCommand(w[2], CommandId::TabLock);
  // ui.answers is still empty at this point.
  Run(CommandId::CloseAll);  // answered No
  poster.RunPosted();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"msg132"}));
  EXPECT_EQ(list->tabs().Count(), 4);
  ui.answers.push_back(platform::MsgAnswer::Yes);
  Run(CommandId::CloseAll);
  // Yes only marks the unlocked windows as closing; they go when the posted tasks run, leaving the
  // two locked ones.
  EXPECT_EQ(list->tabs().Count(), 4);  // the requests are posted
  EXPECT_TRUE(w[3]->view().state().closing);
  poster.RunPosted();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://1/", "http://3/"}));
  // Without the setting no question.
  options.confirmCloseAll = 0;
  TabCommand(list->WindowsInTabOrder()[0], CommandId::TabLock);
  Run(CommandId::CloseAll);
  poster.RunPosted();
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://3/"}));
}

TEST_F(LifecycleTest, KeepCurrentAndOtherUnlockedAlwaysAskAndCloseAtOnce) {
  options.confirmCloseAll = 0;
  auto w = Open({"http://1/", "http://2/", "http://3/", "http://4/"});
  TabCommand(w[0], CommandId::TabLock);
  list->ActivateWindow(*w[2]);
  Run(CommandId::CloseAllKeepCurrent);  // No
  EXPECT_EQ(list->tabs().Count(), 4);
  ui.answers.push_back(platform::MsgAnswer::Yes);
  Run(CommandId::CloseAllKeepCurrent);
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://1/", "http://3/"}));  // not posted
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"msg132", "msg132"}));

  Open({"http://5/"});
  TabCommand(w[0], CommandId::TabLock);  // unlocked again
  ui.answers.push_back(platform::MsgAnswer::Yes);
  list->tabs().OnMouseAction(windows::TabMouse{}, -1, false, false);
  TabCommand(list->WindowsInTabOrder()[2], CommandId::TabCloseAllOtherUnlocked);
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://5/"}));
}

TEST_F(LifecycleTest, LockTogglesTheTabIcon) {
  auto w = Open({"http://1/"});
  // Lock acts on the active window; the tab command at 761 toggles it back.
  Run(CommandId::Lock);
  EXPECT_TRUE(w[0]->IsLocked());
  EXPECT_EQ(list->tabs().Item(0)->image, windows::kTabImageLocked);
  EXPECT_TRUE(cmds->Query(ToInt(CommandId::Lock)).checked);
  TabCommand(w[0], CommandId::TabLock);
  EXPECT_FALSE(w[0]->IsLocked());
  EXPECT_EQ(list->tabs().Item(0)->image, windows::kTabImageNone);
}

TEST_F(LifecycleTest, ProtectNeedsAPasswordAndUnprotectTheSameOne) {
  auto w = Open({"http://1/", "http://2/"});
  // An empty password leaves the window unprotected.
  Protect(w[0], "");
  EXPECT_FALSE(w[0]->IsProtected());
  // Reply fields are the password and a remember flag.
  prompts.passwords.push_back(windows::PasswordReply{"s3cret", true});
  TabCommand(w[0], CommandId::TabProtect);
  EXPECT_TRUE(w[0]->IsProtected());
  EXPECT_EQ(list->ProtectedCount(), 1);
  EXPECT_EQ(list->tabs().Item(0)->image, windows::kTabImageProtected);
  // The remembered password pre-fills the next dialog.
  Protect(w[1], "wrong");
  EXPECT_EQ(prompts.asked.back().password, "s3cret");
  EXPECT_TRUE(prompts.asked.back().remember);
  EXPECT_TRUE(w[1]->IsProtected());
  // TabProtect on a protected window asks for its password to unprotect it; a mismatch shows box
  // 32893 and keeps the protection.
  Protect(w[1], "nope");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"msg32893"}));
  EXPECT_TRUE(w[1]->IsProtected());
  Protect(w[1], "wrong");
  EXPECT_FALSE(w[1]->IsProtected());
  EXPECT_FALSE(w[1]->PasswordMatches("wrong")) << "the password is forgotten";
  EXPECT_EQ(list->ProtectedCount(), 1);
}

TEST_F(LifecycleTest, EveryActivationPathAsksForThePasswordOfAProtectedWindow) {
  auto w = Open({"http://1/", "http://2/", "http://3/"});
  list->ActivateWindow(*w[0]);
  Protect(w[1], "pw");
  using Path = std::function<void()>;
  // Four ways to activate the protected window, each tried once with a wrong password and once
  // with the right one.
  const std::pair<const char*, Path> paths[] = {
      {"tab click",
       [&] {
         // Asked after the click has been handled, never inside it.
         const size_t before = prompts.asked.size();
         list->tabs().OnTabClicked(1);
         EXPECT_EQ(prompts.asked.size(), before);
         poster.RunPosted();
       }},
      {"next window", [&] { Run(CommandId::NextWindow); }},
      {"window list", [&] { router.Execute(3072 + 1, {}); }},
      {"desktop", [&] { static_cast<FakeChildWindow&>(w[1]->window()).events().OnChildActivated(true); }},
  };
  for (const auto& [name, activate] : paths) {
    // Each path starts again from w[0] and asks anew.
    list->ActivateWindow(*w[0]);
    list->tabs().SelectTab(0);
    const size_t asked = prompts.asked.size();
    prompts.passwords.push_back(windows::PasswordReply{"bad", false});
    activate();
    EXPECT_EQ(prompts.asked.size(), asked + 1) << name;
    EXPECT_EQ(prompts.asked.back().password, "") << name;  // the check starts empty
    EXPECT_NE(list->ActiveWindow(), w[1]) << name;
    EXPECT_EQ(ui.boxes.back().text, "msg32893") << name;
    EXPECT_EQ(ActiveUrl(), "http://3/") << name;  // the next window that needs no password

    list->ActivateWindow(*w[0]);
    prompts.passwords.push_back(windows::PasswordReply{"pw", false});
    activate();
    EXPECT_EQ(list->ActiveWindow(), w[1]) << name;
    // Activating it again asks nothing.
    list->ActivateWindow(*w[1]);
    EXPECT_EQ(prompts.asked.size(), asked + 2) << name;
  }
}

TEST_F(LifecycleTest, RefusedWithOnlyProtectedWindowsOpensABlankWindow) {
  auto w = Open({"http://1/", "http://2/"});
  Protect(w[0], "a");
  Protect(w[1], "b");
  // No reply is queued for this activation.
  list->ActivateWindow(*w[1]);  // Cancel
  // Both windows are protected, so a third, blank window is opened and the address field is
  // focused once.
  EXPECT_EQ(list->Count(), 3u);
  EXPECT_EQ(services.focus, 1);
  EXPECT_NE(list->ActiveWindow(), w[1]);
  factory.windows.back()->control.LoadRequested();  // its first navigation shows and activates it
  poster.RunPosted();
  EXPECT_EQ(list->ActiveWindow(), list->AllWindows().back());
}

TEST_F(LifecycleTest, ArrangementIsRefusedWhileAWindowIsProtected) {
  auto w = Open({"http://1/"});
  Run(CommandId::Cascade);
  Run(CommandId::ArrangeIcons);
  EXPECT_EQ(arrangement.calls, (std::vector<std::string>{"cascade", "arrange icons"}));
  Protect(w[0], "pw");
  for (CommandId id : {CommandId::Cascade, CommandId::TileHorizontal, CommandId::TileVertical,
                       CommandId::RestoreWindow, CommandId::MinimizeWindow, CommandId::ArrangeIcons})
    Run(id);
  EXPECT_EQ(arrangement.calls.size(), 2u);
  // Each of the six arrangement commands is refused with box 779 and the arrangement records no
  // further calls.
  EXPECT_EQ(Boxes(), std::vector<std::string>(6, "msg779"));
}

TEST_F(LifecycleTest, StickyNameReplacesTabTextAndCaptionUntilCleared) {
  auto w = Open({"http://1/"});
  w[0]->SetPageTitle("Page");
  prompts.sticky = "Mine";
  TabCommand(w[0], CommandId::TabSetStickyName);
  EXPECT_EQ(w[0]->StickyName(), "Mine");
  EXPECT_EQ(list->tabs().Item(0)->text, "Mine");
  EXPECT_EQ(static_cast<FakeChildWindow&>(w[0]->window()).title, "Mine");
  prompts.sticky = std::nullopt;  // Cancel changes nothing
  TabCommand(w[0], CommandId::TabSetStickyName);
  // The dialog was shown with the current sticky name filled in.
  EXPECT_EQ(prompts.stickyShown, "Mine");
  EXPECT_EQ(w[0]->StickyName(), "Mine");
  prompts.sticky = "";
  TabCommand(w[0], CommandId::TabSetStickyName);
  // An empty name clears it, and the tab text and caption go back to the page title.
  EXPECT_EQ(w[0]->StickyName(), "");
  EXPECT_EQ(list->tabs().Item(0)->text, "Page");
  EXPECT_EQ(static_cast<FakeChildWindow&>(w[0]->window()).title, "Page");
}

TEST_F(LifecycleTest, PreviousAndNextWrapAround) {
  auto w = Open({"http://1/", "http://2/", "http://3/"});
  list->ActivateWindow(*w[0]);
  list->tabs().SelectTab(0);
  // Previous from the first tab wraps to the last; Next from the last wraps to the first.
  Run(CommandId::PreviousWindow);
  EXPECT_EQ(ActiveUrl(), "http://3/");
  EXPECT_EQ(list->tabs().CurrentTab(), 2);
  Run(CommandId::NextWindow);
  EXPECT_EQ(ActiveUrl(), "http://1/");
  Run(CommandId::NextWindow);
  EXPECT_EQ(ActiveUrl(), "http://2/");
}

TEST_F(LifecycleTest, WindowMenuItemsFollowTheTabs) {
  auto w = Open({"http://1/", "http://2/"});
  list->tabs().SetTabText(0, std::string(60, 'x'));
  list->tabs().SetTabText(1, "");
  list->tabs().SelectTab(1);
  const auto items = cmds->WindowMenuItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, 3072);
  // Tab text in the window menu is cut to 50 characters; empty text shows string 131, and the
  // selected tab is the default item.
  EXPECT_EQ(items[0].text, std::string(50, 'x'));
  EXPECT_FALSE(items[0].isDefault);
  EXPECT_EQ(items[1].text, "Blank");
  EXPECT_TRUE(items[1].isDefault);
  EXPECT_TRUE(cmds->Query(ToInt(CommandId::MinimizeWindow)).enabled);
}

TEST_F(LifecycleTest, RefreshAndStopAll) {
  auto w = Open({"http://1/", "http://2/"});
  Run(CommandId::RefreshAll);
  Run(CommandId::StopAll);
  for (ChildFrame* f : w) {
    auto& c = static_cast<FakeChildWindow&>(f->window()).control;
    EXPECT_EQ(c.refreshCompletelyCalls, 1);
    // Stopping is checked as at least once, since other steps may also stop a control.
    EXPECT_GE(c.stopCalls, 1);
  }
}

TEST_F(LifecycleTest, FromClipboardOpensItsTextOrABlankWindowOrSaysItCannot) {
  // No reader is set here.
  Run(CommandId::NewFromClipboard);  // no reader: the clipboard cannot be opened
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot open the Clipboard"}));
  EXPECT_EQ(list->Count(), 0u);

  std::optional<std::string> clip = std::string("http://clip/");
  cmds->SetClipboardReader([&] { return clip; });
  Run(CommandId::NewFromClipboard);
  for (auto& w : factory.windows) w->control.LoadRequested();
  poster.RunPosted();
  EXPECT_EQ(TabUrls(), (std::vector<std::string>{"http://clip/"}));
  // Opening from the clipboard also focuses the address field.
  EXPECT_EQ(services.focus, 1);

  clip = std::string();
  Run(CommandId::NewFromClipboard);
  ASSERT_EQ(list->Count(), 2u);
  // Empty clipboard text opens a blank window marked for forced activation, with no new box.
  EXPECT_TRUE(list->AllWindows().back()->ForceActivate());
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(LifecycleTest, NewInstanceFailureShowsMessage141) {
  // Without a starter this still shows box 141; with one, only a failed start adds a box, so two
  // boxes and two starts.
  Run(CommandId::NewInstance);
  int starts = 0;
  bool ok = true;
  cmds->SetInstanceStarter([&] { ++starts; return ok; });
  Run(CommandId::NewInstance);
  ok = false;
  Run(CommandId::NewInstance);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"msg141", "msg141"}));
}

TEST_F(LifecycleTest, ThePageOfAProtectedWindowIsHiddenWhileItsPasswordIsAsked) {
  auto w = Open({"http://1/", "http://2/"});
  list->ActivateWindow(*w[0]);
  Protect(w[1], "pw");
  std::vector<std::string> log;
  guard->SetViewVisibility([&](ChildFrame& f, bool visible) {
    log.push_back(f.view().state().currentUrl + (visible ? " shown" : " hidden") + " asked " +
                  std::to_string(prompts.asked.size()));
  });
  prompts.passwords.push_back(windows::PasswordReply{"bad", false});
  // The first check fails, yet the page is still shown again after it.
  list->ActivateWindow(*w[1]);
  prompts.passwords.push_back(windows::PasswordReply{"pw", false});
  list->ActivateWindow(*w[1]);
  // Protecting asked once; each check asks once more, between hide and show.
  EXPECT_EQ(log, (std::vector<std::string>{"http://2/ hidden asked 1", "http://2/ shown asked 2",
                                           "http://2/ hidden asked 2", "http://2/ shown asked 3"}));
  EXPECT_EQ(list->ActiveWindow(), w[1]);
}

TEST_F(LifecycleTest, CloseAllNeverAsksForAPasswordOfAWindowThatIsClosingToo) {
  options.confirmCloseAll = 0;
  // Closing the active window would otherwise choose the protected one.
  options.afterClose = settings::AfterClose::PreviousWindow;  // the closed active window's choice is the protected one
  auto w = Open({"http://1/", "http://2/", "http://3/"});
  Protect(w[1], "pw");
  list->ActivateWindow(*w[2]);
  const size_t asked = prompts.asked.size();
  Run(CommandId::CloseAll);
  poster.RunPosted();
  EXPECT_EQ(list->Count(), 0u);
  // No password is asked, because the protected window is closing too.
  EXPECT_EQ(prompts.asked.size(), asked);
}
