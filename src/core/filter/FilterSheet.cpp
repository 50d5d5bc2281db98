/*
 * Holds the editable state of the filter sheet: the option check boxes, plus FilterListPage copies
 * of the popup list, the content list and, once set, the allowed popup sites and the ad-list
 * subscriptions. Edits touch only these copies. Ok writes the lists and options back and rebuilds
 * the content index, and ApplyAdLists separately brings the subscriptions in line with the ad-list
 * page. SetPopupSites and SetAdLists must be called before those applies, or their pages are
 * ignored.
 */
#include "filter/FilterSheet.h"

#include <algorithm>

#include "filter/AdListSubscriptions.h"

#include "filter/FilterLists.h"
#include "filter/FilterText.h"
#include "filter/PopupSites.h"
#include "settings/Options.h"

namespace tavi::filter {

FilterListPage::FilterListPage(std::vector<std::string> rows, std::vector<bool> checked)
    : rows_(std::move(rows)), checked_(std::move(checked)) {
  // Rows without a check state default to checked, and states past the last row are dropped.
  checked_.resize(rows_.size(), true);
}

bool FilterListPage::SetChecked(std::size_t row, bool on) {
  if (row >= rows_.size()) return false;
  checked_[row] = on;
  return true;
}

void FilterListPage::Select(std::optional<std::size_t> row) {
  // A row that is out of range clears the selection instead of being kept.
  selected_ = row && *row < rows_.size() ? row : std::nullopt;
}

std::size_t FilterListPage::Insert() {
  // The new row holds placeholder text until it is edited. The apply steps for sites and ad lists
  // skip rows still holding it.
  rows_.emplace_back(kNewItemText);
  checked_.push_back(true);
  selected_ = rows_.size() - 1;
  return *selected_;
}

bool FilterListPage::FinishEdit(std::size_t row, std::string text) {
  if (row >= rows_.size()) return false;
  rows_[row] = std::move(text);
  return true;
}

bool FilterListPage::DeleteSelected() {
  if (!selected_ || *selected_ >= rows_.size()) return false;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*selected_));
  // Both vectors lose the same index, so each row stays paired with its check state.
  checked_.erase(checked_.begin() + static_cast<std::ptrdiff_t>(*selected_));
  if (rows_.empty()) {
    selected_.reset();
  } else if (*selected_ >= rows_.size()) {
    selected_ = rows_.size() - 1;
  }
  return true;
}

FilterSheet::FilterSheet(const settings::Options& options, const PopupList& popups,
                         const ContentFilterList& contentEntries)
    : filterDuplicates(options.filterDuplicates != 0),
      autoFilter(options.autoPopupFilter != 0),
      filterListed(options.usePopupList != 0),
      contentFilter(options.useContentFilter != 0),
      popupList_(popups.patterns()),
      contentList_(contentEntries.entries()) {}

namespace {

template <typename Keep>
std::vector<std::string> RowsToKeep(const std::vector<std::string>& rows, Keep keep) {
  std::vector<std::string> out;
  out.reserve(rows.size());
  for (const std::string& row : rows)
    if (keep(row)) out.push_back(row);
  return out;
}

}  // namespace

FilterSheet::Applied FilterSheet::Ok(settings::Options& options, FilterLists& lists) const {
  // Popup rows are dropped only when exactly empty, and content rows when blank after trimming.
  // The rows that are kept are stored as typed, untrimmed.
  lists.popups().Replace(RowsToKeep(popupList_.rows(), [](const std::string& r) { return !r.empty(); }));
  lists.contentFilter().Replace(
      RowsToKeep(contentList_.rows(), [](const std::string& r) { return !base::TrimWhite(r).empty(); }));
  // Rebuilt here so that the new content list takes effect as soon as the sheet is applied.
  lists.RebuildIndex();
  Applied applied;
  if (hasPopupSites_) {
    std::vector<std::string> rows;
    for (const std::string& row : popupSites_.rows()) {
      const std::string_view text = base::TrimWhite(row);
      // Site rows are stored trimmed, and the refusals come back from PopupSiteList::Replace.
      if (!text.empty() && text != kNewItemText) rows.emplace_back(text);
    }
    applied.refusedSites = lists.popupSites().Replace(rows);
  }

  options.filterDuplicates = filterDuplicates ? 1 : 0;
  options.autoPopupFilter = autoFilter ? 1 : 0;
  options.usePopupList = filterListed ? 1 : 0;
  // Only a real change of UseUrlFilter sets the flag, so the caller switches the hook only when it
  // must.
  if (contentFilter != (options.useContentFilter != 0)) {
    options.useContentFilter = contentFilter ? 1 : 0;
    applied.contentFilterSwitched = true;
  }
  return applied;
}

void FilterSheet::SetPopupSites(const PopupSiteList& sites) {
  popupSites_ = FilterListPage(sites.sites());
  hasPopupSites_ = true;
}

void FilterSheet::SetAdLists(const AdListSubscriptions& subscriptions) {
  std::vector<std::string> rows;
  std::vector<bool> enabled;
  for (const Subscription& s : subscriptions.subscriptions()) {
    rows.push_back(s.address);
    enabled.push_back(s.enabled);
  }
  adLists_ = FilterListPage(std::move(rows), std::move(enabled));
  hasAdLists_ = true;
}

FilterSheet::AdListChanges FilterSheet::ApplyAdLists(AdListSubscriptions& subscriptions) const {
  AdListChanges changes;
  if (!hasAdLists_) return changes;
  std::vector<std::string> wanted;
  std::vector<bool> wantedOn;
  for (std::size_t i = 0; i < adLists_.rows().size(); ++i) {
    // Rows are trimmed. Empty and placeholder rows are skipped silently, while rows that are not
    // list addresses are reported.
    const std::string address(base::TrimWhite(adLists_.rows()[i]));
    if (address.empty() || address == kNewItemText) continue;
    if (!IsListAddress(address)) {
      changes.refused.push_back(address);
      continue;
    }
    // A duplicated address keeps the check state of its first row.
    if (std::find(wanted.begin(), wanted.end(), address) == wanted.end()) {
      wanted.push_back(address);
      wantedOn.push_back(adLists_.checked(i));
    }
  }
  std::vector<std::string> current;
  // The addresses are copied first because Remove changes the vector being read.
  for (const Subscription& s : subscriptions.subscriptions()) current.push_back(s.address);
  for (const std::string& address : current)
    if (std::find(wanted.begin(), wanted.end(), address) == wanted.end() && subscriptions.Remove(address))
      changes.removed.push_back(address);
  for (const std::string& address : wanted)
    if (subscriptions.Add(address)) changes.added.push_back(address);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // The vector is taken afresh on each pass, after the SetEnabled call of the previous one.
    const auto& subs = subscriptions.subscriptions();
    const auto it = std::find_if(subs.begin(), subs.end(), [&](const Subscription& s) { return s.address == wanted[i]; });
    if (it == subs.end() || it->enabled == wantedOn[i]) continue;
    subscriptions.SetEnabled(wanted[i], wantedOn[i]);
    const bool isNew = std::find(changes.added.begin(), changes.added.end(), wanted[i]) != changes.added.end();
    // A subscription added just now is reported only in added, even when its state was switched.
    if (!isNew) (wantedOn[i] ? changes.switchedOn : changes.switchedOff).push_back(wanted[i]);
  }
  return changes;
}

}  // namespace tavi::filter
