/*
 * Test helpers for the output tests: a private temporary folder that is deleted with everything in
 * it when the object goes out of scope, plus byte-exact file reading and writing and a
 * permission-bit lookup. Tests make a TempDir, build paths inside it with File, and compare its
 * contents with Listing after the code under test has written there.
 */
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tavi::output::testing {

// A fresh folder under the system temporary folder, removed with its content.
class TempDir {
 public:
  TempDir() {
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer from data();
    // if it fails, path_ stays empty and every File path becomes relative to "/".
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavi-output-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // The empty check keeps a failed mkdtemp from removing anything, and the error_code overload
    // keeps the destructor from throwing.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Names in the folder (recursively, relative, sorted); folders end in "/".
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_)) {
      std::string rel = std::filesystem::relative(e.path(), path_).string();
      // A symlink that points at a folder is listed without the trailing "/", so only real folders
      // carry it.
      if (e.is_directory() && !e.is_symlink()) rel += "/";
      names.push_back(rel);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline unsigned ModeOf(const std::string& path) {
  struct stat st {};
  // Keeps the permission, set-id and sticky bits and drops the file-type bits; a missing or
  // unreadable path gives 0.
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace tavi::output::testing
