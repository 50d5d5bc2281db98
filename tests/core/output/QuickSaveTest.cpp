/*
 * Tests for quick save, which writes a page's HTML next to a "_files/" folder holding the
 * resources it references. ClaimQuickSaveTarget or TargetFromChosenFile first reserves a page file
 * and folder name, and RunQuickSave then fetches each resource through the fetcher with the page
 * as referrer. It gives each resource its own file name and rewrites the copied references to
 * point into the folder. The result counts the resources found and copied, and a progress callback
 * and a stop token can follow or cut the run.
 */
#include "output/QuickSave.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <string>
#include <vector>

#include "fakes/FakeResourceFetcher.h"
#include "OutputTestSupport.h"

namespace tavi::output {
namespace {

using fakes::FakeResourceFetcher;
using testing::ReadFile;
using testing::TempDir;

const std::string kPage = "http://site/dir/sub/page.asp?id=3";

TEST(QuickSave, WritesThePageAndItsResourcesBesideIt) {
  TempDir dir;
  // Six resources count here: the stylesheet, script, body background and three image sources. The
  // data: image and the anchor's href are not resources, and "missing.gif" is never served, so
  // five are copied.
  const std::string html =
      "<html><head><link rel=stylesheet href=\"../css/main.css\"><script src=\"/js/app.js\"></script></head>\n"
      "<body background=bg.gif><img src=\"img/a.gif\"><img src='http://other/b.png'><img src=\"missing.gif\">"
      "<img src=\"data:image/gif;base64,R0lG\"><a href=\"x.htm\">x</a></body></html>\n";
  // The explicit length of 17 keeps the embedded NUL byte, which proves resources are copied byte
  // for byte.
  const std::string gif("GIF89a\0\x01\xFF binary", 17);
  FakeResourceFetcher fetcher;
  fetcher.Serve("http://site/dir/css/main.css", "body{}");
  fetcher.Serve("http://site/js/app.js", "var x;");
  fetcher.Serve("http://site/dir/sub/bg.gif", "bg");
  fetcher.Serve("http://site/dir/sub/img/a.gif", gif);
  fetcher.Serve("http://other/b.png", "png");

  const auto target = ClaimQuickSaveTarget(dir.path(), kPage);
  ASSERT_TRUE(target);
  // Claiming without a dialog turns "page.asp" into "page.htm", and the resources folder takes the
  // same stem.
  EXPECT_EQ(*target, (QuickSaveTarget{dir.File("page.htm"), dir.File("page_files/")}));
  // The empty braces are the list of extra image addresses, here none.
  const QuickSaveResult result = RunQuickSave({html, kPage, {}, *target}, fetcher);

  EXPECT_TRUE(result.pageWritten);
  EXPECT_TRUE(result.rewritten);
  EXPECT_EQ(result.resources, 6u);
  EXPECT_EQ(result.copied, 5u);
  EXPECT_FALSE(result.cancelled);
  // Only copied references change, and they are written double-quoted; the unserved "missing.gif",
  // the data: image and the link keep their text.
  EXPECT_EQ(ReadFile(dir.File("page.htm")),
            "<!--Download from http://site/dir/sub/ -->\n"
            "<html><head><link rel=stylesheet href=\"page_files/main.css\"><script src=\"page_files/app.js\"></script></head>\n"
            "<body background=\"page_files/bg.gif\"><img src=\"page_files/a.gif\"><img src=\"page_files/b.png\">"
            "<img src=\"missing.gif\"><img src=\"data:image/gif;base64,R0lG\"><a href=\"x.htm\">x</a></body></html>\n");
  EXPECT_EQ(ReadFile(dir.File("page_files/a.gif")), gif);
  EXPECT_EQ(ReadFile(dir.File("page_files/main.css")), "body{}");
  // No file appears for the failed "missing.gif".
  EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"page.htm", "page_files/", "page_files/a.gif", "page_files/app.js",
                                                     "page_files/b.png", "page_files/bg.gif", "page_files/main.css"}));
  // Every request carries the page address as its referrer.
  for (const std::string& referrer : fetcher.Referrers()) EXPECT_EQ(referrer, kPage);
}

TEST(QuickSave, APageWithoutResourcesIsWrittenAsItIs) {
  TempDir dir;
  const std::string html = "<html><body><p>text <a href=x.htm>x</a></body></html>";
  FakeResourceFetcher fetcher;
  // With nothing to fetch the HTML is written unchanged, with no header comment and no resources
  // folder, and "rewritten" stays false.
  const QuickSaveResult result = RunQuickSave({html, kPage, {}, {dir.File("p.htm"), dir.File("p_files/")}}, fetcher);
  EXPECT_TRUE(result.pageWritten);
  EXPECT_FALSE(result.rewritten);
  EXPECT_EQ(ReadFile(dir.File("p.htm")), html);
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"p.htm"});
  EXPECT_TRUE(fetcher.Requests().empty());
}

TEST(QuickSave, SameFileNamesFromDifferentFoldersGetTheirOwnCopies) {
  TempDir dir;
  FakeResourceFetcher fetcher;
  fetcher.Serve("http://site/a/logo.gif", "first");
  fetcher.Serve("http://site/b/logo.gif", "second");
  // The third reference is the first one plus a fragment, so it reuses "logo.gif" without a new
  // request. The second "logo.gif" from another folder becomes "logo[1].gif", and its brackets are
  // percent-encoded as "%5B" and "%5D" inside the HTML.
  const std::string html = "<img src=/a/logo.gif><img src=/b/logo.gif><img src=/a/logo.gif#again>";
  RunQuickSave({html, "http://site/", {}, {dir.File("s.htm"), dir.File("s_files/")}}, fetcher);
  EXPECT_EQ(ReadFile(dir.File("s.htm")),
            "<!--Download from http://site/ -->\n"
            "<img src=\"s_files/logo.gif\"><img src=\"s_files/logo%5B1%5D.gif\"><img src=\"s_files/logo.gif\">");
  EXPECT_EQ(ReadFile(dir.File("s_files/logo.gif")), "first");
  EXPECT_EQ(ReadFile(dir.File("s_files/logo[1].gif")), "second");
  EXPECT_EQ(fetcher.Requests().size(), 2u);
}

TEST(QuickSave, ResolvesAgainstTheBaseElementAndEmptiesIt) {
  TempDir dir;
  FakeResourceFetcher fetcher;
  fetcher.Serve("http://cdn/assets/x.gif", "x");
  // Both images resolve against the base element rather than the page, so both are requested from
  // the CDN. The base href is emptied so the saved copy's relative links resolve beside the file.
  // "y.gif" is not served and keeps its text, and the space in the page name becomes "%20" in the
  // rewritten reference.
  const std::string html = "<head><base href=\"http://cdn/assets/\"></head><img src=\"x.gif\"><img src=\"y.gif\">";
  RunQuickSave({html, "http://site/p.htm", {}, {dir.File("my page.htm"), dir.File("my page_files/")}}, fetcher);
  EXPECT_EQ(ReadFile(dir.File("my page.htm")),
            "<!--Download from http://site/ -->\n"
            "<head><base href=\"\"></head><img src=\"my%20page_files/x.gif\"><img src=\"y.gif\">");
  EXPECT_EQ(fetcher.Requests(), (std::vector<std::string>{"http://cdn/assets/x.gif", "http://cdn/assets/y.gif"}));
}

TEST(QuickSave, DocumentImagesComeFirstAndAddressesCannotEndTheComment) {
  TempDir dir;
  FakeResourceFetcher fetcher;
  fetcher.Serve("http://site/late.gif", "late");
  // The address contains "-->" and "<script>"; escaping ">" and "<" as "%3E" and "%3C" keeps it
  // from closing the header comment early.
  const std::string page = "http://site/a-->b<script>/c.htm";
  // "<p>" has no references, but the extra image still gets copied, and the header comment is
  // written.
  RunQuickSave({"<p>", page, {"http://site/late.gif"}, {dir.File("c.htm"), dir.File("c_files/")}}, fetcher);
  EXPECT_EQ(ReadFile(dir.File("c.htm")), "<!--Download from http://site/a--%3Eb%3Cscript%3E/ -->\n<p>");
  EXPECT_EQ(ReadFile(dir.File("c_files/late.gif")), "late");
}

TEST(QuickSave, ProgressForEveryResourceFromParallelFetches) {
  TempDir dir;
  FakeResourceFetcher fetcher;
  std::string html;
  // 200 images and 20 stylesheets give a total of 220 resources for the parallel run.
  for (int i = 0; i < 200; ++i) {
    const std::string address = "http://site/img/" + std::to_string(i) + ".gif";
    fetcher.Serve(address, "image " + std::to_string(i));
    html += "<img src=\"" + address + "\">";
  }
  for (int i = 0; i < 20; ++i) {
    const std::string address = "http://site/css/s" + std::to_string(i) + ".css";
    fetcher.Serve(address, "sheet " + std::to_string(i));
    html += "<link rel=stylesheet href=\"" + address + "\">";
  }
  std::vector<std::size_t> done;
  // Progress arrives once per resource, with done rising by exactly one from 1 to 220 and in
  // order, even though fetches run in parallel.
  const QuickSaveResult result = RunQuickSave(
      {html, "http://site/", {}, {dir.File("p.htm"), dir.File("p_files/")}}, fetcher,
      [&](const QuickSaveProgress& p) {
        EXPECT_EQ(p.total, 220u);
        done.push_back(p.done);
      },
      {}, 4);
  EXPECT_EQ(result.copied, 220u);
  ASSERT_EQ(done.size(), 220u);
  for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], i + 1);
  EXPECT_EQ(ReadFile(dir.File("p_files/137.gif")), "image 137");
  EXPECT_EQ(ReadFile(dir.File("p_files/s19.css")), "sheet 19");
}

TEST(QuickSave, StoppedOrUnwritableJobsKeepTheOriginalReferences) {
  TempDir dir;
  FakeResourceFetcher fetcher;
  fetcher.Serve("http://site/a.gif", "a");
  const std::string html = "<img src=a.gif>";

  std::stop_source stop;
  // Stopping before the run starts still writes the page, with the header but with its original
  // reference, and copies nothing.
  stop.request_stop();
  const QuickSaveResult stopped =
      RunQuickSave({html, "http://site/", {}, {dir.File("s.htm"), dir.File("s_files/")}}, fetcher, {}, stop.get_token());
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_EQ(stopped.copied, 0u);
  EXPECT_EQ(ReadFile(dir.File("s.htm")), "<!--Download from http://site/ -->\n<img src=a.gif>");

  // Something that is not a folder stands where the resources would go.
  testing::WriteFile(dir.File("f_files"), "in the way");
  // When a regular file blocks the resources folder, the page is still written with its original
  // reference, and the blocking file keeps its content.
  const QuickSaveResult blocked =
      RunQuickSave({html, "http://site/", {}, {dir.File("f.htm"), dir.File("f_files/")}}, fetcher);
  EXPECT_TRUE(blocked.pageWritten);
  EXPECT_EQ(blocked.copied, 0u);
  EXPECT_EQ(ReadFile(dir.File("f_files")), "in the way");
  EXPECT_EQ(ReadFile(dir.File("f.htm")), "<!--Download from http://site/ -->\n<img src=a.gif>");

  // If the page's own folder does not exist, the page is not written.
  EXPECT_FALSE(RunQuickSave({html, "http://site/", {}, {dir.File("no/such/x.htm"), dir.File("no/such/x_files/")}}, fetcher)
                   .pageWritten);
}

TEST(QuickSaveTargets, FromTheDialogAndWithoutIt) {
  TempDir dir;
  // A chosen ".HTM" is lowercased, ".html" is kept, and any other extension gets ".htm" appended.
  EXPECT_EQ(TargetFromChosenFile(dir.File("Page.HTM")), (QuickSaveTarget{dir.File("Page.htm"), dir.File("Page_files/")}));
  EXPECT_EQ(TargetFromChosenFile(dir.File("x.html")), (QuickSaveTarget{dir.File("x.html"), dir.File("x_files/")}));
  // The first call creates "page.asp.htm", so the second call for the same choice moves on to
  // "page.asp[1].htm" instead of replacing it.
  EXPECT_EQ(TargetFromChosenFile(dir.File("page.asp")),
            (QuickSaveTarget{dir.File("page.asp.htm"), dir.File("page.asp_files/")}));
  // The dialog asked about "page.asp", not about "page.asp.htm": never replaced.
  EXPECT_EQ(TargetFromChosenFile(dir.File("page.asp")),
            (QuickSaveTarget{dir.File("page.asp[1].htm"), dir.File("page.asp[1]_files/")}));
  // An empty path or a path naming a folder gives no target.
  EXPECT_EQ(TargetFromChosenFile(""), std::nullopt);
  EXPECT_EQ(TargetFromChosenFile(dir.path() + "/"), std::nullopt);

  // Local file addresses go to Save As. The proposed name keeps ".asp", unlike the claimed target.
  // "%2E%2E%2Fsecret" decodes to "../secret", the slash becomes "_" and the leading dots are
  // dropped, giving "_secret".
  EXPECT_TRUE(StartQuickSave("file:///home/u/x.htm").useSaveAs);
  EXPECT_EQ(StartQuickSave("http://h/dir/page.asp?id=3").proposedName, "page.asp");
  EXPECT_EQ(StartQuickSave("http://h/%2E%2E%2Fsecret").proposedName, "_secret");

  // Two pages named "page" from different folders share the base folder, so the second gets
  // "page[1].htm" and "page[1]_files/".
  const auto first = ClaimQuickSaveTarget(dir.path(), "http://h/dir/page.asp?id=3");
  const auto second = ClaimQuickSaveTarget(dir.path(), "http://h/other/page.htm");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->pageFile, dir.File("page.htm"));
  EXPECT_EQ(second->pageFile, dir.File("page[1].htm"));
  EXPECT_EQ(second->resourcesFolder, dir.File("page[1]_files/"));
  // "../../.profile" becomes "_.._.profile" once slashes turn to "_" and leading dots go;
  // ".profile" is then treated as the extension and replaced by ".htm".
  const auto hostile = ClaimQuickSaveTarget(dir.path(), "http://h/..%2F..%2F.profile");
  ASSERT_TRUE(hostile);
  EXPECT_EQ(hostile->pageFile, dir.File("_.._.htm"));
}

}  // namespace
}  // namespace tavi::output
