/*
 * Tests the load and save passes over the settings file. LoadPass reads the load-pass keys into
 * Options and returns a LoadResult of derived values: window placement, popup switches, save and
 * image folders, an explorer-bar command and a scroll factor. It acts on the environment through
 * PassEnvironment's registry and callbacks. ApplySavePass writes the save-pass keys and calls the
 * SectionWriters on the settings and filter documents in a fixed order; SavePass also writes both
 * files and reports failure.
 */
#include "settings/Passes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "fakes/FakeRegistry.h"
#include "settings/IniDocument.h"

namespace tavi::settings {
namespace {

using testing::ReadFile;
using testing::TempDir;

class LoadPassTest : public ::testing::Test {
 protected:
  // Each call rebuilds the environment and resets options. The registry, posted commands and
  // current folder persist, so tests that check them clear them first.
  LoadResult Run(const std::string& text) {
    IniDocument doc;
    doc.Parse(text);
    // The callbacks start null and are filled in below with ones that record into the fixture.
    PassEnvironment env{registry, {}, nullptr, nullptr, nullptr};
    env.defaults.documentsFolder = "/home/u/Documents";
    // A message number not in the map gives an empty string.
    env.message = [this](int n) { return messages.count(n) ? messages.at(n) : std::string(); };
    env.postCommand = [this](int id) { posted.push_back(id); };
    env.setCurrentFolder = [this](const std::string& f) { currentFolder = f; };
    options = Options{};
    return LoadPass(doc, options, env);
  }

  fakes::FakeRegistry registry;
  std::map<int, std::string> messages{{143, "Search"}, {142, "History"}, {761, "Favorites"},
                                      {781, "Folder"}, {782, "Resource"}};
  std::vector<int> posted;
  std::string currentFolder;
  Options options;
};

TEST_F(LoadPassTest, PlacementRule) {
  struct Case {
    const char* text;
    bool apply;
    bool maximised;
  };
  // The rectangle applies only with a non-zero width and top between -20 and 1999. Any non-zero
  // Zoomed value marks the window maximised, even when the rectangle is not applied.
  const Case cases[] = {
      {"", true, false},  // defaults 10, 25, 778 x 560
      {"[Settings]\nwidth=0", false, false},
      {"[Settings]\ntop=-20", true, false},
      {"[Settings]\ntop=-21", false, false},
      {"[Settings]\ntop=1999", true, false},
      {"[Settings]\ntop=2000", false, false},
      {"[Settings]\nwidth=0\nZoomed=1", false, true},
      {"[Settings]\nZoomed=3", true, true},
  };
  for (const Case& c : cases) {
    const LoadResult r = Run(c.text);
    EXPECT_EQ(r.placement.apply, c.apply) << c.text;
    EXPECT_EQ(r.placement.maximised, c.maximised) << c.text;
  }
  const LoadResult r = Run("[Settings]\nleft=-5\ntop=30\nwidth=900\nHeight=700");
  EXPECT_EQ(r.placement.left, -5);
  EXPECT_EQ(r.placement.top, 30);
  EXPECT_EQ(r.placement.width, 900);
  EXPECT_EQ(r.placement.height, 700);  // "Height" written at exit is "height"
}

TEST_F(LoadPassTest, PopupSwitchesAndInterruptedAutoFilter) {
  // EnablePop=0 clears the popup list check, and autoPopupFilter keeps its default of 1.
  LoadResult r = Run("[Settings]\nEnablePop=0");
  EXPECT_FALSE(r.popupListChecked);
  EXPECT_FALSE(r.autoFilterSuspended);
  EXPECT_EQ(options.autoPopupFilter, 1);

  // Both switches set means the auto filter was cut off, so it is reported suspended and
  // autoPopupFilter is turned off.
  r = Run("[Settings]\nEnableAutoFilter=1\nInAutoFilter=1");
  EXPECT_TRUE(r.popupListChecked);
  EXPECT_TRUE(r.autoFilterSuspended);
  EXPECT_EQ(options.autoPopupFilter, 0);
}

TEST_F(LoadPassTest, SaveFolder) {
  struct Case {
    const char* text;
    std::string folder;
    const char* registryValue;  // nullptr: not written
  };
  // In each case the folder gets a trailing slash, and the registry and current folder get the
  // value without an added slash. An empty DefaultDir falls back to the documents folder but
  // writes neither.
  const Case cases[] = {
      {"[Settings]\nDefaultDir=/data/saved", "/data/saved/", "/data/saved"},
      {"[Settings]\nDefaultDir=/data/saved/", "/data/saved/", "/data/saved/"},
      {"[Settings]\nDefaultDir=", "/home/u/Documents/", nullptr},
      {"", "/home/u/Documents/", "/home/u/Documents"},  // missing: the default is the documents folder
  };
  for (const Case& c : cases) {
    registry.keys.clear();
    currentFolder.clear();
    const LoadResult r = Run(c.text);
    EXPECT_EQ(r.saveFolder, c.folder) << c.text;
    const auto written = registry.GetString(kBrowserMainKey, kSaveDirectoryValue);
    if (c.registryValue) {
      EXPECT_EQ(written, std::optional<std::string>(c.registryValue)) << c.text;
      EXPECT_EQ(currentFolder, c.registryValue) << c.text;
    } else {
      EXPECT_EQ(written, std::nullopt) << c.text;
      EXPECT_EQ(currentFolder, "") << c.text;
    }
  }
}

TEST_F(LoadPassTest, ImageFolder) {
  LoadResult r = Run("[Settings]\nImagePath=/pics/");
  EXPECT_EQ(r.imageFolder, "/pics/");
  EXPECT_FALSE(r.imageFolderIsDefault);

  r = Run("[Settings]\nImagePath=");
  EXPECT_EQ(r.imageFolder, "/home/u/Documents/My Pictures/");
  EXPECT_TRUE(r.imageFolderIsDefault);
  EXPECT_EQ(options.imagePath, "");  // saved as it was

  r = Run("");
  EXPECT_EQ(r.imageFolder, "/home/u/Documents/My Pictures/");
  EXPECT_TRUE(r.imageFolderIsDefault);
}

TEST_F(LoadPassTest, ExplorerBarReopensByCaptionInTheCurrentLanguage) {
  struct Case {
    const char* caption;
    int command;
  };
  // A caption must equal the message text exactly, case included, so "history" fails; a match
  // posts its command once.
  const Case cases[] = {{"Search", 32844}, {"History", 32842}, {"Favorites", 32793}, {"Folder", 32964},
                        {"Resource", 32969}, {"history", 0},    {"Other", 0},         {"", 0}};
  for (const Case& c : cases) {
    posted.clear();
    const LoadResult r = Run(std::string("[Settings]\nExpBar=") + c.caption);
    EXPECT_EQ(r.explorerBarCommand, c.command) << c.caption;
    EXPECT_EQ(posted, c.command ? std::vector<int>{c.command} : std::vector<int>{}) << c.caption;
  }
  // A translated caption matches its own language's text only.
  messages[142] = "Verlauf";
  posted.clear();
  // The lookup uses the current message texts, so after 142 becomes "Verlauf" the English caption
  // no longer matches.
  EXPECT_EQ(Run("[Settings]\nExpBar=Verlauf").explorerBarCommand, 32842);
  EXPECT_EQ(Run("[Settings]\nExpBar=History").explorerBarCommand, 0);
  // A missing message text never matches an empty caption.
  messages.clear();
  posted.clear();
  EXPECT_EQ(Run("[Settings]\nExpBar=").explorerBarCommand, 0);
  EXPECT_TRUE(posted.empty());
}

TEST_F(LoadPassTest, ShortcutsBrowseModesAndScrollFactor) {
  LoadResult r = Run(
      "[Settings]\nActiveNew=1\nSequence=2\nSpeedSeed=50\n"
      "[Shortcuts]\nF2=http://two/\nF12=http://twelve/\n[BModes]\nAlwaysNewWindow=1");
  // Shortcut Fn lands at index n - 2, so F2 is 0 and F12 is 10; keys not in the file stay empty.
  EXPECT_EQ(options.shortcuts[0], "http://two/");
  EXPECT_EQ(options.shortcuts[10], "http://twelve/");
  EXPECT_EQ(options.shortcuts[5], "");
  EXPECT_EQ(options.userModeActivateNew, 1);
  // Sequence=2 is copied because [BModes] has no Seq key.
  EXPECT_EQ(options.userModeAfterClose, AfterClose::PreviousWindow);
  EXPECT_EQ(options.userModeAddressInNewWindow, 1);
  EXPECT_EQ(options.userModeLinksInNewWindow, 0);
  // The factor is SpeedSeed / 100, with 0 or a missing key giving 1.0: 50 gives 0.5 and 250 gives
  // 2.5.
  EXPECT_FLOAT_EQ(r.autoScrollFactor, 0.5f);

  EXPECT_FLOAT_EQ(Run("[Settings]\nSpeedSeed=0").autoScrollFactor, 1.0f);
  EXPECT_FLOAT_EQ(Run("").autoScrollFactor, 1.0f);
  EXPECT_FLOAT_EQ(Run("[Settings]\nSpeedSeed=250").autoScrollFactor, 2.5f);
}

TEST_F(LoadPassTest, ReadsOnlyLoadPassKeys) {
  // Keys that the load pass does not read keep the zero of a fresh Options even when the file sets
  // them.
  Run("[Settings]\nOneInstance=1\nMenuSize=40\nNoScript=1\nAutoRefresh=30");
  EXPECT_EQ(options.autoRefresh, 30);
  EXPECT_EQ(options.oneInstance, 0);  // start-up sequence
  EXPECT_EQ(options.menuSize, 0);     // main frame creation
  EXPECT_EQ(options.noScripts, 0);     // the view itself
}

// ------------------------------------------------------------ save pass

TEST(SavePass, StepsRunInOrder) {
  // Each writer checks which Settings keys exist when it runs. Popups runs before EnablePop is
  // written, the content filter between EnableAutoFilter and UseUrlFilter, and the other writers
  // after UseUrlFilter but before InAutoFilter.
  IniDocument settings, filter;
  Options o = DefaultOptions({"/docs"});
  std::vector<std::string> seen;
  SectionWriters writers;
  writers.popups = [&](IniDocument& s, IniDocument& f) {
    seen.push_back("popups");
    EXPECT_FALSE(s.HasKey("Settings", "EnablePop"));
    s.PutString("Popups", "popup1", "http://ads/");
    f.PutString("Popups", "popup1", "http://ads/");
  };
  writers.contentFilter = [&](IniDocument& s, IniDocument& f) {
    seen.push_back("filter");
    EXPECT_TRUE(s.HasKey("Settings", "EnableAutoFilter"));
    EXPECT_FALSE(s.HasKey("Settings", "UseUrlFilter"));
    f.PutString("Filter", "url0", "*banner*");
  };
  writers.others.push_back([&](IniDocument& s, IniDocument&) {
    seen.push_back("aliases");
    EXPECT_TRUE(s.HasKey("Settings", "UseUrlFilter"));
    EXPECT_FALSE(s.HasKey("Settings", "InAutoFilter"));
    s.PutString("Alias", "A0", "g");
  });
  writers.others.push_back([&](IniDocument&, IniDocument&) { seen.push_back("utilities"); });
  ApplySavePass(settings, filter, o, writers);
  EXPECT_EQ(seen, (std::vector<std::string>{"popups", "filter", "aliases", "utilities"}));
  // InAutoFilter is written after all writers, as 0.
  EXPECT_EQ(settings.GetInt("Settings", "InAutoFilter", -1), 0);
  // The first keys written are the popup list and the three popup switches.
  ASSERT_GE(settings.SectionCount(), 2u);
  // The Popups section comes first because its writer runs before any Settings key exists;
  // Settings then opens with the four switches.
  EXPECT_EQ(settings.Section(0).name, "Popups");
  const auto& first = settings.Section(1).entries;
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(first[0].key, "EnablePop");
  EXPECT_EQ(first[1].key, "EnableDupFilter");
  EXPECT_EQ(first[2].key, "EnableAutoFilter");
  EXPECT_EQ(first[3].key, "UseUrlFilter");
  EXPECT_EQ(filter.GetString("Filter", "url0"), "*banner*");
}

TEST(SavePass, WritesExactlyTheSavePassKeys) {
  IniDocument settings, filter;
  // With no writers, a key is present exactly when its save mask includes kSavePass, and the
  // filter document gets no sections.
  ApplySavePass(settings, filter, DefaultOptions({"/docs"}), {});
  for (const KeySpec& k : KeyTable()) {
    const bool written = settings.HasKey(k.section, k.key);
    EXPECT_EQ(written, (k.save & kSavePass) != 0) << k.section << "/" << k.key;
  }
  EXPECT_EQ(filter.SectionCount(), 0u);
}

TEST(SavePass, InterruptedAutoFilterIsSavedOffAndMarkerCleared) {
  IniDocument settings, filter;
  // The load pass sees the cut-off filter and clears it in options, so the save pass writes
  // EnableAutoFilter=0 and resets the marker.
  settings.Parse("[Settings]\nEnableAutoFilter=1\nInAutoFilter=1");
  fakes::FakeRegistry registry;
  PassEnvironment env{registry, {"/docs"}, nullptr, nullptr, nullptr};
  Options o;
  LoadPass(settings, o, env);
  ApplySavePass(settings, filter, o, {});
  EXPECT_EQ(settings.GetInt("Settings", "EnableAutoFilter", -1), 0);
  EXPECT_EQ(settings.GetInt("Settings", "InAutoFilter", -1), 0);
}

TEST(SavePass, ListSectionsAreReplacedOnlyByTheirWriters) {
  IniDocument settings, filter;
  settings.Parse("[Popups]\npopup1=old\npopup2=old2\n[Alias]\nA0=a");
  filter.Parse("[Popups]\npopup1=old\n[Filter]\nurl0=old\nurl1=old");

  ApplySavePass(settings, filter, DefaultOptions({"/docs"}), {});  // no writers registered: lists stay
  EXPECT_EQ(settings.GetString("Popups", "popup2"), "old2");
  EXPECT_EQ(filter.GetString("Filter", "url1"), "old");

  // A writer replaces its whole section: popup2 and url1 disappear, leaving one entry each, while
  // Alias, with no writer, keeps its entry.
  SectionWriters writers;
  writers.popups = [](IniDocument& s, IniDocument& f) {
    s.PutString("Popups", "popup1", "new");
    f.PutString("Popups", "popup1", "new");
  };
  writers.contentFilter = [](IniDocument&, IniDocument& f) { f.PutString("Filter", "url0", "new"); };
  ApplySavePass(settings, filter, DefaultOptions({"/docs"}), writers);
  EXPECT_EQ(settings.FindSection("Popups")->entries.size(), 1u);
  EXPECT_EQ(filter.FindSection("Popups")->entries.size(), 1u);
  EXPECT_EQ(filter.FindSection("Filter")->entries.size(), 1u);
  EXPECT_EQ(filter.GetString("Filter", "url0"), "new");
  EXPECT_EQ(settings.GetString("Alias", "A0"), "a");
}

TEST(SavePass, FlushesBothStores) {
  TempDir dir;
  IniDocument settings, filter;
  settings.SetPath(dir.File("vorn.ini"));
  filter.SetPath(dir.File("urlfilter.ini"));
  Options o = DefaultOptions({"/docs"});
  o.tabSize = 33;
  SectionWriters writers;
  writers.contentFilter = [](IniDocument&, IniDocument& f) { f.PutString("Filter", "url0", "*ad*"); };
  // True when both files are written. The filter file holds exactly the writer's section, with
  // CRLF line ends.
  ASSERT_TRUE(SavePass(settings, filter, o, writers));
  IniDocument reread;
  reread.SetPath(settings.Path());
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.GetInt("Settings", "TabSize", 0), 33);
  EXPECT_EQ(ReadFile(filter.Path()), "[Filter]\r\nurl0=*ad*\r\n");

  IniDocument nowhere;
  nowhere.SetPath(dir.File("missing/vorn.ini"));
  // A path inside a folder that does not exist makes the save fail and SavePass return false.
  EXPECT_FALSE(SavePass(nowhere, filter, o, writers));
}

}  // namespace
}  // namespace tavi::settings
