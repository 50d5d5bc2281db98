/*
 * Turns text from the user, a file or a page address into a site (a lower-cased host name, dotted
 * address or bracketed IPv6 address), and keeps an ordered list of sites without repeats. HostOf
 * cuts the host out of an http or https address; CleanHost lower-cases it, drops a trailing dot
 * and checks it with IsValidHost. PopupSiteList normalizes on every add, remove and replace, and
 * Allows lets a listed name also cover the names under it. Reading and writing the section both
 * pass through Replace.
 */
#include "filter/PopupSites.h"

#include <algorithm>

#include "base/Text.h"

namespace tavi::filter {
namespace {

constexpr std::size_t kMaxSiteLength = 253;
constexpr std::size_t kMaxLabelLength = 63;
constexpr std::size_t kMaxBracketedLength = 47;  // "[" + the longest IPv6 text + "]"

// Only lower-case letters pass, so the host must be lower-cased first, as CleanHost does.
bool IsLabelChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool IsHexOrSeparator(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.';
}

// Hosts of digits and dots are treated as addresses and are left out of suffix matching in Allows.
bool IsNumericHost(std::string_view host) {
  return std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// A lower-cased host without a trailing dot: a name, an IPv4 address or a
// bracketed IPv6 address.
bool IsValidHost(std::string_view host) {
  if (host.empty() || host.size() > kMaxSiteLength) return false;
  if (host.front() == '[') {
    if (host.size() < 4 || host.size() > kMaxBracketedLength || host.back() != ']') return false;
    const std::string_view inner = host.substr(1, host.size() - 2);
    return inner.find(':') != std::string_view::npos && std::all_of(inner.begin(), inner.end(), IsHexOrSeparator);
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    // A leading, doubled or trailing dot gives an empty label and fails: "a..b" fails at its
    // second label.
    const std::string_view label = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
    if (label.empty() || label.size() > kMaxLabelLength) return false;
    if (!std::all_of(label.begin(), label.end(), IsLabelChar)) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

std::optional<std::string> CleanHost(std::string_view host) {
  std::string out = base::LowerAscii(host);
  // Only one trailing dot is dropped, so "a.example.." still ends in a dot and fails on an empty
  // last label.
  if (!out.empty() && out.back() == '.' && out.front() != '[') out.pop_back();
  if (!IsValidHost(out)) return std::nullopt;
  return out;
}

// The host part of an "http" or "https" address; nothing for other schemes.
std::optional<std::string_view> HostOf(std::string_view address) {
  std::size_t skip = 0;
  if (base::StartsWithIgnoreCase(address, "http://")) {
    skip = 7;
  } else if (base::StartsWithIgnoreCase(address, "https://")) {
    skip = 8;
  } else {
    return std::nullopt;
  }
  std::string_view authority = address.substr(skip);
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  // A bracketed host keeps its brackets and loses any port after "]"; a host with no closing
  // bracket gives nothing.
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(':'));
}

}  // namespace

std::string SiteOfAddress(std::string_view address) {
  const std::optional<std::string_view> host = HostOf(address);
  if (!host) return {};
  return CleanHost(*host).value_or(std::string());
}

std::optional<std::string> NormalizeSite(std::string_view text) {
  text = base::TrimWhite(text);
  if (const std::optional<std::string_view> host = HostOf(text)) return CleanHost(*host);
  return CleanHost(text);
}

bool PopupSiteList::Add(std::string_view text) {
  const std::optional<std::string> site = NormalizeSite(text);
  if (!site || std::find(sites_.begin(), sites_.end(), *site) != sites_.end()) return false;
  sites_.push_back(*site);
  return true;
}

bool PopupSiteList::Remove(std::string_view text) {
  const std::optional<std::string> site = NormalizeSite(text);
  if (!site) return false;
  const auto it = std::find(sites_.begin(), sites_.end(), *site);
  if (it == sites_.end()) return false;
  sites_.erase(it);
  return true;
}

std::vector<std::string> PopupSiteList::Replace(const std::vector<std::string>& entries) {
  sites_.clear();
  std::vector<std::string> refused;
  for (const std::string& entry : entries) {
    // A valid entry that repeats an earlier one is dropped by Add without being reported as
    // refused.
    if (!NormalizeSite(entry)) {
      refused.push_back(entry);
      continue;
    }
    Add(entry);
  }
  return refused;
}

bool PopupSiteList::Allows(std::string_view pageAddress) const {
  const std::string site = SiteOfAddress(pageAddress);
  if (site.empty()) return false;
  // IPv4 and bracketed IPv6 sites must equal a listed entry exactly.
  const bool byName = site.front() != '[' && !IsNumericHost(site);
  return std::any_of(sites_.begin(), sites_.end(), [&](const std::string& listed) {
    if (site == listed) return true;
    if (!byName || listed.front() == '[' || IsNumericHost(listed)) return false;
    return site.size() > listed.size() && site.ends_with(listed) && site[site.size() - listed.size() - 1] == '.';
  });
}

std::vector<std::string> ReadPopupSitesSection(const IniEntries& section) {
  PopupSiteList list;
  list.Replace(ReadNumbered(section, "site", 0));
  return list.sites();
}

IniEntries WritePopupSitesSection(const std::vector<std::string>& sites) {
  PopupSiteList list;
  list.Replace(sites);
  IniEntries out;
  // Keys are numbered from the output's own size, so they run "site0", "site1", ... without gaps
  // even when entries were dropped.
  for (const std::string& site : list.sites()) out.emplace_back("site" + std::to_string(out.size()), site);
  return out;
}

}  // namespace tavi::filter
