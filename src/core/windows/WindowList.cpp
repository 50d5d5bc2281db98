/*
 * Owns the browser windows and decides how they open, show, activate and close. Frames live in
 * frames_, while tabs_ holds their tab order; a WindowId links the two, and lookups go through
 * Find, so a destroyed window is simply not found. A new window navigates at once or waits, and
 * gets its tab at its first navigation or, when waiting, at open. Activation comes from
 * ActivateWindow and from the desktop through OnChildActivated; both pass MayActivate and keep
 * active_, lastActivated_ and activationOrder_ in step. Closing removes the tab, records the page
 * for undo and picks the next window.
 */
#include "windows/WindowList.h"
#include "base/Text.h"

#include <algorithm>
#include <filesystem>

#include "commands/CommandId.h"
#include "settings/Options.h"
#include "settings/PrivateProfile.h"
#include "windows/Lifecycle.h"
#include "windows/OpeningRules.h"
#include "windows/TabIcons.h"

namespace tavi::windows {

using commands::CommandId;
using commands::ToInt;

namespace {

// Registered one by one; in Query's default case each is enabled.
constexpr CommandId kCommands[] = {
    CommandId::NewBlank,          CommandId::NewHomePage,           CommandId::NewCurrentPage,
    CommandId::NewWindow,         CommandId::ActivateNewWindow,     CommandId::NewWindowForAddresses,
    CommandId::NewWindowForFavorites, CommandId::NewWindowForHistories, CommandId::NewWindowForLocalFiles,
    CommandId::NewWindowForLinks, CommandId::StopOpenWindows, CommandId::NewPrivateWindow};

std::string LowerExtension(const std::string& path) {
  // The extension includes its dot and is lowered, so "A.URL" gives ".url"; a path without an
  // extension gives an empty string.
  return base::LowerAscii(std::filesystem::path(path).extension().string());
}

}  // namespace

// tabs_ is built from d_'s options, texts and poster and is given this list.
WindowList::WindowList(Deps deps) : d_(std::move(deps)), tabs_(d_.options, d_.texts, d_.poster, *this) {}

WindowList::~WindowList() {
  // Timers are killed first, so OnTimer cannot run on a half-destroyed list.
  d_.timers.KillAll(*this);
  // Views may still post close requests; they find nothing once we are gone.
  alive_.reset();
  active_ = nullptr;
  // One by one, out of the list first: the desktop reports activations while
  // windows are taken down.
  while (!frames_.empty()) {
    std::unique_ptr<ChildFrame> doomed = std::move(frames_.back());
    frames_.pop_back();
    if (active_ == doomed.get()) active_ = nullptr;
    doomed.reset();
  }
}

void WindowList::RegisterCommands(commands::CommandRouter& router) {
  for (CommandId id : kCommands) router.Register(*this, id);
}

ChildFrame* WindowList::Find(WindowId id) const {
  // Linear search by id; null when no frame has the id, which is how a closed window shows.
  for (const auto& f : frames_)
    if (f->id() == id) return f.get();
  return nullptr;
}

ChildFrame* WindowList::FindByView(const view::BrowserView& v) const {
  // Matches the view by its address in memory, not by its content.
  for (const auto& f : frames_)
    if (&f->view() == &v) return f.get();
  return nullptr;
}

ChildFrame* WindowList::ActiveWindow() const { return active_; }

std::vector<ChildFrame*> WindowList::AllWindows() const {
  std::vector<ChildFrame*> out;
  for (const auto& f : frames_) out.push_back(f.get());
  return out;
}

std::vector<ChildFrame*> WindowList::WindowsInTabOrder() const {
  std::vector<ChildFrame*> out;
  // Only windows with a tab appear, in tab order; a tab whose window is gone is skipped.
  for (WindowId id : tabs_.Windows())
    if (ChildFrame* f = Find(id)) out.push_back(f);
  return out;
}

ChildFrame* WindowList::FindReusableBlankWindow(bool privateWindow) const {
  for (ChildFrame* f : WindowsInTabOrder()) {
    if (f->IsPrivate() != privateWindow) continue;  // a blank window never changes sides
    const auto& st = f->view().state();
    // When the view has no address yet, the page title stands in for it.
    const std::string& address = st.currentUrl.empty() ? f->PageTitle() : st.currentUrl;
    // A window is reusable only when it is not loading (progress below 0), not closing and showing
    // "about:blank".
    if (st.progress < 0 && !st.closing && address == "about:blank") return f;
  }
  return nullptr;
}

ChildFrame* WindowList::OpenBrowserWindow(const OpenRequest& request) {
  ChildFrame* opener = request.opener;
  const bool force = request.activation == Activation::Force;
  // Links and pages' windows of a private window stay private.
  const bool privateWindow = request.privateWindow || (opener && opener->IsPrivate());
  ChildFrame* frame = nullptr;
  bool reused = false;
  if (request.reuse == Reuse::BlankWindow) {
    // The window a page script opened last, when it is still blank.
    if (d_.options.reuseBlankWindows != 0 && opener) {
      const ChildFrame::ScriptWindow& last = opener->LastScriptWindow();
      if (ChildFrame* remembered = Find(last.window); remembered && remembered->IsPrivate() == privateWindow) {
        // Seconds since the opener's script opened that window: 3,000,000 ticks at a counter
        // frequency of 10,000,000 give 0.3 s, which ReuseBlankPopup weighs together with the
        // window's location.
        const double seconds = base::ElapsedTicks(last.openedAt, d_.clock.CounterLow32()) /
                               static_cast<double>(d_.clock.CounterFrequency());
        if (!remembered->view().state().closing &&
            ReuseBlankPopup(remembered->view().GetLocationURL(), seconds)) {
          frame = remembered;
          frame->view().MarkLoading();
          reused = true;
        }
      }
    }
    if (!frame) {
      // Otherwise any idle blank window of the same privacy is taken, in tab order.
      frame = FindReusableBlankWindow(privateWindow);
      if (frame) {
        reused = true;
        frame->view().ActivateOnNextNavigation();
      }
    }
  }
  if (!frame) {
    // The first window is created visible; later ones stay hidden until their
    // first navigation. A new one is maximised unless the active one is not.
    const bool hasActive = d_.factory.HasActiveChild();
    const bool maximised = !hasActive || d_.factory.ActiveChildMaximised();
    // Its tab goes where the setting says now, even though it is added at
    // the first navigation.
    const TabInsertion tabAt = request.tab == TabPlacement::AtEnd || d_.options.tabsNextToCurrent == 0
                                   ? TabInsertion::AtEnd()
                                   : TabInsertion::AfterSelected();
    // Ids come from nextId_ and only grow, which TabPlaceAtFirstNavigation relies on to tell later
    // windows from earlier ones.
    auto created = std::make_unique<ChildFrame>(*this, nextId_++, force, tabAt, privateWindow);
    // When creation fails, the unique pointer discards the new frame and null is returned; the id
    // stays used up.
    if (!created->Create(d_.factory, !hasActive, maximised)) return nullptr;
    frame = created.get();
    frames_.push_back(std::move(created));
    // A forced window is shown at once instead of at its first navigation.
    if (force) frame->window().Show();
    // The desktop makes a child that appears while none is active the active one.
    if (!hasActive) ActivateWindow(*frame);
  }

  view::BrowserView& view = frame->view();
  // From here on, a new window and a reused one are prepared alike.
  view.ResetForOpening();
  if (opener) {
    view.InheritFrom(opener->view());
    d_.services.WindowOpenedFrom(opener->id(), frame->id());
  }
  if (request.firstPage == FirstPage::Address) view.SetCurrentAddress(request.address);
  // A reused window is brought forward when no tab was ever added or activation is forced; its
  // existing tab, if it has one, is selected.
  if (reused && (tabs_.TabsEverAdded() == 0 || force)) {
    view.OnActivate(true);
    ActivateWindow(*frame);
    const int index = tabs_.FindTabOfWindow(frame->id());
    if (index >= 0) tabs_.SelectTab(index);
  }
  // WaitsToBeShown receives whether the request asks to load when shown with a non-empty address,
  // the two options, the force flag, and whether some other window is active.
  const bool waits = WaitsToBeShown({request.load == FirstLoad::WhenShown && request.firstPage == FirstPage::Address &&
                                         !request.address.empty(),
                                     d_.options.loadTabsWhenShown, d_.options.activateNewWindows, force,
                                     active_ != nullptr && active_ != frame});
  if (waits) {
    // A waiting window defers its load and gets its tab now, titled by the request or by its
    // address.
    view.LoadWhenShown();
    ShowWaitingInTabBar(*frame, request.title);
    return frame;
  }
  view.InitialNavigate(request.firstPage, request.address);
  return frame;
}

TabInsertion WindowList::TabPlaceAtFirstNavigation(const ChildFrame& frame) const {
  const TabInsertion at = frame.TabInsertionAtOpen();
  // Only an AtEnd placement is adjusted; any other placement is kept as it was chosen at open.
  if (at.kind != TabInsertion::Kind::AtEnd) return at;
  // Windows opened after this one that waited for their first navigation
  // already have their tabs at the end: this one goes in front of them, in
  // the order the windows were opened.
  const std::vector<WindowId> order = tabs_.Windows();
  for (size_t i = 0; i < order.size(); ++i) {
    const ChildFrame* f = Find(order[i]);
    // For tabs [A, B, W7, W9], where windows 7 and 9 got their tabs at open, window 5 finds window
    // 7 at index 2 and goes After(1), between B and W7; a match at index 0 gives After(-1).
    if (f && f->TabCameAtOpen() && f->id() > frame.id()) return TabInsertion::After(static_cast<int>(i) - 1);
  }
  return at;
}

int WindowList::ShowWaitingInTabBar(ChildFrame& frame, const std::string& title) {
  frame.SetKnownTitle(title);
  // The tab shows the title, or the current address when no title was given.
  const std::string& shown = title.empty() ? frame.view().state().currentUrl : title;
  int index = tabs_.FindTabOfWindow(frame.id());
  if (index >= 0) {
    // A tab that is already there only gets new text.
    tabs_.SetTabText(index, shown);
  } else {
    // The window itself stays hidden until it is activated.
    frame.view().MarkShownInTabBar();
    frame.NoteTabCameAtOpen();
    index = tabs_.AddTab(frame.id(), frame.TabInsertionAtOpen(), shown);
    // A negative index means no tab was added, and the rest is skipped.
    if (index < 0) return index;
    if (d_.options.flatButtonTabs != 0) tabs_.PostRelayout(false);
  }
  // The icon starts as none, and the view records what the tab bar set.
  frame.view().NoteTabIcon(tabs_.SetTabIcon(index, view::TabImage::kNone));
  tabs_.PostRefreshTips();
  // Set whenever the pages shown in the tab bar change.
  openPagesChanged_ = true;
  return index;
}

void WindowList::ActivateWindow(ChildFrame& frame) {
  // A frame without a view cannot be activated, and a refused password leaves everything
  // unchanged.
  if (!frame.HasView()) return;
  if (!MayActivate(frame)) return;
  // The previously active window is told it lost activation before active_ moves.
  if (active_ && active_ != &frame && active_->HasView()) active_->view().OnActivate(false);
  active_ = &frame;
  NoteActivated(frame);
  // A window still hidden while it waits for its first navigation is shown when it is activated.
  if (!frame.window().IsVisible()) frame.window().Show();
  frame.window().Activate();
  frame.view().OnActivate(true);
  d_.services.StartAutoScrollIfDue();  // only the active window scrolls
  // Looked at now: "finished in the background", "auto-saved" and the
  // loading frames give way to the window's resting icon.
  const view::BrowserView::State& state = frame.view().state();
  const int tab = tabs_.FindTabOfWindow(frame.id());
  // The icon is written only when TabImageOnActivate changes it.
  const int icon = TabImageOnActivate(state.tabIcon, state.progress >= 0, frame.IsLocked(), frame.IsProtected());
  if (tab >= 0 && icon != state.tabIcon) frame.view().NoteTabIcon(tabs_.SetTabIcon(tab, icon));
}

bool WindowList::MayActivate(ChildFrame& frame) {
  // Unprotected windows, the window activated last, and every window when there is no gate all
  // pass without a question, so a protected window is asked for only when activation moves to it
  // from another window.
  if (!frame.IsProtected() || frame.id() == lastActivated_ || !gate_) return true;
  // A second activation of a protected window while its password is being
  // asked is refused, never let through.
  if (gateAsking_) return false;
  gateAsking_ = true;
  const WindowId id = frame.id();
  const bool allowed = gate_->AllowActivation(frame);
  gateAsking_ = false;
  // The window may close while its password is asked; it is remembered only if it still exists,
  // and then it is not asked for again until another window is activated.
  if (allowed && Find(id)) lastActivated_ = id;
  return allowed;
}

void WindowList::NoteActivated(ChildFrame& frame) {
  lastActivated_ = frame.id();
  // Each id appears once in activationOrder_, with the most recent at the back.
  std::erase(activationOrder_, frame.id());
  activationOrder_.push_back(frame.id());
}

int WindowList::ProtectedCount() const {
  int n = 0;
  for (const auto& f : frames_)
    if (f->IsProtected()) ++n;
  return n;
}

void WindowList::ToggleLock(ChildFrame& frame) {
  if (frame.IsLocked()) frame.Unlock();
  else frame.Lock();
  const int index = tabs_.FindTabOfWindow(frame.id());
  if (index >= 0 && frame.HasView()) {
    const TabItem* item = tabs_.Item(index);
    const bool loading = frame.view().state().progress >= 0;
    // The new icon is derived from the tab's current image, the loading state and the new lock and
    // protection flags.
    tabs_.SetTabIcon(index, TabImageAfterLockToggle(item ? item->image : kTabImageNone, loading, frame.IsLocked(),
                                                    frame.IsProtected()));
  }
  // Flat button tabs are laid out again after the change.
  if (tabs_.Style().flatButtons) tabs_.PostRelayout(false);
}

int WindowList::ShowInTabBar(ChildFrame& frame) {
  // The window that was active before the tab is added, so activation can be handed back if
  // showing this one changed it.
  ChildFrame* previous = active_;
  frame.window().Show();
  frame.view().MarkShownInTabBar();
  // The tab is placed by TabPlaceAtFirstNavigation and is given no text.
  const int index = tabs_.AddTab(frame.id(), TabPlaceAtFirstNavigation(frame), std::nullopt);
  if (index < 0) return index;
  if (frame.IsPrivate()) tabs_.MarkPrivate(index);
  // Activated when new windows are to be activated or when this one was forced; the force flag is
  // used once and then cleared.
  if (d_.options.activateNewWindows != 0 || frame.ForceActivate()) {
    ActivateWindow(frame);
    tabs_.SelectTab(index);
    frame.ClearForceActivate();
  } else if (previous && previous != &frame && active_ != previous) {
    // Showing a window must not take the activation away from the active one.
    ActivateWindow(*previous);
  }
  if (d_.options.flatButtonTabs != 0) tabs_.PostRelayout(false);
  tabs_.PostRefreshTips();
  openPagesChanged_ = true;
  return index;
}

int WindowList::FindDuplicateWindow(const std::string& address, const ChildFrame& except) const {
  // -1 when duplicate filtering is off or no other open window has exactly this address.
  if (d_.options.filterDuplicates == 0) return -1;
  for (ChildFrame* f : WindowsInTabOrder()) {
    if (f == &except || f->view().state().closing) continue;
    // Returns the match's tab index, which is -1 if that window has no tab.
    if (f->view().state().currentUrl == address) return tabs_.FindTabOfWindow(f->id());
  }
  return -1;
}

void WindowList::OpenAll(const std::vector<std::string>& addresses, int limit, bool append, FirstLoad load) {
  std::vector<Page> pages;
  pages.reserve(addresses.size());
  // Each address becomes a page with an empty title.
  for (const std::string& a : addresses) pages.push_back({a, {}});
  OpenAll(pages, limit, append, load);
}

void WindowList::OpenAll(const std::vector<Page>& pages, int limit, bool append, FirstLoad load) {
  // A limit of 0 or below takes every page; a limit of 3 with 5 pages takes 3.
  const size_t take = limit > 0 ? std::min<size_t>(static_cast<size_t>(limit), pages.size()) : pages.size();
  if (take == 0) return;
  OpenRequest first = OpenRequest::ForAddress(pages[0].address);
  first.load = load;
  first.title = pages[0].title;
  // The first page opens at once; the others wait in the queue with their append and load choices.
  OpenBrowserWindow(first);
  for (size_t i = 1; i < take; ++i) queue_.push_back({pages[i].address, pages[i].title, append, load});
  // The timer runs only when something was queued.
  if (take > 1) StartQueueTimer();
}

void WindowList::StartQueueTimer() {
  // A nonzero queueTimer_ marks the queue as running, which enables Stop Open Windows in Query.
  queueTimer_ = kOpenQueueTimer;
  d_.timers.SetTimer(*this, kOpenQueueTimer, QueuePeriodMs(d_.options.interval));
}

// The timer stays until its next tick, which finds the queue empty and kills it.
void WindowList::StopOpenQueue() { queue_.clear(); }

void WindowList::OnTimer(int id) {
  if (id != kOpenQueueTimer) return;
  if (!queue_.empty()) {
    // Each tick opens up to QueueBatch pages, a count derived from the interval setting.
    const int batch = QueueBatch(d_.options.interval);
    for (int i = 0; i < batch && !queue_.empty(); ++i) {
      const Queued next = queue_.front();
      queue_.pop_front();
      // Addresses that name a program are started instead of being opened in a window.
      if (IsProgramAddress(next.address)) {
        d_.services.StartProgram(next.address);
      } else {
        OpenRequest request = OpenRequest::ForAddress(next.address, Activation::AsConfigured,
                                                      next.append ? TabPlacement::AtEnd : TabPlacement::AsConfigured);
        request.load = next.load;
        request.title = next.title;
        OpenBrowserWindow(request);
      }
    }
  }
  // Checked after the batch as well, so the tick that empties the queue also stops the timer.
  if (queue_.empty()) {
    d_.timers.KillTimer(*this, kOpenQueueTimer);
    queueTimer_ = 0;
  }
}

void WindowList::DropFiles(const std::vector<std::string>& paths, bool ctrl) {
  bool first = true;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;  // gone or not a file: skipped
    std::string address = path;
    const std::string ext = LowerExtension(path);
    // A shortcut file gives the address it points to; any other file is opened by its own path.
    if (ext == ".url") address = settings::ReadInternetShortcutUrl(path);
    else if (ext == ".desktop") address = settings::ReadDesktopLinkUrl(path);
    if (address.empty()) continue;
    // Without Ctrl and with an active window, the first usable file replaces the active window's
    // page; every further file, or every file with Ctrl, opens its own window.
    if (first && !ctrl && active_) {
      active_->view().MarkLoading();
      active_->view().NavigateTo(address);
    } else {
      OpenBrowserWindow(OpenRequest::ForAddress(address));
    }
    first = false;
  }
}

void WindowList::PostClose(WindowId id) {
  std::weak_ptr<int> alive = alive_;
  // The task holds only a weak pointer, so a task run after the list is destroyed finds it expired
  // and does nothing; a window closed in the meantime is not found by its id.
  d_.poster.Post([this, alive, id] {
    if (alive.expired()) return;
    if (ChildFrame* f = Find(id)) CloseWindow(*f);
  });
}

void WindowList::RequestClose(ChildFrame& frame) {
  // Marked closing at once, so commands that run before the posted close skip it.
  if (frame.HasView()) frame.view().MarkClosing();
  PostClose(frame.id());
}

void WindowList::CloseWindow(ChildFrame& frame) {
  // A window that was already removed, or one without a view, is left alone.
  if (!Find(frame.id()) || !frame.HasView()) return;
  view::BrowserView& view = frame.view();
  const view::BrowserView::State& st = view.state();
  view.MarkClosing();
  const int index = tabs_.FindTabOfWindow(frame.id());
  const bool wasActive = active_ == &frame;
  // No other window's remembered script window may point at this one any longer.
  for (auto& f : frames_) f->ForgetScriptWindow(frame.id());
  if (index >= 0) {
    tabs_.RemoveTab(index);
    // The view's duplicate-tab index is shifted to account for the removed tab.
    view.SetDuplicateTab(DuplicateTabAfterRemoval(st.duplicateTab, index));
  }
  // A private window's page is not offered again (the undo list is saved).
  if (!frame.IsPrivate()) {
    // Push itself ignores empty and "about:blank" addresses.
    undo_.Push(st.currentUrl, frame.PageTitle());
    NoteUndoChanged();
  }
  openPagesChanged_ = true;
  // With the last tab gone, the address field is emptied.
  if (tabs_.Count() == 0) d_.services.SetAddressText("");

  // A window without a tab chooses no next window here.
  const int target = index >= 0 ? ChooseTabAfterClose(wasActive, st.duplicateTab, d_.options.activateNewWindows,
                                                      d_.options.afterClose, index, tabs_.Count())
                                 : -1;
  if (target >= 0) {
    // A window that is closing itself (Close All) is not worth activating.
    ChildFrame* f = Find(tabs_.WindowAt(target));
    if (f && f != &frame && !f->view().state().closing) {
      // pendingActivation_ lets OnChildActivated select only this tab while the desktop reports
      // the activation.
      pendingActivation_ = target;
      ActivateWindow(*f);
      if (active_ == f) tabs_.SelectTab(target);
      pendingActivation_.reset();
    }
  }
  // Whatever happened above, the closing frame is no longer active or last activated.
  if (active_ == &frame) active_ = nullptr;
  if (lastActivated_ == frame.id()) lastActivated_ = kNoWindow;
  std::erase(activationOrder_, frame.id());

  auto it = std::find_if(frames_.begin(), frames_.end(), [&](const auto& f) { return f.get() == &frame; });
  if (it != frames_.end()) {
    // Out of the list first: the desktop reports the next activation while
    // the window is being destroyed.
    std::unique_ptr<ChildFrame> doomed = std::move(*it);
    frames_.erase(it);
    doomed.reset();
  }
  // No choice made and the desktop activated nothing: the most recently
  // active other window, as the desktop's own choice would be.
  if (wasActive && !active_) {
    // Newest first, skipping windows that are closing or have no tab.
    for (auto r = activationOrder_.rbegin(); r != activationOrder_.rend(); ++r) {
      ChildFrame* f = Find(*r);
      if (!f || f->view().state().closing || tabs_.FindTabOfWindow(f->id()) < 0) continue;
      ActivateWindow(*f);
      if (active_ == f) tabs_.SelectTab(tabs_.FindTabOfWindow(f->id()));
      break;
    }
  }
}

void WindowList::OnChildActivated(ChildFrame& frame, bool active) {
  if (!frame.HasView() || !Find(frame.id())) return;  // not (or no longer) one of ours
  if (!active) {
    // A deactivation report matters only for the window this list holds as active.
    if (active_ == &frame) {
      frame.view().OnActivate(false);
      active_ = nullptr;
    }
    return;
  }
  // The rest mirrors ActivateWindow, without showing or activating the window, which the desktop
  // has already done, and without the icon update.
  if (!MayActivate(frame)) return;
  if (active_ && active_ != &frame && active_->HasView()) active_->view().OnActivate(false);
  active_ = &frame;
  NoteActivated(frame);
  frame.view().OnActivate(true);
  d_.services.StartAutoScrollIfDue();
  const int index = tabs_.FindTabOfWindow(frame.id());
  // A click on a tab selects that tab itself.
  const bool fromTab = frame.TakeActivatedFromTab();
  // The tab is selected unless the click came from the tab itself, the tab is already current, or
  // a close is activating a different tab.
  if (!fromTab && index >= 0 && tabs_.CurrentTab() != index &&
      (!pendingActivation_ || *pendingActivation_ == index)) {
    tabs_.SelectTab(index);
  }
  d_.services.SetAddressText(frame.view().state().currentUrl);
  // Private windows are not reported as visited.
  if (!frame.IsPrivate()) d_.services.PageVisited(frame.view().state().currentUrl);
  const int progress = frame.view().state().progress;
  // Any negative progress is passed on as -1.
  d_.services.SetProgress(progress >= 0 ? progress : -1);
}

bool WindowList::IsActiveWindow(WindowId window) const { return active_ && active_->id() == window; }

void WindowList::ActivateWindowFromTab(WindowId window, int /*index*/) {
  ChildFrame* f = Find(window);
  if (!f) return;
  f->NoteActivatedFromTab();
  if (!f->IsProtected()) {
    ActivateWindow(*f);
    return;
  }
  // A protected window asks its password after the click has finished (the
  // release reaches the tab bar, no drag stays behind).
  d_.poster.Post([this, window] {
    if (ChildFrame* frame = Find(window)) ActivateWindow(*frame);
  });
}

void WindowList::RunTabCommand(WindowId window, int commandId) {
  ChildFrame* f = Find(window);
  if (!f) return;
  // TabClose and TabLock run here; every other id goes to the tab-command handler and is dropped
  // when no handler is set.
  if (commandId == ToInt(CommandId::TabClose)) {
    RequestClose(*f);
  } else if (commandId == ToInt(CommandId::TabLock)) {
    ToggleLock(*f);
  } else if (tabCommands_) {
    tabCommands_->RunTabCommand(*f, commandId);
  }
  // Save commands reach the window's view once page saving exists.
}

void WindowList::CopyRulesToBrowseMode() {
  settings::Options& o = d_.options;
  // The four rules that have browse-mode copies are copied as they stand.
  o.userModeActivateNew = o.activateNewWindows;
  o.userModeAddressInNewWindow = o.addressInNewWindow;
  o.userModeLinksInNewWindow = o.linksInNewWindow;
  o.userModeAfterClose = o.afterClose;
}

bool WindowList::Execute(int id, const commands::CommandContext&) {
  settings::Options& o = d_.options;
  // Each toggle flips one rule through FlipSwitch; the callback copies the rules to browse mode
  // when asked and reports the change, and the command always counts as handled.
  auto toggle = [&](bool& rule, bool browseMode) {
    settings::FlipSwitch(rule, [&] {
      if (browseMode) CopyRulesToBrowseMode();
      if (d_.settingsChanged) d_.settingsChanged();
    });
    return true;
  };
  switch (static_cast<CommandId>(id)) {
    case CommandId::NewBlank:
      // A blank window never reuses another one and is forced to the front.
      OpenBrowserWindow({Reuse::Never, FirstPage::Blank, {}, nullptr, Activation::Force});
      d_.services.FocusAddressField();
      return true;
    case CommandId::NewPrivateWindow: {
      OpenRequest request{Reuse::Never, FirstPage::Blank, {}, nullptr, Activation::Force};
      request.privateWindow = true;
      OpenBrowserWindow(request);
      d_.services.FocusAddressField();
      return true;
    }
    case CommandId::NewHomePage:
      // The home page may reuse an idle blank window.
      OpenBrowserWindow({Reuse::BlankWindow, FirstPage::Home, {}, nullptr, Activation::Force});
      d_.services.FocusAddressField();
      return true;
    case CommandId::NewCurrentPage: {
      // Without an active window, or with one that has no address, the copy opens "about:blank".
      const std::string address = active_ ? active_->view().state().currentUrl : std::string("about:blank");
      OpenRequest request =
          OpenRequest::ForAddress(address.empty() ? std::string("about:blank") : address, Activation::Force);
      // A copy of a private page is private too.
      request.privateWindow = active_ && active_->IsPrivate();
      OpenBrowserWindow(request);
      d_.services.FocusAddressField();
      return true;
    }
    case CommandId::NewWindow: {
      const int command = NewWindowCommandFor(o.newWindowPage);
      // The setting names the command to run; 0 means none, and then the command is not handled.
      return command != 0 && Execute(command, {});
    }
    case CommandId::ActivateNewWindow: return toggle(o.activateNewWindows, true);
    case CommandId::NewWindowForAddresses: return toggle(o.addressInNewWindow, true);
    case CommandId::NewWindowForFavorites: return toggle(o.favoritesInNewWindow, false);
    case CommandId::NewWindowForHistories: return toggle(o.historyInNewWindow, false);
    case CommandId::NewWindowForLocalFiles: return toggle(o.fileInNewWindow, false);
    case CommandId::NewWindowForLinks: return toggle(o.linksInNewWindow, true);
    case CommandId::StopOpenWindows: StopOpenQueue(); return true;
    default: return false;
  }
}

commands::CommandState WindowList::Query(int id) const {
  const settings::Options& o = d_.options;
  switch (static_cast<CommandId>(id)) {
    case CommandId::ActivateNewWindow: return {true, o.activateNewWindows != 0, std::nullopt};
    case CommandId::NewWindowForAddresses: return {true, o.addressInNewWindow != 0, std::nullopt};
    case CommandId::NewWindowForFavorites: return {true, o.favoritesInNewWindow != 0, std::nullopt};
    case CommandId::NewWindowForHistories: return {true, o.historyInNewWindow != 0, std::nullopt};
    case CommandId::NewWindowForLocalFiles: return {true, o.fileInNewWindow != 0, std::nullopt};
    case CommandId::NewWindowForLinks: return {true, o.linksInNewWindow != 0, std::nullopt};
    // Enabled only while the open queue's timer runs.
    case CommandId::StopOpenWindows: return {queueTimer_ != 0, false, std::nullopt};
    default:
      // Other known commands are enabled; unknown ids get the default state.
      for (CommandId known : kCommands)
        if (ToInt(known) == id) return {true, false, std::nullopt};
      return {};
  }
}

}  // namespace tavi::windows
