/*
 * Tests reading and writing bookmark files in the browser HTML format, and moving them between a
 * bookmark tree and a favorites folder of shortcut files. ParseBookmarkHtml turns text into
 * BookmarkNode trees of folders and links, and BookmarkHtml writes a tree back. ImportBookmarks
 * and ImportBookmarkFile create folders and .url files, while ExportBookmarkFile and
 * ReadFavoritesAsBookmarks read a folder back as a tree. The cases cover browser output, broken
 * and binary input, very deep nesting and name clashes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FavoritesTestSupport.h"
#include "favorites/BookmarkHtml.h"
#include "favorites/ShortcutFile.h"

using namespace tavi::favorites;
using namespace tavi::favorites::testing;

namespace tavi::favorites {
// gtest finds this overload by argument-dependent lookup, so failing comparisons print trees as
// nested Link and Folder calls.
void PrintTo(const BookmarkNode& n, std::ostream* os) {
  if (!n.isFolder) {
    *os << "Link(\"" << n.title << "\", \"" << n.url << "\")";
    return;
  }
  *os << "Folder(\"" << n.title << "\", {";
  for (const BookmarkNode& c : n.children) {
    PrintTo(c, os);
    *os << ", ";
  }
  *os << "})";
}
}  // namespace tavi::favorites

namespace {

using Nodes = std::vector<BookmarkNode>;

// Links carry no children and folders carry no address.
BookmarkNode Link(std::string title, std::string url) { return {false, std::move(title), std::move(url), {}}; }
BookmarkNode Folder(std::string title, Nodes children) { return {true, std::move(title), {}, std::move(children)}; }

// Counts folder levels only: links at the top give 0, and a folder holding a link gives 1.
int Depth(const Nodes& nodes) {
  int deepest = 0;
  for (const BookmarkNode& n : nodes)
    if (n.isFolder) deepest = std::max(deepest, 1 + Depth(n.children));
  return deepest;
}

TEST(BookmarkHtml, ReadsWhatBrowsersWrite) {
  const std::string html = R"html(<!DOCTYPE NETSCAPE-Bookmark-file-1>
<!-- This is an automatically generated file. <DL><A HREF="http://not/">no</A> -->
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks Menu</H1>
<DL><p>
    <DT><H3 ADD_DATE="1700000000" PERSONAL_TOOLBAR_FOLDER="true">Bookmarks  Toolbar</H3>
    <DL><p>
        <DT><A HREF="https://example.org/?a=1&amp;b=2" ADD_DATE="1" ICON="data:image/png;base64,AAA>">Ex &amp; &lt;ample&gt; &#233;&#x4E2D;</A>
        <DD>A description that is no title
        <DT><A href='http://single/'>Single
        quotes</a>
    </DL><p>
    <HR>
    <DT><A HREF="javascript:void(0)">Bookmarklet</A>
    <DT><A>No address</A>
    <DT><A HREF="">Empty address</A>
</DL>
)html";
  // Comments, the DD description, the rule, and links with no HREF or an empty one add nothing.
  // Runs of whitespace in titles collapse to one space, and entities in titles and addresses are
  // decoded.
  const Nodes expected = {
      Folder("Bookmarks Toolbar",
             {Link("Ex & <ample> \xC3\xA9\xE4\xB8\xAD", "https://example.org/?a=1&b=2"), Link("Single quotes", "http://single/")}),
      Link("Bookmarklet", "javascript:void(0)"),
  };
  EXPECT_EQ(ParseBookmarkHtml(html), expected);
}

TEST(BookmarkHtml, BrokenNestingLoadsWhatIsValid) {
  const std::string longUrl = "http://a/" + std::string(3000, 'x');
  struct Case {
    const char* what;
    std::string html;
    Nodes expected;
  } cases[] = {
      {"lists never closed", "<DL><DT><H3>F</H3><DL><DT><A HREF=u>x</A>", {Folder("F", {Link("x", "u")})}},
      {"stray list ends", "</DL></DL><DT><A HREF=u>x</A></DL>", {Link("x", "u")}},
      {"folder without a list", "<DT><H3>Empty</H3><DT><A HREF=u>x</A>", {Folder("Empty", {}), Link("x", "u")}},
      {"link never closed", "<DL><DT><A HREF=u>x<DT><A HREF=v>y</DL>", {Link("x", "u"), Link("y", "v")}},
      {"tags inside titles", "<A HREF=u><b>bold</b> text</A>", {Link("bold text", "u")}},
      {"address too long", "<A HREF=\"" + longUrl + "\">x</A><A HREF=u>y</A>", {Link("y", "u")}},
      {"control characters dropped from addresses", "<A HREF=\"http://a/\nb\t\">x</A>", {Link("x", "http://a/b")}},
      {"unfinished tag", "<A HREF=\"u", {}},
      {"lone <", "<A HREF=u>a < b</A>", {Link("a < b", "u")}},
      {"unknown entity", "<A HREF=u>&bogus; &#xZZ; &</A>", {Link("&bogus; &#xZZ; &", "u")}},
      {"binary", std::string("\0\xff<\x01>", 5), {}},
  };
  // Each case is parsed on its own. An address of over 3000 characters drops only its own link,
  // and an unfinished tag yields nothing.
  for (const Case& c : cases) EXPECT_EQ(ParseBookmarkHtml(c.html), c.expected) << c.what;
}

TEST(BookmarkHtml, DeepAndHugeDocuments) {
  // 50 MB of lists that never close, with folders nested far deeper than
  // folders are made: read in one pass, folders kept to the depth limit.
  std::string html;
  // Reserving up front keeps the 50 MB string from reallocating as it grows.
  html.reserve(50u << 20);
  for (int i = 0; i < 1000; ++i) html += "<DT><H3>f</H3><DL><p>";
  html += "<DT><H3>no list</H3><DT><A HREF=\"http://deep/\">deep</A>";
  while (html.size() < (50u << 20)) html += "<DL><p>";
  const Nodes nodes = ParseBookmarkHtml(html);
  // The 1000 nested folders are cut to kMaxBookmarkDepth levels.
  EXPECT_EQ(Depth(nodes), kMaxBookmarkDepth);
  const BookmarkNode* n = &nodes.at(0);
  while (!n->children.empty() && n->children[0].isFolder) n = &n->children[0];
  // The folders below the limit are not made: their link is in the deepest one.
  EXPECT_EQ(n->children, (Nodes{Link("deep", "http://deep/")}));
}

TEST(BookmarkHtml, WritingAndReadingRoundTrip) {
  const Nodes tree = {
      Folder("A & \"B\" <c>", {Link("x'y", "http://x/?a=1&b=\"2\""), Folder("", {})}),
      Link("\xE4\xB8\xAD", "http://cn/"),
      Link("", "http://untitled/"),
  };
  const std::string html = BookmarkHtml(tree);
  EXPECT_NE(html.find("<!DOCTYPE NETSCAPE-Bookmark-file-1>"), std::string::npos);
  EXPECT_NE(html.find("A &amp; &quot;B&quot; &lt;c&gt;"), std::string::npos);
  // Titles with quotes, ampersands and angle brackets, an empty folder title and an empty link
  // title must all come back unchanged.
  EXPECT_EQ(ParseBookmarkHtml(html), tree);
}

TEST(BookmarkHtml, ImportIntoAFolderAndExportIt) {
  TempDir dir;
  const std::string root = dir.File("Favorites");
  std::filesystem::create_directories(root + "/Imported");
  PutUrl(root + "/Imported/Same.url", "http://same/");
  PutUrl(root + "/Imported/Other.url", "http://old/");
  const Nodes tree = {
      Link("Same", "http://same/"),      // already there: left alone
      Link("Other", "http://new/"),      // the name is taken by another address
      Link("../../escape", "http://e/"),  // never outside the folder
      Link("", "http://untitled/page"),
      Folder("Sub/Folder", {Link("In", "http://in/")}),
      Folder(".", {}),
  };
  const std::string folder = root + "/Imported";
  const ImportResult result = ImportBookmarks(tree, folder);
  // Four favorites are new (Other, escape, untitled, In), one is already present (Same), and two
  // folders are made (Sub-Folder and _).
  EXPECT_EQ(result.favorites, 4);
  EXPECT_EQ(result.present, 1);
  EXPECT_EQ(result.folders, 2);
  EXPECT_EQ(result.failed, 0);
  EXPECT_EQ(ReadInternetShortcut(folder + "/Other.url")->url, "http://old/");
  // A name taken by another address gets a numbered suffix instead of being overwritten.
  EXPECT_EQ(ReadInternetShortcut(folder + "/Other (2).url")->url, "http://new/");
  // Slashes become dashes and the leading dots become underscores, so the file stays inside the
  // folder.
  EXPECT_EQ(ReadInternetShortcut(folder + "/__-..-escape.url")->url, "http://e/");
  // An untitled link is named from its address, with ':' turned into '_' and '/' into '-'.
  EXPECT_EQ(ReadInternetShortcut(folder + "/http_--untitled-page.url")->url, "http://untitled/page");
  EXPECT_EQ(ReadInternetShortcut(folder + "/Sub-Folder/In.url")->url, "http://in/");
  // A folder named "." is stored as "_".
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/_"));
  // Nothing was written beside the favorites root.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) EXPECT_EQ(e.path().filename(), "Favorites");

  // Importing again adds nothing.
  const ImportResult again = ImportBookmarks(tree, folder);
  EXPECT_EQ(again.favorites, 0);
  // All five links now count as present, the renamed one included.
  EXPECT_EQ(again.present, 5);

  // Export, then import into an empty folder: the same favorites.
  const std::string file = dir.File("bookmarks.html");
  ASSERT_TRUE(ExportBookmarkFile(root, folder, file, false, nullptr));
  const Nodes exported = ParseBookmarkHtml(Get(file));
  // In this expected order, the folders come before the links.
  const Nodes expected = {
      Folder("_", {}),
      Folder("Sub-Folder", {Link("In", "http://in/")}),
      Link("__-..-escape", "http://e/"),
      Link("http_--untitled-page", "http://untitled/page"),
      Link("Other (2)", "http://new/"),
      Link("Other", "http://old/"),
      Link("Same", "http://same/"),
  };
  EXPECT_EQ(exported, expected);
  std::filesystem::create_directories(root + "/Copy");
  bool readable = false;
  // Five top-level links and the one in Sub-Folder make six favorites.
  EXPECT_EQ(ImportBookmarkFile(file, root + "/Copy", &readable).favorites, 6);
  EXPECT_TRUE(readable);
  EXPECT_EQ(ReadFavoritesAsBookmarks(root, root + "/Copy", false, nullptr), expected);

  ImportBookmarkFile(dir.File("missing.html"), folder, &readable);
  EXPECT_FALSE(readable);
}

}  // namespace
