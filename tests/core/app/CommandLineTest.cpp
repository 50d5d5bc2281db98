/*
 * Checks ParseCommandLine and the helpers that place the program's files. ChooseProgramFolder
 * picks the folder by precedence, AppPaths derives every file from it, and the desktop-entry
 * helpers build the entry path, its quoted Exec line and the icon targets. Each test compares
 * plain returned values, with no files touched.
 */
#include <gtest/gtest.h>

#include "app/AppPaths.h"
#include "app/CommandLine.h"

using namespace tavi::app;

TEST(CommandLine, ParsesArgumentsAndFlags) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> argument;
    bool embedding, reg, unreg;
  };
  // The rows show these rules. Only the first plain token is the argument. "-" and "/" prefixes
  // and letter case are both accepted for server flags, but a path like "/home/u/page.html" is not
  // taken as a flag. A server flag counts only as the last token. "--" makes the next token an
  // argument even if it starts with a dash.
  const Case cases[] = {
      {{}, std::nullopt, false, false, false},
      {{"http://a/"}, "http://a/", false, false, false},
      {{"/home/u/page.html"}, "/home/u/page.html", false, false, false},  // a path, not a flag
      {{"a", "b"}, "a", false, false, false},
      {{"-Embedding"}, std::nullopt, true, false, false},
      {{"/automation"}, std::nullopt, true, false, false},
      {{"/RegServer"}, std::nullopt, false, true, false},
      {{"-regserver"}, std::nullopt, false, true, false},
      {{"-RegServer", "x"}, "x", false, false, false},  // only as the last token
      {{"-UnregServer"}, std::nullopt, false, false, true},
      {{"--unknown", "http://b/"}, "http://b/", false, false, false},
      {{"--", "-dash.html"}, "-dash.html", false, false, false},
  };
  for (const Case& c : cases) {
    CommandLine cl = ParseCommandLine(c.args);
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(cl.argument, c.argument);
    EXPECT_EQ(cl.embedding, c.embedding);
    EXPECT_EQ(cl.regServer, c.reg);
    EXPECT_EQ(cl.unregServer, c.unreg);
  }
}

TEST(CommandLine, OptionsWithValues) {
  // Options with a value take the next token, so the quoted request text, including its commas,
  // arrives unchanged.
  CommandLine cl = ParseCommandLine({"--home", "/tmp/h", "--dde-request", "\"http://x/\",,0", "--dde-topic", "T"});
  EXPECT_EQ(cl.home, "/tmp/h");
  EXPECT_EQ(cl.ddeRequest, "\"http://x/\",,0");
  EXPECT_EQ(cl.ddeTopic, "T");
  EXPECT_FALSE(cl.argument);
  // "-x" is an unknown option and is skipped. Later plain tokens, and anything after "--", go to
  // moreArguments in order.
  CommandLine several = ParseCommandLine({"http://a/", "-x", "http://b/", "--", "-c"});
  EXPECT_EQ(several.argument, "http://a/");
  EXPECT_EQ(several.moreArguments, (std::vector<std::string>{"http://b/", "-c"}));
  // An option with no value left stays unset and adds exactly one error.
  CommandLine missing = ParseCommandLine({"--home"});
  EXPECT_FALSE(missing.home);
  EXPECT_EQ(missing.errors.size(), 1u);
  // The value can also follow "=" in the same token.
  EXPECT_EQ(ParseCommandLine({"--home=/x"}).home, "/x");
}

// Precedence, from the asserts: homeOption, then homeEnv, then a writable executable folder, then
// an absolute XDG_CONFIG_HOME plus "tavi", then ~/.config/tavi. Only the config folders count as
// installed and need seeding.
TEST(ProgramFolder, ChoosesByPrecedence) {
  ProgramFolderInputs in;
  in.executableFolder = "/opt/tavi";
  in.userHome = "/home/u";
  // Not writable, no XDG variable: ~/.config/tavi, seeded.
  auto c = ChooseProgramFolder(in);
  EXPECT_EQ(c.folder, "/home/u/.config/tavi/");
  EXPECT_TRUE(c.installed);
  EXPECT_TRUE(c.needsSeeding);
  in.xdgConfigHome = "relative/dir";  // ignored: XDG paths must be absolute
  EXPECT_EQ(ChooseProgramFolder(in).folder, "/home/u/.config/tavi/");
  in.xdgConfigHome = "/cfg";
  EXPECT_EQ(ChooseProgramFolder(in).folder, "/cfg/tavi/");
  in.executableFolderWritable = true;
  EXPECT_EQ(ChooseProgramFolder(in).folder, "/opt/tavi/");
  EXPECT_FALSE(ChooseProgramFolder(in).installed);
  in.homeEnv = "/env/home";
  EXPECT_EQ(ChooseProgramFolder(in).folder, "/env/home/");
  in.homeOption = "/opt/home/";
  EXPECT_EQ(ChooseProgramFolder(in).folder, "/opt/home/");
}

TEST(ProgramFolder, DerivesEveryPath) {
  // A missing trailing slash is added. Every other path is joined under "/p/".
  AppPaths p = AppPaths::FromProgramFolder("/p");
  EXPECT_EQ(p.programFolder, "/p/");
  EXPECT_EQ(p.settingsFile, "/p/Config/vorn.ini");
  EXPECT_EQ(p.filterFile, "/p/Config/urlfilter.ini");
  EXPECT_EQ(p.quickSearchFile, "/p/Config/QuickSearch.ini");
  EXPECT_EQ(p.languageFolder, "/p/Language/");
  EXPECT_EQ(p.skinFolder, "/p/skin/");
  EXPECT_EQ(p.groupsFolder, "/p/groups/");
  EXPECT_EQ(p.linkListTemplate, "/p/urllist.htm");
}

#include "app/DesktopEntry.h"

TEST(DesktopEntry, PathAndQuotedExec) {
  EXPECT_EQ(DesktopEntryPath(std::nullopt, "/home/u"), "/home/u/.local/share/applications/tavi.desktop");
  // A data-home folder is used only when it is absolute. "rel" falls back to the home default.
  EXPECT_EQ(DesktopEntryPath(std::string("/data/"), "/home/u"), "/data/applications/tavi.desktop");
  EXPECT_EQ(DesktopEntryPath(std::string("rel"), "/home/u"), "/home/u/.local/share/applications/tavi.desktop");
  EXPECT_EQ(QuoteExecArgument("/usr/bin/tavi"), "/usr/bin/tavi");
  // A space forces quotes. Inside them a dollar or a double quote gets two backslashes before it,
  // and % is doubled.
  EXPECT_EQ(QuoteExecArgument("/opt/my apps/tavi"), "\"/opt/my apps/tavi\"");
  EXPECT_EQ(QuoteExecArgument("/x/$HOME\"a"), "\"/x/\\\\$HOME\\\\\"a\"");
  EXPECT_EQ(QuoteExecArgument("/x/100%"), "\"/x/100%%\"");
  EXPECT_NE(DesktopEntryText("/usr/bin/tavi").find("Exec=/usr/bin/tavi %U\n"), std::string::npos);
  // The entry names the program's own icon, installed into the user's theme folder.
  EXPECT_NE(DesktopEntryText("/usr/bin/tavi").find("\nIcon=tavi\n"), std::string::npos);
  // Each icon target is the user icon folder plus the file's theme path. The last file is the
  // scalable SVG.
  const auto icons = ProgramIconFiles(std::nullopt, "/home/u");
  ASSERT_FALSE(icons.empty());
  EXPECT_EQ(icons.front().target, "/home/u/.local/share/icons/" + icons.front().themePath);
  EXPECT_EQ(icons.back().themePath, "hicolor/scalable/apps/tavi.svg");
}
