#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The resources of one saved page: absolute address -> the name of its local
// copy in the page's "<name>_files/" folder. Every address gets a name of its
// own: the last part of its path (query and fragment cut off, "%XX" decoded,
// made safe), numbered "stem[n].ext" when another address already has that
// name (compared without regard to case, so the folder survives a copy to a
// file system that ignores case).

namespace tavi::output {

// The name a resource's copy starts from: "http://h/img/a%20b.gif?x=1" gives
// "a b.gif"; an address ending in "/" gives "resource".
std::string ResourceFileName(std::string_view address);

class ResourceMap {
 public:
  struct Entry {
    std::string address;   // absolute, without fragment
    std::string fileName;  // the name its copy gets
    bool copied = false;   // the copy has been written
  };

  // Adds a web ("http:", "https:") address, its fragment dropped. False for
  // other addresses and for one already present.
  bool Add(std::string_view address);

  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const Entry& At(std::size_t index) const { return entries_.at(index); }
  void MarkCopied(std::size_t index) { entries_.at(index).copied = true; }

  // The entry of an address (its fragment ignored); nullptr when absent.
  const Entry* Find(std::string_view address) const;

 private:
  std::vector<Entry> entries_;
  // Looks strings up by std::string_view without a copy.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
  std::unordered_set<std::string> namesTaken_;                 // lower-cased
  std::unordered_map<std::string, std::size_t> nextNumber_;    // lower-cased name -> last number given
};

}  // namespace tavi::output
