/*
 * Keeps a window's back/forward list by hand from navigation events while the control has no
 * travel log. SetCurrentUrl and SetCurrentTitle hold the page being loaded, and UpdateHistoryList
 * stores it at the document history's length and moves the index. WentBack and WentForward add
 * steps that UpdateHistoryList consumes, and the menu builders read the result. The TravelLog
 * menus build the same items from the control's own history instead.
 */
#include "view/HistoryList.h"

namespace tavi::view {

void HistoryList::UpdateHistoryList(const std::string& address, const Inputs& in) {
  // The travel-log question is settled once, at the first address other than about:blank, and the
  // answer is then kept.
  if (!travelLogProbed_) {
    if (address == "about:blank") return;
    travelLogProbed_ = true;
    travelLog_ = in.travelLogAvailable;
  }
  if (travelLog_) return;
  // When the length cannot be read, the steps announced by WentBack/WentForward are dropped.
  if (!in.documentHistoryLength || *in.documentHistoryLength < 0) {
    pendingSteps_ = 0;
    return;
  }
  const int n = *in.documentHistoryLength;
  bool changed = false;
  // A changed length means a new page. It is stored at position n-1, titled by its address when no
  // title has come yet.
  if (n > 0 && n != historyLength_) {
    if (historyTitle_.empty()) historyTitle_ = historyUrl_;
    const auto at = static_cast<std::size_t>(n - 1);
    if (titles_.size() < at + 1) titles_.resize(at + 1);
    if (urls_.size() < at + 1) urls_.resize(at + 1);
    titles_[at] = historyTitle_;
    urls_[at] = historyUrl_;
    // A length that did not grow means a new page after going back. Entries from n on are cut, and
    // memory is returned when more than 10 go.
    if (historyLength_ >= n) {
      const std::size_t before = titles_.size();
      titles_.resize(static_cast<std::size_t>(n));
      urls_.resize(static_cast<std::size_t>(n));
      if (before > static_cast<std::size_t>(n) + 10) {
        titles_.shrink_to_fit();
        urls_.shrink_to_fit();
      }
    }
    changed = true;
    historyIndex_ = n;
  } else if (n == 0) {
    historyIndex_ = 0;
  }
  // Steps of GoBackBy/GoForwardBy move the index; for example, index 6 after going back 2 becomes
  // 4.
  historyIndex_ -= pendingSteps_;
  if (!in.canGoBack) {
    historyIndex_ = 0;
  } else if (!in.canGoForward && changed && pendingSteps_ >= 0) {
    historyIndex_ = n;
  } else {
    // Otherwise the index moves to the nearest stored copy of the address. It tries the spot
    // itself first, then up to two back, then up to two forward.
    for (int offset : {0, -1, -2, 1, 2}) {
      const int at = historyIndex_ + offset;
      if (at < 0 || at >= n || at >= static_cast<int>(urls_.size())) continue;
      if (urls_[static_cast<std::size_t>(at)] == address) {
        historyIndex_ = at;
        break;
      }
    }
  }
  // The control's flags win. With a page forward the index stays below n-1; with a page back it
  // stays above 0.
  if (in.canGoForward && historyIndex_ >= n - 1) historyIndex_ = n - 2;
  if (in.canGoBack && historyIndex_ == 0) historyIndex_ = 1;
  historyLength_ = n;
  pendingSteps_ = 0;
}

void HistoryList::SetCurrentTitle(std::string title) {
  if (title.empty()) return;
  historyTitle_ = std::move(title);
  // The index is tried before the one below it, and only an entry holding the current URL is
  // renamed.
  for (int p : {historyIndex_, historyIndex_ - 1}) {
    if (p < 0 || p >= static_cast<int>(urls_.size())) continue;
    if (urls_[static_cast<std::size_t>(p)] == historyUrl_) {
      titles_[static_cast<std::size_t>(p)] = historyTitle_;
      break;
    }
  }
}

std::string HistoryList::EntryText(int position) const {
  // A negative position turns into a huge size_t, so it falls through to the empty text.
  const auto at = static_cast<std::size_t>(position);
  if (at < titles_.size() && !titles_[at].empty()) return titles_[at];
  return at < urls_.size() ? urls_[at] : std::string{};
}

std::vector<HistoryMenuItem> HistoryList::BackMenu() const {
  std::vector<HistoryMenuItem> items;
  // Positions past the stored length or past the vectors are skipped.
  const int last = historyLength_ < static_cast<int>(titles_.size()) ? historyLength_ : static_cast<int>(titles_.size());
  for (int p = historyIndex_ - 1; p >= 0 && static_cast<int>(items.size()) < kHistoryMenuMax; --p) {
    if (p >= last) continue;
    // Steps count from the index: index 4 gives positions 3 down to 0 with steps 1 to 4.
    items.push_back({EntryText(p), historyIndex_ - p});
  }
  return items;
}

std::vector<HistoryMenuItem> HistoryList::ForwardMenu() const {
  std::vector<HistoryMenuItem> items;
  const int last = historyLength_ < static_cast<int>(titles_.size()) ? historyLength_ : static_cast<int>(titles_.size());
  for (int p = historyIndex_ + 1; p < last && static_cast<int>(items.size()) < kHistoryMenuMax; ++p) {
    if (p < 0) continue;
    // Steps grow forward from the index; with the initial index of -1 the list starts at position
    // 0.
    items.push_back({EntryText(p), p - historyIndex_});
  }
  return items;
}

namespace {
std::string TravelText(const platform::HistoryEntry& entry) { return entry.title.empty() ? entry.url : entry.title; }
}  // namespace

// Same walk as BackMenu, but over the control's entries around its currentIndex.
std::vector<HistoryMenuItem> TravelLogBackMenu(const platform::HistoryList& history) {
  std::vector<HistoryMenuItem> items;
  const int count = static_cast<int>(history.entries.size());
  for (int p = history.currentIndex - 1; p >= 0 && static_cast<int>(items.size()) < kHistoryMenuMax; --p) {
    if (p >= count) continue;
    items.push_back({TravelText(history.entries[static_cast<std::size_t>(p)]), history.currentIndex - p});
  }
  return items;
}

std::vector<HistoryMenuItem> TravelLogForwardMenu(const platform::HistoryList& history) {
  std::vector<HistoryMenuItem> items;
  const int count = static_cast<int>(history.entries.size());
  for (int p = history.currentIndex + 1; p < count && static_cast<int>(items.size()) < kHistoryMenuMax; ++p) {
    if (p < 0) continue;
    items.push_back({TravelText(history.entries[static_cast<std::size_t>(p)]), p - history.currentIndex});
  }
  return items;
}

}  // namespace tavi::view
