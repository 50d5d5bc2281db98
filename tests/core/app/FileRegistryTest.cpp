/*
 * Checks FileRegistry, a registry-like store of typed values kept in an ini file. Values written
 * through one instance must read back, with their type, from a fresh instance on the same path.
 * The tests also cover names and data that need escaping, case-insensitive names, deletion,
 * skipping unchanged writes and recovery from a damaged file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "StartupTestSupport.h"
#include "app/FileRegistry.h"

using tavi::app::FileRegistry;

TEST(FileRegistry, ValuesSurviveReopeningWithTheirTypes) {
  tavi::testing::TempDir dir;
  const std::string path = dir.Str() + "registry.ini";
  const std::string key = "Software\\Microsoft\\Internet Explorer\\Main";
  {
    FileRegistry reg(path);
    reg.SetString(key, "Save Directory", "/home/u/My Docs");
    reg.SetString(key, "", "default value");
    // The name holds "=", a newline and a bracket, and the data holds CRLF and a backslash, all of
    // which would break ini lines if written raw.
    reg.SetString(key, "odd=name\n[x]", "line1\r\nline2\\=");
    // The value is above the signed 32-bit range, so the round trip proves the value is kept
    // unsigned.
    reg.SetDword(key, "Count", 4000000000u);
    reg.SetBinary(key, "Blob", {0x00, 0x26, 0xff});
    reg.SetString("Other", "gone", "1");
    reg.DeleteKey("Other");
  }
  FileRegistry reg(path);
  EXPECT_EQ(reg.GetString(key, "save directory"), "/home/u/My Docs");  // names ignore case
  EXPECT_EQ(reg.GetString(key, ""), "default value");
  EXPECT_EQ(reg.GetString(key, "odd=name\n[x]"), "line1\r\nline2\\=");
  EXPECT_EQ(reg.GetDword(key, "Count"), 4000000000u);
  EXPECT_EQ(reg.GetBinary(key, "Blob"), (std::vector<uint8_t>{0x00, 0x26, 0xff}));
  EXPECT_FALSE(reg.GetDword(key, "Save Directory"));  // wrong type reads as missing
  EXPECT_FALSE(reg.GetString("Other", "gone"));
  // Five names remain: Save Directory, the unnamed default, the odd name, Count and Blob. Other's
  // value went with its key.
  EXPECT_EQ(reg.ValueNames(key).size(), 5u);
  reg.DeleteValue(key, "Count");
  EXPECT_FALSE(FileRegistry(path).GetDword(key, "Count"));
}

TEST(FileRegistry, WritingTheStoredValueAgainLeavesTheFileAlone) {
  tavi::testing::TempDir dir;
  const std::string path = dir.Str() + "registry.ini";
  FileRegistry reg(path);
  reg.SetString("k", "token", "IEAK");
  // Setting the time to the clock's epoch makes any later rewrite visible as a changed time.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type{});
  reg.SetString("k", "token", "IEAK");
  EXPECT_EQ(std::filesystem::last_write_time(path), std::filesystem::file_time_type{});
  reg.SetString("k", "token", "other");
  EXPECT_NE(std::filesystem::last_write_time(path), std::filesystem::file_time_type{});
}

TEST(FileRegistry, DamagedFileReadsAsEmpty) {
  tavi::testing::TempDir dir;
  // The length 17 is given because the text starts with a NUL and would otherwise end there.
  const std::string path = dir.Write("registry.ini", std::string("\0\xff[k]\nvx=garbage\n", 17));
  FileRegistry reg(path);
  EXPECT_FALSE(reg.GetString("k", "x"));
  reg.SetString("k", "y", "ok");
  EXPECT_EQ(FileRegistry(path).GetString("k", "y"), "ok");
}
