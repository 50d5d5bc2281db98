/*
 * Tests for ResourceMap, which holds one entry per fetchable resource address and gives each entry
 * a distinct file name. Add accepts only absolute http and https addresses and ignores the
 * fragment, so a repeat is refused. Find looks an address up the same way, and At and MarkCopied
 * work by insertion index.
 */
#include "output/ResourceMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tavi::output {
namespace {

TEST(ResourceMap, EveryAddressGetsANameOfItsOwn) {
  ResourceMap map;
  // Clashing names get "[n]" before the extension, even when they differ only in case. A name
  // taken from an empty last segment is "resource", and leading dots are dropped.
  const std::pair<std::string, std::string> added[] = {
      {"http://h/a/logo.gif", "logo.gif"},
      {"http://h/b/logo.gif", "logo[1].gif"},           // same name, other folder
      {"http://h/c/LOGO.GIF", "LOGO[2].GIF"},           // names differ only in case
      {"http://h/img.php?id=1", "img.php"},             // query strings cut off the name...
      {"http://h/img.php?id=2", "img[1].php"},           // ...but not off the address
      {"https://h/a%20b%2F..%2Fc.css", "a b_.._c.css"}, // decoded, still one name
      {"http://h/dir/", "resource"},
      {"http://h/.htaccess", "htaccess"},
  };
  for (const auto& [address, name] : added) {
    ASSERT_TRUE(map.Add(address)) << address;
    ASSERT_NE(map.Find(address), nullptr);
    EXPECT_EQ(map.Find(address)->fileName, name) << address;
  }
  EXPECT_EQ(map.Size(), std::size(added));
}

TEST(ResourceMap, DuplicatesFragmentsAndOtherSchemes) {
  ResourceMap map;
  EXPECT_TRUE(map.Add("http://h/a.gif#one"));
  EXPECT_FALSE(map.Add("http://h/a.gif#two"));
  EXPECT_FALSE(map.Add("http://h/a.gif"));
  EXPECT_EQ(map.Find("http://h/a.gif#three")->address, "http://h/a.gif");
  // Each of these is refused: data:, javascript:, file:, ftp: and about: addresses, and a relative
  // one.
  for (const char* other : {"data:image/gif;base64,R0lG", "javascript:alert(1)", "file:///etc/passwd",
                            "ftp://h/a.gif", "about:blank", "a.gif"})
    EXPECT_FALSE(map.Add(other)) << other;
  EXPECT_EQ(map.Size(), 1u);
  EXPECT_EQ(map.Find("http://h/b.gif"), nullptr);
  EXPECT_FALSE(map.At(0).copied);
  map.MarkCopied(0);
  EXPECT_TRUE(map.Find("http://h/a.gif")->copied);
}

TEST(ResourceMap, ManyResourcesOfOneNameStayDistinct) {
  ResourceMap map;
  std::set<std::string> names;
  // 5000 addresses share the base name "pic.php"; the first keeps it, and the entry at index i
  // gets "pic[i].php", so the last is "pic[4999].php".
  for (int i = 0; i < 5000; ++i) {
    ASSERT_TRUE(map.Add("http://h/pic.php?id=" + std::to_string(i)));
    names.insert(map.At(static_cast<std::size_t>(i)).fileName);
  }
  EXPECT_EQ(names.size(), 5000u);
  EXPECT_EQ(map.At(4999).fileName, "pic[4999].php");
}

}  // namespace
}  // namespace tavi::output
