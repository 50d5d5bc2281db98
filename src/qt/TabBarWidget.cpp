/*
 * Draws and handles a tab bar on top of QTabBar while taking tab data, layout rules and click
 * decisions from a TabBarModel it listens to. QTabBar's own tab list is kept in step with the
 * model only for text, tooltip and data; the widget computes its own rectangles, either one row
 * with scroll buttons or several wrapped rows, and paints and hit-tests against them. Model
 * notifications, resizes and font or style changes all pass through relayout, which refreshes the
 * cached layout, the scroll buttons and the geometry. Mouse input becomes model calls for
 * selection, dragging, quick close and menus.
 */
#include "TabBarWidget.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <qdrawutil.h>

namespace tavi::qt {
namespace {

using windows::TabDrawMode;

constexpr int kOuterMargin = 2;   // between the tabs and the bar's outer edge
constexpr int kFlatGap = 4;       // between flat buttons, holding the separator
constexpr int kScrollButtonWidth = 18;

// Red is the low byte, green the next, blue the third, and the top byte is ignored; for example
// 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor FromColorRef(std::uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// TabRect has exclusive right and bottom edges while QRect's right() and bottom() are inclusive,
// hence the +1; QRect(0, 0, 10, 5) becomes {0, 0, 10, 5}.
windows::TabRect ToTabRect(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
QRect ToQRect(const windows::TabRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

TabBarWidget::TabBarWidget(windows::TabBarModel& model, QWidget* parent) : QTabBar(parent), model_(model) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  // QTabBar's own scrolling, eliding and expanding are turned off because the widget lays out and
  // elides tabs itself.
  setUsesScrollButtons(false);
  setDrawBase(false);
  setExpanding(false);
  setElideMode(Qt::ElideNone);
  setMovable(false);
  // Width is left to the parent while the height follows heightForWidth, which changes with the
  // number of rows.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);

  scrollLeft_ = new QToolButton(this);
  scrollLeft_->setArrowType(Qt::LeftArrow);
  scrollLeft_->setAutoRepeat(true);
  scrollLeft_->setFocusPolicy(Qt::NoFocus);
  scrollRight_ = new QToolButton(this);
  scrollRight_->setArrowType(Qt::RightArrow);
  scrollRight_->setAutoRepeat(true);
  scrollRight_->setFocusPolicy(Qt::NoFocus);
  connect(scrollLeft_, &QToolButton::clicked, this, [this] {
    // Stops at the first tab.
    if (firstVisible_ > 0) {
      --firstVisible_;
      relayout();
    }
  });
  connect(scrollRight_, &QToolButton::clicked, this, [this] {
    // Moves only while the tabs overflow, and stops before the last tab so at least one tab stays
    // visible.
    if (layout_.overflow && firstVisible_ + 1 < model_.Count()) {
      ++firstVisible_;
      relayout();
    }
  });
  scrollLeft_->hide();
  scrollRight_->hide();

  // The model calls back into this widget from here on; the destructor detaches it so the model is
  // not left pointing at a destroyed widget.
  model_.SetListener(this);
  rebuildFromModel();
}

TabBarWidget::~TabBarWidget() { model_.SetListener(nullptr); }

void TabBarWidget::setIconStrip(const TabIconStrip& strip) {
  icons_ = strip;
  update();
}

void TabBarWidget::rebuildFromModel() {
  // Signals are blocked so rebuilding QTabBar's list does not report selection changes back to the
  // model.
  const QSignalBlocker block(this);
  while (count() > 0) removeTab(count() - 1);
  for (int i = 0; i < model_.Count(); ++i) {
    const windows::TabItem* item = model_.Item(i);
    insertTab(i, ToQString(item->text));
    setTabToolTip(i, ToQString(model_.TabTooltip(i)));
    setTabData(i, QVariant::fromValue<quint64>(item->window));
  }
  // Reapplying style and selection after the rebuild also lays the tabs out and scrolls the
  // current one into view.
  OnStyleChanged();
  OnSelectionChanged(model_.CurrentTab());
}

// ---- Layout ---------------------------------------------------------------

QFont TabBarWidget::tabFont(bool active) const {
  QFont f = font();
  // In None mode tabs use the widget font unchanged; otherwise the weights come from the paint
  // style's bold setting.
  if (model_.PaintStyle().mode == TabDrawMode::None) return f;
  const windows::TabFontWeights w = windows::TabFontWeightsFor(model_.PaintStyle().boldSelected);
  f.setWeight(static_cast<QFont::Weight>(active ? w.active : w.inactive));
  return f;
}

QFont TabBarWidget::controlFont() const {
  QFont f = font();
  if (model_.PaintStyle().mode == TabDrawMode::None) return f;
  f.setWeight(static_cast<QFont::Weight>(windows::TabFontWeightsFor(model_.PaintStyle().boldSelected).control));
  return f;
}

int TabBarWidget::itemHeight() const {
  const windows::TabPadding pad = windows::TabItemPadding(model_.Style().flatButtons);
  const int content = std::max(QFontMetrics(controlFont()).height(), TabIconStrip::kIconSize);
  // The taller of text and icon, plus vertical padding on both sides and 2 px; a 16 px content
  // height with padding 3 gives 16 + 6 + 2 = 24.
  return content + 2 * pad.y + 2;
}

int TabBarWidget::naturalWidth(int index) const {
  const windows::TabBarStyle bar = model_.Style();
  // A fixed width from the model replaces every tab's measured width, but only when it is
  // positive.
  if (bar.fixedWidth && model_.FixedTabWidth() > 0) return model_.FixedTabWidth();
  const windows::TabItem* item = model_.Item(index);
  if (!item) return 0;
  const windows::TabPadding pad = windows::TabItemPadding(bar.flatButtons);
  const int text = QFontMetrics(controlFont()).horizontalAdvance(ToQString(item->text));
  const int icon = item->image >= 0 ? 16 : 0;
  // Text width, 16 px for an image, 6 px and padding on both sides; 50 px of text with an icon and
  // padding 4 gives 50 + 16 + 6 + 8 = 80.
  return text + icon + 6 + 2 * pad.x;
}

TabBarWidget::Layout TabBarWidget::computeLayout(int width) const {
  Layout out;
  const windows::TabBarStyle bar = model_.Style();
  const int n = model_.Count();
  const int h = itemHeight();
  const int gap = bar.flatButtons ? kFlatGap : 0;
  const int top = bar.tabsAtTop ? kOuterMargin : 0;
  out.rects.resize(static_cast<size_t>(n));

  if (bar.multiLine) {
    int x = 0, row = 0;
    for (int i = 0; i < n; ++i) {
      const int w = naturalWidth(i);
      // Wraps when the tab would pass the width, but a row's first tab is always placed, even if
      // wider than the bar.
      if (x > 0 && x + w > width) {
        ++row;
        x = 0;
      }
      out.rects[static_cast<size_t>(i)] = QRect(x, top + row * h, w, h);
      x += w + gap;
    }
    out.rows = row + 1;
  } else {
    int total = 0;
    for (int i = 0; i < n; ++i) total += naturalWidth(i) + (i ? gap : 0);
    // Overflow needs at least two tabs, so a lone tab wider than the bar shows no scroll buttons.
    out.overflow = total > width && n > 1;
    // Tabs before the first visible one keep empty rectangles, which is how hidden tabs are
    // skipped by painting and hit-testing.
    const int first = out.overflow ? std::clamp(firstVisible_, 0, n - 1) : 0;
    int x = 0;
    for (int i = first; i < n; ++i) {
      const int w = naturalWidth(i);
      out.rects[static_cast<size_t>(i)] = QRect(x, top, w, h);
      x += w + gap;
    }
    out.rows = 1;
  }

  std::vector<windows::TabRect> items;
  for (const QRect& r : out.rects)
    if (!r.isEmpty()) items.push_back(ToTabRect(r));
  // With no visible tabs the bar keeps one row's height plus a pixel.
  const int tabsHeight = items.empty() ? h + 1 : windows::TabBarHeight(items);
  out.height = tabsHeight + kOuterMargin;
  return out;
}

void TabBarWidget::relayout() {
  // The old height is kept so updateGeometry runs only when the height changed, letting the parent
  // resize the bar.
  const int oldHeight = layout_.height;
  layout_ = computeLayout(width());
  rows_ = layout_.rows;
  const bool scroll = layout_.overflow;
  scrollLeft_->setVisible(scroll);
  scrollRight_->setVisible(scroll);
  if (scroll) {
    const int h = itemHeight();
    const int y = model_.Style().tabsAtTop ? kOuterMargin : 0;
    // The two scroll buttons sit side by side at the right edge, 36 px in all, level with the
    // single row.
    scrollRight_->setGeometry(width() - kScrollButtonWidth, y, kScrollButtonWidth, h);
    scrollLeft_->setGeometry(width() - 2 * kScrollButtonWidth, y, kScrollButtonWidth, h);
    scrollLeft_->setEnabled(firstVisible_ > 0);
    scrollRight_->setEnabled(firstVisible_ + 1 < model_.Count());
    scrollLeft_->raise();
    scrollRight_->raise();
  }
  if (layout_.height != oldHeight) updateGeometry();
  update();
}

void TabBarWidget::ensureVisible(int index) {
  // Multi-row bars show every tab and a negative index means no selection, so neither scrolls.
  if (model_.Style().multiLine || index < 0) return;
  if (index < firstVisible_) {
    // A tab left of the first visible one simply becomes the first.
    firstVisible_ = index;
  } else {
    // Scroll right until the tab's right edge is inside the space left of the buttons.
    for (;;) {
      Layout l = computeLayout(width());
      if (!l.overflow || index >= static_cast<int>(l.rects.size())) break;
      const QRect r = l.rects[static_cast<size_t>(index)];
      // Stops once the tab ends left of the scroll buttons or has itself become the first visible
      // tab, so a tab wider than the free space still ends the loop.
      if (r.right() < width() - 2 * kScrollButtonWidth || firstVisible_ >= index) break;
      ++firstVisible_;
    }
  }
  relayout();
}

QSize TabBarWidget::sizeHint() const {
  int total = 0;
  for (int i = 0; i < model_.Count(); ++i) total += naturalWidth(i);
  // Width is the sum of natural widths without gaps, at least 100; height is computed for the
  // current width, or for that width while the widget has none.
  return QSize(std::max(total, 100), heightForWidth(width() > 0 ? width() : std::max(total, 100)));
}

// The minimum is a single row, whatever the current row count.
QSize TabBarWidget::minimumSizeHint() const { return QSize(0, itemHeight() + 1 + kOuterMargin); }

int TabBarWidget::heightForWidth(int width) const { return computeLayout(width).height; }

int TabBarWidget::hitTest(const QPoint& pos) const {
  // Points over the scroll buttons never hit a tab, even one drawn beneath them.
  if (layout_.overflow && pos.x() >= width() - 2 * kScrollButtonWidth) return -1;
  // Hidden tabs have empty rectangles, which contain no point.
  for (size_t i = 0; i < layout_.rects.size(); ++i)
    if (layout_.rects[i].contains(pos)) return static_cast<int>(i);
  return -1;
}

QRect TabBarWidget::itemRect(int index) const {
  if (index < 0 || index >= static_cast<int>(layout_.rects.size())) return {};
  return layout_.rects[static_cast<size_t>(index)];
}

// ---- Listener -------------------------------------------------------------

void TabBarWidget::OnTabInserted(int index) {
  const windows::TabItem* item = model_.Item(index);
  const QSignalBlocker block(this);
  insertTab(index, ToQString(item->text));
  setTabToolTip(index, ToQString(model_.TabTooltip(index)));
  setTabData(index, QVariant::fromValue<quint64>(item->window));
  // A close hover at or after the insertion point would now name a shifted tab, so it is dropped.
  if (hoverCloseTab_ >= index) hoverCloseTab_ = -1;
  relayout();
}

void TabBarWidget::OnTabRemoved(int index) {
  const QSignalBlocker block(this);
  removeTab(index);
  hoverCloseTab_ = -1;
  hoverTab_ = -1;
  // Keeps the first visible tab within the new count; with no tabs left it becomes 0.
  firstVisible_ = std::clamp(firstVisible_, 0, std::max(0, model_.Count() - 1));
  relayout();
}

void TabBarWidget::OnTabMoved(int from, int to) {
  const QSignalBlocker block(this);
  moveTab(from, to);
  hoverCloseTab_ = -1;
  relayout();
}

void TabBarWidget::OnTabTextChanged(int index) {
  setTabText(index, ToQString(model_.Item(index)->text));
  setTabToolTip(index, ToQString(model_.TabTooltip(index)));
  relayout();
}

// With a positive fixed width the tab's size cannot change, so only its area, widened by 2 px, is
// repainted.
void TabBarWidget::OnTabImageChanged(int index) {
  // Without a fixed width the icon takes room.
  if (model_.Style().fixedWidth && model_.FixedTabWidth() > 0) update(itemRect(index).adjusted(-2, -2, 2, 2));
  else relayout();
}

void TabBarWidget::OnTabTooltipChanged(int index) { setTabToolTip(index, ToQString(model_.TabTooltip(index))); }

void TabBarWidget::OnSelectionChanged(int index) {
  // Only a valid, different index is pushed to QTabBar, with signals blocked so the change is not
  // reported back to the model.
  if (index >= 0 && index < count() && index != currentIndex()) {
    const QSignalBlocker block(this);
    setCurrentIndex(index);
  }
  ensureVisible(index);
  update();
}

void TabBarWidget::OnStyleChanged() {
  setShape(model_.Style().BottomShape() ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
  if (!model_.QuickCloseEnabled()) hoverCloseTab_ = -1;
  // A multi-row layout shows every tab, so the scroll offset is reset.
  if (model_.Style().multiLine) firstVisible_ = 0;
  relayout();
  updateGeometry();
}

void TabBarWidget::OnFixedTabSize(int, int) { relayout(); }

void TabBarWidget::OnRowCountChanged(int rows) {
  updateGeometry();
  // The row count is forwarded so connected widgets can react to the bar's change in height.
  emit rowCountChanged(rows);
}

windows::TabBarGeometry TabBarWidget::Geometry() const {
  windows::TabBarGeometry g;
  g.barWidth = width();
  const Layout l = computeLayout(width());
  if (!l.rects.empty()) {
    // The first tab's natural width and the row height are reported even when that tab is scrolled
    // out of view.
    g.firstTabWidth = naturalWidth(0);
    g.firstTabHeight = itemHeight();
  }
  g.rowCount = l.rows;
  return g;
}

// ---- Painting -------------------------------------------------------------

void TabBarWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const windows::TabBarStyle bar = model_.Style();
  const windows::TabPaintStyle& paint = model_.PaintStyle();
  const int current = model_.CurrentTab();
  const bool atTop = bar.tabsAtTop;

  // In All mode the widget paints everything in the model's colours, unselected tabs from last to
  // first and the current one last, each in a rectangle the model adjusts for selection and edge.
  if (paint.mode == TabDrawMode::All) {
    p.fillRect(rect(), FromColorRef(paint.mainBk));
    for (int i = model_.Count() - 1; i >= 0; --i) {
      if (i == current || itemRect(i).isEmpty()) continue;
      paintTab(p, i, ToQRect(windows::AllModeItemRect(ToTabRect(itemRect(i)), false, atTop)), false);
    }
    if (current >= 0 && !itemRect(current).isEmpty())
      paintTab(p, current, ToQRect(windows::AllModeItemRect(ToTabRect(itemRect(current)), true, atTop)), true);
    return;
  }

  if (!bar.flatButtons) {
    // The line that joins the tabs to the windows' area.
    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = shape();
    // The base line lies along the edge facing the windows: the bottom two pixels when tabs are at
    // the top, the top two otherwise.
    const int lineY = atTop ? height() - 1 : 0;
    base.rect = QRect(0, atTop ? lineY - 1 : lineY, width(), 2);
    // Passing the selected tab lets the style leave a gap under it.
    if (current >= 0) base.selectedTabRect = itemRect(current);
    base.tabBarRect = rect();
    style()->drawPrimitive(QStyle::PE_FrameTabBarBase, &base, &p, this);
  }
  // Unselected tabs first, so the selected one overlaps its neighbours.
  for (int i = 0; i < model_.Count(); ++i)
    if (i != current && !itemRect(i).isEmpty()) paintTab(p, i, itemRect(i), false);
  if (current >= 0 && !itemRect(current).isEmpty()) paintTab(p, current, itemRect(current), true);
}

void TabBarWidget::paintTab(QPainter& p, int index, const QRect& rect, bool active) const {
  const windows::TabPaintStyle& paint = model_.PaintStyle();
  // Styles may paint a selected tab beyond its rectangle (to cover the base
  // line); with several rows that would cover the next row.
  p.save();
  p.setClipRect(rect.adjusted(-2, -2, 2, 2));
  if (paint.mode == TabDrawMode::All) {
    p.fillRect(rect, FromColorRef(active ? paint.selectedBk : paint.unselectedBk));
    paintBorders(p, index, rect, active);
    paintItem(p, index, rect, active, true);
  } else {
    paintSystemShape(p, index, rect, active);
    paintItem(p, index, rect, active, paint.mode == TabDrawMode::Tab);
  }
  // The close glyph shows only on the tab under the cursor and not while dragging; its area comes
  // from the layout rectangle, not the adjusted one passed in, so it matches overQuickClose.
  if (index == hoverCloseTab_ && model_.QuickCloseEnabled() && !model_.Dragging()) {
    const QRect area = ToQRect(windows::QuickCloseArea(ToTabRect(itemRect(index))));
    icons_.closeIcon().paint(&p, area);
  }
  p.restore();
}

void TabBarWidget::paintSystemShape(QPainter& p, int index, const QRect& rect, bool active) const {
  const windows::TabBarStyle bar = model_.Style();
  if (bar.flatButtons) {
    if (active) {
      // The selected flat button is drawn sunken on a midlight fill, a hovered one raised, and the
      // others with no frame.
      qDrawShadePanel(&p, rect, palette(), true, 1, &palette().brush(QPalette::Midlight));
    } else if (index == hoverTab_) {
      qDrawShadePanel(&p, rect, palette(), false, 1, nullptr);
    }
    // Flat separator right of every button.
    const int x = rect.right() + kFlatGap / 2;
    // With the 4 px gap the dark and light lines fall one and two pixels right of the button's
    // right edge.
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(x - 1, rect.top() + 3, x - 1, rect.bottom() - 3);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(x, rect.top() + 3, x, rect.bottom() - 3);
    return;
  }
  QStyleOptionTab opt;
  opt.initFrom(this);
  opt.rect = rect;
  opt.shape = shape();
  // The widget-wide focus and hover states are cleared so only the tab under the cursor is drawn
  // as hovered.
  opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  if (active) opt.state |= QStyle::State_Selected;
  if (index == hoverTab_) opt.state |= QStyle::State_MouseOver;
  // Position within its row.
  const bool startsRow = index == 0 || itemRect(index - 1).isEmpty() || itemRect(index - 1).top() != rect.top();
  const bool endsRow = index + 1 >= model_.Count() || itemRect(index + 1).top() != rect.top();
  opt.position = startsRow && endsRow ? QStyleOptionTab::OnlyOneTab
                 : startsRow          ? QStyleOptionTab::Beginning
                 : endsRow            ? QStyleOptionTab::End
                                      : QStyleOptionTab::Middle;
  const int current = model_.CurrentTab();
  // A selected neighbour only counts when it is on the same row.
  if (current == index + 1 && !endsRow) opt.selectedPosition = QStyleOptionTab::NextIsSelected;
  else if (current == index - 1 && !startsRow) opt.selectedPosition = QStyleOptionTab::PreviousIsSelected;
  else opt.selectedPosition = QStyleOptionTab::NotAdjacent;
  // Styles flip South tabs about the rectangle's height as if it started at
  // y = 0 (true for one row only), so draw each shape from the origin.
  p.save();
  p.translate(0, rect.top());
  opt.rect.moveTop(0);
  style()->drawControl(QStyle::CE_TabBarTabShape, &opt, &p, this);
  p.restore();
}

void TabBarWidget::paintBorders(QPainter& p, int index, const QRect& rect, bool active) const {
  const windows::TabPaintStyle& paint = model_.PaintStyle();
  const windows::TabBorders& b = active ? paint.activeBorders : paint.inactiveBorders;
  // A zero or negative width draws no borders.
  if (b.width <= 0) return;
  // Active tabs get all four sides; inactive ones take theirs from the model's rule, which depends
  // on where the current tab is.
  windows::TabBorderSides sides{true, true, true, true};
  if (!active) sides = windows::InactiveTabBorderSides(index, model_.CurrentTab());
  const int w = b.width;
  if (sides.top) p.fillRect(QRect(rect.left(), rect.top(), rect.width(), w), FromColorRef(b.top));
  // QRect's bottom() is inclusive, hence the +1; with w = 2 on a tab spanning rows 0 to 23 this
  // fills rows 22 and 23.
  if (sides.bottom) p.fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), FromColorRef(b.bottom));
  if (sides.left) p.fillRect(QRect(rect.left(), rect.top(), w, rect.height()), FromColorRef(b.left));
  // The right border runs below the top border.
  if (sides.right)
    p.fillRect(QRect(rect.right() - w + 1, rect.top() + (sides.top ? w : 0), w, rect.height() - (sides.top ? w : 0)),
               FromColorRef(b.right));
}

void TabBarWidget::paintItem(QPainter& p, int index, const QRect& rect, bool active, bool ownColours) const {
  const windows::TabItem* item = model_.Item(index);
  if (!item) return;
  const windows::TabPaintStyle& paint = model_.PaintStyle();
  const windows::TabBarStyle bar = model_.Style();

  // The item's own area inside the system-drawn frame.
  QRect inner = rect;
  // Outside All mode the content is inset from the style's frame, and a selected tab less than an
  // unselected one, for example 2 px against 4 px at the top.
  if (model_.PaintStyle().mode != TabDrawMode::All) {
    if (bar.flatButtons) inner = rect.adjusted(2, 2, -2, -2);
    else if (bar.tabsAtTop) inner = rect.adjusted(2, active ? 2 : 4, -2, active ? 0 : -1);
    else inner = rect.adjusted(2, active ? 0 : 1, -2, active ? -2 : -4);
  }
  if (ownColours && paint.mode == TabDrawMode::Tab)
    p.fillRect(inner, FromColorRef(active ? paint.selectedBk : paint.unselectedBk));

  const QIcon icon = icons_.icon(item->image);
  const windows::TabItemLayout place = windows::LayoutTabItem(ToTabRect(inner), !icon.isNull());
  if (!icon.isNull()) icon.paint(&p, ToQRect(place.icon));

  const QFont f = tabFont(active);
  const QFontMetrics fm(f);
  const QRect textRect = ToQRect(place.text);
  // The text is shortened to fit the text area, measured with the tab's own font, so a bold
  // selected tab elides against its wider bold width.
  const std::string shown = windows::ElideTabText(item->text, textRect.width(), [&fm](std::string_view s) {
    return fm.horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
  });
  QColor colour = palette().color(QPalette::WindowText);
  // In All and Tab modes the model's text colours replace the palette's.
  if (ownColours) colour = FromColorRef(active ? paint.selectedText : paint.unselectedText);
  p.setFont(f);
  p.setPen(colour);
  p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, ToQString(shown));
}

// ---- Input ----------------------------------------------------------------

bool TabBarWidget::event(QEvent* e) {
  // Tooltips use this widget's own hit test, and the event is always reported handled so QTabBar
  // does not show a tip of its own.
  if (e->type() == QEvent::ToolTip) {
    auto* he = static_cast<QHelpEvent*>(e);
    const int hit = hitTest(he->pos());
    const QString tip = hit >= 0 ? ToQString(model_.TabTooltip(hit)) : QString();
    if (tip.isEmpty()) {
      QToolTip::hideText();
      e->ignore();
    } else {
      // Passing the tab's rectangle keeps the tip up only while the cursor stays over that tab.
      QToolTip::showText(he->globalPos(), tip, this, itemRect(hit));
    }
    return true;
  }
  if (e->type() == QEvent::HoverMove || e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
    // QTabBar's own hover tracking uses its unused layout; ours is below.
    return QWidget::event(e);
  }
  return QTabBar::event(e);
}

void TabBarWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayout();
  model_.PostRelayout(true);
}

void TabBarWidget::changeEvent(QEvent* e) {
  QTabBar::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
    relayout();
    updateGeometry();
  }
}

bool TabBarWidget::overQuickClose(int index, const QPoint& pos) const {
  if (index < 0 || !model_.QuickCloseEnabled()) return false;
  // Uses the same helper and layout rectangle as painting, so the clickable area matches the drawn
  // glyph.
  return windows::QuickCloseArea(ToTabRect(itemRect(index))).contains(pos.x(), pos.y());
}

void TabBarWidget::setHoverClose(int index) {
  // Only the old and new tabs are repainted, and nothing when the index is unchanged.
  if (index == hoverCloseTab_) return;
  const int old = hoverCloseTab_;
  hoverCloseTab_ = index;
  if (old >= 0) update(itemRect(old));
  if (index >= 0) update(itemRect(index));
}

void TabBarWidget::mousePressEvent(QMouseEvent* e) {
  const int hit = hitTest(e->position().toPoint());
  if (e->button() == Qt::LeftButton) {
    // Left presses outside any tab do nothing.
    if (hit < 0) return;
    // Pressing the current tab does not notify the model again; it only starts a drag.
    if (hit != model_.CurrentTab()) model_.OnTabClicked(hit);
    // The click may have closed or moved tabs: look again.
    const int now = hitTest(e->position().toPoint());
    if (now >= 0 && !model_.Dragging()) {
      // The cursor is saved so move and release can restore it after showing the drag cursor.
      normalCursor_ = cursor();
      model_.BeginDrag(now);
    }
    setHoverClose(-1);
  } else if (e->button() == Qt::MiddleButton) {
    // A middle press reaches the model even outside any tab, with an index of -1.
    model_.OnMouseAction(windows::TabMouse::MiddleDown, hit, e->modifiers() & Qt::ControlModifier, false);
  }
  e->accept();
}

void TabBarWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const int hit = hitTest(pos);
  if (model_.Dragging()) {
    // During a drag the cursor shows whether the model would accept a drop here, and the close
    // hover is left unchanged.
    setCursor(model_.DragCursorAt(hit) ? QCursor(Qt::DragMoveCursor) : normalCursor_);
  } else {
    setHoverClose(overQuickClose(hit, pos) ? hit : -1);
  }
  if (hit != hoverTab_) {
    const int old = hoverTab_;
    hoverTab_ = hit;
    // Rectangles are grown by 2 px to cover what a tab may paint outside itself.
    if (old >= 0) update(itemRect(old).adjusted(-2, -2, 2, 2));
    if (hit >= 0) update(itemRect(hit).adjusted(-2, -2, 2, 2));
  }
  e->accept();
}

void TabBarWidget::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const int hit = hitTest(pos);
  if (e->button() == Qt::LeftButton) {
    if (model_.Dragging()) {
      setCursor(normalCursor_);
      // The drag ends at the tab under the release point, or -1 outside any tab.
      model_.EndDrag(hit);
    }
  } else if (e->button() == Qt::RightButton) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const windows::TabClickDecision d =
        model_.OnMouseAction(windows::TabMouse::RightUp, hit, ctrl, overQuickClose(hit, pos));
    // Only a TabMenu decision emits a signal, carrying the release point in screen coordinates;
    // other decisions emit nothing here.
    if (d.kind == windows::TabClickKind::TabMenu) emit tabMenuRequested(d.window, mapToGlobal(pos));
  }
  e->accept();
}

void TabBarWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    const int hit = hitTest(e->position().toPoint());
    // A double click cancels the drag its first press started before the model handles it.
    model_.CancelDrag();
    model_.OnMouseAction(windows::TabMouse::DoubleLeft, hit, e->modifiers() & Qt::ControlModifier, false);
  } else if (e->button() == Qt::MiddleButton) {
    // A quick second middle click is a second middle click.
    model_.OnMouseAction(windows::TabMouse::MiddleDown, hitTest(e->position().toPoint()),
                         e->modifiers() & Qt::ControlModifier, false);
  }
  e->accept();
}

void TabBarWidget::leaveEvent(QEvent* e) {
  setHoverClose(-1);
  if (hoverTab_ >= 0) {
    update(itemRect(hoverTab_).adjusted(-2, -2, 2, 2));
    hoverTab_ = -1;
  }
  QWidget::leaveEvent(e);
}

// Ignored wheel events go to the parent instead of switching tabs as QTabBar would.
void TabBarWidget::wheelEvent(QWheelEvent* e) { e->ignore(); }

void TabBarWidget::contextMenuEvent(QContextMenuEvent* e) {
  // The tab menu comes from the right button's release; nothing else opens here.
  e->accept();
}

}  // namespace tavi::qt
