/*
 * Records each dialog request from the page commands for tests. Find, print and preview calls keep
 * pointers to the browser control they were given. Properties are copied, page setups are counted,
 * and ChooseColour logs its initial colour and returns `colourAnswer`, which is empty unless the
 * test sets it.
 */
#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/PageCommands.h"

namespace tavi::fakes {

// The page commands' dialogs: each call is recorded; the colour dialog
// answers `colourAnswer`.
class FakePageUi : public app::PageUi {
 public:
  void ShowFindBar(platform::BrowserControl& control) override { findBars.push_back(&control); }
  void FindNext(platform::BrowserControl& control) override { findNexts.push_back(&control); }
  void ShowProperties(const platform::PageProperties& p) override { properties.push_back(p); }
  void PageSetup() override { ++pageSetups; }
  void Print(platform::BrowserControl& control) override { prints.push_back(&control); }
  void PrintPreview(platform::BrowserControl& control) override { previews.push_back(&control); }
  std::optional<app::Rgb> ChooseColour(app::Rgb initial) override {
    colourDialogs.push_back(initial);
    return colourAnswer;
  }

  // These pointers are not owned and stay valid only while the controls under test live.
  std::vector<platform::BrowserControl*> findBars, findNexts, prints, previews;
  std::vector<platform::PageProperties> properties;
  int pageSetups = 0;
  std::vector<app::Rgb> colourDialogs;
  std::optional<app::Rgb> colourAnswer;
};

}  // namespace tavi::fakes
