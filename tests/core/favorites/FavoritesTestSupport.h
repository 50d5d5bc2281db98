/*
 * Helpers shared by the favorites tests. They write fixture files after creating any missing
 * folders, read a file back whole, build a ".url" shortcut whose optional second section marks it
 * most-favorite, and test whether a path exists.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "core/settings/TempDir.h"

namespace tavi::favorites::testing {

using settings::testing::TempDir;

// Writes a file, making its folders.
inline void Put(const std::string& path, std::string_view content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Binary mode writes the "\r\n" pairs exactly as given, and trunc drops any earlier content of
  // the file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Reads the raw bytes with no line-end conversion, so a test can compare whole files exactly.
inline std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A ".url" file with an address and, when asked, the most-favorite mark.
inline void PutUrl(const std::string& path, const std::string& url, bool mostFavorite = false) {
  std::string text = "[InternetShortcut]\r\nURL=" + url + "\r\n";
  if (mostFavorite) text += "[Vorn]\r\nMostFav=1\r\n";
  Put(path, text);
}

inline bool Exists(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports a filesystem error as false instead of throwing.
  return std::filesystem::exists(path, ec);
}

}  // namespace tavi::favorites::testing
