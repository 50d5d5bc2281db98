#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "FrameTestSupport.h"
#include "address/AddressList.h"
#include "app/MainFrame.h"
#include "app/Startup.h"
#include "commands/CommandId.h"
#include "settings/IniDocument.h"
#include "windows/ChildFrame.h"

namespace tavi::app {
namespace {

using commands::CommandId;
using commands::ToInt;
namespace fs = std::filesystem;

// Private windows against the whole program with fakes: what a private
// window shows never reaches a store that outlives the run, while the same
// steps in an ordinary window do.
class PrivateWindowTest : public ::testing::Test, protected FrameFakes {
 protected:
  PrivateWindowTest() {
    home.Write("tavi/Config/vorn.ini",
               "[Settings]\r\nLanguage=English\r\nVersion=50552\r\ngoHome=0\r\nConfirmExit=0\r\nActiveNew=1\r\n");
    frame = MakeFrame();
    int code = -1;
    EXPECT_EQ(frame->Start({"--home", programFolder()}, code), StartOutcome::Running);
    RunPosted();  // the blank window of start-up mode 0, the deferred work
  }
  std::string programFolder() const { return home.Str() + "tavi/"; }
  void RunPosted() {
    for (int i = 0; i < 10; ++i) poster.RunPosted();
  }
  fakes::FakeChildWindowFactory& factory() { return desktop.window->factory; }
  windows::ChildFrame& Active() { return *frame->windowList().ActiveWindow(); }
  // Plays every navigation the program asked of any window.
  void LoadAll() {
    for (auto* w : factory().windows) w->control.LoadRequested();
    RunPosted();
  }
  // Types `address` into the address field and presses Enter.
  void Type(const std::string& address) {
    frame->address().field().SetAddressText(address);
    ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::Go)));
    LoadAll();
  }
  std::string StoredText(const std::string& file) const {
    std::ifstream in(programFolder() + file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  settings::IniDocument StoredSettings() const {
    settings::IniDocument doc;
    doc.SetPath(programFolder() + "Config/vorn.ini");
    doc.Load();
    return doc;
  }

  std::unique_ptr<MainFrame> frame;
};

TEST_F(PrivateWindowTest, APrivateWindowsPagesReachNoStoreThatOutlivesTheRun) {
  // An ordinary window: typed, shown, its form saved, a page opened and closed.
  Type("http://normal.example/");
  factory().windows.back()->control.SetTextFields({{"city", "Oslo", false}});
  ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::SaveFormData)));
  factory().windows.back()->control.AnswerQueries();
  frame->windowList().OpenBrowserWindow(windows::OpenRequest::ForAddress("http://normal.example/closed"));
  LoadAll();
  ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::Close)));
  RunPosted();

  // A private window from the File menu command: off the record on the
  // desktop, active, marked on its tab.
  const size_t before = factory().windows.size();
  ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::NewPrivateWindow)));
  LoadAll();
  ASSERT_EQ(factory().windows.size(), before + 1);
  EXPECT_TRUE(factory().windows.back()->offTheRecord);
  ASSERT_TRUE(Active().IsPrivate());
  windows::TabBarModel& tabs = frame->windowList().tabs();
  EXPECT_EQ(tabs.Item(tabs.FindTabOfWindow(Active().id()))->text.rfind("(Private) ", 0), 0u);

  // Everything done in it: typed, shown and titled, a form saved, a
  // window opened from it (private too) closed again.
  Type("http://private.example/");
  windows::ChildFrame& priv = Active();
  EXPECT_EQ(priv.view().state().currentUrl, "http://private.example/");
  factory().windows.back()->control.SetTextFields({{"city", "Secret", false}});
  EXPECT_FALSE(frame->router().Query(ToInt(CommandId::SaveFormData), frame->CurrentContext()).enabled);
  frame->RunCommand(ToInt(CommandId::SaveFormData));
  factory().windows.back()->control.AnswerQueries();
  windows::ChildFrame* child = frame->windowList().OpenBrowserWindow(
      {windows::Reuse::BlankWindow, windows::FirstPage::Address, "http://private.example/child", &priv});
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->IsPrivate());
  EXPECT_TRUE(factory().windows.back()->offTheRecord);
  LoadAll();
  frame->windowList().RequestClose(*child);
  RunPosted();
  // Ctrl+N with "Current Page" copies the private page into a private window.
  ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::NewCurrentPage)));
  EXPECT_TRUE(Active().IsPrivate());
  LoadAll();

  // The periodic save of the open pages, then the exit.
  timers.Advance(41 * kStatusTimerPeriodMs);
  const std::vector<std::string> periodic =
      SplitLastVisit(StoredSettings().GetBinary("Settings", "lastvisit").value_or(std::vector<uint8_t>{}));
  EXPECT_EQ(periodic, std::vector<std::string>{"http://normal.example/"});
  ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::Exit)));
  ASSERT_TRUE(frame->Closed());

  const settings::IniDocument stored = StoredSettings();
  const std::vector<std::string> lastVisit =
      SplitLastVisit(stored.GetBinary("Settings", "lastvisit").value_or(std::vector<uint8_t>{}));
  std::string typed;
  for (const std::string& name : frame->registry().ValueNames(address::kTypedUrlsKey))
    typed += frame->registry().GetString(address::kTypedUrlsKey, name).value_or("") + "\n";
  std::string history;
  for (const auto& [url, visit] : desktop.window->history.visits) history += url + "\n";
  for (const auto& [url, title] : desktop.window->titles) history += url + " " + title + "\n";
  std::string lastVisitText;
  for (const std::string& page : lastVisit) lastVisitText += page + "\n";

  // Each store has the ordinary page and nothing of the private ones.
  struct Store {
    const char* name;
    std::string text;
    const char* ordinary;
  };
  const Store stores[] = {
      {"open pages at exit (lastvisit)", lastVisitText, "http://normal.example/"},
      {"crash-loop resume mark", stored.GetString("Settings", "ResumedPages"), ""},
      {"undo list (settings file)", StoredText("Config/vorn.ini"), "http://normal.example/closed"},
      {"typed addresses", typed, "http://normal.example/"},
      {"history", history, "http://normal.example/"},
      {"form data", StoredText("Config/FormData.ini"), "[http://normal.example/]"},
  };
  for (const Store& s : stores) {
    EXPECT_NE(s.text.find(s.ordinary), std::string::npos) << s.name << ":\n" << s.text;
    EXPECT_EQ(s.text.find("private.example"), std::string::npos) << s.name << ":\n" << s.text;
    EXPECT_EQ(s.text.find("Secret"), std::string::npos) << s.name;
  }
}

TEST_F(PrivateWindowTest, BlankWindowsServeOnlyRequestsOfTheirOwnKind) {
  // A blank private window is not taken for an ordinary address, nor an
  // ordinary blank window for a private one.
  ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::NewPrivateWindow)));
  LoadAll();
  windows::ChildFrame* privateBlank = frame->windowList().ActiveWindow();
  ASSERT_TRUE(privateBlank && privateBlank->IsPrivate());
  windows::ChildFrame* ordinary =
      frame->windowList().OpenBrowserWindow(windows::OpenRequest::ForAddress("http://normal.example/"));
  ASSERT_NE(ordinary, nullptr);
  EXPECT_NE(ordinary, privateBlank);
  EXPECT_FALSE(ordinary->IsPrivate());
  LoadAll();

  ASSERT_TRUE(frame->RunCommand(ToInt(CommandId::NewBlank)));
  LoadAll();
  windows::ChildFrame* ordinaryBlank = frame->windowList().ActiveWindow();
  ASSERT_FALSE(ordinaryBlank->IsPrivate());
  windows::OpenRequest request = windows::OpenRequest::ForAddress("http://private.example/");
  request.privateWindow = true;
  windows::ChildFrame* second = frame->windowList().OpenBrowserWindow(request);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsPrivate());
  EXPECT_NE(second, ordinaryBlank);
  // A typed address with "AddressInNewWindow" from the private window opens a private one.
  frame->windowList().ActivateWindow(*privateBlank);
  frame->options().addressInNewWindow = 1;
  Type("http://private.example/typed");
  int shown = 0;
  for (windows::ChildFrame* f : frame->windowList().AllWindows()) {
    if (f->view().state().currentUrl != "http://private.example/typed") continue;
    ++shown;
    EXPECT_TRUE(f->IsPrivate());
  }
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace tavi::app
