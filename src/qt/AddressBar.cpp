/*
 * Implements the address toolbar: an editable combo box for the address and a Go button with a
 * drop-down menu, both placed by hand inside one content widget. Its state is kept in step with an
 * address::AddressList in both directions. The list pushes its items and text through
 * OnAddressItemsChanged and OnAddressTextSet, and user edits go back through UserEdited. Typing
 * asks actions_.suggest for rows, which a separate completer popup shows. One event filter on the
 * line edit, the combo and the popup turns Enter, Tab, the wheel and drag-and-drop into the
 * Actions callbacks. The constructor registers the bar as the list's listener and the destructor
 * removes it, so the list must outlive the bar.
 */
#include "AddressBar.h"

#include "ToolIcons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStringListModel>
#include <QToolButton>
#include <QWheelEvent>

#include "QtPlatform.h"
#include "address/Completion.h"

namespace tavi::qt {

namespace {

constexpr int kSuggestions = 12;

// The fields are filled in the order Ctrl, Shift, Alt.
address::Modifiers ModifiersOf(Qt::KeyboardModifiers m) {
  return {(m & Qt::ControlModifier) != 0, (m & Qt::ShiftModifier) != 0, (m & Qt::AltModifier) != 0};
}

// Text is kept only when it is non-empty. Only local-file URLs become paths, so a dragged web link
// sets only `text`.
address::DropData DropDataOf(const QMimeData* mime) {
  address::DropData data;
  if (mime->hasText() && !mime->text().isEmpty()) data.text = FromQ(mime->text());
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) data.files.push_back(FromQ(url.toLocalFile()));
  return data;
}

// The content of the bar: the field and the Go button placed by the layout
// rule (the field's width leaves room for Go, or takes the whole bar).
class BarContent : public QWidget {
 public:
  BarContent(std::function<void()> relayout) : relayout_(std::move(relayout)) {}
  // The preferred height is that of the tallest child. The width of 400 is just a preferred size.
  QSize sizeHint() const override {
    int h = 0;
    for (QObject* c : children())
      if (auto* w = qobject_cast<QWidget*>(c)) h = std::max(h, w->sizeHint().height());
    return {400, h};
  }
  // A minimum width of 20 lets the toolbar squeeze the bar almost to nothing without changing its
  // height.
  QSize minimumSizeHint() const override { return {20, sizeHint().height()}; }

 protected:
  // The field and Go are positioned by hand rather than by a layout, so every resize must rerun
  // Relayout.
  void resizeEvent(QResizeEvent*) override { relayout_(); }

 private:
  std::function<void()> relayout_;
};

}  // namespace

QIcon AddressBar::TypedAddressIcon() {
  // The icon is drawn once, on the first call, into a static and then shared by every later call.
  // It is a circle with a narrower ellipse and a horizontal line across it.
  static const QIcon icon = [] {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1c, 0x5f, 0xb8), 1.2));
    p.setBrush(QColor(0xd8, 0xe8, 0xfa));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    return QIcon(pm);
  }();
  return icon;
}

AddressBar::AddressBar(address::AddressList& list, bool showGo, Actions actions, QWidget* parent)
    : BandToolBar(parent), list_(list), showGo_(showGo), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("AddressBar"));
  setMovable(true);
  content_ = new BarContent([this] { Relayout(); });
  content_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  field_ = new QComboBox(content_);
  field_->setObjectName(QStringLiteral("AddressField"));
  field_->setEditable(true);
  // With NoInsert, Enter never adds the typed text to the drop-down. Its rows come only from the
  // list, through OnAddressItemsChanged.
  field_->setInsertPolicy(QComboBox::NoInsert);
  field_->setMaxVisibleItems(24);
  // The combo's own completer is switched off. Suggestions come from completer_, which is fed by
  // actions_.suggest.
  field_->setCompleter(nullptr);
  field_->lineEdit()->addAction(TypedAddressIcon(), QLineEdit::LeadingPosition);
  field_->lineEdit()->setAcceptDrops(true);
  // Filters are installed on both the line edit and the combo, so key and wheel events reach
  // eventFilter whichever of them receives them.
  field_->lineEdit()->installEventFilter(this);
  field_->installEventFilter(this);

  suggestions_ = new QStringListModel(this);
  completer_ = new QCompleter(suggestions_, this);
  // The unfiltered mode shows every row that the suggest callback returned, with no further prefix
  // filtering by Qt.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setWidget(field_->lineEdit());
  // Filtering the popup lets Tab, Enter and the arrow keys be seen before the popup handles them
  // itself.
  completer_->popup()->installEventFilter(this);
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
    field_->lineEdit()->setText(text);
    list_.UserEdited(FromQ(text));
  });

  go_ = new QToolButton(content_);
  go_->setObjectName(QStringLiteral("GoButton"));
  go_->setText(QStringLiteral("Go"));
  go_->setToolTip(QStringLiteral("Go"));
  go_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // In this mode a click on the button runs go, while its arrow opens goMenu_.
  go_->setPopupMode(QToolButton::MenuButtonPopup);
  goMenu_ = new QMenu(go_);
  go_->setMenu(goMenu_);
  connect(go_, &QToolButton::clicked, this,
          [this] { actions_.go(ModifiersOf(QGuiApplication::keyboardModifiers())); });
  // An empty skin name falls back to the themed or drawn arrow. This call also performs the first
  // Relayout.
  SetGoPicture(QString());

  // textEdited fires only on user edits, not on setText, so an address set by OnAddressTextSet
  // starts no suggestions.
  connect(field_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    list_.UserEdited(FromQ(text));
    UpdateSuggestions(text);
  });
  connect(field_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    // Activations are ignored while OnAddressItemsChanged is refilling the list.
    if (filling_) return;
    list_.UserEdited(FromQ(field_->currentText()));
    if (index >= 0) actions_.goToListItem(index);
  });

  addWidget(content_);
  list_.SetListener(this);
  OnAddressItemsChanged();
  OnAddressTextSet(list_.GetAddressText(), true);
}

AddressBar::~AddressBar() { list_.SetListener(nullptr); }

void AddressBar::Relayout() {
  const int w = content_->width();
  const int h = content_->height();
  const int goWidth = go_->sizeHint().width();
  const int fieldWidth = std::max(0, address::AddressFieldWidth(w, goWidth, showGo_));
  field_->setGeometry(0, 0, fieldWidth, h);
  // Without room for it the Go button lies beyond the visible part of the bar.
  go_->setGeometry(showGo_ ? w - goWidth : w, 0, goWidth, h);
  if (field_->isHidden()) field_->show();
}

void AddressBar::FocusField() {
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->lineEdit()->selectAll();
}

void AddressBar::ToggleDropDown() {
  field_->setFocus(Qt::ShortcutFocusReason);
  if (field_->view()->isVisible()) field_->hidePopup();
  else field_->showPopup();
}

void AddressBar::OnAddressTextSet(const std::string& text, bool) {
  // The field's icon is the typed-address image at all times.
  QLineEdit* edit = field_->lineEdit();
  // The field was given to the user (Alt+D, a new window) and nothing is typed
  // yet: the address that arrives now stays selected, so typing replaces it
  // instead of being added to it.
  const QWidget* focus = edit->window()->focusWidget();
  // A worked example: with the field focused and "a/b" wholly selected, the new address is
  // selected again. After typing "ab" with the cursor at the end, the selection "" differs from
  // "ab", so the new text is not selected. An empty field counts as waiting, because "" equals "".
  const bool waitingForTyping = (focus == edit || focus == field_) && edit->selectedText() == edit->text();
  edit->setText(ToQ(text));
  if (waitingForTyping) edit->selectAll();
}

void AddressBar::OnAddressItemsChanged() {
  filling_ = true;
  // Clearing and refilling the combo would replace the edit text, so the text is saved here and
  // restored afterwards.
  const QString text = field_->lineEdit()->text();
  field_->clear();
  const QIcon icon = TypedAddressIcon();
  for (const std::string& item : list_.Items()) field_->addItem(icon, ToQ(item));
  // An index of -1 leaves no row selected after the refill.
  field_->setCurrentIndex(-1);
  field_->lineEdit()->setText(text);
  filling_ = false;
}

void AddressBar::UpdateSuggestions(const QString& text) {
  QStringList rows;
  if (actions_.suggest)
    for (const std::string& s : actions_.suggest(FromQ(text))) rows << ToQ(s);
  suggestions_->setStringList(rows);
  // Each new set of rows resets the flag, so Enter sends the typed text until the user moves with
  // the arrow or page keys.
  suggestionChosen_ = false;
  if (rows.isEmpty()) completer_->popup()->hide();
  else completer_->complete();
}

// This returns false when the popup is hidden or empty, which lets Tab fall through. With no
// current row, the first row is taken: typing "exa" with rows ["example.com"] and pressing Tab
// puts "example.com" in the field.
bool AddressBar::AcceptSuggestion() {
  QAbstractItemView* popup = completer_->popup();
  if (!popup->isVisible() || suggestions_->rowCount() == 0) return false;
  QModelIndex index = popup->currentIndex();
  if (!index.isValid()) index = suggestions_->index(0);
  const QString text = index.data().toString();
  popup->hide();
  field_->lineEdit()->setText(text);
  list_.UserEdited(FromQ(text));
  return true;
}

bool AddressBar::eventFilter(QObject* watched, QEvent* event) {
  QLineEdit* edit = field_->lineEdit();
  const bool inField = watched == edit || watched == field_;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (watched == completer_->popup()) {
        // Ctrl+Tab is not taken here. It goes on to the popup's own handling.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ControlModifier)) return AcceptSuggestion();
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
            key->key() == Qt::Key_PageDown)
          suggestionChosen_ = true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          // Enter takes a row only when the user moved to one; else the typed text goes.
          if (suggestionChosen_) AcceptSuggestion();
          else completer_->popup()->hide();
          // go runs after any accepted row is written, so it sees the final field text.
          actions_.go(ModifiersOf(key->modifiers()));
          return true;
        }
        return false;
      }
      if (!inField) return false;
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        completer_->popup()->hide();
        actions_.go(ModifiersOf(key->modifiers()));
        return true;
      }
      if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ControlModifier)) {
        if (AcceptSuggestion()) return true;
        // When there is no suggestion to take, Tab moves focus to the active page if the callback
        // gives one. Otherwise the default Tab handling runs.
        if (QWidget* page = actions_.activePage ? actions_.activePage() : nullptr) {
          page->setFocus(Qt::TabFocusReason);
          return true;
        }
      }
      return false;
    }
    case QEvent::Wheel: {
      if (!inField) return false;
      // The wheel never steps the field through its list: the main window gets it.
      if (QWidget* top = window(); top && top != this) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        auto* copy = new QWheelEvent(top->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                                     wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                                     wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::postEvent(top, copy);
      }
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      if (watched != edit) return false;
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Only text or URLs are accepted. Returning true in either case keeps the combo's own drag
      // handling from running.
      if (drag->mimeData()->hasText() || drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      else drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      if (watched != edit) return false;
      auto* drop = static_cast<QDropEvent*>(event);
      // The drop callback decides, and the drop is accepted only when it returns true.
      if (actions_.drop(DropDataOf(drop->mimeData()))) drop->acceptProposedAction();
      else drop->ignore();
      return true;
    }
    default: return false;
  }
}

void AddressBar::SetGoPicture(const QString& skinBitmap) {
  // Only the first 16-pixel image of the strip is used. An empty strip falls back to the theme's
  // "go-jump" icon, looked up once, and then to a drawn arrow.
  const std::vector<QPixmap> images = LoadImageStrip(skinBitmap, 16);
  QIcon icon;
  if (!images.empty()) {
    icon = QIcon(images.front());
  } else {
    static const QIcon themed = QIcon::fromTheme(QStringLiteral("go-jump"));
    icon = themed.isNull() ? QIcon(DrawGoArrow(16)) : themed;
  }
  go_->setIcon(icon);
  go_->setIconSize(QSize(16, 16));
  // A new icon changes Go's size hint, so the field width is recomputed.
  Relayout();
}

}  // namespace tavi::qt
