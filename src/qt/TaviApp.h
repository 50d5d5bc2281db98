#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/CommandLine.h"
#include "platform/FrameUi.h"

namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::app {
class MainFrame;
}

class QIcon;

namespace tavi::qt {

class MainWindow;

// Services a caller may replace (the end-to-end tests answer dialogs this way).
struct StartServices {
  // Chooses the language when none is stored; empty: the language dialog.
  std::function<void(chrome::LanguagePack&)> chooseLanguage;
  // Answers message boxes; empty: real message boxes.
  std::function<platform::MsgAnswer(const std::string&, platform::MsgButtons, platform::MsgIcon)> answerMessageBox;
  // Folder of the shipped read-only files; empty: found from the program's place.
  std::string shippedDataFolder;
};

// The application: the start-up sequence and everything that lasts the run.
// Needs a QApplication.
class TaviApp {
 public:
  TaviApp();
  ~TaviApp();

  enum class Outcome { Running, Ended };
  // Runs the start-up with the command-line arguments (without the program
  // name). Running: the main window is up, run the event loop. Ended: the
  // start is over (hand-off, registration, ...) with `exitCode`.
  Outcome Start(const std::vector<std::string>& args, const StartServices& services, int& exitCode);

  MainWindow* mainWindow() const;
  const app::AppPaths& paths() const;
  // The core program (after Start).
  app::MainFrame& frame() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Registers what must be known before the QApplication exists.
void PrepareProcess();

// The program's own icon (windows, sub-windows, the desktop entry).
QIcon ProgramIcon();

}  // namespace tavi::qt
