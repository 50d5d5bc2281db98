/*
 * Fake default-browser registration: SetDefault stores the id unless `refuse` is set, and writing
 * the desktop entry always succeeds, marks it installed and counts the write.
 */
#pragma once
#include <string>

#include "platform/DefaultBrowser.h"

namespace tavi::fakes {

class FakeDefaultBrowser : public platform::DefaultBrowser {
 public:
  std::string Current() const override { return current; }
  bool SetDefault(const std::string& desktopId) override {
    if (refuse) return false;
    current = desktopId;
    return true;
  }
  bool HasOwnDesktopEntry() const override { return entryInstalled; }
  bool WriteOwnDesktopEntry() override {
    ++entryWrites;
    entryInstalled = true;
    return true;
  }

  std::string current;
  bool entryInstalled = false;
  bool refuse = false;
  int entryWrites = 0;
};

}  // namespace tavi::fakes
