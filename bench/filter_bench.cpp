// Content-filter benchmark on a list and an address set from files.
//
//   bench_filter_bench [--rules FILE --urls FILE] [--passes N] [--limit N]
//                      [--decisions FILE] [--plain N]
//                      [--adversarial-keys N] [--adversarial-bytes N]
//                      [--adversarial-runs N] [--adversarial-plain-runs N]
//
// Rules: one entry per line, in the filter list's syntax. Prints one JSON line:
// load_ms (list text to a published index), rss_delta_mb, index_mb,
// pass_ns_per_req (mean per address over one pass, lower-casing included;
// min and median over the passes), req_ns (one clock pair around each call:
// median, p99, max, the number over 1 ms, and max_best_of_3: the slowest
// address when each is timed three times and taken at its best, which leaves
// out preemption; clock_ns is the cost of a bare clock pair), the same for the
// popup list built from the same entries, and with --plain N the plain rule on
// the first N addresses. --decisions writes one 0/1 line per address.
//
// "adversarial": one long address (--adversarial-bytes, default 2 MiB, the
// longest the engine passes on) woven from the keys of --adversarial-keys
// entries of the list (default 1000; 0 leaves the case out), none of which
// matches it: every key recurs all along the address. Reported: the index's
// time per call (min and median of --adversarial-runs, lower-casing
// included), how many "*" entries it tested and whether it fell back to
// testing all of them, and the plain rule's time on the same address (min of
// --adversarial-plain-runs, default 1; 0 leaves it out). Without --rules and
// --urls only this case runs, on a generated list.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "filter/ContentFilter.h"
#include "filter/FilterText.h"
#include "filter/PatternIndex.h"
#include "filter/PopupList.h"

namespace {

using Clock = std::chrono::steady_clock;
using tavi::filter::ContentFilterIndex;
using tavi::filter::ContentFilterList;
using tavi::filter::ContentFilterSnapshot;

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

struct Latency {
  double median = 0, p99 = 0, max = 0;
  double maxBestOf3 = 0;  // the slowest address, each timed three times and taken at its best
  std::size_t over1ms = 0;
};

Latency Summarise(std::vector<double>& ns) {
  Latency l;
  if (ns.empty()) return l;
  std::sort(ns.begin(), ns.end());
  l.median = ns[ns.size() / 2];
  l.p99 = ns[std::min(ns.size() - 1, ns.size() * 99 / 100)];
  l.max = ns.back();
  return l;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Runs `decide` over every address `passes` times (mean ns per address per
// pass), then once more with a clock pair around each call.
template <typename Decide>
void Measure(const std::vector<std::string>& urls, int passes, Decide&& decide,
             std::vector<double>& passNs, Latency& latency, std::size_t& blocked) {
  std::size_t sink = 0;
  for (int p = 0; p < passes; ++p) {
    const auto t0 = Clock::now();
    for (const std::string& u : urls) sink += decide(u) ? 1 : 0;
    const auto t1 = Clock::now();
    passNs.push_back(Ns(t1 - t0) / static_cast<double>(urls.size()));
  }
  std::vector<double> each, best;
  each.reserve(urls.size());
  blocked = 0;
  for (const std::string& u : urls) {
    const auto t0 = Clock::now();
    const bool b = decide(u);
    const auto t1 = Clock::now();
    each.push_back(Ns(t1 - t0));
    blocked += b ? 1 : 0;
  }
  best = each;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < urls.size(); ++i) {
      const auto t0 = Clock::now();
      sink += decide(urls[i]) ? 1 : 0;
      const auto t1 = Clock::now();
      best[i] = std::min(best[i], Ns(t1 - t0));
    }
  }
  latency = Summarise(each);
  latency.over1ms = static_cast<std::size_t>(
      std::count_if(each.begin(), each.end(), [](double ns) { return ns > 1e6; }));
  latency.maxBestOf3 = *std::max_element(best.begin(), best.end());
  if (sink == 1) std::fputs("", stderr);  // keeps the passes from being optimised away
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_filter_bench [--rules FILE --urls FILE] [--passes N] [--limit N] "
               "[--decisions FILE] [--plain N] [--adversarial-keys N] [--adversarial-bytes N] "
               "[--adversarial-runs N] [--adversarial-plain-runs N]\n");
  return 2;
}

// A list for the adversarial case when no workload is given: host-like "*"
// entries, some with a path piece, and a few exact addresses.
std::vector<std::string> GeneratedList(std::size_t n) {
  static constexpr std::string_view kTld[] = {".com", ".net", ".org", ".io", ".de", ".online"};
  std::mt19937 rng(7);
  auto word = [&](int lo, int hi) {
    std::string w;
    for (int k = std::uniform_int_distribution<int>(lo, hi)(rng); k > 0; --k)
      w += static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(rng));
    return w;
  };
  std::vector<std::string> list;
  list.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    const std::string host = word(5, 14) + std::string(kTld[i % std::size(kTld)]);
    if (kind == 0) list.push_back("https://" + host + "/" + word(3, 8) + ".js");
    else if (kind < 3) list.push_back("*" + host + "/" + word(3, 8) + "/*");
    else list.push_back("*" + host + "*");
  }
  return list;
}

struct AdversarialOptions {
  std::size_t keys = 1000;
  std::size_t bytes = 2 * 1024 * 1024;
  int runs = 3;
  int plainRuns = 1;
};

// Builds the adversarial address for `list` and times the index and the plain
// rule on it. Returns the report's "adversarial" object.
std::string Adversarial(const std::vector<std::string>& list, bool generatedList,
                        const AdversarialOptions& opt,
                        std::shared_ptr<const ContentFilterIndex> published = nullptr) {
  using tavi::filter::PatternIndex;
  const tavi::filter::ContentFilterEntries entries = tavi::filter::PrepareContentFilterEntries(list);
  std::vector<std::string_view> patterns(entries.wildcardEntries.begin(), entries.wildcardEntries.end());
  for (const std::string& e : entries.exactEntries) patterns.push_back(e);
  const PatternIndex index = PatternIndex::Build(patterns, PatternIndex::Lists::kContentFilter);

  // A separator found in no entry, so that no piece spans two chunks.
  char sep = '\x01';
  for (char c : std::string_view(" ~`^|{}<>\"\\")) {
    bool used = false;
    for (std::string_view p : patterns) used = used || p.find(c) != std::string_view::npos;
    if (!used) {
      sep = c;
      break;
    }
  }
  const std::string prefix = std::string("http://h/") + sep;

  // One chunk per chosen entry: each of its pieces of 9 bytes or more as two
  // overlapping copies that lack its first and its last byte. Together they
  // hold every 4- and 8-byte window of the piece, so whatever window the index
  // keyed the entry by occurs, but never the whole piece. Entries are taken
  // spread over the list; a chunk that some entry matches on its own is left
  // out.
  const std::size_t n = entries.wildcardEntries.size();
  const std::size_t stride = std::max<std::size_t>(1, n / std::max<std::size_t>(1, opt.keys * 2));
  std::vector<std::size_t> order;
  order.reserve(n);
  for (std::size_t start = 0; start < stride; ++start)
    for (std::size_t i = start; i < n; i += stride) order.push_back(i);
  std::size_t next = 0;
  std::vector<std::string> chunks;
  auto topUp = [&] {
    while (chunks.size() < opt.keys && next < order.size()) {
      std::string chunk;
      for (std::string_view piece : tavi::filter::SplitPieces(entries.wildcardEntries[order[next++]])) {
        if (piece.size() < 9) continue;
        chunk.append(piece.substr(0, piece.size() - 1)).push_back(sep);
        chunk.append(piece.substr(1)).push_back(sep);
      }
      if (!chunk.empty() && !index.Matches(prefix + chunk)) chunks.push_back(std::move(chunk));
    }
  };
  // An entry of several pieces may still match across chunks: while the
  // chunks, twice over, are matched, the plain rule names the entries, the
  // chunks holding any of their pieces go and others take their place.
  topUp();
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string twice = prefix;
    for (int k = 0; k < 2; ++k)
      for (const std::string& c : chunks) twice += c;
    if (!index.Matches(twice)) break;
    for (const std::string& e : entries.wildcardEntries) {
      if (!tavi::filter::ContentEntryMatches(e, twice)) continue;
      for (std::string_view piece : tavi::filter::SplitPieces(e)) {
        if (piece.empty()) continue;
        std::erase_if(chunks, [&](const std::string& c) { return c.find(piece) != std::string::npos; });
      }
    }
    topUp();
  }
  std::string address = prefix;
  for (bool room = !chunks.empty(); room;) {
    for (const std::string& c : chunks) {
      room = address.size() + c.size() <= opt.bytes;
      if (!room) break;
      address += c;
    }
  }

  PatternIndex::Work work;
  const bool indexBlocked = index.Matches(address, work);

  if (published == nullptr) published = ContentFilterIndex::Build(list);
  std::vector<double> indexMs;
  bool blocked = false;
  for (int r = 0; r < opt.runs; ++r) {
    const auto t0 = Clock::now();
    blocked = published->Blocks(address);
    indexMs.push_back(Ms(Clock::now() - t0));
  }
  double plainMs = -1;
  bool plainBlocked = false;
  for (int r = 0; r < opt.plainRuns; ++r) {
    const auto t0 = Clock::now();
    plainBlocked = tavi::filter::ContentFilterBlocksPlain(entries, address);
    const double ms = Ms(Clock::now() - t0);
    plainMs = plainMs < 0 ? ms : std::min(plainMs, ms);
  }

  char out[768];
  std::snprintf(
      out, sizeof out,
      "{\"list\":\"%s\",\"entries\":%zu,\"wildcard\":%zu,\"keys\":%zu,\"address_bytes\":%zu,"
      "\"blocked\":%s,\"index_ms\":{\"min\":%.3f,\"median\":%.3f},\"tested\":%zu,"
      "\"tested_all\":%s%s",
      generatedList ? "generated" : "workload", list.size(), n, chunks.size(), address.size(),
      blocked || indexBlocked ? "true" : "false",
      indexMs.empty() ? 0.0 : *std::min_element(indexMs.begin(), indexMs.end()), Median(indexMs),
      work.verified, work.testedAll ? "true" : "false", opt.plainRuns > 0 ? "" : "}");
  std::string json = out;
  if (opt.plainRuns > 0) {
    std::snprintf(out, sizeof out, ",\"plain_ms\":%.3f,\"plain_blocked\":%s,\"plain_over_index\":%.1f}",
                  plainMs, plainBlocked ? "true" : "false",
                  indexMs.empty() ? 0.0 : plainMs / std::max(1e-6, Median(indexMs)));
    json += out;
  }
  return json;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rulesPath, urlsPath, decisionsPath;
  int passes = 5;
  long limit = 0, plain = 0;
  AdversarialOptions adversarial;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--rules" && hasValue) rulesPath = argv[++i];
    else if (a == "--urls" && hasValue) urlsPath = argv[++i];
    else if (a == "--decisions" && hasValue) decisionsPath = argv[++i];
    else if (a == "--passes" && hasValue) passes = std::max(1, std::atoi(argv[++i]));
    else if (a == "--limit" && hasValue) limit = std::atol(argv[++i]);
    else if (a == "--plain" && hasValue) plain = std::atol(argv[++i]);
    else if (a == "--adversarial-keys" && hasValue) adversarial.keys = std::strtoul(argv[++i], nullptr, 10);
    else if (a == "--adversarial-bytes" && hasValue) adversarial.bytes = std::strtoul(argv[++i], nullptr, 10);
    else if (a == "--adversarial-runs" && hasValue) adversarial.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--adversarial-plain-runs" && hasValue) adversarial.plainRuns = std::max(0, std::atoi(argv[++i]));
    else return Usage();
  }
  if (rulesPath.empty() != urlsPath.empty()) return Usage();
  if (rulesPath.empty()) {
    // No workload: the adversarial case alone, on a generated list.
    if (adversarial.keys == 0) return Usage();
    std::printf("{\"engine\":\"tavi\",\"adversarial\":%s}\n",
                Adversarial(GeneratedList(50000), true, adversarial).c_str());
    return 0;
  }

  std::string rulesText, urlsText;
  if (!ReadFile(rulesPath, rulesText) || !ReadFile(urlsPath, urlsText)) {
    std::fprintf(stderr, "cannot read %s or %s\n", rulesPath.c_str(), urlsPath.c_str());
    return 1;
  }
  std::vector<std::string> urls = Lines(urlsText);
  if (limit > 0 && static_cast<std::size_t>(limit) < urls.size()) urls.resize(limit);
  if (urls.empty()) return Usage();

  // Load: list text to a published index.
  ContentFilterSnapshot snapshot;
  const double rssBefore = RssMb();
  const auto t0 = Clock::now();
  ContentFilterList list;
  list.Replace(Lines(rulesText));
  tavi::filter::RebuildContentFilterIndex(list, snapshot);
  const auto t1 = Clock::now();
  const double rssAfter = RssMb();
  const auto index = snapshot.Current();
  const auto& st = index->stats();

  std::vector<double> passNs;
  Latency req;
  std::size_t blocked = 0;
  Measure(urls, passes, [&](const std::string& u) { return snapshot.Blocks(u); }, passNs, req,
          blocked);

  // Cost of a bare clock pair, for reading req_ns.
  std::vector<double> clockNs;
  clockNs.reserve(10000);
  for (int i = 0; i < 10000; ++i) {
    const auto a = Clock::now();
    const auto b = Clock::now();
    clockNs.push_back(Ns(b - a));
  }

  // The popup list (case-sensitive, open end) over the same entries.
  const auto p0 = Clock::now();
  tavi::filter::PopupList popups(list.entries());
  const auto p1 = Clock::now();
  std::vector<double> popupPassNs;
  Latency popupReq;
  std::size_t popupHits = 0;
  Measure(urls, passes, [&](const std::string& u) { return popups.PopupListMatch(u); }, popupPassNs,
          popupReq, popupHits);

  double plainNs = 0;
  if (plain > 0) {
    const auto entries = tavi::filter::PrepareContentFilterEntries(list.entries());
    const std::size_t n = std::min<std::size_t>(plain, urls.size());
    std::size_t sink = 0;
    const auto a = Clock::now();
    for (std::size_t i = 0; i < n; ++i) sink += tavi::filter::ContentFilterBlocksPlain(entries, urls[i]);
    const auto b = Clock::now();
    plainNs = Ns(b - a) / static_cast<double>(n);
    if (sink == static_cast<std::size_t>(-1)) std::fputs("", stderr);
  }

  if (!decisionsPath.empty()) {
    std::string out;
    out.reserve(urls.size() * 2);
    for (const std::string& u : urls) out += snapshot.Blocks(u) ? "1\n" : "0\n";
    std::ofstream f(decisionsPath, std::ios::binary);
    f << out;
    if (!f) {
      std::fprintf(stderr, "cannot write %s\n", decisionsPath.c_str());
      return 1;
    }
  }

  std::printf(
      "{\"engine\":\"tavi\",\"urls\":%zu,\"blocked\":%zu,\"load_ms\":%.2f,\"rss_delta_mb\":%.2f,"
      "\"index_mb\":%.2f,\"pass_ns_per_req\":{\"min\":%.1f,\"median\":%.1f},"
      "\"req_ns\":{\"median\":%.1f,\"p99\":%.1f,\"max\":%.1f,\"max_best_of_3\":%.1f,"
      "\"over_1ms\":%zu},\"clock_ns\":%.1f,"
      "\"entries\":{\"exact\":%zu,\"wildcard\":%zu,\"keyed8\":%zu,\"keyed4\":%zu,\"unkeyed\":%zu,"
      "\"largest_bucket\":%zu},"
      "\"popup\":{\"hits\":%zu,\"build_ms\":%.2f,\"pass_ns_per_req\":{\"min\":%.1f,\"median\":%.1f},"
      "\"req_ns\":{\"median\":%.1f,\"p99\":%.1f,\"max\":%.1f,\"max_best_of_3\":%.1f,"
      "\"over_1ms\":%zu}}",
      urls.size(), blocked, Ms(t1 - t0), rssAfter - rssBefore,
      static_cast<double>(index->MemoryBytes()) / (1024.0 * 1024.0),
      *std::min_element(passNs.begin(), passNs.end()), Median(passNs), req.median, req.p99, req.max,
      req.maxBestOf3, req.over1ms, Median(clockNs), st.exactPatterns, st.wildcardPatterns, st.keyedBy8, st.keyedBy4, st.unkeyed,
      st.largestBucket, popupHits, Ms(p1 - p0),
      *std::min_element(popupPassNs.begin(), popupPassNs.end()), Median(popupPassNs),
      popupReq.median, popupReq.p99, popupReq.max, popupReq.maxBestOf3, popupReq.over1ms);
  if (plain > 0) std::printf(",\"plain_ns_per_req\":%.1f", plainNs);
  if (adversarial.keys > 0) std::printf(",\"adversarial\":%s", Adversarial(list.entries(), false, adversarial, index).c_str());
  std::printf("}\n");
  return 0;
}
