// The options dialog and the skins, measured on the real widgets:
//
//   OptionsDialogOpen  building the options dialog with every page (about 80
//                      controls over nine pages) and showing it until its
//                      first paint is done.
//   SkinSwitch         selecting a skin in the running program (the shipped
//                      "Night", then "None"): the tool bar, the address bar's
//                      Go picture, the status bar, the system-buttons bar, the
//                      bands' background and the tab bar are made again and
//                      painted. One iteration is one switch.
//
// Runs under a display: bench/options_bench.sh and bench/skin_bench.sh start
// it under Xvfb.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "MainWindow.h"
#include "OptionsDialog.h"
#include <QTreeWidget>
#include "QtPlatform.h"
#include "TaviApp.h"
#include "address/AddressList.h"
#include "app/MainFrame.h"
#include "chrome/LanguagePack.h"
#include "settings/KeyTable.h"
#include "settings/OptionsDialog.h"

using namespace tavi;

namespace {

class SilentUi : public platform::FrameUi {
 public:
  platform::MsgAnswer MessageBox(const std::string&, platform::MsgButtons, platform::MsgIcon) override {
    return platform::MsgAnswer::Ok;
  }
  bool HasModalDialog() const override { return false; }
  void BringToFront() override {}
  bool IsHidden() const override { return false; }
  void ShowFromTray() override {}
  void PaintNow() override {}
  void SetFullScreen(bool) override {}
};

void OptionsDialogOpen(benchmark::State& state) {
  QTemporaryDir folder;
  chrome::LanguagePack pack(folder.path().toStdString() + "/Language/", [](const std::string&) {});
  SilentUi ui;
  const settings::Options options = settings::DefaultOptions({"/tmp", 0xF0F0F0, 0, 0x808080});
  address::AddressList typed;
  for (int i = 0; i < 24; ++i) typed.AppendAddressItem("http://www.example" + std::to_string(i) + ".org/");
  for (auto _ : state) {
    settings::OptionsDialogModel model(options, {"English"});
    address::TypedUrlPage typedUrls(typed);
    qt::OptionsDialog dialog(model, &typedUrls, pack, ui);
    dialog.show();
    dialog.repaint();
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.pageTree()->topLevelItemCount());
  }
}
BENCHMARK(OptionsDialogOpen)->Unit(benchmark::kMillisecond);

void SkinSwitch(benchmark::State& state) {
  QTemporaryDir home;
  qt::TaviApp app;
  qt::StartServices services;
  services.shippedDataFolder = TAVI_BENCH_SHIPPED_DATA;
  services.chooseLanguage = [](chrome::LanguagePack& pack) { pack.LoadLanguage("English"); };
  services.answerMessageBox = [](const std::string&, auto, auto) { return platform::MsgAnswer::No; };
  int code = 0;
  if (app.Start({"--home", home.path().toStdString(), "about:blank"}, services, code) != qt::TaviApp::Outcome::Running) {
    state.SkipWithError("the program did not start");
    return;
  }
  qt::MainWindow& window = *app.mainWindow();
  window.resize(1000, 700);
  window.show();
  for (int i = 0; i < 50; ++i) QApplication::processEvents();
  bool night = false;
  for (auto _ : state) {
    night = !night;
    app.frame().SelectSkin(night ? "Night" : "");
    window.repaint();
    QApplication::processEvents();
  }
  if (app.frame().skins().ListSkins().empty()) state.SkipWithError("no shipped skins");
  window.close();
}
BENCHMARK(SkinSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qt::PrepareProcess();
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
