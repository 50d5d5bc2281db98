/*
 * Maps the Save As dialog's types and the Auto Save setting onto the engine's page formats, and
 * prepares each Auto Save. PrepareAutoSave builds the folder name, creates it, claims a free file
 * name and picks one of the job's actions. Quick Save claims go through ClaimQuickSaveTarget, and
 * Original Page HTML picks its extension from a fixed list. The whole-page kinds name the file
 * from the title. CopyPageImage later fills the claimed file for image pages, either from a local
 * file or through the fetcher.
 */
#include "output/PageSaving.h"

#include "output/FileNames.h"
#include "output/Files.h"
#include "output/UrlText.h"
#include "settings/IniDocument.h"

namespace tavi::output {

namespace {

constexpr SaveType kSaveTypes[] = {
    {"Whole Web Page(.htm, .html)", "*.htm *.html", ".htm", PageFormat::CompleteHtml},
    {"Whole Web Page(.mht)", "*.mht *.mhtml", ".mht", PageFormat::SingleFileArchive},
    {"Web Page HTML", "*.htm *.html", ".htm", PageFormat::HtmlOnly},
};

// Largest local image copied by Auto Save.
constexpr std::size_t kMaxImageBytes = 512u * 1024u * 1024u;

}  // namespace

std::span<const SaveType> SaveAsTypes() { return kSaveTypes; }

PageFormat SaveAsInitialFormat(bool saveHtmlCommand) {
  return saveHtmlCommand ? PageFormat::HtmlOnly : PageFormat::CompleteHtml;
}

PageFormat FormatForChosenFile(std::string_view chosenPath, PageFormat selected) {
  // Only the file name's extension is looked at, so a dot in a folder name never counts, and the
  // comparison ignores case.
  const std::string ext = SplitExtension(FileNameOf(chosenPath)).extension;
  if (settings::EqualsIgnoreCase(ext, ".mht") || settings::EqualsIgnoreCase(ext, ".mhtml"))
    return PageFormat::SingleFileArchive;
  return selected;
}

std::string ProposedPageName(std::string_view title, std::string_view address) {
  // The title wins; only when it gives no safe name is the address's name used, with the extension
  // SplitExtension finds dropped.
  std::string name = SafeFileName(NameFromTitle(title), "");
  if (name.empty()) name = SplitExtension(SafeFileName(NameFromAddress(address), "")).stem;
  return name.empty() ? std::string("page") : name;
}

std::optional<AutoSaveKind> AutoSaveKindOf(int setting) {
  // The range check matches the enum's values 0..4, so the cast below always names a declared
  // kind.
  if (setting < 0 || setting > 4) return std::nullopt;
  return static_cast<AutoSaveKind>(setting);
}

std::string_view AutoSaveKindText(AutoSaveKind kind) {
  switch (kind) {
    case AutoSaveKind::CompletePage: return "Whole Web Page(.htm, .html)";
    case AutoSaveKind::WebArchive: return "Whole Web Page(.mht)";
    case AutoSaveKind::OriginalHtml: return "Original Page HTML";
    case AutoSaveKind::QuickSave: return "Quick Save";
    case AutoSaveKind::HtmlOnly: return "Web Page HTML";
  }
  // Reached only for a value outside the declared kinds, which gives empty text.
  return {};
}

std::string AutoSaveFolder(std::string_view saveFolder, bool bySite, std::string_view address) {
  std::string folder = WithTrailingSlash(std::string(saveFolder));
  if (bySite) {
    const std::string site = SafeFileName(SiteName(address), "");
    // The site folder is added only when its made-safe name is non-empty; otherwise the job writes
    // straight into the save folder.
    if (!site.empty()) folder += site + "/";
  }
  return folder;
}

std::optional<AutoSaveJob> PrepareAutoSave(AutoSaveKind kind, std::string_view saveFolder, bool bySite,
                                           std::string_view address, std::string_view title) {
  // Without a save folder nothing is created and no job is returned.
  if (saveFolder.empty()) return std::nullopt;
  AutoSaveJob job;
  job.folder = AutoSaveFolder(saveFolder, bySite, address);
  // The folders must exist before a name can be claimed in them.
  if (!MakeFolders(job.folder)) return std::nullopt;
  // The prefix test ignores case, so "FILE:" pages also fall back to the complete page.
  if (kind == AutoSaveKind::QuickSave && StartsWithNoCase(address, "file:")) kind = AutoSaveKind::CompletePage;

  switch (kind) {
    case AutoSaveKind::QuickSave: {
      std::optional<QuickSaveTarget> target = ClaimQuickSaveTarget(job.folder, address);
      if (!target) return std::nullopt;
      job.action = AutoSaveJob::Action::QuickSave;
      job.quickSave = std::move(*target);
      // job.file mirrors the claimed page file, so every action reports its file through the same
      // field.
      job.file = job.quickSave.pageFile;
      return job;
    }
    case AutoSaveKind::OriginalHtml: {
      const SplitName parts = SplitExtension(SafeFileName(NameFromAddress(address), "page"));
      const std::string ext = ChooseExtension(parts.extension, kOriginalPageExtensions);
      const std::optional<ClaimedFile> claimed = ClaimFreeName(job.folder, parts.stem, ext, false);
      if (!claimed) return std::nullopt;
      // Only the chosen extensions ".jpg" and ".gif" are copied as images; every other page's HTML
      // is written.
      job.action = (ext == ".jpg" || ext == ".gif") ? AutoSaveJob::Action::CopyImage : AutoSaveJob::Action::WriteHtml;
      job.file = claimed->path;
      return job;
    }
    case AutoSaveKind::CompletePage:
    case AutoSaveKind::WebArchive:
    case AutoSaveKind::HtmlOnly: {
      job.format = kind == AutoSaveKind::CompletePage ? PageFormat::CompleteHtml
                   : kind == AutoSaveKind::WebArchive ? PageFormat::SingleFileArchive
                                                      : PageFormat::HtmlOnly;
      const std::string_view ext = job.format == PageFormat::SingleFileArchive ? ".mht" : ".htm";
      const std::optional<ClaimedFile> claimed = ClaimFreeName(job.folder, ProposedPageName(title, address), ext,
                                                               job.format == PageFormat::CompleteHtml);
      if (!claimed) return std::nullopt;
      job.action = AutoSaveJob::Action::SavePage;
      job.file = claimed->path;
      return job;
    }
  }
  // Reached only for a kind outside the enum's values.
  return std::nullopt;
}

bool CopyPageImage(std::string_view address, const std::string& file, ResourceFetcher& fetcher,
                   std::stop_token stop) {
  if (std::optional<std::string> local = LocalPathOfFileAddress(address)) {
    // A local image larger than kMaxImageBytes (512 MiB) or unreadable makes the copy fail.
    const std::optional<std::string> content = ReadWholeFile(*local, kMaxImageBytes);
    return content && WriteFileReplacing(file, *content);
  }
  // Addresses that are neither local files nor web addresses are refused without fetching.
  if (!IsWebAddress(address)) return false;
  // The fragment is dropped from the requested address, while the full address is passed as the
  // referrer.
  const FetchedResource fetched = fetcher.Fetch(WithoutFragment(address), std::string(address), stop);
  return fetched.ok && WriteFileReplacing(file, fetched.content);
}

std::string SavedToStatusText(std::string_view savedToText, std::string_view folder) {
  std::string text(savedToText);
  text += ' ';
  text.append(folder);
  return text;
}

}  // namespace tavi::output
