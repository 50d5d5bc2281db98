/*
 * Tests group files and the folder that holds them. Parsing and rewriting cover the one
 * TabsetGroup section while keeping all other text. Members are named after their tab positions,
 * and the numbered group menus map command ids back to group names. A GroupsFolder fixture over a
 * temporary "groups" folder checks that group names never reach outside it and that oversized
 * files are neither read nor rewritten.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FavoritesTestSupport.h"
#include "favorites/GroupFile.h"

using namespace tavi::favorites;
using namespace tavi::favorites::testing;

namespace {

using Members = std::vector<GroupMember>;

TEST(GroupFile, ParsesTheSectionAndKeepsJunk) {
  // The header matches without regard to case and only the first such section counts; names and
  // addresses are trimmed, blank lines dropped, and lines without "=" kept as other lines.
  const std::string text =
      "junk before\r\n"
      "[Other]\r\nblank1=http://other/\r\n"
      "[tabsetgroup]\r\n"
      " blank1 = http://a/ \r\n"
      "no equals sign\r\n"
      "\r\n"
      "x=http://b/?q=1\r\n"
      "=http://nameless/\r\n"
      "[TabsetGroup]\r\nblank9=http://second-section/\r\n";
  const GroupSection s = ParseGroupSection(text);
  EXPECT_EQ(s.members, (Members{{"blank1", "http://a/"}, {"x", "http://b/?q=1"}, {"", "http://nameless/"}}));
  EXPECT_EQ(s.otherLines, (std::vector<std::string>{"no equals sign"}));
  EXPECT_EQ(ParseGroupSection(""), GroupSection{});
  // The length 15 is passed so the leading NUL stays in the string; this unreadable text with an
  // unclosed header yields an empty section.
  EXPECT_EQ(ParseGroupSection(std::string("\0\xff[TabsetGroup\n", 15)), GroupSection{});
}

TEST(GroupFile, ReplacingTheSectionRoundTrips) {
  // The text around the section, [Tail] included, must survive byte for byte with its LF line
  // ends.
  const std::string text = "; mine\n[Other]\nk=v\n[TabsetGroup]\nold=http://old/\njunk\n[Tail]\nt=1\n";
  GroupSection s;
  // Members to write: a duplicate that differs only in case, a name holding "=", and a name and an
  // address holding line breaks.
  s.members = {{"blank1", "http://a/"}, {"Blank1", "http://a2/"}, {"a=b", "http://b/"}, {"two\nlines", "x\r\ny"}};
  s.otherLines = {"junk"};
  const std::string written = ReplaceGroupSection(text, s);
  // In a name "=" becomes "_", and each CR or LF becomes a space, so the address "x\r\ny" is
  // written as "x  y".
  EXPECT_EQ(written,
            "; mine\n[Other]\nk=v\n[TabsetGroup]\n"
            "blank1=http://a2/\n"  // a name equal without regard to case replaces in place
            "a_b=http://b/\n"
            "two lines=x  y\n"
            "junk\n"
            "[Tail]\nt=1\n");
  // Reading back must give the normalized members, so NormalizeMembers follows the same rules as
  // the writer.
  EXPECT_EQ(ParseGroupSection(written).members, NormalizeMembers(s.members));
  EXPECT_EQ(ParseGroupSection(written).otherLines, s.otherLines);

  // Added when missing (CR LF for a new text); an emptied section keeps its
  // header, so a later section of that name does not take its place.
  EXPECT_EQ(ReplaceGroupSection("", {{{"blank1", "u"}}, {}}), "[TabsetGroup]\r\nblank1=u\r\n");
  EXPECT_EQ(ReplaceGroupSection("[A]\nx=1\n[TabsetGroup]\nb=u\n[TabsetGroup]\nc=v\n", {}),
            "[A]\nx=1\n[TabsetGroup]\n[TabsetGroup]\nc=v\n");
  // Empty text with no members stays empty; a header with no line end gets CR LF before the new
  // member.
  EXPECT_EQ(ReplaceGroupSection("", {}), "");
  EXPECT_EQ(ReplaceGroupSection("[TabsetGroup]", {{{"b", "u"}}, {}}), "[TabsetGroup]\r\nb=u\r\n");
}

TEST(GroupFile, SavingWindowsNamesMembersByTabPosition) {
  const std::vector<OpenPage> pages = {
      {"http://1/", "One", true}, {"", "", false}, {"http://3/", "Three", true}, {"http://4/", "Four", true}};
  // Members are named blankN after their 1-based tab position; the empty second tab is skipped but
  // still counted, so the next one is blank3.
  EXPECT_EQ(MembersFromPages(pages), (Members{{"blank1", "http://1/"}, {"blank3", "http://3/"}, {"blank4", "http://4/"}}));
  // ".cgp" is added unless it is already there in lower case, so "x.CGP" gets a second suffix.
  EXPECT_EQ(GroupPathFromDialog("/home/u/x"), "/home/u/x.cgp");
  EXPECT_EQ(GroupPathFromDialog("/home/u/x.cgp"), "/home/u/x.cgp");
  EXPECT_EQ(GroupPathFromDialog("/home/u/x.CGP"), "/home/u/x.CGP.cgp");
  // The lowest free blankN is chosen, with names compared without regard to case: blank1 and
  // BLANK2 are taken, so the answer is blank3.
  EXPECT_EQ(BlankMemberName({{"blank1", ""}, {"BLANK2", ""}, {"blank4", ""}}), "blank3");
  EXPECT_EQ(BlankMemberName({}), "blank1");
}

TEST(GroupFile, Menus) {
  // With no groups, the groups menu is empty, while the add menu holds a single disabled "Empty"
  // item with id 0.
  EXPECT_TRUE(GroupsMenuItems({}).empty());
  EXPECT_EQ(AddToGroupMenuItems({}), (std::vector<GroupMenuItem>{{0, "Empty", false}}));
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("g" + std::to_string(i));
  names[2] = "My Pages";
  const auto groups = GroupsMenuItems(names);
  // Only 255 of the 300 names are listed. Ids run consecutively from 24577, so index 2 is 24579
  // and the last is 24577 + 254 = 24831; labels count from 1.
  ASSERT_EQ(groups.size(), 255u);
  EXPECT_EQ(groups[2], (GroupMenuItem{24579, "3. My Pages", true}));
  EXPECT_EQ(groups.back().id, 24831);
  const auto add = AddToGroupMenuItems(names);
  ASSERT_EQ(add.size(), 255u);
  EXPECT_EQ(add[0], (GroupMenuItem{24833, "1. g0", true}));
  // Both id ranges map back to a name: 24835 is 24833 + 2, so also "My Pages". 24832 lies between
  // the ranges, and 24578 is index 1 while only one name exists.
  EXPECT_EQ(GroupOfCommand(names, 24579), "My Pages");
  EXPECT_EQ(GroupOfCommand(names, 24835), "My Pages");
  EXPECT_FALSE(GroupOfCommand(names, 24832));
  EXPECT_FALSE(GroupOfCommand({"a"}, 24578));
}

class GroupsFolderTest : public ::testing::Test {
 protected:
  // Ensure creates the groups folder so every test starts with it in place.
  GroupsFolderTest() : groups(dir.File("groups")) { groups.Ensure(); }
  std::string File(const std::string& name) const { return dir.File("groups/" + name); }
  TempDir dir;
  GroupsFolder groups;
};

TEST_F(GroupsFolderTest, ListsOpensAndAddsPages) {
  Put(File("b.cgp"), "[TabsetGroup]\r\nblank1=http://1/\r\nline without equals\r\nblank2= http://2/\r\n");
  Put(File("A.cgp"), "");
  Put(File(".hidden.cgp"), "");
  Put(File("notes.txt"), "");
  std::filesystem::create_directories(File("dir.cgp"));
  // Only regular ".cgp" files not starting with a dot are listed, without the suffix; the folder
  // named "dir.cgp" and notes.txt are left out.
  EXPECT_EQ(groups.Names(), (std::vector<std::string>{"A", "b"}));

  // Addresses are trimmed and the line without "=" is skipped; an empty, missing or unnamed group
  // gives no addresses.
  EXPECT_EQ(groups.Addresses("b"), (std::vector<std::string>{"http://1/", "http://2/"}));
  EXPECT_TRUE(groups.Addresses("A").empty());
  EXPECT_TRUE(groups.Addresses("missing").empty());
  EXPECT_TRUE(groups.Addresses("").empty());

  // Adding the same title twice leaves one member with the later address.
  ASSERT_TRUE(groups.AddPage("A", " a=b ", "  http://x/"));
  ASSERT_TRUE(groups.AddPage("A", "A=B", "http://y/"));
  EXPECT_EQ(groups.Read("A")->members, (Members{{"a_b", "http://y/"}}));
  EXPECT_FALSE(groups.AddPage("A", "  ", "http://z/"));
}

TEST_F(GroupsFolderTest, GroupNamesNeverWriteOutsideTheFolder) {
  // Each hostile name must map to a file directly inside the groups folder, be creatable and
  // writable, and open again under the same name.
  const std::string hostile[] = {"../escape", "/etc/passwd", "..", ".hidden", "a\nb", "sub/../../x"};
  for (const std::string& name : hostile) {
    const std::string file = groups.FileOf(name);
    ASSERT_FALSE(file.empty()) << name;
    EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::path(groups.path()).parent_path()) << name;
    ASSERT_TRUE(groups.Create(name)) << name;
    ASSERT_TRUE(groups.AddPage(name, "p", "http://p/")) << name;
    // The name typed and the name listed open the same group.
    EXPECT_EQ(groups.Addresses(name), (std::vector<std::string>{"http://p/"})) << name;
  }
  // Nothing may appear beside "groups" in the temp dir, and the six names must give six distinct
  // files that each open their one page.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "groups");  // nothing beside the folder
  for (const std::string& listed : groups.Names()) EXPECT_EQ(groups.Addresses(listed).size(), 1u) << listed;
  EXPECT_EQ(groups.Names().size(), 6u);
  EXPECT_TRUE(groups.FileOf("").empty());
  EXPECT_FALSE(groups.Create(""));
}

TEST_F(GroupsFolderTest, RenameAndRemoveNeverReplace) {
  ASSERT_TRUE(groups.Create("one"));
  // AddPage also creates a group that does not exist yet, so "two" exists from here on.
  ASSERT_TRUE(groups.AddPage("two", "p", "http://two/"));
  EXPECT_FALSE(groups.Create("one"));
  EXPECT_FALSE(groups.Rename("one", "two"));  // onto an existing group
  EXPECT_EQ(groups.Addresses("two"), (std::vector<std::string>{"http://two/"}));
  ASSERT_TRUE(groups.Rename("one", "three"));
  EXPECT_EQ(groups.Names(), (std::vector<std::string>{"three", "two"}));
  EXPECT_TRUE(groups.Remove("three"));
  EXPECT_FALSE(groups.Remove("three"));
}

TEST_F(GroupsFolderTest, WritesKeepOtherSectionsAndNeverCutAFile) {
  // Write replaces only the TabsetGroup section; [Mine] and the LF line ends stay unchanged.
  Put(File("g.cgp"), "[Mine]\nx=1\n[TabsetGroup]\nblank1=http://1/\n");
  ASSERT_TRUE(groups.Write("g", {{{"blank1", "http://new/"}}, {}}));
  EXPECT_EQ(Get(File("g.cgp")), "[Mine]\nx=1\n[TabsetGroup]\nblank1=http://new/\n");

  // A file larger than kMaxGroupFileBytes is refused by Read, Addresses, Write and AddPage alike,
  // and its size stays the same afterwards.
  const std::string big = "[TabsetGroup]\nblank1=http://1/\n" + std::string(kMaxGroupFileBytes, 'x') + "\nblank2=u\n";
  Put(File("big.cgp"), big);
  EXPECT_FALSE(groups.Read("big"));
  EXPECT_TRUE(groups.Addresses("big").empty());
  EXPECT_FALSE(groups.Write("big", {}));
  EXPECT_FALSE(groups.AddPage("big", "p", "u"));
  EXPECT_EQ(Get(File("big.cgp")).size(), big.size());
}

}  // namespace
