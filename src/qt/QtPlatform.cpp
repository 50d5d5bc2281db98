/*
 * Implements the platform interfaces on Qt: UTF-8 string conversion, the clock, timers, posting
 * tasks to the event loop, message boxes and main-window control, the user's folders, the
 * application proxy, logging and the local-file check. QtTimers keeps one QTimer per pair of sink
 * and id in timers_, so repeated calls reuse it. QtFrameUi works on a guarded window pointer and
 * lets injected functions replace the message box and the full-screen handling.
 */
#include "QtPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <memory>

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QUrl>

namespace tavi::qt {

QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

int64_t QtClock::UnixSeconds() const { return QDateTime::currentSecsSinceEpoch(); }

void QtTimers::SetTimer(platform::TimerSink& sink, int id, int periodMs) {
  // operator[] inserts a null entry for a new pair, which is then given its timer. A later call
  // with the same pair only restarts that timer, with the new period.
  QTimer*& timer = timers_[{&sink, id}];
  if (!timer) {
    timer = new QTimer(this);
    QObject::connect(timer, &QTimer::timeout, this, [&sink, id] { sink.OnTimer(id); });
  }
  // A negative period is treated as 0, which fires as soon as the event loop is idle.
  timer->start(std::max(0, periodMs));
}

void QtTimers::KillTimer(platform::TimerSink& sink, int id) {
  auto it = timers_.find({&sink, id});
  if (it == timers_.end()) return;
  it->second->stop();
  // deleteLater defers the deletion to the event loop, so KillTimer may be called from inside the
  // sink's OnTimer while the timer's own signal is running.
  it->second->deleteLater();
  timers_.erase(it);
}

void QtTimers::KillAll(platform::TimerSink& sink) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->first.first == &sink) {
      it->second->stop();
      it->second->deleteLater();
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

void QtPoster::Post(std::function<void()> task) {
  // With no context object the task is dropped. Otherwise it runs later on that object's thread,
  // from its event loop.
  if (!context_) return;
  QMetaObject::invokeMethod(context_, std::move(task), Qt::QueuedConnection);
}

platform::MsgAnswer QtFrameUi::MessageBox(const std::string& text, platform::MsgButtons buttons,
                                          platform::MsgIcon icon) {
  // An injected answerer replaces the dialog entirely.
  if (answerer_) return answerer_(text, buttons, icon);
  QMessageBox box(window_ ? window_.data() : nullptr);
  box.setWindowTitle(QStringLiteral("Tavi"));
  box.setText(ToQ(text));
  switch (icon) {
    case platform::MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case platform::MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case platform::MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case platform::MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case platform::MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
  }
  switch (buttons) {
    case platform::MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case platform::MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case platform::MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case platform::MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return platform::MsgAnswer::Ok;
    case QMessageBox::Yes: return platform::MsgAnswer::Yes;
    case QMessageBox::No: return platform::MsgAnswer::No;
    // Any other result, such as closing the box, reads as No for a Yes/No box, which has no
    // Cancel, and as Cancel otherwise.
    default: return buttons == platform::MsgButtons::YesNo ? platform::MsgAnswer::No : platform::MsgAnswer::Cancel;
  }
}

bool QtFrameUi::HasModalDialog() const { return QApplication::activeModalWidget() != nullptr; }

void QtFrameUi::BringToFront() {
  // An open modal dialog is raised instead of the main window, since only the dialog takes input.
  QWidget* target = QApplication::activeModalWidget();
  if (!target) target = window_;
  if (!target) return;
  if (target->isMinimized()) target->showNormal();
  target->raise();
  target->activateWindow();
}

bool QtFrameUi::IsHidden() const { return window_ && window_->isHidden(); }

void QtFrameUi::ShowFromTray() {
  if (!window_) return;
  window_->show();
  if (window_->isMinimized()) window_->showNormal();
}

void QtFrameUi::PaintNow() {
  if (window_ && window_->isVisible()) window_->repaint();
}

void QtFrameUi::SetFullScreen(bool on) {
  if (fullScreen_) {
    fullScreen_(on);
    return;
  }
  if (!window_) return;
  if (on) window_->showFullScreen();
  else window_->showNormal();
}

std::string QtShell::DocumentsFolder() const {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty()) docs = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  return FromQ(docs);
}

std::string QtShell::PicturesFolder() const {
  QString pics = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (pics.isEmpty()) pics = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  return FromQ(pics);
}

void QtShell::OpenFolder(const std::string& path, const std::string& /*verb*/) {
  // Both "explore" and "find" go to the desktop's file manager.
  QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(path)));
}

void QtInternetLayer::SetDirect() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }

void QtInternetLayer::SetProxy(const std::string& server, const std::string& /*bypass*/) {
  // "host:port"; the per-scheme form names the http one first.
  QString text = ToQ(server);
  const auto parts = text.split(';', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    // Per-scheme entries for other schemes are skipped, and the text after the last '=' is used.
    // So "http=host:8080;https=other:443" gives "host:8080", and a plain "host:3128" stays as it
    // is.
    if (part.contains('=') && !part.startsWith(QLatin1String("http="), Qt::CaseInsensitive)) continue;
    text = part.section('=', -1);
    break;
  }
  const QString host = text.section(':', 0, 0).trimmed();
  // A missing or non-numeric port gives 0, and the proxy then uses 80; an empty host means no
  // proxy.
  const int port = text.section(':', 1, 1).toInt();
  if (host.isEmpty()) {
    SetDirect();
    return;
  }
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port > 0 ? port : 80));
}

void QtLog::Write(platform::LogLevel level, std::string_view area, std::string_view message) {
  // One category object per area, kept for the run (Qt keeps a pointer to its name).
  static std::map<std::string, std::unique_ptr<QLoggingCategory>, std::less<>> categories;
  static std::map<std::string, std::string, std::less<>> names;
  auto it = categories.find(area);
  if (it == categories.end()) {
    // Map nodes never move and the name is never erased, so the c_str() of the stored name stays
    // valid for the category.
    const std::string& name = names.emplace(std::string(area), "tavi." + std::string(area)).first->second;
    // The category is enabled from warnings up, so info messages show only when logging rules turn
    // its info level on.
    it = categories.emplace(std::string(area), std::make_unique<QLoggingCategory>(name.c_str(), QtWarningMsg)).first;
  }
  const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  if (level == platform::LogLevel::Warning) qCWarning(*it->second).noquote() << text;
  else qCInfo(*it->second).noquote() << text;
}

address::LocalFiles LocalFilesOfThisMachine(const std::string& workingFolder) {
  // Existence is checked through Qt on the real file system at the time of each call.
  return {[](const std::string& path) { return QFileInfo::exists(ToQ(path)); }, FromQ(QDir::homePath()),
          workingFolder};
}

}  // namespace tavi::qt
