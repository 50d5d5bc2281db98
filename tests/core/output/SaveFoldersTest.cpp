/*
 * Tests that ResolveSaveFolders takes the document and image folders from the settings, uses the
 * desktop's folders from the shell when a setting is empty, and always ends each folder with
 * exactly one "/".
 */
#include "output/SaveFolders.h"

#include <gtest/gtest.h>

#include "platform/Shell.h"

namespace tavi::output {
namespace {

// A shell stub with fixed desktop folders; opening a folder does nothing.
class XdgShell : public platform::Shell {
 public:
  std::string DocumentsFolder() const override { return "/home/u/Documents"; }
  std::string PicturesFolder() const override { return "/home/u/Pictures"; }
  void OpenFolder(const std::string&, const std::string&) override {}
};

TEST(SaveFolders, DefaultsAreTheDesktopsFolders) {
  const XdgShell shell;
  // Empty settings give the shell's folders with a "/" appended.
  EXPECT_EQ(ResolveSaveFolders("", "", shell), (SaveFolders{"/home/u/Documents/", "/home/u/Pictures/"}));
  // The documents-based value a new settings file holds still means the default.
  EXPECT_EQ(ResolveSaveFolders("", "/home/u/Documents/My Pictures/", shell).imageFolder, "/home/u/Pictures/");
  // A "/" is added only when it is missing, so both spellings resolve to the same value.
  EXPECT_EQ(ResolveSaveFolders("/data/saved", "/data/img", shell), (SaveFolders{"/data/saved/", "/data/img/"}));
  EXPECT_EQ(ResolveSaveFolders("/data/saved/", "/data/img/", shell), (SaveFolders{"/data/saved/", "/data/img/"}));
}

}  // namespace
}  // namespace tavi::output
