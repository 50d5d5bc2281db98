/*
 * Tests the options dialog, the internet options, the typed address page, the skin menu, About and
 * an accelerator on a running frame. Start writes the settings file, makes a frame and runs its
 * posted start-up work. Each dialog command makes the fake window run the script the test put in
 * editOptions, editTypedUrls or editInternetOptions on the dialog's model; with no script set, the
 * dialog is cancelled. Results are checked in the frame's state, in what the fake window and
 * desktop recorded, and in the settings file, which Stored reads only after flushing the frame's
 * pending settings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FrameTestSupport.h"
#include "StartupTestSupport.h"
#include "app/MainFrame.h"
#include "app/InternetOptions.h"
#include "commands/CommandTable.h"
#include "commands/CommandId.h"
#include "commands/Menus.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDefaultBrowser.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeProcesses.h"
#include "fakes/FakeTimers.h"
#include "settings/IniDocument.h"
#include "settings/OptionsDialog.h"
#include "settings/Passes.h"

namespace tavi::app {
namespace {

using commands::CommandId;
using commands::ToInt;

// The key must exist in the settings table, because FindKey's result is dereferenced without a
// check.
const settings::KeySpec& Key(std::string_view section, std::string_view key) { return *settings::FindKey(section, key); }

// The options dialog, the About box and the skin menu of a running program.
class OptionsFrameTest : public ::testing::Test, protected FrameFakes {
 protected:
  // The shipped second language gives SelectLanguage(1) a target.
  OptionsFrameTest() {
    shipped.Write("Language/Deutsch.ini", "[General]\r\nName=Deutsch\r\n");
    random.values = {7};
  }
  // Rewrites the settings file before the frame is made, so a second Start reads the new lines;
  // every start has English, a Version and goHome=6 plus the test's own lines.
  void Start(const std::string& settingsLines = "") {
    home.Write("tavi/Config/vorn.ini",
               "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\n" + settingsLines);
    frame = MakeFrame();
    int code = -1;
    ASSERT_EQ(frame->Start({"--home", home.Str() + "tavi/"}, code), StartOutcome::Running);
    for (int i = 0; i < 10; ++i) poster.RunPosted();
  }
  settings::IniDocument Stored() {
    // The flush comes first, so the file reflects what the frame holds and not only what the last
    // save pass wrote.
    frame->saver().FlushSettings();
    settings::IniDocument doc;
    doc.SetPath(home.Str() + "tavi/Config/vorn.ini");
    doc.Load();
    return doc;
  }
  fakes::FakeMainWindowUi& window() { return *desktop.window; }
  bool Run(CommandId id) { return frame->RunCommand(ToInt(id)); }
  void RunPosted() {
    for (int i = 0; i < 10; ++i) poster.RunPosted();
  }

  std::unique_ptr<MainFrame> frame;
};

TEST_F(OptionsFrameTest, OkTakesTheValuesAppliesTheTabBarAtOnceAndStoresThemAll) {
  // TabPos=0 puts the tabs at the bottom, which is asserted before the dialog moves them.
  Start("TabPos=0\r\nMultiLineTab=1\r\nUseUrlFilter=0\r\n");
  EXPECT_TRUE(frame->router().Query(CommandId::Options, frame->CurrentContext()).enabled);
  ASSERT_FALSE(frame->windowList().tabs().Style().tabsAtTop);
  // The fake window runs this script on the dialog's model and then ends the dialog with OK.
  window().editOptions = [](settings::OptionsDialogModel& m) {
    m.SelectChoice(Key("Settings", "TabPos"), 1);
    m.SetInt(Key("Settings", "MultiLineTab"), 0);
    m.SetInt(Key("Settings", "ConfirmExit"), 0);
    m.SetInt(Key("Settings", "UseUrlFilter"), 1);
    m.SetText(Key("Settings", "MaxTabWidth"), "120");
    m.SetText(Key("Domains", "CE2"), ".org");
    m.SetInt(Key("TAB", "Selected_TAB_BK_COLOR"), 0x00FF00);
    m.SelectLanguage(1);  // Deutsch, for the next start
  };
  ASSERT_TRUE(Run(CommandId::Options));
  EXPECT_EQ(window().optionsDialogs, 1);
  EXPECT_EQ(window().refusal, std::nullopt);

  // At once: the tab bar moved and took its styles and colours.
  const auto& tabs = frame->windowList().tabs();
  EXPECT_TRUE(tabs.Style().tabsAtTop);
  EXPECT_FALSE(tabs.Style().multiLine);
  EXPECT_EQ(tabs.PaintStyle().selectedBk, 0x00FF00u);
  // Exactly one tab-bar placement (to the top) and one content-filter switch (on) reached the
  // window.
  EXPECT_EQ(window().tabBarPlacements, std::vector<bool>{true});
  EXPECT_EQ(window().contentFilter, std::vector<bool>{true});
  EXPECT_GE(window().statusPaneUpdates, 1);
  EXPECT_EQ(frame->options().confirmExit, 0);
  EXPECT_EQ(frame->options().maxTabWidth, 120);
  // The language is for the next start: the texts stay English now.
  EXPECT_EQ(frame->language().Current(), "English");

  // The save pass (settings-changed flag) and the keys it leaves to their
  // features are all in the file.
  RunPosted();
  const settings::IniDocument stored = Stored();
  EXPECT_EQ(stored.GetInt("Settings", "TabPos", -1), 1);
  EXPECT_EQ(stored.GetInt("Settings", "MultiLineTab", -1), 0);
  EXPECT_EQ(stored.GetInt("Settings", "ConfirmExit", -1), 0);
  EXPECT_EQ(stored.GetInt("Settings", "MaxTabWidth", -1), 120);
  EXPECT_EQ(stored.GetString("Domains", "CE2"), ".org");
  EXPECT_EQ(stored.GetInt("TAB", "Selected_TAB_BK_COLOR", -1), 0x00FF00);
  EXPECT_EQ(stored.GetString("Settings", "Language"), "Deutsch");

  // Reopened, the dialog shows what is in force.
  std::optional<int> shownWidth;
  std::optional<int> shownLanguage;
  // This script only reads the model, so it shows the values the frame filled in when the dialog
  // opened.
  window().editOptions = [&](settings::OptionsDialogModel& m) {
    shownWidth = settings::ParseWholeNumber(m.Text(Key("Settings", "MaxTabWidth")));
    shownLanguage = m.LanguageIndex();
  };
  ASSERT_TRUE(Run(CommandId::Options));
  EXPECT_EQ(shownWidth, 120);
  EXPECT_EQ(shownLanguage, 1);
}

TEST_F(OptionsFrameTest, CancelAndARefusedValueChangeNothing) {
  Start("ConfirmExit=1\r\nTabSize=20\r\n");
  const settings::Options before = frame->options();
  // Cancel (no script: the fake cancels).
  ASSERT_TRUE(Run(CommandId::Options));
  EXPECT_EQ(frame->options(), before);
  // A typed width out of range: refused, nothing taken, not even the valid edits.
  window().editOptions = [](settings::OptionsDialogModel& m) {
    m.SetInt(Key("Settings", "ConfirmExit"), 0);
    m.SetText(Key("Settings", "TabSize"), "100000");
  };
  ASSERT_TRUE(Run(CommandId::Options));
  ASSERT_TRUE(window().refusal);
  // The refusal points to the TabSize entry itself, compared by address within the settings table.
  EXPECT_EQ(window().refusal->key, &Key("Settings", "TabSize"));
  EXPECT_EQ(frame->options(), before);
  // Because of the refusal, no tab-bar placement reached the window.
  EXPECT_TRUE(window().tabBarPlacements.empty());
  RunPosted();
  // After the save pass, the file still holds the TabSize of 20.
  EXPECT_EQ(Stored().GetInt("Settings", "TabSize", -1), 20);
}

TEST_F(OptionsFrameTest, TheTypedAddressListOfThePageOthersIsSavedOnOkOnly) {
  Start();
  address::AddressList& field = frame->address().field();
  // Three typed addresses give the page something to delete.
  for (const char* url : {"http://a.example/", "http://b.example/", "http://c.example/"}) field.AppendAddressItem(url);
  // Reads items from index 0 until GetAddressItem gives none.
  auto items = [&field] {
    std::vector<std::string> out;
    for (int i = 0; field.GetAddressItem(i); ++i) out.push_back(*field.GetAddressItem(i));
    return out;
  };
  // Cancel: the deletions are dropped.
  window().editTypedUrls = [](address::TypedUrlPage& page) { page.DeleteAll(); };
  // No options script is set yet, so the dialog is cancelled along with the page's deletions.
  ASSERT_TRUE(Run(CommandId::Options));
  EXPECT_EQ(items().size(), 3u);
  // OK: the field and the stored list hold what the page kept.
  window().editOptions = [](settings::OptionsDialogModel&) {};
  // An empty options script is enough for OK; deleting item 1 removes b.example.
  window().editTypedUrls = [](address::TypedUrlPage& page) {
    page.Select(1);
    page.Delete();
  };
  ASSERT_TRUE(Run(CommandId::Options));
  EXPECT_EQ(items(), (std::vector<std::string>{"http://a.example/", "http://c.example/"}));
  // The stored list is renumbered from url1 without a gap, and url3 is gone.
  EXPECT_EQ(frame->registry().GetString(address::kTypedUrlsKey, "url1"), "http://a.example/");
  EXPECT_EQ(frame->registry().GetString(address::kTypedUrlsKey, "url2"), "http://c.example/");
  EXPECT_EQ(frame->registry().GetString(address::kTypedUrlsKey, "url3"), std::nullopt);
}

TEST_F(OptionsFrameTest, LockHomepageSwitchedOnKeepsTheHomePageOfThatMoment) {
  Start("LockHomepage=0\r\n");
  // The home page is set before the lock is switched on, so it is the value the lock keeps.
  frame->registry().SetString(settings::kBrowserMainKey, "Start Page", "http://home.example/");
  window().editOptions = [](settings::OptionsDialogModel& m) { m.SetInt(Key("Settings", "LockHomepage"), 1); };
  ASSERT_TRUE(Run(CommandId::Options));
  // A later change to the stored start page is put back once a page is opened and the posted work
  // has run.
  frame->registry().SetString(settings::kBrowserMainKey, "Start Page", "http://changed.example/");
  frame->OpenAddress("http://page.example/", windows::Activation::Force, windows::TabPlacement::AsConfigured);
  for (auto* w : window().factory.windows) w->control.LoadRequested();
  RunPosted();
  EXPECT_EQ(frame->registry().GetString(settings::kBrowserMainKey, "Start Page"), "http://home.example/");
  EXPECT_EQ(frame->HomePage(), "http://home.example/");
}

TEST_F(OptionsFrameTest, InternetOptionsAreAppliedAtStartAndOnOkStoredAndInForceAtOnce) {
  // The fake registry holds a cookie policy and a font size of 20, which are read at start.
  home.Write("tavi/Config/registry.ini",
             "[Software\\\\Microsoft\\\\Internet Explorer\\\\Main]\r\nvCookies=d:2\r\nvFont Size=d:20\r\n");
  Start("LockHomepage=1\r\n");
  // At start-up, before any page: the stored values.
  ASSERT_EQ(desktop.engineSettings.applied.size(), 1u);
  EXPECT_EQ(desktop.engineSettings.applied[0].cookies, platform::CookiePolicy::BlockAll);
  EXPECT_EQ(desktop.engineSettings.applied[0].fontSizePx, 20);

  // Cancel: nothing stored, nothing applied.
  ASSERT_TRUE(Run(CommandId::InternetOptions));
  EXPECT_EQ(window().internetOptionsDialogs, 1);
  EXPECT_EQ(desktop.engineSettings.applied.size(), 1u);

  // A refused value keeps the dialog from storing anything.
  window().editInternetOptions = [](InternetOptionsModel& m) { m.form.startPage = "not an address"; };
  ASSERT_TRUE(Run(CommandId::InternetOptions));
  ASSERT_TRUE(window().internetRefusal);
  EXPECT_EQ(desktop.engineSettings.applied.size(), 1u);
  // The refused start page is not stored, so the value stays absent.
  EXPECT_EQ(frame->registry().GetString(settings::kBrowserMainKey, kStartPageValue), std::nullopt);

  window().editInternetOptions = [](InternetOptionsModel& m) {
    m.form.startPage = "http://start.example/";
    m.form.cookies = platform::CookiePolicy::BlockThirdParty;
  };
  ASSERT_TRUE(Run(CommandId::InternetOptions));
  ASSERT_EQ(desktop.engineSettings.applied.size(), 2u);
  EXPECT_EQ(desktop.engineSettings.applied[1].cookies, platform::CookiePolicy::BlockThirdParty);
  // The font size of 20 from the start survives, since the dialog began from the values in force.
  EXPECT_EQ(desktop.engineSettings.applied[1].fontSizePx, 20);
  // BlockThirdParty is stored as 1.
  EXPECT_EQ(frame->registry().GetDword(settings::kBrowserMainKey, kCookiesValue), 1u);
  EXPECT_EQ(frame->HomePage(), "http://start.example/");

  // The lock keeps the start page the dialog left, not the one of the start.
  frame->registry().SetString(settings::kBrowserMainKey, kStartPageValue, "http://hijacked.example/");
  frame->OpenAddress("http://page.example/", windows::Activation::Force, windows::TabPlacement::AsConfigured);
  for (auto* w : window().factory.windows) w->control.LoadRequested();
  RunPosted();
  EXPECT_EQ(frame->registry().GetString(settings::kBrowserMainKey, kStartPageValue), "http://start.example/");

  // The next start applies what was stored.
  frame.reset();
  desktop.engineSettings.applied.clear();
  Start("LockHomepage=1\r\n");
  ASSERT_EQ(desktop.engineSettings.applied.size(), 1u);
  EXPECT_EQ(desktop.engineSettings.applied[0].cookies, platform::CookiePolicy::BlockThirdParty);
}

TEST_F(OptionsFrameTest, CtrlJOpensTheDownloadsWindowThroughTheRouter) {
  Start();
  // Ctrl+J is found in the accelerator table as ShowDownloads, and running it goes through the
  // router.
  const int id = commands::FindAccelerator({commands::LetterKey('J'), commands::kCtrl});
  EXPECT_EQ(id, ToInt(CommandId::ShowDownloads));
  EXPECT_TRUE(frame->router().Query(id, frame->CurrentContext()).enabled);
  ASSERT_TRUE(frame->RunCommand(id));
  EXPECT_EQ(window().downloadsShown, 1);
}

TEST_F(OptionsFrameTest, AboutShowsTheVersionAndTheProgramFolder) {
  Start();
  ASSERT_TRUE(Run(CommandId::About));
  ASSERT_TRUE(window().about);
  EXPECT_EQ(window().about->version, "0.1.0");
  EXPECT_EQ(window().about->programFolder, home.Str() + "tavi/");
}

TEST_F(OptionsFrameTest, TheSkinMenuListsTheSkinsAndSelectingOneAppliesItToTheBarsAndTheTabs) {
  // Night sets tab colours and an oversized border width; Broken has binary bytes in its name and
  // an oversized toolbar size; NoName has no name at all.
  home.Write("tavi/skin/Night/skin.ini",
             "[General]\r\nName=Night\r\n[TAB]\r\nDRAW_TYPE=ALL\r\nSelected_TAB_BK_COLOR=#202020\r\n"
             "TAB_MAINBK_COLOR=#101010\r\nACTIVE_BORDER_WIDTH=99999\r\n");
  static const char kBinary[] = "[General]\r\nName=\x01\xff\x00junk\r\n[TOOLBAR]\r\nMAIN_BIG_SIZE=99999999\r\n";
  // Subtracting one from sizeof keeps the embedded zero byte and drops only the terminating one.
  home.Write("tavi/skin/Broken/skin.ini", std::string(kBinary, sizeof kBinary - 1));
  home.Write("tavi/skin/NoName/skin.ini", "[TAB]\r\nDRAW_TYPE=ALL\r\n");
  Start();
  auto items = frame->DynamicItems(commands::popup::kSkins);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);  // None, the binary-named one, Night
  EXPECT_EQ((*items)[0].id, ToInt(CommandId::SkinNone));
  EXPECT_EQ((*items)[2].text, "Night");
  auto& router = frame->router();
  // No skin is stored at start, so None is the checked item.
  EXPECT_TRUE(router.Query(CommandId::SkinNone, frame->CurrentContext()).checked);

  const int applied = window().skinApplications;
  // Selecting Night makes it current, applies the skin to the window once more and moves the check
  // mark from None to Night.
  ASSERT_TRUE(frame->RunCommand((*items)[2].id));
  EXPECT_EQ(frame->skins().Current(), "Night");
  EXPECT_EQ(window().skinApplications, applied + 1);
  EXPECT_TRUE(router.Query((*items)[2].id, frame->CurrentContext()).checked);
  EXPECT_FALSE(router.Query(CommandId::SkinNone, frame->CurrentContext()).checked);
  const windows::TabPaintStyle& style = frame->windowList().tabs().PaintStyle();
  EXPECT_EQ(style.mode, windows::TabDrawMode::All);
  EXPECT_EQ(style.selectedBk, 0x202020u);
  EXPECT_EQ(style.mainBk, 0x101010u);
  EXPECT_EQ(style.activeBorders.width, 8);  // a huge width is kept to what a tab can show
  RunPosted();
  // SkinName reaches the file on the save pass.
  EXPECT_EQ(Stored().GetString("Settings", "SkinName"), "Night");

  // The same skin again still applies everything; None goes back to the settings' look.
  ASSERT_TRUE(frame->RunCommand((*items)[2].id));
  EXPECT_EQ(window().skinApplications, applied + 2);
  ASSERT_TRUE(Run(CommandId::SkinNone));
  EXPECT_EQ(frame->skins().Current(), "");
  EXPECT_EQ(frame->windowList().tabs().PaintStyle().mode, windows::TabDrawMode::Tab);
  // None returns the tab colours to the options' value, masked to its low 24 bits.
  EXPECT_EQ(frame->windowList().tabs().PaintStyle().selectedBk, frame->options().selectedTabBkColor & 0xFFFFFFu);
}

TEST_F(OptionsFrameTest, AStoredSkinIsAppliedAtStartAndAMissingOneIsTheBuiltInLook) {
  home.Write("tavi/skin/Night/skin.ini", "[General]\r\nName=Night\r\n[TAB]\r\nSelected_TAB_BK_COLOR=#202020\r\n");
  // A stored skin name is applied at start, and a name with no skin folder leaves no current skin.
  Start("SkinName=Night\r\n");
  EXPECT_EQ(frame->skins().Current(), "Night");
  EXPECT_EQ(frame->windowList().tabs().PaintStyle().selectedBk, 0x202020u);
  frame.reset();
  Start("SkinName=Gone\r\n");
  EXPECT_EQ(frame->skins().Current(), "");
}

}  // namespace
}  // namespace tavi::app
