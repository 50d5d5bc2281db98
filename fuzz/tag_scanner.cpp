// Scans arbitrary bytes as a saved page: finding, resolving and rewriting its
// references must never fail, and a rewrite that replaces nothing must give
// back the page byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "output/FileNames.h"
#include "output/PageReferences.h"
#include "output/QuickSave.h"
#include "output/TagScanner.h"
#include "output/UrlText.h"

using namespace tavi::output;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);

  TagScanner scanner(html);
  std::size_t last = 0;
  while (scanner.Next()) {
    if (scanner.Begin() < last || scanner.End() <= scanner.Begin() || scanner.End() > html.size()) std::abort();
    if (html[scanner.Begin()] != '<' || html[scanner.End() - 1] != '>') std::abort();
    for (const TagAttribute& a : scanner.Attributes()) {
      if (a.hasValue && (a.replaceBegin <= scanner.Begin() || a.replaceEnd >= scanner.End() || a.replaceEnd < a.replaceBegin))
        std::abort();
    }
    last = scanner.End();
  }

  if (RewriteReferences(html, [](std::string_view) { return std::optional<std::string>(); }, false) != html)
    std::abort();
  const std::string rewritten =
      RewriteReferences(html, [](std::string_view v) { return std::optional<std::string>("x/" + std::string(v)); }, true);
  // Rewriting the rewritten page finds the same number of references.
  if (FindReferences(rewritten).values.size() != FindReferences(html).values.size()) std::abort();

  const PageResources resources = CollectResources(html, "http://site/dir/page.htm", {});
  for (std::size_t i = 0; i < resources.map.Size(); ++i) {
    const std::string& name = resources.map.At(i).fileName;
    if (name.empty() || name.size() > kMaxSafeNameBytes + 16 || name.find('/') != std::string::npos || name[0] == '.')
      std::abort();
  }
  (void)RewriteSavedPage(html, "http://site/dir/page.htm", resources.documentBase, resources.map, "page_files/");
  return 0;
}
