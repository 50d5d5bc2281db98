#pragma once

// The filter sheet ("Edit Filters(All Windows)", command 32819): two pages,
// "Popup List" and "Content Filter", each a one-column list of entries that
// the user inserts, edits in place and deletes, plus the filter switches.
// The sheet works on copies; only OK changes the program's lists and options.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavi::settings {
struct Options;
}

namespace tavi::filter {

class AdListSubscriptions;
class ContentFilterList;
class FilterLists;
class PopupList;
class PopupSiteList;

// The text of a row made by "Insert", which the user then types over.
inline constexpr std::string_view kNewItemText = "New Item";

// One page's list: its rows in order and the selected row. Rows may carry a
// check box ("Ad Lists": whether the list is applied); a new row is checked.
class FilterListPage {
 public:
  FilterListPage() = default;
  explicit FilterListPage(std::vector<std::string> rows)
      : rows_(std::move(rows)), checked_(rows_.size(), true) {}
  FilterListPage(std::vector<std::string> rows, std::vector<bool> checked);

  bool checked(std::size_t row) const { return row < checked_.size() && checked_[row]; }
  // False when the row does not exist.
  bool SetChecked(std::size_t row, bool on);

  const std::vector<std::string>& rows() const { return rows_; }
  std::optional<std::size_t> selected() const { return selected_; }
  // Selects a row; a row that does not exist selects none.
  void Select(std::optional<std::size_t> row);

  // "Insert": appends a "New Item" row and selects it. Returns its index: the
  // dialog scrolls to it and starts editing its text.
  std::size_t Insert();
  // "Edit" (and a double-click): the row to edit in place, the selected one.
  std::optional<std::size_t> EditTarget() const { return selected_; }
  // An in-place edit finished: the row takes the text as typed. False when
  // the row no longer exists.
  bool FinishEdit(std::size_t row, std::string text);
  // "Delete": removes the selected row and selects the one that takes its
  // place (the new last row when the last was deleted, none when the list is
  // empty). False when nothing was selected.
  bool DeleteSelected();

 private:
  std::vector<std::string> rows_;
  std::vector<bool> checked_;  // one per row
  std::optional<std::size_t> selected_;
};

class FilterSheet {
 public:
  // Resource names of the pages, for the language packs.
  static constexpr std::string_view kPopupPageSection = "DIALOG_POPUPLIST";
  static constexpr std::string_view kContentPageSection = "DIALOG_URL_FILTER";

  // Filled from the current switches and the main frame's two lists.
  FilterSheet(const settings::Options& options, const PopupList& popups, const ContentFilterList& contentEntries);

  // "Popup List" page.
  FilterListPage& popupList() { return popupList_; }
  const FilterListPage& popupList() const { return popupList_; }
  bool filterDuplicates = false;  // "Filter Duplicated URL" ("EnableDupFilter")
  bool autoFilter = false;        // "Auto Filter Popup Windows(All Windows)" ("EnableAutoFilter")
  bool filterListed = false;      // "Filter Popup Windows in Following List(All Windows)" ("EnablePop")

  // "Content Filter" page.
  FilterListPage& contentList() { return contentList_; }
  const FilterListPage& contentList() const { return contentList_; }
  bool contentFilter = false;  // "Enable Content Filter(All Windows)" ("UseUrlFilter")

  // "Allowed Popups" page: the sites whose pages may open windows, one per
  // row. Shown when SetPopupSites was called; OK replaces the sites then only.
  static constexpr std::string_view kPopupSitesPageSection = "DIALOG_POPUP_SITES";
  void SetPopupSites(const PopupSiteList& sites);
  bool hasPopupSites() const { return hasPopupSites_; }
  FilterListPage& popupSites() { return popupSites_; }
  const FilterListPage& popupSites() const { return popupSites_; }

  // "Ad Lists" page: one subscribed list's address per row, checked while the
  // list is applied (and fetched). Shown when the program keeps
  // subscriptions (SetAdLists was called).
  static constexpr std::string_view kAdListsPageSection = "DIALOG_AD_LISTS";
  void SetAdLists(const AdListSubscriptions& subscriptions);
  bool hasAdLists() const { return hasAdLists_; }
  FilterListPage& adLists() { return adLists_; }
  const FilterListPage& adLists() const { return adLists_; }

  struct AdListChanges {
    std::vector<std::string> added, removed;
    std::vector<std::string> switchedOn, switchedOff;  // kept lists whose check box changed
    std::vector<std::string> refused;  // rows that are not "http" or "https" addresses
    bool changed() const {
      return !added.empty() || !removed.empty() || !switchedOn.empty() || !switchedOff.empty();
    }
  };
  // OK on the "Ad Lists" page: lists no longer on the page are unsubscribed
  // (their stored copies deleted), new rows subscribed, and each list is
  // switched on or off by its row's check box (of two rows for one address
  // the first counts). Rows are trimmed; empty rows and untouched "New Item"
  // rows are left out.
  AdListChanges ApplyAdLists(AdListSubscriptions& subscriptions) const;

  struct Applied {
    // "UseUrlFilter" changed: the request hook must be installed (now on) or
    // removed (now off).
    bool contentFilterSwitched = false;
    // Rows of "Allowed Popups" that name no site: left out.
    std::vector<std::string> refusedSites;
  };
  // OK: both lists are replaced by the pages' rows in order (rows that would
  // read back empty from the filter store are left out, so they cannot hide
  // the entries after them at the next start), the content filter's index is
  // rebuilt, and the switches take the check boxes' values. Windows already
  // open keep their own auto filter. The caller requests the settings save.
  // Cancel is not calling this: nothing changes.
  Applied Ok(settings::Options& options, FilterLists& lists) const;

 private:
  FilterListPage popupList_;
  FilterListPage contentList_;
  FilterListPage adLists_;
  FilterListPage popupSites_;
  bool hasAdLists_ = false;
  bool hasPopupSites_ = false;
};

}  // namespace tavi::filter
