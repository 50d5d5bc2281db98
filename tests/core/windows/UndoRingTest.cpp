/*
 * Exercises UndoRing, a ring of sixteen slots (0 to 15) holding at most fifteen closed pages,
 * through pushing, taking the newest or a given slot, building menu items, and saving to and
 * loading from an IniDocument section. Entries() is read newest first throughout, as the Addresses
 * helper and the front/back checks show. Slots are physical positions, so once the ring wraps a
 * slot index and an entry's position differ. Save writes entries oldest first as Url0/Title0
 * upward and drops keys beyond them. Load reads them back in index order, skipping invalid pairs.
 */
#include <gtest/gtest.h>

#include "settings/IniDocument.h"
#include "windows/UndoRing.h"

using tavi::settings::IniDocument;
using tavi::windows::CutUtf8;
using tavi::windows::UndoEntry;
using tavi::windows::UndoMenuItem;
using tavi::windows::UndoRing;

namespace {

// Gives each push a distinct address, so order can be checked by comparing strings.
std::string Url(int i) { return "http://h/" + std::to_string(i); }

// Flattens Entries() into addresses in the same order, which the tests read as newest first.
std::vector<std::string> Addresses(const UndoRing& ring) {
  std::vector<std::string> out;
  for (const UndoEntry& e : ring.Entries()) out.push_back(e.address);
  return out;
}

}  // namespace

TEST(UndoRingTest, TwentyClosesKeepTheLastFifteenAndReopenNewestFirst) {
  UndoRing ring;
  // Twenty pushes with room for fifteen: entries 1 to 5 are dropped, so the oldest one left is 6.
  for (int i = 1; i <= 20; ++i) ring.Push(Url(i), "t" + std::to_string(i));
  EXPECT_EQ(ring.Size(), 15);
  // TakeNewest yields entries until the ring is empty, then a false value, which ends the loop.
  std::vector<std::string> reopened;
  while (auto e = ring.TakeNewest()) reopened.push_back(e->address);
  ASSERT_EQ(reopened.size(), 15u);
  EXPECT_EQ(reopened.front(), Url(20));
  EXPECT_EQ(reopened.back(), Url(6));
  EXPECT_TRUE(ring.Empty());
  EXPECT_FALSE(ring.TakeNewest());
}

TEST(UndoRingTest, BlankAndEmptyAddressesAreNotKept) {
  UndoRing ring;
  // Neither about:blank nor an empty address is stored, whatever the title.
  ring.Push("about:blank", "Blank");
  ring.Push("", "x");
  EXPECT_TRUE(ring.Empty());
}

TEST(UndoRingTest, MenuItemsRunNewestToOldestWithSlotIdsAndCutTitles) {
  UndoRing ring;
  ring.Push(Url(1), "one");
  // A 45-byte title is shown cut to 40 bytes in its menu item.
  ring.Push(Url(2), std::string(45, 'a'));
  ring.Push(Url(3), "three");
  // Menu ids are 25088 plus the slot index, and the list runs newest first.
  EXPECT_EQ(ring.MenuItems(), (std::vector<UndoMenuItem>{
                                  {25088 + 2, "three"}, {25088 + 1, std::string(40, 'a')}, {25088, "one"}}));
  // After wrapping, ids follow the slots, not the positions.
  UndoRing wrapped;
  // t0 to t15 fill slots 0 to 15 and t16 wraps into slot 0. Keeping fifteen drops t0 and t1, so
  // the oldest entry, t2, sits in slot 2.
  for (int i = 0; i < 17; ++i) wrapped.Push(Url(i), "t" + std::to_string(i));
  auto items = wrapped.MenuItems();
  ASSERT_EQ(items.size(), 15u);
  EXPECT_EQ(items.front(), (UndoMenuItem{25088 + 0, "t16"}));
  EXPECT_EQ(items.back(), (UndoMenuItem{25088 + 2, "t2"}));
}

TEST(UndoRingTest, TitlesAreNeverCutInsideACharacter) {
  const std::string e = "\xC3\xA9";  // two bytes
  // 39 bytes plus the two-byte sequence is 41, which would split it at the limit, so the whole
  // sequence goes. In the next case 38 plus 2 is exactly 40 and only the trailing z is cut.
  EXPECT_EQ(CutUtf8(std::string(39, 'a') + e, 40), std::string(39, 'a'));
  EXPECT_EQ(CutUtf8(std::string(38, 'a') + e + "z", 40), std::string(38, 'a') + e);
}

TEST(UndoRingTest, TakingAListItemClosesTheGap) {
  UndoRing ring;
  // Four pushes fill slots 0 to 3 with Url1 to Url4, leaving head, the next slot to fill, at 4.
  for (int i = 1; i <= 4; ++i) ring.Push(Url(i), "t");
  auto taken = ring.TakeSlot(1);  // the second oldest
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->address, Url(2));
  EXPECT_EQ(Addresses(ring), (std::vector<std::string>{Url(4), Url(3), Url(1)}));
  // Url3 and Url4 move down one slot to close the gap, so head falls from 4 to 3 while Url1 stays
  // in slot 0.
  EXPECT_EQ(ring.head(), 3);
  // A slot outside the kept entries gives nothing and changes nothing.
  EXPECT_FALSE(ring.TakeSlot(3));
  // Slot 16 lies past the last slot (15), and -1 lies before the first.
  EXPECT_FALSE(ring.TakeSlot(16));
  EXPECT_FALSE(ring.TakeSlot(-1));
  EXPECT_EQ(ring.Size(), 3);
}

TEST(UndoRingTest, TakingAListItemAcrossTheWrap) {
  UndoRing ring;
  for (int i = 0; i < 18; ++i) ring.Push(Url(i), "t");  // tail 3, head 2
  ASSERT_EQ(ring.tail(), 3);
  // Slot 15 holds t15, the last entry written before the wrap moved t16 and t17 into slots 0 and
  // 1.
  auto taken = ring.TakeSlot(15);  // entry 15
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->address, Url(15));
  // Fourteen entries remain, newest first: 17, 16, then 14 down to the oldest, 3.
  auto a = Addresses(ring);
  EXPECT_EQ(a.size(), 14u);
  EXPECT_EQ(a[0], Url(17));
  EXPECT_EQ(a[1], Url(16));
  EXPECT_EQ(a[2], Url(14));
  EXPECT_EQ(a.back(), Url(3));
}

TEST(UndoRingTest, SaveAndLoadKeepTheEntriesInOrder) {
  UndoRing ring;
  for (int i = 0; i < 18; ++i) ring.Push(Url(i), "t" + std::to_string(i));
  ring.TakeNewest();  // reopened: not saved again
  IniDocument store;
  // A key beyond the entries being saved, which Save has to remove.
  store.PutString("UndoUrl", "Title15", "stale");
  ring.Save(store);
  // The fourteen entries 3 to 16 are written oldest first as indexes 0 to 13.
  EXPECT_EQ(store.GetString("UndoUrl", "Url0"), Url(3));
  EXPECT_EQ(store.GetString("UndoUrl", "Title13"), "t16");
  EXPECT_FALSE(store.HasKey("UndoUrl", "Title14"));
  EXPECT_FALSE(store.HasKey("UndoUrl", "Title15"));

  UndoRing loaded;
  loaded.Load(store);
  // Loading gives back the same entries in the same newest-first order.
  EXPECT_EQ(loaded.Entries(), ring.Entries());
  EXPECT_EQ(loaded.TakeNewest()->address, Url(16));  // the newest saved entry is offered first
}

TEST(UndoRingTest, LoadTakesWhatIsValidFromAGappedOrJunkSection) {
  IniDocument store;
  // Pairs with an empty, missing or over-long address are skipped, and an over-long title is cut.
  // Indexes 99 and -1 are not read. Kept pairs are loaded from the lowest index up, so index 5
  // ends up newest.
  store.Parse(
      "[UndoUrl]\n"
      "Title0=a\nUrl0=http://a/\n"
      "Title1=\nUrl1=\n"  // gap
      "Title2=c\nUrl2=http://c/\n"
      "Title3=junk only\n"  // no address
      "Title4=d\nUrl4=" + std::string(UndoRing::kMaxAddressBytes + 1, 'x') + "\n"
      "Title5=" + std::string(10000, 'T') + "\nUrl5=http://e/\n"
      "Title99=far\nUrl99=http://far/\n"
      "Title-1=neg\nUrl-1=http://neg/\n");
  UndoRing ring;
  ring.Load(store);
  EXPECT_EQ(Addresses(ring), (std::vector<std::string>{"http://e/", "http://c/", "http://a/"}));
  // The newest entry had a 10000-byte title, cut to kMaxTitleBytes.
  EXPECT_EQ(ring.Entries().front().title.size(), UndoRing::kMaxTitleBytes);
}

TEST(UndoRingTest, LoadOfSixteenEntriesKeepsTheLastFifteen) {
  IniDocument store;
  for (int i = 0; i < 16; ++i) {
    store.PutString("UndoUrl", "Title" + std::to_string(i), "t");
    store.PutString("UndoUrl", "Url" + std::to_string(i), Url(i));
  }
  UndoRing ring;
  ring.Load(store);
  // Indexes 0 to 15 are read in order into room for fifteen, so Url0 falls out first.
  EXPECT_EQ(ring.Size(), 15);
  EXPECT_EQ(ring.Entries().back().address, Url(1));
  EXPECT_EQ(ring.Entries().front().address, Url(15));
  // One more push drops the oldest, Url1.
  ring.Push(Url(99), "t");
  EXPECT_EQ(ring.Size(), 15);
  EXPECT_EQ(ring.Entries().back().address, Url(2));
}
