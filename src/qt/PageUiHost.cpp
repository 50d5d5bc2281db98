/*
 * Carries out the page commands on the desktop. The find bar sends its text to the engine control,
 * and the engine reports the match count back through a callback. The properties dialog deletes
 * itself when closed. Printing uses one high-resolution printer, created on first use and shared
 * by page setup, print and preview, so settings chosen in one carry into the others. The printing_
 * flag is set while the engine renders into that printer and refuses a second print or preview
 * until the engine signals it finished. Controls arrive as platform::BrowserControl and are cast
 * down, and every entry point copes with the null a foreign control gives.
 */
#include "PageUiHost.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolButton>
#include <QWebEngineView>

#include "QtPlatform.h"
#include "WebEngineControl.h"
#include "view/Downloads.h"

namespace tavi::qt {

namespace {

// dynamic_cast yields null for any control that is not a WebEngineControl, so every caller must
// check the result or hand it to code that does.
WebEngineControl* AsEngine(platform::BrowserControl& control) { return dynamic_cast<WebEngineControl*>(&control); }

}  // namespace

// --- FindBar ------------------------------------------------------------------------------

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
  // Fixed object names let each widget be looked up without relying on its visible, translatable
  // text.
  setObjectName(QStringLiteral("FindBar"));
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("FindText"));
  field_->setClearButtonEnabled(true);
  field_->setMaximumWidth(320);
  // Each button is flat until hovered (auto-raise) and carries its own object name.
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setAutoRaise(true);
    return b;
  };
  previous_ = button("FindPrevious", QStringLiteral("Previous"));
  next_ = button("FindNext", QStringLiteral("Next"));
  close_ = button("FindClose", QStringLiteral("Close"));
  matchCase_ = new QCheckBox(QStringLiteral("Match case"));
  matchCase_->setObjectName(QStringLiteral("FindMatchCase"));
  count_ = new QLabel;
  count_->setObjectName(QStringLiteral("FindCount"));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(new QLabel(QStringLiteral("Find:")));
  layout->addWidget(field_);
  layout->addWidget(previous_);
  layout->addWidget(next_);
  layout->addWidget(matchCase_);
  layout->addWidget(count_);
  layout->addStretch(1);
  layout->addWidget(close_);

  // Typing searches from the current match on, as the text grows.
  connect(field_, &QLineEdit::textEdited, this, [this] { Search(false); });
  // Next and a change of match case both search forward again, so the count follows the new case
  // rule at once; previous searches backward.
  connect(next_, &QToolButton::clicked, this, [this] { Search(false); });
  connect(previous_, &QToolButton::clicked, this, [this] { Search(true); });
  connect(matchCase_, &QCheckBox::toggled, this, [this] { Search(false); });
  connect(close_, &QToolButton::clicked, this, &FindBar::Close);
  // The field's ShortcutOverride events pass through eventFilter below.
  field_->installEventFilter(this);
  // The bar starts hidden; only Open or FindNext show it.
  hide();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  // Accepting ShortcutOverride makes Qt deliver the key as an ordinary key press instead of firing
  // a window shortcut bound to it, so keyPressEvent can act on it.
  if (watched == field_ && event->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) event->accept();
  }
  // The filter never consumes the event; it only changes how shortcuts see it.
  return QWidget::eventFilter(watched, event);
}

void FindBar::Open(WebEngineControl* control) {
  control_ = control;
  show();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
  // Reopening with text already in the field searches again at once, so the marks and count come
  // back; an empty field waits for typing.
  if (!field_->text().isEmpty()) Search(false);
}

void FindBar::Close() {
  // Searching for empty text clears the engine's highlights, and the callback ignores the result
  // because the bar is going away.
  if (control_) control_->FindText({}, {}, [](platform::FindResult) {});
  count_->clear();
  // After this, matches() and activeMatch() read zero until the next search.
  matches_ = active_ = 0;
  hide();
  // Focus goes back to the page so the keyboard reaches it again.
  if (control_ && control_->view()) control_->view()->setFocus();
}

void FindBar::FindNext(WebEngineControl* control, bool backward) {
  // With nothing to search for, this acts as Open, showing and focusing the empty field.
  if (field_->text().isEmpty()) return Open(control);
  control_ = control;
  show();
  Search(backward);
}

void FindBar::Search(bool backward) {
  if (!control_) return;
  const std::string text = FromQ(field_->text());
  // An emptied field clears the page's marks. The label is cleared after ShowCount so it reads
  // empty whatever the default result holds.
  if (text.empty()) {
    control_->FindText({}, {}, [](platform::FindResult) {});
    ShowCount({});
    count_->clear();
    return;
  }
  // The engine answers later, so the QPointer drops the answer if the bar has been deleted
  // meanwhile.
  QPointer<FindBar> self(this);
  control_->FindText(text, {backward, matchCase_->isChecked()}, [self](platform::FindResult result) {
    if (self) self->ShowCount(result);
  });
}

void FindBar::ShowCount(const platform::FindResult& result) {
  matches_ = result.matches;
  active_ = result.activeMatch;
  // With the field empty the label stays blank rather than saying "No matches".
  if (result.matches == 0) {
    count_->setText(field_->text().isEmpty() ? QString() : QStringLiteral("No matches"));
  } else {
    // For example, 3 matches with the second active reads "2 of 3 matches".
    count_->setText(QStringLiteral("%1 of %2 matches").arg(result.activeMatch).arg(result.matches));
  }
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: Close(); return;
    case Qt::Key_Return:
    // Shift+Enter searches backward, plain Enter forward.
    case Qt::Key_Enter: Search(event->modifiers() & Qt::ShiftModifier); return;
    default: QWidget::keyPressEvent(event);
  }
}

// --- PageUiHost ---------------------------------------------------------------------------

PageUiHost::PageUiHost(QWidget& window) : window_(window) { findBar_ = new FindBar; }

// findBar_ is a QPointer, so it reads null when the window has already destroyed the bar.
PageUiHost::~PageUiHost() {
  // The bar belongs to the window's layout once placed there.
  if (findBar_ && !findBar_->parent()) delete findBar_.data();
}

void PageUiHost::ShowFindBar(platform::BrowserControl& control) {
  // The bar copes with a null control: Search returns early without one.
  if (findBar_) findBar_->Open(AsEngine(control));
}

void PageUiHost::FindNext(platform::BrowserControl& control) {
  if (findBar_) findBar_->FindNext(AsEngine(control));
}

void PageUiHost::ShowProperties(const platform::PageProperties& p) {
  // The dialog is modeless, owned by the window and freed on close; it shows a snapshot of p and
  // does not follow later page changes.
  auto* dialog = new QDialog(&window_);
  dialog->setObjectName(QStringLiteral("PagePropertiesDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Properties"));
  auto* form = new QFormLayout;
  auto row = [&](const QString& label, const QString& value, const char* name) {
    // An empty value shows as "Not available".
    auto* text = new QLabel(value.isEmpty() ? QStringLiteral("Not available") : value);
    text->setObjectName(QString::fromLatin1(name));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    form->addRow(label, text);
  };
  row(QStringLiteral("Title:"), ToQ(p.title), "Title");
  row(QStringLiteral("Address:"), ToQ(p.url), "Address");
  row(QStringLiteral("Protocol:"), ToQ(p.protocol), "Protocol");
  row(QStringLiteral("Type:"), ToQ(p.mimeType), "Type");
  row(QStringLiteral("Encoding:"), ToQ(p.encoding), "Encoding");
  row(QStringLiteral("Size:"),
      p.size >= 0 ? QStringLiteral("%1 (%2 bytes)").arg(ToQ(view::FormatBytes(p.size)), QLocale().toString(p.size))
                  : QString(),
      "Size");
  row(QStringLiteral("Modified:"), ToQ(p.lastModified), "Modified");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  dialog->resize(480, dialog->sizeHint().height());
  dialog->show();
}

QPrinter& PageUiHost::Printer() {
  // The printer is created once and kept for the host's life, so page setup changes stay in force
  // for later prints.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void PageUiHost::PageSetup() {
  // This runs modally and edits the shared printer in place.
  QPageSetupDialog dialog(&Printer(), &window_);
  dialog.exec();
}

void PageUiHost::Print(platform::BrowserControl& control) {
  WebEngineControl* engine = AsEngine(control);
  // The call is refused while an earlier job still runs, since the same printer would be reused.
  if (!engine || !engine->view() || printing_) return;
  QPrintDialog dialog(&Printer(), &window_);
  if (dialog.exec() != QDialog::Accepted) return;
  // The engine prints in the background and tells when it is done; the
  // printer stays with the host until then.
  printing_ = true;
  QPointer<QWebEngineView> view = engine->view();
  // SingleShotConnection disconnects after the first printFinished, so each print attaches a
  // handler of its own.
  QObject::connect(view, &QWebEngineView::printFinished, view, [this] { printing_ = false; },
                   Qt::SingleShotConnection);
  // print returns at once; the engine renders in the background.
  view->print(&Printer());
}

void PageUiHost::PrintPreview(platform::BrowserControl& control) {
  WebEngineControl* engine = AsEngine(control);
  if (!engine || !engine->view() || printing_) return;
  QPointer<QWebEngineView> view = engine->view();
  QPrintPreviewDialog dialog(&Printer(), &window_);
  // The preview dialog asks for a repaint whenever its settings change. Each request runs a nested
  // event loop until the engine finishes, because the preview needs the pages before the handler
  // returns.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, view](QPrinter* printer) {
    if (!view) return;
    // The preview paints synchronously: wait for the engine's pages.
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
    printing_ = true;
    view->print(printer);
    loop.exec();
    printing_ = false;
  });
  dialog.exec();
}

std::optional<app::Rgb> PageUiHost::ChooseColour(app::Rgb initial) {
  const QColor chosen = QColorDialog::getColor(QColor(initial.red, initial.green, initial.blue), &window_);
  // An invalid colour means the dialog was cancelled.
  if (!chosen.isValid()) return std::nullopt;
  return app::Rgb{chosen.red(), chosen.green(), chosen.blue()};
}

}  // namespace tavi::qt
