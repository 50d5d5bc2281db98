/*
 * Builds the main toolbar from a fixed table of 44 button entries. ReadToolbarLayout turns the
 * "ToolBar" section's "B0", "B1", ... keys into a list of table indices, and WriteToolbarLayout
 * stores such a list back. BuildToolbar combines the layout with the text mode, icon size, skin
 * and language pack into a ToolbarPlan of buttons, captions and bitmap paths. DropdownFor chooses
 * what a dropdown button's arrow opens.
 */
#include "chrome/Toolbar.h"
#include "commands/CommandId.h"

#include "chrome/LanguagePack.h"
#include "chrome/SkinManager.h"
#include "commands/Menus.h"

namespace tavi::chrome {

namespace {
using commands::CommandId;
using commands::ToInt;
using C = CommandId;
constexpr ButtonStyle P = ButtonStyle::Plain;
constexpr ButtonStyle D = ButtonStyle::Dropdown;
// The separator entry: command and caption are both 0, so BuildToolbar and ButtonCaption give it
// no text.
constexpr ToolbarButtonInfo S{0, 0, ButtonStyle::Separator, 0, false};
constexpr const char* kSection = "ToolBar";
// Marks a key that is not stored; it has to differ from the -1 terminator and from every table
// index.
constexpr int kAbsent = -5;
// The most keys read from a stored layout, and the last "Bk" key that WriteToolbarLayout clears.
constexpr int kStoredLimit = 50;
}  // namespace

const std::array<ToolbarButtonInfo, kToolbarButtonCount>& ToolbarButtons() {
  // Built once on first call. A layout stores positions in this array, so entry order is part of
  // the stored format, and entry 1 is the one the layout uses for separators.
  static const std::array<ToolbarButtonInfo, kToolbarButtonCount> table{{
      {ToInt(C::NewWindow), 767, D, 9, false},     // 0 New
      S,                             // 1
      {ToInt(C::Back), 748, D, 0, true},      // 2 Back
      {ToInt(C::Forward), 749, D, 1, false},     // 3 Forward
      {ToInt(C::Stop), 750, P, 2, false},     // 4 Stop
      {ToInt(C::Refresh), 751, P, 3, false},     // 5 Refresh
      {ToInt(C::StartPage), 752, P, 4, false},     // 6 Home
      S,                             // 7
      {ToInt(C::ExplorerSearch), 753, P, 5, true},      // 8 Search
      {ToInt(C::ExplorerFavorites), 754, P, 6, true},      // 9 Favorites
      {ToInt(C::ExplorerHistory), 142, P, 12, true},     // 10 History
      {ToInt(C::ExplorerFolder), 781, P, 23, true},     // 11 Folder
      {ToInt(C::ExplorerResource), 782, P, 24, true},     // 12 Resource
      S,                             // 13
      {ToInt(C::BrowseModeButton), 783, D, 25, false},    // 14 B/Mode
      {ToInt(C::Print), 755, P, 7, false},     // 15 Print
      {ToInt(C::Email), 32821, D, 13, false},  // 16 Email
      {ToInt(C::TextSizeButton), 756, D, 8, false},     // 17 Font
      {ToInt(C::EncodingButton), 163, D, 14, false},    // 18 Encode
      {ToInt(C::LoadImages), 768, D, 10, false},    // 19 Image
      {ToInt(C::FullScreen), 32845, P, 11, false},  // 20 Full Screen
      {ToInt(C::UtilitiesButton), 780, P, 15, false},    // 21 Utilities
      {ToInt(C::TileHorizontal), 160, P, 16, false},    // 22 HTile
      {ToInt(C::UseWebProxy), 161, D, 17, false},    // 23 WProxy
      {ToInt(C::UseProxy), 162, D, 18, false},    // 24 Proxy
      {ToInt(C::WorkOffline), 32780, P, 19, false},  // 25 Offline
      S,                             // 26
      {ToInt(C::OpenFile), 32892, P, 21, false},  // 27 Open
      {ToInt(C::EditButton), 32960, D, 20, false},  // 28 Edit
      {ToInt(C::StopOpenWindows), 32962, P, 22, false},  // 29 Stop Open
      {ToInt(C::AutoScrollCurrentWindow), 784, D, 26, false},    // 30 Scroll
      {ToInt(C::SaveAs), 785, P, 28, false},    // 31 Save As
      {ToInt(C::UndoClose), 32976, D, 27, false},  // 32 Undo
      {ToInt(C::Copy), 57634, P, 29, false},  // 33 Copy
      {ToInt(C::Options), 32807, P, 30, false},  // 34 Options
      {ToInt(C::StopAll), 32879, P, 31, false},  // 35 Stop All
      {ToInt(C::RefreshAll), 32876, P, 32, false},  // 36 Refresh All
      {ToInt(C::UseDefaultBackgroundColor), 32991, D, 33, false},  // 37 BG Color
      {ToInt(C::GroupButton), 33024, P, 34, false},  // 38 Group
      {ToInt(C::Find), 57636, P, 35, false},  // 39 Find
      {ToInt(C::FindNext), 32878, P, 36, false},  // 40 Next
      {ToInt(C::PrintPreview), 32952, P, 37, false},  // 41 Preview
      {ToInt(C::CleanAll), 32827, D, 38, false},  // 42 Clean Histories
      {ToInt(C::QuickProxySetting), 32829, P, 39, false},  // 43 Set Proxy
  }};
  return table;
}

// "Tip\nBack" gives "Back"; text with no line break comes back whole, and only the first break
// counts.
std::string CaptionFromMessage(const std::string& text) {
  const auto lf = text.find('\n');
  return lf == std::string::npos ? text : text.substr(lf + 1);
}

std::string ButtonCaption(const LanguagePack& language, int index) {
  if (index < 0 || index >= kToolbarButtonCount) return {};
  const auto& info = ToolbarButtons()[static_cast<std::size_t>(index)];
  if (info.style == ButtonStyle::Separator) return {};
  return CaptionFromMessage(language.GetString(info.caption));
}

std::vector<int> ReadToolbarLayout(const settings::IniDocument& ini) {
  // With no "B0" there is no stored layout, so every table entry is read in order; otherwise up to
  // 50 stored keys are read.
  int limit = ini.GetInt(kSection, "B0", kAbsent) == kAbsent ? kToolbarButtonCount : kStoredLimit;
  std::vector<int> layout;
  for (int k = 0; k < limit; ++k) {
    int value = ini.GetInt(kSection, "B" + std::to_string(k), kAbsent);
    // A gap inside a stored list is filled with the default index k, and the list is then capped
    // at 44. For example, B0=5, B1=2 and nothing more give 5, 2, 2, 3, ..., 43.
    if (value == kAbsent) {
      if (k >= kToolbarButtonCount) break;
      value = k;
      limit = kToolbarButtonCount;
    }
    // The terminator ends the list and is not included.
    if (value == -1) break;
    layout.push_back(value);
  }
  return layout;
}

void WriteToolbarLayout(settings::IniDocument& ini, const std::vector<int>& layout) {
  std::size_t k = 0;
  for (; k < layout.size(); ++k) ini.PutInt(kSection, "B" + std::to_string(k), layout[k]);
  // A layout of 3 writes B0..B2, puts -1 at B3 and deletes B4..B50.
  ini.PutInt(kSection, "B" + std::to_string(k), -1);
  for (++k; k <= static_cast<std::size_t>(kStoredLimit); ++k) ini.DeleteKey(kSection, "B" + std::to_string(k));
}

// Any value other than 1 or 2 gives no text.
TextMode TextModeFromOption(int value) {
  if (value == 1) return TextMode::Labels;
  if (value == 2) return TextMode::SelectiveRight;
  return TextMode::None;
}

ToolbarPlan BuildToolbar(const std::vector<int>& layout, TextMode textMode, bool smallIcons,
                         const SkinManager& skin, const LanguagePack& language,
                         const std::filesystem::path& programFolder) {
  ToolbarPlan plan;
  plan.buttonSize = smallIcons ? skin.GetSkinInt("TOOLBAR", "MAIN_SMALL_SIZE", 16)
                               : skin.GetSkinInt("TOOLBAR", "MAIN_BIG_SIZE", 24);
  // A size no toolbar can show (a skin's typing error) is the built-in one.
  if (plan.buttonSize <= 0 || plan.buttonSize > kMaxSkinButtonSize) plan.buttonSize = smallIcons ? 16 : 24;
  // A skin path is relative to the skin folder; an empty or missing one falls back to the built-in
  // file in programFolder.
  const auto bitmap = [&](const char* key, const char* builtIn) {
    const std::string path = skin.GetSkinString("Toolbar", key, "");
    if (path.empty()) return programFolder / builtIn;
    return skin.SkinFolder() / path;
  };
  if (smallIcons) {
    plan.hotBitmap = bitmap("MAIN_HOT_SMALL_PATH", "hottoolbsm.bmp");
    plan.disabledBitmap = bitmap("MAIN_DISABLE_SMALL_PATH", "coldtoolsm.bmp");
  } else {
    plan.hotBitmap = bitmap("MAIN_HOT_BIG_PATH", "hottoolb.bmp");
    plan.disabledBitmap = bitmap("MAIN_DISABLE_BIG_PATH", "coldtool.bmp");
  }
  plan.listStyle = textMode == TextMode::SelectiveRight;
  for (int index : layout) {
    // An index outside the table keeps these defaults, so it shows as a separator with tableIndex
    // -1.
    ToolbarButton button{-1, 0, ButtonStyle::Separator, 0, false, {}};
    if (index >= 0 && index < kToolbarButtonCount) {
      const auto& info = ToolbarButtons()[static_cast<std::size_t>(index)];
      button.tableIndex = index;
      button.command = info.command;
      button.style = info.style;
      button.image = info.image;
      if (info.style != ButtonStyle::Separator) {
        // In SelectiveRight every button sizes to its content, but only entries marked selective
        // (Back, Search, Favorites, History, Folder, Resource) get a caption. Labels gives every
        // button its caption.
        button.autoSize = textMode == TextMode::SelectiveRight;
        if (textMode == TextMode::Labels || (textMode == TextMode::SelectiveRight && info.selective))
          button.caption = ButtonCaption(language, index);
      }
    }
    // Gives one button per layout entry, in order, duplicates included.
    plan.buttons.push_back(std::move(button));
  }
  return plan;
}

namespace {
// The innermost pop-up whose own items hold `command`.
const commands::MenuItem* InnermostPopup(const std::vector<commands::MenuItem>& items, int command,
                                         const commands::MenuItem* parent) {
  // Searches depth-first in item order, and the first match wins. A command item only matches when
  // it sits inside a pop-up (parent not null), so top-level commands are passed over. A match
  // returns the pop-up that directly holds the item, however deep it is.
  for (const auto& item : items) {
    if (item.kind == commands::MenuItem::Kind::Command && item.id == command && parent) return parent;
    if (item.kind == commands::MenuItem::Kind::Popup) {
      if (const auto* found = InnermostPopup(item.items, command, &item)) return found;
    }
  }
  return nullptr;
}
}  // namespace

DropdownMenu DropdownFor(int command, const commands::Menu& mainMenu) {
  DropdownMenu menu;
  switch (command) {
    // These three drop lists that the window itself keeps, so no items are filled in.
    case ToInt(C::Back): menu.kind = DropdownKind::Back; return menu;
    case ToInt(C::Forward): menu.kind = DropdownKind::Forward; return menu;
    case ToInt(C::UndoClose): menu.kind = DropdownKind::Undo; return menu;
    case ToInt(C::TextSizeButton):
      menu.items = commands::FontMenu().items;
      menu.section = commands::kFontMenuSection;
      return menu;
    case ToInt(C::EncodingButton):
      menu.items = commands::EncodingMenu().items;
      menu.section = commands::kEncodingMenuSection;
      return menu;
    default: break;
  }
  if (const auto* popup = InnermostPopup(mainMenu.items, command, nullptr)) menu.items = popup->items;
  else menu.items = {commands::MenuItem::Command(command, std::to_string(command))};
  return menu;
}

}  // namespace tavi::chrome
