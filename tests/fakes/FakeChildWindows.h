/*
 * Fakes the desktop's child windows for tests. The factory creates each FakeChildWindow around its
 * own FakeBrowserControl, keeps non-owning pointers to the living windows in creation order, and
 * tracks the active one. A window's Activate and destructor call back into its factory, so
 * activation notices and removal from the list happen in one place. The windows keep a reference
 * to the factory, so they must not outlive it. Setting failNext makes the next creation return
 * nullptr once.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeBrowserControl.h"
#include "platform/ChildWindow.h"

namespace tavi::fakes {

// Declared ahead because each window holds a factory reference, and its Activate and destructor,
// defined after the factory, call into it.
class FakeChildWindowFactory;

// A child window with a fake control; activation goes through its factory,
// which tells the previous and the new active child as the desktop does.
class FakeChildWindow : public platform::ChildWindow {
 public:
  FakeChildWindow(FakeChildWindowFactory& factory, platform::ChildWindowEvents& events, bool visible,
                  bool maximised)
      : factory_(factory), events_(events), visible_(visible), maximised_(maximised) {}
  // Defined after the factory so it can call Forget on a complete type.
  ~FakeChildWindow() override;

  platform::BrowserControl& Control() override { return control; }
  void Show() override { visible_ = true; }
  bool IsVisible() const override { return visible_; }
  void Activate() override;
  bool IsMaximised() const override { return maximised_; }
  void SetTitle(const std::string& t) override { title = t; }
  void ShowPopupBar(const platform::PopupBarContent& content) override { popupBar = content; }
  void HidePopupBar() override { popupBar.reset(); }

  platform::ChildWindowEvents& events() { return events_; }
  FakeBrowserControl control;
  std::string title;
  std::optional<platform::PopupBarContent> popupBar;  // the bar shown, if any
  bool createdVisible = false;
  bool createdMaximised = false;
  bool offTheRecord = false;

 private:
  FakeChildWindowFactory& factory_;
  platform::ChildWindowEvents& events_;
  bool visible_;
  bool maximised_;
};

class FakeChildWindowFactory : public platform::ChildWindowFactory {
 public:
  std::unique_ptr<platform::ChildWindow> CreateChildWindow(bool visible, bool maximised, bool offTheRecord,
                                                           platform::ChildWindowEvents& events) override {
    // Fails once: the flag is cleared so later creations succeed.
    if (failNext) {
      failNext = false;
      return nullptr;
    }
    auto w = std::make_unique<FakeChildWindow>(*this, events, visible, maximised);
    // Kept apart from visible_ and maximised_, which Show changes later, so tests still see the
    // creation arguments.
    w->createdVisible = visible;
    w->createdMaximised = maximised;
    w->offTheRecord = offTheRecord;
    // The caller owns the window through the unique_ptr; the list only borrows it until the
    // destructor calls Forget.
    windows.push_back(w.get());
    return w;
  }
  bool HasActiveChild() const override { return active != nullptr; }
  bool ActiveChildMaximised() const override { return active && active->IsMaximised(); }

  // Re-activating the active window raises no events and does not count. Otherwise the previous
  // window hears false before the new one hears true, and passing nullptr only deactivates.
  void SetActive(FakeChildWindow* w) {
    if (active == w) return;
    FakeChildWindow* previous = active;
    active = w;
    ++activations;
    if (previous) previous->events().OnChildActivated(false);
    if (w) w->events().OnChildActivated(true);
  }
  // Clears active when the destroyed window held it, so HasActiveChild turns false with no
  // deactivation event.
  void Forget(FakeChildWindow* w) {
    std::erase(windows, w);
    if (active == w) active = nullptr;
  }

  std::vector<FakeChildWindow*> windows;  // alive, creation order
  FakeChildWindow* active = nullptr;
  int activations = 0;
  bool failNext = false;
};

inline FakeChildWindow::~FakeChildWindow() { factory_.Forget(this); }
inline void FakeChildWindow::Activate() { factory_.SetActive(this); }

}  // namespace tavi::fakes
