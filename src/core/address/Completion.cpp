#include "address/Completion.h"

#include "address/AddressText.h"
#include "platform/HistoryStore.h"

namespace tavi::address {

namespace {
constexpr size_t kMaxKeptUrl = 4096;
}

std::string CompletionKey(std::string_view address) {
  std::string_view a = address;
  while (!a.empty() && IsWhite(a.front())) a.remove_prefix(1);
  if (const size_t scheme = a.find("://"); scheme != std::string_view::npos) {
    bool letters = scheme > 0;
    for (size_t i = 0; i < scheme; ++i) {
      const char c = a[i];
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
            c == '.'))
        letters = false;
    }
    if (letters) a.remove_prefix(scheme + 3);
  }
  std::string key = LowerAscii(a);
  if (key.compare(0, 4, "www.") == 0) key.erase(0, 4);
  return key;
}

bool KeepsForCompletion(std::string_view url) {
  if (url.empty() || url.size() > kMaxKeptUrl) return false;
  // Eleven characters cover the longest prefix, "javascript:"; a URL of exactly 4096 characters is
  // still kept.
  const std::string lower = LowerAscii(url.substr(0, 11));
  return lower.compare(0, 6, "about:") != 0 && lower.compare(0, 11, "javascript:") != 0 &&
         lower.compare(0, 5, "data:") != 0;
}

std::vector<std::string> CompletionCandidates(const std::string& typed, const std::vector<std::string>& typedList,
                                              const std::vector<std::string>& visited, size_t limit) {
  std::vector<std::string> out;
  if (TrimWhite(typed).empty()) return out;
  const std::string prefix = CompletionKey(typed);
  auto consider = [&](const std::string& candidate) {
    // A limit of 0 gives no candidates. The typed list is considered before the visited pages, so
    // its spelling of an address wins.
    if (out.size() >= limit) return;
    if (CompletionKey(candidate).compare(0, prefix.size(), prefix) != 0) return;
    for (const std::string& have : out)
      if (base::EqualsIgnoreCase(have, candidate)) return;
    out.push_back(candidate);
  };
  for (const std::string& t : typedList) consider(t);
  for (const std::string& v : visited) consider(v);
  return out;
}

std::vector<std::string> Suggest(const std::string& typed, const std::vector<std::string>& typedList,
                                 const platform::HistoryStore* history, size_t limit) {
  std::vector<std::string> visited;
  // With no history store, or blank text, only the typed list is searched.
  if (history && !TrimWhite(typed).empty()) visited = history->Suggest(CompletionKey(typed), limit);
  return CompletionCandidates(typed, typedList, visited, limit);
}

std::vector<FileFilter> ParseFileFilter(std::string_view text) {
  std::vector<FileFilter> out;
  std::vector<std::string> parts;
  size_t pos = 0;
  // The `<=` makes a trailing bar give a final empty part: "A|*.a||" splits into "A", "*.a", "",
  // "".
  while (pos <= text.size()) {
    const size_t bar = text.find('|', pos);
    parts.emplace_back(text.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos));
    if (bar == std::string_view::npos) break;
    pos = bar + 1;
  }
  // Parts are taken in pairs; an odd last part is ignored, and the empty name that "||" produces
  // ends the list.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    FileFilter f{parts[i], {}};
    std::string_view p = parts[i + 1];
    size_t start = 0;
    while (start <= p.size()) {
      const size_t semi = p.find(';', start);
      std::string_view one = p.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
      // Empty patterns from ";;" or a trailing ";" are dropped; a name with no patterns is still
      // added.
      if (!one.empty()) f.patterns.emplace_back(one);
      if (semi == std::string_view::npos) break;
      start = semi + 1;
    }
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace tavi::address
