/*
 * Checks that a toggle-hidden request sent from a starting instance reaches the running instance's
 * receiver through the fake channel. The request is acknowledged and only counts a toggle on the
 * host: no address is opened and the frame is not brought to the front.
 */
#include <gtest/gtest.h>

#include "app/HandOff.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeInstanceChannel.h"

using namespace tavi;

namespace {

// Host that records each handed address and counts toggle calls; it reports that it does not live
// in the tray.
class HiddenHost : public app::HandOffTarget {
 public:
  void OpenHandedAddress(const std::string& a) override { opened.push_back(a); }
  bool LivesInTray() const override { return false; }
  void ToggleHidden() override { ++toggles; }
  std::vector<std::string> opened;
  int toggles = 0;
};

}  // namespace

TEST(HandOffToggleHiddenTest, RequestReachesTheHiddenModeAndOpensNothing) {
  fakes::FakeFrameUi ui;
  HiddenHost host;
  app::HandOffReceiver receiver(ui, host);
  fakes::FakeInstanceChannel running, starting;
  running.Listen([&](const std::string& r) { return receiver.Receive(r); });
  starting.peer = &running;
  // With a peer already set, the claim to be the first instance is expected to fail, which is the
  // path on which a start sends its request instead of running.
  EXPECT_FALSE(starting.ClaimFirst());
  auto answer = starting.Send(app::MakeToggleHiddenRequest());
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, app::reply::kAck);
  EXPECT_EQ(host.toggles, 1);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_EQ(ui.broughtToFront, 0);  // showing it again is the hidden mode's decision
}
