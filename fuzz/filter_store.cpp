// Reads arbitrary bytes as the filter store ("urlfilter.ini") and checks what
// the filter lists guarantee: the indexes decide as the plain rules do, and
// the lists (popups, content filter, ad-list subscriptions) written back by
// the save pass read back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "filter/AdListSubscriptions.h"
#include "filter/ContentFilter.h"
#include "filter/FilterLists.h"
#include "filter/FilterStore.h"
#include "filter/FilterText.h"
#include "filter/WildcardRule.h"
#include "settings/IniDocument.h"

using namespace tavi::filter;
using tavi::settings::IniDocument;

namespace {

// The lists as the save pass writes them: every line break removed, entries
// that would read back empty left out.
std::vector<std::string> AsWritten(const std::vector<std::string>& list, bool trimmed) {
  std::vector<std::string> out;
  for (std::string v : list) {
    std::erase_if(v, [](char c) { return c == '\r' || c == '\n'; });
    if (trimmed) v = std::string(tavi::base::TrimWhite(v));
    if (!v.empty()) out.push_back(v);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  IniDocument store;
  store.Parse(input);
  FilterLists lists;
  lists.Load(store);
  AdListSubscriptions subscriptions("/nonexistent/lists");
  subscriptions.Load(store);

  // Each index against its plain rule, on the entries themselves and on
  // addresses made from them.
  const auto& content = lists.contentFilter().entries();
  const ContentFilterEntries plain = PrepareContentFilterEntries(content);
  const auto& popups = lists.popups().patterns();
  std::vector<std::string> addresses;
  for (const auto* list : {&content, &popups})
    for (const std::string& e : *list) {
      if (addresses.size() >= 64) break;
      addresses.push_back(e);
      std::string filled = e;
      for (char& c : filled)
        if (c == '*') c = 'x';
      addresses.push_back(filled);
    }
  for (const std::string& a : addresses) {
    if (lists.snapshot().Blocks(a) != ContentFilterBlocksPlain(plain, a)) std::abort();
    bool popupPlain = false;
    for (const std::string& p : popups) popupPlain = popupPlain || PopupPatternMatches(p, a);
    if (lists.popups().PopupListMatch(a) != popupPlain) std::abort();
  }

  // Written back and read again.
  IniDocument settingsOut, filterOut;
  lists.PopupsWriter()(settingsOut, filterOut);
  lists.ContentFilterWriter()(settingsOut, filterOut);
  subscriptions.Writer()(settingsOut, filterOut);
  IniDocument reread;
  reread.Parse(filterOut.Serialize());
  FilterLists again;
  again.Load(reread);
  if (again.popups().patterns() != AsWritten(popups, false)) std::abort();
  if (again.contentFilter().entries() != AsWritten(content, true)) std::abort();
  AdListSubscriptions subscriptionsAgain("/nonexistent/lists");
  subscriptionsAgain.Load(reread);
  std::vector<Subscription> expected;
  for (Subscription s : subscriptions.subscriptions()) {
    std::erase_if(s.address, [](char c) { return c == '\r' || c == '\n'; });
    if (!s.address.empty() &&
        std::none_of(expected.begin(), expected.end(), [&](const Subscription& e) { return e.address == s.address; }))
      expected.push_back(s);
  }
  if (subscriptionsAgain.subscriptions() != expected) std::abort();
  return 0;
}
