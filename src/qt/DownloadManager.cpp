/*
 * Handles the engine's downloads. DownloadManager takes each request from the profile and either
 * hands it to an external download tool or saves it to a partial file beside a free final name,
 * which it renames once the engine is done and the name is settled. Records live in a DownloadList
 * whose listener callbacks write state and path changes to DownloadStore's SQLite table and
 * refresh the DownloadsWindow and the status bar's button and progress bar. Downloads awaiting the
 * save question queue in questions_, and AskNext answers them one question at a time. Downloads
 * from watched off-the-record profiles are listed but never stored.
 */
#include "DownloadManager.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <algorithm>
#include <atomic>

#include "DownloadOptionsDialog.h"
#include "QtPlatform.h"
#include "StatusBarWidget.h"
#include "app/DownloadTools.h"
#include "chrome/LanguagePack.h"
#include "platform/FrameUi.h"
#include "platform/Processes.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::qt {

namespace {

// Each DownloadStore takes the next number for its own connection name, so two stores never share
// or replace one named SQL connection.
std::atomic<int> g_connections{0};
// A change schedules at most one row and status refresh within this many milliseconds.
constexpr int kRefreshMs = 250;

using view::DownloadState;

QString StateText(DownloadState state) {
  switch (state) {
    case DownloadState::Waiting: return QStringLiteral("Waiting");
    case DownloadState::Running: return QStringLiteral("Downloading");
    case DownloadState::Paused: return QStringLiteral("Paused");
    case DownloadState::Completed: return QStringLiteral("Done");
    case DownloadState::Cancelled: return QStringLiteral("Cancelled");
    case DownloadState::Failed: return QStringLiteral("Failed");
    case DownloadState::TakenOver: return QStringLiteral("Download tool");
  }
  return {};
}

// The save folder must exist as a directory and be writable, or the download fails before the
// engine starts writing.
bool WritableFolder(const QString& folder) {
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable();
}

}  // namespace

// --- DownloadStore ------------------------------------------------------------------------

DownloadStore::DownloadStore(const QString& file)
    : connection_(QStringLiteral("tavi-downloads-%1").arg(++g_connections)) {
  // Without the SQLite driver, or when the file will not open, open_ stays false and every store
  // call does nothing; downloads then still run, just unrecorded.
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) return;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db.setDatabaseName(file);
  if (!db.open()) return;
  QSqlQuery q(db);
  // A change of state is written while downloads run: no wait for the disk
  // on each one (a crash loses at most the last changes, never the file).
  q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
  q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
  open_ = q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS downloads (id INTEGER PRIMARY KEY, url TEXT NOT NULL, "
                                "path TEXT NOT NULL, state INTEGER NOT NULL, received INTEGER NOT NULL, "
                                "total INTEGER NOT NULL, started INTEGER NOT NULL, finished INTEGER NOT NULL)"));
}

DownloadStore::~DownloadStore() {
  if (!QSqlDatabase::contains(connection_)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

std::vector<view::DownloadRecord> DownloadStore::Load() const {
  std::vector<view::DownloadRecord> out;
  if (!open_) return out;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  if (!q.exec(QStringLiteral("SELECT id, url, path, state, received, total, started, finished FROM downloads "
                             "ORDER BY id")))
    return out;
  while (q.next()) {
    view::DownloadRecord r;
    r.id = q.value(0).toULongLong();
    r.url = FromQ(q.value(1).toString());
    r.path = FromQ(q.value(2).toString());
    const int state = q.value(3).toInt();
    // A state this program does not know counts as a failure.
    r.state = state >= 0 && state <= static_cast<int>(DownloadState::TakenOver) ? static_cast<DownloadState>(state)
                                                                                 : DownloadState::Failed;
    r.received = q.value(4).toLongLong();
    r.total = q.value(5).toLongLong();
    r.startedMs = q.value(6).toLongLong();
    r.finishedMs = q.value(7).toLongLong();
    // A row with id 0 is never loaded.
    if (r.id != 0) out.push_back(std::move(r));
  }
  return out;
}

void DownloadStore::Put(const view::DownloadRecord& r) {
  if (!open_) return;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  // INSERT OR REPLACE keyed on id makes Put serve both as the first write of a record and as every
  // later update.
  q.prepare(QStringLiteral("INSERT OR REPLACE INTO downloads (id, url, path, state, received, total, started, finished) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
  q.addBindValue(static_cast<qulonglong>(r.id));
  q.addBindValue(ToQ(r.url));
  q.addBindValue(ToQ(r.path));
  q.addBindValue(static_cast<int>(r.state));
  q.addBindValue(static_cast<qlonglong>(r.received));
  q.addBindValue(static_cast<qlonglong>(r.total));
  q.addBindValue(static_cast<qlonglong>(r.startedMs));
  q.addBindValue(static_cast<qlonglong>(r.finishedMs));
  q.exec();
}

void DownloadStore::Remove(uint64_t id) {
  if (!open_) return;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare(QStringLiteral("DELETE FROM downloads WHERE id = ?"));
  q.addBindValue(static_cast<qulonglong>(id));
  q.exec();
}

// --- DownloadManager ------------------------------------------------------------------------

DownloadManager::DownloadManager(Deps deps) : d_(std::move(deps)) {
  // steady_ times progress for speed and time-left figures, so wall-clock jumps cannot skew them;
  // WallMs stamps start and finish times.
  steady_.start();
  store_ = std::make_unique<DownloadStore>(d_.storeFile);
  list_.Load(store_->Load());
  // Downloads that were cut short by the end of the last run are failures now.
  for (const view::DownloadRecord& r : list_.Records()) store_->Put(r);
  list_.SetListener(this);
  // The default question is a save dialog over the main window, starting at folder/name; an empty
  // answer means the user declined.
  question_ = [this](const QString& folder, const QString& name) -> std::optional<QString> {
    const QString chosen = QFileDialog::getSaveFileName(d_.window, QString(), QDir(folder).filePath(name));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
  };
  refresh_.setInterval(kRefreshMs);
  // Single shot, and DownloadChanged starts it only when it is idle, so a burst of byte counts
  // yields one refresh per interval.
  refresh_.setSingleShot(true);
  connect(&refresh_, &QTimer::timeout, this, [this] {
    if (window_) window_->RefreshRows();
    RefreshStatus();
  });
  connect(d_.profile, &QWebEngineProfile::downloadRequested, this, &DownloadManager::OnDownloadRequested);
}

DownloadManager::~DownloadManager() {
  list_.SetListener(nullptr);
  refresh_.stop();
  // Downloads still running end with the program: their partial files go.
  std::map<uint64_t, Running> running = std::move(running_);
  running_.clear();
  for (auto& [id, r] : running) {
    if (r.request) {
      r.request->disconnect(this);
      if (!r.request->isFinished()) r.request->cancel();
    }
    if (!r.partial.isEmpty()) QFile::remove(r.partial);
    list_.SetState(id, DownloadState::Failed, WallMs());
    // Only records of stored profiles are written back as failed.
    if (const view::DownloadRecord* rec = list_.Find(id); rec && Stored(id)) store_->Put(*rec);
  }
  if (window_) delete window_.data();
}

void DownloadManager::WatchOffTheRecord(QWebEngineProfile* profile) {
  // A profile is connected once; insert returns false for one already watched, and null is
  // ignored.
  if (!profile || !watchedOffTheRecord_.insert(profile).second) return;
  connect(profile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest* request) {
    // The flag is raised only around this call, so DownloadAdded marks exactly this profile's new
    // record as unstored.
    addingUnstored_ = true;
    OnDownloadRequested(request);
    addingUnstored_ = false;
  });
}

int64_t DownloadManager::WallMs() const { return QDateTime::currentMSecsSinceEpoch(); }

QString DownloadManager::SaveFolder() const {
  // Folder order is the option, then the system download location, then home; mkpath creates it if
  // missing.
  QString folder = ToQ(d_.options.downloadFolder);
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  QDir().mkpath(folder);
  return folder;
}

bool DownloadManager::Taken(const QString& path) const {
  // A name is taken if the file or its partial exists on disk, or if a running download has
  // claimed it as its final or partial path.
  if (QFileInfo::exists(path) || QFileInfo::exists(ToQ(view::PartialPath(FromQ(path))))) return true;
  // A name a running download will take when it ends.
  const std::string p = FromQ(path);
  for (const auto& [id, r] : running_) {
    const view::DownloadRecord* rec = list_.Find(id);
    if (rec && rec->path == p) return true;
    if (r.partial == path) return true;
  }
  return false;
}

std::optional<QString> DownloadManager::FreePath(const QString& folder, const QString& name) const {
  const std::optional<std::string> path = view::FreeDownloadPath(
      FromQ(folder), FromQ(name), [this](const std::string& p) { return Taken(ToQ(p)); });
  if (!path) return std::nullopt;
  return ToQ(*path);
}

// Returns true only when an external tool was launched: the engine's request is cancelled and a
// TakenOver record with no path is listed. On a failed launch the warning appears only for the
// tool's first failure, posted to the event loop so it does not run inside the engine's signal.
bool DownloadManager::TakeOver(QWebEngineDownloadRequest* request) {
  app::DownloadTools* tools = d_.tools ? d_.tools() : nullptr;
  if (!tools) return false;
  const std::string url = FromQ(request->url().toString(QUrl::FullyEncoded));
  const std::optional<platform::LaunchRequest> launch = tools->TakeOver(url, d_.options.downloadFileExt);
  if (!launch) return false;
  if (d_.processes.Start(*launch)) {
    request->cancel();
    list_.Add(url, {}, DownloadState::TakenOver, WallMs());
    return true;
  }
  if (tools->FirstFailure()) {
    QTimer::singleShot(0, this, [this] {
      d_.ui.MessageBox(d_.language.GetString(messages::kToolNotStarted), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    });
  }
  return false;
}

QString DownloadManager::WaitingName(uint64_t id) const {
  const auto it = running_.find(id);
  // The suggested name is shown only while the download waits for its question; once answered, the
  // record's path names it.
  return it == running_.end() || it->second.asked ? QString() : it->second.suggested;
}

void DownloadManager::OnDownloadRequested(QWebEngineDownloadRequest* request) {
  // Page saves, and requests already past DownloadRequested, are left alone.
  if (!request || request->isSavePageDownload() || request->state() != QWebEngineDownloadRequest::DownloadRequested)
    return;
  if (TakeOver(request)) return;
  const std::string url = FromQ(request->url().toString(QUrl::FullyEncoded));
  const QString name = ToQ(view::SafeDownloadName(FromQ(request->suggestedFileName())));
  const bool dontAsk = d_.options.downloadDontAsk != 0;

  // With the question the engine's request is taken at once into a partial
  // file of the save folder and the question comes afterwards, so that the
  // requests of a page that starts many downloads queue behind one question.
  QString finalPath;
  const bool asked = dontAsk;
  const QString folder = SaveFolder();
  if (!WritableFolder(folder)) {
    request->cancel();
    list_.Add(url, FromQ(finalPath), DownloadState::Failed, WallMs());
    std::string text = d_.language.GetString(messages::kFolderNotWritable);
    // Only the first "%1" of the message is replaced with the folder.
    if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, FromQ(folder));
    // The warning is posted so the modal box does not open inside the engine's signal handler.
    QTimer::singleShot(0, this, [this, text] {
      d_.ui.MessageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    });
    return;
  }
  if (finalPath.isEmpty()) {
    // Not asked yet, or not to be asked: a free name in the save folder.
    const std::optional<QString> free = FreePath(folder, name);
    if (!free) {
      request->cancel();
      list_.Add(url, {}, DownloadState::Failed, WallMs());
      return;
    }
    finalPath = *free;
  }
  // The engine writes a partial file beside the final one; it becomes the
  // final name only when the download has ended well.
  const std::optional<QString> partial =
      FreePath(QFileInfo(finalPath).absolutePath(), QFileInfo(finalPath).fileName() + QStringLiteral(".part"));
  if (!partial) {
    request->cancel();
    list_.Add(url, FromQ(finalPath), DownloadState::Failed, WallMs());
    return;
  }
  // An answered download gets its final path and runs; an unanswered one is listed Waiting with no
  // path, and its offered name is kept in suggested.
  const uint64_t id = list_.Add(url, asked ? FromQ(finalPath) : std::string(),
                                asked ? DownloadState::Running : DownloadState::Waiting, WallMs());
  Running& r = running_[id];
  r.request = request;
  r.partial = *partial;
  r.asked = asked;
  r.replaceChosen = asked && !dontAsk;
  if (!asked) {
    r.suggested = name;
    questions_.push_back(id);
  }
  // The engine writes to the partial name, so folder and file name are set before accept.
  request->setDownloadDirectory(QFileInfo(*partial).absolutePath());
  request->setDownloadFileName(QFileInfo(*partial).fileName());
  request->accept();
  // Track reports progress and state at once, not only on the next signal.
  Track(id, request);
  if (window_) {
    if (!asked) window_->RefreshRows();  // the row shows the name it will be offered under
    if (window_->isVisible()) window_->Select(id);
  }
  // The question is posted rather than asked here, so the other requests of the same page reach
  // questions_ before it opens; none is posted while a question is open.
  if (!asked && !asking_) QTimer::singleShot(0, this, [this] { AskNext(); });
}

void DownloadManager::Track(uint64_t id, QWebEngineDownloadRequest* request) {
  auto progress = [this, id, request] {
    list_.Progress(id, request->receivedBytes(), request->totalBytes(), steady_.elapsed());
  };
  connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, progress);
  connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, progress);
  connect(request, &QWebEngineDownloadRequest::stateChanged, this, [this, id] { OnStateChanged(id); });
  connect(request, &QWebEngineDownloadRequest::isPausedChanged, this, [this, id] { OnStateChanged(id); });
  progress();
  OnStateChanged(id);
}

void DownloadManager::OnStateChanged(uint64_t id) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  Running& r = it->second;
  // A request that has gone away counts as failed.
  if (!r.request) return Drop(id, DownloadState::Failed);
  switch (r.request->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
      list_.Progress(id, r.request->receivedBytes(), r.request->totalBytes(), steady_.elapsed());
      // engineDone lets Place finish a download that completed while its question was still open.
      r.engineDone = true;
      if (r.asked) Finish(id);
      return;
    case QWebEngineDownloadRequest::DownloadCancelled: return Drop(id, DownloadState::Cancelled);
    case QWebEngineDownloadRequest::DownloadInterrupted: return Drop(id, DownloadState::Failed);
    default:
      // A waiting download stays Waiting until answered; only answered ones switch between Running
      // and Paused.
      if (r.asked) list_.SetState(id, r.request->isPaused() ? DownloadState::Paused : DownloadState::Running, WallMs());
      return;
  }
}

// The save question for the oldest download waiting; the downloads that
// arrived before it was answered follow its answer: into the folder chosen,
// under their own safe and free names, or dropped when it was declined. A
// page that starts many downloads at once asks one question.
void DownloadManager::AskNext() {
  // The file dialog runs a nested event loop in which new requests and posted calls can arrive;
  // this guard keeps a second question from opening meanwhile.
  if (asking_) return;
  while (!questions_.empty()) {
    const uint64_t id = questions_.front();
    questions_.pop_front();
    auto it = running_.find(id);
    if (it == running_.end() || it->second.asked) continue;
    // The dialog starts in the last folder answered if it still exists, else in the save folder.
    QString folder = ToQ(d_.options.downloadLastFolder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = SaveFolder();
    asking_ = true;
    const std::optional<QString> chosen = question_(folder, it->second.suggested);
    asking_ = false;
    // burstFolder stays empty when the question is declined, so every download that arrived
    // meanwhile is cancelled as well.
    QString burstFolder;
    if (!chosen) {
      Cancel(id);
    } else {
      const QString path = QFileInfo(*chosen).absoluteFilePath();
      burstFolder = QFileInfo(path).absolutePath();
      d_.options.downloadLastFolder = FromQ(burstFolder);
      if (d_.settingsChanged) d_.settingsChanged();
      Place(id, path, true);
    }
    // The queue is taken whole: downloads queued while the question was open follow its answer,
    // and any added during this pass are asked on the next loop round.
    std::deque<uint64_t> arrived = std::move(questions_);
    questions_.clear();
    for (const uint64_t other : arrived) {
      auto o = running_.find(other);
      if (o == running_.end() || o->second.asked) continue;
      const std::optional<QString> path =
          burstFolder.isEmpty() ? std::nullopt : FreePath(burstFolder, o->second.suggested);
      // These downloads take free names in the chosen folder and are placed as not chosen by the
      // user, so they never replace an existing file.
      if (path) Place(other, *path, false);
      else Cancel(other);
    }
  }
}

void DownloadManager::Place(uint64_t id, const QString& path, bool chosenByUser) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  it->second.asked = true;
  it->second.replaceChosen = chosenByUser;
  list_.SetPath(id, FromQ(path));
  // A download the engine already finished is renamed now; otherwise it leaves Waiting for the
  // request's current state.
  if (it->second.engineDone) {
    Finish(id);
  } else if (it->second.request) {
    list_.SetState(id, it->second.request->isPaused() ? DownloadState::Paused : DownloadState::Running, WallMs());
  }
}

void DownloadManager::Finish(uint64_t id) {
  auto it = running_.find(id);
  const view::DownloadRecord* rec = list_.Find(id);
  if (it == running_.end() || !rec) return;
  // The entry is copied because erase invalidates it, and it leaves running_ before the rename.
  Running r = it->second;
  QString target = ToQ(rec->path);
  running_.erase(it);
  if (QFileInfo::exists(target)) {
    if (r.replaceChosen) {
      // The user chose to replace that file in the save question.
      QFile::remove(target);
    } else {
      // A file that appeared meanwhile is never overwritten: the next free name.
      const std::optional<QString> free = FreePath(QFileInfo(target).absolutePath(), QFileInfo(target).fileName());
      target = free.value_or(QString());
    }
  }
  // With no free name, or a rename that fails, the partial file is deleted and the download ends
  // Failed.
  if (target.isEmpty() || !QFile::rename(r.partial, target)) {
    QFile::remove(r.partial);
    list_.SetState(id, DownloadState::Failed, WallMs());
    return;
  }
  // The path is set again because target may be a different free name than the one recorded.
  list_.SetPath(id, FromQ(target));
  list_.SetState(id, DownloadState::Completed, WallMs());
}

void DownloadManager::Drop(uint64_t id, DownloadState state) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  const QString partial = it->second.partial;
  running_.erase(it);
  // The id also leaves the question queue.
  questions_.erase(std::remove(questions_.begin(), questions_.end(), id), questions_.end());
  if (!partial.isEmpty()) QFile::remove(partial);
  list_.SetState(id, state, WallMs());
}

void DownloadManager::Pause(uint64_t id) {
  auto it = running_.find(id);
  if (it != running_.end() && it->second.request) it->second.request->pause();
}

void DownloadManager::Resume(uint64_t id) {
  auto it = running_.find(id);
  if (it != running_.end() && it->second.request) it->second.request->resume();
}

void DownloadManager::Cancel(uint64_t id) {
  auto it = running_.find(id);
  if (it == running_.end()) return;
  // The pointer is copied first because cancel can emit stateChanged, whose Drop erases the entry
  // `it` refers to; the Drop below then finds nothing and returns.
  QPointer<QWebEngineDownloadRequest> request = it->second.request;
  if (request && !request->isFinished()) {
    request->cancel();  // its state change drops it
  }
  Drop(id, DownloadState::Cancelled);
}

void DownloadManager::OpenFile(uint64_t id) {
  const view::DownloadRecord* r = list_.Find(id);
  // Only a completed download whose file still exists is opened.
  if (r && r->state == DownloadState::Completed && QFileInfo::exists(ToQ(r->path)))
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(r->path)));
}

void DownloadManager::OpenFolder(uint64_t id) {
  const view::DownloadRecord* r = list_.Find(id);
  if (!r || r->path.empty()) return;
  const QString folder = QFileInfo(ToQ(r->path)).absolutePath();
  if (QFileInfo(folder).isDir()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void DownloadManager::RunOptions() {
  app::DownloadTools* tools = d_.tools ? d_.tools() : nullptr;
  if (!tools) return;
  // The dialog edits the tool model and shows the save folder and the don't-ask flag; nothing
  // changes unless it is accepted.
  DownloadOptionsDialog dialog(app::DownloadOptionsModel::Open(d_.registry, d_.options, *tools),
                               {SaveFolder(), d_.options.downloadDontAsk != 0}, d_.language, window());
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.model().Apply(d_.registry, d_.options, *tools);
  const DownloadOptionsDialog::Downloads chosen = dialog.downloads();
  // An empty folder leaves the configured one in place.
  if (!chosen.folder.isEmpty()) d_.options.downloadFolder = FromQ(chosen.folder);
  d_.options.downloadDontAsk = chosen.dontAsk ? 1 : 0;
  if (d_.settingsChanged) d_.settingsChanged();
}

// Removal goes through list_; its DownloadRemoved callback deletes the stored row and the window
// row.
void DownloadManager::Remove(uint64_t id) { list_.Remove(id); }
void DownloadManager::RemoveFinished() { list_.RemoveFinished(); }

// List callback for a new record. It is stored unless it came from an off-the-record profile.
// stored_ remembers the record's state and path, so DownloadChanged writes only when one of them
// changes. Each new download opens the window.
void DownloadManager::DownloadAdded(const view::DownloadRecord& record) {
  if (addingUnstored_) unstored_.insert(record.id);
  else store_->Put(record);
  stored_[record.id] = {record.state, record.path};
  if (window_) window_->Added(record);
  RefreshStatus();
  ShowWindow();
}

void DownloadManager::DownloadChanged(const view::DownloadRecord& record) {
  // Progress is stored with the next change of state, not byte by byte.
  auto& kept = stored_[record.id];
  // For example, a progress update with the same state and path writes nothing, while a change
  // from Running to Paused writes the record once.
  if (kept.first != record.state || kept.second != record.path) {
    kept = {record.state, record.path};
    if (Stored(record.id)) store_->Put(record);
  }
  if (!refresh_.isActive()) refresh_.start();
}

void DownloadManager::DownloadRemoved(uint64_t id) {
  if (Stored(id)) store_->Remove(id);
  unstored_.erase(id);
  stored_.erase(id);
  if (window_) window_->Removed(id);
  RefreshStatus();
}

DownloadsWindow* DownloadManager::window() {
  // The window is created on first use and parented to the main window.
  if (!window_) window_ = new DownloadsWindow(*this, d_.window);
  return window_;
}

void DownloadManager::ShowWindow() {
  DownloadsWindow* w = window();
  if (!w->isVisible()) w->show();
}

void DownloadManager::Attach(StatusBarWidget& status) {
  // Progress bar and button exist only after Attach; RefreshStatus checks both for null, so it can
  // run before this.
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("DownloadProgress"));
  progress_->setMaximumWidth(120);
  progress_->setRange(0, 100);
  progress_->hide();
  button_ = new QToolButton;
  button_->setObjectName(QStringLiteral("DownloadsButton"));
  button_->setText(QStringLiteral("Downloads"));
  button_->setAutoRaise(true);
  connect(button_, &QToolButton::clicked, this, [this] {
    ShowWindow();
    window()->raise();
  });
  status.addPermanentWidget(button_);
  status.addPermanentWidget(progress_);
  RefreshStatus();
}

void DownloadManager::RefreshStatus() {
  // The button is shown only while the list has any records.
  if (button_) button_->setVisible(!list_.Records().empty());
  if (!progress_) return;
  const bool running = std::any_of(list_.Records().begin(), list_.Records().end(),
                                   [](const view::DownloadRecord& r) { return r.state == DownloadState::Running; });
  if (!running) {
    progress_->hide();
    return;
  }
  // A negative percent means unknown sizes, shown as a busy bar with range 0 to 0.
  const int percent = list_.OverallPercent();
  if (percent < 0) {
    progress_->setRange(0, 0);  // sizes unknown: busy
  } else {
    progress_->setRange(0, 100);
    progress_->setValue(percent);
  }
  progress_->show();
}

// --- DownloadsWindow --------------------------------------------------------------------------

DownloadsWindow::DownloadsWindow(DownloadManager& manager, QWidget* parent)
    : QWidget(parent, Qt::Window), manager_(manager) {
  setObjectName(QStringLiteral("DownloadsWindow"));
  setWindowTitle(QStringLiteral("Downloads"));
  resize(640, 320);
  tree_ = new QTreeWidget;
  tree_->setRootIsDecorated(false);
  tree_->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Size"), QStringLiteral("Progress"),
                          QStringLiteral("Speed"), QStringLiteral("Time left"), QStringLiteral("State")});
  tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // Each button's object name lets button() find it.
  auto make = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  pause_ = make("Pause", QStringLiteral("Pause"));
  resume_ = make("Resume", QStringLiteral("Resume"));
  cancel_ = make("Cancel", QStringLiteral("Cancel"));
  open_ = make("Open", QStringLiteral("Open File"));
  folder_ = make("OpenFolder", QStringLiteral("Open Folder"));
  remove_ = make("Remove", QStringLiteral("Remove"));
  clear_ = make("ClearFinished", QStringLiteral("Clear Finished"));
  options_ = make("Options", QStringLiteral("Options..."));
  connect(options_, &QPushButton::clicked, this, [this] { manager_.RunOptions(); });
  // Builds a slot that calls the given manager method on the selected id, if any, then updates the
  // buttons.
  auto onSelected = [this](void (DownloadManager::*act)(uint64_t)) {
    return [this, act] {
      if (const auto id = Selected()) (manager_.*act)(*id);
      UpdateButtons();
    };
  };
  connect(pause_, &QPushButton::clicked, this, onSelected(&DownloadManager::Pause));
  connect(resume_, &QPushButton::clicked, this, onSelected(&DownloadManager::Resume));
  connect(cancel_, &QPushButton::clicked, this, onSelected(&DownloadManager::Cancel));
  connect(open_, &QPushButton::clicked, this, onSelected(&DownloadManager::OpenFile));
  connect(folder_, &QPushButton::clicked, this, onSelected(&DownloadManager::OpenFolder));
  connect(remove_, &QPushButton::clicked, this, onSelected(&DownloadManager::Remove));
  connect(clear_, &QPushButton::clicked, this, [this] { manager_.RemoveFinished(); });
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (const auto id = Selected()) manager_.OpenFile(*id);
  });

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {pause_, resume_, cancel_, open_, folder_, remove_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(clear_);
  buttons->addWidget(options_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tree_, 1);
  layout->addLayout(buttons);
  // Records that already exist are added here; later ones arrive through Added.
  for (const view::DownloadRecord& r : manager_.list().Records()) Added(r);
  UpdateButtons();
}

QPushButton* DownloadsWindow::button(const char* name) const {
  return findChild<QPushButton*>(QString::fromLatin1(name));
}

// Linear scan over rows, matching the id kept in column 0's UserRole.
QTreeWidgetItem* DownloadsWindow::Row(uint64_t id) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree_->topLevelItem(i);
    if (item->data(0, Qt::UserRole).toULongLong() == id) return item;
  }
  return nullptr;
}

void DownloadsWindow::Added(const view::DownloadRecord& record) {
  // Ids already shown are skipped, so the constructor's fill and a later Added never make two
  // rows.
  if (Row(record.id)) return;
  auto* item = new QTreeWidgetItem;
  item->setData(0, Qt::UserRole, static_cast<qulonglong>(record.id));
  tree_->addTopLevelItem(item);
  Fill(item, record);
}

void DownloadsWindow::Removed(uint64_t id) {
  // Deleting the item takes it out of the tree; an unknown id gives null, and deleting null does
  // nothing.
  delete Row(id);
  UpdateButtons();
}

void DownloadsWindow::Select(uint64_t id) {
  if (QTreeWidgetItem* item = Row(id)) tree_->setCurrentItem(item);
}

void DownloadsWindow::Fill(QTreeWidgetItem* item, const view::DownloadRecord& r) {
  const view::DownloadList& list = manager_.list();
  // The name falls back from the path's file name, to the offered name while waiting, to the URL's
  // file name, to the whole URL.
  QString name = r.path.empty() ? manager_.WaitingName(r.id) : QFileInfo(ToQ(r.path)).fileName();
  if (name.isEmpty()) name = QUrl(ToQ(r.url)).fileName();
  if (name.isEmpty()) name = ToQ(r.url);
  item->setText(0, name);
  item->setToolTip(0, ToQ(r.path.empty() ? r.url : r.path));
  item->setText(1, r.total >= 0 ? ToQ(view::FormatBytes(r.total)) : QString());
  // The percent is capped at 100; for example, 150 received of 100 shows 100%. An unknown or zero
  // total shows the received bytes instead.
  item->setText(2, r.total > 0 ? QStringLiteral("%1%").arg(std::min<int64_t>(100, r.received * 100 / r.total))
                               : ToQ(view::FormatBytes(r.received)));
  const std::optional<double> speed = list.Speed(r.id);
  item->setText(3, speed ? ToQ(view::FormatBytes(static_cast<int64_t>(*speed))) + QStringLiteral("/s") : QString());
  const std::optional<int64_t> left = list.SecondsLeft(r.id);
  item->setText(4, left ? ToQ(view::FormatDuration(*left)) : QString());
  item->setText(5, StateText(r.state));
}

void DownloadsWindow::RefreshRows() {
  for (const view::DownloadRecord& r : manager_.list().Records())
    if (QTreeWidgetItem* item = Row(r.id)) Fill(item, r);
  UpdateButtons();
}

std::optional<uint64_t> DownloadsWindow::Selected() const {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item) return std::nullopt;
  return item->data(0, Qt::UserRole).toULongLong();
}

void DownloadsWindow::UpdateButtons() {
  const std::optional<uint64_t> id = Selected();
  const view::DownloadRecord* r = id ? manager_.list().Find(*id) : nullptr;
  // With no selection every check also needs r, so all per-download buttons are disabled.
  const DownloadState state = r ? r->state : DownloadState::Failed;
  pause_->setEnabled(r && state == DownloadState::Running);
  resume_->setEnabled(r && state == DownloadState::Paused);
  cancel_->setEnabled(r && !view::IsFinished(state));
  open_->setEnabled(r && state == DownloadState::Completed);
  folder_->setEnabled(r && !r->path.empty());
  remove_->setEnabled(r && view::IsFinished(state));
  // Clear Finished depends on the whole list, not the selection.
  clear_->setEnabled(std::any_of(manager_.list().Records().begin(), manager_.list().Records().end(),
                                 [](const view::DownloadRecord& rec) { return view::IsFinished(rec.state); }));
}

}  // namespace tavi::qt
