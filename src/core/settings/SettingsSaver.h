#pragma once
#include <atomic>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Poster.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "settings/Passes.h"

namespace tavi::settings {

// Writes file snapshots in the order they were taken: a snapshot that was
// overtaken by a newer one already on disk is dropped, so a slow older job
// never replaces newer content. Safe to call from any thread.
class OrderedFileWriter {
 public:
  // Called on the thread that takes the snapshot; numbers grow.
  uint64_t NextSequence();
  // Writes `text` to `path` atomically unless a newer sequence was written
  // there already (then true: the newer content stands).
  bool Write(const std::string& path, uint64_t sequence, const std::string& text);

 private:
  std::mutex mutex_;
  std::atomic<uint64_t> next_{0};
  std::map<std::string, uint64_t> written_;
};

// The settings-changed flag and the save that follows it. Both documents are
// only touched on the user-interface thread: the save pass runs there in
// memory (cheap), and the worker only writes the serialised texts.
class SettingsSaver {
 public:
  SettingsSaver(IniDocument& settings, IniDocument& filter, platform::Worker& worker);

  // Told (on the thread that wrote) of every file write that failed. A
  // write-protected document is never written and reports nothing.
  void SetFailureReporter(std::function<void(const std::string& path)> report) { report_ = std::move(report); }

  void MarkChanged() { changed_.store(true); }
  bool Changed() const { return changed_.load(); }

  // Idle pass of the user-interface thread: when the flag is set, clears it,
  // runs the save pass in memory and hands both texts to the worker. True
  // when a save was started.
  bool OnIdle(const Options& options, const SectionWriters& writers);

  // Writes the settings store as it is now through the same ordered channel
  // (for single-key writes during the run that must reach the disk).
  void FlushSettings();

  // At exit: runs the save pass, waits for the worker and writes both files
  // on this thread after every earlier snapshot. True when both were written.
  bool SaveAtExit(const Options& options, const SectionWriters& writers);

 private:
  IniDocument& settings_;
  IniDocument& filter_;
  platform::Worker& worker_;
  std::atomic<bool> changed_{false};
  std::shared_ptr<OrderedFileWriter> writer_;  // shared with queued jobs
  std::function<void(const std::string& path)> report_;
};

}  // namespace tavi::settings
