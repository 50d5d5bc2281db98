/*
 * Carries out Quick Save: choosing the target file and its "_files" folder, collecting resources,
 * copying them on a small pool of threads, and rewriting the saved page. RunQuickSave writes the
 * page as it is first, then builds a ResourceMap with CollectResources. Worker threads claim
 * entries by index through an atomic counter and record success in a separate vector, so the map
 * is only read while they run. After all threads are joined, the successes are marked in the map.
 * RewriteSavedPage then points each reference to a copied entry at its relative path.
 */
#include "output/QuickSave.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "output/FileNames.h"
#include "output/Files.h"
#include "output/PageReferences.h"
#include "output/UrlText.h"

namespace tavi::output {

namespace {

// An address as text inside an HTML comment: nothing in it may end the comment.
std::string CommentSafe(std::string_view text) {
  // Control bytes become spaces and angle brackets are percent-encoded, so "a<b>" becomes
  // "a%3Cb%3E".
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      out += "%3C";
    else if (c == '>')
      out += "%3E";
    else if (static_cast<unsigned char>(c) < 0x20)
      out += ' ';
    else
      out += c;
  }
  return out;
}

// Stops at one character, so a lone "/" is kept.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

QuickSaveStart StartQuickSave(std::string_view address) {
  // A local page gets no proposed name, as Save As handles it.
  if (StartsWithNoCase(address, "file:")) return {true, {}};
  return {false, SafeFileName(NameFromAddress(address), "page")};
}

std::optional<QuickSaveTarget> TargetFromChosenFile(std::string_view chosenPath) {
  if (chosenPath.empty() || chosenPath.back() == '/') return std::nullopt;
  const std::size_t slash = chosenPath.rfind('/');
  // The folder keeps its trailing slash so that plain concatenation builds paths; a bare name has
  // an empty folder.
  const std::string folder(slash == std::string_view::npos ? std::string_view{} : chosenPath.substr(0, slash + 1));
  const std::string name(slash == std::string_view::npos ? chosenPath : chosenPath.substr(slash + 1));
  SplitName parts = SplitExtension(name);
  std::string ext = parts.extension;
  // Only ASCII letters are lowered, so "X.HTM" is written as "X.htm" with "X_files/".
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (ext == ".htm" || ext == ".html") return QuickSaveTarget{folder + parts.stem + ext, folder + parts.stem + "_files/"};

  const std::optional<ClaimedFile> claimed =
      ClaimFreeName(folder.empty() ? std::string(".") : folder, name, ".htm", false);
  if (!claimed) return std::nullopt;
  return QuickSaveTarget{folder + claimed->stem + ".htm", folder + claimed->stem + "_files/"};
}

std::optional<QuickSaveTarget> ClaimQuickSaveTarget(const std::string& folder, std::string_view address) {
  const SplitName parts = SplitExtension(SafeFileName(NameFromAddress(address), "page"));
  const std::string ext = ChooseExtension(parts.extension, kQuickSaveExtensions);
  const std::optional<ClaimedFile> claimed = ClaimFreeName(folder, parts.stem, ext, true);
  if (!claimed) return std::nullopt;
  return QuickSaveTarget{claimed->path, JoinPath(folder, claimed->stem + "_files/")};
}

PageResources CollectResources(std::string_view html, std::string_view pageAddress,
                               std::span<const std::string> documentImages) {
  PageResources r;
  const FoundReferences found = FindReferences(html);
  r.documentBase = found.baseHref.empty() ? std::string(pageAddress) : ResolveAddress(pageAddress, found.baseHref);
  // Document images come first, resolved against the page address; Add drops duplicates and
  // non-web addresses, so a resource's first occurrence fixes its order and file name.
  for (const std::string& image : documentImages) r.map.Add(ResolveAddress(pageAddress, image));
  for (const std::string& value : found.values) r.map.Add(ResolveAddress(r.documentBase, value));
  return r;
}

std::string RewriteSavedPage(std::string_view html, std::string_view pageAddress, std::string_view documentBase,
                             const ResourceMap& map, std::string_view relativePrefix) {
  bool anyCopied = false;
  // When nothing was copied, the base element is left alone so that the page's original references
  // still resolve as before.
  for (std::size_t i = 0; i < map.Size(); ++i) anyCopied = anyCopied || map.At(i).copied;

  std::string out = "<!--Download from " + CommentSafe(BaseAddress(pageAddress)) + " -->\n";
  const ReferenceReplacer replace = [&](std::string_view value) -> std::optional<std::string> {
    // Values are resolved against the same base as in CollectResources so that they find their
    // entries; uncopied entries keep the page's text.
    const ResourceMap::Entry* entry = map.Find(ResolveAddress(documentBase, value));
    if (!entry || !entry->copied) return std::nullopt;
    // For example, prefix "page_files/" and file name "logo.png" give "page_files/logo.png".
    return std::string(relativePrefix) + PercentEncodePath(entry->fileName);
  };
  AppendRewrittenReferences(out, html, replace, anyCopied);
  return out;
}

QuickSaveResult RunQuickSave(const QuickSaveInput& input, ResourceFetcher& fetcher, const QuickSaveProgressFn& progress,
                             std::stop_token stop, unsigned parallelFetches) {
  QuickSaveResult result;
  // If even the unchanged page cannot be written, every field of the result stays false or zero.
  if (!WriteFileReplacing(input.target.pageFile, input.pageHtml)) return result;
  result.pageWritten = true;

  PageResources page = CollectResources(input.pageHtml, input.pageAddress, input.documentImages);
  const std::size_t total = page.map.Size();
  result.resources = total;
  // A page without resources stays as written, and `rewritten` stays false.
  if (total == 0) return result;

  const std::string folder = WithoutTrailingSlashes(input.target.resourcesFolder);
  // Uses char rather than bool so that threads writing different indices never share a packed
  // byte.
  std::vector<char> copied(total, 0);
  std::size_t done = 0;
  // When the folder cannot be made, nothing is fetched, and the page is rewritten with no copies,
  // which keeps its references.
  if (MakeFolders(folder)) {
    std::atomic<std::size_t> next{0};
    std::mutex progressMutex;
    auto work = [&] {
      for (;;) {
        if (stop.stop_requested()) return;
        const std::size_t i = next.fetch_add(1);
        if (i >= total) return;
        const ResourceMap::Entry& entry = page.map.At(i);
        const FetchedResource fetched = fetcher.Fetch(entry.address, input.pageAddress, stop);
        if (fetched.ok && WriteFileReplacing(JoinPath(folder, entry.fileName), fetched.content)) copied[i] = 1;
        // The lock serialises the count and the progress calls; progress reports every resource
        // tried, copied or not.
        const std::lock_guard lock(progressMutex);
        ++done;
        if (progress) progress(QuickSaveProgress{done, total});
      }
    };
    // For example, parallelFetches 4 and 2 resources give 1 helper beside this thread;
    // parallelFetches 0 counts as 1, so no helpers.
    const std::size_t helpers = std::min<std::size_t>(std::max(parallelFetches, 1u), total) - 1;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < helpers; ++t) {
      try {
        threads.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // fewer helpers; this thread still does the work
      }
    }
    work();
    // Joining before reading `copied` ensures every worker's writes are seen.
    for (std::thread& t : threads) t.join();
  }

  for (std::size_t i = 0; i < total; ++i)
    if (copied[i]) {
      page.map.MarkCopied(i);
      ++result.copied;
    }
  // Stopping after every resource was tried does not count as cancelled.
  result.cancelled = stop.stop_requested() && done < total;

  // The prefix is the folder's last name, so ".../x_files/" gives "x_files/", relative to the page
  // beside it.
  const std::string prefix = PercentEncodePath(std::string(FileNameOf(folder))) + "/";
  result.rewritten = WriteFileReplacing(
      input.target.pageFile, RewriteSavedPage(input.pageHtml, input.pageAddress, page.documentBase, page.map, prefix));
  return result;
}

}  // namespace tavi::output
