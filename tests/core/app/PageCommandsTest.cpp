/*
 * Drives the page commands of a started main frame through its command router and checks what they
 * do to the fake browser control, the fake page UI and the frame's options. SetUp writes a
 * settings file, starts the frame on one address and pumps loads until an active window exists.
 * Any window opened later needs another LoadAll before its control can be checked. State queries
 * the router with the frame's current context, so enabled and checked flags describe the active
 * window. The last two tests exercise the download tool list and the download options model
 * without a frame.
 */
#include "app/PageCommands.h"

#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "StartupTestSupport.h"
#include "app/DownloadTools.h"
#include "app/MainFrame.h"
#include "commands/CommandId.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDefaultBrowser.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeProcesses.h"
#include "fakes/FakeRegistry.h"
#include "fakes/FakeTimers.h"
#include "settings/IniDocument.h"
#include "settings/Passes.h"
#include "view/BrowserView.h"
#include "view/DownloadControl.h"
#include "windows/ChildFrame.h"

namespace tavi::app {
namespace {

using commands::CommandId;
using commands::ToInt;

// The page commands of the real main frame against the fake desktop: one
// window with a loaded page.
class PageCommandsTest : public ::testing::Test, protected FrameFakes {
 protected:
  void SetUp() override {
    // extraSettings is appended after goHome, so a fixture that needs more settings lines must
    // fill it before SetUp runs; every test here leaves it empty.
    home.Write("tavi/Config/vorn.ini", "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=6\r\n" + extraSettings);
    frame = MakeFrame();
    int code = 0;
    // The home argument ends in a slash and the address comes last; SetUp aborts the test unless
    // the frame reports Running.
    ASSERT_EQ(frame->Start({"--home", home.Str() + "tavi/", "http://page.example/doc"}, code), StartOutcome::Running);
    LoadAll();
    ASSERT_NE(Active(), nullptr);
  }
  void LoadAll() {
    // A fixed five rounds give work posted by one load, such as a newly opened window, a chance to
    // be loaded in turn: each round marks every fake window's load as requested, then runs what
    // was posted.
    for (int i = 0; i < 5; ++i) {
      for (auto* w : desktop.window->factory.windows) w->control.LoadRequested();
      poster.RunPosted();
    }
  }
  windows::ChildFrame* Active() { return frame->windowList().ActiveWindow(); }
  // The cast relies on the fake desktop's factory building FakeBrowserControl, and on Active() not
  // being null.
  fakes::FakeBrowserControl& Control() { return static_cast<fakes::FakeBrowserControl&>(Active()->view().control()); }
  commands::CommandState State(CommandId id) { return frame->router().Query(id, frame->CurrentContext()); }
  // Returns RunCommand's answer for the integer form of the id, which the tests expect to be false
  // for a disabled command such as Copy without a selection.
  bool Run(CommandId id) { return frame->RunCommand(ToInt(id)); }

  std::string extraSettings;
  std::unique_ptr<MainFrame> frame;
};

// The window and the options store 3 for Small while the control receives 1, so the two scales
// differ for the same choice.
TEST_F(PageCommandsTest, TextSizesSetTheWindowTheDefaultAndTheCheckMark) {
  EXPECT_TRUE(State(CommandId::TextSizeMedium).checked);
  ASSERT_TRUE(Run(CommandId::TextSizeSmall));
  EXPECT_EQ(Active()->view().state().fontSizeIndex, 3);
  EXPECT_EQ(frame->options().defaultTextSize, 3);
  EXPECT_EQ(Control().TextSize(), 1) << "the control's scale runs from 0 smallest to 4 largest";
  // Only the chosen size of the five is checked.
  for (CommandId id : {CommandId::TextSizeLargest, CommandId::TextSizeLarge, CommandId::TextSizeMedium,
                       CommandId::TextSizeSmallest})
    EXPECT_FALSE(State(id).checked) << ToInt(id);
  EXPECT_TRUE(State(CommandId::TextSizeSmall).checked);

  // A window opened afterwards starts at that size.
  frame->OpenAddress("http://second.example/", windows::Activation::Force, windows::TabPlacement::AsConfigured);
  LoadAll();
  ASSERT_EQ(Control().LocationURL(), "http://second.example/");
  EXPECT_TRUE(State(CommandId::TextSizeSmall).checked);
  EXPECT_EQ(Control().TextSize(), 1);
}

// The size button wraps from Smallest to Largest and then steps down to Large; the mode button
// moves from Standard to News.
TEST_F(PageCommandsTest, TheToolbarsFontAndModeButtonsStepThroughTheirChoices) {
  ASSERT_TRUE(Run(CommandId::TextSizeSmallest));
  ASSERT_TRUE(Run(CommandId::TextSizeButton));
  EXPECT_TRUE(State(CommandId::TextSizeLargest).checked) << "after the smallest comes the largest";
  ASSERT_TRUE(Run(CommandId::TextSizeButton));
  EXPECT_TRUE(State(CommandId::TextSizeLarge).checked);

  ASSERT_TRUE(Run(CommandId::BrowseModeStandard));
  ASSERT_TRUE(Run(CommandId::BrowseModeButton));
  EXPECT_TRUE(State(CommandId::BrowseModeNews).checked);
  // The encoding button applies automatic detection to the control.
  ASSERT_TRUE(State(CommandId::EncodingButton).enabled);
  ASSERT_TRUE(Run(CommandId::EncodingButton));
  EXPECT_EQ(Control().textEncoding, "_autodetect");
}

TEST_F(PageCommandsTest, ClipboardCommandsFollowWhatThePageAllows) {
  EXPECT_FALSE(State(CommandId::Copy).enabled) << "no selection";
  EXPECT_FALSE(Run(CommandId::Copy));
  // Copy's enabled state follows the control's editEnabled set; Paste stays off because it is not
  // in that set.
  Control().editEnabled = {platform::EditAction::Copy, platform::EditAction::SelectAll};
  EXPECT_TRUE(State(CommandId::Copy).enabled);
  EXPECT_FALSE(State(CommandId::Paste).enabled);
  ASSERT_TRUE(Run(CommandId::SelectAll));
  ASSERT_TRUE(Run(CommandId::Copy));
  // editActions records calls in order, so Select All must have reached the control before Copy.
  EXPECT_EQ(Control().editActions, (std::vector<platform::EditAction>{platform::EditAction::SelectAll,
                                                                      platform::EditAction::Copy}));
}

TEST_F(PageCommandsTest, FindPrintAndPropertiesGoToTheDesktopForTheActivePage) {
  fakes::FakePageUi& pages = desktop.window->pageUi;
  // Find, Print and Page Setup reach the fake page UI at once, and the find bar is bound to the
  // active window's control.
  ASSERT_TRUE(Run(CommandId::Find));
  ASSERT_EQ(pages.findBars.size(), 1u);
  EXPECT_EQ(pages.findBars[0], &Active()->view().control());
  ASSERT_TRUE(Run(CommandId::Print));
  EXPECT_EQ(pages.prints.size(), 1u);
  ASSERT_TRUE(Run(CommandId::PageSetup));
  EXPECT_EQ(pages.pageSetups, 1);

  Control().pageProperties.mimeType = "text/html";
  Control().pageProperties.size = 1234;
  ASSERT_TRUE(Run(CommandId::PageProperties));
  // Properties are requested from the control and the dialog appears only once AnswerQueries
  // delivers the reply, carrying the page's address and the size set above.
  EXPECT_TRUE(pages.properties.empty()) << "the page answers later";
  Control().AnswerQueries();
  ASSERT_EQ(pages.properties.size(), 1u);
  EXPECT_EQ(pages.properties[0].url, "http://page.example/doc");
  EXPECT_EQ(pages.properties[0].size, 1234);
}

TEST_F(PageCommandsTest, PageCommandsAreDisabledWithoutAPage) {
  // Closing every window and pumping loads leaves no active window, so the context carries no
  // page.
  for (windows::ChildFrame* f : frame->windowList().WindowsInTabOrder()) frame->windowList().CloseWindow(*f);
  LoadAll();
  ASSERT_EQ(Active(), nullptr);
  // A sample covering find, print, properties, source, encoding, text size and download flags must
  // all be disabled.
  for (CommandId id : {CommandId::Find, CommandId::Print, CommandId::PageProperties, CommandId::ViewSource,
                       CommandId::EncodingWestern, CommandId::TextSizeSmall, CommandId::LoadImages})
    EXPECT_FALSE(State(id).enabled) << ToInt(id);
}

TEST_F(PageCommandsTest, BackgroundColourCommands) {
  fakes::FakePageUi& pages = desktop.window->pageUi;
  // colourAnswer is what the fake dialog returns; an empty optional acts as Cancel.
  pages.colourAnswer = Rgb{255, 10, 0};
  ASSERT_TRUE(Run(CommandId::ChooseBackgroundColor));
  ASSERT_EQ(pages.colourDialogs.size(), 1u);
  // The first dialog opens on white; the chosen 255,10,0 is stored and applied to the body as
  // lowercase hex #ff0a00.
  EXPECT_EQ(pages.colourDialogs[0], (Rgb{255, 255, 255})) << "opened on the stored colour";
  EXPECT_EQ(frame->options().bgColor, "#ff0a00");
  EXPECT_EQ(Control().bodyBackground, "#ff0a00");

  // Cancelled: nothing changes; the dialog opens on the last colour chosen.
  pages.colourAnswer.reset();
  ASSERT_TRUE(Run(CommandId::ChooseBackgroundColor));
  EXPECT_EQ(pages.colourDialogs[1], (Rgb{255, 10, 0}));
  EXPECT_EQ(frame->options().bgColor, "#ff0a00");

  frame->OpenAddress("http://second.example/", windows::Activation::Force, windows::TabPlacement::AsConfigured);
  LoadAll();
  // With automatic setting off, a page opened later keeps its own background.
  EXPECT_FALSE(Control().bodyBackground.has_value());
  ASSERT_TRUE(Run(CommandId::BackgroundColorAllWindows));
  for (auto* w : desktop.window->factory.windows) {
    // rfind at position 0 is a prefix test, so only windows showing an http address are checked.
    if (w->control.LocationURL().rfind("http", 0) == 0) {
      EXPECT_EQ(w->control.bodyBackground, "#ff0a00");
    }
  }

  EXPECT_FALSE(State(CommandId::AutoSetBackgroundColor).checked);
  // The toggle flips the check mark and stores 1 in options().autoSetBackground.
  ASSERT_TRUE(Run(CommandId::AutoSetBackgroundColor));
  EXPECT_TRUE(State(CommandId::AutoSetBackgroundColor).checked);
  EXPECT_EQ(frame->options().autoSetBackground, 1);
}

TEST_F(PageCommandsTest, EncodingsSetTheCharsetAndReload) {
  struct Row {
    CommandId id;
    const char* charset;
  } rows[] = {{CommandId::EncodingWestern, "iso-8859-1"},       {CommandId::EncodingChineseSimplified, "iso-ir-58"},
              {CommandId::EncodingChineseTraditional, "big5"}, {CommandId::EncodingJapaneseAuto, "_autodetect"},
              {CommandId::EncodingJapaneseShiftJis, "shift_jis"}, {CommandId::EncodingJapaneseEuc, "euc-jp"}};
  // The refresh count is read afresh for each row, so each encoding command must set the charset
  // and reload exactly once.
  for (const Row& r : rows) {
    const int refreshes = Control().refreshCalls;
    ASSERT_TRUE(Run(r.id)) << ToInt(r.id);
    EXPECT_EQ(Control().textEncoding, r.charset);
    EXPECT_EQ(Control().refreshCalls, refreshes + 1);
  }
}

TEST_F(PageCommandsTest, ViewSourceOpensTheSourceInANewWindow) {
  // A second View Source on a source page still leaves the active page with a single view-source:
  // prefix.
  ASSERT_TRUE(Run(CommandId::ViewSource));
  LoadAll();
  EXPECT_EQ(Control().LocationURL(), "view-source:http://page.example/doc");
  ASSERT_TRUE(Run(CommandId::ViewSource));
  LoadAll();
  EXPECT_EQ(Control().LocationURL(), "view-source:http://page.example/doc") << "no source of the source";
}

TEST_F(PageCommandsTest, BrowseModesSetTheFourRulesAndShowWhichMatches) {
  // News sets four options: new windows stay in the background, typed addresses and links open in
  // new windows, and closing moves to the next window; the checks show which mode these four
  // values match.
  ASSERT_TRUE(Run(CommandId::BrowseModeNews));
  EXPECT_EQ(frame->options().activateNewWindows, 0);
  EXPECT_EQ(frame->options().addressInNewWindow, 1);
  EXPECT_EQ(frame->options().linksInNewWindow, 1);
  EXPECT_EQ(frame->options().afterClose, settings::AfterClose::NextWindow);
  EXPECT_TRUE(State(CommandId::BrowseModeNews).checked);
  EXPECT_FALSE(State(CommandId::BrowseModeStandard).checked);
  ASSERT_TRUE(Run(CommandId::BrowseModeStandard));
  EXPECT_TRUE(State(CommandId::BrowseModeStandard).checked);
  EXPECT_FALSE(State(CommandId::BrowseModeNews).checked);
}

TEST_F(PageCommandsTest, DownloadControlTogglesThePerWindowFlagsAndReloadsAsTheCommandSays) {
  // A fresh registry gets the browser's defaults: images, videos, sounds.
  const uint32_t initial = Active()->view().state().downloadControl;
  // The control receives the same bitmask as the window's flags.
  EXPECT_EQ(initial, view::dlctl::kImages | view::dlctl::kVideos | view::dlctl::kSounds);
  EXPECT_EQ(Control().downloadControl, initial) << "the control follows the window's flags";
  EXPECT_TRUE(State(CommandId::LoadImages).checked);
  EXPECT_TRUE(State(CommandId::AllowScripts).checked);

  const int refreshes = Control().refreshCalls;
  // LoadImages clears kImages on the control and reloads once; AllowJava only flips its check, so
  // the count stays one above the start.
  ASSERT_TRUE(Run(CommandId::LoadImages));
  EXPECT_FALSE(State(CommandId::LoadImages).checked);
  EXPECT_EQ(Control().downloadControl & view::dlctl::kImages, 0u);
  EXPECT_EQ(Control().refreshCalls, refreshes + 1);
  ASSERT_TRUE(Run(CommandId::AllowJava));
  EXPECT_FALSE(State(CommandId::AllowJava).checked);
  EXPECT_EQ(Control().refreshCalls, refreshes + 1) << "Java does not reload";

  // Another window keeps its own flags.
  frame->OpenAddress("http://second.example/", windows::Activation::Force, windows::TabPlacement::AsConfigured);
  LoadAll();
  // The new window starts from the defaults, not from the first window's changed flags.
  EXPECT_TRUE(State(CommandId::LoadImages).checked);
}

TEST_F(PageCommandsTest, TheExtraMouseButtonsMoveInTheHistoryEvenWhenBackIsDisabled) {
  // Back is disabled with no earlier page, yet the extra mouse buttons still call goBack and
  // goForward on the control.
  EXPECT_FALSE(State(CommandId::Back).enabled);
  Control().Press(platform::MouseButton::Back, 5, 5);
  EXPECT_EQ(Control().goBackCalls, 1);
  Control().Press(platform::MouseButton::Forward, 5, 5);
  EXPECT_EQ(Control().goForwardCalls, 1);
}

TEST_F(PageCommandsTest, ColourTexts) {
  EXPECT_EQ(ColourText({255, 10, 0}), "#ff0a00");
  // ColourText clamps each channel to 0..255 before formatting: -4 gives 00, 300 gives ff, 16
  // gives 10. ParseColourText takes # and six hex digits of either case and rejects names and
  // non-hex digits.
  EXPECT_EQ(ColourText({-4, 300, 16}), "#00ff10");
  EXPECT_EQ(ParseColourText("#FFffFF"), (Rgb{255, 255, 255}));
  EXPECT_FALSE(ParseColourText("white"));
  EXPECT_FALSE(ParseColourText("#12345g"));
}

// --- The download tool -----------------------------------------------------------------------

TEST(DownloadTools, TheListEndsAtTheFirstGapAndOnlyFoundProgramsCanBeChosen) {
  settings::IniDocument store;
  // Only indexes 1 and 3 are written; the list stops at the missing 2, so Never is dropped, and
  // the two built-in entries come before Aria.
  store.PutString("Tool", "DT1", "Aria");
  store.PutString("Tool", "PID1", "aria2c -d /tmp %u");
  store.PutString("Tool", "DT3", "Never");
  store.PutString("Tool", "PID3", "never");
  const std::vector<DownloadToolEntry> list = ReadDownloadTools(store);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "NetAnts");
  EXPECT_EQ(list[1].name, "FlashGet");
  EXPECT_EQ(list[2], (DownloadToolEntry{"Aria", "aria2c -d /tmp %u"}));

  // The lookup finds only aria2c, so a built-in name or an unknown name leaves no current tool and
  // only Aria can be selected.
  DownloadTools tools(list, [](const std::string& program) { return program == "aria2c"; });
  tools.SelectAtStart("FlashGet");
  EXPECT_FALSE(tools.Current()) << "the built-in component names are no programs";
  tools.SelectAtStart("Unknown");
  EXPECT_FALSE(tools.Current());
  tools.SelectAtStart("Aria");
  ASSERT_TRUE(tools.Current());
  EXPECT_EQ(tools.Current()->name, "Aria");

  // Matching types go to the tool, with the address as one argument.
  const std::string url = "http://h/a b;rm -rf ~/file.zip";
  // .zip matches .ZIP in the semicolon list; the whole address replaces %u as one argument,
  // spaces, semicolons and all, so none of it becomes a further argument.
  const auto launch = tools.TakeOver(url, ".ZIP;.EXE");
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->program, "aria2c");
  EXPECT_EQ(launch->arguments, (std::vector<std::string>{"-d", "/tmp", url}));
  EXPECT_FALSE(tools.TakeOver("http://h/page.htm", ".ZIP;.EXE"));
  // FirstFailure is true once after the declined page.htm and false afterwards.
  EXPECT_TRUE(tools.FirstFailure());
  EXPECT_FALSE(tools.FirstFailure()) << "told once";

  // Without %u the address comes last; an empty command means no tool.
  EXPECT_EQ(ToolLaunch("wget -q", "http://x/y.zip")->arguments, (std::vector<std::string>{"-q", "http://x/y.zip"}));
  // Selecting the empty name succeeds and clears the tool, after which nothing is taken over.
  EXPECT_TRUE(tools.Select(""));
  EXPECT_FALSE(tools.Current());
  EXPECT_FALSE(tools.TakeOver("http://h/file.zip", ".ZIP"));
}

TEST(DownloadOptionsModel, OpensFromTheRegistryAndWritesYesOrNo) {
  fakes::FakeRegistry registry;
  registry.SetString(settings::kBrowserMainKey, view::kDisplayImagesValue, "yes");
  registry.SetString(settings::kBrowserMainKey, view::kBackgroundSoundsValue, "Yes");
  settings::Options options;
  options.noJava = 1;
  DownloadTools tools({{"NetAnts", "NetAnts.IE.Monitor"}, {"Wget", "wget %u"}},
                      [](const std::string& p) { return p == "wget"; });
  // Java comes from options.noJava; the tool names start with a blank entry, so toolIndex 0 means
  // no tool.
  DownloadOptionsModel m = DownloadOptionsModel::Open(registry, options, tools);
  EXPECT_TRUE(m.loadImages);
  EXPECT_FALSE(m.loadSounds);
  EXPECT_FALSE(m.allowJava);
  EXPECT_TRUE(m.allowScripts);
  EXPECT_EQ(m.toolNames, (std::vector<std::string>{"              ", "NetAnts", "Wget"}));
  EXPECT_EQ(m.toolIndex, 0);

  m.loadImages = false;
  m.allowScripts = false;
  m.toolIndex = 2;
  // Apply writes no for images and also for animations, copies scripts into options.noScripts and
  // stores the chosen tool's name; reopening finds index 2 again.
  EXPECT_TRUE(m.Apply(registry, options, tools));
  EXPECT_EQ(registry.GetString(settings::kBrowserMainKey, view::kDisplayImagesValue), "no");
  EXPECT_EQ(registry.GetString(settings::kBrowserMainKey, view::kAnimationsValue), "no");
  EXPECT_EQ(options.noScripts, 1);
  EXPECT_EQ(options.noJava, 1);
  EXPECT_EQ(options.downloadTool, "Wget");
  EXPECT_EQ(DownloadOptionsModel::Open(registry, options, tools).toolIndex, 2);

  m.toolIndex = 1;  // a tool that cannot be found keeps none
  // NetAnts' program is not found, so Apply returns false and the selection falls back to none.
  EXPECT_FALSE(m.Apply(registry, options, tools));
  EXPECT_FALSE(tools.Current());
  m.toolIndex = 0;
  // Index 0 stores an empty tool name.
  EXPECT_TRUE(m.Apply(registry, options, tools));
  EXPECT_EQ(options.downloadTool, "");
}

}  // namespace
}  // namespace tavi::app
