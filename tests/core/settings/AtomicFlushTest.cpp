/*
 * Checks how IniDocument::Flush replaces its file on disk. A new file gets mode 0600, an existing
 * file keeps its mode, and a symbolic link stays while its target's content is replaced. A failure
 * returns false and leaves no extra file. IsTemporaryFileName and RemoveStrayTemporaries are
 * checked on names of the form name.tavi-tmp.suffix. The last test forks writers that flush two
 * large documents in turn, kills them at random moments, and requires that the file always holds
 * one complete content.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "settings/IniDocument.h"
#include "TempDir.h"

namespace tavi::settings {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // Keeps only the permission, set-id and sticky bits, so the result compares directly with octal
  // modes such as 0600.
  return st.st_mode & 07777;
}

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  // Comparing whole folder listings is how the tests see that no temporary file was left beside
  // the target.
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

TEST(AtomicFlush, NewFileIsReadableByOwnerOnly) {
  TempDir dir;
  IniDocument doc;
  doc.SetPath(dir.File("vorn.ini"));
  doc.PutInt("Settings", "Running", 1);
  ASSERT_TRUE(doc.Flush());
  EXPECT_EQ(ModeOf(doc.Path()), 0600);
  EXPECT_EQ(ReadFile(doc.Path()), "[Settings]\r\nRunning=1\r\n");
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"vorn.ini"});
}

TEST(AtomicFlush, ExistingFileKeepsItsMode) {
  for (mode_t mode : {0644, 0640, 0604}) {
    TempDir dir;
    const std::string path = dir.File("vorn.ini");
    WriteFile(path, "[Old]\r\n");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    IniDocument doc;
    doc.SetPath(path);
    doc.PutString("New", "k", "v");
    ASSERT_TRUE(doc.Flush());
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(ReadFile(path), "[New]\r\nk=v\r\n");
  }
}

TEST(AtomicFlush, SymbolicLinkStaysAndItsTargetIsReplaced) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("real"));
  const std::string target = dir.File("real/vorn.ini");
  WriteFile(target, "[Old]\r\n");
  const std::string link = dir.File("vorn.ini");
  std::filesystem::create_symlink(target, link);
  IniDocument doc;
  doc.SetPath(link);
  doc.PutString("New", "k", "v");
  ASSERT_TRUE(doc.Flush());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target), "[New]\r\nk=v\r\n");
  EXPECT_EQ(Listing(dir.File("real")), std::set<std::string>{"vorn.ini"});
}

TEST(AtomicFlush, FailureIsReportedAndLeavesNothingBehind) {
  TempDir dir;
  IniDocument missingFolder;
  missingFolder.SetPath(dir.File("no/such/folder/vorn.ini"));
  EXPECT_FALSE(missingFolder.Flush());

  IniDocument noPath;
  EXPECT_FALSE(noPath.Flush());

  // The target is a folder: rename fails, the temporary file is removed.
  std::filesystem::create_directory(dir.File("vorn.ini"));
  std::filesystem::create_directory(dir.File("vorn.ini/child"));
  IniDocument onFolder;
  onFolder.SetPath(dir.File("vorn.ini"));
  onFolder.PutInt("S", "k", 1);
  EXPECT_FALSE(onFolder.Flush());
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"vorn.ini"});
}

TEST(AtomicFlush, TemporaryNamePattern) {
  struct Case {
    const char* name;
    bool temporary;
  };
  // The rows show the pattern: a non-empty leading name, then ".tavi-tmp.", then exactly six
  // letters or digits. Five or seven characters, a hyphen, or an empty leading name do not match.
  const Case cases[] = {
      {"vorn.ini.tavi-tmp.AbC123", true}, {"urlfilter.ini.tavi-tmp.zzzzzz", true},
      {"vorn.ini", false},                {"notes.tavi-tmp.txt", false},
      {"x.tavi-tmp.12345", false},        {".tavi-tmp.abcdef", false},
      {"x.tavi-tmp.abc-ef", false},       {"x.tavi-tmp.abcdefg", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTemporaryFileName(c.name), c.temporary) << c.name;
}

TEST(AtomicFlush, StrayTemporariesAreRemoved) {
  TempDir dir;
  for (const char* name : {"vorn.ini", "vorn.ini.tavi-tmp.AbC123", "urlfilter.ini.tavi-tmp.zzzzzz",
                           "notes.tavi-tmp.txt", "x.tavi-tmp.12345"})
    WriteFile(dir.File(name), "x");
  // A folder matching the pattern is left alone; only matching files go.
  std::filesystem::create_directory(dir.File("d.tavi-tmp.abcdef"));
  RemoveStrayTemporaries(dir.path());
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"vorn.ini", "notes.tavi-tmp.txt", "x.tavi-tmp.12345",
                                                        "d.tavi-tmp.abcdef"}));
  RemoveStrayTemporaries(dir.File("missing"));  // nothing to do, no harm
}

// A writer killed at any moment leaves either the old or the new content.
TEST(AtomicFlush, KilledWriterNeverLeavesATornFile) {
  TempDir dir;
  const std::string path = dir.File("vorn.ini");
  // Two contents large enough that a write takes a while.
  IniDocument a, b;
  for (int i = 0; i < 4000; ++i) {
    a.PutString("Alpha", "key" + std::to_string(i), std::string(40, 'a'));
    b.PutString("Beta", "key" + std::to_string(i), std::string(30, 'b'));
  }
  a.SetPath(path);
  b.SetPath(path);
  const std::string textA = a.Serialize(), textB = b.Serialize();
  ASSERT_TRUE(a.Flush());

  // Kill after up to a few flush durations, so that kills land in every phase.
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(b.Flush());
  ASSERT_TRUE(a.Flush());
  const auto flushTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  // flushTime spans two flushes, and delays reach up to 4 ms or three times that span, whichever
  // is larger. For example, a 2 ms pair of flushes gives random delays below 6 ms.
  const unsigned maxDelayUs = static_cast<unsigned>(std::max<long long>(4000, flushTime.count() * 3));

  // A fixed seed gives the same delays on every run.
  std::mt19937 rng(12345);
  const auto start = std::chrono::steady_clock::now();
  int rounds = 0, sawA = 0, sawB = 0;
  // Rounds for 15 seconds, and at least 50 of them however slow the machine
  // (a sanitizer build, a busy machine) unless that takes three minutes.
  auto more = [&] {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Worked case: at 15 s with 80 rounds done the loop stops; with only 30 it goes on to round 50
    // unless 3 minutes pass first; 300 rounds end it in any case.
    if (rounds >= 300 || elapsed >= std::chrono::minutes(3)) return false;
    return rounds < 50 || elapsed < std::chrono::seconds(15);
  };
  while (more()) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child flushes a on even passes and b on odd ones and never returns, so only SIGKILL
      // ends it. Its documents are fork's copies of the parent's.
      for (unsigned n = 0;; ++n) (n % 2 ? b : a).Flush();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % maxDelayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ++rounds;

    IniDocument loaded;
    loaded.SetPath(path);
    ASSERT_TRUE(loaded.Load()) << "round " << rounds;
    const std::string text = loaded.Serialize();
    ASSERT_TRUE(text == textA || text == textB) << "torn file in round " << rounds;
    (text == textA ? sawA : sawB)++;
    // A killed child may leave a temporary behind, so it is removed before the listing is checked.
    RemoveStrayTemporaries(dir.path());
    ASSERT_EQ(Listing(dir.path()), std::set<std::string>{"vorn.ini"});
  }
  EXPECT_GE(rounds, 20);
  // The parent's last flush wrote a, so b's content can only come from a child that completed a
  // flush of b.
  EXPECT_GT(sawB, 0) << "no kill landed after a complete second write";
  ::testing::Test::RecordProperty("rounds", rounds);
}

}  // namespace
}  // namespace tavi::settings
