/*
 * Hosts the Qt side of output: the save dialogs, a status-bar progress bar for background saves,
 * external mail programs, and the links list and collector tool windows. The constructor stores
 * the two file dialogs as callables in dialogs_, which ChooseSaveAsFile and ChooseQuickSaveFile
 * call. Attach creates the progress bar, so progress is not shown before it runs. The tool windows
 * are made on first use, parented to the main window, and report clicks, closes and drops back
 * through frame_.output().
 */
#include "OutputHost.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QProcess>
#include <QProgressBar>
#include <QToolButton>

#include "AppContext.h"
#include "CollectorWindow.h"
#include "LinksListWindow.h"
#include "QtPlatform.h"
#include "StatusBarWidget.h"
#include "app/MainFrame.h"
#include "chrome/LanguagePack.h"
#include "commands/MessageId.h"

namespace tavi::qt {

namespace {

// "Label (*.a *.b)" as a dialog's name filter.
QString NameFilter(std::string_view label, std::string_view patterns) {
  // Joins a label and its patterns, so "Text" with "*.txt" gives "Text (*.txt)".
  return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())),
                                      QString::fromUtf8(patterns.data(), static_cast<qsizetype>(patterns.size())));
}

QString Suffix(std::string_view extension) {
  // Drops the first character, turning ".txt" into "txt", the form setDefaultSuffix takes; an
  // empty extension stays empty.
  return QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size())).remove(0, 1);
}

void Place(QWidget& window, const std::optional<output::WindowPlacement>& placement) {
  // Without a placement the window keeps the geometry Qt gives it.
  if (placement) window.setGeometry(placement->left, placement->top, placement->width, placement->height);
}

}  // namespace

OutputHost::OutputHost(QMainWindow& window, AppContext& ctx, app::MainFrame& frame)
    : QObject(&window), window_(window), ctx_(ctx), frame_(frame) {
  const QString caption = ToQ(ctx_.language.GetString(messages::kSaveAs));
  dialogs_.saveAs = [this, caption](const QString& folder, const QString& name,
                                    output::PageFormat initial) -> std::optional<SaveAsChoice> {
    QFileDialog dialog(&window_, caption, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    int initialIndex = 0;
    const auto types = output::SaveAsTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
      filters << NameFilter(types[i].label, types[i].patterns);
      // If no type has the initial format, the first type stays selected.
      if (types[i].format == initial && initialIndex == 0) initialIndex = static_cast<int>(i);
    }
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(initialIndex));
    dialog.setDefaultSuffix(Suffix(types[static_cast<std::size_t>(initialIndex)].extension));
    // A name without an extension takes the one of the type picked.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters, types](const QString& f) {
      const qsizetype i = filters.indexOf(f);
      if (i >= 0) dialog.setDefaultSuffix(Suffix(types[static_cast<std::size_t>(i)].extension));
    });
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // If the chosen filter text is not found among the filters, the initial type's format is
    // returned.
    const qsizetype picked = filters.indexOf(dialog.selectedNameFilter());
    return SaveAsChoice{FromQ(dialog.selectedFiles().first()),
                        types[static_cast<std::size_t>(picked < 0 ? initialIndex : picked)].format};
  };
  dialogs_.quickSave = [this, caption](const QString& folder, const QString& name) -> std::optional<QString> {
    QFileDialog dialog(&window_, caption, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const output::FileDialogFilter& f : output::kQuickSaveDialogFilters) filters << NameFilter(f.label, f.patterns);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(Suffix(output::kQuickSaveDefaultExtension));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
  };
}

OutputHost::~OutputHost() {
  // A mail program still running is let go; the mail client it started stays.
  for (const QPointer<QProcess>& p : mailPrograms_) {
    if (!p) continue;
    // Disconnecting first keeps the finished and error handlers from running during teardown; the
    // kill is then given up to one second to finish.
    p->disconnect();
    p->kill();
    p->waitForFinished(1000);
  }
  // The tool windows are children of the main window, not of this object, so they are deleted
  // here; a QPointer to a window already gone yields null, and deleting null does nothing.
  delete linksList_.data();
  delete collector_.data();
}

void OutputHost::Attach(StatusBarWidget& status) {
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("SaveProgress"));
  progress_->setMaximumWidth(120);
  // "%v/%m" shows the done and total counts, for example "3/10".
  progress_->setFormat(QStringLiteral("%v/%m"));
  progress_->hide();
  status.addPermanentWidget(progress_);
  // The button strip takes links, text and pictures for the collector.
  if (QToolButton* button = status.stripButton(0); button && button->parentWidget()) {
    auto* target = new CollectorDropTarget([this](const CollectorDrop& drop) { Dropped(drop); }, this);
    target->Watch(button->parentWidget());
  }
}

void OutputHost::StoreWindows() {
  if (collector_) collector_->Report();
  if (linksList_) linksList_->ReportPlacement();
}

// --- Dialogs ---------------------------------------------------------------------------------

std::optional<output::OutputUi::SaveAsChoice> OutputHost::ChooseSaveAsFile(const std::string& folder,
                                                                           const std::string& name,
                                                                           output::PageFormat initial) {
  return dialogs_.saveAs ? dialogs_.saveAs(ToQ(folder), ToQ(name), initial) : std::nullopt;
}

std::optional<std::string> OutputHost::ChooseQuickSaveFile(const std::string& folder, const std::string& name) {
  if (!dialogs_.quickSave) return std::nullopt;
  const std::optional<QString> chosen = dialogs_.quickSave(ToQ(folder), ToQ(name));
  if (!chosen) return std::nullopt;
  return FromQ(*chosen);
}

// --- Background saves ----------------------------------------------------------------------------

void OutputHost::SaveProgress(uint64_t job, std::size_t done, std::size_t total) {
  // Keyed by job, so a repeated report replaces that job's previous step.
  jobs_[job] = {done, total};
  ShowProgress();
}

void OutputHost::SaveEnded(uint64_t job) {
  jobs_.erase(job);
  ShowProgress();
}

void OutputHost::ShowProgress() {
  if (!progress_) return;
  if (jobs_.empty()) {
    progress_->hide();
    return;
  }
  // All running jobs are summed into one bar: jobs at 2/5 and 1/3 show 3/8. A zero total is raised
  // to 1 so the maximum is never 0, which QProgressBar shows as a busy indicator.
  std::size_t done = 0, total = 0;
  for (const auto& [job, step] : jobs_) {
    done += step.first;
    total += step.second;
  }
  progress_->setMaximum(static_cast<int>(std::max<std::size_t>(total, 1)));
  progress_->setValue(static_cast<int>(done));
  progress_->show();
}

// --- Mail ------------------------------------------------------------------------------------------

void OutputHost::RunMailProgram(const std::vector<std::string>& command, std::function<void(output::MailRun)> done) {
  // An empty command returns without starting anything and without calling done.
  if (command.empty()) return;
  auto* process = new QProcess(this);
  QStringList arguments;
  for (std::size_t i = 1; i < command.size(); ++i) arguments << ToQ(command[i]);
  // Both handlers share done, which is moved out on first use so it runs at most once even when an
  // error and finished both arrive; each report schedules the process for deletion.
  auto once = std::make_shared<std::function<void(output::MailRun)>>(std::move(done));
  auto report = [once, process](output::MailRun run) {
    if (*once) {
      auto call = std::move(*once);
      *once = nullptr;
      call(run);
    }
    process->deleteLater();
  };
  connect(process, &QProcess::errorOccurred, this, [report](QProcess::ProcessError error) {
    // Only a failed start is reported here; a crash still ends in finished, which reports it as
    // Failed.
    if (error == QProcess::FailedToStart) report(output::MailRun::NotFound);
  });
  // xdg-email's exit code 3: no tool to hand the mail to.
  connect(process, &QProcess::finished, this, [report](int code, QProcess::ExitStatus status) {
    if (status == QProcess::NormalExit && code == 0) report(output::MailRun::Done);
    else report(status == QProcess::NormalExit && code == 3 ? output::MailRun::NotFound : output::MailRun::Failed);
  });
  // Pointers to processes already deleted are removed before the new one is tracked, so the list
  // does not grow with finished runs.
  mailPrograms_.erase(std::remove(mailPrograms_.begin(), mailPrograms_.end(), nullptr), mailPrograms_.end());
  mailPrograms_.push_back(process);
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The program's output is discarded, while its error output goes to this program's own stderr.
  process->setStandardOutputFile(QProcess::nullDevice());
  process->start(ToQ(command[0]), arguments);
}

// --- Tool windows ------------------------------------------------------------------------------------

void OutputHost::ShowLinksList(const std::optional<std::string>& page, const std::string& address,
                               const std::optional<output::WindowPlacement>& placement) {
  // The window is made once, so a placement is applied only on the first call; later calls only
  // change what it shows.
  if (!linksList_) {
    linksList_ = new LinksListWindow(
        {[this](const std::string& url) { frame_.output().LinksListClicked(url); },
         [this](const output::WindowPlacement& p) { frame_.output().LinksListClosed(p); }},
        &window_);
    Place(*linksList_, placement);
  }
  linksList_->ShowList(page, address);
}

bool OutputHost::CollectorVisible() const { return collector_ && collector_->isVisible(); }

void OutputHost::CreateCollector(const std::string& text, const std::optional<output::WindowPlacement>& placement) {
  // The collector is created once with its placement; each call replaces its text and then shows
  // and raises it.
  if (!collector_) {
    collector_ = new CollectorWindow(
        {[this](const std::string& t, const output::WindowPlacement& p) { frame_.output().CollectorClosed(t, p); },
         [this](const CollectorDrop& drop) { Dropped(drop); }},
        &window_);
    Place(*collector_, placement);
  }
  collector_->SetText(text);
  ShowCollector();
}

void OutputHost::ShowCollector() {
  if (!collector_) return;
  collector_->show();
  collector_->raise();
}

void OutputHost::CloseCollector() {
  if (collector_) collector_->close();
}

void OutputHost::AppendToCollector(const std::string& text) {
  if (collector_) collector_->Append(text);
}

// Forwards the drop's contents in a fixed order: picture files, picture data, a picture address
// with an empty second argument, then text with its link title; an empty address or empty text is
// skipped.
void OutputHost::Dropped(const CollectorDrop& drop) {
  output::OutputCommands& out = frame_.output();
  for (const std::string& file : drop.pictureFiles) out.DropPictureFile(file);
  for (const CollectorDrop::PictureData& picture : drop.pictureData) out.DropPictureData(picture.name, picture.content);
  if (!drop.pictureAddress.empty()) out.DropPictureAddress(drop.pictureAddress, {});
  if (!drop.text.empty()) out.DropText(drop.text, drop.linkTitle);
}

}  // namespace tavi::qt
