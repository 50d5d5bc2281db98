/*
 * Reads what is dropped on the collector and hosts its text window. ReadCollectorDrop sorts a drop
 * into the first kind that matches: local files, raw bytes of an image/ format, a Qt image saved
 * as PNG, a page picture's address, or else text with a link title when there is an address.
 * CollectorDropTarget filters drag events for any widget it watches and passes non-empty reads to
 * a callback. CollectorWindow watches itself with one while its editor refuses drops. Closing the
 * window reports its text and placement and only hides it.
 */
#include "CollectorWindow.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "QtPlatform.h"

namespace tavi::qt {

namespace {

// Largest picture taken from a drag's own data.
constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;

// The title of a dragged link: from "text/x-moz-url" (address, line end,
// title; UTF-16 or UTF-8), else the text of the dragged markup.
QString LinkTitle(const QMimeData& data, const QString& text) {
  const QByteArray moz = data.data(QStringLiteral("text/x-moz-url"));
  if (!moz.isEmpty()) {
    // UTF-16 is taken when the data has an even length and a zero byte, as ASCII text in UTF-16
    // does; otherwise it is read as UTF-8.
    const bool utf16 = moz.size() >= 2 && moz.size() % 2 == 0 && moz.contains('\0');
    const QString value = utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(moz.constData()), moz.size() / 2)
                                : QString::fromUtf8(moz);
    const qsizetype newline = value.indexOf(QLatin1Char('\n'));
    // The title is everything after the first line break, with zero characters removed; data with
    // no line break falls through to the markup.
    if (newline >= 0) return value.mid(newline + 1).remove(QChar(0)).trimmed();
  }
  if (data.hasHtml()) {
    const QString plain = QTextDocumentFragment::fromHtml(data.html()).toPlainText().trimmed();
    // The markup's text counts as a title only when it differs from the plain text, so a link
    // whose visible text equals the dragged text gets no title.
    if (plain != text.trimmed()) return plain;
  }
  return {};
}

}  // namespace

CollectorDrop ReadCollectorDrop(const QMimeData& data) {
  CollectorDrop drop;
  const QList<QUrl> urls = data.urls();
  for (const QUrl& url : urls)
    if (url.isLocalFile()) drop.pictureFiles.push_back(FromQ(url.toLocalFile()));
  // Any local file makes the drop a list of picture files, and the rest of the drag is ignored.
  if (!drop.pictureFiles.empty()) return drop;

  const QUrl first = urls.isEmpty() ? QUrl() : urls.first();
  // The first URL, fully encoded, is the drop's address; a drag with no valid URL has an empty
  // address.
  const std::string address = first.isValid() ? FromQ(first.toString(QUrl::FullyEncoded)) : std::string();
  // A picture's own bytes, when the drag carries them.
  for (const QString& format : data.formats()) {
    // Only the first image/ format whose data is between 1 byte and 64 MiB is taken.
    if (!format.startsWith(QLatin1String("image/"))) continue;
    const QByteArray bytes = data.data(format);
    if (bytes.isEmpty() || bytes.size() > kMaxPictureBytes) continue;
    const QString name = first.isValid() ? first.fileName() : QString();
    // With no file name in the address the name is "picture." plus the subtype (image/jpeg gives
    // picture.jpeg); otherwise the full address is stored as the name.
    drop.pictureData.push_back({name.isEmpty() ? "picture." + FromQ(format.mid(6)) : address,
                                std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))});
    return drop;
  }
  if (data.hasImage()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // If the image cannot be saved as PNG, the drop goes on to be read as text.
    if (qvariant_cast<QImage>(data.imageData()).save(&buffer, "PNG")) {
      drop.pictureData.push_back({"picture.png", std::string(png.constData(), static_cast<std::size_t>(png.size()))});
      return drop;
    }
  }
  const QString text = data.text();
  // A picture dragged from a page: its address and the image element, no text.
  if (!address.empty() && text.trimmed().isEmpty() && data.html().contains(QLatin1String("<img"), Qt::CaseInsensitive)) {
    drop.pictureAddress = address;
    return drop;
  }
  // An empty text falls back to the address.
  drop.text = FromQ(text.isEmpty() ? QString::fromStdString(address) : text);
  if (!address.empty()) drop.linkTitle = FromQ(LinkTitle(data, text.isEmpty() ? QString::fromStdString(address) : text));
  return drop;
}

// A drag with none of text, URLs or an image is refused on enter, so it never reaches
// ReadCollectorDrop.
bool CollectorAccepts(const QMimeData& data) { return data.hasText() || data.hasUrls() || data.hasImage(); }

CollectorDropTarget::CollectorDropTarget(std::function<void(const CollectorDrop&)> dropped, QObject* parent)
    : QObject(parent), dropped_(std::move(dropped)) {}

void CollectorDropTarget::Watch(QWidget* widget) {
  widget->setAcceptDrops(true);
  widget->installEventFilter(this);
}

bool CollectorDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (drag->mimeData() && CollectorAccepts(*drag->mimeData())) {
      drag->acceptProposedAction();
      return true;
    }
  } else if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (drop->mimeData()) {
      const CollectorDrop read = ReadCollectorDrop(*drop->mimeData());
      // The drop is accepted even when nothing usable was read, but the callback is not called
      // then.
      if (!read.Empty() && dropped_) dropped_(read);
      drop->acceptProposedAction();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

CollectorWindow::CollectorWindow(Deps deps, QWidget* parent) : QWidget(parent, Qt::Window), d_(std::move(deps)) {
  setObjectName(QStringLiteral("CollectorWindow"));
  setWindowTitle(QStringLiteral("Collector"));
  resize(180, 140);
  edit_ = new QPlainTextEdit(this);
  // Drops go through the collector's rules, not the editor's own.
  edit_->setAcceptDrops(false);
  (new CollectorDropTarget(d_.dropped, this))->Watch(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_);
}

void CollectorWindow::SetText(const std::string& text) { edit_->setPlainText(ToQ(text)); }

std::string CollectorWindow::Text() const { return FromQ(edit_->toPlainText()); }

// The caret is moved to the end first, so appended text always lands after the existing text
// wherever the user left the caret, and the view scrolls to show it.
void CollectorWindow::Append(const std::string& text) {
  QTextCursor cursor = edit_->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(ToQ(text));
  edit_->setTextCursor(cursor);
  edit_->ensureCursorVisible();
}

// geometry() leaves out the window frame, so the placement is that of the content area.
output::WindowPlacement CollectorWindow::Placement() const {
  const QRect g = geometry();
  return {g.left(), g.top(), g.width(), g.height()};
}

// Without a closed callback nothing is reported; closeEvent calls this on every close.
void CollectorWindow::Report() {
  if (d_.closed) d_.closed(Text(), Placement());
}

void CollectorWindow::closeEvent(QCloseEvent* event) {
  Report();
  hide();
  event->ignore();  // kept with its text for the next use
}

}  // namespace tavi::qt
