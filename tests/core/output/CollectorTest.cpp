/*
 * Checks the collector's text file, how dropped pictures are named and stored, and the rules for
 * restoring a tool window's placement and toggling the collector. Appended drops land in the file
 * as CRLF-ended lines with a blank line after each entry, and the file is kept owner-only.
 * Pictures lose a cache-style "[n]" from their names. An identical picture is not stored twice,
 * and a different picture under a taken name gets the next free number.
 */
#include "output/Collector.h"

#include <gtest/gtest.h>

#include <string>

#include "OutputTestSupport.h"
#include "output/ToolWindows.h"

namespace tavi::output {
namespace {

using testing::ReadFile;
using testing::TempDir;

TEST(Collector, TheTextFileLoadsSavesAndAppends) {
  TempDir dir;
  CollectorFile file(dir.File("SaveText.txt"));
  EXPECT_EQ(file.Load(), "");  // missing: empty
  EXPECT_TRUE(file.Append(CollectorDropText("dropped", "")));
  EXPECT_TRUE(file.Append(CollectorDropText("http://h/x", "The Link")));
  // The first drop has no title, so it is its text plus a blank line. The second adds its title
  // "The Link" as a second line before the blank one.
  EXPECT_EQ(file.Load(), "dropped\r\n\r\nhttp://h/x\r\nThe Link\r\n\r\n");
  EXPECT_EQ(testing::ModeOf(file.Path()), 0600u);

  EXPECT_TRUE(file.Save("edited"));
  EXPECT_EQ(file.Load(), "edited");
  EXPECT_TRUE(file.Save(""));  // an empty window keeps the file
  EXPECT_EQ(file.Load(), "edited");
  // Append does not make a missing folder; it reports false instead.
  EXPECT_FALSE(CollectorFile(dir.File("no/such/SaveText.txt")).Append("x"));
}

TEST(Collector, PictureNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/u/.cache/logo[2].gif", "logo.gif"},
      {"C:\\cache\\photo[12].jpg", "photo.jpg"},
      {"plain.png", "plain.png"},
      {"odd]name[.png", "odd]name[.png"},
      {"http://h/img/pic.png?size=2#x", "pic.png"},
      {"http://h/img/%2E%2E%2Fpic.png", "_pic.png"},
      {"/tmp/.hidden.gif", "hidden.gif"},
      {"/tmp/[1]", "picture"},
      {"http://h/", "picture"},
  };
  // Worked case: "%2E%2E%2Fpic.png" is decoded, its separator becomes "_" and its leading dots are
  // dropped, giving "_pic.png". "[1]" alone leaves nothing and falls back to "picture", as does an
  // address that ends in "/".
  for (const auto& [dropped, name] : cases) EXPECT_EQ(PictureName(dropped), name) << dropped;
}

TEST(Collector, PicturesAreNumberedNeverReplaced) {
  TempDir dir;
  const std::string folder = dir.File("Pictures/Tavi");  // made when missing
  const PictureResult first = StorePicture(folder, "/cache/logo[2].gif", "AAAA");
  EXPECT_EQ(first.status, PictureStatus::Stored);
  EXPECT_EQ(first.path, folder + "/logo.gif");

  // The same picture again: nothing new.
  const PictureResult same = StorePicture(folder, "/cache/logo[3].gif", "AAAA");
  EXPECT_EQ(same.status, PictureStatus::AlreadyStored);
  EXPECT_EQ(same.path, folder + "/logo.gif");

  // A different picture of the same name and size gets a number.
  const PictureResult other = StorePicture(folder, "/cache/logo[4].gif", "BBBB");
  EXPECT_EQ(other.status, PictureStatus::Stored);
  EXPECT_EQ(other.path, folder + "/logo[1].gif");
  // Empty data still differs from both stored files, so it takes the next number, "[2]".
  const PictureResult empty = StorePicture(folder, "logo.gif", "");
  EXPECT_EQ(empty.path, folder + "/logo[2].gif");
  EXPECT_EQ(ReadFile(folder + "/logo.gif"), "AAAA");
  EXPECT_EQ(ReadFile(folder + "/logo[1].gif"), "BBBB");

  testing::WriteFile(dir.File("source[5].png"), "png");
  // CopyPicture reads the picture from a local file and names it as StorePicture does; a source
  // file that does not exist gives Failed.
  EXPECT_EQ(CopyPicture(folder, dir.File("source[5].png")).path, folder + "/source.png");
  EXPECT_EQ(CopyPicture(folder, dir.File("missing.png")).status, PictureStatus::Failed);

  testing::WriteFile(dir.File("blocker"), "");
  // "blocker" is a plain file, so no folder can be made beneath it, and the status is
  // FolderMissing rather than Failed.
  EXPECT_EQ(StorePicture(dir.File("blocker/sub"), "x.gif", "x").status, PictureStatus::FolderMissing);
}

TEST(ToolWindows, PlacementAndCollectorToggle) {
  // The first two arguments come back swapped in WindowPlacement. The cases accept a first
  // argument of 1 or 999 but not 0 or 1000, and reject a zero third argument.
  EXPECT_EQ(StoredPlacement(400, 600, 180, 140), (WindowPlacement{600, 400, 180, 140}));
  EXPECT_EQ(StoredPlacement(1, 0, 1, 1), (WindowPlacement{0, 1, 1, 1}));
  EXPECT_EQ(StoredPlacement(999, 0, 1, 1), (WindowPlacement{0, 999, 1, 1}));
  EXPECT_EQ(StoredPlacement(0, 0, 180, 140), std::nullopt);
  EXPECT_EQ(StoredPlacement(1000, 0, 180, 140), std::nullopt);
  EXPECT_EQ(StoredPlacement(100, 40, 0, 430), std::nullopt);
  // (false, false) creates, (true, false) shows and (true, true) closes; the command test shows a
  // second toggle hiding an open collector.
  EXPECT_EQ(ToggleCollector(false, false), CollectorToggle::Create);
  EXPECT_EQ(ToggleCollector(true, false), CollectorToggle::Show);
  EXPECT_EQ(ToggleCollector(true, true), CollectorToggle::Close);
}

}  // namespace
}  // namespace tavi::output
