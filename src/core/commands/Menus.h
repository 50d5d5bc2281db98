#pragma once
#include <string>

#include "commands/MenuModel.h"

namespace tavi::commands {

// Language-pack sections of the menus.
inline constexpr const char* kMainMenuSection = "MENU_MAIN";
inline constexpr const char* kTabMenuSection = "MENU_RTAB";
inline constexpr const char* kFavoriteItemMenuSection = "MENU_RFAVURL";
inline constexpr const char* kFavoriteFolderMenuSection = "MENU_RFAVFOLDER";
inline constexpr const char* kSpeedMenuSection = "MENU_SPEED";
inline constexpr const char* kFontMenuSection = "MENU_FONT";
inline constexpr const char* kEncodingMenuSection = "MENU_ENCODING";

// Names of the pop-ups whose items the program adds at run time, after the
// fixed items these menus start with (MenuItem::name).
namespace popup {
inline constexpr const char* kUndoClose = "UndoClose";        // Edit > "Undo Close": 25088 + slot
inline constexpr const char* kFavorites = "Favorites";        // the Favorites menu: the favorites build
inline constexpr const char* kGroups = "Groups";              // Short&cuts > "&Groups": 24577 + i
inline constexpr const char* kAddToGroup = "AddToGroup";      // "&Add To Group" / "&Add to Group": 24833 + i
inline constexpr const char* kTranslate = "Translate";        // &Options > "Translate(Current Window)": 4352 + k
inline constexpr const char* kWebProxy = "WebProxy";          // &Options > "&Web Proxy(Current Window)": 4608 + k
inline constexpr const char* kUtilities = "Utilities";        // Tools > "External &Utilities": 3328 + i
inline constexpr const char* kSkins = "Skins";                // Tools > "&Select Skin": 3584 + i
inline constexpr const char* kWindowList = "WindowList";      // "&Window": 3072 + tab index
// Fixed pop-ups that toolbar drop-downs show.
inline constexpr const char* kNew = "New";
inline constexpr const char* kTextSize = "TextSize";
inline constexpr const char* kEncoding = "Encoding";
inline constexpr const char* kBackgroundColor = "BackgroundColor";
inline constexpr const char* kAutoScroll = "AutoScroll";
inline constexpr const char* kBrowseMode = "BrowseMode";
inline constexpr const char* kDownloadControl = "DownloadControl";
inline constexpr const char* kCleanSystem = "CleanSystem";
inline constexpr const char* kStartup = "Startup";
}  // namespace popup

// The main menu bar: &File, &Edit, &View, F&avorites, Short&cuts, &Options,
// &Tools, &Window, &Help. Favorites is the fourth and Short&cuts the fifth
// pop-up; "Undo Close" is the first item of &Edit; the translation and web
// proxy pop-ups sit at positions 2 and 3 of &Options.
Menu MainMenu();

// Alt plus a letter runs the program's accelerator wherever it is pressed: a
// menu-bar title whose mnemonic is such a letter (a language pack's
// "&Datei" against Alt+D) takes the first other letter of its title that is
// free, or shows without a mnemonic.
void FreeAcceleratorMnemonics(Menu& menuBar);

// The tab context menu ("MENU_RTAB"). "&Close" is the last item, after a
// separator; with the tabs at the top it comes first, followed by a separator.
Menu TabMenu(bool tabsAtTop = false);

// Context menus of the favorites tree: a favorite, a folder.
Menu FavoriteItemMenu();
Menu FavoriteFolderMenu();
// The right-click menu of an entry of a favorites menu, the Links Bar or the
// Favorites Bar: of a favorite, of a folder. Translated with the sections of
// the two menus above.
Menu FavoriteEntryMenu();
Menu FavoriteEntryFolderMenu();
// Context menus of the history tree: a period or site folder, a page.
Menu HistoryFolderMenu();
Menu HistoryUrlMenu();
// Proxy speeds ("MENU_SPEED"), text sizes ("MENU_FONT"), encodings ("MENU_ENCODING").
Menu SpeedMenu();
Menu FontMenu();
Menu EncodingMenu();

}  // namespace tavi::commands
