#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "output/ResourceMap.h"

// Quick Save: the page's HTML written to a file, its images, scripts and style
// sheets copied into the folder "<name>_files/" beside it, and the page's
// references to them rewritten to the copies. The job runs off the
// user-interface thread; it touches only its own files.

namespace tavi::output {

// What a resource's address gave.
struct FetchedResource {
  bool ok = false;
  std::string content;
};

// How the job gets a resource. The desktop side implements it through the
// page's browsing profile: the engine's cached copy when it has one, else the
// network, with the profile's cookies.
class ResourceFetcher {
 public:
  virtual ~ResourceFetcher() = default;
  // The content of `address` (an "http:" or "https:" address), requested for
  // the page at `referrer`. Called from the job's threads, by up to
  // `parallelFetches` of them at once (see RunQuickSave); may block, but
  // returns (failed) soon after `stop` is requested, so that a job can be
  // stopped and joined from the thread that serves the requests.
  virtual FetchedResource Fetch(const std::string& address, const std::string& referrer, std::stop_token stop) = 0;
};

// Where a Quick Save writes.
struct QuickSaveTarget {
  std::string pageFile;         // the HTML file
  std::string resourcesFolder;  // "<page file without its extension>_files/"
  bool operator==(const QuickSaveTarget&) const = default;
};

// How Quick Save starts for the page at `address`: a local page ("file:") is
// saved with Save As instead; any other gets the proposed name for the save
// dialog (the last part of its address, made safe).
struct QuickSaveStart {
  bool useSaveAs = false;
  std::string proposedName;
};
QuickSaveStart StartQuickSave(std::string_view address);

// The save dialog's file types and default extension.
struct FileDialogFilter {
  std::string_view label;
  std::string_view patterns;  // space-separated
};
inline constexpr FileDialogFilter kQuickSaveDialogFilters[] = {{"HTML Files", "*.htm *.html"},
                                                               {"All Files", "*"}};
inline constexpr std::string_view kQuickSaveDefaultExtension = ".htm";

// The target for a file the user chose in the save dialog (which asked before
// replacing it): "x.htm" and "x.html" (extension lower-cased) are written as
// chosen with "x_files/"; any other name gets ".htm" appended ("page.asp" ->
// "page.asp.htm" with "page.asp_files/"), numbered "page.asp[1].htm" when
// that file exists, as the dialog never asked about it. Nothing for an empty
// path or one ending in "/".
std::optional<QuickSaveTarget> TargetFromChosenFile(std::string_view chosenPath);

// The target of a Quick Save without the dialog (Auto Save): the name from the
// address with ".htm" or ".html" kept and any other extension made ".htm",
// claimed in `folder` (numbered when the file or its "_files" folder exists).
std::optional<QuickSaveTarget> ClaimQuickSaveTarget(const std::string& folder, std::string_view address);

struct QuickSaveInput {
  std::string pageHtml;                      // the document as the engine holds it
  std::string pageAddress;                   // the page's address
  std::vector<std::string> documentImages;   // absolute image addresses from the document (may be empty)
  QuickSaveTarget target;
};

struct QuickSaveProgress {
  std::size_t done = 0;   // resources tried
  std::size_t total = 0;  // resources to copy
};
// Called from the job's threads, never two calls at once.
using QuickSaveProgressFn = std::function<void(const QuickSaveProgress&)>;

struct QuickSaveResult {
  bool pageWritten = false;  // the HTML file holds the page
  bool rewritten = false;    // ... with its references rewritten (only when it has resources)
  std::size_t resources = 0; // resources found
  std::size_t copied = 0;    // resources copied beside the page
  bool cancelled = false;    // stopped before every resource was tried
};

// The resources of a page: the document's images, then the references of
// ReferenceRules() in document order, resolved against the document's base
// (the page's address, or its base element's address resolved against it).
// Only web addresses are taken.
struct PageResources {
  std::string documentBase;
  ResourceMap map;
};
PageResources CollectResources(std::string_view html, std::string_view pageAddress,
                               std::span<const std::string> documentImages);

// The saved page's text: the line "<!--Download from <base address> -->" and
// the page with every reference (resolved against `documentBase`) to a copied
// resource of `map` replaced by `relativePrefix` + its file name
// (percent-encoded). When something was copied, the first base element's
// "href" is emptied so that the copies are found beside the file.
std::string RewriteSavedPage(std::string_view html, std::string_view pageAddress, std::string_view documentBase,
                             const ResourceMap& map, std::string_view relativePrefix);

// Runs one Quick Save: writes the page, copies its resources (up to
// `parallelFetches` at a time) and rewrites the page. A page without
// resources is written as it is. A resource that cannot be fetched or written
// keeps the address the page gave it. `stop` ends the copying early; the page
// is then rewritten for what was copied.
QuickSaveResult RunQuickSave(const QuickSaveInput& input, ResourceFetcher& fetcher,
                             const QuickSaveProgressFn& progress = {}, std::stop_token stop = {},
                             unsigned parallelFetches = 4);

}  // namespace tavi::output
