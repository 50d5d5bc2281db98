/*
 * Tests the Organize Groups model on a GroupsFolder whose fixture holds group A (two members and a
 * line that is no member) and group B (one member). The model is built from the folder and the
 * startup group's name, and Open loads the list and selects the first group. Member edits stay in
 * memory until the selection leaves the group or Close is called, and a model destroyed without
 * Close writes nothing. Creating, renaming and deleting groups, and dropping members onto another
 * group, write to the folder at once.
 */
#include <gtest/gtest.h>

#include "FavoritesTestSupport.h"
#include "favorites/OrganizeGroups.h"

using namespace tavi::favorites;
using namespace tavi::favorites::testing;

namespace {

using Members = std::vector<GroupMember>;
using Names = std::vector<std::string>;

class OrganizeGroupsTest : public ::testing::Test {
 protected:
  OrganizeGroupsTest() : folder(dir.File("groups")) {
    folder.Ensure();
    Put(File("A.cgp"), "[TabsetGroup]\r\nblank1=http://a1/\r\nkept junk line\r\nblank2=http://a2/\r\n");
    Put(File("B.cgp"), "[TabsetGroup]\r\nb=http://b/\r\n");
  }
  std::string File(const std::string& name) const { return dir.File("groups/" + name); }

  TempDir dir;
  GroupsFolder folder;
};

TEST_F(OrganizeGroupsTest, OpensOnTheFirstGroupWithTheStartupGroupTicked) {
  // The tick follows the startup name passed in; Open selects the first group and loads its
  // members.
  OrganizeGroupsModel model(folder, "B");
  model.Open();
  EXPECT_EQ(model.groups(), (Names{"A", "B"}));
  EXPECT_FALSE(model.IsTicked(0));
  EXPECT_TRUE(model.IsTicked(1));
  EXPECT_EQ(model.selectedGroup(), 0u);
  EXPECT_EQ(model.members(), (Members{{"blank1", "http://a1/"}, {"blank2", "http://a2/"}}));
  EXPECT_TRUE(model.InsertEnabled());

  // An empty folder leaves no group selected, so inserting is disabled and fails.
  TempDir empty;
  GroupsFolder none(empty.path());
  OrganizeGroupsModel nothing(none, "");
  nothing.Open();
  EXPECT_FALSE(nothing.selectedGroup());
  EXPECT_FALSE(nothing.InsertEnabled());
  EXPECT_FALSE(nothing.Insert({"n", "http://x/", false}));
}

TEST_F(OrganizeGroupsTest, TicksAtMostOneStartupGroup) {
  OrganizeGroupsModel model(folder, "A");
  model.Open();
  // Ticking another group moves the single tick to it, and ticking the ticked group clears it;
  // Close returns the startup group in effect.
  model.ToggleTick(1);
  EXPECT_EQ(model.startGroup(), "B");
  EXPECT_FALSE(model.IsTicked(0));
  model.ToggleTick(1);
  EXPECT_EQ(model.startGroup(), "");
  EXPECT_EQ(model.Close(), "");
}

TEST_F(OrganizeGroupsTest, EditsMembersAndSavesOnlyOnClose) {
  OrganizeGroupsModel model(folder, "");
  model.Open();
  const std::string before = Get(File("A.cgp"));

  model.SelectMember(1);
  // Insert places the member before the selected one and trims the address. A blank name takes the
  // first free blankN: blank1 and blank2 are taken, so it becomes blank3.
  ASSERT_TRUE(model.Insert({"  ", " http://new/", false}));  // before the selected member, blank name
  EXPECT_EQ(model.members()[1], (GroupMember{"blank3", "http://new/"}));
  // UpdateDialog is filled from the selected member, which is now the inserted one.
  ASSERT_TRUE(model.UpdateDialog());
  EXPECT_EQ(model.UpdateDialog()->url, "http://new/");
  // Update normalizes the name as the group file does: trimmed, with "=" becoming "_".
  ASSERT_TRUE(model.Update({" x=y ", "http://upd/", false}));
  EXPECT_EQ(model.members()[1], (GroupMember{"x_y", "http://upd/"}));
  // Moving a member carries the selection with it.
  model.MoveMember(-1);
  EXPECT_EQ(model.selectedMember(), 0u);
  model.MoveMember(-1);  // at the top: nothing
  EXPECT_EQ(model.members(),
            (Members{{"x_y", "http://upd/"}, {"blank1", "http://a1/"}, {"blank2", "http://a2/"}}));
  model.SelectMember(2);
  model.DeleteMember();
  EXPECT_EQ(model.members().size(), 2u);
  EXPECT_EQ(Get(File("A.cgp")), before);  // nothing written yet

  bool saved = false;
  // Close saves the edited group and reports that through the flag; the kept line that is no
  // member is written back as well.
  model.Close(&saved);
  EXPECT_TRUE(saved);
  const auto read = ReadGroupFile(File("A.cgp"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->members, (Members{{"x_y", "http://upd/"}, {"blank1", "http://a1/"}}));
  EXPECT_EQ(read->otherLines, (std::vector<std::string>{"kept junk line"}));
}

TEST_F(OrganizeGroupsTest, SwitchingGroupsSavesOnlyAnEditedGroup) {
  // A group that is only selected is never rewritten, so this hand-made spacing must survive; B is
  // saved when the selection leaves it after a delete.
  Put(File("A.cgp"), "[TabsetGroup]\r\n blank1 = http://a1/ \r\n");  // hand-made spacing
  const std::string handMade = Get(File("A.cgp"));
  OrganizeGroupsModel model(folder, "");
  model.Open();
  model.SelectGroup(1);
  EXPECT_EQ(Get(File("A.cgp")), handMade);  // untouched: not edited
  model.SelectMember(0);
  model.DeleteMember();
  model.SelectGroup(0);  // B was edited: saved now
  EXPECT_TRUE(ReadGroupFile(File("B.cgp"))->members.empty());
}

TEST_F(OrganizeGroupsTest, EscapeKeepsNothingOfTheShownGroupOrTheStartupGroup) {
  const std::string before = Get(File("A.cgp"));
  {
    // Deletes and the tick change stay in memory only, so A.cgp must match byte for byte after the
    // model is destroyed without Close.
    OrganizeGroupsModel model(folder, "A");
    model.Open();
    model.DeleteMember();
    model.SelectMember(0);
    model.DeleteMember();
    model.ToggleTick(1);
  }  // closed with Esc: no Close
  EXPECT_EQ(Get(File("A.cgp")), before);
}

TEST_F(OrganizeGroupsTest, NewRenameAndDeleteGroups) {
  Put(File("new group.cgp"), "");
  OrganizeGroupsModel model(folder, "A");
  model.Open();
  // "new group" is taken without regard to case.
  const std::size_t added = model.NewGroup();
  // "new group" is taken when compared without regard to case, so the new group is numbered; its
  // file is created and it becomes the selected group.
  EXPECT_EQ(model.groups()[added], "New Group (1)");
  EXPECT_EQ(model.selectedGroup(), added);
  EXPECT_TRUE(Exists(File("New Group (1).cgp")));

  EXPECT_FALSE(model.RenameGroup(0, "B"));     // onto an existing group
  EXPECT_FALSE(model.RenameGroup(0, "   "));
  EXPECT_EQ(model.groups()[0], "A");
  // The name is trimmed, and renaming the startup group carries the tick to the new name.
  ASSERT_TRUE(model.RenameGroup(0, "  Home  "));
  EXPECT_EQ(model.groups()[0], "Home");
  EXPECT_EQ(model.startGroup(), "Home");  // the startup group follows
  EXPECT_TRUE(Exists(File("Home.cgp")));
  // The list keeps "a/b" as typed, while its file name turns "/" into "-"; the renamed group still
  // holds A's two members.
  ASSERT_TRUE(model.RenameGroup(0, "a/b"));  // the name as typed; a safe file
  EXPECT_EQ(model.groups()[0], "a/b");
  EXPECT_TRUE(Exists(File("a-b.cgp")));
  EXPECT_EQ(folder.Addresses(model.startGroup()).size(), 2u);

  model.SelectGroup(0);
  // Deleting the selected startup group clears the tick, the selection and the members; with
  // nothing selected, a second delete fails.
  ASSERT_TRUE(model.DeleteSelectedGroup());
  EXPECT_FALSE(Exists(File("a-b.cgp")));
  EXPECT_EQ(model.startGroup(), "");
  EXPECT_FALSE(model.selectedGroup());
  EXPECT_TRUE(model.members().empty());
  EXPECT_FALSE(model.DeleteSelectedGroup());
}

TEST_F(OrganizeGroupsTest, DraggingAMemberOntoAnotherGroup) {
  OrganizeGroupsModel model(folder, "");
  model.Open();
  // DropMember takes a member index and a target group index: copying leaves A as it was, a drop
  // onto the shown group fails, and a move takes the member out of A.
  ASSERT_TRUE(model.DropMember(0, 1, /*copy=*/true));
  EXPECT_EQ(model.members().size(), 2u);
  EXPECT_FALSE(model.DropMember(0, 0, false));  // onto the shown group
  ASSERT_TRUE(model.DropMember(1, 1, false));
  EXPECT_EQ(model.members(), (Members{{"blank1", "http://a1/"}}));
  // B is written at the drop, while A's loss of a member is written only on Close.
  EXPECT_EQ(folder.Read("B")->members,
            (Members{{"b", "http://b/"}, {"blank1", "http://a1/"}, {"blank2", "http://a2/"}}));
  model.Close();
  EXPECT_EQ(folder.Read("A")->members, (Members{{"blank1", "http://a1/"}}));
}

TEST(GroupUrlDialog, OkNeedsAnAddressAndARequiredName) {
  struct Case {
    GroupUrlDialogModel model;
    bool ok;
  } cases[] = {
      {{"", "http://a/", false}, true},  {{"", "   ", false}, false}, {{"", "http://a/", true}, false},
      {{" n", "http://a/", true}, true}, {{"n", "", true}, false},
  };
  // OK needs a non-blank address, and a non-blank name only when the third field asks for one.
  for (const Case& c : cases) EXPECT_EQ(c.model.OkEnabled(), c.ok) << c.model.name << "|" << c.model.url;
}

}  // namespace
