// Reads arbitrary bytes as a subscribed ad list and checks what the reader and
// the matcher guarantee: every line is read as a rule or counted as skipped,
// rules come out in their normal form, the prepared filter decides exactly as
// the plain rule does, and the stored copy's file name stays a plain name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "filter/AdListMatcher.h"
#include "filter/AdListRules.h"
#include "filter/AdListSubscriptions.h"

using namespace tavi::filter;

namespace {

std::size_t CountLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n') ++lines;
  }
  if (!text.empty() && text.back() != '\r' && text.back() != '\n') ++lines;
  return lines;
}

void CheckRule(const AddressRule& r) {
  for (char c : r.pattern)
    if (c >= 'A' && c <= 'Z') std::abort();
  if (r.pattern.empty() || r.pattern.find("**") != std::string::npos) std::abort();
  if (r.hostAnchored && r.pattern.front() == '*' && r.pattern != "*") std::abort();
  if (r.kinds == 0 || (r.kinds & ~kAllKinds) != 0) std::abort();
}

// Addresses a rule is likely to decide: its pattern with "*" and "^" filled
// in, after a scheme and before a path.
std::string AddressFor(const AddressRule& r, char fill) {
  std::string a = r.hostAnchored ? "https://x." : (r.pattern.front() == '*' ? "http://h.example/" : "");
  for (char c : r.pattern) a.push_back(c == '*' ? fill : c == '^' ? '/' : c);
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const ConvertedAdList list = ConvertAdList(input);

  std::size_t skipped = 0;
  for (std::size_t k : list.skipped) skipped += k;
  if (list.RuleCount() + skipped != CountLines(input)) std::abort();
  std::size_t byOption = 0;
  for (const auto& [name, count] : list.unsupportedOptions) byOption += count;
  if (byOption != list.Skipped(SkipKind::kUnsupportedOption)) std::abort();
  for (const auto* rules : {&list.blocks, &list.exceptions, &list.pageExceptions})
    for (const AddressRule& r : *rules) CheckRule(r);

  const auto filter = AdListFilter::Build({&list});
  if (filter->RuleCount() != list.RuleCount()) std::abort();

  // The filter against the plain rule, on addresses made from the rules and
  // from the input's own lines, for a few kinds of request and page.
  std::vector<std::string> addresses;
  for (const auto* rules : {&list.blocks, &list.exceptions, &list.pageExceptions})
    for (const AddressRule& r : *rules) {
      if (addresses.size() >= 24) break;
      addresses.push_back(AddressFor(r, 'q'));
      addresses.push_back(AddressFor(r, '.'));
    }
  for (std::size_t start = 0; start < input.size() && addresses.size() < 40;) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    addresses.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  const std::string pages[] = {"", "https://www.example.org/", addresses.empty() ? "" : addresses.front()};
  const RequestKind kinds[] = {RequestKind::kScript, RequestKind::kImage, RequestKind::kPage, RequestKind::kSubFrame};
  std::size_t k = 0;
  for (const std::string& a : addresses) {
    const AdListRequest request{a, pages[k % 3], kinds[k % 4]};
    ++k;
    if (filter->Blocks(request) != AdListBlocksPlain({&list}, request)) std::abort();
    const HostSpan host = FindHost(a);
    if (host.size > 255 || host.begin + host.size > a.size()) std::abort();
    const std::string_view site = SiteOfHost(std::string_view(a).substr(host.begin, host.size));
    if (site.size() > host.size) std::abort();
  }

  // What a download of this would be, and the name its copy would get.
  const ListCheck check = CheckDownloadedList(input, list);
  if (check == ListCheck::kGood && list.RuleCount() == 0) std::abort();
  const std::string name = ListFileName(input);
  if (name.empty() || name.front() == '.' || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
      name.size() > 73)
    std::abort();
  return 0;
}
