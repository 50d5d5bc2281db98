#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "address/AddressList.h"
#include "address/AddressTables.h"
#include "address/DialogModels.h"
#include "address/Resolution.h"
#include "commands/CommandRouter.h"
#include "settings/Passes.h"

namespace tavi::settings {
class IniDocument;
struct Options;
}  // namespace tavi::settings
namespace tavi::platform {
class Registry;
}
namespace tavi::windows {
class WindowList;
}

namespace tavi::address {

// The browser windows as address handling uses them.
class AddressWindows {
 public:
  virtual ~AddressWindows() = default;
  virtual bool HasActiveWindow() const = 0;
  // The active window is private: what is typed there is not kept.
  virtual bool ActiveIsPrivate() const { return false; }
  // NavigateTo of the active window; with `setCurrentUrl` its `currentUrl`
  // is set to the address first. Nothing without an active window.
  virtual void NavigateActive(const std::string& address, bool setCurrentUrl) = 0;
  // A window that is not navigated yet (a ready blank one or a new one,
  // private when the active window is), then its NavigateTo. False when no
  // window could be had.
  virtual bool NavigateNew(const std::string& address, bool setCurrentUrl) = 0;
  // NavigateTo of the window of tab `index`; false when there is no such tab.
  virtual bool NavigateTab(int index, const std::string& address) = 0;
};

// The windows of a window list.
class WindowListAddressWindows : public AddressWindows {
 public:
  explicit WindowListAddressWindows(windows::WindowList& list) : list_(list) {}
  bool HasActiveWindow() const override;
  bool ActiveIsPrivate() const override;
  void NavigateActive(const std::string& address, bool setCurrentUrl) override;
  bool NavigateNew(const std::string& address, bool setCurrentUrl) override;
  bool NavigateTab(int index, const std::string& address) override;

 private:
  windows::WindowList& list_;
};

// What address handling needs from the desktop: the key state, the bar and
// its field, and the dialogs (each returns whether it was closed with OK).
class AddressUi {
 public:
  virtual ~AddressUi() = default;
  virtual Modifiers KeyState() const = 0;
  // A hosted toolbar extension band holds the keyboard focus (Go does nothing).
  virtual bool ExtensionBandHasFocus() const { return false; }
  virtual void FocusAddressField() = 0;
  // Focus the field, then open its list when closed, close it when open.
  virtual void ToggleAddressDropDown() = 0;
  virtual bool IsBarShown() const = 0;
  virtual void ShowBar(bool show) = 0;
  // "Input Alias" prefilled; the texts as the user left them on OK.
  virtual std::optional<NamedEntry> RunInputAlias(const std::string& alias, const std::string& address) = 0;
  virtual bool RunAliasDialog(AliasDialogModel& model) = 0;
  virtual bool RunShortcutsDialog(ShortcutsDialogModel& model) = 0;
  virtual bool RunQuickSearchDialog(QuickSearchDialogModel& model) = 0;
  // "Open File" with the typed addresses; the text on OK.
  virtual std::optional<std::string> RunOpenFileDialog(const std::vector<std::string>& typedAddresses) = 0;
};

// The main frame's address handling: the field's list, the alias and
// quick-search tables, Go and the other ways text becomes a navigation, the
// switches and the dialogs' commands.
class AddressCommands : public commands::CommandTarget {
 public:
  struct Deps {
    settings::Options& options;
    platform::Registry& registry;
    AddressWindows& windows;
    AddressUi& ui;
    // The settings changed by a command or dialog are to be saved.
    std::function<void()> settingsChanged;
    // Runs a built-in command (the function keys' own commands).
    std::function<void(int)> runCommand;
    std::string quickSearchFile;  // "Config/QuickSearch.ini"
    std::string defaultsFile;     // "Config/Default.ini"
    // Told of a file that could not be written.
    std::function<void(const std::string& path)> reportWriteFailure = {};
  };
  explicit AddressCommands(Deps deps);

  AddressList& field() { return field_; }
  const AddressList& field() const { return field_; }
  AliasTable& aliases() { return aliases_; }
  QuickSearchTable& quickSearches() { return quickSearches_; }
  const std::string& defaultsFile() const { return d_.defaultsFile; }

  // Registers the commands of the address bar and address resolution.
  void RegisterCommands(commands::CommandRouter& router);

  // The deferred start-up: the alias table from the settings store and the
  // quick-search table from its files.
  void LoadTables(const settings::IniDocument& settings);
  bool TablesLoaded() const { return loaded_; }
  // The save pass's writer of [Alias]; empty until the tables are loaded.
  settings::SectionWriter AliasSectionWriter() const;

  // The template of the default search engine "*".
  std::string DefaultSearchTemplate() const { return quickSearches_.DefaultSearchTemplate(); }

  void Go(const Modifiers& keys);
  void GoToListItem(int index);
  void FunctionKey(int n);
  bool DropOnAddressField(const DropData& data);
  // `tabIndex` is the tab under the drop point, or -1.
  bool DropOnTab(const DropData& data, int tabIndex);
  void AssignAlias(const std::string& title, const std::string& address);
  void AssignShortcut(const std::string& address);
  // "Open File"'s OK with this text.
  void OpenFileText(const std::string& text);

  // The tab menu's "Assign Alias..." and "Assign Shortcut..." for a window.
  bool ExecuteTabCommand(int id, const std::string& title, const std::string& address);
  static bool IsTabCommand(int id);

  // commands::CommandTarget
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

 private:
  Switches CurrentSwitches() const;
  void Navigate(const std::string& address, bool newWindow, bool setCurrentUrl);

  Deps d_;
  AddressList field_;
  AliasTable aliases_;
  QuickSearchTable quickSearches_;
  bool loaded_ = false;
};

}  // namespace tavi::address
