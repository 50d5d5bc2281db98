/*
 * Stands in for the frame's window and message-box interface in tests. Each MessageBox call is
 * logged in `boxes`, then answered from the front of `answers`. Once that queue is empty, an
 * Ok-only box answers Ok and any other buttons answer No. The remaining overrides only set flags
 * or bump counters that the test reads afterwards.
 */
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/FrameUi.h"

namespace tavi::fakes {

// Records message boxes and answers them from a script (default: Ok / No).
class FakeFrameUi : public platform::FrameUi {
 public:
  struct Box { std::string text; platform::MsgButtons buttons; platform::MsgIcon icon; };

  platform::MsgAnswer MessageBox(const std::string& text, platform::MsgButtons buttons,
                                 platform::MsgIcon icon) override {
    // The box is logged before the script is consulted, so `boxes` also lists boxes that got
    // scripted answers.
    boxes.push_back({text, buttons, icon});
    if (!answers.empty()) {
      auto a = answers.front();
      answers.pop_front();
      return a;
    }
    return buttons == platform::MsgButtons::Ok ? platform::MsgAnswer::Ok : platform::MsgAnswer::No;
  }
  bool HasModalDialog() const override { return modal; }
  void BringToFront() override { ++broughtToFront; }
  bool IsHidden() const override { return hidden; }
  void ShowFromTray() override { hidden = false; ++shownFromTray; }
  void PaintNow() override { ++paints; }
  void SetFullScreen(bool on) override { fullScreen = on; }

  std::vector<Box> boxes;
  std::deque<platform::MsgAnswer> answers;
  bool modal = false;
  bool hidden = false;
  bool fullScreen = false;
  int broughtToFront = 0;
  int shownFromTray = 0;
  int paints = 0;
};

}  // namespace tavi::fakes
