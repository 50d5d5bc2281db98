#pragma once

// What a page is told of the windows the popup filters refused it: the bar
// above the page counts them, shows the last address refused and offers to
// open it once or to let the page's site open windows from now on.

#include <functional>
#include <string>
#include <string_view>

#include "platform/ChildWindow.h"

namespace tavi::filter {

// The refusals of one page; it starts over when the window shows another page.
class BlockedPopups {
 public:
  // A window for `address` (empty when it is not known) asked for by the page
  // at `pageAddress` was refused.
  void Note(std::string address, std::string_view pageAddress);
  void Clear() { *this = {}; }

  int count() const noexcept { return count_; }
  bool any() const noexcept { return count_ > 0; }
  const std::string& lastAddress() const noexcept { return lastAddress_; }
  // The site of the page that asked (empty: the page has none, e.g. a file).
  const std::string& site() const noexcept { return site_; }

  // The bar's texts in the language of `message`. "Allow once" is offered
  // when the address is known, "Always allow" when the page has a site.
  platform::PopupBarContent BarContent(const std::function<std::string(int)>& message) const;

 private:
  int count_ = 0;
  std::string lastAddress_;
  std::string site_;
};

}  // namespace tavi::filter
