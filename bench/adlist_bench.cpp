// Subscribed ad lists: reading a list in the public ad-block format and
// deciding requests with it, on a list and an address set from files.
//
//   bench_adlist_bench --rules FILE --urls FILE [--passes N] [--limit N]
//                      [--decisions FILE] [--type KIND] [--source ADDRESS]
//                      [--plain N]
//
// Rules: the list's text (for example the shared workload's native_abp.txt).
// Each address is decided as a request of kind --type (default "script")
// made by the page --source (default "https://www.example.org/"), as the peer
// benchmark does. Prints one JSON line: load_ms (list text to a published
// filter: reading and building), read_ms and build_ms apart, rss_delta_mb,
// filter_mb, the rules kept and skipped by kind, pass_ns_per_req (mean per
// address over one pass, lower-casing included; min and median over the
// passes), req_ns (one clock pair around each call: median, p99, max;
// clock_ns is a bare clock pair). --decisions writes one 0/1 line per
// address. --plain N decides the first N addresses with the plain rule too
// (every rule tested in turn) and reports how many decisions differ.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "filter/AdListMatcher.h"
#include "filter/AdListRules.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tavi::filter;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Ns(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

double RssMb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  long size = 0, resident = 0;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[(v.size() - 1) / 2];
}

bool KindOf(std::string_view name, RequestKind& kind) {
  static constexpr std::pair<std::string_view, RequestKind> kNames[] = {
      {"page", RequestKind::kPage},   {"subdocument", RequestKind::kSubFrame}, {"stylesheet", RequestKind::kStylesheet},
      {"script", RequestKind::kScript}, {"image", RequestKind::kImage},        {"font", RequestKind::kFont},
      {"object", RequestKind::kObject}, {"media", RequestKind::kMedia},        {"xhr", RequestKind::kXhr},
      {"ping", RequestKind::kPing},   {"websocket", RequestKind::kWebSocket},  {"other", RequestKind::kOther},
  };
  for (const auto& [n, k] : kNames)
    if (n == name) {
      kind = k;
      return true;
    }
  return false;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_adlist_bench --rules FILE --urls FILE [--passes N] [--limit N] [--decisions FILE] "
               "[--type KIND] [--source ADDRESS] [--plain N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rulesPath, urlsPath, decisionsPath, source = "https://www.example.org/";
  RequestKind kind = RequestKind::kScript;
  int passes = 7;
  long limit = 0, plain = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--rules" && hasValue) rulesPath = argv[++i];
    else if (a == "--urls" && hasValue) urlsPath = argv[++i];
    else if (a == "--decisions" && hasValue) decisionsPath = argv[++i];
    else if (a == "--passes" && hasValue) passes = std::max(1, std::atoi(argv[++i]));
    else if (a == "--limit" && hasValue) limit = std::atol(argv[++i]);
    else if (a == "--plain" && hasValue) plain = std::atol(argv[++i]);
    else if (a == "--source" && hasValue) source = argv[++i];
    else if (a == "--type" && hasValue) {
      if (!KindOf(argv[++i], kind)) return Usage();
    } else return Usage();
  }
  if (rulesPath.empty() || urlsPath.empty()) return Usage();

  std::string rulesText, urlsText;
  if (!ReadFile(rulesPath, rulesText) || !ReadFile(urlsPath, urlsText)) {
    std::fprintf(stderr, "cannot read %s or %s\n", rulesPath.c_str(), urlsPath.c_str());
    return 1;
  }
  std::vector<std::string> urls = Lines(urlsText);
  if (limit > 0 && static_cast<std::size_t>(limit) < urls.size()) urls.resize(static_cast<std::size_t>(limit));
  if (urls.empty()) return Usage();

  // Load: list text to a published filter.
  AdListSnapshot snapshot;
  const double rssBefore = RssMb();
  const auto t0 = Clock::now();
  const ConvertedAdList list = ConvertAdList(rulesText);
  const auto t1 = Clock::now();
  snapshot.Publish(AdListFilter::Build({&list}));
  const auto t2 = Clock::now();
  const double rssAfter = RssMb();
  const auto filter = snapshot.Current();

  auto decide = [&](const std::string& u) { return snapshot.Blocks(AdListRequest{u, source, kind}); };

  std::size_t sink = 0, blocked = 0;
  std::vector<char> decisions(urls.size());
  for (std::size_t i = 0; i < urls.size(); ++i) {  // warm-up, and the decisions
    decisions[i] = decide(urls[i]) ? 1 : 0;
    blocked += static_cast<std::size_t>(decisions[i]);
  }
  std::vector<double> passNs;
  for (int p = 0; p < passes; ++p) {
    const auto a = Clock::now();
    for (const std::string& u : urls) sink += decide(u) ? 1 : 0;
    passNs.push_back(Ns(Clock::now() - a) / static_cast<double>(urls.size()));
  }
  std::vector<double> clockNs;
  clockNs.reserve(20000);
  for (int i = 0; i < 20000; ++i) {
    const auto a = Clock::now();
    clockNs.push_back(Ns(Clock::now() - a));
  }
  const double clock = Median(clockNs);
  std::vector<double> each;
  each.reserve(urls.size());
  for (const std::string& u : urls) {
    const auto a = Clock::now();
    sink += decide(u) ? 1 : 0;
    each.push_back(std::max(0.0, Ns(Clock::now() - a) - clock));
  }
  std::sort(each.begin(), each.end());
  if (sink == 1) std::fputs("", stderr);  // keeps the passes from being optimised away

  long plainDiffer = -1;
  std::size_t plainCompared = 0;
  if (plain > 0) {
    plainDiffer = 0;
    plainCompared = std::min<std::size_t>(static_cast<std::size_t>(plain), urls.size());
    for (std::size_t i = 0; i < plainCompared; ++i)
      if (AdListBlocksPlain({&list}, AdListRequest{urls[i], source, kind}) != (decisions[i] != 0)) {
        if (plainDiffer < 10) std::fprintf(stderr, "differs from the plain rule: %s\n", urls[i].c_str());
        ++plainDiffer;
      }
  }

  if (!decisionsPath.empty()) {
    std::string out;
    out.reserve(urls.size() * 2);
    for (char d : decisions) out += d != 0 ? "1\n" : "0\n";
    std::ofstream f(decisionsPath, std::ios::binary);
    f << out;
    if (!f) {
      std::fprintf(stderr, "cannot write %s\n", decisionsPath.c_str());
      return 1;
    }
  }

  const AdListFilter::Stats st = filter->BlockStats();
  std::printf(
      "{\"engine\":\"tavi-adlist\",\"urls\":%zu,\"blocked\":%zu,\"blocked_pct\":%.1f,\"load_ms\":%.1f,"
      "\"read_ms\":%.1f,\"build_ms\":%.1f,\"rss_delta_mb\":%.1f,\"filter_mb\":%.1f,"
      "\"rules\":{\"blocks\":%zu,\"exceptions\":%zu,\"page_exceptions\":%zu,\"by_address\":%zu,"
      "\"by_host\":%zu,\"by_window\":%zu,\"unkeyed\":%zu},\"skipped\":{",
      urls.size(), blocked, 100.0 * static_cast<double>(blocked) / static_cast<double>(urls.size()), Ms(t2 - t0),
      Ms(t1 - t0), Ms(t2 - t1), rssAfter - rssBefore, static_cast<double>(filter->MemoryBytes()) / (1024.0 * 1024.0),
      list.blocks.size(), list.exceptions.size(), list.pageExceptions.size(), st.byAddress, st.byHost, st.byWindow,
      st.unkeyed);
  for (std::size_t k = 0; k < kSkipKindCount; ++k)
    std::printf("%s\"%s\":%zu", k == 0 ? "" : ",", std::string(SkipKindName(static_cast<SkipKind>(k))).c_str(),
                list.skipped[k]);
  std::printf(
      "},\"pass_ns_per_req\":{\"min\":%.0f,\"median\":%.0f,\"passes\":%d},"
      "\"req_ns\":{\"median\":%.0f,\"p99\":%.0f,\"max\":%.0f},\"clock_ns\":%.0f",
      *std::min_element(passNs.begin(), passNs.end()), Median(passNs), passes, each[(each.size() - 1) / 2],
      each[std::min(each.size() - 1, each.size() * 99 / 100)], each.back(), clock);
  if (plainDiffer >= 0) std::printf(",\"plain\":{\"compared\":%zu,\"differences\":%ld}", plainCompared, plainDiffer);
  std::printf("}\n");
  return 0;
}
