/*
 * Turns suggested names into cleaned, unique file paths and keeps the list of downloads with their
 * progress and speed. SafeDownloadName cleans a name, NumberedName and FreeDownloadPath find the
 * first free variant, and PartialPath names the file being written. DownloadList holds records in
 * insertion order, plus a rates_ vector of speed state keyed by id for downloads added in this
 * run. Add, Progress, SetState and Remove update both and report each change to the optional
 * listener. Speed and SecondsLeft read the smoothed rate, and FormatBytes and FormatDuration
 * render the numbers.
 */
#include "view/Downloads.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/Text.h"

namespace tavi::view {
namespace {

// Byte limit of a cleaned name, extension included.
constexpr size_t kMaxNameBytes = 200;
// Caps the candidates FreeDownloadPath tries to n = 0 through 9999.
constexpr int kMaxAlternatives = 10000;
constexpr const char* kPartialSuffix = ".part";
// A speed sample needs at least this much time since the one before.
constexpr int64_t kRateSampleMs = 500;

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[bytes] exists because text is longer than bytes. The loop steps back while that byte
  // continues a character, so the cut falls just before a lead byte.
  size_t end = bytes;
  while (end > 0 && IsContinuationByte(text[end])) --end;
  return text.substr(0, end);
}

// Where the extension of `name` starts (npos: none). Two-part archive
// extensions count as one; a leading dot is no extension.
size_t ExtensionStart(const std::string& name) {
  static constexpr std::array kDouble{".tar.gz", ".tar.bz2", ".tar.xz", ".tar.zst"};
  for (const char* ext : kDouble) {
    const std::string_view e(ext);
    // The size check keeps a name that is only ".tar.gz" from being all extension. "a.TAR.GZ"
    // gives 1.
    if (name.size() > e.size() && base::EndsWithIgnoreCase(name, e)) return name.size() - e.size();
  }
  const size_t dot = name.rfind('.');
  // dot == 0 makes ".bashrc" extensionless, while "a." still gives its final dot.
  if (dot == std::string::npos || dot == 0) return std::string::npos;
  return dot;
}

}  // namespace

std::string SafeDownloadName(const std::string& suggested) {
  std::string out;
  out.reserve(suggested.size());
  for (char c : suggested) {
    const auto u = static_cast<unsigned char>(c);
    // Drops C0 control bytes and DEL; bytes from 0x80 up, as in UTF-8, pass through.
    if (u < 0x20 || u == 0x7f) continue;
    out += (c == '/' || c == '\\') ? '_' : c;
  }
  auto trimmable = [](char c) { return c == ' ' || c == '.'; };
  const auto first = std::find_if_not(out.begin(), out.end(), trimmable);
  // base() turns the reverse iterator into the end of the kept range. When every character is a
  // space or dot, first is not before last and the result is empty.
  const auto last = std::find_if_not(out.rbegin(), out.rend(), trimmable).base();
  out = first < last ? std::string(first, last) : std::string();
  if (out.size() > kMaxNameBytes) {
    const size_t ext = ExtensionStart(out);
    // An extension longer than 20 bytes is not kept apart and is cut along with the stem.
    const std::string extension =
        ext != std::string::npos && out.size() - ext <= 20 ? out.substr(ext) : std::string();
    // For example, 230 bytes ending in ".pdf": the 226-byte stem is cut to 196, and ".pdf" brings
    // it back to 200.
    std::string stem = CutUtf8(out.substr(0, out.size() - extension.size()), kMaxNameBytes - extension.size());
    // The cut may end the stem with a space or dot: those go as at the end.
    while (!stem.empty() && trimmable(stem.back())) stem.pop_back();
    // If nothing of the stem is left, "download" goes ahead of the extension.
    out = (stem.empty() ? std::string("download") : stem) + extension;
  }
  if (out.empty()) out = "download";
  return out;
}

std::string NumberedName(const std::string& name, int n) {
  if (n == 0) return name;
  // For "data.tar.gz" the mark goes before ".tar.gz", not before ".gz".
  const size_t ext = ExtensionStart(name);
  const std::string mark = " (" + std::to_string(n) + ")";
  if (ext == std::string::npos) return name + mark;
  return name.substr(0, ext) + mark + name.substr(ext);
}

std::optional<std::string> FreeDownloadPath(const std::string& folder, const std::string& name,
                                            const std::function<bool(const std::string&)>& taken) {
  std::string prefix = folder;
  // A separator is added only when missing, so an empty folder gives paths starting with '/'.
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  for (int n = 0; n < kMaxAlternatives; ++n) {
    std::string path = prefix + NumberedName(name, n);
    // taken is called once per candidate, in the order n = 0, 1, 2, and so on.
    if (!taken(path)) return path;
  }
  return std::nullopt;
}

std::string PartialPath(const std::string& finalPath) { return finalPath + kPartialSuffix; }

bool IsFinished(DownloadState state) {
  return state == DownloadState::Completed || state == DownloadState::Cancelled || state == DownloadState::Failed ||
         state == DownloadState::TakenOver;
}

// --- DownloadList ----------------------------------------------------------------------

void DownloadList::Load(std::vector<DownloadRecord> records) {
  records_ = std::move(records);
  rates_.clear();
  nextId_ = 1;
  for (DownloadRecord& r : records_) {
    // Records that had not ended become Failed; their stored finishedMs is left as it was.
    if (!IsFinished(r.state)) r.state = DownloadState::Failed;
    // nextId_ ends above the largest loaded id, so Add never reuses a loaded id.
    nextId_ = std::max(nextId_, r.id + 1);
  }
}

const DownloadRecord* DownloadList::Find(uint64_t id) const {
  for (const DownloadRecord& r : records_)
    if (r.id == id) return &r;
  return nullptr;
}

// Reuses Find. The record lives in the non-const records_, so writing through the pointer is
// allowed.
DownloadRecord* DownloadList::Get(uint64_t id) { return const_cast<DownloadRecord*>(Find(id)); }

void DownloadList::Changed(const DownloadRecord& record) {
  if (listener_) listener_->DownloadChanged(record);
}

uint64_t DownloadList::Add(const std::string& url, const std::string& path, DownloadState state, int64_t wallMs) {
  DownloadRecord r;
  // Ids start at 1 and grow by one per Add.
  r.id = nextId_++;
  r.url = url;
  r.path = path;
  r.state = state;
  r.startedMs = wallMs;
  // A download added already ended, such as TakenOver, gets its finish stamp at once; it still
  // gets a Rate entry.
  if (IsFinished(state)) r.finishedMs = wallMs;
  records_.push_back(r);
  rates_.push_back({r.id, Rate{}});
  // records_.back() is passed rather than the local r.
  if (listener_) listener_->DownloadAdded(records_.back());
  return r.id;
}

void DownloadList::SetPath(uint64_t id, const std::string& path) {
  if (DownloadRecord* r = Get(id)) {
    r->path = path;
    Changed(*r);
  }
}

void DownloadList::Progress(uint64_t id, int64_t received, int64_t total, int64_t steadyMs) {
  DownloadRecord* r = Get(id);
  // Progress for an unknown or ended download is ignored, with no listener call.
  if (!r || IsFinished(r->state)) return;
  // A negative received count becomes 0, and any negative total means unknown.
  r->received = std::max<int64_t>(0, received);
  r->total = total < 0 ? -1 : total;
  for (auto& [rid, rate] : rates_) {
    if (rid != id) continue;
    // The first report only sets the baseline, so no speed is known yet.
    if (rate.lastMs < 0) {
      rate.lastMs = steadyMs;
      rate.lastBytes = r->received;
    } else if (steadyMs - rate.lastMs >= kRateSampleMs) {
      // For example, 300000 bytes in 600 ms gives 500000 B/s. With a previous rate of 300000 the
      // smoothed rate becomes 400000. Negative samples count as 0.
      const double sample = static_cast<double>(r->received - rate.lastBytes) * 1000.0 /
                            static_cast<double>(steadyMs - rate.lastMs);
      // A smoothed rate: new samples count for half.
      rate.bytesPerSecond = rate.bytesPerSecond ? (*rate.bytesPerSecond + std::max(0.0, sample)) / 2 : std::max(0.0, sample);
      rate.lastMs = steadyMs;
      rate.lastBytes = r->received;
    }
  }
  Changed(*r);
}

void DownloadList::SetState(uint64_t id, DownloadState state, int64_t wallMs) {
  DownloadRecord* r = Get(id);
  // Unknown ids, ended downloads and calls repeating the current state return without notifying.
  if (!r || IsFinished(r->state) || r->state == state) return;
  r->state = state;
  if (IsFinished(state)) r->finishedMs = wallMs;
  // A completed download of unknown size takes the bytes received as its total.
  if (state == DownloadState::Completed && r->total < 0) r->total = r->received;
  // A paused or resumed download measures its speed afresh.
  for (auto& [rid, rate] : rates_)
    if (rid == id) rate = Rate{};
  Changed(*r);
}

void DownloadList::Remove(uint64_t id) {
  auto it = std::find_if(records_.begin(), records_.end(), [id](const DownloadRecord& r) { return r.id == id; });
  // Running, paused or waiting downloads are not removed.
  if (it == records_.end() || !IsFinished(it->state)) return;
  records_.erase(it);
  rates_.erase(std::remove_if(rates_.begin(), rates_.end(), [id](const auto& p) { return p.first == id; }),
               rates_.end());
  if (listener_) listener_->DownloadRemoved(id);
}

void DownloadList::RemoveFinished() {
  // Ids are collected first because Remove erases from records_, which a direct loop would be
  // iterating.
  std::vector<uint64_t> ended;
  for (const DownloadRecord& r : records_)
    if (IsFinished(r.state)) ended.push_back(r.id);
  for (uint64_t id : ended) Remove(id);
}

std::optional<double> DownloadList::Speed(uint64_t id) const {
  const DownloadRecord* r = Find(id);
  // Only a Running download reports a speed.
  if (!r || r->state != DownloadState::Running) return std::nullopt;
  for (const auto& [rid, rate] : rates_)
    if (rid == id) return rate.bytesPerSecond;
  return std::nullopt;
}

std::optional<int64_t> DownloadList::SecondsLeft(uint64_t id) const {
  const DownloadRecord* r = Find(id);
  const std::optional<double> speed = Speed(id);
  if (!r || !speed || *speed <= 0 || r->total < 0) return std::nullopt;
  const int64_t left = std::max<int64_t>(0, r->total - r->received);
  // Rounds up. For example, 1001 bytes left at 1000 B/s is 1.001 + 0.999 = 2 seconds.
  return static_cast<int64_t>(static_cast<double>(left) / *speed + 0.999);
}

int DownloadList::OverallPercent() const {
  int64_t received = 0, total = 0;
  bool any = false;
  for (const DownloadRecord& r : records_) {
    // Downloads of unknown or zero size are left out. received is capped at total so a download
    // cannot count past 100%.
    if (r.state != DownloadState::Running || r.total <= 0) continue;
    any = true;
    received += std::min(r.received, r.total);
    total += r.total;
  }
  if (!any) return -1;
  // total is positive here because any is set only by a positive total. The integer division
  // truncates.
  return static_cast<int>(received * 100 / total);
}

bool DownloadList::AnyActive() const {
  return std::any_of(records_.begin(), records_.end(), [](const DownloadRecord& r) { return !IsFinished(r.state); });
}

// --- Texts ---------------------------------------------------------------------------------

std::string FormatBytes(int64_t bytes) {
  if (bytes < 0) return "?";
  if (bytes < 1024) return std::to_string(bytes) + " B";
  static constexpr std::array kUnits{"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  value /= 1024;
  // Stops at TB, so very large values show as more than 1024 TB.
  while (value >= 1024 && unit + 1 < kUnits.size()) {
    value /= 1024;
    ++unit;
  }
  char buf[32];
  // For example, 1572864 gives "1.5 MB" and 655360 gives "640 KB": one decimal below 10, none from
  // 10 up.
  std::snprintf(buf, sizeof buf, value < 10 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
  return buf;
}

std::string FormatDuration(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // 3909 gives "1:05:09". 65 gives "1:05", because minutes are unpadded when there is no hour.
  const int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  char buf[40];
  if (h > 0)
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
  else
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
  return buf;
}

}  // namespace tavi::view
