/*
 * Tests the utility list dialog model. SetFields fills the edit fields, and Add and Modify check
 * and trim them. Select loads a row back into the fields. Move, Rename, SetStartWith,
 * ProgramChosen and Delete edit the rows that Ok returns.
 */
#include <gtest/gtest.h>

#include "system/UtilityManagerDialog.h"

namespace tavi::system {
namespace {

using Fields = UtilityManagerDialogModel::Fields;

TEST(UtilityManagerDialog, AddAndModifyNeedACommandAndNameEntriesByIt) {
  UtilityManagerDialogModel m({{"A", "a", false, false, std::nullopt}});
  m.SetFields(Fields{"Name", "  ", true, false});
  EXPECT_FALSE(m.Add());
  m.SetFields(Fields{" ", " /usr/bin/b -x ", true, false});
  ASSERT_TRUE(m.Add());
  // A blank name takes the trimmed command, so " /usr/bin/b -x " fills both name and command with
  // "/usr/bin/b -x".
  EXPECT_EQ(m.Rows()[1], (Utility{"/usr/bin/b -x", "/usr/bin/b -x", true, false, std::nullopt}));
  EXPECT_EQ(m.CurrentFields().command, "");  // cleared after Add

  m.Select(0);
  EXPECT_EQ(m.CurrentFields().name, "A");
  m.SetFields(Fields{"A2", "a2\r\nmore", false, true});
  ASSERT_TRUE(m.Modify());
  // Each line-break character in the command becomes a space, so "a2\r\nmore" is stored as "a2
  // more" with two spaces.
  EXPECT_EQ(m.Rows()[0], (Utility{"A2", "a2  more", false, true, std::nullopt}));
}

TEST(UtilityManagerDialog, RowsMoveKeepTheirProcessAndAreRenamed) {
  const platform::ProcessHandle started{77, 5};
  UtilityManagerDialogModel m({{"A", "a", true, true, started}, {"B", "b", false, false, std::nullopt}});
  m.Select(0);
  ASSERT_TRUE(m.Move(+1));
  EXPECT_EQ(m.Selected(), 1);
  EXPECT_FALSE(m.Move(+1));
  m.SetFields(Fields{"A", "a --changed", true, true});
  ASSERT_TRUE(m.Modify());
  EXPECT_EQ(m.Rows()[1].started, started);  // still closed at exit

  EXPECT_TRUE(m.Rename(0, "  Bee "));
  EXPECT_EQ(m.Rows()[0].name, "Bee");
  EXPECT_TRUE(m.Rename(0, "   "));  // a blank name would lose the list when it comes first
  EXPECT_EQ(m.Rows()[0].name, "b");
  EXPECT_TRUE(m.SetStartWith(0, true));
  EXPECT_TRUE(m.Rows()[0].startWith);

  m.ProgramChosen("/opt/my tool/run");
  // A chosen path that contains a space is put in double quotes before it becomes the command.
  EXPECT_EQ(m.CurrentFields().command, "\"/opt/my tool/run\"");
  m.Select(0);
  ASSERT_TRUE(m.Delete());
  EXPECT_EQ(m.Ok().size(), 1u);
  EXPECT_EQ(m.Selected(), -1);
}

}  // namespace
}  // namespace tavi::system
