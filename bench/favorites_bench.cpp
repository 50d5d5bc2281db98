// The favorites build on a generated tree: 5,060 ".url" files in 180 folders.
//
//   Eager/*      every folder inside the links folder, so the one-pass build
//                reads all 5,060 files (the worst case of the worker's build):
//                snapshot (disk) and build (pure) alone and together. A large
//                tree is read on two threads: process CPU is given, and the
//                calling thread's own share (Snapshot/EagerCaller).
//   Lazy/*       the same folders at the top level: the build reads the root
//                only and leaves the folders to be filled when opened.
//   Fill1000     opening a folder of 1,000 favorites: its listing and the fill
//                of the installed menu (the UI thread's share).
//
// The files are written once before the runs, so they are in the page cache.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "favorites/FavoritesBuild.h"
#include "favorites/FolderListing.h"

using namespace tavi::favorites;

namespace {

constexpr int kFolders = 180;
constexpr int kFilesPerFolder = 28;
constexpr int kRootFiles = 20;  // 180 x 28 + 20 = 5,060

void WriteUrl(const std::filesystem::path& path, int n) {
  std::ofstream out(path, std::ios::binary);
  out << "[InternetShortcut]\r\nURL=https://www.example" << n % 97 << ".org/section/" << n << "/index.html\r\n";
  if (n % 7 == 0) out << "[Vorn]\r\nMostFav=1\r\n";
}

class Trees {
 public:
  Trees() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavi-fav-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    base_ = pattern;
    int n = 0;
    for (const char* layout : {"eager", "lazy"}) {
      const std::filesystem::path root = base_ / layout;
      const std::filesystem::path folders = std::string(layout) == "eager" ? root / "Links" : root;
      std::filesystem::create_directories(folders);
      std::filesystem::create_directories(root / "Links");
      for (int i = 0; i < kRootFiles; ++i) WriteUrl(root / ("Root page " + std::to_string(i) + ".url"), n++);
      for (int f = 0; f < kFolders; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "Folder %03d", f);
        std::filesystem::create_directories(folders / name);
        for (int i = 0; i < kFilesPerFolder; ++i)
          WriteUrl(folders / name / ("Favorite page number " + std::to_string(i) + ".url"), n++);
      }
    }
    std::filesystem::create_directories(base_ / "big" / "Big");
    for (int i = 0; i < 1000; ++i) WriteUrl(base_ / "big" / "Big" / ("Entry " + std::to_string(i) + ".url"), i);
  }
  ~Trees() {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  std::string Root(const char* layout) const { return (base_ / layout).string(); }
  std::string Big() const { return (base_ / "big").string(); }

 private:
  std::filesystem::path base_;
};

const Trees& TheTrees() {
  static Trees trees;
  return trees;
}

SnapshotRequest Request(const char* layout) {
  SnapshotRequest r;
  r.root = TheTrees().Root(layout);
  return r;
}

void Snapshot(benchmark::State& state, const char* layout) {
  const SnapshotRequest request = Request(layout);
  std::size_t files = 0;
  for (auto _ : state) {
    FavoritesSnapshot snap = TakeSnapshot(request, nullptr);
    files = 0;
    for (const FolderListing& f : snap.folders) files += f.files.size();
    benchmark::DoNotOptimize(snap);
  }
  state.counters["files"] = static_cast<double>(files);
}

void Build(benchmark::State& state, const char* layout) {
  const FavoritesSnapshot snap = TakeSnapshot(Request(layout), nullptr);
  const BuildSettings settings;
  for (auto _ : state) {
    FavoritesBuild build = BuildFavorites(snap, settings);
    benchmark::DoNotOptimize(build);
  }
}

void SnapshotAndBuild(benchmark::State& state, const char* layout) {
  const SnapshotRequest request = Request(layout);
  const BuildSettings settings;
  int items = 0;
  for (auto _ : state) {
    FavoritesBuild build = BuildFavorites(TakeSnapshot(request, nullptr), settings);
    items = build.nextItemNumber;
    benchmark::DoNotOptimize(build);
  }
  state.counters["numbered"] = items;
}

void BM_Fill1000(benchmark::State& state) {
  SnapshotRequest request;
  request.root = TheTrees().Big();
  const FavoritesBuild build = BuildFavorites(TakeSnapshot(request, nullptr), BuildSettings{});
  const std::string folder = request.root + "/Big/";
  const BuildSettings settings;
  for (auto _ : state) {
    state.PauseTiming();
    FavoritesMenuModel model;
    model.Install(build);
    state.ResumeTiming();
    const FavoriteItem* filled = model.Fill(ListFolder(request.root, folder, false, nullptr), settings);
    if (!filled || filled->children.size() < 1000) state.SkipWithError("the folder was not filled");
    benchmark::DoNotOptimize(filled);
  }
}

// The snapshot may read on a second thread: CPU is the whole process's, and
// EagerCaller's the calling thread's alone (the worker's share).
BENCHMARK_CAPTURE(Snapshot, Eager, "eager")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(Snapshot, EagerCaller, "eager")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Build, Eager, "eager")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SnapshotAndBuild, Eager, "eager")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(SnapshotAndBuild, Lazy, "lazy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
