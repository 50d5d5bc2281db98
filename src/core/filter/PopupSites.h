#pragma once

// Sites whose pages may open windows without being refused by the popup
// filters: the user's exceptions, added from the bar that tells of a refused
// popup ("Always allow for this site") and edited in the filter sheet.
//
// Kept in the filter store ("urlfilter.ini"), section "PopupSites": "site0",
// "site1", ... read from 0 upward until a key is missing or empty. Every entry
// is a host name (lower case, letters, digits, "-" and "_" in dot-separated
// labels), a dotted IPv4 address or a bracketed IPv6 address; anything else
// found in the file is skipped, so the section never carries text that could
// change the file's structure or match more than the site it names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/FilterStore.h"

namespace tavi::filter {

inline constexpr std::string_view kPopupSitesSection = "PopupSites";

// The site of a page: the lower-cased host of an "http" or "https" address
// (without user, port, path, query or fragment); empty for any other address
// or one whose host is not a valid site.
std::string SiteOfAddress(std::string_view address);

// A site as the user typed it or the file holds it: white space trimmed,
// letters lower-cased, one trailing "." dropped; a whole "http" or "https"
// address gives its host. Nothing when the text is not a site.
std::optional<std::string> NormalizeSite(std::string_view text);

class PopupSiteList {
 public:
  PopupSiteList() = default;

  const std::vector<std::string>& sites() const noexcept { return sites_; }
  std::size_t size() const noexcept { return sites_.size(); }

  // Adds the site `text` names unless it is listed already. False when it is
  // no site or already listed.
  bool Add(std::string_view text);
  // Removes the site `text` names. False when it is not listed.
  bool Remove(std::string_view text);
  // Replaces the list with the sites of `entries` in order, skipping what is
  // no site and repeats. Returns the entries that were no site.
  std::vector<std::string> Replace(const std::vector<std::string>& entries);

  // Whether a page at `pageAddress` may open windows freely: its site is
  // listed, or is a name under a listed name ("www.a.example" under
  // "a.example"; addresses match only themselves).
  bool Allows(std::string_view pageAddress) const;

 private:
  std::vector<std::string> sites_;
};

// The section read and written ("site0" onwards); entries that are no site,
// and repeats, are left out (of equal keys the first counts).
std::vector<std::string> ReadPopupSitesSection(const IniEntries& section);
IniEntries WritePopupSitesSection(const std::vector<std::string>& sites);

}  // namespace tavi::filter
