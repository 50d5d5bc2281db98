/*
 * Builds the bars laid over the top of a page view and keeps them stacked. Each bar is a child of
 * the page and filters the page's events, so a page resize, or any bar being shown or hidden,
 * calls Place. Place walks the page's children and sets every shown bar end to end from the top,
 * at the page's full width. PopupBar adds two buttons and treats the close box as a third choice,
 * reporting all three through one chosen signal.
 */
#include "PageBars.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

#include "QtPlatform.h"

namespace tavi::qt {

PageBar::PageBar(QWidget* page) : QWidget(page) {
  // The bar is positioned by setGeometry over the page rather than in a layout, so it paints its
  // own pale background to hide the content beneath.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 244, 204));
  setPalette(pal);
  layout_ = new QHBoxLayout(this);
  layout_->setContentsMargins(8, 4, 4, 4);
  label_ = new QLabel;
  label_->setTextFormat(Qt::PlainText);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  close_ = new QToolButton;
  close_->setText(QStringLiteral("\u00d7"));
  layout_->addWidget(label_, 1);
  layout_->addWidget(close_);
  connect(close_, &QToolButton::clicked, this, [this] { emit closed(); });
  // Watching the page lets a page resize stretch every bar to the new width.
  page->installEventFilter(this);
}

QString PageBar::Text() const { return label_->text(); }
void PageBar::SetText(const QString& text) {
  label_->setText(text);
  label_->setToolTip(text);  // a long address is cut at the bar's end
}
void PageBar::ClickClose() { close_->click(); }

// Inserting at the close box's current index keeps the close box last, however many controls a
// kind of bar adds.
void PageBar::AddControl(QWidget* control) { layout_->insertWidget(layout_->indexOf(close_), control); }

void PageBar::Place() {
  QWidget* page = parentWidget();
  if (!page) return;
  int top = 0;
  // Bars are stacked in the order the page's children list gives them. Example: two shown bars
  // whose size hints are 30 and 28 pixels high go at y 0 and y 30.
  for (QObject* child : page->children()) {
    auto* bar = qobject_cast<PageBar*>(child);
    if (!bar || bar->isHidden()) continue;
    const int height = bar->sizeHint().height();
    bar->setGeometry(0, top, page->width(), height);
    // Raising keeps each bar above the page's own content and other children.
    bar->raise();
    top += height;
  }
}

bool PageBar::eventFilter(QObject* watched, QEvent* event) {
  // The base filter's result is returned, so the page still handles its own resize.
  if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
  return QWidget::eventFilter(watched, event);
}

void PageBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A bar appearing or vanishing moves the bars below it, so all are laid out again.
  Place();
}

void PageBar::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  Place();
}

PopupBar::PopupBar(QWidget* page) : PageBar(page) {
  setObjectName(QStringLiteral("PopupBar"));
  allowOnce_ = new QPushButton;
  alwaysAllow_ = new QPushButton;
  for (QPushButton* b : {allowOnce_, alwaysAllow_}) {
    b->setAutoDefault(false);
    AddControl(b);
  }
  connect(allowOnce_, &QPushButton::clicked, this, [this] { emit chosen(platform::PopupBarChoice::AllowOnce); });
  connect(alwaysAllow_, &QPushButton::clicked, this,
          [this] { emit chosen(platform::PopupBarChoice::AlwaysAllow); });
  // Closing the bar is reported as the Close choice, alongside the two buttons.
  connect(this, &PageBar::closed, this, [this] { emit chosen(platform::PopupBarChoice::Close); });
}

void PopupBar::SetContent(const platform::PopupBarContent& content) {
  SetText(ToQ(content.message));
  allowOnce_->setText(ToQ(content.allowOnce));
  alwaysAllow_->setText(ToQ(content.alwaysAllow));
  // A button whose choice is not offered is hidden, and the layout closes the gap.
  allowOnce_->setVisible(content.canAllowOnce);
  alwaysAllow_->setVisible(content.canAlwaysAllow);
}

PopupBar* PopupBar::Of(QWidget* page) {
  if (!page) return nullptr;
  // Only direct children are searched, so a bar on a nested widget is not found; a hidden bar
  // counts as none.
  auto* bar = page->findChild<PopupBar*>(QString(), Qt::FindDirectChildrenOnly);
  return bar && !bar->isHidden() ? bar : nullptr;
}

}  // namespace tavi::qt
