/*
 * Carries out the page output commands: Execute and ExecuteForWindow route a command id to a
 * handler, which takes the page from d_.activePage or d_.pageOf and asks its browser control for
 * HTML, images, links or text fields. The answers arrive later in callbacks, and slow work (Quick
 * Save, image copies, picture fetches) runs as d_.jobs whose results come back through d_.poster.
 * Every callback and posted step holds a weak pointer to alive_ and does nothing once it is gone
 * or false, and a window is looked up again by id before its control is used after a wait. Mail
 * attachments written during the run are remembered in attachments_ and deleted by Shutdown.
 */
#include "output/OutputCommands.h"

#include <filesystem>
#include <system_error>

#include "commands/CommandId.h"
#include "output/Collector.h"
#include "output/FileNames.h"
#include "output/FormData.h"
#include "output/Files.h"
#include "output/LinksList.h"
#include "output/Mail.h"
#include "output/SaveFolders.h"
#include "output/UrlText.h"
#include "platform/FrameUi.h"
#include "platform/Log.h"
#include "platform/Poster.h"
#include "platform/Shell.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::output {

using commands::CommandContext;
using commands::CommandId;
using commands::CommandState;
using commands::ToInt;

namespace {

constexpr std::string_view kLogArea = "output";
// Largest links-list template read.
constexpr std::size_t kMaxTemplateBytes = 4u * 1024u * 1024u;

// The commands RegisterWith hands to the router and that Query answers for; Save As, Save HTML and
// both Auto Saves are absent because they go through ExecuteForWindow with an explicit window id.
constexpr CommandId kFrameCommands[] = {
    CommandId::QuickSave,  CommandId::PageByEmail, CommandId::LinkByEmail,  CommandId::LinksList,
    CommandId::SimpleCollector, CommandId::FillForm, CommandId::SaveFormData, CommandId::SaveFormDataGeneral,
};

platform::PageSaveFormat EngineFormat(PageFormat format) {
  switch (format) {
    case PageFormat::CompleteHtml: return platform::PageSaveFormat::CompleteHtml;
    case PageFormat::SingleFileArchive: return platform::PageSaveFormat::SingleFileArchive;
    case PageFormat::HtmlOnly: return platform::PageSaveFormat::HtmlOnly;
  }
  // Reached only for a value that matches none of the cases; it falls back to the complete-page
  // format.
  return platform::PageSaveFormat::CompleteHtml;
}

// Keeps the order of the engine's fields: FillForm pairs the values returned by FormDataFile::Fill
// with these fields by index, so reordering here would put values into the wrong fields.
std::vector<FormField> ToFormFields(const std::vector<platform::TextFieldInfo>& fields) {
  std::vector<FormField> out;
  out.reserve(fields.size());
  for (const platform::TextFieldInfo& f : fields) out.push_back({f.name, f.value, f.password});
  return out;
}

// A file claimed for a save that failed, and the empty "_files" folder the
// engine may have made beside it.
void RemoveClaimedFile(const std::string& file) {
  // Errors are swallowed: the claimed file may never have been created, and the folder may not
  // exist or may hold files.
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  const SplitName parts = SplitExtension(file);
  // The folder name is the file's stem with "_files" added; removing a non-empty folder fails, and
  // that failure is ignored.
  std::filesystem::remove(parts.stem + "_files", ignored);  // only when empty
}

}  // namespace

OutputCommands::OutputCommands(Deps deps) : d_(std::move(deps)) {}

OutputCommands::~OutputCommands() {
  *alive_ = false;
  // Stopped here as well as in Shutdown because the job lambdas capture `this`.
  d_.jobs.StopAll();
}

std::string OutputCommands::FormDataPath() const { return d_.configFolder + std::string(kFormDataFileName); }
std::string OutputCommands::CollectorPath() const { return d_.configFolder + std::string(kCollectorFileName); }

// The task runs only if the commands still exist when the poster gets to it.
void OutputCommands::Post(std::function<void()> task) {
  std::weak_ptr<bool> alive = alive_;
  d_.poster.Post([alive, task = std::move(task)] {
    const std::shared_ptr<bool> a = alive.lock();
    if (a && *a) task();
  });
}

void OutputCommands::LogWarning(const std::string& text) { d_.log.Write(platform::LogLevel::Warning, kLogArea, text); }

// --- Routing ---------------------------------------------------------------------------

void OutputCommands::RegisterWith(commands::CommandRouter& router) {
  for (CommandId id : kFrameCommands) router.Register(*this, id);
}

bool OutputCommands::IsWindowCommand(int id) {
  return id == ToInt(CommandId::SaveAs) || id == ToInt(CommandId::SaveHtml) || id == ToInt(CommandId::AutoSave) ||
         id == ToInt(CommandId::TabAutoSave);
}

// The collector needs no page, so it is handled before the active page is looked up; every other
// command reports itself unhandled when there is no active page.
bool OutputCommands::Execute(int id, const CommandContext&) {
  if (id == ToInt(CommandId::SimpleCollector)) {
    ShowOrHideCollector();
    return true;
  }
  const std::optional<OutputPage> page = d_.activePage();
  if (!page) return false;
  switch (static_cast<CommandId>(id)) {
    case CommandId::QuickSave: QuickSave(*page); return true;
    case CommandId::PageByEmail: PageByEmail(*page); return true;
    case CommandId::LinkByEmail: LinkByEmail(*page); return true;
    case CommandId::LinksList: LinksList(*page); return true;
    case CommandId::FillForm: FillForm(*page); return true;
    case CommandId::SaveFormData: SaveForm(*page, false); return true;
    case CommandId::SaveFormDataGeneral: SaveForm(*page, true); return true;
    default: return false;
  }
}

CommandState OutputCommands::Query(int id) const {
  // Always enabled; the second field is true only while the collector window both exists and is
  // visible.
  if (id == ToInt(CommandId::SimpleCollector)) return {true, d_.ui.CollectorExists() && d_.ui.CollectorVisible(), {}};
  if (id == ToInt(CommandId::SaveFormData) || id == ToInt(CommandId::SaveFormDataGeneral)) {
    const std::optional<OutputPage> page = d_.activePage();
    // Disabled for private windows, matching SaveForm, which does nothing for them.
    return {page.has_value() && !page->privateWindow, false, std::nullopt};
  }
  // The remaining frame commands are enabled only while there is an active page; ids that are not
  // listed get a default-constructed state.
  for (CommandId known : kFrameCommands)
    if (ToInt(known) == id) return {d_.activePage().has_value(), false, std::nullopt};
  return {};
}

bool OutputCommands::ExecuteForWindow(int id, uint64_t window) {
  if (!IsWindowCommand(id)) return false;
  const std::optional<OutputPage> page = d_.pageOf(window);
  if (!page) return false;
  // Both commands share one dialog; Save HTML only changes the type the dialog starts with.
  if (id == ToInt(CommandId::SaveAs) || id == ToInt(CommandId::SaveHtml))
    SaveAs(*page, id == ToInt(CommandId::SaveHtml));
  else
    AutoSave(*page);
  return true;
}

CommandState OutputCommands::QueryForWindow(int id, uint64_t window) const {
  if (!IsWindowCommand(id)) return {};
  return {d_.pageOf(window).has_value(), false, std::nullopt};
}

// --- Save As, Save HTML ---------------------------------------------------------------------

void OutputCommands::SaveAs(const OutputPage& page, bool saveHtml) {
  // Folders are resolved on every call, so changed options take effect on the next save.
  const SaveFolders folders = ResolveSaveFolders(d_.options.defaultDir, d_.options.imagePath, d_.shell);
  const std::optional<OutputUi::SaveAsChoice> choice =
      d_.ui.ChooseSaveAsFile(folders.saveFolder, ProposedPageName(page.title, page.url), SaveAsInitialFormat(saveHtml));
  // An empty path counts as a cancel.
  if (!choice || choice->path.empty()) return;
  // The dialog may have taken a while: the window may be gone.
  const std::optional<OutputPage> now = d_.pageOf(page.window);
  // The page's control is valid only during the call that returned it, so the fresh lookup's
  // control is the one used.
  if (!now) return;
  const std::string path = choice->path;
  std::weak_ptr<bool> alive = alive_;
  // The path is captured by value for the warning; a successful save reports nothing.
  now->control->SavePage(path, EngineFormat(FormatForChosenFile(path, choice->format)), [this, alive, path](bool ok) {
    const std::shared_ptr<bool> a = alive.lock();
    if (a && *a && !ok) LogWarning("cannot save the page as " + path);
  });
}

// --- Quick Save ---------------------------------------------------------------------------

void OutputCommands::ReadPage(uint64_t window, bool withImages,
                              std::function<void(std::string, std::vector<std::string>)> then) {
  // Two engine round trips: first the HTML, then, if wanted, the image addresses; if the window
  // has gone before the first one, `then` never runs.
  const std::optional<OutputPage> page = d_.pageOf(window);
  if (!page) return;
  std::weak_ptr<bool> alive = alive_;
  page->control->QueryDocumentHtml([this, alive, window, withImages, then = std::move(then)](
                                       std::optional<std::string> html) mutable {
    const std::shared_ptr<bool> a = alive.lock();
    if (!a || !*a) return;
    // Without a document, `then` is never called, so the caller's whole continuation is dropped
    // after this warning.
    if (!html) {
      LogWarning("the page has no document to save");
      return;
    }
    // The window is looked up again before the second query; if it has gone, `then` still runs
    // with the HTML and an empty image list.
    const std::optional<OutputPage> again = d_.pageOf(window);
    if (!withImages || !again) return then(std::move(*html), {});
    again->control->QueryImageAddresses(
        [alive, html = std::move(*html), then = std::move(then)](std::optional<std::vector<std::string>> images) mutable {
          const std::shared_ptr<bool> a2 = alive.lock();
          // A failed image query is treated as a page with no images rather than as an error.
          if (a2 && *a2) then(std::move(html), images.value_or(std::vector<std::string>{}));
        });
  });
}

namespace {
// Fetches nothing: a private page's resources when its session has no fetcher.
class NoFetcher : public ResourceFetcher {
 public:
  // Returns a default-constructed result for every request, so each resource of the save counts as
  // not fetched.
  FetchedResource Fetch(const std::string&, const std::string&, std::stop_token) override { return {}; }
};
}  // namespace

// A single static instance serves every private page without a session fetcher; a private page
// never falls back to d_.fetcher.
ResourceFetcher& OutputCommands::FetcherFor(bool privateWindow) {
  static NoFetcher none;
  if (!privateWindow) return d_.fetcher;
  if (d_.privateFetcher)
    if (ResourceFetcher* fetcher = d_.privateFetcher()) return *fetcher;
  return none;
}

void OutputCommands::StartQuickSaveJob(QuickSaveInput input, ResourceFetcher& fetcher,
                                       std::function<void(const QuickSaveResult&)> ended) {
  // Ids start at 1 and only grow; the same id is passed to SaveProgress and SaveEnded so that the
  // desktop can tell concurrent saves apart.
  const uint64_t job = nextJob_++;
  std::weak_ptr<bool> alive = alive_;
  // The job keeps a pointer, not a copy, so the fetcher it refers to must stay alive until the job
  // has ended.
  ResourceFetcher* from = &fetcher;
  d_.jobs.Start([this, alive, job, from, input = std::move(input), ended = std::move(ended)](std::stop_token stop) {
    // Only the posted steps touch the commands: the job owns its input.
    auto post = [this, alive](std::function<void()> step) {
      d_.poster.Post([alive, step = std::move(step)] {
        const std::shared_ptr<bool> a = alive.lock();
        if (a && *a) step();
      });
    };
    // Runs on the job's thread; each progress report is posted separately to the user-interface
    // thread, carrying a copy of the counts.
    const QuickSaveResult result = RunQuickSave(
        input, *from,
        [this, job, post](const QuickSaveProgress& p) { post([this, job, p] { d_.ui.SaveProgress(job, p.done, p.total); }); },
        stop);
    // SaveEnded comes before `ended`, and the result is copied into the posted step because the
    // job's stack is gone by the time it runs.
    post([this, job, result, ended] {
      d_.ui.SaveEnded(job);
      ended(result);
    });
  });
}

void OutputCommands::QuickSave(const OutputPage& page) {
  // StartQuickSave decides from the address alone; when it asks for Save As, that command is
  // posted rather than called, so it runs later and looks the window up again by id.
  const QuickSaveStart start = StartQuickSave(page.url);
  if (start.useSaveAs) {
    const uint64_t window = page.window;
    Post([this, window] { ExecuteForWindow(ToInt(CommandId::SaveAs), window); });
    return;
  }
  const SaveFolders folders = ResolveSaveFolders(d_.options.defaultDir, d_.options.imagePath, d_.shell);
  const std::optional<std::string> chosen = d_.ui.ChooseQuickSaveFile(folders.saveFolder, start.proposedName);
  if (!chosen) return;
  // A chosen name that yields no save target is only logged; no dialog is shown.
  std::optional<QuickSaveTarget> target = TargetFromChosenFile(*chosen);
  if (!target) {
    LogWarning("cannot save the page as " + *chosen);
    return;
  }
  const std::string address = page.url;
  const bool privateWindow = page.privateWindow;
  ReadPage(page.window, true,
           [this, address, privateWindow, target = std::move(*target)](std::string html,
                                                                      std::vector<std::string> images) {
             QuickSaveInput input{std::move(html), address, std::move(images), target};
             // The page file is copied out for the warning, since `input` holds its own copy of
             // the target and is moved into the job.
             const std::string file = target.pageFile;
             StartQuickSaveJob(std::move(input), FetcherFor(privateWindow), [this, file](const QuickSaveResult& r) {
               if (!r.pageWritten) LogWarning("cannot write " + file);
             });
           });
}

// --- Auto Save -----------------------------------------------------------------------------

void OutputCommands::AutoSaveDone(uint64_t window, const AutoSaveJob& job, bool ok) {
  // On failure the file reserved for this save, and an empty "_files" folder beside it, are
  // removed; on success the tab gets the saved mark and the status text names the folder.
  if (!ok) {
    RemoveClaimedFile(job.file);
    LogWarning("auto save could not write " + job.file);
    return;
  }
  d_.markSaved(window);
  d_.setMessageText(SavedToStatusText(d_.message(messages::kSavedTo), job.folder));
}

void OutputCommands::AutoSave(const OutputPage& page) {
  // The numeric option is mapped to a kind; a number with no kind is logged and nothing is saved.
  const std::optional<AutoSaveKind> kind = AutoSaveKindOf(d_.options.autoSave);
  if (!kind) {
    LogWarning("unknown auto save type " + std::to_string(d_.options.autoSave));
    return;
  }
  const SaveFolders folders = ResolveSaveFolders(d_.options.defaultDir, d_.options.imagePath, d_.shell);
  std::optional<AutoSaveJob> prepared =
      PrepareAutoSave(*kind, folders.saveFolder, d_.options.autoSaveBySite != 0, page.url, page.title);
  if (!prepared) {
    LogWarning("auto save found no folder or name in " + folders.saveFolder);
    return;
  }
  const AutoSaveJob job = std::move(*prepared);
  const uint64_t window = page.window;
  std::weak_ptr<bool> alive = alive_;
  // Each action ends in AutoSaveDone: SavePage through the engine, QuickSave as a Quick Save to
  // job.quickSave, WriteHtml as the bare HTML without images, and CopyImage as a background fetch
  // of the page's own address.
  switch (job.action) {
    case AutoSaveJob::Action::SavePage:
      // The control can be used directly here because this is still the call that returned `page`.
      page.control->SavePage(job.file, EngineFormat(job.format), [this, alive, window, job](bool ok) {
        const std::shared_ptr<bool> a = alive.lock();
        if (a && *a) AutoSaveDone(window, job, ok);
      });
      return;
    case AutoSaveJob::Action::QuickSave: {
      const std::string address = page.url;
      const bool privateWindow = page.privateWindow;
      ReadPage(window, true, [this, window, job, address, privateWindow](std::string html,
                                                                        std::vector<std::string> images) {
        QuickSaveInput input{std::move(html), address, std::move(images), job.quickSave};
        StartQuickSaveJob(std::move(input), FetcherFor(privateWindow),
                          [this, window, job](const QuickSaveResult& r) { AutoSaveDone(window, job, r.pageWritten); });
      });
      return;
    }
    case AutoSaveJob::Action::WriteHtml:
      ReadPage(window, false, [this, window, job](std::string html, std::vector<std::string>) {
        // The file is written on the user-interface thread, inside the HTML callback.
        AutoSaveDone(window, job, WriteFileReplacing(job.file, html));
      });
      return;
    case AutoSaveJob::Action::CopyImage: {
      const std::string address = page.url;
      // The fetcher is chosen now, on the user-interface thread, and only its address goes to the
      // job.
      ResourceFetcher* from = &FetcherFor(page.privateWindow);
      d_.jobs.Start([this, alive, window, job, address, from](std::stop_token stop) {
        const bool ok = CopyPageImage(address, job.file, *from, stop);
        d_.poster.Post([this, alive, window, job, ok] {
          const std::shared_ptr<bool> a = alive.lock();
          if (a && *a) AutoSaveDone(window, job, ok);
        });
      });
      return;
    }
  }
}

// --- Mail ------------------------------------------------------------------------------------

void OutputCommands::RunMail(const std::vector<std::string>& command) {
  std::weak_ptr<bool> alive = alive_;
  // A successful run is silent; NotFound shows the fixed text of kMailClientNotFoundText, and any
  // other failure shows the message table's kMailClientFailed.
  d_.ui.RunMailProgram(command, [this, alive](MailRun run) {
    const std::shared_ptr<bool> a = alive.lock();
    if (!a || !*a || run == MailRun::Done) return;
    const std::string text =
        run == MailRun::NotFound ? std::string(kMailClientNotFoundText) : d_.message(messages::kMailClientFailed);
    LogWarning(run == MailRun::NotFound ? "no mail program" : "the mail program failed");
    d_.frameUi.MessageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  });
}

void OutputCommands::PageByEmail(const OutputPage& page) {
  const PageMail mail = PlanPageByEmail(page.url, page.title);
  // A local page's own file is attached as it is, without reading the page or writing anything.
  if (mail.localFile) {
    RunMail(PageByEmailCommand(mail.attachment));
    return;
  }
  const std::string address = page.url;
  // Only the HTML is needed; WritePageAttachment adds the base address so that relative references
  // keep working.
  ReadPage(page.window, false, [this, mail, address](std::string html, std::vector<std::string>) {
    const std::optional<std::string> attachment =
        WritePageAttachment(d_.tempFolder, mail.attachmentName, address, html);
    // A failed write shows the same message as a failed mail program.
    if (!attachment) {
      LogWarning("cannot write the mail attachment in " + d_.tempFolder);
      d_.frameUi.MessageBox(d_.message(messages::kMailClientFailed), platform::MsgButtons::Ok,
                            platform::MsgIcon::Warning);
      return;
    }
    // Remembered before the mail program starts and deleted only by Shutdown, because the mail
    // client may read the file after the mail program has returned.
    attachments_.push_back(*attachment);
    RunMail(PageByEmailCommand(*attachment));
  });
}

void OutputCommands::LinkByEmail(const OutputPage& page) {
  // The body of the mail is only the page's address.
  RunMail(LinkByEmailCommand(LinkMailSubject(page.url, page.title), page.url));
}

// --- Links List --------------------------------------------------------------------------------

void OutputCommands::LinksList(const OutputPage& page) {
  // Read before the query, so the placement reflects the options at the time the command was
  // given; it is nothing when StoredPlacement rejects the stored values.
  const std::optional<WindowPlacement> placement = StoredPlacement(
      d_.options.linkListTop, d_.options.linkListLeft, d_.options.linkListWidth, d_.options.linkListHeight);
  const std::string address = page.url;
  std::weak_ptr<bool> alive = alive_;
  page.control->QueryLinks([this, alive, address, placement](std::optional<std::vector<platform::LinkInfo>> found) {
    const std::shared_ptr<bool> a = alive.lock();
    if (!a || !*a) return;
    // The template is read again for every list, capped at kMaxTemplateBytes (4 MiB); without it
    // the window is shown with its content unchanged.
    const std::optional<std::string> templateText = ReadWholeFile(d_.linksListTemplate, kMaxTemplateBytes);
    if (!templateText) {
      LogWarning("no links list template " + d_.linksListTemplate);
      d_.ui.ShowLinksList(std::nullopt, address, placement);
      return;
    }
    std::vector<PageLink> links;
    // A failed link query gives an empty list, and the page is still built from the template.
    if (found) {
      links.reserve(found->size());
      for (platform::LinkInfo& l : *found) links.push_back({std::move(l.href), std::move(l.text)});
    }
    d_.ui.ShowLinksList(BuildLinksListPage(*templateText, links), address, placement);
  });
}

void OutputCommands::LinksListClosed(const WindowPlacement& placement) {
  // The four values are written before settingsChanged, so the settings are stored with the whole
  // new placement.
  d_.options.linkListTop = placement.top;
  d_.options.linkListLeft = placement.left;
  d_.options.linkListWidth = placement.width;
  d_.options.linkListHeight = placement.height;
  d_.settingsChanged();
}

void OutputCommands::LinksListClicked(const std::string& address) {
  // An empty address is ignored.
  if (!address.empty()) d_.openAddress(address);
}

// --- Collector ---------------------------------------------------------------------------------

void OutputCommands::ShowOrHideCollector() {
  // ToggleCollector chooses from whether the window exists and is visible; only creation reads the
  // stored text from the collector file.
  switch (ToggleCollector(d_.ui.CollectorExists(), d_.ui.CollectorVisible())) {
    case CollectorToggle::Create:
      d_.ui.CreateCollector(CollectorFile(CollectorPath()).Load(),
                            StoredPlacement(d_.options.collectTop, d_.options.collectLeft, d_.options.collectWidth,
                                            d_.options.collectHeight));
      return;
    case CollectorToggle::Show: d_.ui.ShowCollector(); return;
    case CollectorToggle::Close: d_.ui.CloseCollector(); return;
  }
}

void OutputCommands::CollectorClosed(const std::string& text, const WindowPlacement& placement) {
  d_.options.collectTop = placement.top;
  d_.options.collectLeft = placement.left;
  d_.options.collectWidth = placement.width;
  d_.options.collectHeight = placement.height;
  d_.settingsChanged();
  // The placement is stored even when saving the text fails; that failure is only logged.
  if (!CollectorFile(CollectorPath()).Save(text)) LogWarning("cannot write " + CollectorPath());
}

void OutputCommands::DropText(const std::string& text, const std::string& linkTitle) {
  // Empty drops are ignored.
  if (text.empty()) return;
  const std::string added = CollectorDropText(text, linkTitle);
  // While the window exists, the text joins its contents and reaches the file when the window is
  // closed; otherwise it is appended to the file at once.
  if (d_.ui.CollectorExists()) {
    d_.ui.AppendToCollector(added);
  } else if (!CollectorFile(CollectorPath()).Append(added)) {
    LogWarning("cannot write " + CollectorPath());
  }
}

void OutputCommands::StorePictureResult(const PictureResult& result, const std::string& what) {
  // Storing succeeded, or the picture was already there: nothing is shown. Only a missing image
  // folder shows a dialog; any other failure is only logged.
  switch (result.status) {
    case PictureStatus::Stored:
    case PictureStatus::AlreadyStored: return;
    case PictureStatus::FolderMissing:
      LogWarning("no image folder for " + what);
      d_.frameUi.MessageBox(d_.message(messages::kCannotSaveImage), platform::MsgButtons::Ok,
                            platform::MsgIcon::Warning);
      return;
    case PictureStatus::Failed: LogWarning("cannot store the picture " + what); return;
  }
}

void OutputCommands::DropPictureFile(const std::string& path) {
  const SaveFolders folders = ResolveSaveFolders(d_.options.defaultDir, d_.options.imagePath, d_.shell);
  StorePictureResult(CopyPicture(folders.imageFolder, path), path);
}

void OutputCommands::DropPictureData(const std::string& name, const std::string& content) {
  const SaveFolders folders = ResolveSaveFolders(d_.options.defaultDir, d_.options.imagePath, d_.shell);
  StorePictureResult(StorePicture(folders.imageFolder, name, content), name);
}

void OutputCommands::DropPictureAddress(const std::string& address, const std::string& referrer) {
  // Anything IsWebAddress rejects is dropped silently.
  if (!IsWebAddress(address)) return;
  // The folder is resolved on the user-interface thread, before the job starts.
  const std::string folder = ResolveSaveFolders(d_.options.defaultDir, d_.options.imagePath, d_.shell).imageFolder;
  std::weak_ptr<bool> alive = alive_;
  d_.jobs.Start([this, alive, address, referrer, folder](std::stop_token stop) {
    // The fragment is stripped only for the fetch; StorePicture still receives the full address.
    const FetchedResource fetched = d_.fetcher.Fetch(WithoutFragment(address), referrer, stop);
    const PictureResult result =
        fetched.ok ? StorePicture(folder, address, fetched.content) : PictureResult{PictureStatus::Failed, {}};
    d_.poster.Post([this, alive, result, address] {
      const std::shared_ptr<bool> a = alive.lock();
      if (a && *a) StorePictureResult(result, address);
    });
  });
}

// --- Forms -------------------------------------------------------------------------------------

void OutputCommands::SaveForm(const OutputPage& page, bool general) {
  if (page.privateWindow) return;  // what is typed in a private window stays there
  // A page-scoped save needs an address; a general save goes ahead even with an empty one.
  if (!general && page.url.empty()) return;
  const std::string address = page.url;
  std::weak_ptr<bool> alive = alive_;
  page.control->QueryTextFields([this, alive, address, general](std::optional<std::vector<platform::TextFieldInfo>> found) {
    const std::shared_ptr<bool> a = alive.lock();
    if (!a || !*a) return;
    // A failed field query gives an empty field list, and Save still runs with it.
    const std::vector<FormField> fields = ToFormFields(found.value_or(std::vector<platform::TextFieldInfo>{}));
    // The value codec is built from the formDataKey setting on every save and fill, so a changed
    // key takes effect at once.
    const FormDataFile file(FormDataPath(), FormValueCodec::FromSetting(d_.options.formDataKey));
    const FormDataFile::SaveResult r = file.Save(general ? FormScope::General : FormScope::Page, address, fields);
    if (!r.ok) {
      LogWarning("cannot write " + file.Path());
      return;
    }
    // The confirmation appears only when at least one value was saved.
    if (r.saved > 0)
      d_.frameUi.MessageBox(d_.message(messages::kFormDataSaved), platform::MsgButtons::Ok,
                            platform::MsgIcon::Information);
  });
}

void OutputCommands::FillForm(const OutputPage& page) {
  if (page.url.empty()) return;
  const std::string address = page.url;
  const uint64_t window = page.window;
  std::weak_ptr<bool> alive = alive_;
  page.control->QueryTextFields([this, alive, address, window](std::optional<std::vector<platform::TextFieldInfo>> found) {
    const std::shared_ptr<bool> a = alive.lock();
    // Without an answer from the engine, nothing is filled.
    if (!a || !*a || !found) return;
    const std::optional<OutputPage> now = d_.pageOf(window);
    if (!now || now->url != address) return;  // another page by now
    const std::vector<FormField> fields = ToFormFields(*found);
    const FormDataFile file(FormDataPath(), FormValueCodec::FromSetting(d_.options.formDataKey));
    const std::vector<std::optional<std::string>> values = file.Fill(address, fields);
    // An empty result means nothing is stored for this address.
    if (values.empty()) return;
    std::vector<platform::TextFieldValue> set;
    set.reserve(fields.size());
    // Values are paired with fields by index, up to the shorter of the two lists; an empty
    // optional is passed on as it is for its field.
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) set.push_back({fields[i].name, values[i]});
    now->control->SetTextFieldValues(set);
  });
}

// --- Exit --------------------------------------------------------------------------------------

void OutputCommands::Shutdown() {
  // Jobs are stopped before the attachments go, and the list is cleared, so a second call removes
  // nothing more.
  d_.jobs.StopAll();
  for (const std::string& attachment : attachments_) RemovePageAttachment(attachment);
  attachments_.clear();
}

}  // namespace tavi::output
