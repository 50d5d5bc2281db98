#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandRouter.h"
#include "output/BackgroundJobs.h"
#include "output/Collector.h"
#include "output/PageSaving.h"
#include "output/QuickSave.h"
#include "output/ToolWindows.h"
#include "platform/BrowserControl.h"

namespace tavi::platform {
class FrameUi;
class Log;
class Poster;
class Shell;
}  // namespace tavi::platform
namespace tavi::settings {
struct Options;
}

// The page output commands: Save As, Save HTML, Quick Save, Auto Save, Page
// and Link by Email, the Links List, the collector and form auto-fill. They
// ask the window's browser control for the page (its HTML, images, links and
// text fields), decide what to write where, and leave the dialogs, the tool
// windows and the mail program to the desktop (OutputUi).

namespace tavi::output {

// A browser window as these commands see it. `control` is valid only during
// the call that returned it: asynchronous steps look the window up again by
// its id.
struct OutputPage {
  uint64_t window = 0;
  std::string url;    // the view's current address
  std::string title;  // the window's page title
  platform::BrowserControl* control = nullptr;
  bool privateWindow = false;  // its form values are never saved
};

// How the mail program ran.
enum class MailRun {
  Done,      // it ran and succeeded
  NotFound,  // it is not installed (or cannot find a mail client)
  Failed,    // it ran and failed
};

// What the desktop does for the output commands. Called on the
// user-interface thread.
class OutputUi {
 public:
  virtual ~OutputUi() = default;

  struct SaveAsChoice {
    std::string path;
    PageFormat format = PageFormat::CompleteHtml;  // the type picked in the dialog
  };
  // The Save As dialog with SaveAsTypes(), in `folder`, proposing `name`,
  // starting with the type of `initial`; it asks before replacing a file.
  // Nothing when cancelled.
  virtual std::optional<SaveAsChoice> ChooseSaveAsFile(const std::string& folder, const std::string& name,
                                                       PageFormat initial) = 0;
  // Quick Save's dialog (kQuickSaveDialogFilters, kQuickSaveDefaultExtension)
  // in `folder`, proposing `name`; it asks before replacing a file.
  virtual std::optional<std::string> ChooseQuickSaveFile(const std::string& folder, const std::string& name) = 0;

  // A background save shows its progress (`done` of `total` resources) and
  // ends; `job` tells several apart.
  virtual void SaveProgress(uint64_t job, std::size_t done, std::size_t total) = 0;
  virtual void SaveEnded(uint64_t job) = 0;

  // Starts the mail program (`command[0]`, the rest its arguments, no shell)
  // and tells `done` how it went; later, once it has ended.
  virtual void RunMailProgram(const std::vector<std::string>& command, std::function<void(MailRun)> done) = 0;

  // The Links List window (made on first use at `placement`, if any): shows
  // `page` (nothing: it stays as it is) as the list of the page at
  // `address`, restored and raised.
  virtual void ShowLinksList(const std::optional<std::string>& page, const std::string& address,
                             const std::optional<WindowPlacement>& placement) = 0;

  // The collector window.
  virtual bool CollectorExists() const = 0;
  virtual bool CollectorVisible() const = 0;
  // Makes it (at `placement`, if any) with `text`, and shows it.
  virtual void CreateCollector(const std::string& text, const std::optional<WindowPlacement>& placement) = 0;
  virtual void ShowCollector() = 0;
  // Hides it; it then reports OutputCommands::CollectorClosed.
  virtual void CloseCollector() = 0;
  // Adds `text` at the end of its text and scrolls it into view.
  virtual void AppendToCollector(const std::string& text) = 0;
};

class OutputCommands : public commands::CommandTarget {
 public:
  struct Deps {
    settings::Options& options;
    const platform::Shell& shell;
    platform::FrameUi& frameUi;
    platform::Poster& poster;
    platform::Log& log;
    OutputUi& ui;
    ResourceFetcher& fetcher;
    BackgroundJobs& jobs;
    std::function<std::string(int)> message;
    std::string configFolder;       // the configuration folder, ending in "/"
    std::string linksListTemplate;  // the path of "urllist.htm"
    std::string tempFolder;         // where mail attachments are written
    // The active browser window; a window by its id (nothing when it is gone
    // or has no view).
    std::function<std::optional<OutputPage>()> activePage;
    std::function<std::optional<OutputPage>(uint64_t)> pageOf;
    // The window's tab shows the saved mark.
    std::function<void(uint64_t)> markSaved;
    std::function<void(const std::string&)> setMessageText;
    // Opens an address in a browser window (a click in the Links List).
    std::function<void(const std::string&)> openAddress;
    std::function<void()> settingsChanged;
    // The fetcher of the private windows' session (their cookies); nothing
    // while there is none. A private page's resources are never fetched with
    // `fetcher`, the stored profile's.
    std::function<ResourceFetcher*()> privateFetcher;
  };

  explicit OutputCommands(Deps deps);
  ~OutputCommands() override;
  OutputCommands(const OutputCommands&) = delete;
  OutputCommands& operator=(const OutputCommands&) = delete;

  // The main-frame commands (Quick Save, the mail commands, Links List,
  // Simple Collector, the form commands).
  void RegisterWith(commands::CommandRouter& router);
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // The commands of one browser window (the active view's, the tab menu's,
  // a tab click's): "&Save As...", "Save &HTML...", "Auto Save" and the tab
  // menu's "Auto Save".
  static bool IsWindowCommand(int id);
  bool ExecuteForWindow(int id, uint64_t window);
  commands::CommandState QueryForWindow(int id, uint64_t window) const;

  // The collector was closed (hidden) or is being destroyed: its text goes to
  // "SaveText.txt" (unless empty) and its place to the settings.
  void CollectorClosed(const std::string& text, const WindowPlacement& placement);
  // Drops onto the collector or the status bar's button strip: text (with the
  // title of a dragged link, if any); a picture as a local file, as its
  // address (fetched in the background) or as its content.
  void DropText(const std::string& text, const std::string& linkTitle);
  void DropPictureFile(const std::string& path);
  void DropPictureAddress(const std::string& address, const std::string& referrer);
  void DropPictureData(const std::string& name, const std::string& content);

  // The Links List window is closing: its place goes to the settings.
  void LinksListClosed(const WindowPlacement& placement);
  // A link of the list was clicked.
  void LinksListClicked(const std::string& address);

  // The program is ending: background jobs are stopped and the mail
  // attachments written this run are removed.
  void Shutdown();

  std::string FormDataPath() const;
  std::string CollectorPath() const;

 private:
  void SaveAs(const OutputPage& page, bool saveHtml);
  void QuickSave(const OutputPage& page);
  void AutoSave(const OutputPage& page);
  void PageByEmail(const OutputPage& page);
  void LinkByEmail(const OutputPage& page);
  void LinksList(const OutputPage& page);
  void ShowOrHideCollector();
  void SaveForm(const OutputPage& page, bool general);
  void FillForm(const OutputPage& page);

  // Asks the window for its HTML and images, then runs `then` (on the
  // user-interface thread) with them; nothing when the window is gone.
  void ReadPage(uint64_t window, bool withImages,
                std::function<void(std::string html, std::vector<std::string> images)> then);
  // Runs a Quick Save job in the background; `ended` runs on the
  // user-interface thread with its result.
  void StartQuickSaveJob(QuickSaveInput input, ResourceFetcher& fetcher,
                         std::function<void(const QuickSaveResult&)> ended);
  // The fetcher for a page of a private window or of an ordinary one.
  ResourceFetcher& FetcherFor(bool privateWindow);
  void AutoSaveDone(uint64_t window, const AutoSaveJob& job, bool ok);
  void RunMail(const std::vector<std::string>& command);
  void StorePictureResult(const PictureResult& result, const std::string& what);
  void Post(std::function<void()> task);
  void LogWarning(const std::string& text);

  Deps d_;
  // Cleared when the commands go: answers and posted steps that arrive later do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  uint64_t nextJob_ = 1;
  std::vector<std::string> attachments_;
};

}  // namespace tavi::output
