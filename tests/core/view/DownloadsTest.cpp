/*
 * Checks the download helpers and the browse-mode helpers through their public functions. Name
 * cleaning, numbering and the free-path search decide where a file goes, DownloadList keeps each
 * download's state, progress samples and totals, and the formatters turn bytes and seconds into
 * labels. Later tests cover the download-control bit mask built from registry strings and options,
 * the table that maps command ids to those bits, and browse-mode presets written into Options.
 * Each test builds its own list, registry or options, so no state carries over between tests.
 */
#include "view/Downloads.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/CommandId.h"
#include "fakes/FakeRegistry.h"
#include "settings/Options.h"
#include "settings/Passes.h"
#include "view/DownloadControl.h"

namespace tavi::view {
namespace {

using commands::CommandId;
using commands::ToInt;

// The rows show the rules: slashes and backslashes become underscores, control characters are
// dropped, leading dots and trailing dots or spaces are trimmed, UTF-8 bytes pass through, and a
// name left empty becomes "download". For "../../etc/passwd", replacing slashes gives
// ".._.._etc_passwd", and trimming the two leading dots leaves "_.._etc_passwd".
TEST(SafeDownloadName, HostileAndEmptyNamesBecomeSafeNamesInsideTheFolder) {
  struct Row {
    std::string suggested;
    std::string expected;
  } rows[] = {
      {"report.pdf", "report.pdf"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"   ", "download"},
      {"a/b\\c.txt", "a_b_c.txt"},
      {"/etc/passwd", "_etc_passwd"},
      {".bashrc", "bashrc"},
      {"name.", "name"},
      {"tab\there\nnew\x7fline\x01.txt", "tabherenewline.txt"},
      {"\x1b[31mred.txt", "[31mred.txt"},
      {"  spaced name.zip  ", "spaced name.zip"},
      {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
  };
  for (const Row& r : rows) {
    const std::string safe = SafeDownloadName(r.suggested);
    // Streaming the suggested name makes a failure name the row that broke.
    EXPECT_EQ(safe, r.expected) << r.suggested;
    // Checked for every row, so a new row cannot bring back a path separator or a parent-folder
    // name.
    EXPECT_EQ(safe.find('/'), std::string::npos);
    EXPECT_NE(safe, "..");
  }
}

// The input is 300 bytes of characters plus 7 bytes of ".tar.gz". With a 200-byte cap and the
// extension kept, at most 193 bytes remain for the stem, and the cut must leave an even count.
TEST(SafeDownloadName, ALongNameIsCutAtACharacterBoundaryAndKeepsItsExtension) {
  std::string name;
  for (int i = 0; i < 150; ++i) name += "\xc3\xa9";  // 300 bytes of two-byte characters
  const std::string safe = SafeDownloadName(name + ".tar.gz");
  EXPECT_LE(safe.size(), 200u);
  ASSERT_GE(safe.size(), 7u);
  EXPECT_EQ(safe.substr(safe.size() - 7), ".tar.gz");
  // Every character before the extension is whole.
  EXPECT_EQ((safe.size() - 7) % 2, 0u);
  // A cut that ends at a space or dot drops them, so the name is safe as it stands.
  const std::string cut = SafeDownloadName(std::string(190, 'x') + " . " + std::string(10, 'y') + ".tar.gz");
  EXPECT_EQ(cut, std::string(190, 'x') + ".tar.gz");
  // Cleaning an already cleaned name must not change it.
  EXPECT_EQ(SafeDownloadName(cut), cut);
}

// The number goes in before the whole extension, so "data.tar.gz" gets " (1)" ahead of ".tar.gz".
// Number 0 means the name unchanged.
TEST(FreeDownloadPath, TakenNamesGetTheNextNumber) {
  EXPECT_EQ(NumberedName("report.pdf", 2), "report (2).pdf");
  EXPECT_EQ(NumberedName("notes", 1), "notes (1)");
  EXPECT_EQ(NumberedName("data.tar.gz", 1), "data (1).tar.gz");
  EXPECT_EQ(NumberedName("report.pdf", 0), "report.pdf");

  std::set<std::string> taken{"/d/report.pdf", "/d/report (1).pdf"};
  auto isTaken = [&](const std::string& p) { return taken.count(p) > 0; };
  // "report.pdf" and "report (1).pdf" are taken, so the search goes on to (2).
  EXPECT_EQ(FreeDownloadPath("/d", "report.pdf", isTaken), "/d/report (2).pdf");
  // A folder with a trailing slash is joined without a doubled slash.
  EXPECT_EQ(FreeDownloadPath("/d/", "other.pdf", isTaken), "/d/other.pdf");
  // When every candidate is taken, there is no path at all rather than an endless search.
  EXPECT_FALSE(FreeDownloadPath("/d", "x", [](const std::string&) { return true; }).has_value());
  EXPECT_EQ(PartialPath("/d/report.pdf"), "/d/report.pdf.part");
}

TEST(DownloadList, StatesEndOnceAndAnEarlierRunsUnfinishedDownloadsFailed) {
  DownloadList list;
  // A record loaded as Running cannot still be running in this process, so Load marks it Failed,
  // while ended records keep their state.
  list.Load({{7, "http://a/x", "/d/x", DownloadState::Running, 10, 100, 1, 0},
             {9, "http://a/y", "/d/y", DownloadState::Completed, 5, 5, 1, 2}});
  EXPECT_EQ(list.Records()[0].state, DownloadState::Failed);
  EXPECT_EQ(list.Records()[1].state, DownloadState::Completed);
  const uint64_t id = list.Add("http://a/z", "/d/z", DownloadState::Running, 1000);
  // The stored ids are 7 and 9, so the next id is 10.
  EXPECT_EQ(id, 10u) << "ids go on after the stored ones";

  // The first end wins: the later Completed and its time are ignored, so finishedMs stays at 2000.
  list.SetState(id, DownloadState::Cancelled, 2000);
  list.SetState(id, DownloadState::Completed, 3000);
  EXPECT_EQ(list.Find(id)->state, DownloadState::Cancelled);
  EXPECT_EQ(list.Find(id)->finishedMs, 2000);

  // Only ended downloads leave the list.
  const uint64_t running = list.Add("http://a/r", "/d/r", DownloadState::Running, 1000);
  // Remove leaves a running download in place.
  list.Remove(running);
  EXPECT_NE(list.Find(running), nullptr);
  // Only the cancelled record is dropped here, so the one still running stays.
  list.RemoveFinished();
  ASSERT_EQ(list.Records().size(), 1u);
  EXPECT_EQ(list.Records()[0].id, running);
  EXPECT_TRUE(list.AnyActive());
}

// A speed needs two samples far enough apart. A sample 200 ms after the first is not taken, and
// one 1000 ms after it is.
TEST(DownloadList, SpeedTimeLeftAndTheOverallProgress) {
  DownloadList list;
  const uint64_t a = list.Add("u", "/a", DownloadState::Running, 0);
  const uint64_t b = list.Add("u", "/b", DownloadState::Running, 0);
  EXPECT_EQ(list.OverallPercent(), -1) << "no size known yet";
  list.Progress(a, 0, 1000, 0);
  EXPECT_FALSE(list.Speed(a).has_value()) << "one sample is no speed";
  list.Progress(a, 100, 1000, 200);  // too soon for a sample
  EXPECT_FALSE(list.Speed(a).has_value());
  list.Progress(a, 500, 1000, 1000);  // 500 bytes in 1 s
  ASSERT_TRUE(list.Speed(a).has_value());
  // (500 - 0) bytes over (1000 - 0) ms gives 500 bytes per second.
  EXPECT_DOUBLE_EQ(*list.Speed(a), 500.0);
  // The remaining 1000 - 500 bytes at 500 bytes per second take 1 second.
  EXPECT_EQ(list.SecondsLeft(a), 1);
  list.Progress(b, 0, 3000, 0);
  // a has 500 of 1000 and b has 0 of 3000, so 500 of 4000 is 12.5 percent, reported as 12.
  EXPECT_EQ(list.OverallPercent(), 12);  // 500 of 4000
  list.SetState(a, DownloadState::Paused, 5);
  EXPECT_FALSE(list.Speed(a).has_value());
  // A paused download leaves both speed and overall progress, so only b's 0 of 3000 counts.
  EXPECT_EQ(list.OverallPercent(), 0) << "only running downloads count";
  // Unknown sizes give no time left; a completed download of unknown size has its received size.
  list.Progress(b, 10, -1, 0);
  EXPECT_FALSE(list.SecondsLeft(b).has_value());
  list.SetState(b, DownloadState::Completed, 9);
  // On completion, the unknown total becomes the 10 bytes received.
  EXPECT_EQ(list.Find(b)->total, 10);
}

// Sizes step by 1024, so 1536 bytes is 1.5 KB, and a whole 300 MB shows no decimal. Durations pad
// seconds to two digits and add an hours field from one hour up.
TEST(DownloadTexts, BytesAndDurations) {
  EXPECT_EQ(FormatBytes(512), "512 B");
  EXPECT_EQ(FormatBytes(1536), "1.5 KB");
  EXPECT_EQ(FormatBytes(int64_t{300} * 1024 * 1024), "300 MB");
  EXPECT_EQ(FormatDuration(65), "1:05");
  EXPECT_EQ(FormatDuration(3 * 3600 + 9), "3:00:09");
}

// --- Download control and browse modes -------------------------------------------------

TEST(InitialDownloadControl, RegistryValuesMustBeExactlyYesAndTheSwitchesAddTheirBits) {
  // A registry value gives its bit only when it is exactly "yes", so case changes, a trailing
  // space and a missing value all give nothing. Each set option adds its own "no" bit
  // independently.
  struct Row {
    const char* images;
    const char* videos;
    const char* sounds;
    int noJava, noActivex, noScript;
    uint32_t expected;
  } rows[] = {
      {"yes", "yes", "yes", 0, 0, 0, dlctl::kImages | dlctl::kVideos | dlctl::kSounds},
      {"Yes", "YES", "yes ", 0, 0, 0, 0},
      {nullptr, nullptr, nullptr, 1, 1, 1, dlctl::kNoJava | dlctl::kNoActiveX | dlctl::kNoScripts},
      {"no", "yes", nullptr, 0, 0, 1, dlctl::kVideos | dlctl::kNoScripts},
  };
  for (const Row& r : rows) {
    fakes::FakeRegistry registry;
    if (r.images) registry.SetString(settings::kBrowserMainKey, kDisplayImagesValue, r.images);
    if (r.videos) registry.SetString(settings::kBrowserMainKey, kDisplayVideosValue, r.videos);
    if (r.sounds) registry.SetString(settings::kBrowserMainKey, kBackgroundSoundsValue, r.sounds);
    settings::Options options;
    options.noJava = r.noJava;
    options.noPlugins = r.noActivex;
    options.noScripts = r.noScript;
    EXPECT_EQ(InitialDownloadControl(registry, options), r.expected) << (r.images ? r.images : "-");
  }
}

// Seeding writes defaults only where no value exists, so the stored "no" for videos survives and
// kVideos stays clear. The animations value that was absent gets "yes".
TEST(InitialDownloadControl, AFreshRegistryGetsTheBrowsersDefaultsButKeepsAUsersChoice) {
  fakes::FakeRegistry registry;
  registry.SetString(settings::kBrowserMainKey, kDisplayVideosValue, "no");
  SeedBrowserDefaults(registry);
  EXPECT_EQ(InitialDownloadControl(registry, settings::Options{}), dlctl::kImages | dlctl::kSounds);
  EXPECT_EQ(registry.GetString(settings::kBrowserMainKey, kAnimationsValue), "yes");
}

// For the Allow commands the bit means "no", so the check mark shows when the bit is clear. The
// reloads column records which toggles need the page reloaded.
TEST(DownloadControlCommands, BitsCheckMarksAndReloads) {
  struct Row {
    CommandId id;
    uint32_t bit;
    bool checkedWhenSet;
    bool reloads;
  } rows[] = {
      {CommandId::LoadImages, dlctl::kImages, true, true},   {CommandId::LoadVideos, dlctl::kVideos, true, false},
      {CommandId::LoadSounds, dlctl::kSounds, true, true},   {CommandId::AllowScripts, dlctl::kNoScripts, false, true},
      {CommandId::AllowJava, dlctl::kNoJava, false, false},  {CommandId::AllowActiveX, dlctl::kNoActiveX, false, false},
  };
  for (const Row& r : rows) {
    const auto c = FindDownloadControlCommand(ToInt(r.id));
    ASSERT_TRUE(c) << ToInt(r.id);
    EXPECT_EQ(c->bit, r.bit);
    EXPECT_EQ(c->reloads, r.reloads) << ToInt(r.id);
    EXPECT_EQ(DownloadControlChecked(*c, r.bit), r.checkedWhenSet) << ToInt(r.id);
    EXPECT_EQ(DownloadControlChecked(*c, 0), !r.checkedWhenSet) << ToInt(r.id);
  }
  // A command outside the download-control table finds nothing.
  EXPECT_FALSE(FindDownloadControlCommand(ToInt(CommandId::Copy)));
}

// The Standard and News presets are fixed, and UserDefault copies the userMode fields, whatever
// the current settings are.
TEST(BrowseModes, PresetsAndTheirCheckMarks) {
  settings::Options o;
  using settings::AfterClose;
  o.userModeActivateNew = true;
  o.userModeAddressInNewWindow = true;
  o.userModeLinksInNewWindow = false;
  o.userModeAfterClose = AfterClose::Default;
  EXPECT_EQ(BrowseModePreset(ToInt(CommandId::BrowseModeStandard), o),
            (BrowseModeValues{true, false, false, AfterClose::NextWindow}));
  EXPECT_EQ(BrowseModePreset(ToInt(CommandId::BrowseModeNews), o),
            (BrowseModeValues{false, true, true, AfterClose::NextWindow}));
  EXPECT_EQ(BrowseModePreset(ToInt(CommandId::BrowseModeUserDefault), o),
            (BrowseModeValues{true, true, false, AfterClose::Default}));
  EXPECT_FALSE(BrowseModePreset(ToInt(CommandId::Copy), o));

  // Applying News writes its values into the live fields, and CurrentBrowseValues reads them back,
  // so it matches News and no longer matches Standard.
  ApplyBrowseMode(*BrowseModePreset(ToInt(CommandId::BrowseModeNews), o), o);
  EXPECT_FALSE(o.activateNewWindows);
  EXPECT_TRUE(o.addressInNewWindow);
  EXPECT_TRUE(o.linksInNewWindow);
  EXPECT_EQ(o.afterClose, AfterClose::NextWindow);
  EXPECT_EQ(CurrentBrowseValues(o), *BrowseModePreset(ToInt(CommandId::BrowseModeNews), o));
  EXPECT_NE(CurrentBrowseValues(o), *BrowseModePreset(ToInt(CommandId::BrowseModeStandard), o));
}

}  // namespace
}  // namespace tavi::view
