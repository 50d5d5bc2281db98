#pragma once
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "address/AddressCommands.h"

class QMainWindow;
class QWidget;

namespace tavi::windows {
class WindowList;
}

namespace tavi::qt {

class AddressBar;
class SqlHistoryStore;
class TabBarWidget;
struct AppContext;

// The main window's address handling: the address bar, the core's address
// commands over the window list, the dialogs, and the pages-visited store
// that completion reads.
class AddressBarHost : public address::AddressUi {
 public:
  // `activePage` gives the active window's page widget (or null).
  // `runCommand` runs a built-in command as the main window's menus do.
  AddressBarHost(QMainWindow& window, AppContext& ctx, windows::WindowList& list,
                 std::function<QWidget*()> activePage, std::function<void(int)> runCommand);
  ~AddressBarHost() override;

  address::AddressCommands& commands() { return *commands_; }
  AddressBar* bar() const;
  SqlHistoryStore* history() const { return history_.get(); }

  // The field follows the active window; the address is kept for completion.
  void SetAddressText(const std::string& text);
  // Text dropped on the tab bar goes to the tab under the drop point.
  void AcceptTabDrops(TabBarWidget* tabBar);
  // Suggestions for typed text (typed addresses, then pages visited).
  std::vector<std::string> Suggestions(const std::string& typed) const;

  // address::AddressUi
  address::Modifiers KeyState() const override;
  void FocusAddressField() override;
  void ToggleAddressDropDown() override;
  bool IsBarShown() const override;
  void ShowBar(bool show) override;
  std::optional<address::NamedEntry> RunInputAlias(const std::string& alias, const std::string& address) override;
  bool RunAliasDialog(address::AliasDialogModel& model) override;
  bool RunShortcutsDialog(address::ShortcutsDialogModel& model) override;
  bool RunQuickSearchDialog(address::QuickSearchDialogModel& model) override;
  std::optional<std::string> RunOpenFileDialog(const std::vector<std::string>& typedAddresses) override;

 private:
  class TabDropFilter;
  QMainWindow& window_;
  AppContext& ctx_;
  std::unique_ptr<address::WindowListAddressWindows> windows_;
  std::unique_ptr<address::AddressCommands> commands_;
  std::unique_ptr<SqlHistoryStore> history_;
  QPointer<AddressBar> bar_;
  std::unique_ptr<TabDropFilter> tabDrops_;
};

}  // namespace tavi::qt
