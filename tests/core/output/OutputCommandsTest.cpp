/*
 * Drives OutputCommands through its dependency bundle, built from objects the test owns: options,
 * folder lookup, frame and output UIs, a poster, a log, fetchers for stored and private sessions,
 * and jobs that run inline. It also wires callbacks for finding pages, marking tabs, setting the
 * status, opening addresses and noting changed settings. Commands start page queries or posted
 * steps, so tests call Settle to let the windows answer and the posted work run before checking
 * files, dialogs and messages. Recreate builds a new command set over the same temporary folder to
 * show what survives to the next run.
 */
#include "output/OutputCommands.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "OutputTestSupport.h"
#include "commands/CommandId.h"
#include "fakes/FakeBrowserControl.h"
#include "fakes/FakeFrameUi.h"
#include "fakes/FakeOutputUi.h"
#include "fakes/FakeResourceFetcher.h"
#include "fakes/FakeTimers.h"
#include "output/FormData.h"
#include "output/Mail.h"
#include "platform/Log.h"
#include "platform/Shell.h"
#include "settings/Options.h"

namespace tavi::output {
namespace {

using commands::CommandId;
using commands::ToInt;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Returns whatever folders the test sets; opening a folder does nothing.
class FolderShell : public platform::Shell {
 public:
  std::string DocumentsFolder() const override { return documents; }
  std::string PicturesFolder() const override { return pictures; }
  void OpenFolder(const std::string&, const std::string&) override {}
  std::string documents, pictures;
};

// Keeps each entry as "area: message", so a test can check that a failure was logged.
class RecordingLog : public platform::Log {
 public:
  void Write(platform::LogLevel, std::string_view area, std::string_view message) override {
    lines.push_back(std::string(area) + ": " + std::string(message));
  }
  std::vector<std::string> lines;
};

// Jobs run at once, on the caller's thread.
class InlineJobs : public BackgroundJobs {
 public:
  // A default stop_token has no stop state, so a job never sees a stop request. started lets a
  // test check that no job ran.
  void Start(std::function<void(std::stop_token)> job) override {
    ++started;
    job(std::stop_token{});
  }
  void StopAll() override { ++stops; }
  int started = 0;
  int stops = 0;
};

// One browser window as PageOf reports it. Changing url later does not reload control.
struct Window {
  std::string url;
  std::string title;
  bool privateWindow = false;
  fakes::FakeBrowserControl control;
};

// Ids of the two open windows; an id of 0 is used further on for no window at all.
constexpr uint64_t kFirst = 1;
constexpr uint64_t kSecond = 2;

class OutputCommandsTest : public ::testing::Test {
 protected:
  // The save, pictures, documents and desktop folders all lie under the temporary folder. Config
  // is made here because the collector's text file and the form file are kept in it.
  OutputCommandsTest() {
    options.defaultDir = dir.File("saved");
    options.imagePath = dir.File("pictures");
    options.formDataKey = std::string(kDefaultFormKeyText);
    shell.documents = dir.File("docs");
    shell.pictures = dir.File("desktop-pictures");
    std::filesystem::create_directories(dir.File("Config"));
    Open(kFirst, "http://www.example.com/dir/page.asp?id=3", "A page");
    Open(kSecond, "http://other.example.org/", "Other");
    // Commands are built last. Their callbacks look windows up on each call, so windows changed
    // later are seen.
    Recreate();
  }

  // A new set of commands over the same files (the next run of the program).
  void Recreate() {
    commands.reset();
    // The int-to-text function makes each message id read "#n", which is why expected messages
    // look like "#789". The Config path ends in "/". The last callback hands out the private
    // session's fetcher only while privateSession is true, and null otherwise.
    commands = std::make_unique<OutputCommands>(OutputCommands::Deps{
        options, shell, frameUi, poster, log, ui, fetcher, jobs, [](int n) { return "#" + std::to_string(n); },
        dir.File("Config") + "/", dir.File("urllist.htm"), dir.File("tmp"),
        [this] { return PageOf(active); }, [this](uint64_t id) { return PageOf(id); },
        [this](uint64_t id) { marked.push_back(id); }, [this](const std::string& t) { status = t; },
        [this](const std::string& a) { opened.push_back(a); }, [this] { ++settingsChanges; },
        [this]() -> ResourceFetcher* { return privateSession ? &privateFetcher : nullptr; }});
  }

  void Open(uint64_t id, const std::string& url, const std::string& title) {
    auto w = std::make_unique<Window>();
    w->url = url;
    w->title = title;
    // The control is loaded once here; tests that later change url only change what PageOf
    // reports.
    w->control.Load(url);
    windows[id] = std::move(w);
  }
  // An unknown id gives nullopt, which is how commands are seen to fail or be disabled for window
  // 99 or an active id of 0. The page points at the control inside the map's Window, whose address
  // stays put because it lives behind a unique_ptr.
  std::optional<OutputPage> PageOf(uint64_t id) {
    auto it = windows.find(id);
    if (it == windows.end()) return std::nullopt;
    return OutputPage{id, it->second->url, it->second->title, &it->second->control, it->second->privateWindow};
  }
  fakes::FakeBrowserControl& Control(uint64_t id = kFirst) { return windows.at(id)->control; }

  // Run acts on the active window with empty arguments; RunFor names the window.
  bool Run(CommandId id) { return commands->Execute(ToInt(id), {}); }
  bool RunFor(CommandId id, uint64_t window = kFirst) { return commands->ExecuteForWindow(ToInt(id), window); }
  // Lets the page answer and the posted steps run, until nothing is left.
  void Settle() {
    // Ten rounds is a fixed bound. Each round may answer a query that posts a step, or run a step
    // that asks a new query, and a longer chain would be left pending.
    for (int i = 0; i < 10; ++i) {
      for (auto& [id, w] : windows) w->control.AnswerQueries();
      poster.RunPosted();
    }
  }

  TempDir dir;
  settings::Options options;
  FolderShell shell;
  fakes::FakeFrameUi frameUi;
  fakes::FakePoster poster;
  RecordingLog log;
  fakes::FakeOutputUi ui;
  fakes::FakeResourceFetcher fetcher;
  fakes::FakeResourceFetcher privateFetcher;  // the private windows' session
  // True offers privateFetcher through the last callback; false makes that callback return null.
  bool privateSession = true;
  InlineJobs jobs;
  std::map<uint64_t, std::unique_ptr<Window>> windows;
  // Set to an id missing from windows, this means no active window.
  uint64_t active = kFirst;
  std::vector<uint64_t> marked;
  std::string status;
  std::vector<std::string> opened;
  int settingsChanges = 0;
  std::unique_ptr<OutputCommands> commands;
};

constexpr const char* kPage =
    "<html><head><link rel=stylesheet href=\"../css/site.css\"></head>"
    "<body background=\"bg.png\"><img src=\"/img/a.gif\"><img src='http://cdn.example.net/b.jpg?v=2'>"
    "<img src=\"missing.gif\"></body></html>";

// The background image holds a NUL byte, so a copy cut short at it would not match.
void ServeResources(fakes::FakeResourceFetcher& fetcher) {
  fetcher.Serve("http://www.example.com/css/site.css", "body{}");
  fetcher.Serve("http://www.example.com/dir/bg.png", std::string("PNG\0bytes", 9));
  fetcher.Serve("http://www.example.com/img/a.gif", "GIF89a");
  fetcher.Serve("http://cdn.example.net/b.jpg?v=2", "JPEG");
}

TEST_F(OutputCommandsTest, QuickSaveWritesThePageBesideItsResourcesAndReportsProgress) {
  Control().SetDocumentHtml(kPage);
  Control().SetImages({"http://www.example.com/img/a.gif", "http://cdn.example.net/b.jpg?v=2"});
  ServeResources(fetcher);
  std::filesystem::create_directories(dir.File("out"));
  // The dialog answer names the saved file, and the command adds ".htm" to it.
  ui.quickSaveAnswer = dir.File("out/page.asp");

  ASSERT_TRUE(Run(CommandId::QuickSave));
  ASSERT_EQ(ui.dialogs.size(), 1u);
  // The dialog starts in the save folder and offers the address's last segment, not the title.
  EXPECT_EQ(ui.dialogs[0].folder, dir.File("saved") + "/");
  EXPECT_EQ(ui.dialogs[0].name, "page.asp");
  Settle();

  // Any other extension than .htm/.html gets ".htm" added; the resources go into "<name>_files".
  const std::string saved = ReadFile(dir.File("out/page.asp.htm"));
  // The saved page starts with a comment holding the folder the page came from.
  EXPECT_EQ(saved.rfind("<!--Download from http://www.example.com/dir/ -->\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("href=\"page.asp_files/site.css\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("background=\"page.asp_files/bg.png\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("src=\"page.asp_files/a.gif\""), std::string::npos) << saved;
  // The query "?v=2" is dropped from the local name.
  EXPECT_NE(saved.find("src=\"page.asp_files/b.jpg\""), std::string::npos) << saved;
  // What could not be fetched keeps the address the page gave it.
  EXPECT_NE(saved.find("src=\"missing.gif\""), std::string::npos) << saved;
  EXPECT_EQ(ReadFile(dir.File("out/page.asp_files/bg.png")), std::string("PNG\0bytes", 9));
  EXPECT_EQ(ReadFile(dir.File("out/page.asp_files/b.jpg")), "JPEG");
  // Every fetch sends the page's address as referrer.
  for (const std::string& referrer : fetcher.Referrers()) EXPECT_EQ(referrer, windows[kFirst]->url);

  ASSERT_EQ(ui.progress.size(), 1u);
  const auto& steps = ui.progress.begin()->second;
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps.back(), (std::pair<std::size_t, std::size_t>{5, 5}));
  // Progress is kept per job id, and that same id is ended exactly once.
  EXPECT_EQ(ui.ended, std::vector<uint64_t>{ui.progress.begin()->first});
  EXPECT_TRUE(marked.empty()) << "only Auto Save marks the tab";
}

TEST_F(OutputCommandsTest, APrivateWindowsPageIsSavedWithItsOwnSessionNeverTheStoredProfiles) {
  // Both fetchers serve the image with different bytes, so the saved copy shows which session
  // fetched it.
  windows[kFirst]->privateWindow = true;
  Control().SetDocumentHtml("<p>private</p><img src=\"/img/a.gif\">");
  const std::string image = "http://www.example.com/img/a.gif";
  fetcher.Serve(image, "STORED");
  privateFetcher.Serve(image, "PRIVATE");
  std::filesystem::create_directories(dir.File("out"));

  // Quick Save, and Auto Save as Quick Save.
  ui.quickSaveAnswer = dir.File("out/page.htm");
  ASSERT_TRUE(Run(CommandId::QuickSave));
  Settle();
  EXPECT_EQ(ReadFile(dir.File("out/page_files/a.gif")), "PRIVATE");
  // Auto Save kind 3 saves the way Quick Save does, but into the save folder.
  options.autoSave = 3;
  ASSERT_TRUE(RunFor(CommandId::AutoSave));
  Settle();
  EXPECT_EQ(ReadFile(dir.File("saved/page_files/a.gif")), "PRIVATE");
  // One request per save, both on the private session.
  EXPECT_EQ(privateFetcher.Requests().size(), 2u);
  EXPECT_TRUE(fetcher.Requests().empty());

  // Without the private session's fetcher the page is saved without fetching
  // anything, never with the stored profile's cookies.
  privateSession = false;
  ui.quickSaveAnswer = dir.File("out/again.htm");
  ASSERT_TRUE(Run(CommandId::QuickSave));
  Settle();
  // The page text is still written even though no image was fetched.
  EXPECT_NE(ReadFile(dir.File("out/again.htm")).find("<p>private</p>"), std::string::npos);
  EXPECT_TRUE(fetcher.Requests().empty());

  // An ordinary window's page still uses the stored profile's fetcher.
  windows[kFirst]->privateWindow = false;
  ui.quickSaveAnswer = dir.File("out/ordinary.htm");
  ASSERT_TRUE(Run(CommandId::QuickSave));
  Settle();
  EXPECT_EQ(ReadFile(dir.File("out/ordinary_files/a.gif")), "STORED");
}

TEST_F(OutputCommandsTest, QuickSaveOfALocalPageIsSaveAsAndACancelledDialogWritesNothing) {
  // A file: page turns Quick Save into Save As, and that dialog appears only once the posted step
  // runs.
  windows[kFirst]->url = "file:///home/u/page.html";
  ASSERT_TRUE(Run(CommandId::QuickSave));
  EXPECT_TRUE(ui.dialogs.empty());
  poster.RunPosted();
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].initial, PageFormat::CompleteHtml) << "the Save As dialog";

  windows[kFirst]->url = "http://www.example.com/x.html";
  // No answer means the dialog was cancelled: no query is sent, no job starts, and the engine
  // saves nothing.
  ui.quickSaveAnswer.reset();
  ASSERT_TRUE(Run(CommandId::QuickSave));
  Settle();
  EXPECT_EQ(Control().PendingQueries(), 0u);
  EXPECT_EQ(jobs.started, 0);
  EXPECT_TRUE(Control().saves.empty());
}

TEST_F(OutputCommandsTest, SaveAsAndSaveHtmlStartWithTheirTypeAndSaveWhatWasChosen) {
  // The third SaveAs has no answer and counts as cancelled.
  ui.saveAsAnswer = OutputUi::SaveAsChoice{dir.File("chosen.htm"), PageFormat::CompleteHtml};
  ASSERT_TRUE(RunFor(CommandId::SaveAs));
  ui.saveAsAnswer = OutputUi::SaveAsChoice{dir.File("chosen.mht"), PageFormat::HtmlOnly};
  ASSERT_TRUE(RunFor(CommandId::SaveHtml));
  ui.saveAsAnswer.reset();
  ASSERT_TRUE(RunFor(CommandId::SaveAs));
  Settle();

  ASSERT_EQ(ui.dialogs.size(), 3u);
  // Save As offers the title as the name, unlike Quick Save's name taken from the address.
  EXPECT_EQ(ui.dialogs[0].name, "A page");
  EXPECT_EQ(ui.dialogs[0].initial, PageFormat::CompleteHtml);
  EXPECT_EQ(ui.dialogs[1].initial, PageFormat::HtmlOnly);
  ASSERT_EQ(Control().saves.size(), 2u) << "the cancelled dialog saves nothing";
  EXPECT_EQ(Control().saves[0].path, dir.File("chosen.htm"));
  EXPECT_EQ(Control().saves[0].format, platform::PageSaveFormat::CompleteHtml);
  // A name ending in ".mht" is an archive whatever type was picked.
  EXPECT_EQ(Control().saves[1].format, platform::PageSaveFormat::SingleFileArchive);
  EXPECT_FALSE(RunFor(CommandId::SaveAs, 99)) << "no such window";
}

TEST_F(OutputCommandsTest, AutoSaveWritesEachKindIntoTheSaveFolderAndMarksTheTab) {
  struct Case {
    int kind;
    std::string file;  // relative to the save folder
    std::optional<platform::PageSaveFormat> engineFormat;
  };
  // Kinds 0, 1 and 4 go through the engine with the title as name, kind 1 as an archive. Kinds 2
  // and 3 are written by the program itself and named from the address, so "page.asp" becomes
  // "page.htm".
  const Case cases[] = {
      {0, "A page.htm", platform::PageSaveFormat::CompleteHtml},
      {1, "A page.mht", platform::PageSaveFormat::SingleFileArchive},
      {2, "page.htm", std::nullopt},
      {3, "page.htm", std::nullopt},
      {4, "A page.htm", platform::PageSaveFormat::HtmlOnly},
  };
  Control().SetDocumentHtml("<p>saved</p><img src=\"/img/a.gif\">");
  fetcher.Serve("http://www.example.com/img/a.gif", "GIF89a");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each kind starts from an empty save folder, so its file is not numbered.
    std::filesystem::remove_all(dir.File("saved"));
    Control().saves.clear();
    marked.clear();
    status.clear();
    options.autoSave = c.kind;

    ASSERT_TRUE(RunFor(CommandId::AutoSave));
    Settle();
    const std::string file = dir.File("saved/" + c.file);
    if (c.engineFormat) {
      ASSERT_EQ(Control().saves.size(), 1u);
      EXPECT_EQ(Control().saves[0].path, file);
      EXPECT_EQ(Control().saves[0].format, *c.engineFormat);
    } else {
      EXPECT_TRUE(Control().saves.empty());
    }
    EXPECT_NE(ReadFile(file).find("<p>saved</p>"), std::string::npos);
    EXPECT_EQ(marked, std::vector<uint64_t>{kFirst});
    // The status is message 789 followed by the save folder.
    EXPECT_EQ(status, "#789 " + dir.File("saved") + "/");
    if (c.kind == 3) {
      EXPECT_EQ(ReadFile(dir.File("saved/page_files/a.gif")), "GIF89a") << "Quick Save copies the images";
    }
  }

  // A second save of the same page never replaces the first.
  ASSERT_TRUE(RunFor(CommandId::TabAutoSave));
  Settle();
  // The last case, kind 4, left "A page.htm" in place, so the tab's Auto Save claims "A
  // page[1].htm".
  EXPECT_TRUE(std::filesystem::exists(dir.File("saved/A page[1].htm")));
}

TEST_F(OutputCommandsTest, AutoSaveBySiteStaysInsideTheSaveFolderWhateverTheTitleSays) {
  options.autoSaveBySite = 1;
  options.autoSave = 0;
  windows[kFirst]->title = "../../escape/..%2F.hidden";
  ASSERT_TRUE(RunFor(CommandId::AutoSave));
  Settle();
  ASSERT_EQ(Control().saves.size(), 1u);
  const std::string path = Control().saves[0].path;
  const std::string site = dir.File("saved/example/");
  EXPECT_EQ(path.rfind(site, 0), 0u) << path;
  // No further "/" after the site folder and no leading "." show the title became one plain name.
  EXPECT_EQ(path.find('/', site.size()), std::string::npos) << path;
  EXPECT_NE(path[site.size()], '.') << path;
  EXPECT_FALSE(std::filesystem::exists(dir.File("escape")));
}

TEST_F(OutputCommandsTest, AFailedAutoSaveLeavesNoFileAndNoMark) {
  options.autoSave = 0;
  // The engine save fails: the command tries once, leaves no file, marks no tab, sets no status,
  // and logs.
  Control().saveFails = true;
  ASSERT_TRUE(RunFor(CommandId::AutoSave));
  Settle();
  ASSERT_EQ(Control().saves.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Control().saves[0].path));
  EXPECT_TRUE(marked.empty());
  EXPECT_TRUE(status.empty());
  ASSERT_FALSE(log.lines.empty());
}

TEST_F(OutputCommandsTest, MailCommandsHandTheirRequestToTheMailProgramAndTellWhenItFails) {
  Control().SetDocumentHtml("<p>mail me</p>");
  std::filesystem::create_directories(dir.File("tmp"));
  ASSERT_TRUE(Run(CommandId::PageByEmail));
  Settle();
  ASSERT_EQ(ui.mailCommands.size(), 1u);
  const std::vector<std::string> attach = ui.mailCommands[0];
  ASSERT_EQ(attach.size(), 3u);
  EXPECT_EQ(attach[0], "xdg-email");
  EXPECT_EQ(attach[1], "--attach");
  // The attachment lies in a "tavi-mail-" folder under the tmp folder given in Deps, and begins
  // with the page's folder as BASE.
  EXPECT_EQ(attach[2].rfind(dir.File("tmp/tavi-mail-"), 0), 0u) << attach[2];
  EXPECT_EQ(ReadFile(attach[2]), "<BASE HREF=\"http://www.example.com/dir/\">\n<p>mail me</p>");

  ASSERT_TRUE(Run(CommandId::LinkByEmail));
  // Link mails take the title plus ".htm" as subject and the address as body.
  EXPECT_EQ(ui.mailCommands[1], LinkByEmailCommand("A page.htm", windows[kFirst]->url));

  // FinishMail reports how the mail program ended: not found shows its own text, and any other
  // failure shows message 135.
  ui.FinishMail(MailRun::NotFound);
  ui.FinishMail(MailRun::Failed);
  ASSERT_EQ(frameUi.boxes.size(), 2u);
  EXPECT_EQ(frameUi.boxes[0].text, kMailClientNotFoundText);
  EXPECT_EQ(frameUi.boxes[1].text, "#135");

  // The attachment is kept while the mail client may read it, and removed at exit.
  EXPECT_TRUE(std::filesystem::exists(attach[2]));
  // Shutdown removes the attachment folders still kept.
  commands->Shutdown();
  EXPECT_FALSE(std::filesystem::exists(attach[2]));
}

TEST_F(OutputCommandsTest, LinksListShowsTheEscapedLinksOfThePageFromTheTemplate) {
  WriteFile(dir.File("urllist.htm"), "<script><!--LINK LIST HERE--></script>");
  Control().SetLinks({{"http://a.example/?q=<b>", "Say \"hi\" </script>"},
                      {"javascript:alert(1)", "run"},
                      {"mailto:x@example.com", ""}});
  // The options hold width, top, left and height separately; the placement comes out as left, top,
  // width, height.
  options.linkListWidth = 300;
  options.linkListTop = 100;
  options.linkListLeft = 40;
  options.linkListHeight = 430;
  ASSERT_TRUE(Run(CommandId::LinksList));
  Settle();
  ASSERT_TRUE(ui.linksListShown);
  EXPECT_EQ(ui.linksListAddress, windows[kFirst]->url);
  EXPECT_EQ(ui.linksListPlacement, (WindowPlacement{40, 100, 300, 430}));
  const std::string& page = ui.linksListPage;
  EXPECT_NE(page.find("\"Say &quot;hi&quot; &lt;/script&gt;\",\"http://a.example/?q=&lt;b&gt;\",1"), std::string::npos)
      << page;
  EXPECT_NE(page.find("\"run\",\"javascript:alert(1)\",0"), std::string::npos) << page;
  EXPECT_NE(page.find("MailtoArray([\r\n\"mailto:x@example.com\",\"mailto:x@example.com\",1"), std::string::npos)
      << page;
  // "<script>" is 8 bytes and "</script>" 9, so the only closing tag after the opening one must be
  // the template's own at the very end; the escaped link texts add none.
  EXPECT_EQ(page.find("</script>", 8), page.size() - 9) << "nothing closes the script early";

  // Without the template the window shows what it had.
  std::filesystem::remove(dir.File("urllist.htm"));
  // Clearing the page shows whether the second run sets it; with the template gone, it stays
  // empty.
  ui.linksListPage.clear();
  ASSERT_TRUE(Run(CommandId::LinksList));
  Settle();
  EXPECT_TRUE(ui.linksListPage.empty());

  commands->LinksListClicked("http://a.example/");
  EXPECT_EQ(opened, std::vector<std::string>{"http://a.example/"});
  // The closed window's placement is stored in the order left, top, width, height: 1 goes to
  // linkListLeft and 4 to linkListHeight.
  commands->LinksListClosed({1, 2, 3, 4});
  EXPECT_EQ(options.linkListLeft, 1);
  EXPECT_EQ(options.linkListHeight, 4);
}

TEST_F(OutputCommandsTest, TheCollectorKeepsItsTextInItsFileAndStoresDroppedPictures) {
  WriteFile(dir.File("Config/SaveText.txt"), "kept\r\n");
  // Text dropped while the collector is closed is appended straight to SaveText.txt, after what it
  // held.
  commands->DropText("before the window", "");
  EXPECT_EQ(ReadFile(dir.File("Config/SaveText.txt")), "kept\r\nbefore the window\r\n\r\n");

  options.collectTop = 400;
  options.collectLeft = 600;
  options.collectWidth = 180;
  options.collectHeight = 140;
  // Opening the collector reads the file into the window and places it from the stored top, left,
  // width and height.
  ASSERT_TRUE(Run(CommandId::SimpleCollector));
  EXPECT_EQ(ui.collectorText, "kept\r\nbefore the window\r\n\r\n");
  EXPECT_EQ(ui.collectorPlacement, (WindowPlacement{600, 400, 180, 140}));
  EXPECT_TRUE(commands->Query(ToInt(CommandId::SimpleCollector)).checked);

  commands->DropText("http://a.example/x", "The link");
  // The last 32 bytes are the new entry: the 18-byte address and the 8-byte title, each with CRLF,
  // and a closing CRLF.
  EXPECT_EQ(ui.collectorText.substr(ui.collectorText.size() - 32), "http://a.example/x\r\nThe link\r\n\r\n");
  // A second toggle of the open window hides it.
  ASSERT_TRUE(Run(CommandId::SimpleCollector));
  EXPECT_FALSE(ui.collectorVisible);
  // Closing writes the window's text back to the file, stores its placement with 6 as the top, and
  // reports one settings change.
  commands->CollectorClosed(ui.collectorText, {5, 6, 7, 8});
  EXPECT_EQ(ReadFile(dir.File("Config/SaveText.txt")), ui.collectorText);
  EXPECT_EQ(options.collectTop, 6);
  EXPECT_EQ(settingsChanges, 1);
  ASSERT_TRUE(Run(CommandId::SimpleCollector));
  EXPECT_TRUE(ui.collectorVisible);

  // Pictures: a cached copy's "[n]" goes; a different picture of that name is numbered.
  WriteFile(dir.File("logo[2].gif"), "first");
  // The file drop is stored at once. The address drop fetches in a posted step, so it is done only
  // after RunPosted, and its different content gets "[1]".
  commands->DropPictureFile(dir.File("logo[2].gif"));
  fetcher.Serve("http://a.example/img/logo.gif?size=2", "second");
  commands->DropPictureAddress("http://a.example/img/logo.gif?size=2", "http://a.example/");
  poster.RunPosted();
  EXPECT_EQ(ReadFile(dir.File("pictures/logo.gif")), "first");
  EXPECT_EQ(ReadFile(dir.File("pictures/logo[1].gif")), "second");
  EXPECT_TRUE(frameUi.boxes.empty());

  // No image folder can be made: the user is told.
  WriteFile(dir.File("blocker"), "");
  options.imagePath = dir.File("blocker/pictures");
  // With "blocker" a plain file the image folder cannot be made, and message 179 is shown.
  commands->DropPictureData("x.png", "data");
  ASSERT_EQ(frameUi.boxes.size(), 1u);
  EXPECT_EQ(frameUi.boxes[0].text, "#179");
}

TEST_F(OutputCommandsTest, SavedFormsAreFilledInAgainNextRunWithoutTheirPasswords) {
  // The third value marks a password field.
  Control().SetTextFields({{"user", "alice", false}, {"pass", "secret", true}, {"city", "Oslo", false}});
  ASSERT_TRUE(Run(CommandId::SaveFormData));
  Settle();
  ASSERT_EQ(frameUi.boxes.size(), 1u);
  // Saving reports message 176. The stored file holds neither the password nor the plain user
  // value, and is owner-only.
  EXPECT_EQ(frameUi.boxes[0].text, "#176");
  const std::string stored = ReadFile(dir.File("Config/FormData.ini"));
  EXPECT_EQ(stored.find("secret"), std::string::npos);
  EXPECT_EQ(stored.find("alice"), std::string::npos) << "values are encoded";
  EXPECT_EQ(testing::ModeOf(dir.File("Config/FormData.ini")), 0600u);

  // A new command set reads the saved form from the file, as a next run would.
  Recreate();
  Control().SetTextFields({{"user", "", false}, {"pass", "typed", true}, {"city", "", false}, {"zip", "0150", false}});
  ASSERT_TRUE(Run(CommandId::FillForm));
  Settle();
  const std::vector<platform::TextFieldInfo> filled = Control().textFields();
  EXPECT_EQ(filled[0].value, "alice");
  EXPECT_EQ(filled[1].value, "typed") << "passwords are left alone";
  EXPECT_EQ(filled[2].value, "Oslo");
  EXPECT_EQ(filled[3].value, "") << "a field the form does not name is emptied";

  // A page without a form of its own takes the general one; saving nothing tells nothing.
  active = kSecond;
  // The second window has no page section, so the general save puts the city into the general
  // form, which the later fill uses.
  Control(kSecond).SetTextFields({{"city", "Bergen", false}});
  ASSERT_TRUE(Run(CommandId::SaveFormDataGeneral));
  Settle();
  Control(kSecond).SetTextFields({{"city", "", false}});
  ASSERT_TRUE(Run(CommandId::FillForm));
  Settle();
  EXPECT_EQ(Control(kSecond).textFields()[0].value, "Bergen");
  Control(kSecond).SetTextFields({});
  frameUi.boxes.clear();
  // Saving with no text fields shows no message.
  ASSERT_TRUE(Run(CommandId::SaveFormData));
  Settle();
  EXPECT_TRUE(frameUi.boxes.empty());
}

TEST_F(OutputCommandsTest, CommandsNeedAnActiveWindowExceptTheCollector) {
  // Id 0 names no window, so the active-page lookup finds nothing.
  active = 0;
  EXPECT_FALSE(commands->Query(ToInt(CommandId::QuickSave)).enabled);
  EXPECT_FALSE(Run(CommandId::LinksList));
  EXPECT_TRUE(commands->Query(ToInt(CommandId::SimpleCollector)).enabled);
  // Auto Save also works as a per-window command, even with no active window, while Quick Save is
  // not offered per window.
  EXPECT_TRUE(commands->QueryForWindow(ToInt(CommandId::AutoSave), kSecond).enabled);
  EXPECT_FALSE(commands->QueryForWindow(ToInt(CommandId::QuickSave), kSecond).enabled) << "not a window command";
}

}  // namespace
}  // namespace tavi::output
