/*
 * Turns address-bar commands into navigations. AddressCommands registers its command ids with the
 * router, asks the decision functions (DecideGo, DecideListItem, DecideFunctionKey,
 * DecideFieldDrop, DecideTabDrop) what each input means, and carries out the answer through Deps.
 * WindowListAddressWindows maps those navigations onto the active window, a new window or a tab's
 * window. The alias and quick-search tables stay empty until LoadTables, which also lets
 * AliasSectionWriter write [Alias]. Switch and alias or shortcut changes are reported through
 * settingsChanged; the quick-search table is written to its own file instead.
 */
#include "address/AddressCommands.h"

#include "commands/CommandId.h"
#include "platform/Registry.h"
#include "settings/IniDocument.h"
#include "settings/Options.h"
#include "view/BrowserView.h"
#include "windows/WindowList.h"

namespace tavi::address {

using commands::CommandId;
using commands::ToInt;

namespace {

// These ids are registered one by one and also make up Query's list of known commands. F2 to F12
// are handled as a range.
constexpr CommandId kCommands[] = {
    CommandId::Go,          CommandId::OpenFile,        CommandId::ViewAddressBar,
    CommandId::ToggleAddressDropDown, CommandId::FocusAddressField, CommandId::UseUrlAlias,
    CommandId::EditUrlAlias, CommandId::UseUrlShortcut, CommandId::EditUrlShortcut,
    CommandId::UseDefaultSearch, CommandId::EditQuickSearch};

// Inclusive. Execute turns an id in this range into n = id - F2 + 2, so F2's id gives 2.
bool IsFunctionKey(int id) { return id >= ToInt(CommandId::FunctionKeyF2) && id <= ToInt(CommandId::FunctionKeyF12); }

}  // namespace

// ---- WindowListAddressWindows ----

bool WindowListAddressWindows::HasActiveWindow() const { return list_.ActiveWindow() != nullptr; }

// With no active window the answer is false, so NavigateNew then asks for a window that is not
// private.
bool WindowListAddressWindows::ActiveIsPrivate() const {
  const windows::ChildFrame* active = list_.ActiveWindow();
  return active && active->IsPrivate();
}

void WindowListAddressWindows::NavigateActive(const std::string& address, bool setCurrentUrl) {
  windows::ChildFrame* frame = list_.ActiveWindow();
  if (!frame) return;
  // The current address is set before NavigateTo, so it is already in place when navigation
  // begins.
  if (setCurrentUrl) frame->view().SetCurrentAddress(address);
  frame->view().NavigateTo(address);
}

bool WindowListAddressWindows::NavigateNew(const std::string& address, bool setCurrentUrl) {
  windows::OpenRequest request;  // a ready blank window or a new one, not navigated
  // The new window takes its privacy from the active window.
  request.privateWindow = ActiveIsPrivate();
  windows::ChildFrame* frame = list_.OpenBrowserWindow(request);
  if (!frame) return false;
  if (setCurrentUrl) frame->view().SetCurrentAddress(address);
  frame->view().NavigateTo(address);
  return true;
}

bool WindowListAddressWindows::NavigateTab(int index, const std::string& address) {
  const windows::TabItem* item = list_.tabs().Item(index);
  // An index with no tab, or a tab whose window is not in the list, gives false; DropOnTab then
  // falls back to a new window.
  windows::ChildFrame* frame = item ? list_.Find(item->window) : nullptr;
  if (!frame) return false;
  frame->view().NavigateTo(address);
  return true;
}

// ---- AddressCommands ----

AddressCommands::AddressCommands(Deps deps) : d_(std::move(deps)) {}

void AddressCommands::RegisterCommands(commands::CommandRouter& router) {
  for (CommandId id : kCommands) router.Register(*this, id);
  router.Register(*this, CommandId::FunctionKeyF2, CommandId::FunctionKeyF12);
}

// The aliases come from the settings store, and the quick searches from their file together with
// the defaults file. `loaded_` is set only after both reads.
void AddressCommands::LoadTables(const settings::IniDocument& settings) {
  ReadAliases(settings, aliases_);
  quickSearches_ = ReadQuickSearchTable(d_.quickSearchFile, d_.defaultsFile);
  loaded_ = true;
}

settings::SectionWriter AddressCommands::AliasSectionWriter() const {
  if (!loaded_) return {};  // a table never read is never written over the file's
  return AliasWriter(aliases_);
}

Switches AddressCommands::CurrentSwitches() const {
  const settings::Options& o = d_.options;
  // The options are stored as integers where any nonzero value means on. The order must match the
  // fields of Switches.
  return {o.useAliases != 0, o.refuseLocalFiles != 0, o.addressInNewWindow != 0, o.useFunctionKeys != 0, o.useDefaultSearch != 0};
}

void AddressCommands::Navigate(const std::string& address, bool newWindow, bool setCurrentUrl) {
  if (newWindow) d_.windows.NavigateNew(address, setCurrentUrl);
  else d_.windows.NavigateActive(address, setCurrentUrl);
}

// Does nothing while an extension band has the focus. Otherwise it focuses the field first,
// decides from the field text, the keys and the switches, and may replace the field text before
// navigating.
void AddressCommands::Go(const Modifiers& keys) {
  if (d_.ui.ExtensionBandHasFocus()) return;
  d_.ui.FocusAddressField();
  GoInput in;
  in.fieldText = field_.GetAddressText();
  in.keys = keys;
  in.switches = CurrentSwitches();
  in.hasActiveWindow = d_.windows.HasActiveWindow();
  const GoResult r = DecideGo(in, aliases_, quickSearches_, CompletionAffixes::FromOptions(d_.options));
  if (r.ignored) return;
  if (r.replaceFieldText) field_.ReplaceAddressText(*r.replaceFieldText);
  // Typed in a private window: nothing of it goes into the typed list.
  const bool keep = !d_.windows.ActiveIsPrivate();
  // Go never sets the current address; only OpenFileText does.
  Navigate(r.navigate, r.newWindow, false);
  // `keep` was read before Navigate, so the window that was active when the text was typed decides
  // whether it is recorded.
  if (keep) field_.Record(r.record);
}

void AddressCommands::GoToListItem(int index) {
  const std::optional<std::string> text = field_.GetAddressItem(index);
  // An index outside the list does nothing. Otherwise the item's own text is navigated, cut to the
  // list's read length.
  if (!text) return;
  const ListItemResult r = DecideListItem(*text, CurrentSwitches(), d_.windows.HasActiveWindow());
  if (r.ignored) return;
  Navigate(*text, r.newWindow, false);
}

void AddressCommands::FunctionKey(int n) {
  const FunctionKeyAction a = DecideFunctionKey(n, d_.options.useFunctionKeys != 0, d_.options.shortcuts);
  switch (a.kind) {
    // A shortcut always opens in a new window. RunCommand does nothing when no runCommand callback
    // was given.
    case FunctionKeyAction::Kind::OpenShortcut: d_.windows.NavigateNew(a.address, false); break;
    case FunctionKeyAction::Kind::RunCommand:
      if (d_.runCommand) d_.runCommand(a.command);
      break;
    case FunctionKeyAction::Kind::ToggleDropDown: d_.ui.ToggleAddressDropDown(); break;
    case FunctionKeyAction::Kind::Nothing: break;
  }
}

bool AddressCommands::DropOnAddressField(const DropData& data) {
  const DropResult r = DecideFieldDrop(data, CurrentSwitches(), aliases_);
  if (!r.accepted) return false;
  // An accepted drop on the field always opens a new window.
  d_.windows.NavigateNew(r.navigate, false);
  return true;
}

bool AddressCommands::DropOnTab(const DropData& data, int tabIndex) {
  const DropResult r = DecideTabDrop(data, CurrentSwitches(), aliases_);
  if (!r.accepted) return false;
  // A tabIndex of -1, or a tab that cannot be navigated, falls back to a new window.
  if (tabIndex < 0 || !d_.windows.NavigateTab(tabIndex, r.navigate)) d_.windows.NavigateNew(r.navigate, false);
  return true;
}

void AddressCommands::AssignAlias(const std::string& title, const std::string& address) {
  const std::optional<NamedEntry> input = d_.ui.RunInputAlias(title, address);
  if (!input) return;
  // Cancelling the input dialog changes nothing. settingsChanged runs only when the table's
  // AssignAlias returns true.
  if (address::AssignAlias(aliases_, input->name, input->value) && d_.settingsChanged) d_.settingsChanged();
}

void AddressCommands::AssignShortcut(const std::string& address) {
  ShortcutsDialogModel model(d_.options.shortcuts, address);
  if (!d_.ui.RunShortcutsDialog(model)) return;
  // The model starts from the current shortcuts with `address` prefilled and writes back only on
  // OK. settingsChanged then runs even if nothing differs.
  model.Ok(d_.options.shortcuts);
  if (d_.settingsChanged) d_.settingsChanged();
}

void AddressCommands::OpenFileText(const std::string& text) {
  if (text.empty()) return;
  // Empty text is ignored. A new window is used when there is no active window or the option asks
  // for one, and unlike Go the current address is set first.
  const bool newWindow = !d_.windows.HasActiveWindow() || d_.options.addressInNewWindow != 0;
  Navigate(text, newWindow, true);
}

bool AddressCommands::IsTabCommand(int id) {
  return id == ToInt(CommandId::TabAssignAlias) || id == ToInt(CommandId::TabAssignShortcut);
}

bool AddressCommands::ExecuteTabCommand(int id, const std::string& title, const std::string& address) {
  if (id == ToInt(CommandId::TabAssignAlias)) AssignAlias(title, address);
  else if (id == ToInt(CommandId::TabAssignShortcut)) AssignShortcut(address);
  else return false;
  return true;
}

// The command context is not used. A function-key id in F2 to F12 maps to n from 2 to 12.
bool AddressCommands::Execute(int id, const commands::CommandContext&) {
  if (IsFunctionKey(id)) {
    FunctionKey(id - ToInt(CommandId::FunctionKeyF2) + 2);
    return true;
  }
  switch (static_cast<CommandId>(id)) {
    case CommandId::Go: Go(d_.ui.KeyState()); return true;
    case CommandId::OpenFile: {
      // While local files are refused, the command is reported as not handled.
      if (d_.options.refuseLocalFiles != 0) return false;
      const std::optional<std::string> text = d_.ui.RunOpenFileDialog(ReadTypedAddressesForOpenDialog(d_.registry));
      if (text) OpenFileText(*text);
      return true;
    }
    case CommandId::ViewAddressBar: d_.ui.ShowBar(!d_.ui.IsBarShown()); return true;
    case CommandId::ToggleAddressDropDown: d_.ui.ToggleAddressDropDown(); return true;
    case CommandId::FocusAddressField: d_.ui.FocusAddressField(); return true;
    case CommandId::UseUrlAlias: settings::FlipSwitch(d_.options.useAliases, d_.settingsChanged); return true;
    case CommandId::UseUrlShortcut: settings::FlipSwitch(d_.options.useFunctionKeys, d_.settingsChanged); return true;
    case CommandId::UseDefaultSearch: settings::FlipSwitch(d_.options.useDefaultSearch, d_.settingsChanged); return true;
    case CommandId::EditUrlAlias: {
      AliasDialogModel model(aliases_);
      if (d_.ui.RunAliasDialog(model)) {
        model.Ok(aliases_);
        if (d_.settingsChanged) d_.settingsChanged();
      }
      return true;
    }
    case CommandId::EditUrlShortcut: AssignShortcut({}); return true;
    case CommandId::EditQuickSearch: {
      QuickSearchDialogModel model(quickSearches_);
      if (d_.ui.RunQuickSearchDialog(model)) {
        model.Ok(quickSearches_);
        // The in-memory table keeps the edit even when the file write fails. The failure is
        // reported only when a callback was given.
        if (!WriteQuickSearchFile(d_.quickSearchFile, model.Rows()) && d_.reportWriteFailure)
          d_.reportWriteFailure(d_.quickSearchFile);
      }
      return true;
    }
    default: return false;
  }
}

commands::CommandState AddressCommands::Query(int id) const {
  // Function keys are always enabled and never checked.
  if (IsFunctionKey(id)) return {true, false, std::nullopt};
  switch (static_cast<CommandId>(id)) {
    case CommandId::OpenFile: return {d_.options.refuseLocalFiles == 0, false, std::nullopt};
    case CommandId::ViewAddressBar: return {true, d_.ui.IsBarShown(), std::nullopt};
    case CommandId::UseUrlAlias: return {true, d_.options.useAliases != 0, std::nullopt};
    case CommandId::UseUrlShortcut: return {true, d_.options.useFunctionKeys != 0, std::nullopt};
    case CommandId::UseDefaultSearch: return {true, d_.options.useDefaultSearch != 0, std::nullopt};
    default:
      // Other known ids are enabled and unchecked. Unknown ids get a default-constructed state.
      for (CommandId known : kCommands)
        if (ToInt(known) == id) return {true, false, std::nullopt};
      return {};
  }
}

}  // namespace tavi::address
