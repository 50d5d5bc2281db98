/*
 * Helpers shared by the language, pack and skin tests. They provide a temporary folder that lives
 * as long as its owner, a function that writes exact bytes to a path, and a DialogTexts
 * implementation that records what a pack sets.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "commands/MenuModel.h"

namespace tavi::chrome::testing {

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the XXXXXX suffix in place and creates the directory, so the buffer must be
    // writable and the final path is read back from it.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavi-lang-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload of remove_all keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps CR LF and every other byte as given, and trunc lets a test overwrite an
  // earlier file with a different size.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Records what a language pack does to a dialog.
class RecordingDialog : public commands::DialogTexts {
 public:
  explicit RecordingDialog(std::vector<int> controls) : controls_(std::move(controls)) {}
  void SetCaption(const std::string& text) override { caption = text; }
  // Only ids passed to the constructor count as present, which lets tests check that texts for
  // absent controls are dropped.
  bool HasControl(int id) const override {
    for (int c : controls_) {
      if (c == id) return true;
    }
    return false;
  }
  void SetControlText(int id, const std::string& text) override { texts[id] = text; }
  void SetComboItems(int id, const std::vector<std::string>& items) override { combos[id] = items; }

  // Starts as a marker so a test can tell that SetCaption was never called.
  std::string caption = "<unset>";
  std::map<int, std::string> texts;
  std::map<int, std::vector<std::string>> combos;

 private:
  std::vector<int> controls_;
};

}  // namespace tavi::chrome::testing
