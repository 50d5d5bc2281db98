/*
 * Saves the two documents in the background without letting an older snapshot overwrite a newer
 * one. The user-interface thread runs the save pass, serialises the texts and takes a number from
 * the shared OrderedFileWriter. The worker job writes each text only if no higher number has
 * reached that path. SaveAtExit waits for queued jobs, then writes on the calling thread.
 */
#include "settings/SettingsSaver.h"

#include <utility>

namespace tavi::settings {

namespace {
// Where a document may be written: nowhere when it is write-protected.
std::string WritablePath(const IniDocument& doc) { return doc.WriteProtected() ? std::string() : doc.Path(); }
}  // namespace

// Pre-increment on the atomic, so the first number is 1 and no two callers share one.
uint64_t OrderedFileWriter::NextSequence() { return ++next_; }

bool OrderedFileWriter::Write(const std::string& path, uint64_t sequence, const std::string& text) {
  std::lock_guard lock(mutex_);
  auto it = written_.find(path);
  // Tracked per path: a job numbered 4 arriving after 5 was written there returns true and leaves
  // the file alone.
  if (it != written_.end() && it->second >= sequence) return true;
  if (!WriteFileAtomically(path, text)) return false;
  written_[path] = sequence;
  return true;
}

SettingsSaver::SettingsSaver(IniDocument& settings, IniDocument& filter, platform::Worker& worker)
    : settings_(settings), filter_(filter), worker_(worker), writer_(std::make_shared<OrderedFileWriter>()) {}

bool SettingsSaver::OnIdle(const Options& options, const SectionWriters& writers) {
  // exchange reads and clears in one step, so a MarkChanged after this point starts the next save.
  if (!changed_.exchange(false)) return false;
  ApplySavePass(settings_, filter_, options, writers);
  const uint64_t seq = writer_->NextSequence();
  // The job holds copies of the writer pointer and the reporter, so a reporter set later does not
  // reach jobs already queued.
  worker_.Run([writer = writer_, seq, report = report_, settingsPath = WritablePath(settings_),
               settingsText = settings_.Serialize(), filterPath = WritablePath(filter_),
               filterText = filter_.Serialize()] {
    if (!settingsPath.empty() && !writer->Write(settingsPath, seq, settingsText) && report) report(settingsPath);
    if (!filterPath.empty() && !writer->Write(filterPath, seq, filterText) && report) report(filterPath);
  });
  return true;
}

void SettingsSaver::FlushSettings() {
  const std::string path = WritablePath(settings_);
  if (path.empty()) return;
  const uint64_t seq = writer_->NextSequence();
  // Leaves the changed flag set, so a pending full save still runs on the next idle pass.
  worker_.Run([writer = writer_, seq, report = report_, path, text = settings_.Serialize()] {
    if (!writer->Write(path, seq, text) && report) report(path);
  });
}

bool SettingsSaver::SaveAtExit(const Options& options, const SectionWriters& writers) {
  changed_.store(false);
  ApplySavePass(settings_, filter_, options, writers);
  const std::string settingsText = settings_.Serialize();
  const std::string filterText = filter_.Serialize();
  worker_.WaitIdle();
  const uint64_t seq = writer_->NextSequence();
  auto write = [&](const std::string& path, const std::string& text) {
    // A write-protected document counts as not written, so the result is false without any report.
    if (path.empty()) return false;
    if (writer_->Write(path, seq, text)) return true;
    if (report_) report_(path);
    return false;
  };
  const bool settingsOk = write(WritablePath(settings_), settingsText);
  const bool filterOk = write(WritablePath(filter_), filterText);
  return settingsOk && filterOk;
}

}  // namespace tavi::settings
