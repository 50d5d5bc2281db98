#pragma once
#include <optional>
#include <string>

namespace tavi::platform {

// Where the user's own folders are (the core never asks the environment).
class Shell {
 public:
  virtual ~Shell() = default;
  // The user's documents folder, without a trailing separator.
  virtual std::string DocumentsFolder() const = 0;
  // The user's pictures folder, without a trailing separator.
  virtual std::string PicturesFolder() const = 0;
  // Hand a folder to the desktop's file manager ("explore", "find").
  virtual void OpenFolder(const std::string& path, const std::string& verb) = 0;
};

}  // namespace tavi::platform
