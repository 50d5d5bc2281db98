#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tavi::platform {
class HistoryStore;
}

namespace tavi::address {

// The part of an address that typing matches: without a leading scheme
// ("xxx://") and "www.", ASCII letters in lower case.
std::string CompletionKey(std::string_view address);

// Whether a page shown is worth keeping for completion: not empty, not an
// "about:", "javascript:" or "data:" address, and of a sane length.
bool KeepsForCompletion(std::string_view url);

// Suggestions for what the user typed: the typed addresses first (in list
// order), then the pages visited, each address once (ASCII case ignored),
// those whose key starts with the typed text's key; at most `limit`. None
// for blank text.
std::vector<std::string> CompletionCandidates(const std::string& typed, const std::vector<std::string>& typedList,
                                              const std::vector<std::string>& visited, size_t limit);

// Candidates from the typed list and the history store.
std::vector<std::string> Suggest(const std::string& typed, const std::vector<std::string>& typedList,
                                 const platform::HistoryStore* history, size_t limit);

// A file-dialog filter text of the form "Name|*.a;*.b|Name 2|*.c||" as
// (name, patterns) pairs, up to the first empty name.
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};
std::vector<FileFilter> ParseFileFilter(std::string_view text);

}  // namespace tavi::address
