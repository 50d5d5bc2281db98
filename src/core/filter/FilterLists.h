#pragma once
#include "filter/ContentFilter.h"
#include "filter/PopupList.h"
#include "filter/PopupSites.h"
#include "settings/Passes.h"

namespace tavi::settings {
class IniDocument;
}

namespace tavi::filter {

// The main frame's filter lists (the popup list, the content filter and the
// sites whose popups are let through), read from the filter store in the
// deferred start-up step and written back by the save pass.
class FilterLists {
 public:
  // Reads "Popups", "Filter" and "PopupSites" from the filter store; the
  // content filter's index is built at once.
  void Load(const settings::IniDocument& filterStore);

  // The save pass's writers of both sections.
  settings::SectionWriter PopupsWriter() const;
  settings::SectionWriter ContentFilterWriter() const;
  settings::SectionWriter PopupSitesWriter() const;

  PopupList& popups() { return popups_; }
  const PopupList& popups() const { return popups_; }
  ContentFilterList& contentFilter() { return contentFilter_; }
  PopupSiteList& popupSites() { return popupSites_; }
  const PopupSiteList& popupSites() const { return popupSites_; }
  // What the request hook reads.
  const ContentFilterSnapshot& snapshot() const { return snapshot_; }
  // Rebuilds the index after the content-filter list changed.
  bool RebuildIndex() { return RebuildContentFilterIndex(contentFilter_, snapshot_); }
  bool loaded() const { return loaded_; }

 private:
  PopupList popups_;
  ContentFilterList contentFilter_;
  PopupSiteList popupSites_;
  ContentFilterSnapshot snapshot_;
  bool loaded_ = false;
};

// The entries of a section of a document, in order (verbatim lines skipped).
std::vector<std::pair<std::string, std::string>> SectionEntries(const settings::IniDocument& doc,
                                                                std::string_view section);

}  // namespace tavi::filter
