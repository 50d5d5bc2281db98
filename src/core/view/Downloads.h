#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Files downloaded from pages: the names they are saved under and the list of
// downloads the downloads window shows (kept across runs by the front end).

namespace tavi::view {

// --- Names -------------------------------------------------------------------------

// A file name that is safe to create inside a folder, made from the name a
// page or server suggests: path separators ('/' and '\\') become '_',
// control characters go, leading and trailing spaces and dots go (no hidden
// file, never "." or ".."), the name is cut to 200 bytes at a character
// boundary keeping its extension, and an empty result is "download".
std::string SafeDownloadName(const std::string& suggested);

// The n-th alternative of a file name: "report.pdf" gives "report (n).pdf",
// "notes" gives "notes (n)", "data.tar.gz" gives "data (n).tar.gz". n = 0
// gives the name itself.
std::string NumberedName(const std::string& name, int n);

// The path a new download of `name` (already safe) is saved under in
// `folder`: the first of the name and its numbered alternatives for which
// `taken` answers false. `folder` may end with '/'. Nothing when 10000
// alternatives are all taken.
std::optional<std::string> FreeDownloadPath(const std::string& folder, const std::string& name,
                                            const std::function<bool(const std::string& path)>& taken);

// The name of the file a running download writes until it has ended well
// (the final name never holds a partial file).
std::string PartialPath(const std::string& finalPath);

// --- The downloads ------------------------------------------------------------------

enum class DownloadState {
  Waiting,    // queued until the save question before it is answered
  Running,
  Paused,
  Completed,
  Cancelled,
  Failed,     // the engine or the disk failed, or the run ended before it did
  TakenOver,  // handed to the download tool
};

// True for the states a download never leaves.
bool IsFinished(DownloadState state);

// One download as the downloads window shows it and as it is stored.
struct DownloadRecord {
  uint64_t id = 0;
  std::string url;
  std::string path;          // the final file (empty while the question is open)
  DownloadState state = DownloadState::Waiting;
  int64_t received = 0;      // bytes
  int64_t total = -1;        // bytes; -1 unknown
  int64_t startedMs = 0;     // wall-clock milliseconds since the epoch
  int64_t finishedMs = 0;    // 0 while it has not ended
  bool operator==(const DownloadRecord&) const = default;
};

// Told about every change of a download list.
class DownloadListener {
 public:
  virtual ~DownloadListener() = default;
  virtual void DownloadAdded(const DownloadRecord& record) = 0;
  virtual void DownloadChanged(const DownloadRecord& record) = 0;
  virtual void DownloadRemoved(uint64_t id) = 0;
};

// The downloads of this run and of earlier ones, oldest first, with the speed
// and remaining time of those that run. Time comes in as milliseconds from
// a steady clock of the caller (speed) and from the wall clock (the dates).
class DownloadList {
 public:
  // The records of an earlier run: a download that had not ended when that
  // run stopped counts as failed.
  void Load(std::vector<DownloadRecord> records);
  const std::vector<DownloadRecord>& Records() const { return records_; }
  const DownloadRecord* Find(uint64_t id) const;

  void SetListener(DownloadListener* listener) { listener_ = listener; }

  // A new download; returns its id.
  uint64_t Add(const std::string& url, const std::string& path, DownloadState state, int64_t wallMs);
  // The save question was answered: the file the download goes to.
  void SetPath(uint64_t id, const std::string& path);
  // Bytes received so far (`total` -1 when unknown) at steady time `steadyMs`.
  void Progress(uint64_t id, int64_t received, int64_t total, int64_t steadyMs);
  // A change of state; ending states stamp `finishedMs` and are final (a
  // later change of an ended download is ignored).
  void SetState(uint64_t id, DownloadState state, int64_t wallMs);
  // Removes an ended download from the list (its file stays).
  void Remove(uint64_t id);
  // Removes every ended download.
  void RemoveFinished();

  // Bytes per second of a running download (nothing before a second sample).
  std::optional<double> Speed(uint64_t id) const;
  // Seconds left by the current speed (nothing when the total or the speed is unknown).
  std::optional<int64_t> SecondsLeft(uint64_t id) const;
  // The progress of the running downloads together for the status bar:
  // 0..100, or -1 when none runs (or none knows its size).
  int OverallPercent() const;
  // Whether any download is running, paused or waiting.
  bool AnyActive() const;

 private:
  struct Rate {
    int64_t lastMs = -1;
    int64_t lastBytes = 0;
    std::optional<double> bytesPerSecond;
  };
  DownloadRecord* Get(uint64_t id);
  void Changed(const DownloadRecord& record);

  std::vector<DownloadRecord> records_;
  std::vector<std::pair<uint64_t, Rate>> rates_;
  uint64_t nextId_ = 1;
  DownloadListener* listener_ = nullptr;
};

// Texts of the downloads window: "1.5 MB", "640 KB/s", "1:05:09".
std::string FormatBytes(int64_t bytes);
std::string FormatDuration(int64_t seconds);

}  // namespace tavi::view
