#include "filter/FilterCommands.h"

#include "commands/CommandId.h"
#include "filter/FilterLists.h"
#include "filter/FilterSheet.h"
#include "platform/BrowserControl.h"
#include "platform/FrameUi.h"
#include "settings/Options.h"
#include "view/CVornView.h"

namespace tavi::filter {

using commands::CommandId;
using commands::CommandState;
using commands::ToInt;

FilterCommands::FilterCommands(Deps deps) : d_(std::move(deps)) {}

FilterCommands::Window FilterCommands::WindowOf(view::CVornView& view) const {
  return {view.state(), view.control(), [this, &view] {
            if (d_.closeWindow) d_.closeWindow(view);
          }};
}

void FilterCommands::RegisterWith(commands::CommandRouter& router) {
  router.Register(*this, CommandId::AddToPopupFilter);
  router.Register(*this, CommandId::EditFilterList);
  router.Register(*this, CommandId::EnablePopupFilterList);
  router.Register(*this, CommandId::EnableContentFilter);
}

bool FilterCommands::Execute(int id, const commands::CommandContext&) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::AddToPopupFilter: {
      view::CVornView* window = d_.activeView ? d_.activeView() : nullptr;
      if (!window) return false;
      AddToPopupFilter(WindowOf(*window));
      return true;
    }
    case CommandId::EnablePopupFilterList:
      d_.options.enablePop = d_.options.enablePop ? 0 : 1;
      if (d_.settingsChanged) d_.settingsChanged();
      return true;
    case CommandId::EditFilterList:
      EditFilters();
      return true;
    case CommandId::EnableContentFilter:
      SetContentFilter(d_.options.useUrlFilter == 0);
      if (d_.settingsChanged) d_.settingsChanged();
      return true;
    default:
      return false;
  }
}

CommandState FilterCommands::Query(int id) const {
  switch (static_cast<CommandId>(id)) {
    case CommandId::AddToPopupFilter:
      return {d_.activeView && d_.activeView() != nullptr, false, std::nullopt};
    case CommandId::EnablePopupFilterList: return {true, d_.options.enablePop != 0, std::nullopt};
    case CommandId::EditFilterList: return {static_cast<bool>(d_.runFilterSheet), false, std::nullopt};
    case CommandId::EnableContentFilter: return {true, d_.options.useUrlFilter != 0, std::nullopt};
    default: return {};
  }
}

bool FilterCommands::ExecuteForWindow(int id, const Window& window) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::TabAddToPopupFilter:
      AddToPopupFilter(window);
      return true;
    case CommandId::AutoPopupFilter:
      window.state.autoPopupFilter = !window.state.autoPopupFilter;
      return true;
    default:
      return false;
  }
}

CommandState FilterCommands::QueryForWindow(int id, const Window& window) const {
  switch (static_cast<CommandId>(id)) {
    case CommandId::TabAddToPopupFilter: return {true, false, std::nullopt};
    case CommandId::AutoPopupFilter: {
      view::CVornView::State& st = window.state;
      if (st.progress == view::ProgressState::kFinishedUnseen) st.progress = view::ProgressState::kIdle;
      return {true, st.autoPopupFilter, std::nullopt};
    }
    default: return {};
  }
}

bool FilterCommands::AddToPopupFilter(const Window& window) {
  std::string address = window.control.LocationURL();
  if (address.empty()) address = window.state.currentUrl;
  const std::string question = address + (d_.message ? d_.message(kAddToPopupFilterQuestion) : std::string());
  if (d_.ui.MessageBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::Question) !=
      platform::MsgAnswer::Yes) {
    return false;
  }
  d_.lists.popups().AddUnique(address);
  window.state.closing = true;
  if (window.close) window.close();  // the window is gone after this
  if (d_.settingsChanged) d_.settingsChanged();
  return true;
}

std::size_t FilterCommands::AddFilters(std::string_view text, int kind) {
  std::string question = d_.message ? d_.message(kAddFiltersQuestion) : std::string();
  question += '\n';
  question.append(text);
  if (d_.ui.MessageBox(question, platform::MsgButtons::OkCancel, platform::MsgIcon::None) !=
      platform::MsgAnswer::Ok) {
    return 0;
  }
  return kind == 1 ? d_.lists.popups().AddLines(text) : d_.lists.contentFilter().AddLines(text);
}

bool FilterCommands::EditFilters() {
  if (!d_.runFilterSheet) return false;
  FilterSheet sheet(d_.options, d_.lists.popups(), d_.lists.contentFilter());
  if (!d_.runFilterSheet(sheet)) return false;
  const FilterSheet::Applied applied = sheet.Ok(d_.options, d_.lists);
  if (applied.contentFilterSwitched && d_.switchContentFilter) d_.switchContentFilter(d_.options.useUrlFilter != 0);
  if (d_.settingsChanged) d_.settingsChanged();
  return true;
}

void FilterCommands::SetContentFilter(bool on) {
  d_.options.useUrlFilter = on ? 1 : 0;
  if (d_.switchContentFilter) d_.switchContentFilter(on);
}

}  // namespace tavi::filter
