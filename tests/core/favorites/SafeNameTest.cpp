/*
 * Checks the two functions that turn a user's name into a file-name stem. Each table row gives a
 * name with its expected favorite and group stems, and each stem must map to itself when fed back
 * in. A second test builds a 400-byte name of two-byte characters. Its favorite stem must fit
 * kMaxStemBytes and be cut only between characters.
 */
#include <gtest/gtest.h>

#include "favorites/SafeName.h"

using namespace tavi::favorites;

namespace {

struct StemCase {
  const char* name;
  const char* favorite;
  const char* group;
};

TEST(SafeName, MakesStemsThatStayInTheirFolder) {
  // A leading "." or ".." becomes "_" or "__", so no stem names the current or parent folder; "/"
  // always becomes "-". Group stems keep backslashes and punctuation that favorite stems replace:
  // "a\\b" stays as it is for a group but is "a-b" for a favorite. A name of only spaces gives an
  // empty stem.
  const StemCase cases[] = {
      {"My Pages", "My Pages", "My Pages"},
      {"a/b", "a-b", "a-b"},
      {"../../etc/passwd", "__-..-etc-passwd", "__-..-etc-passwd"},
      {"..", "__", "__"},
      {".", "_", "_"},
      {".hidden", "_hidden", "_hidden"},
      {"a\\b", "a-b", "a\\b"},
      {"line\nbreak\x7f", "line_break_", "line_break_"},
      {"what? \"x\" <y> | *:z", "what_ _x_ _y_ _ __z", "what? \"x\" <y> | *:z"},
      {"", "", ""},
      {"   ", "", ""},
      {"a=b", "a=b", "a=b"},
  };
  for (const StemCase& c : cases) {
    EXPECT_EQ(FavoriteFileStem(c.name), c.favorite) << c.name;
    EXPECT_EQ(GroupFileStem(c.name), c.group) << c.name;
    // Idempotent: a safe stem maps to itself.
    EXPECT_EQ(FavoriteFileStem(FavoriteFileStem(c.name)), FavoriteFileStem(c.name)) << c.name;
    EXPECT_EQ(GroupFileStem(GroupFileStem(c.name)), GroupFileStem(c.name)) << c.name;
  }
  EXPECT_TRUE(IsSafeGroupStem("My Pages"));
  EXPECT_FALSE(IsSafeGroupStem(".x"));
  EXPECT_FALSE(IsSafeGroupStem(""));
}

TEST(SafeName, LongNamesAreCutWithoutSplittingACharacter) {
  std::string name;
  for (int i = 0; i < 200; ++i) name += "\xC3\xA9";  // 400 bytes of "é"
  const std::string stem = FavoriteFileStem(name);
  EXPECT_LE(stem.size(), kMaxStemBytes);
  // Each character is two bytes, so an even length means the cut fell between characters; the
  // prefix check shows no byte was replaced.
  EXPECT_EQ(stem.size() % 2, 0u);
  EXPECT_EQ(stem, name.substr(0, stem.size()));
}

}  // namespace
