/*
 * Tests how a second start hands its argument to a running instance, and the shell requests that
 * use the same channel. DecideInstance chooses to start normally, hand off or activate. The
 * fixture links two FakeInstanceChannel objects so that what starting sends reaches running, which
 * passes it to a HandOffReceiver that acts on a FakeFrameUi and a RecordingHost. Results are read
 * from the host's log, the UI's counters and the channel's sent list.
 */
#include <gtest/gtest.h>

#include "address/EngineAddress.h"

#include "StartupTestSupport.h"
#include "app/ShellRequestService.h"
#include "app/HandOff.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeInstanceChannel.h"
#include "fakes/FakeRegistry.h"

using namespace tavi::app;
using tavi::fakes::FakeFrameUi;
using tavi::fakes::FakeInstanceChannel;
using tavi::testing::RecordingHost;
using tavi::testing::TempDir;

TEST(InstanceDecision, Table) {
  struct Case {
    bool arg, first;
    int oneInstance;
    InstanceAction action;
  };
  // The first instance always starts normally. A later one hands off when it has an argument.
  // Without one it activates the running instance when oneInstance is nonzero (even -3) and starts
  // normally when it is 0.
  const Case cases[] = {
      {false, true, 0, InstanceAction::StartNormally},  {true, true, 1, InstanceAction::StartNormally},
      {true, false, 0, InstanceAction::HandOff},        {true, false, 1, InstanceAction::HandOff},
      {false, false, 0, InstanceAction::StartNormally}, {false, false, 1, InstanceAction::ActivateRunning},
      {false, false, -3, InstanceAction::ActivateRunning},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecideInstance(c.arg, c.first, c.oneInstance), c.action) << c.arg << c.first << c.oneInstance;
}

class HandOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // starting keeps a plain pointer to running, so running must outlive every send in the test.
    running.Listen([this](const std::string& r) { return receiver.Receive(r); });
    starting.peer = &running;
  }
  FakeFrameUi ui;
  RecordingHost host;
  HandOffReceiver receiver{ui, host};
  FakeInstanceChannel running, starting;
};

TEST_F(HandOffTest, DeliversAddressForcedActive) {
  // running is listening, so starting is not first.
  EXPECT_FALSE(starting.ClaimFirst());
  EXPECT_EQ(HandOffArgument(starting, "http://a.example/"), HandOffResult::Delivered);
  EXPECT_EQ(host.log, std::vector<std::string>{"handed http://a.example/"});
  EXPECT_EQ(ui.broughtToFront, 1);
}

TEST_F(HandOffTest, ModalDialogOnlyBringsItToFront) {
  ui.modal = true;
  EXPECT_EQ(HandOffArgument(starting, "http://a/"), HandOffResult::OnlyActivated);
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(ui.broughtToFront, 1);
}

TEST_F(HandOffTest, RecordLimitRefusesLongerArguments) {
  // An argument of exactly the limit is delivered. One character more is refused before sending,
  // so sent still holds one message.
  EXPECT_EQ(HandOffArgument(starting, std::string(kHandOffRecordLimit, 'a')), HandOffResult::Delivered);
  EXPECT_EQ(HandOffArgument(starting, std::string(kHandOffRecordLimit + 1, 'a')), HandOffResult::TooLong);
  EXPECT_EQ(host.log.size(), 1u);
  EXPECT_EQ(starting.sent.size(), 1u);  // the long one was never sent
}

TEST_F(HandOffTest, NoRunningInstance) {
  running.listening = false;
  EXPECT_TRUE(starting.ClaimFirst());
  EXPECT_EQ(HandOffArgument(starting, "x"), HandOffResult::NoInstance);
}

// With tray set and the window hidden, a delivered address also shows the window from the tray.
// The upper-case ".URL" file is read for the address inside it.
TEST_F(HandOffTest, ShortcutFileOpensItsAddressAndTrayIsLeft) {
  TempDir dir;
  std::string file = dir.Write("Site.URL", "[InternetShortcut]\r\nURL=http://inside.example/\r\n");
  host.tray = true;
  ui.hidden = true;
  EXPECT_EQ(HandOffArgument(starting, file), HandOffResult::Delivered);
  EXPECT_EQ(host.log, std::vector<std::string>{"handed http://inside.example/"});
  EXPECT_EQ(ui.shownFromTray, 1);
  // A shortcut without an address opens nothing.
  std::string empty = dir.Write("e.url", "[InternetShortcut]\r\n");
  HandOffArgument(starting, empty);
  EXPECT_EQ(host.log.size(), 1u);
  // Handed over as its file address (what a command line turns a path into), with spaces encoded.
  std::string spaced = dir.Write("My Site.url", "[InternetShortcut]\r\nURL=http://spaced.example/\r\n");
  // The path contains a space, and it still resolves to the shortcut's address after being turned
  // into a file address.
  EXPECT_EQ(HandOffArgument(starting, tavi::address::FileAddress(spaced)), HandOffResult::Delivered);
  EXPECT_EQ(host.log.back(), "handed http://spaced.example/");
}

TEST_F(HandOffTest, ActivateAndUnknownRequests) {
  // An activate request is answered as activated. An unknown or empty request is refused and
  // reaches the host not at all.
  EXPECT_EQ(starting.Send(MakeActivateRequest()), std::string(reply::kActivated));
  EXPECT_EQ(ui.broughtToFront, 1);
  EXPECT_EQ(starting.Send("BOGUS\nx"), std::string(reply::kRefused));
  EXPECT_EQ(starting.Send(""), std::string(reply::kRefused));
  EXPECT_TRUE(host.log.empty());
}

TEST(Dde, AddressBeforeComma) {
  struct Case {
    std::string text;
    std::optional<std::string> address;
  };
  // The address is the text before the first comma, with one surrounding pair of quotes removed.
  // No comma, or an empty address, gives nullopt. An unmatched opening quote is kept.
  const Case cases[] = {
      {"http://a/,0xFFFFFFFF,0x0", "http://a/"},
      {"\"http://a/\",,", "http://a/"},
      {"\"\"\"q\"\"\",", "\"\"q\"\""},  // only one pair removed
      {"http://nocomma/", std::nullopt},
      {",http://x/", std::nullopt},
      {"\"\",x", std::nullopt},
      {"\"half,", "\"half"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressBeforeComma(c.text), c.address) << c.text;
}

TEST(Dde, InitiateRequestExecute) {
  RecordingHost host;
  tavi::testing::RecordingShell shell;
  tavi::fakes::FakeRegistry registry;
  registry.SetString("Folder\\shell\\explore\\ddeexec", "", "[MyExplore(\"%l\")]");
  ShellRequestService dde(host, shell);
  // Slot 0 keeps the default verb, and slot 1 takes the name inside the stored command's brackets.
  dde.ReadFolderVerbs(registry);
  EXPECT_EQ(dde.FolderVerbs()[0], "ViewFolder");  // default when the store has none
  EXPECT_EQ(dde.FolderVerbs()[1], "MyExplore");

  // The service name ignores case, and WWW_Activate is answered with the topic
  // WWW_OpenURLNewWindow. Any other service gets no conversation.
  EXPECT_EQ(dde.Initiate("iexplore", "WWW_OpenURL"), "WWW_OpenURL");
  EXPECT_EQ(dde.Initiate("IExplore", "WWW_Activate"), "WWW_OpenURLNewWindow");
  EXPECT_FALSE(dde.Initiate("Other", "WWW_OpenURL"));

  // Request navigates in place, and text with no comma is dropped. Execute opens in a new window,
  // and so does viewfolder given a path. A stored folder verb goes to the shell as an explore, and
  // an item list alone is dropped.
  dde.Request("\"http://r/\",,");
  dde.Request("http://none/");
  dde.Execute("\"http://e/\",0");
  dde.Execute("[viewfolder(\"/home/u/docs\", 0, 1)]");
  dde.Execute("[MyExplore(\"/srv\", :123:456, 3)]");
  dde.Execute("[FindFolder(:1:2, 5)]");  // an item list alone cannot be resolved
  EXPECT_EQ(host.log, (std::vector<std::string>{"navigate http://r/", "new! http://e/", "new! /home/u/docs"}));
  EXPECT_EQ(shell.opened, std::vector<std::string>{"explore /srv"});
}

TEST(Dde, MessagesOverTheChannel) {
  RecordingHost host;
  tavi::testing::RecordingShell shell;
  ShellRequestService dde(host, shell);
  FakeFrameUi ui;
  HandOffReceiver receiver(ui, host, [&](const std::string& p) { return dde.HandleMessage(p); });
  // The request without the flag gets an empty reply, while the one with it gets kAck and opens in
  // a new window. An unknown service gets kNoConversation, and a malformed message is refused.
  EXPECT_EQ(receiver.Receive(MakeShellRequest("IExplore", "WWW_OpenURL", false, "http://a/,,")), "");
  EXPECT_EQ(receiver.Receive(MakeShellRequest("IExplore", "X", true, "http://b/,")), reply::kAck);
  EXPECT_EQ(receiver.Receive(MakeShellRequest("Netscape", "WWW_OpenURL", false, "http://c/,")), reply::kNoConversation);
  EXPECT_EQ(receiver.Receive("DDE\nbroken"), reply::kRefused);
  EXPECT_EQ(host.log, (std::vector<std::string>{"navigate http://a/", "new! http://b/"}));
}
