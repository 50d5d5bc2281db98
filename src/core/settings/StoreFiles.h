#pragma once
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "settings/IniDocument.h"

// Opening the files the program rewrites, so that a file it cannot read is
// never replaced: it is moved aside (and kept) or, when even that fails,
// left alone and never written in this run.

namespace tavi::settings {

enum class StoreOpening {
  Loaded,    // read as it is
  Missing,   // no file yet: the document starts empty and may be written
  SetAside,  // unreadable: moved to `keptAs`, the document starts empty
  Kept,      // unreadable and could not be moved: write-protected for this run
};

struct StoreOpenResult {
  StoreOpening outcome = StoreOpening::Missing;
  std::string path;    // the store's file
  std::string keptAs;  // SetAside: where the unreadable file is now
  friend bool operator==(const StoreOpenResult&, const StoreOpenResult&) = default;
};

// Loads `doc` from its path. A file that exists but cannot be read (over the
// size limit, a folder, no read permission, an I/O error) is renamed to
// "<file>.damaged-<date>" (a number is added when that name is taken); when
// the rename fails, `doc` is write-protected so nothing replaces the file.
// `date` is the day as "YYYY-MM-DD".
StoreOpenResult OpenStore(IniDocument& doc, std::string_view date);

// The user-visible notice for a store that could not be read (message text
// filled in), or empty for one that opened normally.
std::string DamagedStoreNotice(const StoreOpenResult& result, const std::function<std::string(int)>& getString);

// Reports a failed write of a file once per file and run; safe to call from
// any thread. `notify` runs (on the reporting thread) the first time a path
// fails; later failures of the same path are dropped.
class WriteFailureNotice {
 public:
  explicit WriteFailureNotice(std::function<void(const std::string& path)> notify) : notify_(std::move(notify)) {}
  void Report(const std::string& path);

 private:
  std::mutex mutex_;
  std::set<std::string> reported_;
  std::function<void(const std::string& path)> notify_;
};

}  // namespace tavi::settings
