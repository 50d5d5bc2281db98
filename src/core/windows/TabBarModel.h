#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/MenuModel.h"
#include "windows/TabBarRules.h"
#include "windows/TabIcons.h"

namespace tavi::settings {
struct Options;
}
namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::platform {
class Poster;
}

namespace tavi::windows {

// One tab: the window it stands for, the window's whole title (the tool tip),
// the text shown (the title cut to "TabSize" bytes) and its state icon.
struct TabItem {
  WindowId window = kNoWindow;
  std::string title;
  std::string text;
  int image = kTabImageNone;
  bool privateWindow = false;  // the text starts with the private mark
};

// Styles of the bar. Flat buttons and the tab position are fixed when the
// bar is created; fixed width ("AutoTab") and several rows ("MultiLineTab")
// follow the options at once.
// Where AddTab puts a new tab.
struct TabInsertion {
  enum class Kind {
    AtEnd,          // after the last tab
    AfterSelected,  // right after the selected tab (first when none is)
    AfterIndex,     // right after the tab at `index` (-1: first)
  };
  Kind kind = Kind::AtEnd;
  int index = -1;

  static TabInsertion AtEnd() { return {Kind::AtEnd, -1}; }
  static TabInsertion AfterSelected() { return {Kind::AfterSelected, -1}; }
  static TabInsertion After(int index) { return {Kind::AfterIndex, index}; }
  bool operator==(const TabInsertion&) const = default;
};

struct TabBarStyle {
  bool tabsAtTop = false;    // "TabPos" 1
  bool flatButtons = false;  // "FBTab"
  bool fixedWidth = false;   // "AutoTab"
  bool multiLine = false;    // "MultiLineTab"
  // The tab shapes open towards the windows below the bar (flat buttons have
  // no direction).
  bool BottomShape() const { return !tabsAtTop && !flatButtons; }
  friend bool operator==(const TabBarStyle&, const TabBarStyle&) = default;
};

// What the widget reports of its current geometry for the layout pass.
struct TabBarGeometry {
  int barWidth = 0;
  int firstTabWidth = 0;   // 0 without tabs
  int firstTabHeight = 0;  // 0 without tabs
  int rowCount = 1;
};

// The widget that shows the bar. Every call comes after the model changed;
// the widget reads what it shows from the model.
class TabBarListener {
 public:
  virtual ~TabBarListener() = default;
  virtual void OnTabInserted(int index) = 0;
  virtual void OnTabRemoved(int index) = 0;
  virtual void OnTabMoved(int from, int to) = 0;
  // Text and tool tip of a tab.
  virtual void OnTabTextChanged(int index) = 0;
  virtual void OnTabImageChanged(int index) = 0;
  virtual void OnTabTooltipChanged(int index) = 0;
  // The selected tab (-1 none).
  virtual void OnSelectionChanged(int index) = 0;
  // Styles, painting colours or the quick-close switch changed.
  virtual void OnStyleChanged() = 0;
  // The layout fixed every tab's size ("AutoTab").
  virtual void OnFixedTabSize(int width, int height) = 0;
  // The number of rows changed: the frame around the bar lays itself out again.
  virtual void OnRowCountChanged(int rows) = 0;
  virtual TabBarGeometry Geometry() const = 0;
};

// The main frame's side of the tab bar.
class TabBarHost {
 public:
  virtual ~TabBarHost() = default;
  // Whether the window is the active one (a new tab of the active window is
  // selected).
  virtual bool IsActiveWindow(WindowId window) const = 0;
  // The user selected the tab at `index`: activate its window; a protected
  // one through a posted activation so that its password prompt comes after
  // the click. The tab is already selected; the activation must not select
  // it again.
  virtual void ActivateWindowFromTab(WindowId window, int index) = 0;
  // Run a command of a tab action on the window as the tab menu would:
  // 32774 close (close request, marked closing), 32815 toggle the lock,
  // 32777 / 32798 / 33025 posted to the window's view.
  virtual void RunTabCommand(WindowId window, int commandId) = 0;
  // Posted after an insertion leaves two tabs or fewer: the system-buttons
  // bar updates its buttons for the number of windows.
  virtual void UpdateSystemButtons() = 0;
};

// The tab control's model: the tabs in the order of the program's window
// list, the selection, the counters and flags of the main frame, and the
// decisions on the user's clicks and drags. The widget forwards input here
// and shows what the listener calls tell it.
class TabBarModel {
 public:
  // `options` is read live (the options dialog changes it); the tab position
  // and flat buttons are taken now.
  TabBarModel(const settings::Options& options, const chrome::LanguagePack& texts, platform::Poster& poster,
              TabBarHost& host);
  ~TabBarModel();
  TabBarModel(const TabBarModel&) = delete;
  TabBarModel& operator=(const TabBarModel&) = delete;

  void SetListener(TabBarListener* listener) { listener_ = listener; }

  // ---- Items ----
  int Count() const { return static_cast<int>(items_.size()); }
  const TabItem* Item(int index) const;
  WindowId WindowAt(int index) const;  // kNoWindow outside
  std::vector<WindowId> Windows() const;
  // The index of the window's tab, or kNoTab (-2).
  int FindTabOfWindow(WindowId window) const;

  // Inserts the window's tab where `where` says and returns its index. The
  // text is `title`, or "Blank" (message 131). The new tab is selected when
  // its window is the active one; otherwise the selection stays on the tab
  // that had it. Posts the layout and, with two tabs or fewer, the
  // system-buttons update; sets the tabs-changed flag. A window that already
  // has a tab keeps it (its index is returned); kNoWindow gets none (kNoTab).
  int AddTab(WindowId window, TabInsertion where, std::optional<std::string_view> title);

  // Deletes a tab (a window closed): the selection stays with its tab or
  // becomes none when the selected tab went; posts the layout (widths again
  // with "AutoTab") and the tool tip refresh; sets the tabs-changed flag.
  bool RemoveTab(int index);
  bool RemoveTabOfWindow(WindowId window);

  // Moves a tab to `to`, where it will be after the move. The selection stays
  // with its tab. Posts the tool tip refresh and sets the tabs-changed flag.
  bool MoveTab(int from, int to);

  // The tab text: `title` cut to "TabSize" bytes (never inside a UTF-8
  // character); the tool tip carries the whole title.
  void SetTabText(int index, std::string_view title);
  // Marks the tab of a private window: its text starts with "(Private)"
  // (message 2910) from now on.
  void MarkPrivate(int index);
  // Sets the state icon; returns the image now on the tab (unchanged for an
  // image outside -1..7), kNoTab when there is no such tab.
  int SetTabIcon(int index, int image);
  // The tool tip of a tab: the whole title; the first tab's is at most 79
  // characters.
  std::string TabTooltip(int index) const;

  // ---- Selection ----
  int CurrentTab() const;  // -1 when none
  WindowId CurrentWindow() const;
  // The program selects a tab (a window was activated another way). No
  // activation follows.
  void SelectTab(int index);

  // ---- Layout and tool tips (the posted messages) ----
  // Layout pass: with "AutoTab" and `recomputeWidths`, fixes every tab's
  // width by the width rule; then picks up the row count.
  void RelayoutTabs(bool recomputeWidths);
  // Posts a layout pass. Requests that arrive before it ran are one pass
  // (recomputing widths if any of them asked to).
  void PostRelayout(bool recomputeWidths);
  // Tool tips of every tab but the first, from the last tab down.
  void RefreshTabTips();
  void PostRefreshTips();
  int RowCount() const { return rowCount_; }
  int FixedTabWidth() const { return fixedWidth_; }  // 0 until a layout fixed it
  int FixedTabHeight() const { return fixedHeight_; }

  // ---- Counters and flags of the main frame ----
  int TabsEverAdded() const { return tabsEverAdded_; }
  bool TabsChanged() const { return tabsChanged_; }
  void ClearTabsChanged() { tabsChanged_ = false; }

  // ---- Styles and painting ----
  TabBarStyle Style() const;
  bool QuickCloseEnabled() const;
  const TabPaintStyle& PaintStyle() const { return paintStyle_; }
  // A skin's colours and mode.
  void SetPaintStyle(const TabPaintStyle& style);
  // The options changed (options dialog, no skin): colours, quick close,
  // fixed width, several rows; relays out the bar.
  void OnOptionsChanged(bool skinSelected);
  // The bar moved above (true) or below the windows: the tab shapes and the
  // tab menu follow; relays out the bar.
  void SetTabsAtTop(bool atTop);

  // ---- User input from the widget (hit indexes are -1 outside every tab) ----
  // The user clicked a tab: select it and activate its window.
  void OnTabClicked(int index);
  // Double left click, middle button down, right button up: runs the
  // configured action on the tab's window and returns the decision; for the
  // tab menu it remembers the tab (MenuWindow) and the widget opens the menu.
  TabClickDecision OnMouseAction(TabMouse mouse, int hitIndex, bool ctrl, bool overQuickClose);

  // Dragging a tab: left button down starts it on a tab; while it runs the
  // drag cursor shows over any other tab; left button up over another tab
  // moves the dragged tab there (the tab ends at the target's index).
  void BeginDrag(int hitIndex);
  bool Dragging() const { return dragWindow_ != kNoWindow; }
  bool DragCursorAt(int hitIndex) const;
  // Returns whether the tab moved.
  bool EndDrag(int hitIndex);
  void CancelDrag() { dragWindow_ = kNoWindow; }

  // ---- Tab menu ----
  // The window whose tab the tab menu was last opened for; the tab-menu
  // commands act on it. kNoWindow when none (or it has closed).
  WindowId MenuWindow() const;
  int MenuTabIndex() const;  // kNoTab when none
  // Menu 140 with its language-pack texts ("MENU_RTAB"); "&Close" first with
  // the tabs at the top.
  commands::Menu TabMenu() const;

 private:
  void InsertAt(int index, TabItem item);
  // What the tab shows for its title: cut to "TabSize", after the private mark.
  std::string ShownText(const TabItem& item) const;
  void Select(int index, bool notify);

  const settings::Options& options_;
  const chrome::LanguagePack& texts_;
  platform::Poster& poster_;
  TabBarHost& host_;
  TabBarListener* listener_ = nullptr;

  bool tabsAtTop_;
  bool flatButtons_;
  std::vector<TabItem> items_;
  WindowId selected_ = kNoWindow;
  int tabsEverAdded_ = 0;
  bool tabsChanged_ = false;
  int rowCount_ = 1;
  int fixedWidth_ = 0;
  int fixedHeight_ = 0;
  TabPaintStyle paintStyle_;

  WindowId dragWindow_ = kNoWindow;
  WindowId menuWindow_ = kNoWindow;

  // Pending posted passes; a posted task finds the model through `alive_`
  // and does nothing once the model is gone.
  bool layoutPosted_ = false;
  bool layoutRecompute_ = false;
  bool tipsPosted_ = false;
  std::shared_ptr<TabBarModel*> alive_;
};

}  // namespace tavi::windows
