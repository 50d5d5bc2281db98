#pragma once
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandRouter.h"
#include "commands/MenuModel.h"
#include "settings/Passes.h"
#include "system/UtilityManagerDialog.h"
#include "system/Utilities.h"

namespace tavi::platform {
class FrameUi;
class Processes;
}  // namespace tavi::platform
namespace tavi::settings {
class IniDocument;
}

namespace tavi::system {

// What the utilities need from the desktop.
class UtilityUi {
 public:
  virtual ~UtilityUi() = default;
  // "External Utilities Manager", modal, bound to `model`; true on OK.
  virtual bool RunManagerDialog(UtilityManagerDialogModel& model) = 0;
  // Drops the "External &Utilities" menu below the "Utilities" button.
  virtual void DropUtilitiesMenu(const std::vector<commands::MenuItem>& items) = 0;
};

// One button of the external tool bar.
struct UtilityButton {
  int command = 0;        // 3328 + entry index
  std::string toolTip;    // "*" when it starts with Tavi, the name, a line break, the command
  std::string program;    // the program whose icon the button shows (empty when the command is not valid)
};

// The external utilities of the main frame: the list, its menu and tool bar,
// running an entry, the launches at start-up and the closing at exit.
class UtilityCommands : public commands::CommandTarget {
 public:
  struct Deps {
    platform::Processes& processes;
    platform::FrameUi& ui;
    UtilityUi& utilityUi;
    // The language pack's text of a numbered message.
    std::function<std::string(int)> message;
    // Sets the settings-changed flag (a save at the next idle time).
    std::function<void()> settingsChanged;
    // The list changed: the menu and the external tool bar are to be built
    // again (MenuItems, Buttons).
    std::function<void()> listChanged;
  };

  explicit UtilityCommands(Deps deps);

  // Registers 32843, 33046 and 3328-3583.
  void RegisterWith(commands::CommandRouter& router);
  bool Execute(int id, const commands::CommandContext& context) override;
  commands::CommandState Query(int id) const override;

  // Main frame creation: reads "ExUtils" and asks for the menu and tool bar.
  void Load(const settings::IniDocument& store);
  // The save pass's writer of "ExUtils".
  settings::SectionWriter Writer() const;
  const std::vector<Utility>& List() const { return list_; }

  // Tools > "External &Utilities": "Utility &Manager", a separator, then one
  // item per entry (3328 + index; entries past the range get none). An entry
  // that starts with Tavi is checked (Query).
  std::vector<commands::MenuItem> MenuItems() const;
  // The external tool bar: one button per entry.
  std::vector<UtilityButton> Buttons() const;

  // "Utility &Manager" (32843).
  void Manage();
  // Runs entry `index` from the menu or the tool bar. A command that does not
  // parse or a program that cannot be started shows a message; nothing runs.
  bool Run(int index);

  // Idle processing after the main window is up: starts the next entry that
  // starts with Tavi (one per call, in list order) and keeps its process.
  // False when none is left.
  bool LaunchNextOnIdle();
  // At exit: asks every process started at start-up whose entry closes with
  // Tavi to close, when it is still the process that was started (a process
  // id the system gave to another program since is left alone). Returns how
  // many were asked.
  int CloseAtExit();

 private:
  std::optional<platform::LaunchRequest> Prepare(int index, bool report) const;

  Deps deps_;
  std::vector<Utility> list_;
  std::size_t nextLaunch_ = 0;
};

}  // namespace tavi::system
