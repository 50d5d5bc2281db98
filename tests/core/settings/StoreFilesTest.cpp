/*
 * Tests OpenStore, which loads an ini store from disk and reports whether it was missing, loaded,
 * moved aside as damaged or kept in place, and DamagedStoreNotice, which builds the user notice
 * from that result. A file that exists but cannot be read is renamed with a dated suffix, so the
 * document starts empty and later saves cannot overwrite it. If the folder cannot be changed, the
 * file stays where it is and the document is marked write-protected. The last test drives
 * SettingsSaver with one protected store and one unwritable store, and checks that
 * WriteFailureNotice passes each failing path on only once.
 */
#include "settings/StoreFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "fakes/FakeTimers.h"
#include "settings/KeyTable.h"
#include "settings/SettingsSaver.h"
#include "commands/MessageId.h"

namespace tavi::settings {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The date is passed in as an argument, so the kept names in the checks are predictable.
constexpr char kDate[] = "2026-12-13";

// Stores that exist but cannot be read: each is moved aside whole and the
// document starts empty, so that saving defaults never destroys it.
TEST(OpenStoreTest, AnUnreadableFileIsMovedAsideAndKept) {
  TempDir dir;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  // Each case makes the store path unreadable in a different way: a file one byte over
  // IniDocument::kMaxFileSize, or a folder in its place.
  const Case cases[] = {
      {"over the size limit",
       [](const std::string& p) {
         WriteFile(p, "[Settings]\r\nTabSize=31\r\n");
         std::filesystem::resize_file(p, IniDocument::kMaxFileSize + 1);
       }},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("vorn.ini");
    c.make(path);
    IniDocument doc;
    doc.SetPath(path);
    const StoreOpenResult r = OpenStore(doc, kDate);
    EXPECT_EQ(r.outcome, StoreOpening::SetAside);
    // The kept name is the store path followed by .damaged- and the date.
    EXPECT_EQ(r.keptAs, path + ".damaged-2026-12-13");
    EXPECT_TRUE(std::filesystem::exists(r.keptAs));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(doc.WriteProtected());
    EXPECT_EQ(doc.SectionCount(), 0u);
    // The lookup returns a pattern only for the set-aside message; %1 becomes the store path and
    // %2 the kept name, giving path|keptAs.
    const std::string notice = DamagedStoreNotice(r, [](int n) { return n == messages::kStoreSetAside ? "%1|%2" : ""; });
    EXPECT_EQ(notice, path + "|" + r.keptAs);
    // Removed so that the next case finds the kept name free and gets the same name again.
    std::filesystem::remove_all(r.keptAs);
  }
}

TEST(OpenStoreTest, AKeptNameIsNeverReused) {
  TempDir dir;
  const std::string path = dir.File("urlfilter.ini");
  // A file already holds the first kept name, so OpenStore must add -2 instead of replacing it.
  WriteFile(path + ".damaged-2026-12-13", "first");
  std::filesystem::create_directory(path);
  IniDocument doc;
  doc.SetPath(path);
  const StoreOpenResult r = OpenStore(doc, kDate);
  EXPECT_EQ(r.keptAs, path + ".damaged-2026-12-13-2");
  EXPECT_EQ(ReadFile(path + ".damaged-2026-12-13"), "first");
}

TEST(OpenStoreTest, ReadableAndMissingFilesOpenNormally) {
  TempDir dir;
  IniDocument doc;
  doc.SetPath(dir.File("registry.ini"));
  // A store with no file yet opens as Missing, which is not an error.
  EXPECT_EQ(OpenStore(doc, kDate).outcome, StoreOpening::Missing);
  WriteFile(doc.Path(), "[a]\r\nb=c\r\n");
  EXPECT_EQ(OpenStore(doc, kDate).outcome, StoreOpening::Loaded);
  EXPECT_EQ(doc.GetString("a", "b"), "c");
  // A normal open gives an empty notice even though the lookup would return text.
  EXPECT_EQ(DamagedStoreNotice(OpenStore(doc, kDate), [](int) { return "x"; }), "");
}

TEST(OpenStoreTest, AFileWithoutReadPermission) {
  // Root ignores permission bits, so the unreadable case cannot be set up when running as root.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const std::string path = dir.File("vorn.ini");
  WriteFile(path, "[Settings]\r\nTabSize=31\r\n");
  ::chmod(path.c_str(), 0);
  IniDocument doc;
  doc.SetPath(path);
  const StoreOpenResult r = OpenStore(doc, kDate);
  ASSERT_EQ(r.outcome, StoreOpening::SetAside);
  ::chmod(r.keptAs.c_str(), 0600);
  EXPECT_EQ(ReadFile(r.keptAs), "[Settings]\r\nTabSize=31\r\n");

  // In a folder that cannot be changed the file is not even moved: it is left
  // alone and nothing is ever written over it.
  const std::string locked = dir.File("locked");
  std::filesystem::create_directory(locked);
  const std::string inLocked = locked + "/vorn.ini";
  WriteFile(inLocked, "[Settings]\r\nTabSize=31\r\n");
  ::chmod(inLocked.c_str(), 0);
  ::chmod(locked.c_str(), 0500);
  IniDocument kept;
  kept.SetPath(inLocked);
  EXPECT_EQ(OpenStore(kept, kDate).outcome, StoreOpening::Kept);
  EXPECT_TRUE(kept.WriteProtected());
  // Flush on a write-protected document fails and writes nothing.
  EXPECT_FALSE(kept.Flush());
  ::chmod(locked.c_str(), 0700);
  ::chmod(inLocked.c_str(), 0600);
  EXPECT_EQ(ReadFile(inLocked), "[Settings]\r\nTabSize=31\r\n");
}

TEST(SaverFailures, AProtectedStoreIsNeverWrittenAndAFailedWriteIsReportedOncePerFile) {
  TempDir dir;
  IniDocument settings, filter;
  settings.SetPath(dir.File("vorn.ini"));
  // The protected file holds text that is not ini, and the test checks that it stays byte for byte
  // the same through every save path.
  WriteFile(settings.Path(), "untouched");
  settings.SetWriteProtected(true);
  filter.SetPath(dir.File("missing-folder/urlfilter.ini"));  // cannot be written
  fakes::InlineWorker worker;
  SettingsSaver saver(settings, filter, worker);
  std::vector<std::string> reported;
  WriteFailureNotice notice([&](const std::string& path) { reported.push_back(path); });
  saver.SetFailureReporter([&](const std::string& path) { notice.Report(path); });
  const Options options = DefaultOptions({"/docs"});
  // Three idle saves, a flush and an exit save all fail on the filter path, yet only one report
  // reaches the callback; the protected settings file is skipped without a report.
  for (int i = 0; i < 3; ++i) {
    saver.MarkChanged();
    EXPECT_TRUE(saver.OnIdle(options, {}));
  }
  saver.FlushSettings();
  EXPECT_FALSE(saver.SaveAtExit(options, {}));
  EXPECT_EQ(ReadFile(settings.Path()), "untouched");
  EXPECT_EQ(reported, std::vector<std::string>{filter.Path()});
}

}  // namespace
}  // namespace tavi::settings
