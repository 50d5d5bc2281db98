#pragma once
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "address/AddressCommands.h"
#include "platform/HistoryStore.h"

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

// The main window's address handling: the address bar over the core's
// address commands, their dialogs, and completion from the pages visited.
class AddressBarHost : public address::AddressUi {
 public:
  // `activePage` gives the active window's page widget (or null).
  AddressBarHost(QMainWindow& window, AppContext& ctx, platform::HistoryStore* history,
                 std::function<QWidget*()> activePage);
  ~AddressBarHost() override;

  // Makes the bar over the frame's address commands (once they exist).
  void Attach(address::AddressCommands& commands);
  address::AddressCommands& commands() { return *commands_; }
  AddressBar* bar() const;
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
  platform::HistoryStore* history_;
  std::function<QWidget*()> activePage_;
  address::AddressCommands* commands_ = nullptr;
  QPointer<AddressBar> bar_;
  std::unique_ptr<TabDropFilter> tabDrops_;
};

}  // namespace tavi::qt
