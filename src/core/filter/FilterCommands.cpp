/*
 * Routes the filter commands of the main frame and of single browser windows to the options, lists
 * and UI reached through Deps. Execute and Query handle the frame commands that RegisterWith
 * registers. ExecuteForWindow and QueryForWindow serve a window the caller passes in. Every
 * std::function in Deps is tested for emptiness before it is called, and most changes end with
 * settingsChanged so a save follows.
 */
#include "filter/FilterCommands.h"

#include "commands/CommandId.h"
#include "filter/FilterLists.h"
#include "filter/FilterSheet.h"
#include "platform/BrowserControl.h"
#include "platform/FrameUi.h"
#include "settings/Options.h"
#include "commands/MessageId.h"

namespace tavi::filter {

using commands::CommandId;
using commands::CommandState;
using commands::ToInt;

FilterCommands::FilterCommands(Deps deps) : d_(std::move(deps)) {}

void FilterCommands::RegisterWith(commands::CommandRouter& router) {
  router.Register(*this, CommandId::AddToPopupFilter);
  router.Register(*this, CommandId::EditFilterList);
  router.Register(*this, CommandId::EnablePopupFilterList);
  router.Register(*this, CommandId::EnableContentFilter);
}

bool FilterCommands::Execute(int id, const commands::CommandContext&) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::AddToPopupFilter: {
      // With no window the command reports unhandled. Once a window exists it reports handled,
      // whatever the user answers in AddToPopupFilter.
      FilterWindow* window = d_.activeWindow ? d_.activeWindow() : nullptr;
      if (!window) return false;
      AddToPopupFilter(*window);
      return true;
    }
    case CommandId::EnablePopupFilterList:
      // Any nonzero stored value counts as on and turns to 0, while 0 turns to 1.
      d_.options.usePopupList = d_.options.usePopupList ? 0 : 1;
      if (d_.settingsChanged) d_.settingsChanged();
      return true;
    case CommandId::EditFilterList:
      EditFilters();
      return true;
    case CommandId::EnableContentFilter:
      // Passes the opposite of the current setting, so the command flips it. SetContentFilter also
      // installs or removes the hook.
      SetContentFilter(d_.options.useContentFilter == 0);
      if (d_.settingsChanged) d_.settingsChanged();
      return true;
    default:
      return false;
  }
}

CommandState FilterCommands::Query(int id) const {
  switch (static_cast<CommandId>(id)) {
    case CommandId::AddToPopupFilter:
      // Available only while the callback exists and yields a window; activeWindow is called on
      // every query.
      return {d_.activeWindow && d_.activeWindow() != nullptr, false, std::nullopt};
    case CommandId::EnablePopupFilterList: return {true, d_.options.usePopupList != 0, std::nullopt};
    // Without runFilterSheet the sheet cannot be shown, which matches EditFilters returning false
    // in that case.
    case CommandId::EditFilterList: return {static_cast<bool>(d_.runFilterSheet), false, std::nullopt};
    case CommandId::EnableContentFilter: return {true, d_.options.useContentFilter != 0, std::nullopt};
    default: return {};
  }
}

bool FilterCommands::ExecuteForWindow(int id, FilterWindow& window) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::TabAddToPopupFilter:
      AddToPopupFilter(window);
      return true;
    case CommandId::AutoPopupFilter:
      window.SetAutoPopupFilter(!window.AutoPopupFilter());
      return true;
    default:
      return false;
  }
}

CommandState FilterCommands::QueryForWindow(int id, FilterWindow& window) const {
  switch (static_cast<CommandId>(id)) {
    case CommandId::TabAddToPopupFilter: return {true, false, std::nullopt};
    case CommandId::AutoPopupFilter:
      // The window is marked even though the method is const, which is why it takes the window by
      // non-const reference.
      window.MarkSeen();
      return {true, window.AutoPopupFilter(), std::nullopt};
    default: return {};
  }
}

bool FilterCommands::AddToPopupFilter(FilterWindow& window) {
  std::string address = window.Location();
  // Location is empty before the first commit, so a window still loading offers the address it was
  // asked to show.
  if (address.empty()) address = window.CurrentAddress();
  // The address comes first and the numbered message is appended to it.
  const std::string question = address + (d_.message ? d_.message(messages::kAddToPopupFilterQuestion) : std::string());
  if (d_.ui.MessageBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::Question) !=
      platform::MsgAnswer::Yes) {
    return false;
  }
  // The address is a local copy, so adding it before CloseNow keeps it valid. Nothing touches
  // window after CloseNow.
  d_.lists.popups().AddUnique(address);
  window.CloseNow();  // the window is gone after this
  if (d_.settingsChanged) d_.settingsChanged();
  return true;
}

std::size_t FilterCommands::AddFilters(std::string_view text, int kind) {
  std::string question = d_.message ? d_.message(messages::kAddFiltersQuestion) : std::string();
  // The user sees the message, a line feed, then the text verbatim, which is exactly the lines
  // that would be added.
  question += '\n';
  question.append(text);
  if (d_.ui.MessageBox(question, platform::MsgButtons::OkCancel, platform::MsgIcon::None) !=
      platform::MsgAnswer::Ok) {
    return 0;
  }
  // Any kind other than 1 goes to the content filter. There is no settingsChanged call here.
  return kind == 1 ? d_.lists.popups().AddLines(text) : d_.lists.contentFilter().AddLines(text);
}

bool FilterCommands::EditFilters() {
  if (!d_.runFilterSheet) return false;
  FilterSheet sheet(d_.options, d_.lists.popups(), d_.lists.contentFilter());
  if (d_.adLists) sheet.SetAdLists(*d_.adLists);
  sheet.SetPopupSites(d_.lists.popupSites());
  if (!d_.runFilterSheet(sheet)) return false;
  // Ok replaces the lists, rebuilds the content index and writes the options. The hook is switched
  // below only if Ok reports that UseUrlFilter changed.
  const FilterSheet::Applied applied = sheet.Ok(d_.options, d_.lists);
  if (!applied.refusedSites.empty()) {
    std::string text = d_.message ? d_.message(messages::kNotASite) : std::string();
    for (const std::string& row : applied.refusedSites) text += "\n" + row;
    // The refused rows are listed one per line after the message.
    d_.ui.MessageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  }
  if (d_.adLists) {
    const FilterSheet::AdListChanges changes = sheet.ApplyAdLists(*d_.adLists);
    if (changes.changed() && d_.adListsChanged) d_.adListsChanged();
    if (!changes.refused.empty()) {
      std::string text = d_.message ? d_.message(messages::kNotAListAddress) : std::string();
      for (const std::string& row : changes.refused) text += "\n" + row;
      d_.ui.MessageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    }
  }
  if (applied.contentFilterSwitched && d_.switchContentFilter) d_.switchContentFilter(d_.options.useContentFilter != 0);
  if (d_.settingsChanged) d_.settingsChanged();
  return true;
}

void FilterCommands::SetContentFilter(bool on) {
  d_.options.useContentFilter = on ? 1 : 0;
  // The option is written before the hook is switched. Requesting a save is left to the caller.
  if (d_.switchContentFilter) d_.switchContentFilter(on);
}

}  // namespace tavi::filter
