/*
 * Tests the utility list kept in the ExUtils section. WriteUtilities and ReadUtilities round-trip
 * a list of Utility entries through numbered name, cmds, sta and cls keys, and ParseUtilityCommand
 * splits a command line into program, arguments and working folder without a shell. Doc parses ini
 * text into a document, so each case can start from exact bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/IniDocument.h"
#include "system/Utilities.h"

namespace tavi::system {
namespace {

using settings::IniDocument;
using Args = std::vector<std::string>;

IniDocument Doc(const std::string& text) {
  IniDocument doc;
  doc.Parse(text);
  return doc;
}

TEST(UtilityList, WrittenListReadsBack) {
  const std::vector<Utility> list{{"Editor", "\"/usr/bin/gedit\" --new-window", true, false, std::nullopt},
                                  {"Top", "xterm -e top", false, true, std::nullopt}};
  // The stale entry 3 must be removed when a two-entry list is written, while the Settings section
  // is left untouched.
  IniDocument store = Doc("[ExUtils]\r\nname3=stale\r\ncmds3=stale\r\n[Settings]\r\nx=1\r\n");
  WriteUtilities(list, store);
  EXPECT_EQ(ReadUtilities(Doc(store.Serialize())), list);
  EXPECT_FALSE(store.HasKey(kUtilitiesSection, "cmds3"));
  // The start flag is stored as the text 1 under sta1.
  EXPECT_EQ(store.GetString("ExUtils", "sta1"), "1");

  // An empty list removes the whole section, not just its keys.
  WriteUtilities({}, store);
  EXPECT_EQ(store.FindSection(kUtilitiesSection), nullptr);
  EXPECT_EQ(store.GetString("Settings", "x"), "1");
}

TEST(UtilityList, DamagedSectionsReadAsStored) {
  struct Row {
    std::string text;
    std::vector<Utility> want;
  };
  const Row rows[] = {
      // An empty "name1" means no list, whatever follows.
      {"[ExUtils]\r\nname1=\r\ncmds1=a\r\nname2=b\r\ncmds2=b\r\n", {}},
      // A missing "cls" follows "sta"; a missing "sta" is 0.
      {"[ExUtils]\r\nname1=A\r\ncmds1=a\r\nsta1=1\r\nNAME2=B\r\nCMDS2=b\r\ncls2=1\r\n",
       {{"A", "a", true, true, std::nullopt}, {"B", "b", false, true, std::nullopt}}},
      // An empty command ends the list.
      {"[ExUtils]\r\nname1=A\r\ncmds1=a\r\nname2=B\r\ncmds2=\r\nname3=C\r\ncmds3=c\r\n",
       {{"A", "a", false, false, std::nullopt}}},
      {"[ExUtils]\r\nname1=A\r\ncmds1=a\tb\r\ncmds01=zero\r\n", {{"A", "a b", false, false, std::nullopt}}},
  };
  // The upper-case NAME2 row shows that keys match regardless of case; in the last row the tab in
  // cmds1 reads back as a space and cmds01 does not replace cmds1.
  for (const Row& row : rows) EXPECT_EQ(ReadUtilities(Doc(row.text)), row.want) << row.text;
}

TEST(UtilityList, TextsStayOnTheirLineAndTheFirstNameIsNeverEmpty) {
  IniDocument store = Doc("[Settings]\r\nDefaultProxy=mine:1\r\n");
  // The first entry has an empty name and a command containing line breaks and section text; the
  // second has a command of blanks only.
  WriteUtilities({{"", "run\r\n[Settings]\r\nDefaultProxy=evil:1", false, false, std::nullopt},
                  {"blank command", "   ", false, false, std::nullopt},
                  {"B", "b", false, false, std::nullopt}},
                 store);
  const IniDocument reread = Doc(store.Serialize());
  // The line breaks do not open a new Settings section in the written text, so DefaultProxy keeps
  // its value.
  EXPECT_EQ(reread.GetString("Settings", "DefaultProxy"), "mine:1");
  const auto list = ReadUtilities(reread);
  // Only two entries read back, the first one and B; the entry with the blank command does not
  // survive.
  ASSERT_EQ(list.size(), 2u);
  // An empty first name is replaced by the command text, so name1 is never empty and the list is
  // not read as absent.
  EXPECT_EQ(list[0].name, list[0].command);
  EXPECT_EQ(list[1].name, "B");
}

TEST(UtilityCommandLine, ParsedWithoutAShell) {
  struct Row {
    std::string command;
    CommandLineError error;
    std::string program;
    Args arguments;
    std::string folder;
  };
  // When the program is given as a path, the working folder is its folder with a trailing slash,
  // and it is empty for a bare name; quotes group text and are removed, and shell characters stay
  // plain arguments.
  const Row rows[] = {
      {"\"/opt/my tools/x\" -a", CommandLineError::None, "/opt/my tools/x", {"-a"}, "/opt/my tools/"},
      {"/usr/bin/xterm", CommandLineError::None, "/usr/bin/xterm", {}, "/usr/bin/"},
      {"xterm", CommandLineError::None, "xterm", {}, ""},
      {"  xterm   -e  top ", CommandLineError::None, "xterm", {"-e", "top"}, ""},
      {"gimp \"/home/me/a b.png\" x\"y z\"", CommandLineError::None, "gimp", {"/home/me/a b.png", "xy z"}, ""},
      {"sh -c 'rm -rf ~'; reboot", CommandLineError::None, "sh", {"-c", "'rm", "-rf", "~';", "reboot"}, ""},
      {"app $(id) `id` | cat > /tmp/x", CommandLineError::None, "app", {"$(id)", "`id`", "|", "cat", ">", "/tmp/x"}, ""},
      {"app \"\"", CommandLineError::None, "app", {""}, ""},
      {"\"/opt/x", CommandLineError::UnbalancedQuote, "", {}, ""},
      {"app \"a b", CommandLineError::UnbalancedQuote, "", {}, ""},
      {"", CommandLineError::Empty, "", {}, ""},
      {" \t ", CommandLineError::Empty, "", {}, ""},
      {"\"\" -a", CommandLineError::NoProgram, "", {}, ""},
      {"\"  \"", CommandLineError::NoProgram, "", {}, ""},
  };
  for (const Row& row : rows) {
    const ParsedCommand parsed = ParseUtilityCommand(row.command);
    EXPECT_EQ(parsed.error, row.error) << row.command;
    // On a parse error the request fields are not checked.
    if (row.error != CommandLineError::None) continue;
    EXPECT_EQ(parsed.request.program, row.program) << row.command;
    EXPECT_EQ(parsed.request.arguments, row.arguments) << row.command;
    EXPECT_EQ(parsed.request.workingFolder, row.folder) << row.command;
  }
}

}  // namespace
}  // namespace tavi::system
