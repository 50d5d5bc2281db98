#pragma once

#include <memory>

#include "StartupTestSupport.h"
#include "app/MainFrame.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDefaultBrowser.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeProcesses.h"
#include "fakes/FakeTimers.h"

namespace tavi::app {

// What a main frame runs on in the core tests, all fakes: the platform
// services, a desktop whose home and shipped files are folders of their own.
struct FrameFakes {
  FrameFakes() {
    desktop.environment["HOME"] = home.Path().string();
    desktop.shippedFolder = shipped.Str();
  }
  PlatformServices Services() {
    return PlatformServices{clock, timers, poster, worker, ui, shell, processes, defaultBrowser, random, log};
  }
  std::unique_ptr<MainFrame> MakeFrame() { return std::make_unique<MainFrame>(Services(), desktop); }

  tavi::testing::TempDir home, shipped;
  fakes::FakeClock clock;
  fakes::FakeTimers timers;
  fakes::FakePoster poster;
  fakes::InlineWorker worker;
  fakes::FakeFrameUi ui;
  tavi::testing::RecordingShell shell;
  fakes::FakeProcesses processes;
  fakes::FakeDefaultBrowser defaultBrowser;
  fakes::FakeRandom random;
  fakes::RecordingLog log;
  fakes::FakeDesktop desktop;
};

}  // namespace tavi::app
