#include <gtest/gtest.h>

#include "fakes/FakeRegistry.h"
#include "favorites/MenuOrder.h"

using namespace tavi::favorites;

namespace {

OrderEntry Folder(uint32_t position, std::string name) {
  OrderEntry e;
  e.position = position;
  e.type = kOrderFolderType;
  e.attributes = kAttrDirectory;
  e.longName = std::move(name);
  return e;
}

OrderEntry File(uint32_t position, std::string name, std::string shortName = {}) {
  OrderEntry e;
  e.position = position;
  e.type = kOrderFileType;
  e.attributes = kAttrArchive;
  e.fileSize = 1234;
  e.dosDate = 0x5A21;
  e.dosTime = 0x6B3C;
  e.longName = std::move(name);
  e.shortName = std::move(shortName);
  return e;
}

void PutU32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(MenuOrder, WritesTheLayoutByteForByte) {
  const std::vector<uint8_t> expected = {
      8, 0, 0, 0, 2, 0, 0, 0, 54, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,  // header: 12 + 42 bytes, one entry
      42, 0, 0, 0,                                                  // entry size 28 + 6 + 6 + 2
      0, 0, 0, 0,                                                   // position
      28, 0,                                                        // item-id size 16 + 6 + 6
      0x32, 0,                                                      // a file
      0xD2, 0x04, 0, 0,                                             // file size 1234
      0x21, 0x5A, 0x3C, 0x6B,                                       // DOS date and time
      0x20, 0,                                                      // archive
      'a', 'b', '.', 'u', 'r', 'l', 0, 'A', 'B', '.', 'U', 'R', 'L', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(SerializeOrder({File(0, "ab.url", "AB.URL")}), expected);
}

TEST(MenuOrder, RoundTripKeepsPositionsFoldersFirstInNameOrder) {
  const std::vector<OrderEntry> entries = {File(0, "zeta.url"), Folder(1, "News"), File(2, "alpha.url", "ALPHA.URL"),
                                           Folder(3, "archive"), File(4, "\xe4\xb8\xad.url")};
  const std::vector<uint8_t> value = SerializeOrder(entries);
  EXPECT_EQ(ParseOrder(value), entries);  // read back by position
  // Written order: folders, then files, each by name without regard to case.
  EXPECT_EQ(value[20 + 22], 'a');  // the first entry written is the folder "archive"

  // Entries of other types are not written.
  OrderEntry other = File(5, "x");
  other.type = 0x35;
  EXPECT_EQ(ParseOrder(SerializeOrder({other, File(0, "y")})), (std::vector<OrderEntry>{File(0, "y")}));
}

TEST(MenuOrder, HostileValuesGiveWhatIsValid) {
  const std::vector<uint8_t> good = SerializeOrder({Folder(0, "a"), File(1, "b"), File(2, "c")});
  const std::size_t second = 20 + (30 + 1);  // after the folder entry "a"

  struct Case {
    const char* what;
    std::vector<uint8_t> value;
    std::vector<std::string> names;  // long names read, by position
  };
  std::vector<Case> cases;
  cases.push_back({"intact", good, {"a", "b", "c"}});
  cases.push_back({"empty", {}, {}});
  cases.push_back({"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 19), {}});
  {
    auto v = good;
    PutU32(v, 16, 0xFFFFFFFF);  // a count far past the end
    cases.push_back({"count past the end", v, {"a", "b", "c"}});
  }
  {
    auto v = good;
    PutU32(v, 16, 2);  // count 2: the third entry is not read, position 2 is out of range anyway
    cases.push_back({"count smaller", v, {"a", "b"}});
  }
  {
    auto v = good;
    PutU32(v, second, 0);  // size 0 would never advance
    cases.push_back({"entry size zero", v, {"a"}});
  }
  {
    auto v = good;
    PutU32(v, second, 0x7FFFFFFF);
    cases.push_back({"entry size past the end", v, {"a"}});
  }
  cases.push_back({"cut inside an entry", std::vector<uint8_t>(good.begin(), good.end() - 10), {"a", "b"}});
  {
    auto v = good;
    for (std::size_t i = second + 22; i < second + 31; ++i) v[i] = 'x';  // no NUL left in the entry
    cases.push_back({"name without its end", v, {"a"}});
  }
  {
    auto v = good;
    PutU32(v, second + 4, 7);  // position outside 0..N-1
    cases.push_back({"position out of range", v, {"a", "c"}});
  }
  {
    auto v = good;
    PutU32(v, second + 4, 0);  // claims position 0 too: the later entry wins it
    cases.push_back({"two entries claim one position", v, {"b", "c"}});
  }
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const OrderEntry& e : ParseOrder(c.value)) names.push_back(e.longName);
    EXPECT_EQ(names, c.names) << c.what;
  }

  // Every cut of a valid value reads without fault and gives a prefix.
  for (std::size_t n = 0; n <= good.size(); ++n) {
    const auto parsed = ParseOrder(std::vector<uint8_t>(good.begin(), good.begin() + n));
    EXPECT_LE(parsed.size(), 3u);
  }
}

TEST(MenuOrder, ReadsUtf16LongNames) {
  // Type 0x36 (bit 0x04): "Nöws" in UTF-16, then an unpaired surrogate.
  std::vector<uint8_t> v = {8, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::vector<uint8_t> entry = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0,
                                'N', 0, 0xF6, 0, 'w', 0, 's', 0, 0x00, 0xD8, 0, 0, 'S', 0};
  PutU32(entry, 0, static_cast<uint32_t>(entry.size()));
  v.insert(v.end(), entry.begin(), entry.end());
  const auto parsed = ParseOrder(v);
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].longName, "N\xC3\xB6ws\xEF\xBF\xBD");
  EXPECT_EQ(parsed[0].shortName, "S");
  EXPECT_EQ(parsed[0].attributes, kAttrDirectory);
}

TEST(MenuOrder, KeysAndRegistry) {
  EXPECT_EQ(OrderKeyFor(""), kMenuOrderKey);
  EXPECT_EQ(OrderKeyFor("News/Local"), std::string(kMenuOrderKey) + "\\News\\Local");
  EXPECT_EQ(OrderKeyFor("/News//Local/"), std::string(kMenuOrderKey) + "\\News\\Local");

  tavi::fakes::FakeRegistry registry;
  WriteOrderValue(registry, "News", {File(0, "b.url"), File(1, "a.url")});
  const auto read = RegistryOrderSource(registry)("News");
  ASSERT_TRUE(read);
  EXPECT_EQ(ParseOrder(*read)[0].longName, "b.url");
  // A value of another type is no Order value.
  registry.SetString(OrderKeyFor(""), kOrderValueName, "text");
  EXPECT_FALSE(RegistryOrderSource(registry)(""));
  DeleteOrderValue(registry, "News");
  EXPECT_FALSE(RegistryOrderSource(registry)("News"));
}

}  // namespace
