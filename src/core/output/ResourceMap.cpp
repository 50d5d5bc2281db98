/*
 * Gives each web address one entry and a file name that is unique regardless of case. Duplicate
 * addresses (compared without their fragment) are refused, and name clashes are numbered as
 * "stem[n].ext".
 */
#include "output/ResourceMap.h"
#include "base/Text.h"

#include "output/FileNames.h"
#include "output/UrlText.h"

namespace tavi::output {

std::string ResourceFileName(std::string_view address) {
  // Query and fragment are cut, and the last path segment is made safe, falling back to
  // "resource".
  std::string_view path = address.substr(0, address.find_first_of("?#"));
  const std::size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return SafeFileName(path, "resource");
}

bool ResourceMap::Add(std::string_view address) {
  if (!IsWebAddress(address)) return false;
  std::string key = WithoutFragment(address);
  // An address already present keeps its first entry and name.
  if (index_.contains(key)) return false;

  const std::string base = ResourceFileName(key);
  std::string name = base;
  if (namesTaken_.contains(base::LowerAscii(name))) {
    const SplitName parts = SplitExtension(base);
    // Numbering resumes after the last number tried for this name: with "a.png" taken the next is
    // "a[1].png", then "a[2].png".
    std::size_t& n = nextNumber_[base::LowerAscii(base)];  // numbers already tried for this name
    do {
      name = parts.stem + "[" + std::to_string(++n) + "]" + parts.extension;
    } while (namesTaken_.contains(base::LowerAscii(name)));
  }
  namesTaken_.insert(base::LowerAscii(name));
  // The index is taken before the push, so it equals the new entry's position.
  index_.emplace(key, entries_.size());
  entries_.push_back(Entry{std::move(key), std::move(name), false});
  return true;
}

const ResourceMap::Entry* ResourceMap::Find(std::string_view address) const {
  // Like Add, Find drops the fragment before the lookup, so "x.png#a" finds "x.png".
  const auto it = index_.find(address.substr(0, address.find('#')));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

}  // namespace tavi::output
