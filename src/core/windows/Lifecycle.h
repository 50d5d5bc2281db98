#pragma once
#include <functional>
#include <optional>
#include <string>

#include "windows/TabBarRules.h"

namespace tavi::platform {
class FrameUi;
}

namespace tavi::windows {

class ChildFrame;
class WindowList;

// ---- Decisions ----------------------------------------------------------

// A window's `duplicateTab` after the tab at `removedIndex` was deleted.
int DuplicateTabAfterRemoval(int duplicateTab, int removedIndex);

// The tab to activate after a window closed, or -1 for none (the most
// recently active other window then). `closedIndex` is the index the closed
// tab had, `tabCount` the number of tabs left, `duplicateTab` the closed
// view's (already adjusted) one. Only the active window or one with a
// `duplicateTab` chooses: the duplicate when "ActiveNew" is on, else by
// "Sequence" 1 (the tab that took its place) or 2 (the one before it).
int ChooseTabAfterClose(bool wasActive, int duplicateTab, bool activateNew, settings::AfterClose afterClose, int closedIndex,
                        int tabCount);

// "pre" / "next": the tab left (right) of `current`, wrapping; -1 without tabs.
int NeighbourTab(int current, int tabCount, bool next);

// ---- Password ---------------------------------------------------------

// The answer of the "Input Password" dialog.
struct PasswordReply {
  std::string password;
  bool remember = false;  // "Remember the Password in this Session"
};

// Shows "Input Password"; nullopt on Cancel.
class PasswordPrompt {
 public:
  virtual ~PasswordPrompt() = default;
  virtual std::optional<PasswordReply> AskPassword(const std::string& prefill, bool remember) = 0;
};

// Shows "Input Sticky Name" pre-filled; nullopt on Cancel.
class StickyNamePrompt {
 public:
  virtual ~StickyNamePrompt() = default;
  virtual std::optional<std::string> AskStickyName(const std::string& current) = 0;
};

// Decides whether a window may become the active one.
class ActivationGate {
 public:
  virtual ~ActivationGate() = default;
  // Asked before a protected window that is not the last activated one is
  // activated, whoever asked (tab click, key, command, the desktop). False
  // refuses; the gate has then moved the activation elsewhere.
  virtual bool AllowActivation(ChildFrame& frame) = 0;
};

// Protection of windows by a password. Passwords live in memory only: they
// are never written to a file or a log.
class ProtectionGuard : public ActivationGate {
 public:
  ProtectionGuard(WindowList& list, PasswordPrompt& prompt, platform::FrameUi& ui);

  // The one check of a protected window's password: asks with an empty
  // dialog; a wrong password shows message 32893. True on a match.
  bool CheckPassword(const ChildFrame& frame);
  // The check before the program is shown again (restore from minimised, the
  // hidden mode's hot key, the tray): true when the active window is not
  // protected or its password was given.
  bool MayShowProgram();

  // "Pr&otect this Tab": protects an unprotected window or, after the
  // password check, unprotects it. Returns whether the state changed.
  bool ToggleProtection(ChildFrame& frame);

  // ActivationGate
  bool AllowActivation(ChildFrame& frame) override;

  bool rememberSwitch() const { return remember_; }

  // Hides (false) or shows (true) a window's page: a protected window's page
  // is hidden while its password is asked.
  void SetViewVisibility(std::function<void(ChildFrame&, bool)> set) { setViewVisible_ = std::move(set); }

 private:
  void Refuse(ChildFrame& frame);
  void NoteReply(const PasswordReply& reply);

  WindowList& list_;
  PasswordPrompt& prompt_;
  platform::FrameUi& ui_;
  std::function<void(ChildFrame&, bool)> setViewVisible_;
  std::string remembered_;
  bool remember_ = false;
};

}  // namespace tavi::windows
