/*
 * Keeps the ordered tab items and the selection for the tab bar, and reports each change to an
 * optional listener. The selection is stored as a WindowId rather than an index, so inserting,
 * moving or removing tabs keeps it on its tab, and CurrentTab looks it up each time. Layout,
 * tooltip and system-button refreshes are posted through the poster. Each posted task holds a weak
 * pointer to a shared cell that the destructor clears, so a task that runs after the model is gone
 * does nothing. Pending flags merge repeated layout or tooltip requests into one post.
 */
#include "windows/TabBarModel.h"

#include <algorithm>

#include "chrome/LanguagePack.h"
#include "commands/Menus.h"
#include "platform/Poster.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::windows {

TabBarModel::TabBarModel(const settings::Options& options, const chrome::LanguagePack& texts,
                         platform::Poster& poster, TabBarHost& host)
    : options_(options),
      texts_(texts),
      poster_(poster),
      host_(host),
      tabsAtTop_(options.tabPosition == settings::TabPosition::Top),
      flatButtons_(options.flatButtonTabs != 0),
      paintStyle_(TabPaintStyleFromOptions(options, options.flatButtonTabs != 0)),
      alive_(std::make_shared<TabBarModel*>(this)) {}

// Clearing the cell makes every queued task see null, so no task reaches the destroyed model.
TabBarModel::~TabBarModel() { *alive_ = nullptr; }

const TabItem* TabBarModel::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &items_[static_cast<size_t>(index)];
}

WindowId TabBarModel::WindowAt(int index) const {
  const TabItem* item = Item(index);
  return item ? item->window : kNoWindow;
}

std::vector<WindowId> TabBarModel::Windows() const {
  std::vector<WindowId> out;
  out.reserve(items_.size());
  for (const TabItem& item : items_) out.push_back(item.window);
  return out;
}

int TabBarModel::FindTabOfWindow(WindowId window) const {
  // kNoWindow never matches; otherwise the first tab holding the window wins.
  if (window == kNoWindow) return kNoTab;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].window == window) return static_cast<int>(i);
  return kNoTab;
}

void TabBarModel::InsertAt(int index, TabItem item) {
  // index must lie in 0..Count(); AddTab clamps it before calling.
  items_.insert(items_.begin() + index, std::move(item));
  if (listener_) listener_->OnTabInserted(index);
}

int TabBarModel::AddTab(WindowId window, TabInsertion where, std::optional<std::string_view> title) {
  if (window == kNoWindow) return kNoTab;
  // A window that already has a tab is not added twice; its index is returned and nothing else
  // changes.
  if (const int existing = FindTabOfWindow(window); existing >= 0) return existing;

  // long long keeps index + 1 from overflowing for a huge where.index.
  long long pos = Count();
  switch (where.kind) {
    case TabInsertion::Kind::AtEnd: break;
    // With nothing selected, CurrentTab() is -1, so the tab goes to the front.
    case TabInsertion::Kind::AfterSelected: pos = static_cast<long long>(CurrentTab()) + 1; break;
    case TabInsertion::Kind::AfterIndex: pos = static_cast<long long>(where.index) + 1; break;
  }
  ++tabsEverAdded_;
  const WindowId remembered = selected_;
  // AfterIndex 9 with 3 tabs clamps to 3, the end; a negative position clamps to 0.
  pos = std::clamp<long long>(pos, 0, Count());

  // Without a title, the tab shows the blank-page text.
  const std::string text = title ? std::string(*title) : texts_.GetString(messages::kBlank);
  TabItem item;
  item.window = window;
  item.title = text;
  item.text = ShownText(item);
  const int index = static_cast<int>(pos);
  InsertAt(index, std::move(item));

  // The selection follows its tab, so the tab selected before stays selected
  // even when the new one went in front of it.
  if (host_.IsActiveWindow(window)) selected_ = window;
  else selected_ = remembered;
  // Notified even when the selected window is unchanged, since its index may have shifted.
  if (listener_) listener_->OnSelectionChanged(CurrentTab());

  PostRelayout(true);
  // Only when the bar holds one or two tabs after the insert are the system buttons refreshed
  // later, and only if the model still exists.
  if (Count() <= 2) {
    std::weak_ptr<TabBarModel*> alive = alive_;
    poster_.Post([alive] {
      if (auto model = alive.lock(); model && *model) (*model)->host_.UpdateSystemButtons();
    });
  }
  tabsChanged_ = true;
  return index;
}

bool TabBarModel::RemoveTab(int index) {
  if (!Item(index)) return false;
  const WindowId window = items_[static_cast<size_t>(index)].window;
  items_.erase(items_.begin() + index);
  // Removing the selected tab leaves nothing selected, so CurrentTab() becomes -1.
  if (selected_ == window) selected_ = kNoWindow;
  if (dragWindow_ == window) dragWindow_ = kNoWindow;
  if (listener_) {
    listener_->OnTabRemoved(index);
    listener_->OnSelectionChanged(CurrentTab());
  }
  // Widths are recomputed only when automatic tab width is on.
  PostRelayout(options_.autoTabWidth != 0);
  PostRefreshTips();
  tabsChanged_ = true;
  return true;
}

bool TabBarModel::RemoveTabOfWindow(WindowId window) { return RemoveTab(FindTabOfWindow(window)); }

bool TabBarModel::MoveTab(int from, int to) {
  // Both indices must name existing tabs, and to is the position after the erase: from 0 to 2 in 3
  // tabs puts the tab last.
  if (!Item(from) || !Item(to) || from == to) return false;
  TabItem item = std::move(items_[static_cast<size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
  if (listener_) {
    listener_->OnTabMoved(from, to);
    listener_->OnSelectionChanged(CurrentTab());
  }
  PostRefreshTips();
  // The order is the saved window list's order.
  tabsChanged_ = true;
  return true;
}

void TabBarModel::SetTabText(int index, std::string_view title) {
  // A tab without a window keeps its text.
  if (!Item(index) || items_[static_cast<size_t>(index)].window == kNoWindow) return;
  TabItem& item = items_[static_cast<size_t>(index)];
  item.title = std::string(title);
  item.text = ShownText(item);
  if (listener_) listener_->OnTabTextChanged(index);
}

void TabBarModel::MarkPrivate(int index) {
  if (!Item(index) || items_[static_cast<size_t>(index)].privateWindow) return;
  TabItem& item = items_[static_cast<size_t>(index)];
  item.privateWindow = true;
  item.text = ShownText(item);
  if (listener_) listener_->OnTabTextChanged(index);
}

std::string TabBarModel::ShownText(const TabItem& item) const {
  // The title is cut to the tabSize option first, so the private mark is never cut off.
  std::string text = CutTabTitle(item.title, options_.tabSize);
  if (item.privateWindow) text = texts_.GetString(messages::kPrivateMark) + " " + text;
  return text;
}

int TabBarModel::SetTabIcon(int index, int image) {
  if (!Item(index)) return kNoTab;
  TabItem& item = items_[static_cast<size_t>(index)];
  // A missing tab gives kNoTab. An invalid image, or a tab without a window, leaves the tab as it
  // is and returns its current image.
  if (!IsValidTabImage(image) || item.window == kNoWindow) return item.image;
  if (item.image != image) {
    item.image = image;
    if (listener_) listener_->OnTabImageChanged(index);
  }
  return item.image;
}

std::string TabBarModel::TabTooltip(int index) const {
  const TabItem* item = Item(index);
  if (!item) return {};
  // Only the first tab's tooltip is cut to kFirstTabTipChars.
  if (index == 0) return CutToCharacters(item->title, kFirstTabTipChars);
  return item->title;
}

int TabBarModel::CurrentTab() const {
  const int index = FindTabOfWindow(selected_);
  return index >= 0 ? index : -1;
}

// A selected window that no longer has a tab counts as none.
WindowId TabBarModel::CurrentWindow() const { return CurrentTab() >= 0 ? selected_ : kNoWindow; }

void TabBarModel::Select(int index, bool notify) {
  const WindowId window = WindowAt(index);
  if (window == kNoWindow) return;
  // The listener hears only real changes, and only when notify is set.
  const bool changed = window != selected_;
  selected_ = window;
  if (notify && changed && listener_) listener_->OnSelectionChanged(index);
}

void TabBarModel::SelectTab(int index) { Select(index, true); }

void TabBarModel::RelayoutTabs(bool recomputeWidths) {
  if (!listener_) return;
  TabBarGeometry g = listener_->Geometry();
  // A first-tab height of 0 from the geometry falls back to the default height.
  const int height = g.firstTabHeight != 0 ? g.firstTabHeight : kDefaultTabHeight;
  if (options_.autoTabWidth != 0 && recomputeWidths) {
    const int width =
        AutoTabWidth(g.barWidth, Count(), flatButtons_, options_.maxTabWidth, options_.minTabWidth);
    // A new fixed size is pushed when the width differs from either the first tab's width or the
    // last fixed width. The geometry is then read again, because the row count may have changed.
    if (width != g.firstTabWidth || width != fixedWidth_) {
      fixedWidth_ = width;
      fixedHeight_ = height;
      listener_->OnFixedTabSize(width, height);
      g = listener_->Geometry();
    }
  }
  // The row count is never below 1.
  const int rows = std::max(1, g.rowCount);
  if (rows != rowCount_) {
    rowCount_ = rows;
    listener_->OnRowCountChanged(rows);
  }
}

void TabBarModel::PostRelayout(bool recomputeWidths) {
  // Width recomputation requests are OR'd while a post is pending, so the single run does the
  // broadest requested work. The flags are cleared before RelayoutTabs runs so that it can post
  // again.
  layoutRecompute_ = layoutRecompute_ || recomputeWidths;
  if (layoutPosted_) return;
  layoutPosted_ = true;
  std::weak_ptr<TabBarModel*> alive = alive_;
  poster_.Post([alive] {
    auto model = alive.lock();
    if (!model || !*model) return;
    TabBarModel& m = **model;
    const bool recompute = m.layoutRecompute_;
    m.layoutPosted_ = false;
    m.layoutRecompute_ = false;
    m.RelayoutTabs(recompute);
  });
}

void TabBarModel::RefreshTabTips() {
  if (!listener_) return;
  // Walks from the last tab down to tab 1; tab 0 is not refreshed here.
  for (int i = Count() - 1; i >= 1; --i)
    if (items_[static_cast<size_t>(i)].window != kNoWindow) listener_->OnTabTooltipChanged(i);
}

void TabBarModel::PostRefreshTips() {
  if (tipsPosted_) return;
  tipsPosted_ = true;
  std::weak_ptr<TabBarModel*> alive = alive_;
  poster_.Post([alive] {
    auto model = alive.lock();
    if (!model || !*model) return;
    (*model)->tipsPosted_ = false;
    (*model)->RefreshTabTips();
  });
}

TabBarStyle TabBarModel::Style() const {
  TabBarStyle s;
  s.tabsAtTop = tabsAtTop_;
  s.flatButtons = flatButtons_;
  s.fixedWidth = options_.autoTabWidth != 0;
  s.multiLine = options_.multiRowTabs != 0;
  return s;
}

bool TabBarModel::QuickCloseEnabled() const { return options_.tabCloseButton != 0; }

void TabBarModel::SetPaintStyle(const TabPaintStyle& style) {
  paintStyle_ = style;
  if (listener_) listener_->OnStyleChanged();
}

void TabBarModel::OnOptionsChanged(bool skinSelected) {
  // A selected skin keeps its own paint style.
  if (!skinSelected) paintStyle_ = TabPaintStyleFromOptions(options_, flatButtons_);
  // With automatic width off, any fixed size is forgotten.
  if (options_.autoTabWidth == 0) fixedWidth_ = fixedHeight_ = 0;
  if (listener_) listener_->OnStyleChanged();
  PostRelayout(true);
}

void TabBarModel::SetTabsAtTop(bool atTop) {
  if (tabsAtTop_ == atTop) return;
  tabsAtTop_ = atTop;
  if (listener_) listener_->OnStyleChanged();
  PostRelayout(true);
}

void TabBarModel::OnTabClicked(int index) {
  const WindowId window = WindowAt(index);
  if (window == kNoWindow) return;
  Select(index, true);
  host_.ActivateWindowFromTab(window, index);
}

TabClickDecision TabBarModel::OnMouseAction(TabMouse mouse, int hitIndex, bool ctrl, bool overQuickClose) {
  // The quick-close area is ignored while a tab is being dragged.
  const bool quickCloseArea = overQuickClose && !Dragging();
  TabClickDecision d = DecideTabClick(mouse, hitIndex, ctrl, quickCloseArea, TabClickSettingsFrom(options_));
  if (d.kind == TabClickKind::None) return d;
  d.window = WindowAt(d.tabIndex);
  // A decision whose tab index holds no window becomes no action.
  if (d.window == kNoWindow) return TabClickDecision{};
  if (d.kind == TabClickKind::Command) host_.RunTabCommand(d.window, d.commandId);
  else menuWindow_ = d.window;
  return d;
}

void TabBarModel::BeginDrag(int hitIndex) {
  if (Dragging()) return;
  // A hit that misses every tab stores kNoWindow.
  dragWindow_ = WindowAt(hitIndex);
}

bool TabBarModel::DragCursorAt(int hitIndex) const {
  if (!Dragging()) return false;
  const WindowId over = WindowAt(hitIndex);
  return over != kNoWindow && over != dragWindow_;
}

bool TabBarModel::EndDrag(int hitIndex) {
  if (!Dragging()) return false;
  const WindowId dragged = dragWindow_;
  dragWindow_ = kNoWindow;
  const int from = FindTabOfWindow(dragged);
  // The drag ends in every case, but dropping on its own tab, on empty space, or after the dragged
  // tab is gone moves nothing.
  if (from < 0 || WindowAt(hitIndex) == kNoWindow || hitIndex == from) return false;
  return MoveTab(from, hitIndex);
}

// A menu window that no longer has a tab gives kNoWindow.
WindowId TabBarModel::MenuWindow() const { return FindTabOfWindow(menuWindow_) >= 0 ? menuWindow_ : kNoWindow; }

int TabBarModel::MenuTabIndex() const { return FindTabOfWindow(menuWindow_); }

commands::Menu TabBarModel::TabMenu() const {
  commands::Menu menu = commands::TabMenu(tabsAtTop_);
  // The menu is built for the tab position and then translated from the language pack's tab-menu
  // section.
  texts_.TranslateMenu(menu, commands::kTabMenuSection);
  return menu;
}

}  // namespace tavi::windows
