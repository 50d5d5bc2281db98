/*
 * Test doubles for the window prompts and the frame arrangement. ScriptedPrompts records each
 * password request and answers it from a queue the test fills, and gives the sticky-name prompt a
 * fixed reply. RecordingArrangement logs each arrangement call as a short string and keeps the
 * full-screen flag as plain state.
 */
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "windows/Lifecycle.h"
#include "windows/WindowCommands.h"

namespace tavi::fakes {

// The password and sticky-name dialogs, answered from a script.
class ScriptedPrompts : public windows::PasswordPrompt, public windows::StickyNamePrompt {
 public:
  std::optional<windows::PasswordReply> AskPassword(const std::string& prefill, bool remember) override {
    // Recorded before the script is read, so requests made after the queue runs out still show in
    // asked.
    asked.push_back({prefill, remember});
    // An empty queue answers with no reply.
    if (passwords.empty()) return std::nullopt;
    auto r = passwords.front();
    passwords.pop_front();
    return r;
  }
  std::optional<std::string> AskStickyName(const std::string& current) override {
    stickyShown = current;
    return sticky;
  }
  std::deque<std::optional<windows::PasswordReply>> passwords;
  std::vector<windows::PasswordReply> asked;  // {prefill, remember} as shown
  std::optional<std::string> sticky;
  std::string stickyShown;
};

class RecordingArrangement : public windows::FrameArrangement {
 public:
  void Cascade() override { calls.push_back("cascade"); }
  void ArrangeIcons() override { calls.push_back("arrange icons"); }
  void TileHorizontal() override { calls.push_back("tileH"); }
  void TileVertical() override { calls.push_back("tileV"); }
  void RestoreActive() override { calls.push_back("restore"); }
  void MinimizeActive() override { calls.push_back("minimize"); }
  void EnterHiddenMode() override { calls.push_back("hidden"); }
  bool IsFullScreen() const override { return full; }
  // Only stored; neither full-screen call is logged in calls.
  void SetFullScreen(bool on) override { full = on; }
  std::vector<std::string> calls;
  bool full = false;
};

}  // namespace tavi::fakes
