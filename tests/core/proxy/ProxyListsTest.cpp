/*
 * Tests the text format for proxy lists: one line per server, written as address@PROTOCOL#name
 * from a category and parsed back into one. An imported line may also carry a $status after the
 * protocol. Import either adds an entry or updates the one with the same address. It counts added,
 * updated and skipped lines, so a caller can tell a real list from some other file. The last test
 * goes through real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/settings/TempDir.h"
#include "proxy/ProxyLists.h"

namespace tavi::proxy {
namespace {

using settings::testing::TempDir;

TEST(ProxyListExport, OneLinePerServerWithItsProtocol) {
  ProxyCategory c{"Office", "", false, false,
                  {{"N", "socks=10.0.0.2:1080", 3, -1},
                   {"M", "10.0.0.2:8080", 3, -1},
                   {"--", "--", 3, -1},          // separators are left out
                   {"named --", "a:1", 3, -1},   // by address, not by name
                   {"Multi", "http=a:1 https=b:2", 3, -1}}};
  // A socks= prefix is written as @SOCKS after the bare host:port, and a plain address is written
  // as @HTTP.
  EXPECT_EQ(ExportText(c),
            "10.0.0.2:1080@SOCKS#N\n"
            "10.0.0.2:8080@HTTP#M\n"
            "a:1@HTTP#named --\n"
            "http=a:1 https=b:2@HTTP#Multi\n");  // several servers: written whole
}

TEST(ProxyListImport, LinesBecomeEntries) {
  struct Row {
    std::string line;
    ProxyEntry entry;
  };
  // Status 6 gives speed 3, and any other status, even an empty one, gives speed 0. With no status
  // the speed is 3. A protocol other than HTTP becomes a lower-case prefix such as socks= or
  // https=, and text after & in the name is dropped.
  const Row rows[] = {
      {"10.0.0.2:80@HTTP$6#X", {"X", "10.0.0.2:80", 3, -1}},
      {"10.0.0.2:80@SOCKS$3", {"10.0.0.2:80", "socks=10.0.0.2:80", 0, -1}},
      {"  10.0.0.3:81", {"10.0.0.3:81", "10.0.0.3:81", 3, -1}},      // trimmed on the left
      {"10.0.0.4:82@https#S&ignored", {"S", "https=10.0.0.4:82", 3, -1}},
      {"10.0.0.5:83#Name with spaces\r", {"Name with spaces", "10.0.0.5:83", 3, -1}},
      {"10.0.0.6:84@HTTP$#", {"10.0.0.6:84", "10.0.0.6:84", 0, -1}},  // a status that is not 6
  };
  for (const Row& row : rows) {
    ProxyCategory c;
    const ImportReport report = ImportText(row.line, c, false);
    // Each of these lines is accepted as one new entry in an empty category.
    ASSERT_EQ(report.added, 1u) << row.line;
    EXPECT_EQ(c.entries[0], row.entry) << row.line;
  }
}

TEST(ProxyListImport, TheSameAddressUpdatesItsEntryAndCleaningEmptiesFirst) {
  ProxyCategory c{"C", "", false, false, {{"Old", "10.0.0.2:80", 0, -1}, {"Other", "o:1", 3, -1}}};
  ImportReport report = ImportText("10.0.0.2:80#New\n10.0.0.2:80#Newer\nb:2\n", c, false);
  EXPECT_EQ(report.added, 1u);
  EXPECT_EQ(report.updated, 2u);
  ASSERT_EQ(c.entries.size(), 3u);
  EXPECT_EQ(c.entries[0], (ProxyEntry{"Newer", "10.0.0.2:80", 3, -1}));

  // With cleaning on, the category is emptied before importing, and the leading UTF-8 byte-order
  // mark does not become part of the address.
  report = ImportText("\xEF\xBB\xBFz:9\r\n", c, true);
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_EQ(c.entries[0].address, "z:9");
}

TEST(ProxyListImport, FilesThatAreNotProxyListsAddNothing) {
  // Each text must add or update nothing, skip at least one line, and keep the existing entry. The
  // last text holds an unknown protocol, a port too large, and an unclosed IPv6 bracket.
  const std::string notLists[] = {
      "<html><head><title>x</title></head><body>@#$&</body></html>\n",
      std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0", 24),
      "[Settings]\r\nDefaultProxy=a:1\r\n",
      "#comment only\n@HTTP#x\n\n   \n",
      "10.0.0.1:8080@FOO#unknown protocol\nhost:99999\n[::1\n",
  };
  for (const std::string& text : notLists) {
    ProxyCategory c{"C", "", false, false, {{"Kept", "k:1", 3, -1}}};
    const ImportReport report = ImportText(text, c, false);
    EXPECT_EQ(report.added + report.updated, 0u) << text;
    EXPECT_GT(report.skipped, 0u) << text;
    ASSERT_EQ(c.entries.size(), 1u);
  }
}

TEST(ProxyListImport, ExportedListsImportBack) {
  // Covers the SOCKS and HTTP forms, a bracketed IPv6 address and a multi-server address, so
  // export and import must agree on all of them.
  ProxyCategory c{"C", "", false, false,
                  {{"A", "socks=10.0.0.1:1080", 3, -1}, {"B", "10.0.0.2:8080", 3, -1}, {"V6", "[::1]:3128", 3, -1},
                   {"Multi", "http=a:1 socks=b:2", 3, -1}}};
  ProxyCategory back;
  ImportText(ExportText(c), back, false);
  EXPECT_EQ(back.entries, c.entries);
}

TEST(ProxyListFiles, WrittenAndReadThroughTheFileSystem) {
  TempDir dir;
  ProxyCategory c{"C", "", false, false, {{"A", "a:1", 3, -1}}};
  // ReadListFile returns the file's text, or nothing for a missing file or a folder. Writing into
  // a folder that does not exist fails.
  ASSERT_TRUE(WriteListFile(dir.File("list.txt"), c));
  EXPECT_EQ(ReadListFile(dir.File("list.txt")), "a:1@HTTP#A\n");
  EXPECT_EQ(ReadListFile(dir.File("missing.txt")), std::nullopt);
  EXPECT_EQ(ReadListFile(dir.path()), std::nullopt);  // a folder
  EXPECT_FALSE(WriteListFile(dir.File("no/such/folder/list.txt"), c));
}

}  // namespace
}  // namespace tavi::proxy
