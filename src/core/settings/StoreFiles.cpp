/*
 * Opens a store so that an unreadable file is moved aside or left untouched, never overwritten. It
 * builds the notice describing which happened and reports each failing write path once.
 */
#include "settings/StoreFiles.h"
#include "commands/MessageId.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace tavi::settings {

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat checks the link itself, so a dangling symbolic link still counts as taken.
  return ::lstat(path.c_str(), &st) == 0;
}

// Only the first occurrence of the marker is replaced.
std::string Replace(std::string text, std::string_view marker, std::string_view by) {
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), by);
  return text;
}

}  // namespace

StoreOpenResult OpenStore(IniDocument& doc, std::string_view date) {
  StoreOpenResult r;
  r.path = doc.Path();
  if (doc.Load()) {
    r.outcome = StoreOpening::Loaded;
    return r;
  }
  // Load failed; no file at all means a fresh, writable document.
  if (!Exists(r.path)) {
    r.outcome = StoreOpening::Missing;
    return r;
  }
  const std::string base = r.path + ".damaged-" + std::string(date);
  for (int n = 1; n < 1000; ++n) {
    const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
    if (Exists(target)) continue;
    if (std::rename(r.path.c_str(), target.c_str()) == 0) {
      r.outcome = StoreOpening::SetAside;
      r.keptAs = target;
      return r;
    }
    break;
  }
  // Reached when the rename failed or all 999 names were taken.
  doc.SetWriteProtected(true);
  r.outcome = StoreOpening::Kept;
  return r;
}

std::string DamagedStoreNotice(const StoreOpenResult& result, const std::function<std::string(int)>& getString) {
  switch (result.outcome) {
    case StoreOpening::SetAside:
      return Replace(Replace(getString(messages::kStoreSetAside), "%1", result.path), "%2", result.keptAs);
    case StoreOpening::Kept: return Replace(getString(messages::kStoreLeftAlone), "%1", result.path);
    case StoreOpening::Loaded:
    case StoreOpening::Missing: break;
  }
  return {};
}

void WriteFailureNotice::Report(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    // insert fails for a path already reported. The callback runs outside the lock, so a slow
    // notify does not hold up other threads.
    if (!reported_.insert(path).second) return;
  }
  if (notify_) notify_(path);
}

}  // namespace tavi::settings
