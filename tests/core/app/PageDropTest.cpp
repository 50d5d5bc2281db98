/*
 * Tests the page drop helpers, first the pure ones and then those that write files. DragOverHint
 * yields a hint id only when the Ctrl state differs from the hint already shown; DecideDrop turns
 * dropped text or a file into navigation, a text save or a file copy. The naming tests check that
 * any title or cache-style file name becomes a plain name. The fixture tests work in a fresh
 * temporary folder to check numbering and that existing files are kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "app/PageDrop.h"

namespace tavi::app {
namespace {

namespace fs = std::filesystem;

TEST(PageDrop, HintsChangeOnlyWhenCtrlChanges) {
  // In these expectations 791 goes with no Ctrl and 794 with Ctrl; asking again for the hint
  // already shown gives kNoDropHint.
  EXPECT_EQ(DragOverHint(false, kNoDropHint), 791);
  EXPECT_EQ(DragOverHint(false, 791), kNoDropHint);
  EXPECT_EQ(DragOverHint(true, 791), 794);
  EXPECT_EQ(DragOverHint(true, 794), kNoDropHint);
  EXPECT_EQ(DragOverHint(false, 794), 791);
}

TEST(PageDrop, WhatADropDoes) {
  struct Case {
    bool ctrl;
    DropData data;
    DropDecision decision;
  };
  // Without Ctrl, text is trimmed and navigated to, but a javascript: scheme in any case, even
  // after spaces, gives the empty decision. With Ctrl it is saved, leading spaces trimmed and the
  // trailing newline kept. A file navigates, or with Ctrl is copied; empty or absent data gives
  // nothing.
  const Case cases[] = {
      {false, {"http://a.example/", std::nullopt}, {DropKind::NavigateTo, "http://a.example/"}},
      {false, {"  http://a.example/ \n", std::nullopt}, {DropKind::NavigateTo, "http://a.example/"}},
      {false, {"javascript:alert(1)", std::nullopt}, {}},
      {false, {" JavaScript:alert(1)", std::nullopt}, {}},
      {false, {"", std::nullopt}, {}},
      {true, {"  some text\n", std::nullopt}, {DropKind::SaveText, "some text\n"}},
      {true, {"javascript:x", std::nullopt}, {DropKind::SaveText, "javascript:x"}},
      {false, {std::nullopt, "/tmp/a.html"}, {DropKind::NavigateTo, "/tmp/a.html"}},
      {true, {std::nullopt, "/tmp/p[1].gif"}, {DropKind::CopyFile, "/tmp/p[1].gif"}},
      {false, {std::nullopt, ""}, {}},
      {true, {std::nullopt, std::nullopt}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecideDrop(c.ctrl, c.data), c.decision) << c.data.text.value_or(c.data.file.value_or("-"));
}

// A plain name: no folder part, not hidden, no control characters.
bool PlainName(const std::string& name) {
  // Used to accept the helpers' output by its shape rather than by an exact expected name.
  if (name.empty() || name[0] == '.' || name == ".." || name.find('/') != std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

TEST(PageDrop, SavedNamesStayInsideTheFolder) {
  EXPECT_EQ(DroppedTextName("News"), "News.txt");
  EXPECT_EQ(DroppedTextName(""), "Untitled.txt");
  EXPECT_EQ(DroppedTextName(".."), "Untitled.txt");
  // Folder parts, backslashes, leading dots, control characters, encoded separators and URLs must
  // all still yield a plain name ending in .txt.
  const char* hostile[] = {"../../etc/passwd", "a/b\\c", ".hidden", "line\nbreak\x01", "%2e%2e%2fup", "/",
                           "http://host/dir/", "..\\..\\x"};
  for (const char* title : hostile) {
    const std::string name = DroppedTextName(title);
    EXPECT_TRUE(PlainName(name)) << title << " -> " << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".txt") << title;
  }
  // The folder and one bracketed number are removed: pic[12]x[2].jpg loses [12] but keeps [2]; a
  // name left empty or only dots becomes picture.
  const std::pair<const char*, const char*> files[] = {
      {"/cache/abc/pic[1].gif", "pic.gif"},
      {"pic[12]x[2].jpg", "picx[2].jpg"},
      {"noext[3]", "noext"},
      {"[1]", "picture"},
      {"..[1]", "picture"},
      {"ok.png", "ok.png"},
  };
  for (const auto& [file, name] : files) EXPECT_EQ(DroppedFileName(file), name) << file;
  for (const char* file : {"/x/..", "/x/.bashrc", "a%2f..%2fb", "\x01\x02"})
    EXPECT_TRUE(PlainName(DroppedFileName(file))) << file;
}

class PageDropFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random suffix keeps separate runs from sharing a folder; TearDown removes it whole.
    dir = fs::temp_directory_path() / ("tavi-drop-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir;
};

TEST_F(PageDropFiles, NamesAreNumberedBeforeTheExtensionAndNothingIsReplaced) {
  std::ofstream(dir / "pic.gif") << "old";
  std::ofstream(dir / "pic1.gif") << "old1";
  std::ofstream(dir / "src[1].gif") << "new picture";
  // No src.gif exists yet, so the bracket-free name is used as is.
  const auto first = CopyDroppedFile(dir.string(), (dir / "src[1].gif").string());
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (dir / "src.gif").string());
  fs::rename(dir / "src.gif", dir / "pic[1].gif");
  // The trailing slash is accepted; pic.gif and pic1.gif exist, so the copy claims pic2.gif and
  // both old files keep their contents.
  const auto copied = CopyDroppedFile(dir.string() + "/", (dir / "pic[1].gif").string());
  ASSERT_TRUE(copied);
  EXPECT_EQ(*copied, (dir / "pic2.gif").string());
  EXPECT_EQ(Read(*copied), "new picture");
  EXPECT_EQ(Read(dir / "pic.gif"), "old");
  EXPECT_EQ(Read(dir / "pic1.gif"), "old1");

  // A name without an extension gets its number at the end.
  std::ofstream(dir / "noext") << "x";
  EXPECT_EQ(ClaimNumberedFile(dir.string(), "noext"), (dir / "noext1").string());
  // A link in the way is never followed.
  fs::create_symlink("/etc/hostname", dir / "link.txt");
  // The symlink counts as a taken name, so link1.txt is claimed instead.
  EXPECT_EQ(ClaimNumberedFile(dir.string(), "link.txt"), (dir / "link1.txt").string());
  // Not a regular file, or no folder: nothing.
  EXPECT_FALSE(CopyDroppedFile(dir.string(), dir.string()));
  EXPECT_FALSE(CopyDroppedFile((dir / "missing").string(), (dir / "pic.gif").string()));
}

TEST_F(PageDropFiles, TextIsSavedUnderTheTitleWithAZeroByte) {
  // Leading spaces are trimmed and one zero byte is written after the text, 7 bytes for hello and
  // its newline; the same title again gives Report1.txt, and ../ in a title still lands directly
  // in dir.
  const auto saved = SaveDroppedText(dir.string(), "Report", "  hello\n");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, (dir / "Report.txt").string());
  EXPECT_EQ(Read(*saved), std::string("hello\n\0", 7));
  const auto again = SaveDroppedText(dir.string(), "Report", "second");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, (dir / "Report1.txt").string());
  const auto climbing = SaveDroppedText(dir.string(), "../Report", "third");
  ASSERT_TRUE(climbing);
  EXPECT_EQ(fs::path(*climbing).parent_path(), dir) << *climbing;
}

}  // namespace
}  // namespace tavi::app
