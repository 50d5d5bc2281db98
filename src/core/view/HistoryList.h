#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/BrowserControl.h"

namespace tavi::view {

// One item of a Back or Forward drop-down: its text and how many steps it goes.
struct HistoryMenuItem {
  std::string text;
  int steps = 0;
  bool operator==(const HistoryMenuItem&) const = default;
};

constexpr int kHistoryMenuMax = 9;

// A window's own back/forward list, kept from the navigation events while the
// control offers no travel log of its own.
class HistoryList {
 public:
  struct Inputs {
    // Length of the document's history; nullopt when it cannot be read.
    std::optional<int> documentHistoryLength;
    bool canGoBack = false;
    bool canGoForward = false;
    // Asked once (at the first update with an address other than
    // "about:blank") whether the control offers a travel log.
    bool travelLogAvailable = false;
  };

  // The hook of every NavigateComplete2 and every TitleChange with a location.
  void UpdateHistoryList(const std::string& address, const Inputs& inputs);
  // The event's URL at NavigateComplete2: a new page, whose title is not known yet.
  void SetCurrentUrl(std::string url) {
    historyUrl_ = std::move(url);
    historyTitle_.clear();
  }
  // A non-empty title at TitleChange; it also renames the current page's entry
  // when the list already holds it (its title arrives after it was stored).
  void SetCurrentTitle(std::string title);
  // After GoBackBy(n) / GoForwardBy(n).
  void WentBack(int n) { pendingSteps_ += n; }
  void WentForward(int n) { pendingSteps_ -= n; }

  bool UsesTravelLog() const { return travelLog_; }
  bool TravelLogProbed() const { return travelLogProbed_; }
  int Index() const { return historyIndex_; }
  int Length() const { return historyLength_; }
  int PendingSteps() const { return pendingSteps_; }
  const std::vector<std::string>& Titles() const { return titles_; }
  const std::vector<std::string>& Urls() const { return urls_; }

  // The drop-down lists from this list: positions index-1 down to 0, and
  // index+1 up to length-1, at most nine each; an empty title shows the address.
  std::vector<HistoryMenuItem> BackMenu() const;
  std::vector<HistoryMenuItem> ForwardMenu() const;

 private:
  std::string EntryText(int position) const;

  std::vector<std::string> titles_, urls_;
  std::string historyTitle_, historyUrl_;
  int historyIndex_ = -1;
  int historyLength_ = 0;
  int pendingSteps_ = 0;
  bool travelLog_ = false;
  bool travelLogProbed_ = false;
};

// The drop-down lists from the control's own session history (the travel log).
std::vector<HistoryMenuItem> TravelLogBackMenu(const platform::HistoryList& history);
std::vector<HistoryMenuItem> TravelLogForwardMenu(const platform::HistoryList& history);

}  // namespace tavi::view
