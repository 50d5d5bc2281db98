#pragma once
#include <string>
#include <vector>

#include "platform/BrowserStores.h"

namespace tavi::fakes {

// Records which stores were erased, in order.
class FakeBrowserStores : public platform::BrowserStores {
 public:
  void DeleteAllCookies() override { erased.push_back("cookies"); }
  void ClearCache() override { erased.push_back("cache"); }
  void ClearVisitedLinks() override { erased.push_back("visited"); }

  std::vector<std::string> erased;
};

}  // namespace tavi::fakes
