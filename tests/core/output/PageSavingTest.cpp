/*
 * Tests for choosing where automatic saves, Save As and original-page copies land, and under what
 * names. PrepareAutoSave turns a kind, a base folder, a site-folder flag, the page address and its
 * title into a job that names the action, format, folder and file. It creates that file at once,
 * so later calls see the name as taken and pick a "[n]" variant. Titles and hosts taken from the
 * page are turned into single names that stay inside the base folder, and existing files are never
 * replaced.
 */
#include "output/PageSaving.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeResourceFetcher.h"
#include "OutputTestSupport.h"

namespace tavi::output {
namespace {

using fakes::FakeResourceFetcher;
using testing::ReadFile;
using testing::TempDir;

// Indices 0 through 4 map to kinds, and anything outside that range, including negatives, gives no
// kind.
TEST(AutoSave, KindsAndTheirTexts) {
  EXPECT_EQ(AutoSaveKindOf(0), AutoSaveKind::CompletePage);
  EXPECT_EQ(AutoSaveKindOf(4), AutoSaveKind::HtmlOnly);
  EXPECT_EQ(AutoSaveKindOf(5), std::nullopt);
  EXPECT_EQ(AutoSaveKindOf(-1), std::nullopt);
  EXPECT_EQ(AutoSaveKindText(AutoSaveKind::WebArchive), "Whole Web Page(.mht)");
  EXPECT_EQ(AutoSaveKindText(AutoSaveKind::OriginalHtml), "Original Page HTML");
  EXPECT_EQ(SavedToStatusText("Saved to", "/home/u/Documents/example/"), "Saved to /home/u/Documents/example/");
}

TEST(AutoSave, EachKindClaimsItsFileInTheSiteFolder) {
  TempDir dir;
  const std::string address = "http://www.example.com/news/story.asp?id=7";
  struct Case {
    AutoSaveKind kind;
    AutoSaveJob::Action action;
    std::string file;
  };
  // All five cases share one folder, in this order, so names collide on purpose: HtmlOnly finds
  // "Big News.htm" already claimed by CompletePage and gets "[1]", and OriginalHtml finds
  // "story.htm" taken by QuickSave and gets "story[1].htm".
  const Case cases[] = {
      {AutoSaveKind::CompletePage, AutoSaveJob::Action::SavePage, "example/Big News.htm"},
      {AutoSaveKind::WebArchive, AutoSaveJob::Action::SavePage, "example/Big News.mht"},
      {AutoSaveKind::HtmlOnly, AutoSaveJob::Action::SavePage, "example/Big News[1].htm"},
      {AutoSaveKind::QuickSave, AutoSaveJob::Action::QuickSave, "example/story.htm"},
      {AutoSaveKind::OriginalHtml, AutoSaveJob::Action::WriteHtml, "example/story[1].htm"},
  };
  for (const Case& c : cases) {
    const auto job = PrepareAutoSave(c.kind, dir.path(), true, address, "Big News");
    ASSERT_TRUE(job) << static_cast<int>(c.kind);
    EXPECT_EQ(job->action, c.action);
    EXPECT_EQ(job->folder, dir.File("example/"));
    EXPECT_EQ(job->file, dir.File(c.file));
    // The file must exist after preparing, because that claim is what makes the next case choose a
    // new name.
    EXPECT_TRUE(std::filesystem::exists(job->file)) << "claimed";
  }
  // With an empty title the quick save falls back to the address name "story"; "story.htm" and
  // "story[1].htm" are taken, so it gets "story[2]", and its resources folder follows that name.
  const auto quick = PrepareAutoSave(AutoSaveKind::QuickSave, dir.path(), true, address, "");
  EXPECT_EQ(quick->quickSave.resourcesFolder, dir.File("example/story[2]_files/"));
  // With the site-folder flag false there is no "example/" folder, and the archive lands directly
  // in the base folder.
  const auto archive = PrepareAutoSave(AutoSaveKind::WebArchive, dir.path(), false, address, "Big News");
  EXPECT_EQ(archive->format, PageFormat::SingleFileArchive);
  EXPECT_EQ(archive->file, dir.File("Big News.mht"));
}

TEST(AutoSave, HostileTitlesAndSitesStayInsideAndNeverReplace) {
  TempDir dir;
  // A pre-existing "passwd.htm" must survive: the plain "passwd" title below gets "passwd[1].htm"
  // instead.
  testing::WriteFile(dir.File("passwd.htm"), "keep");
  // Percent escapes are decoded first, then slashes become "_", leading dots are dropped and
  // control bytes become "_"; for example "../../etc/passwd" turns into ".._.._etc_passwd" and
  // then "_.._etc_passwd". A title left empty, like "..", falls back to the name taken from the
  // address.
  const std::pair<std::string, std::string> titles[] = {
      {"../../etc/passwd", "_.._etc_passwd.htm"},
      {"..%2F..%2Fpasswd", "_.._passwd.htm"},
      {".bashrc", "bashrc.htm"},
      {"..", "x.htm"},  // falls back to the address's name
      {"\x01\x02", "__.htm"},
      {"passwd", "passwd[1].htm"},
  };
  for (const auto& [title, name] : titles) {
    const auto job = PrepareAutoSave(AutoSaveKind::HtmlOnly, dir.path(), false, "http://h/x.php", title);
    ASSERT_TRUE(job) << title;
    EXPECT_EQ(job->file, dir.File(name)) << title;
  }
  EXPECT_EQ(ReadFile(dir.File("passwd.htm")), "keep");

  // The host carries encoded dots and slashes, yet the site folder must start with the base folder
  // and contain no "/../" and no name that begins with a dot.
  const auto site = PrepareAutoSave(AutoSaveKind::HtmlOnly, dir.path(), true, "http://.%2e%2F..%2F.ssh/x", "t");
  ASSERT_TRUE(site);
  // rfind with a start position of 0 only matches at the beginning, so this is a starts-with test.
  EXPECT_EQ(site->folder.rfind(dir.path() + "/", 0), 0u);
  EXPECT_EQ(site->folder.find("/../"), std::string::npos);
  EXPECT_EQ(site->folder.find("/."), std::string::npos);
}

TEST(AutoSave, OriginalPageNamesAndImages) {
  TempDir dir;
  // Original copies keep image and .shtml names with the extension lowercased, a trailing "/" uses
  // the last segment plus ".htm", and a script page with a query string is saved as ".htm".
  const std::pair<std::string, std::string> cases[] = {
      {"http://h/pics/photo.JPG", "photo.jpg"},
      {"http://h/a/b/", "b.htm"},  // an address ending in "/": the last segment
      {"http://h/index.shtml", "index.shtml"},
      {"http://h/page.asp?x=1", "page.htm"},
  };
  for (const auto& [address, name] : cases) {
    const auto job = PrepareAutoSave(AutoSaveKind::OriginalHtml, dir.path(), false, address, "title");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->file, dir.File(name)) << address;
  }

  FakeResourceFetcher fetcher;
  fetcher.Serve("http://h/pics/photo.JPG", "jpeg bytes");
  // The "#x" fragment is dropped before fetching, since the fetcher only serves the address
  // without it.
  EXPECT_TRUE(CopyPageImage("http://h/pics/photo.JPG#x", dir.File("photo.jpg"), fetcher));
  EXPECT_EQ(ReadFile(dir.File("photo.jpg")), "jpeg bytes");

  testing::WriteFile(dir.File("local image.gif"), "gif bytes");
  // A file address is percent-decoded ("%20" becomes a space) and copied from disk rather than
  // fetched.
  EXPECT_TRUE(CopyPageImage("file://" + dir.path() + "/local%20image.gif", dir.File("copy.gif"), fetcher));
  EXPECT_EQ(ReadFile(dir.File("copy.gif")), "gif bytes");
  // An address the fetcher cannot serve, or a scheme such as javascript:, reports failure.
  EXPECT_FALSE(CopyPageImage("http://h/missing.gif", dir.File("m.gif"), fetcher));
  EXPECT_FALSE(CopyPageImage("javascript:x", dir.File("m.gif"), fetcher));
}

TEST(AutoSave, LocalPagesAreNotQuickSavedAndMissingFoldersFail) {
  TempDir dir;
  // A local file address is never quick-saved: the job falls back to a complete-page save.
  const auto job = PrepareAutoSave(AutoSaveKind::QuickSave, dir.path(), false, "file:///home/u/x.htm", "X");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->action, AutoSaveJob::Action::SavePage);
  EXPECT_EQ(job->format, PageFormat::CompleteHtml);

  // A base folder that is really a regular file, or an empty folder path, yields no job.
  testing::WriteFile(dir.File("file"), "");
  EXPECT_FALSE(PrepareAutoSave(AutoSaveKind::HtmlOnly, dir.File("file"), false, "http://h/", "t"));
  EXPECT_FALSE(PrepareAutoSave(AutoSaveKind::HtmlOnly, "", false, "http://h/", "t"));
}

// Save As lists three types in a fixed order. A chosen file's extension picks the format
// regardless of case, and ".mht" in a folder name is ignored. Proposed names replace ":" and "/"
// with "_"; without a title they use the address's last segment minus its extension, and with
// neither a title nor an address they use "page".
TEST(SaveAs, TypesAndFormats) {
  const auto types = SaveAsTypes();
  ASSERT_EQ(types.size(), 3u);
  EXPECT_EQ(types[0].format, PageFormat::CompleteHtml);
  EXPECT_EQ(types[1].format, PageFormat::SingleFileArchive);
  EXPECT_EQ(types[1].extension, ".mht");
  EXPECT_EQ(types[2].format, PageFormat::HtmlOnly);
  EXPECT_EQ(SaveAsInitialFormat(false), PageFormat::CompleteHtml);
  EXPECT_EQ(SaveAsInitialFormat(true), PageFormat::HtmlOnly);
  EXPECT_EQ(FormatForChosenFile("/d/x.MHTML", PageFormat::HtmlOnly), PageFormat::SingleFileArchive);
  EXPECT_EQ(FormatForChosenFile("/d.mht/x.htm", PageFormat::HtmlOnly), PageFormat::HtmlOnly);
  EXPECT_EQ(ProposedPageName("Title: a/b", "http://h/x.htm"), "Title_ a_b");
  EXPECT_EQ(ProposedPageName("", "http://h/report.pdf"), "report");
  EXPECT_EQ(ProposedPageName("", "about:blank"), "about_blank");
  EXPECT_EQ(ProposedPageName("", ""), "page");
}

}  // namespace
}  // namespace tavi::output
