/*
 * Implements the output UI for tests. Both save dialogs log a Dialog entry and return a preset
 * answer. Save progress is grouped per job id. Mail runs are parked until FinishMail completes
 * them, oldest first. The links list and the collector window are kept as plain fields.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "output/OutputCommands.h"

namespace tavi::fakes {

// The desktop side of page output in a test: dialogs answer from settable
// fields, the mail program's runs wait until the test finishes them, and the
// tool windows are plain records.
class FakeOutputUi : public output::OutputUi {
 public:
  struct Dialog {
    std::string folder;
    std::string name;
    std::optional<output::PageFormat> initial;  // Save As only
  };
  std::optional<SaveAsChoice> ChooseSaveAsFile(const std::string& folder, const std::string& name,
                                               output::PageFormat initial) override {
    dialogs.push_back({folder, name, initial});
    return saveAsAnswer;
  }
  std::optional<std::string> ChooseQuickSaveFile(const std::string& folder, const std::string& name) override {
    // Quick Save entries carry no initial format, which is how tests tell the two dialogs apart in
    // `dialogs`.
    dialogs.push_back({folder, name, std::nullopt});
    return quickSaveAnswer;
  }
  void SaveProgress(uint64_t job, std::size_t done, std::size_t total) override {
    // Each job keeps every (done, total) pair in call order; operator[] creates a job's list on
    // its first report.
    progress[job].push_back({done, total});
  }
  void SaveEnded(uint64_t job) override { ended.push_back(job); }
  void RunMailProgram(const std::vector<std::string>& command, std::function<void(output::MailRun)> done) override {
    mailCommands.push_back(command);
    // The callback is stored and not called, so whatever waits on the mail program stays pending
    // until the test calls FinishMail.
    mailRuns.push_back(std::move(done));
  }
  // Ends the oldest run of the mail program as `run`.
  void FinishMail(output::MailRun run) {
    // Requires at least one pending run, because front() on an empty vector is undefined. The
    // callback is moved out and erased before it is called, so a callback that starts another run
    // queues it after the removal.
    auto done = std::move(mailRuns.front());
    mailRuns.erase(mailRuns.begin());
    done(run);
  }
  void ShowLinksList(const std::optional<std::string>& page, const std::string& address,
                     const std::optional<output::WindowPlacement>& placement) override {
    linksListShown = true;
    // An absent page leaves the previous page text in place.
    if (page) linksListPage = *page;
    linksListAddress = address;
    // Only the first non-empty placement is kept; later calls cannot replace it once it is set.
    if (!linksListPlacement) linksListPlacement = placement;
  }
  bool CollectorExists() const override { return collectorExists; }
  bool CollectorVisible() const override { return collectorVisible; }
  void CreateCollector(const std::string& text, const std::optional<output::WindowPlacement>& placement) override {
    // Creating the collector also makes it visible and replaces its text and placement.
    collectorExists = collectorVisible = true;
    collectorText = text;
    collectorPlacement = placement;
  }
  void ShowCollector() override { collectorVisible = true; }
  // Closing only hides the collector: collectorExists stays true, and the text is kept for the
  // next append.
  void CloseCollector() override { collectorVisible = false; }
  void AppendToCollector(const std::string& text) override { collectorText += text; }

  std::optional<SaveAsChoice> saveAsAnswer;
  std::optional<std::string> quickSaveAnswer;
  std::vector<Dialog> dialogs;
  std::map<uint64_t, std::vector<std::pair<std::size_t, std::size_t>>> progress;
  std::vector<uint64_t> ended;
  std::vector<std::vector<std::string>> mailCommands;
  std::vector<std::function<void(output::MailRun)>> mailRuns;
  bool linksListShown = false;
  std::string linksListPage;
  std::string linksListAddress;
  std::optional<output::WindowPlacement> linksListPlacement;
  bool collectorExists = false;
  bool collectorVisible = false;
  std::string collectorText;
  std::optional<output::WindowPlacement> collectorPlacement;
};

}  // namespace tavi::fakes
