// The UI thread's share of the favorites menus, on generated trees:
//
//   Install/Eager  installing a build of 5,060 ".url" files in 180 folders
//                  (all inside the links folder, so every file is in the
//                  build) into the Favorites menu, the Links Bar and the
//                  Favorites Bar.
//   Install/Lazy   the same files with the 180 folders at the top level
//                  (each a folder menu and a Favorites Bar button).
//   Open1000       opening a folder menu of 1,000 favorites that the build
//                  left unread: the folder is read, filled into the model and
//                  into the menu, and the menu is shown and painted.
//
// Runs offscreen: QT_QPA_PLATFORM=offscreen bench_favorites_menu_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QMenu>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FavoritesMenus.h"
#include "FavoritesWorker.h"
#include "commands/CommandRouter.h"
#include "favorites/FavoritesBuild.h"

using namespace tavi;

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
    std::string pattern = (std::filesystem::temp_directory_path() / "tavi-favmenu-bench-XXXXXX").string();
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

 private:
  std::filesystem::path base_;
};

const Trees& TheTrees() {
  static Trees trees;
  return trees;
}

favorites::FavoritesBuild BuildOf(const char* layout) {
  qt::FavoritesBuildRequest request;
  request.root = TheTrees().Root(layout);
  return qt::RunFavoritesBuild(request);
}

// The menu and the two bars as the main window has them.
struct Widgets {
  favorites::FavoritesMenuModel model;
  commands::CommandRouter router;
  qt::FavoritesMenuFiller filler{{model, router, [] { return commands::CommandContext{}; },
                                  [] { return favorites::BuildSettings{}; }, [] { return false; }, {}}};
  QMenu menu{QStringLiteral("Favorites")};
  qt::FavoritesBar links{qt::FavoritesBar::Kind::Links, filler};
  qt::FavoritesBar bar{qt::FavoritesBar::Kind::Favorites, filler};
  Widgets() {
    for (int i = 0; i < 3; ++i) menu.addAction(QStringLiteral("fixed"));
    menu.addSeparator();
    filler.AttachMenu(&menu, 4);
    filler.AttachBar(&links);
    filler.AttachBar(&bar);
  }
};

void DeleteLeftovers() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void Install(benchmark::State& state, const char* layout) {
  const favorites::FavoritesBuild build = BuildOf(layout);
  Widgets w;
  for (auto _ : state) {
    state.PauseTiming();
    favorites::FavoritesBuild copy = build;
    DeleteLeftovers();
    state.ResumeTiming();
    w.model.Install(std::move(copy));
    w.filler.Render();
  }
  state.counters["menu"] = static_cast<double>(w.menu.actions().size());
  state.counters["buttons"] = static_cast<double>(w.links.Buttons().size() + w.bar.Buttons().size());
  state.counters["numbered"] = build.nextItemNumber;
}

void BM_Open1000(benchmark::State& state) {
  const favorites::FavoritesBuild build = BuildOf("big");
  Widgets w;
  qsizetype shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.menu.hide();
    w.model.Install(build);
    w.filler.Render();
    DeleteLeftovers();
    QMenu* folder = nullptr;
    for (QAction* a : w.menu.actions())
      if (a->menu() && a->text() == QStringLiteral("Big")) folder = a->menu();
    if (!folder) {
      state.SkipWithError("no folder menu");
      break;
    }
    state.ResumeTiming();
    folder->popup(QPoint(0, 0));  // reads and fills the folder as it is about to show
    QCoreApplication::processEvents();  // shown and painted
    state.PauseTiming();
    shown = folder->actions().size();
    folder->hide();
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(shown);
}

BENCHMARK_CAPTURE(Install, Eager, "eager")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Install, Lazy, "lazy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
