#include "settings/SettingsSaver.h"

#include <utility>

namespace tavi::settings {

uint64_t OrderedFileWriter::NextSequence() { return ++next_; }

bool OrderedFileWriter::Write(const std::string& path, uint64_t sequence, const std::string& text) {
  std::lock_guard lock(mutex_);
  auto it = written_.find(path);
  if (it != written_.end() && it->second >= sequence) return true;
  if (!WriteFileAtomically(path, text)) return false;
  written_[path] = sequence;
  return true;
}

SettingsSaver::SettingsSaver(IniDocument& settings, IniDocument& filter, platform::Worker& worker)
    : settings_(settings), filter_(filter), worker_(worker), writer_(std::make_shared<OrderedFileWriter>()) {}

bool SettingsSaver::OnIdle(const Options& options, const SectionWriters& writers) {
  if (!changed_.exchange(false)) return false;
  ApplySavePass(settings_, filter_, options, writers);
  const uint64_t seq = writer_->NextSequence();
  worker_.Run([writer = writer_, seq, settingsPath = settings_.Path(), settingsText = settings_.Serialize(),
               filterPath = filter_.Path(), filterText = filter_.Serialize()] {
    if (!settingsPath.empty()) writer->Write(settingsPath, seq, settingsText);
    if (!filterPath.empty()) writer->Write(filterPath, seq, filterText);
  });
  return true;
}

void SettingsSaver::FlushSettings() {
  if (settings_.Path().empty()) return;
  const uint64_t seq = writer_->NextSequence();
  worker_.Run([writer = writer_, seq, path = settings_.Path(), text = settings_.Serialize()] {
    writer->Write(path, seq, text);
  });
}

bool SettingsSaver::SaveAtExit(const Options& options, const SectionWriters& writers) {
  changed_.store(false);
  ApplySavePass(settings_, filter_, options, writers);
  const std::string settingsText = settings_.Serialize();
  const std::string filterText = filter_.Serialize();
  worker_.WaitIdle();
  const uint64_t seq = writer_->NextSequence();
  const bool settingsOk = !settings_.Path().empty() && writer_->Write(settings_.Path(), seq, settingsText);
  const bool filterOk = !filter_.Path().empty() && writer_->Write(filter_.Path(), seq, filterText);
  return settingsOk && filterOk;
}

}  // namespace tavi::settings
