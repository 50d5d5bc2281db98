/*
 * Tests PageServices built with recording callbacks instead of a frame: status texts, change
 * notices, commands run at once, commands posted and navigations are collected in the fixture.
 * Make builds a new instance over the fixture's options and store, so options set before Make are
 * seen, and the script error test shows they are read live afterwards. The string lookup answers
 * three ids with text and any other with # and the number, so tests can tell which message was
 * chosen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PageServices.h"
#include "commands/CommandId.h"
#include "commands/CommandRouter.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"

namespace tavi::app {
namespace {

using commands::CommandId;

class PageServicesTest : public ::testing::Test {
 protected:
  PageServicesTest() {
    options.hideScriptErrors = 1;
    options.mouseGestures = 1;
  }
  PageServices& Make() {
    // Deps is filled positionally; the empty braces leave one dependency default-constructed, and
    // the last three return "Page" and two empty strings.
    pages = std::make_unique<PageServices>(PageServices::Deps{
        options, store,
        [](int n) {
          switch (n) {
            case 790: return std::string("Hold Ctrl to prevent MessageBox on this page");
            case 2100: return std::string("%1 wants to %2.");
            case 2104: return std::string("know your location");
            default: return "#" + std::to_string(n);
          }
        },
        [this](const std::string& t) { status.push_back(t); }, [this] { ++changes; },
        [this](int id) {
          // Returning true makes every directly run command count as handled.
          ran.push_back(id);
          return true;
        },
        [this](int id) { posted.push_back(id); }, {}, [this](const std::string& a) { navigated.push_back(a); },
        [] { return std::string("Page"); }, [] { return std::string(); }, [] { return std::string(); }});
    return *pages;
  }

  settings::Options options;
  settings::IniDocument store;
  std::unique_ptr<PageServices> pages;
  std::vector<std::string> status;
  std::vector<int> ran, posted;
  std::vector<std::string> navigated;
  int changes = 0;
};

TEST_F(PageServicesTest, ScriptBoxesShowTheCtrlHintAndRepeatsAreSuppressedWithCtrl) {
  PageServices& p = Make();
  // The first box shows the Ctrl hint as a status line starting with a newline; a repeat for page
  // 1 with Ctrl is suppressed and shows no hint.
  EXPECT_TRUE(p.ShowScriptDialog(1, true));
  EXPECT_EQ(status, std::vector<std::string>{"\nHold Ctrl to prevent MessageBox on this page"});
  EXPECT_FALSE(p.ShowScriptDialog(1, true));
  EXPECT_EQ(status.size(), 1u) << "a suppressed box shows no hint";
  // StopDialogs blocks page 2's boxes until PageGone forgets the page.
  p.StopDialogs(2);
  EXPECT_FALSE(p.ShowScriptDialog(2, false));
  p.PageGone(2);
  EXPECT_TRUE(p.ShowScriptDialog(2, false));
}

TEST_F(PageServicesTest, ScriptErrorsGoToTheStatusBarOnlyWhileSilent) {
  PageServices& p = Make();
  // With hideScriptErrors set the error goes to the status bar and true is returned; cleared,
  // false is returned and nothing is added.
  EXPECT_TRUE(p.ScriptError());
  EXPECT_EQ(status, std::vector<std::string>{"Script Error!"});
  options.hideScriptErrors = 0;  // read live
  EXPECT_FALSE(p.ScriptError());
  EXPECT_EQ(status.size(), 1u);
}

TEST_F(PageServicesTest, PermissionsAreRememberedOnlyWhenAsked) {
  PageServices& p = Make();
  const std::string page = "http://127.0.0.1:8080/map";
  // The question names only scheme, host and port, filling the template of id 2100 with that site
  // and the text of id 2104.
  EXPECT_EQ(p.PermissionQuestion(page, view::SitePermission::Location),
            "http://127.0.0.1:8080 wants to know your location.");
  EXPECT_EQ(p.PermissionRequest(page, view::SitePermission::Location), view::PermissionAnswer::Ask);
  // An answer not to be remembered leaves the site at Ask and saves nothing; a remembered refusal
  // becomes Deny and triggers one change notice.
  p.PermissionAnswered(page, view::SitePermission::Location, true, false);
  EXPECT_EQ(p.PermissionRequest(page, view::SitePermission::Location), view::PermissionAnswer::Ask);
  EXPECT_EQ(changes, 0);
  p.PermissionAnswered(page, view::SitePermission::Location, false, true);
  EXPECT_EQ(p.PermissionRequest(page, view::SitePermission::Location), view::PermissionAnswer::Deny);
  EXPECT_EQ(changes, 1) << "the settings file is saved with the answer";
  // "Clear Site Permissions" from the menu.
  commands::CommandRouter router;
  p.RegisterWith(router);
  EXPECT_TRUE(router.Query(CommandId::ClearSitePermissions, {}).enabled);
  // The menu command clears stored answers, shows message 2114 and saves once; a second clear
  // returns 0 and does not save.
  EXPECT_TRUE(router.Execute(CommandId::ClearSitePermissions, {}));
  EXPECT_EQ(status.back(), "#2114");
  EXPECT_EQ(p.PermissionRequest(page, view::SitePermission::Location), view::PermissionAnswer::Ask);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(p.ClearSitePermissions(), 0u);
  EXPECT_EQ(changes, 2) << "nothing to clear: nothing to save";
  // "%1" in the site is not replaced again.
  EXPECT_EQ(p.PermissionQuestion("http://a%2b.example/", view::SitePermission::Location),
            "http://a%2b.example wants to know your location.");
}

TEST_F(PageServicesTest, GesturesRunTheirCommands) {
  struct Case {
    const char* gesture;
    int newWindow2;
    bool consumed;
    std::vector<int> ran, posted;
  };
  const auto id = [](CommandId c) { return static_cast<int>(c); };
  // Back, Forward and Refresh run at once; new window, close and window switches are posted. D
  // picks its page from gestureNewWindowPage 0 to 2, while 7 posts nothing yet is consumed; RL and
  // the empty gesture are not consumed.
  const Case cases[] = {
      {"L", 0, true, {id(CommandId::Back)}, {}},
      {"R", 0, true, {id(CommandId::Forward)}, {}},
      {"UD", 0, true, {id(CommandId::Refresh)}, {}},
      {"D", 0, true, {}, {id(CommandId::NewBlank)}},
      {"D", 1, true, {}, {id(CommandId::NewHomePage)}},
      {"D", 2, true, {}, {id(CommandId::NewCurrentPage)}},
      {"D", 7, true, {}, {}},
      {"RLR", 0, true, {}, {id(CommandId::Close)}},
      {"DR", 0, true, {}, {id(CommandId::Close)}},
      {"UL", 0, true, {}, {id(CommandId::PreviousWindow)}},
      {"UR", 0, true, {}, {id(CommandId::NextWindow)}},
      {"RL", 0, false, {}, {}},
      {"", 0, false, {}, {}},
  };
  for (const Case& c : cases) {
    ran.clear();
    posted.clear();
    // Set before Make so the new instance reads it.
    options.gestureNewWindowPage = static_cast<settings::NewWindowPage>(c.newWindow2);
    PageServices& p = Make();
    EXPECT_EQ(p.RunGesture(c.gesture), c.consumed) << c.gesture;
    EXPECT_EQ(ran, c.ran) << c.gesture;
    EXPECT_EQ(posted, c.posted) << c.gesture;
  }
  options.mouseGestures = 0;
  EXPECT_FALSE(Make().GesturesOn());
}

TEST_F(PageServicesTest, DragHintsAndDrops) {
  PageServices& p = Make();
  p.DragEntered();
  // A hint is shown only when Ctrl changes, so two plain moves give one #791 line and the Ctrl
  // move gives #794.
  p.DragMoved(false);
  p.DragMoved(false);
  p.DragMoved(true);
  EXPECT_EQ(status, (std::vector<std::string>{"\n#791", "\n#794"}));
  // An empty drop is not handled; a javascript: drop is handled but navigates nowhere.
  EXPECT_FALSE(p.Dropped(false, {}));
  EXPECT_TRUE(p.Dropped(false, {"http://a.example/", std::nullopt}));
  EXPECT_TRUE(p.Dropped(false, {"javascript:alert(1)", std::nullopt}));
  EXPECT_EQ(navigated, std::vector<std::string>{"http://a.example/"});
  // DragEntered forgets the last hint, so the first move shows it again.
  p.DragEntered();
  p.DragMoved(false);
  EXPECT_EQ(status.back(), "\n#791") << "a new drag shows its hint again";
}

}  // namespace
}  // namespace tavi::app
