/*
 * Stands in for the address bar's UI in tests. Key state, band focus and bar visibility come from
 * public fields, and focus and drop-down requests only bump counters. Each dialog records what it
 * was opened with and answers from a field or an optional callback that the test sets before
 * driving the address commands.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "address/AddressCommands.h"
#include "address/DialogModels.h"

namespace tavi::fakes {

// Dialogs answered from a script.
struct FakeAddressUi : address::AddressUi {
  address::Modifiers KeyState() const override { return keys; }
  bool ExtensionBandHasFocus() const override { return bandFocus; }
  void FocusAddressField() override { ++focused; }
  void ToggleAddressDropDown() override { ++toggled; }
  bool IsBarShown() const override { return shown; }
  void ShowBar(bool show) override { shown = show; }
  // Keeps the alias and address the dialog opened with, then returns inputAnswer, which is nullopt
  // unless the test filled it.
  std::optional<address::NamedEntry> RunInputAlias(const std::string& alias, const std::string& address) override {
    inputPrefill = {alias, address};
    return inputAnswer;
  }
  // When the callback is set, it edits the model in place as a user would; the result is `ok`
  // whether or not a callback ran.
  bool RunAliasDialog(address::AliasDialogModel& model) override {
    if (editAliases) editAliases(model);
    return ok;
  }
  bool RunShortcutsDialog(address::ShortcutsDialogModel& model) override {
    // The URL is captured before editShortcuts runs, so shortcutPrefill holds the model's address
    // as opened, not as edited.
    shortcutPrefill = model.Url();
    if (editShortcuts) editShortcuts(model);
    return ok;
  }
  bool RunQuickSearchDialog(address::QuickSearchDialogModel& model) override {
    if (editQuick) editQuick(model);
    return ok;
  }
  std::optional<std::string> RunOpenFileDialog(const std::vector<std::string>& typed) override {
    openFileList = typed;
    return openFileAnswer;
  }
  address::Modifiers keys;
  bool bandFocus = false;
  int focused = 0;
  int toggled = 0;
  bool shown = true;
  // A single answer shared by the alias, shortcuts and quick search dialogs.
  bool ok = true;
  address::NamedEntry inputPrefill;
  std::optional<address::NamedEntry> inputAnswer;
  std::string shortcutPrefill;
  std::function<void(address::AliasDialogModel&)> editAliases;
  std::function<void(address::ShortcutsDialogModel&)> editShortcuts;
  std::function<void(address::QuickSearchDialogModel&)> editQuick;
  std::vector<std::string> openFileList;
  std::optional<std::string> openFileAnswer;
};

}  // namespace tavi::fakes
