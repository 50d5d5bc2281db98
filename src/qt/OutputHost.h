#pragma once
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "CollectorWindow.h"
#include "LinksListWindow.h"
#include "output/OutputCommands.h"

class QMainWindow;

namespace tavi::app {
class MainFrame;
}

namespace tavi::qt {

struct AppContext;
class StatusBarWidget;

// The desktop side of page output: the save dialogs, the background saves'
// progress in the status bar, the mail program, the Links List and collector
// windows, and drops onto the status bar's button strip for the collector.
class OutputHost : public QObject, public output::OutputUi {
 public:
  // The save dialogs, replaceable (a test answers them): folder and proposed
  // name in, the chosen file out (nothing: cancelled).
  struct Dialogs {
    std::function<std::optional<SaveAsChoice>(const QString& folder, const QString& name, output::PageFormat initial)>
        saveAs;
    std::function<std::optional<QString>(const QString& folder, const QString& name)> quickSave;
  };

  OutputHost(QMainWindow& window, AppContext& ctx, app::MainFrame& frame);
  ~OutputHost() override;

  // The status bar is made: the progress of background saves goes into it
  // and its button strip takes drops for the collector.
  void Attach(StatusBarWidget& status);
  // The program is ending: the tool windows report their text and place.
  void StoreWindows();
  void SetDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }

  LinksListWindow* linksList() const { return linksList_; }
  CollectorWindow* collector() const { return collector_; }
  QProgressBar* saveProgress() const { return progress_; }

  // output::OutputUi
  std::optional<SaveAsChoice> ChooseSaveAsFile(const std::string& folder, const std::string& name,
                                               output::PageFormat initial) override;
  std::optional<std::string> ChooseQuickSaveFile(const std::string& folder, const std::string& name) override;
  void SaveProgress(uint64_t job, std::size_t done, std::size_t total) override;
  void SaveEnded(uint64_t job) override;
  void RunMailProgram(const std::vector<std::string>& command, std::function<void(output::MailRun)> done) override;
  void ShowLinksList(const std::optional<std::string>& page, const std::string& address,
                     const std::optional<output::WindowPlacement>& placement) override;
  bool CollectorExists() const override { return collector_ != nullptr; }
  bool CollectorVisible() const override;
  void CreateCollector(const std::string& text, const std::optional<output::WindowPlacement>& placement) override;
  void ShowCollector() override;
  void CloseCollector() override;
  void AppendToCollector(const std::string& text) override;

 private:
  void Dropped(const CollectorDrop& drop);
  void ShowProgress();

  QMainWindow& window_;
  AppContext& ctx_;
  app::MainFrame& frame_;
  Dialogs dialogs_;
  QPointer<QProgressBar> progress_;
  std::map<uint64_t, std::pair<std::size_t, std::size_t>> jobs_;
  std::vector<QPointer<QProcess>> mailPrograms_;
  QPointer<LinksListWindow> linksList_;
  QPointer<CollectorWindow> collector_;
};

}  // namespace tavi::qt
