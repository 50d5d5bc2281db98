#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "E2eSupport.h"
#include "MainWindow.h"
#include "TaviApp.h"
#include "QtFrameArrangement.h"
#include "XClient.h"
#include "commands/CommandId.h"
#include "windows/WindowList.h"

using tavi::commands::CommandId;
using tavi::commands::ToInt;
using tavi::e2e::WaitFor;
using tavi::qt::GlobalHotKey;
using tavi::qt::TaviApp;
using tavi::x11test::Settle;
using tavi::x11test::XClient;

namespace {

// Hidden mode of the real program on an X server: Alt+` brings it back.
class HiddenModeX11 : public tavi::e2e::ProgramTest {
 protected:
  void Start() {
    WriteSettings("NextTab=0\r\n");
    ASSERT_EQ(StartProgram({http.pageUrl("A").toStdString()}), TaviApp::Outcome::Running);
    app->mainWindow()->resize(900, 700);
  }

  XClient user;
};

TEST_F(HiddenModeX11, AltGraveBringsTheHiddenProgramBackAndDoesNothingWhileItIsShown) {
  ASSERT_TRUE(user.ok());
  Start();
  win().show();
  ASSERT_TRUE(WaitFor([&] { return win().windowList().tabs().Count() == 1; }));
  const GlobalHotKey& hotKey = win().arrangement().hotKey();
  tavi::x11test::ActivationCount activations(hotKey);

  // Shown: the key is not grabbed, another program may have it.
  EXPECT_FALSE(hotKey.registered());
  EXPECT_TRUE(user.AllCombosFree());
  user.TakeFocus();  // the menu's own Alt+` must not be what answers
  user.AltGrave();
  Settle();
  EXPECT_EQ(activations.count(), 0);
  EXPECT_TRUE(win().isVisible());
  EXPECT_FALSE(win().arrangement().hidden());

  win().ExecuteCommand(ToInt(CommandId::Hidden));
  EXPECT_FALSE(win().isVisible());
  EXPECT_TRUE(win().arrangement().hidden());
  EXPECT_TRUE(hotKey.registered());
  EXPECT_FALSE(user.Grab(tavi::x11test::kAlt));  // held on the server

  user.AltGrave();
  EXPECT_TRUE(WaitFor([&] { return win().isVisible() && !win().arrangement().hidden(); }, 10000));
  EXPECT_EQ(activations.count(), 1);
  EXPECT_FALSE(hotKey.registered());
  EXPECT_TRUE(user.AllCombosFree());
}

}  // namespace
