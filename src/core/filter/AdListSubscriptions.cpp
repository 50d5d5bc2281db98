/*
 * Keeps the list of ad-list subscriptions. It reads and writes them as numbered keys of an ini
 * section and decides which lists are due for fetching. It checks each downloaded body and stores
 * it under a file name derived from its address. AcceptDownload and DownloadFailed set the `tried`
 * and `fetched` times that UpdateDue reads. Load must run before Writer yields a writer. After a
 * copy is stored, Rebuild, or BuildFilter on a worker followed by Publish, reads the copies again
 * through StoredCopyPath, which gives the same name on every call for an address.
 */
#include "filter/AdListSubscriptions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>

#include "filter/FilterLists.h"
#include "filter/FilterText.h"
#include "settings/IniDocument.h"

namespace tavi::filter {

bool UpdateDue(const Subscription& s, std::int64_t now) noexcept {
  if (!s.enabled || !IsListAddress(s.address)) return false;
  // A time counts as elapsed when it is unset (0 or less), later than `now`, or at least
  // `interval` old. Example: with now=100000, fetched=10000 (90000 s, over a day) and tried=97000
  // (3000 s), the list is not due until the attempt is an hour old.
  auto elapsed = [now](std::int64_t then, std::int64_t interval) {
    return then <= 0 || then > now || now - then >= interval;
  };
  return elapsed(s.fetched, kListUpdateInterval) && elapsed(s.tried, kListRetryInterval);
}

bool IsListAddress(std::string_view address) noexcept {
  const std::string_view a = base::TrimWhite(address);
  auto startsWithIgnoringCase = [&](std::string_view prefix) {
    if (a.size() <= prefix.size()) return false;  // a host must follow
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (LowerAscii(a[i]) != prefix[i]) return false;
    return true;
  };
  // The size comparison rejects addresses with white space around them; the scheme's case is
  // ignored.
  return a.size() == address.size() && (startsWithIgnoringCase("http://") || startsWithIgnoringCase("https://"));
}

std::string ListFileName(std::string_view address) {
  // The hash covers the whole address, scheme and case included, so two addresses that make the
  // same readable part still get distinct names.
  std::uint32_t hash = 2166136261u;  // FNV-1a: the same name on every machine
  for (char c : address) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;

  std::string_view rest = address;
  // Only the first "://" and what comes before it are removed.
  if (const std::size_t sep = rest.find("://"); sep != std::string_view::npos) rest.remove_prefix(sep + 3);
  std::string name;
  for (char c : rest) {
    const char l = LowerAscii(c);
    const bool keep = (l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '.' || l == '_';
    if (keep) name.push_back(l);
    else if (name.empty() || name.back() != '-') name.push_back('-');
    if (name.size() >= 60) break;
  }
  while (!name.empty() && (name.front() == '-' || name.front() == '.')) name.erase(name.begin());
  while (!name.empty() && (name.back() == '-' || name.back() == '.')) name.pop_back();
  // An address of nothing but separators still gets a name.
  if (name.empty()) name = "list";
  char suffix[16];
  // "-", eight digits and ".txt" make 13 bytes, which fits the 16-byte buffer with its terminator.
  std::snprintf(suffix, sizeof suffix, "-%08x.txt", hash);
  return name + suffix;
}

namespace {

std::int64_t ParseTime(const std::string* text) {
  // A missing key, text that is not wholly a number, an overflow, or a value of 0 or less all read
  // as 0, meaning "unset".
  if (text == nullptr) return 0;
  std::int64_t v = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, v);
  return ec == std::errc() && ptr == end && v > 0 ? v : 0;
}

}  // namespace

std::vector<Subscription> ReadSubscriptionSection(const IniEntries& section) {
  std::unordered_map<std::string, const std::string*> byKey;
  byKey.reserve(section.size());
  // Keys are lower-cased so "List0" and "list0" are one key; emplace keeps the first.
  for (const auto& [key, value] : section) byKey.emplace(base::LowerAscii(key), &value);  // the first wins
  auto get = [&](const char* prefix, std::size_t n) -> const std::string* {
    const auto it = byKey.find(prefix + std::to_string(n));
    return it == byKey.end() ? nullptr : it->second;
  };
  std::vector<Subscription> out;
  // Reading stops at the first missing or empty "listN". A duplicate address is skipped, but
  // numbering goes on, so later entries are still read.
  for (std::size_t n = 0;; ++n) {
    const std::string* address = get("list", n);
    if (address == nullptr || address->empty()) break;
    if (std::any_of(out.begin(), out.end(), [&](const Subscription& s) { return s.address == *address; })) continue;
    Subscription s;
    s.address = *address;
    const std::string* enabled = get("enabled", n);
    // A missing "enabledN" means enabled.
    s.enabled = enabled == nullptr || settings::ParseIntLikeAtoi(*enabled) != 0;
    s.fetched = ParseTime(get("fetched", n));
    s.tried = ParseTime(get("tried", n));
    out.push_back(std::move(s));
  }
  return out;
}

IniEntries WriteSubscriptionSection(const std::vector<Subscription>& subscriptions) {
  // Entries are renumbered from 0 and empty addresses are left out, so the written section has no
  // gap at which reading would stop. Negative times are written as 0.
  IniEntries out;
  std::size_t n = 0;
  for (const Subscription& s : subscriptions) {
    // A value must stay on its line, and an empty address would end the list.
    std::string address = s.address;
    std::erase_if(address, [](char c) { return c == '\r' || c == '\n'; });
    if (address.empty()) continue;
    const std::string i = std::to_string(n++);
    out.emplace_back("list" + i, std::move(address));
    out.emplace_back("enabled" + i, s.enabled ? "1" : "0");
    out.emplace_back("fetched" + i, std::to_string(std::max<std::int64_t>(0, s.fetched)));
    out.emplace_back("tried" + i, std::to_string(std::max<std::int64_t>(0, s.tried)));
  }
  return out;
}

ListCheck CheckDownloadedList(std::string_view body, const ConvertedAdList& converted) noexcept {
  // The checks run in this order: size, then a NUL byte (binary data), then a leading "<" after
  // the byte-order mark and white space, then the rule count of `converted`, which the caller
  // makes from the same body.
  if (body.size() > kMaxListBytes) return ListCheck::kTooLarge;
  if (body.find('\0') != std::string_view::npos) return ListCheck::kNotAList;
  std::string_view text = body;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  text = base::TrimWhite(text);
  if (text.starts_with('<')) return ListCheck::kNotAList;  // an error or sign-in page
  if (converted.RuleCount() == 0) return ListCheck::kNoRules;
  return ListCheck::kGood;
}

namespace {

// The file's text; false when it is missing, unreadable or too large.
bool ReadListFile(const std::string& path, std::string& out) {
  std::error_code ec;
  // A missing file shows up as an error from file_size. The size limit is checked before any byte
  // is read.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxListBytes || !std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The text is checked against the limit again, as the size queried earlier need not match what
  // is read.
  return !in.bad() && out.size() <= kMaxListBytes;
}

}  // namespace

std::shared_ptr<const AdListFilter> BuildFilter(const std::vector<std::string>& paths) {
  std::vector<ConvertedAdList> lists;
  lists.reserve(paths.size());
  // Unreadable copies are left out without notice.
  for (const std::string& path : paths) {
    std::string text;
    if (ReadListFile(path, text)) lists.push_back(ConvertAdList(text));
  }
  std::vector<const ConvertedAdList*> pointers;
  // Pointers are taken only after every list is in place, because push_back can move the elements.
  // `lists` outlives the Build call.
  for (const ConvertedAdList& l : lists) pointers.push_back(&l);
  return AdListFilter::Build(pointers);
}

AdListSubscriptions::AdListSubscriptions(std::string folder) : folder_(std::move(folder)) {}

void AdListSubscriptions::Load(const settings::IniDocument& filterStore) {
  // Leftovers are removed before the section is read; `loaded_` then lets Writer produce a writer.
  settings::RemoveStrayTemporaries(folder_);  // of a replacement cut short
  subscriptions_ = ReadSubscriptionSection(SectionEntries(filterStore, kSubscriptionsSection));
  loaded_ = true;
}

settings::SectionWriter AdListSubscriptions::Writer() const {
  // The lambda holds `this`, so the object must outlive the writer it returns.
  if (!loaded_) return {};
  return [this](settings::IniDocument&, settings::IniDocument& filter) {
    filter.ReplaceSection(kSubscriptionsSection, WriteSubscriptionSection(subscriptions_));
  };
}

Subscription* AdListSubscriptions::Find(std::string_view address) {
  const auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                               [&](const Subscription& s) { return s.address == address; });
  // The pointer is into `subscriptions_`; Add and Remove can invalidate it.
  return it == subscriptions_.end() ? nullptr : &*it;
}

bool AdListSubscriptions::Add(std::string_view address) {
  // CR or LF would break the ini line. The duplicate check compares addresses exactly, case
  // included.
  if (!IsListAddress(address) || address.find_first_of("\r\n") != std::string_view::npos || Find(address) != nullptr)
    return false;
  subscriptions_.push_back(Subscription{std::string(address), true, 0, 0});
  return true;
}

bool AdListSubscriptions::Remove(std::string_view address) {
  const auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                               [&](const Subscription& s) { return s.address == address; });
  if (it == subscriptions_.end()) return false;
  std::error_code ec;
  // Errors deleting the file are ignored, and the subscription is removed either way.
  std::filesystem::remove(StoredCopyPath(address), ec);
  subscriptions_.erase(it);
  return true;
}

bool AdListSubscriptions::SetEnabled(std::string_view address, bool enabled) {
  Subscription* s = Find(address);
  if (s == nullptr) return false;
  s->enabled = enabled;
  return true;
}

std::vector<std::string> AdListSubscriptions::DueAddresses(std::int64_t now) const {
  std::vector<std::string> out;
  for (const Subscription& s : subscriptions_)
    if (UpdateDue(s, now)) out.push_back(s.address);
  return out;
}

AdListSubscriptions::UpdateResult AdListSubscriptions::AcceptDownload(std::string_view address,
                                                                      std::string_view body, std::int64_t now) {
  Subscription* s = Find(address);
  if (s == nullptr) return UpdateResult::kUnknown;
  // The attempt is recorded before any check, so a rejected body also delays the next try by
  // kListRetryInterval.
  s->tried = now;
  // An oversized body is rejected before it is converted.
  if (body.size() > kMaxListBytes) return UpdateResult::kTooLarge;
  // The conversion serves only the check; the filter is built later from the stored file.
  switch (CheckDownloadedList(body, ConvertAdList(body))) {
    case ListCheck::kGood: break;
    case ListCheck::kTooLarge: return UpdateResult::kTooLarge;
    case ListCheck::kNotAList: return UpdateResult::kNotAList;
    case ListCheck::kNoRules: return UpdateResult::kNoRules;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // `fetched` changes only when the write succeeds.
  if (ec || !settings::WriteFileAtomically(StoredCopyPath(address), body)) return UpdateResult::kWriteFailed;
  s->fetched = now;
  return UpdateResult::kStored;
}

bool AdListSubscriptions::DownloadFailed(std::string_view address, std::int64_t now) {
  Subscription* s = Find(address);
  if (s == nullptr) return false;
  s->tried = now;
  return true;
}

std::string AdListSubscriptions::StoredCopyPath(std::string_view address) const {
  return (std::filesystem::path(folder_) / ListFileName(address)).string();
}

std::vector<std::string> AdListSubscriptions::EnabledCopies() const {
  std::vector<std::string> out;
  for (const Subscription& s : subscriptions_)
    if (s.enabled) out.push_back(StoredCopyPath(s.address));
  return out;
}

bool AdListSubscriptions::Rebuild() {
  try {
    // When an exception is thrown, Publish is not reached and the filter published before stays in
    // place.
    Publish(BuildFilter(EnabledCopies()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tavi::filter
