#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <optional>

#include "view/Downloads.h"

class QLabel;
class QProgressBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace tavi::app {
class DownloadTools;
}
namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::platform {
class FrameUi;
class Processes;
class Registry;
}  // namespace tavi::platform
namespace tavi::settings {
struct Options;
}

namespace tavi::qt {

class StatusBarWidget;
class DownloadsWindow;

// The downloads of the program in an SQLite file beside the history. A file
// that cannot be opened leaves the list unsaved (the downloads still work).
class DownloadStore {
 public:
  explicit DownloadStore(const QString& file);
  ~DownloadStore();
  DownloadStore(const DownloadStore&) = delete;
  DownloadStore& operator=(const DownloadStore&) = delete;
  std::vector<view::DownloadRecord> Load() const;
  void Put(const view::DownloadRecord& record);
  void Remove(uint64_t id);

 private:
  QString connection_;
  bool open_ = false;
};

// File downloads of the engine's profile: the save question (or the save
// folder straight away when "don't ask" is set), the download tool's
// take-over, a safe and free file name, the partial file that only becomes
// the final name once the download has ended well, the downloads window and
// the status bar's progress.
class DownloadManager : public QObject, public view::DownloadListener {
 public:
  struct Deps {
    QWidget* window;  // parent of the dialogs
    QWebEngineProfile* profile;
    settings::Options& options;
    chrome::LanguagePack& language;
    platform::FrameUi& ui;
    platform::Processes& processes;
    platform::Registry& registry;
    std::function<app::DownloadTools*()> tools;
    std::function<void()> settingsChanged;
    QString storeFile;
  };
  // The save question, replaceable (a test answers it): the folder and the
  // proposed name in, the file chosen out (nothing: the download is dropped).
  using SaveQuestion = std::function<std::optional<QString>(const QString& folder, const QString& name)>;

  explicit DownloadManager(Deps deps);
  ~DownloadManager() override;

  // Puts the progress and the downloads button into the status bar.
  void Attach(StatusBarWidget& status);
  void SetSaveQuestion(SaveQuestion question) { question_ = std::move(question); }
  // Takes the downloads of an off-the-record profile too (once per
  // profile): they join the list of this run but are never stored.
  void WatchOffTheRecord(QWebEngineProfile* profile);

  view::DownloadList& list() { return list_; }
  // The name a download waiting for its question will be offered under;
  // empty when it is not waiting.
  QString WaitingName(uint64_t id) const;
  DownloadsWindow* window();
  void ShowWindow();
  // The folder downloads go to without a question.
  QString SaveFolder() const;

  // What the downloads window asks for.
  void Pause(uint64_t id);
  void Resume(uint64_t id);
  void Cancel(uint64_t id);
  void OpenFile(uint64_t id);
  void OpenFolder(uint64_t id);
  void Remove(uint64_t id);
  void RemoveFinished();
  // The download options (download control defaults, tool, save folder).
  void RunOptions();

  // view::DownloadListener
  void DownloadAdded(const view::DownloadRecord& record) override;
  void DownloadChanged(const view::DownloadRecord& record) override;
  void DownloadRemoved(uint64_t id) override;

 private:
  struct Running {
    QPointer<QWebEngineDownloadRequest> request;
    QString partial;  // the file the engine writes
    QString suggested;  // the safe name the question proposes
    bool asked = false;  // the question has been answered (or was not needed)
    bool replaceChosen = false;  // the user chose the final name in the question
    bool engineDone = false;
  };
  void OnDownloadRequested(QWebEngineDownloadRequest* request);
  bool Stored(uint64_t id) const { return unstored_.count(id) == 0; }
  bool TakeOver(QWebEngineDownloadRequest* request);
  void Track(uint64_t id, QWebEngineDownloadRequest* request);
  void OnStateChanged(uint64_t id);
  void AskNext();
  // The save question's answer for download `id`: its final file.
  void Place(uint64_t id, const QString& path, bool chosenByUser);
  void Finish(uint64_t id);
  void Drop(uint64_t id, view::DownloadState state);
  bool Taken(const QString& path) const;
  std::optional<QString> FreePath(const QString& folder, const QString& name) const;
  int64_t WallMs() const;
  void RefreshStatus();

  Deps d_;
  SaveQuestion question_;
  view::DownloadList list_;
  std::unique_ptr<DownloadStore> store_;
  // Downloads of off-the-record profiles: listed, never stored.
  std::set<uint64_t> unstored_;
  bool addingUnstored_ = false;
  std::set<QWebEngineProfile*> watchedOffTheRecord_;
  std::map<uint64_t, Running> running_;
  // What the store holds of each download (state and path), so that progress
  // alone is not written.
  std::map<uint64_t, std::pair<view::DownloadState, std::string>> stored_;
  std::deque<uint64_t> questions_;  // downloads waiting for the open save question's answer, oldest first
  bool asking_ = false;
  QElapsedTimer steady_;
  QPointer<DownloadsWindow> window_;
  QPointer<QProgressBar> progress_;
  QPointer<QToolButton> button_;
  QTimer refresh_;  // the window and the status bar follow the progress at most 4 times a second
};

// The downloads window: one row per download with its progress, speed and
// time left, and the buttons that act on the selected one.
class DownloadsWindow : public QWidget {
 public:
  DownloadsWindow(DownloadManager& manager, QWidget* parent);
  void Added(const view::DownloadRecord& record);
  void Removed(uint64_t id);
  // Every row again from the list.
  void RefreshRows();
  QTreeWidget* tree() const { return tree_; }
  QPushButton* button(const char* name) const;
  // Selects the row of download `id`.
  void Select(uint64_t id);

 private:
  QTreeWidgetItem* Row(uint64_t id) const;
  void Fill(QTreeWidgetItem* item, const view::DownloadRecord& record);
  std::optional<uint64_t> Selected() const;
  void UpdateButtons();

  DownloadManager& manager_;
  QTreeWidget* tree_;
  QPushButton *pause_, *resume_, *cancel_, *open_, *folder_, *remove_, *clear_, *options_;
};

}  // namespace tavi::qt
