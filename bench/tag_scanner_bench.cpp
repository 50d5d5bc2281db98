// The page-output hot paths: the tag scanner over a large page (the read pass
// and the rewrite pass of Quick Save) and the Links List page for a page with
// very many links.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "output/LinksList.h"
#include "output/PageReferences.h"
#include "output/QuickSave.h"

using namespace tavi::output;

namespace {

// About `bytes` of varied page markup: text, links, images, tables with
// backgrounds, scripts and style sheets, comments and inline script/style.
std::string GeneratePage(std::size_t bytes) {
  std::string html = "<!DOCTYPE html><html><head><title>Benchmark page</title>\n";
  unsigned seed = 12345;
  // Linear congruential generator with a fixed seed. Each call returns the top 15 bits of the new
  // state, a value from 0 to 32767, so every run builds the same page.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  // The loop stops only after the size reaches bytes, so the page overshoots by up to one fragment
  // plus the closing tags.
  for (int i = 0; html.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    // The remainder picks one of nine fragments; remainder 8 takes the default branch. The
    // fragments include unquoted and single-quoted values, a ">" inside a quoted value, and tags
    // inside comments and inline script.
    switch (next() % 9) {
      case 0: html += "<link rel=\"stylesheet\" type=\"text/css\" href=\"/css/site" + n + ".css?v=3\">\n"; break;
      case 1: html += "<script type=\"text/javascript\" src=\"../js/lib" + n + ".js\"></script>\n"; break;
      case 2:
        html += "<p class=\"text\">Lorem ipsum dolor sit amet, <a href=\"/articles/" + n +
                ".html\" title=\"Article &amp; more\">consectetur</a> adipiscing elit, sed do eiusmod tempor.</p>\n";
        break;
      case 3:
        html += "<img src=\"images/photo" + n + ".jpg\" alt=\"A photo > 1\" width=\"640\" height=\"480\" loading=lazy>\n";
        break;
      case 4:
        html += "<table background=\"bg/t" + n + ".gif\" cellpadding=2><tr background='bg/r" + n +
                ".gif'><td background=bg/d" + n + ".gif>cell</td><td>data</td></tr></table>\n";
        break;
      case 5: html += "<!-- comment " + n + " <img src=\"commented.gif\"> -->\n"; break;
      case 6:
        html += "<script>var s = '<img src=\"in-script.gif\">'; for (var i = 0; i < 10; i++) { x += i; }</script>\n";
        break;
      case 7: html += "<div id=\"d" + n + "\" style=\"color: red\" data-x='1' hidden><span>span text</span></div>\n"; break;
      default:
        html += "<ul><li><a href=\"http://example.com/" + n + "\">item</a></li><li>plain item &lt; text</li></ul>\n";
    }
  }
  html += "</body></html>\n";
  return html;
}

const std::string& TenMegabytePage() {
  // Function-local static, built once on first use and shared by the three page benchmarks, so
  // generation time stays outside every timed loop.
  static const std::string page = GeneratePage(10u * 1024u * 1024u);
  return page;
}

const std::string kPageAddress = "http://example.com/dir/sub/page.html";

void BM_FindReferences(benchmark::State& state) {
  const std::string& html = TenMegabytePage();
  for (auto _ : state) benchmark::DoNotOptimize(FindReferences(html));
  // Reports throughput. For example, a 10 MiB page over 50 iterations counts 524,288,000 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_FindReferences)->Unit(benchmark::kMillisecond);

// Rewrite pass alone, every reference replaced (the most output).
void BM_RewriteReferences(benchmark::State& state) {
  const std::string& html = TenMegabytePage();
  // The replacer returns a value for every reference, so every reference gets rewritten.
  const ReferenceReplacer replace = [](std::string_view) { return std::optional<std::string>("page_files/x"); };
  for (auto _ : state) benchmark::DoNotOptimize(RewriteReferences(html, replace, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_RewriteReferences)->Unit(benchmark::kMillisecond);

// What a Quick Save does with the page besides fetching: both passes, with
// every reference resolved and looked up in the resource map.
void BM_QuickSavePasses(benchmark::State& state) {
  const std::string& html = TenMegabytePage();
  std::size_t resources = 0;
  for (auto _ : state) {
    PageResources page = CollectResources(html, kPageAddress, {});
    // Marks the entries at even indices as copied; with 7 entries, indices 0, 2, 4 and 6 are
    // marked. The rewrite pass then sees both marked and unmarked entries.
    for (std::size_t i = 0; i < page.map.Size(); i += 2) page.map.MarkCopied(i);
    benchmark::DoNotOptimize(RewriteSavedPage(html, kPageAddress, page.documentBase, page.map, "page_files/"));
    // Only the last iteration's count survives; it is reported as the "resources" counter after
    // the loop.
    resources = page.map.Size();
  }
  state.counters["resources"] = static_cast<double>(resources);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_QuickSavePasses)->Unit(benchmark::kMillisecond);

std::string ShippedTemplate() {
  const std::string source = __FILE__;
  // The path is the directory part of __FILE__ joined with ../data/urllist.htm, so it depends on
  // where the source was compiled from.
  std::ifstream in(source.substr(0, source.rfind('/')) + "/../data/urllist.htm", std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A missing or empty file falls back to a minimal template that still holds the link-list
  // marker.
  return text.empty() ? "<script>\n<!--LINK LIST HERE-->\n</script>" : text;
}

void BM_LinksListPage(benchmark::State& state) {
  const std::string templateText = ShippedTemplate();
  std::vector<PageLink> links;
  // state.range(0) is the link count, 100000 from Arg below. The list is built before the loop, so
  // only page building is timed.
  for (int i = 0; i < state.range(0); ++i) {
    const std::string n = std::to_string(i);
    // Every hundredth link (i = 0, 100, 200, …) is a mailto with quoted text, giving 1000 of
    // 100000. The rest carry "&", angle brackets, padding and a trailing CR LF in their text.
    if (i % 100 == 0)
      links.push_back({"mailto:user" + n + "@example.com", "Mail \"user\" " + n});
    else
      links.push_back({"http://example.com/articles/" + n + ".html?ref=list&page=2", "  Article <" + n + "> & more\r\n"});
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string page = BuildLinksListPage(templateText, links);
    bytes = page.size();
    benchmark::DoNotOptimize(page);
  }
  // The size of the last built page is reported as the "page_bytes" counter.
  state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LinksListPage)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
