/*
 * Runs the page commands and reports their state along two paths. ExecuteForView and QueryForView
 * act on a view the caller passes in: clipboard edits, text sizes, download control, find,
 * printing and properties. Execute and Query are the router's entry points; they look up the
 * active view themselves and handle encodings, browse modes, view source and background colour.
 * Text-size, browse-mode and colour changes write into the shared Options and then call
 * settingsChanged when it is set. The three buttons pick another command and run it, and
 * lastColour_ carries the chosen colour to the next dialog.
 */
#include "app/PageCommands.h"

#include <algorithm>
#include <cstdio>

#include "commands/CommandId.h"
#include "settings/Options.h"
#include "view/BrowserView.h"
#include "view/DownloadControl.h"
#include "windows/ChildFrame.h"
#include "windows/WindowList.h"

namespace tavi::app {
namespace {

using commands::CommandId;
using commands::CommandState;
using commands::ToInt;

constexpr const char* kViewSourcePrefix = "view-source:";

// Returns the value of one hexadecimal digit in either case, or -1 for any other character, which
// makes ParseColourText reject the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The range includes both ends. The id's offset from TextSizeLargest is the font size index, so
// these ids must stay consecutive in this order.
bool IsTextSize(int id) { return id >= ToInt(CommandId::TextSizeLargest) && id <= ToInt(CommandId::TextSizeSmallest); }

// A view has a page only when its address is non-empty and is not the platform's
// navigation-canceled address.
bool HasPage(const view::BrowserView& v) {
  const std::string url = v.GetLocationURL();
  return !url.empty() && url != platform::kNavigationCanceledUrl;
}

// Returns nothing for any id other than the four clipboard ids, so callers can try this mapping
// first and fall through.
std::optional<platform::EditAction> EditActionOf(int id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::Copy: return platform::EditAction::Copy;
    case CommandId::Cut: return platform::EditAction::Cut;
    case CommandId::Paste: return platform::EditAction::Paste;
    case CommandId::SelectAll: return platform::EditAction::SelectAll;
    default: return std::nullopt;
  }
}

}  // namespace

// Eight bytes hold "#", six digits and the terminating zero. Clamping keeps each part to two
// digits, so red 300 and green -5 print as "ff" and "00".
std::string ColourText(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", std::clamp(c.red, 0, 255), std::clamp(c.green, 0, 255),
                std::clamp(c.blue, 0, 255));
  return buf;
}

// Each pair of digits forms one component, so "#1A2b3C" gives 26, 43 and 60. Any non-hex digit
// rejects the whole text.
std::optional<Rgb> ParseColourText(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  int v[6];
  for (int i = 0; i < 6; ++i)
    if ((v[i] = HexDigit(text[static_cast<size_t>(i) + 1])) < 0) return std::nullopt;
  return Rgb{v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]};
}

std::optional<std::string> EncodingOfCommand(int id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::EncodingWestern: return "iso-8859-1";
    case CommandId::EncodingChineseSimplified: return "iso-ir-58";
    case CommandId::EncodingChineseTraditional: return "big5";
    case CommandId::EncodingJapaneseAuto: return "_autodetect";
    // The Shift-JIS item decodes as Shift-JIS (not as ISO-2022-JP).
    case CommandId::EncodingJapaneseShiftJis: return "shift_jis";
    case CommandId::EncodingJapaneseEuc: return "euc-jp";
    default: return std::nullopt;
  }
}

// If the saved background text is not "#rrggbb", the first dialog opens on Rgb's default, white.
PageCommands::PageCommands(Deps deps) : d_(std::move(deps)) {
  lastColour_ = ParseColourText(d_.options.bgColor).value_or(Rgb{});
}

// Only main-frame ids are registered here. The clipboard, find, print, text-size and
// download-control ids are served through ExecuteForView and QueryForView.
void PageCommands::RegisterWith(commands::CommandRouter& router) {
  for (CommandId id : {CommandId::ViewSource, CommandId::EncodingWestern, CommandId::EncodingChineseSimplified,
                       CommandId::EncodingChineseTraditional, CommandId::EncodingJapaneseAuto,
                       CommandId::EncodingJapaneseShiftJis, CommandId::EncodingJapaneseEuc,
                       CommandId::UseDefaultBackgroundColor, CommandId::ChooseBackgroundColor,
                       CommandId::BackgroundColorAllWindows, CommandId::AutoSetBackgroundColor,
                       CommandId::BrowseModeUserDefault, CommandId::BrowseModeNews, CommandId::BrowseModeStandard,
                       CommandId::TextSizeButton, CommandId::EncodingButton, CommandId::BrowseModeButton})
    router.Register(*this, id);
}

view::BrowserView* PageCommands::ActiveView() const {
  windows::ChildFrame* f = d_.windows.ActiveWindow();
  return f && f->HasView() ? &f->view() : nullptr;
}

// --- Commands of the active view ------------------------------------------------------

bool PageCommands::ExecuteForView(int id, view::BrowserView& v) {
  platform::BrowserControl& control = v.control();
  // The id is tried as an edit action, then a text size, then a download-control id, then the
  // switch. Each stage returns once it claims the id; false means the id belongs elsewhere.
  if (const auto action = EditActionOf(id)) {
    control.RunEditAction(*action);
    return true;
  }
  if (IsTextSize(id)) {
    const int index = id - ToInt(CommandId::TextSizeLargest);
    v.SetFontSizeIndex(index);
    // The size is also stored as the default text size, so settingsChanged is called.
    d_.options.defaultTextSize = index;
    if (d_.settingsChanged) d_.settingsChanged();
    return true;
  }
  if (v.ToggleDownloadControl(id)) return true;
  switch (static_cast<CommandId>(id)) {
    case CommandId::Find: d_.ui.ShowFindBar(control); return true;
    case CommandId::FindNext: d_.ui.FindNext(control); return true;
    case CommandId::PageSetup: d_.ui.PageSetup(); return true;
    case CommandId::Print: d_.ui.Print(control); return true;
    case CommandId::PrintPreview: d_.ui.PrintPreview(control); return true;
    case CommandId::PageProperties: {
      // The answer may come after the window is gone: only the UI is told.
      PageUi& ui = d_.ui;
      // The callback captures only the UI reference, not this view or its window. An empty answer
      // shows nothing.
      control.QueryPageProperties([&ui](std::optional<platform::PageProperties> p) {
        if (p) ui.ShowProperties(*p);
      });
      return true;
    }
    default: return false;
  }
}

// Checks the id in the same order as ExecuteForView. A text size is checked when it matches the
// view's font index, and ids not handled here give nothing.
std::optional<CommandState> PageCommands::QueryForView(int id, const view::BrowserView& v) const {
  const bool page = HasPage(v);
  if (const auto action = EditActionOf(id)) return CommandState{v.control().CanRunEditAction(*action), false, std::nullopt};
  if (IsTextSize(id))
    return CommandState{true, v.state().fontSizeIndex == id - ToInt(CommandId::TextSizeLargest), std::nullopt};
  if (const auto command = view::FindDownloadControlCommand(id))
    return CommandState{true, view::DownloadControlChecked(*command, v.state().downloadControl), std::nullopt};
  switch (static_cast<CommandId>(id)) {
    case CommandId::Find:
    case CommandId::FindNext:
    case CommandId::Print:
    case CommandId::PrintPreview:
    // These need a loaded page. Page setup is always enabled because it does not use the view.
    case CommandId::PageProperties: return CommandState{page, false, std::nullopt};
    case CommandId::PageSetup: return CommandState{true, false, std::nullopt};
    default: return std::nullopt;
  }
}

// --- Main-frame commands ------------------------------------------------------------------

bool PageCommands::Execute(int id, const commands::CommandContext&) {
  // Commands that need the active view return false when there is none; the others run without it.
  view::BrowserView* v = ActiveView();
  if (const auto charset = EncodingOfCommand(id)) {
    if (!v) return false;
    v->SetEncoding(*charset);
    return true;
  }
  if (const auto mode = view::BrowseModePreset(id, d_.options)) {
    view::ApplyBrowseMode(*mode, d_.options);
    if (d_.settingsChanged) d_.settingsChanged();
    return true;
  }
  switch (static_cast<CommandId>(id)) {
    case CommandId::TextSizeButton:
      // The button steps to the next smaller size, from the smallest back to the largest.
      if (!v) return false;
      // For example, font index 2 runs the size at offset 3, and index 4 wraps to offset 0, the
      // largest.
      return ExecuteForView(ToInt(CommandId::TextSizeLargest) + (v->state().fontSizeIndex + 1) % 5, *v);
    case CommandId::EncodingButton:
      // The button hands the page back to the engine's own detection.
      if (!v) return false;
      v->SetEncoding(*EncodingOfCommand(ToInt(CommandId::EncodingJapaneseAuto)));
      return true;
    case CommandId::BrowseModeButton: {
      // The button steps through the modes: User Default, Standard, News.
      static constexpr CommandId kOrder[] = {CommandId::BrowseModeUserDefault, CommandId::BrowseModeStandard,
                                             CommandId::BrowseModeNews};
      // next ends one past the last checked mode and wraps after News. When no preset matches the
      // options, it stays 0 and User Default is applied through a second call to Execute.
      size_t next = 0;
      for (size_t i = 0; i < 3; ++i)
        if (Query(ToInt(kOrder[i])).checked) next = (i + 1) % 3;
      return Execute(ToInt(kOrder[next]), {});
    }
    case CommandId::ViewSource: {
      if (!v || !HasPage(*v)) return false;
      const std::string url = v->GetLocationURL();
      // The source of a source view is that same source.
      d_.openInNewWindow(url.rfind(kViewSourcePrefix, 0) == 0 ? url : kViewSourcePrefix + url);
      return true;
    }
    case CommandId::ChooseBackgroundColor: {
      const std::optional<Rgb> chosen = d_.ui.ChooseColour(lastColour_);
      // A cancelled dialog still counts as handled and leaves the option and lastColour_
      // unchanged.
      if (!chosen) return true;
      lastColour_ = *chosen;
      d_.options.bgColor = ColourText(*chosen);
      if (d_.settingsChanged) d_.settingsChanged();
      if (view::BrowserView* active = ActiveView()) active->ApplyPageBackground();
      return true;
    }
    case CommandId::UseDefaultBackgroundColor:
      // Only reapplies the background to the active view; the stored colour does not change.
      if (v) v->ApplyPageBackground();
      return true;
    case CommandId::BackgroundColorAllWindows:
      for (windows::ChildFrame* f : d_.windows.WindowsInTabOrder())
        if (f->HasView()) f->view().ApplyPageBackground();
      return true;
    case CommandId::AutoSetBackgroundColor:
      settings::FlipSwitch(d_.options.autoSetBackground, d_.settingsChanged);
      return true;
    default: return false;
  }
}

// In each state the first field tells whether the command is enabled and the second whether its
// item is checked. Unknown ids get a default-constructed state.
CommandState PageCommands::Query(int id) const {
  const view::BrowserView* v = ActiveView();
  if (EncodingOfCommand(id)) return {v != nullptr, false, std::nullopt};
  if (const auto mode = view::BrowseModePreset(id, d_.options))
    return {true, *mode == view::CurrentBrowseValues(d_.options), std::nullopt};
  switch (static_cast<CommandId>(id)) {
    case CommandId::TextSizeButton:
    case CommandId::EncodingButton: return {v != nullptr, false, std::nullopt};
    case CommandId::BrowseModeButton: return {true, false, std::nullopt};
    case CommandId::ViewSource: return {v && HasPage(*v), false, std::nullopt};
    case CommandId::ChooseBackgroundColor: return {true, false, std::nullopt};
    case CommandId::UseDefaultBackgroundColor: return {v != nullptr, false, std::nullopt};
    case CommandId::BackgroundColorAllWindows: return {!d_.windows.WindowsInTabOrder().empty(), false, std::nullopt};
    case CommandId::AutoSetBackgroundColor: return {true, d_.options.autoSetBackground != 0, std::nullopt};
    default: return {};
  }
}

}  // namespace tavi::app
