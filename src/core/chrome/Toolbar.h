#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/MenuModel.h"
#include "settings/IniDocument.h"

namespace tavi::chrome {

class LanguagePack;
class SkinManager;

enum class ButtonStyle { Plain, Dropdown, Separator };

// One entry of the fixed table of toolbar buttons.
struct ToolbarButtonInfo {
  int command;   // 0 for a separator
  int caption;   // message number of the caption; 0 for a separator
  ButtonStyle style;
  int image;     // index into the toolbar bitmap
  bool selective;  // shows its caption in the "selective text on right" mode
};

constexpr int kToolbarButtonCount = 44;
constexpr int kToolbarSeparatorIndex = 1;  // the table entry the layout uses for separators
constexpr int kToolbarBandId = 59392;
inline constexpr int kMaxSkinButtonSize = 128;  // larger skin sizes give the built-in size
constexpr int kToolbarImageCount = 40;     // images in the toolbar bitmaps

const std::array<ToolbarButtonInfo, kToolbarButtonCount>& ToolbarButtons();

// The caption part of a message text: what follows the first line break, or
// the whole text when there is none.
std::string CaptionFromMessage(const std::string& text);
// The caption of table entry `index` (empty for separators and out-of-range).
std::string ButtonCaption(const LanguagePack& language, int index);

// The stored layout of section "ToolBar": table indices in toolbar order,
// without the terminating -1. A missing "B0" gives all 44 entries; an absent
// key "Bk" stands for k and caps the list at 44 entries; a stored list holds
// at most 50 entries.
std::vector<int> ReadToolbarLayout(const settings::IniDocument& ini);
// Writes "B0", "B1", ... with the layout followed by -1, and removes the keys
// of a longer layout stored before.
void WriteToolbarLayout(settings::IniDocument& ini, const std::vector<int>& layout);

enum class TextMode { None = 0, Labels = 1, SelectiveRight = 2 };
TextMode TextModeFromOption(int value);

// One button of the built toolbar.
struct ToolbarButton {
  int tableIndex;   // -1 for an entry outside the table
  int command;      // 0 for a separator
  ButtonStyle style;
  int image;
  bool autoSize;
  std::string caption;  // empty: no text
  bool operator==(const ToolbarButton&) const = default;
};

// What BuildToolbar makes of the table, the layout and the display options.
struct ToolbarPlan {
  int buttonSize;         // square image size in pixels
  bool listStyle;         // captions to the right of the images
  std::filesystem::path hotBitmap;      // normal images
  std::filesystem::path disabledBitmap; // disabled images
  std::vector<ToolbarButton> buttons;
};

// `programFolder` holds the built-in bitmaps used when the skin names none.
ToolbarPlan BuildToolbar(const std::vector<int>& layout, TextMode textMode, bool smallIcons,
                         const SkinManager& skin, const LanguagePack& language,
                         const std::filesystem::path& programFolder);

// Minimum height of the toolbar band for a button height.
inline int ToolbarBandMinHeight(int buttonHeight) { return buttonHeight > 18 ? buttonHeight : 18; }

// What the arrow of a dropdown button drops.
enum class DropdownKind {
  Back,      // the window's back list
  Forward,   // the window's forward list
  Undo,      // the list of closed windows
  Submenu,   // `menu`: a translated menu or the main menu's pop-up holding the command
};
struct DropdownMenu {
  DropdownKind kind = DropdownKind::Submenu;
  std::vector<commands::MenuItem> items;  // for Submenu
  std::string section;                    // language section to translate `items` with, when not the main menu's
};
// Font and Encode drop their own menus ("MENU_FONT", "MENU_ENCODING"); the
// other buttons drop the innermost pop-up of `mainMenu` that holds their
// command (or just the command when no pop-up does).
DropdownMenu DropdownFor(int command, const commands::Menu& mainMenu);

}  // namespace tavi::chrome
