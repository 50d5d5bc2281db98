#pragma once
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "output/QuickSave.h"

// Save As, Save HTML and Auto Save: the file types of the save dialog, the
// engine's save formats they stand for, and Auto Save's five kinds with the
// folder and the file each one writes.

namespace tavi::output {

// How the engine writes a page.
enum class PageFormat {
  CompleteHtml,       // the HTML file and a "<name>_files" folder with its resources
  SingleFileArchive,  // one MHTML file (".mht")
  HtmlOnly,           // the HTML file alone
};

// One file type of the Save As dialog.
struct SaveType {
  std::string_view label;
  std::string_view patterns;   // space-separated
  std::string_view extension;  // added when the chosen name has none of the patterns
  PageFormat format;
};

// The dialog's types, in order: complete page, web archive, HTML only.
std::span<const SaveType> SaveAsTypes();

// The type the dialog starts with: "&Save As..." proposes the complete page,
// "Save &HTML..." the HTML only.
PageFormat SaveAsInitialFormat(bool saveHtmlCommand);

// The type of a name chosen in the dialog when the user picked `selected`:
// a name ending in ".mht" or ".mhtml" is an archive whatever was picked.
PageFormat FormatForChosenFile(std::string_view chosenPath, PageFormat selected);

// The name the dialog proposes (made safe, without extension): the page's
// title, else the name from its address, else "page".
std::string ProposedPageName(std::string_view title, std::string_view address);

// The "AutoSave" setting.
enum class AutoSaveKind {
  CompletePage = 0,  // "Whole Web Page(.htm, .html)"
  WebArchive = 1,    // "Whole Web Page(.mht)"
  OriginalHtml = 2,  // "Original Page HTML"
  QuickSave = 3,     // "Quick Save"
  HtmlOnly = 4,      // "Web Page HTML"
};

// The kind a setting value names; nothing for a value outside 0..4.
std::optional<AutoSaveKind> AutoSaveKindOf(int setting);
// The kind's text in the options' "Auto Save As:" list.
std::string_view AutoSaveKindText(AutoSaveKind kind);

// The folder Auto Save writes into: `saveFolder` (the default save path),
// with "Categorize pages by Site" the site's folder inside it (SiteName, made
// safe; an address without a site name stays in `saveFolder`). Ends in "/".
std::string AutoSaveFolder(std::string_view saveFolder, bool bySite, std::string_view address);

// One Auto Save, ready to run: the folder exists and the file is claimed
// (created empty, so that nothing else takes it).
struct AutoSaveJob {
  enum class Action {
    SavePage,   // the engine saves the page into `file` in `format`
    QuickSave,  // RunQuickSave into `quickSave`
    WriteHtml,  // the page's HTML is written into `file` (WriteFileReplacing)
    CopyImage,  // the page is an image: CopyPageImage into `file`
  };
  Action action = Action::SavePage;
  PageFormat format = PageFormat::CompleteHtml;
  std::string folder;  // the auto-save folder, ending in "/"
  std::string file;
  QuickSaveTarget quickSave;
};

// Prepares the Auto Save of the page at `address` (title `title`): creates
// the auto-save folder and claims a name that no file (nor "_files" folder)
// has. Quick Save of a local page saves the complete page instead. "Original
// Page HTML" names the file from the address, keeping ".htm", ".html",
// ".jpg", ".gif" and ".shtml" (any other extension becomes ".htm") and copies
// ".jpg" and ".gif" pages as images. Nothing when the folder cannot be made
// or no name is free.
std::optional<AutoSaveJob> PrepareAutoSave(AutoSaveKind kind, std::string_view saveFolder, bool bySite,
                                           std::string_view address, std::string_view title);

// Copies the image shown at `address` into `file`: a local page's file
// ("file:" address) is read directly, a web address is fetched. False when
// that fails.
bool CopyPageImage(std::string_view address, const std::string& file, ResourceFetcher& fetcher,
                   std::stop_token stop = {});

// The status line after an Auto Save: the "Saved to" text, a space and the
// folder.
std::string SavedToStatusText(std::string_view savedToText, std::string_view folder);

}  // namespace tavi::output
