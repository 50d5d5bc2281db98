#pragma once
#include <QCursor>
#include <QTabBar>
#include <vector>

#include "TabIconStrip.h"
#include "windows/TabBarModel.h"

class QToolButton;

namespace tavi::qt {

// The tab bar: shows a windows::TabBarModel and forwards the user's input to
// it. Items are laid out and painted here rather than by QTabBar, because the
// bar can wrap its tabs into several rows ("MultiLineTab"), which QTabBar
// cannot: the QTabBar base keeps the tabs (text, tool tip, data = window id,
// current index, shape) for whoever asks it, and its own layout, scroll
// buttons and mouse handling are unused. Rows fill from the left in tab
// order, the first row at the top, and stay where they are when a tab is
// selected. A single row that does not fit scrolls with two arrow buttons at
// its right end.
//
// Placement is the owner's: the bar is as wide as it is given and as high as
// its rows need (height-for-width, so a box layout follows the row count).
// The tab shapes open downwards (QTabBar::RoundedNorth) with the tabs at the
// top and upwards (RoundedSouth) at the bottom; flat buttons have no
// direction.
class TabBarWidget : public QTabBar, public windows::TabBarListener {
  Q_OBJECT

 public:
  explicit TabBarWidget(windows::TabBarModel& model, QWidget* parent = nullptr);
  ~TabBarWidget() override;

  // A skin's icon strip, or the built-in one.
  void setIconStrip(const TabIconStrip& strip);
  const TabIconStrip& iconStrip() const { return icons_; }

  // The tab under a point (widget coordinates), -1 outside every tab.
  int hitTest(const QPoint& pos) const;
  // A tab's rectangle; empty for a tab scrolled out of a single row.
  QRect itemRect(int index) const;
  int rowCount() const { return rows_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  // windows::TabBarListener
  void OnTabInserted(int index) override;
  void OnTabRemoved(int index) override;
  void OnTabMoved(int from, int to) override;
  void OnTabTextChanged(int index) override;
  void OnTabImageChanged(int index) override;
  void OnTabTooltipChanged(int index) override;
  void OnSelectionChanged(int index) override;
  void OnStyleChanged() override;
  void OnFixedTabSize(int width, int height) override;
  void OnRowCountChanged(int rows) override;
  windows::TabBarGeometry Geometry() const override;

 signals:
  // A right click on a tab asks for the tab menu of that tab's window.
  void tabMenuRequested(quint64 window, const QPoint& globalPos);
  // The number of rows changed (the bar's height follows).
  void rowCountChanged(int rows);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  struct Layout {
    std::vector<QRect> rects;  // per tab; empty when scrolled away
    int rows = 1;
    int height = 0;
    bool overflow = false;  // a single row wider than the bar
  };

  Layout computeLayout(int width) const;
  void relayout();
  void rebuildFromModel();
  void ensureVisible(int index);
  void setHoverClose(int index);
  bool overQuickClose(int index, const QPoint& pos) const;

  int itemHeight() const;
  int naturalWidth(int index) const;
  QFont tabFont(bool active) const;
  QFont controlFont() const;

  void paintTab(QPainter& p, int index, const QRect& rect, bool active) const;
  void paintSystemShape(QPainter& p, int index, const QRect& rect, bool active) const;
  void paintItem(QPainter& p, int index, const QRect& rect, bool active, bool ownColours) const;
  void paintBorders(QPainter& p, int index, const QRect& rect, bool active) const;

  windows::TabBarModel& model_;
  TabIconStrip icons_;
  Layout layout_;
  int rows_ = 1;
  int firstVisible_ = 0;  // single row: the first tab shown
  int hoverTab_ = -1;
  int hoverCloseTab_ = -1;  // the tab whose quick-close icon shows
  QCursor normalCursor_;
  QToolButton* scrollLeft_ = nullptr;
  QToolButton* scrollRight_ = nullptr;
};

}  // namespace tavi::qt
