/*
 * Holds the single table that ties each settings-file key to a field of Options: its section and
 * name, its default, the passes that read and write it, and the options-dialog control that edits
 * it. ReadKeys and WriteKeys walk the table in order and pick the entries whose load or save bits
 * meet the caller's marks, moving each value between an IniDocument and Options through the
 * entry's accessor. A default is a literal, another key's already-read value, or a value from the
 * RuntimeDefaults the front end supplies, so table order matters: a copied key must sit after its
 * source. FindKey, EntryOf and the Stored and Store helpers reach single entries by name or by
 * field accessor for work outside the passes, and DefaultOptions builds a full set of defaults by
 * reading an empty document.
 */
#include "settings/KeyTable.h"

#include <cstddef>
#include <stdexcept>

#include "settings/IniDocument.h"

namespace tavi::settings {

namespace {

// Each entry stores the address of the one shared accessor object for its member, so the pointer
// in the table equals the one KeyOf builds from the same member, and EntryOf can match them by
// plain pointer comparison.
template <auto M>
constexpr IntField I = &detail::kIntAt<M>;
// Text fields are reached through a function that returns a reference to the member, so ReadKey
// can assign straight into the field.
template <auto M>
constexpr TextField T = &detail::TextAt<M>;
// Selects one element of an array member. KeyOf looks up kIntAt of a whole member, so these
// elements are found only through the table, FindKey or their KeySpec.
template <auto M, std::size_t N>
constexpr IntField IA = &detail::kIntIn<M, N>;
// Same for one string of an array member, such as the F2 to F12 shortcut slots 0 to 10.
template <auto M, std::size_t N>
constexpr TextField TA = &detail::TextIn<M, N>;

using O = Options;
using RD = RuntimeDefault;
using SV = std::string_view;

// Section of most keys; the other entries name their own section inline.
constexpr SV kS = "Settings";

// Load marks.
constexpr unsigned L = kLoadPass, S = kLoadStartup, C = kLoadCreation, LO = kLoadOwn;
// Save marks (0 = never written).
constexpr unsigned P = kSavePass, X = kSaveExit, SO = kSaveOwn, SS = kSaveStartup, NEVER = 0;

// Page marks: the control of the options dialog that edits a key.
using Pg = OptionsPage;
// Check boxes store 0 or 1, so min and max are fixed to that range.
constexpr PageMark Check(Pg page, int id, SV label, bool restart = false) {
  return {page, id, ControlKind::Check, label, 0, 1, {}, restart};
}
// min and max are the accepted range of the typed number, e.g. 0 to 10000 for MaxWins.
constexpr PageMark Number(Pg page, int id, SV label, int min, int max, bool restart = false) {
  return {page, id, ControlKind::Number, label, min, max, {}, restart};
}
// For a list, min and max both carry the value of the first item and the others follow by one:
// SrSpeed passes first = 1, so Slow, Medium and Fast store 1, 2 and 3, and its default 1 means
// Slow.
constexpr PageMark Choice(Pg page, int id, SV label, SV choices, int first = 0, bool restart = false) {
  return {page, id, ControlKind::Choice, label, first, first, choices, restart};
}
// A free line of text; the range fields stay 0.
constexpr PageMark Line(Pg page, int id, SV label, bool restart = false) {
  return {page, id, ControlKind::Text, label, 0, 0, {}, restart};
}
// Colour controls never carry the restart flag.
constexpr PageMark Colour(Pg page, int id, SV label) { return {page, id, ControlKind::Color, label, 0, 0, {}, false}; }
// Passed as the last argument for controls whose change takes effect only at the next start.
constexpr bool kRestart = true;
// Shared by the three tab-click choices. The stored index picks the line, so AllowDBC's default 1
// is Close Window and AllowRC's default 0 is None.
constexpr SV kTabActions = "None\nClose Window\nSave As\nSave HTML\nAuto Save\nLock Window";
// Shared by NewWindow and NewWindow2; index 0 is Blank.
constexpr SV kNewWindowKinds = "Blank\nHome Page\nCurrent Window";

// Entries in reading order: section, key, default, load bits, save bits, field accessor, then an
// optional page mark and an optional write spelling. CopyOf defaults rely on this order because
// they read the source value already in Options, so the BModes keys come after the Settings keys
// they copy. A key with save bits 0, such as FilteBlank, is read but never written by WriteKeys. A
// key with several load bits, such as AutoTab with L | C, is read by each of those passes.
const KeySpec kKeys[] = {
    // Start-up and instance
    {kS, "OneInstance", 0, S, P, I<&O::oneInstance>, Check(Pg::General, 1002, "Run only one Tavi", kRestart)},
    {kS, "goHome", 1, S, P, I<&O::startupMode>, Choice(Pg::General, 1001, "When Tavi starts:", "Open a blank window\nOpen the home page\nResume the last visited pages\nOpen the startup favorites\nOpen the most favorites of the startup folder\nOpen the startup group\nDon't open any window")},
    {kS, "Running", 0, S, SS | X, I<&O::running>},
    {kS, "Version", 0, S, SS, I<&O::version>},
    {kS, "AddUserAgent", 1, S, SO, I<&O::addUserAgent>, Check(Pg::General, 1008, "Name Tavi in the browser identification", kRestart)},
    {kS, "Language", SV(""), S, SO, T<&O::language>, PageMark{Pg::Advanced, 1801, ControlKind::Language, "Language:", 0, 0, {}, kRestart}},
    {kS, "FullScreen", 0, S, X, I<&O::fullScreen>},
    {kS, "ResumeCrashes", 0, LO, SO | X, I<&O::resumeCrashes>},
    {kS, "ResumedPages", SV(""), LO, SO | X, T<&O::resumedPages>},

    // Main window placement
    {kS, "top", 25, L, X, I<&O::top>},
    {kS, "left", 10, L, X, I<&O::left>},
    {kS, "width", 778, L, X, I<&O::width>},
    {kS, "height", 560, L, X, I<&O::height>, {}, "Height"},
    {kS, "Zoomed", 0, L, X, I<&O::maximized>},

    // Opening windows
    {kS, "AddressInNewWindow", 0, L, P, I<&O::addressInNewWindow>, Check(Pg::Window, 1101, "Open typed addresses in a new window")},
    {kS, "FavInNewWindow", 1, L, P, I<&O::favoritesInNewWindow>, Check(Pg::Window, 1102, "Open favorites in a new window")},
    {kS, "HisInNewWindow", 1, L, P, I<&O::historyInNewWindow>, Check(Pg::Window, 1103, "Open history items in a new window")},
    {kS, "FileInNewWindow", 1, L, P, I<&O::fileInNewWindow>, Check(Pg::Window, 1104, "Open local files in a new window")},
    {kS, "LinkInNewWindow", 0, L, P, I<&O::linksInNewWindow>, Check(Pg::Window, 1105, "Open links in a new window")},
    {kS, "ActiveNew", 0, L, P, I<&O::activateNewWindows>, Check(Pg::Window, 1106, "Activate new windows")},
    {kS, "Sequence", 1, L, P, I<&O::afterClose>, Choice(Pg::Window, 1107, "After a window closes, activate:", "Default\nNext Window\nPrevious Window")},
    {kS, "NewWindow", 0, L, P, I<&O::newWindowPage>, Choice(Pg::Window, 1108, "New window (Ctrl+N) opens:", kNewWindowKinds)},
    {kS, "NewWindow2", 0, L, P, I<&O::gestureNewWindowPage>, Choice(Pg::Window, 1109, "New window of the mouse gesture opens:", kNewWindowKinds)},
    {kS, "MaxWins", 100, S, P, I<&O::maxWins>, Number(Pg::Window, 1110, "Max Windows Open once (0 = no limit):", 0, 10000, kRestart)},
    {kS, "Interval", 0, L, P, I<&O::interval>, Number(Pg::Window, 1111, "Interval between Windows open (seconds):", 0, 3600)},
    {kS, "LoadTabsWhenShown", 1, L, P, I<&O::loadTabsWhenShown>, Check(Pg::Window, 1112, "Load background tabs when shown")},
    {"BModes", "ActiveNewWindow", CopyOf{kS, "ActiveNew"}, L, P, I<&O::userModeActivateNew>},
    {"BModes", "AlwaysNewWindow", CopyOf{kS, "AddressInNewWindow"}, L, P, I<&O::userModeAddressInNewWindow>},
    {"BModes", "Seq", CopyOf{kS, "Sequence"}, L, P, I<&O::userModeAfterClose>},
    {"BModes", "LinkInNewWin", CopyOf{kS, "LinkInNewWindow"}, L, P, I<&O::userModeLinksInNewWindow>},

    // Tab bar
    {kS, "TabPos", 0, S, P, I<&O::tabPosition>, Choice(Pg::Tab, 1301, "Tab position:", "Bottom\nTop")},
    {kS, "NextTab", 1, L, P, I<&O::tabsNextToCurrent>, Check(Pg::Tab, 1302, "Open new tabs next to the current one")},
    {kS, "TabSize", 20, L, P, I<&O::tabSize>, Number(Pg::Tab, 1303, "Max Characters:", 1, 255)},
    {kS, "MaxTabWidth", 82, L, P, I<&O::maxTabWidth>, Number(Pg::Tab, 1304, "Max Width:", 10, 2000)},
    {kS, "MinTabWidth", 5, L, P, I<&O::minTabWidth>, Number(Pg::Tab, 1305, "Min Width:", 0, 2000)},
    {kS, "AutoTab", 1, L | C, P, I<&O::autoTabWidth>, Check(Pg::Tab, 1306, "Auto-adjust the tab width")},
    {kS, "MultiLineTab", 1, C, P, I<&O::multiRowTabs>, Check(Pg::Tab, 1307, "Tabs in several rows")},
    {kS, "FBTab", 0, C, P, I<&O::flatButtonTabs>, Check(Pg::Tab, 1308, "Flat button tabs", kRestart)},
    {kS, "TabQuickClose", 0, L, P, I<&O::tabCloseButton>, Check(Pg::Tab, 1309, "Quick close button on the tab under the mouse")},
    {kS, "AllowDBC", 1, L, P, I<&O::tabDoubleClick>, Choice(Pg::Tab, 1310, "Double click:", kTabActions)},
    {kS, "AllowMC", 1, L, P, I<&O::tabMiddleClick>, Choice(Pg::Tab, 1311, "Middle click:", kTabActions)},
    {kS, "AllowRC", 0, L, P, I<&O::tabCtrlRightClick>, Choice(Pg::Tab, 1312, "Ctrl + right click:", kTabActions)},
    {kS, "AnimateIcon", 1, L, P, I<&O::animateIcon>, Check(Pg::General, 1006, "Animate the window icon while pages load")},
    {"TAB", "Selected_TAB_BK_COLOR", RD::ButtonFaceColor, LO, SO, I<&O::selectedTabBkColor>, Colour(Pg::TabAppearance, 1401, "Active tab background")},
    {"TAB", "Unselected_TAB_BK_COLOR", RD::ButtonFaceColor, LO, SO, I<&O::unselectedTabBkColor>, Colour(Pg::TabAppearance, 1402, "Inactive tab background")},
    {"TAB", "Selected_TAB_Text_COLOR", RD::ButtonTextColor, LO, SO, I<&O::selectedTabTextColor>, Colour(Pg::TabAppearance, 1403, "Active tab text")},
    {"TAB", "UnSelected_Text_BK_COLOR", RD::GrayTextColor, LO, SO, I<&O::unselectedTextBkColor>, Colour(Pg::TabAppearance, 1404, "Inactive tab text")},
    {"TAB", "Bold_Selected_Title", 0, LO, SO, I<&O::boldSelectedTitle>, Check(Pg::TabAppearance, 1405, "Bold title on the active tab")},

    // Closing and the tray
    {kS, "ConfirmExit", 1, L, P, I<&O::confirmExit>, Check(Pg::General, 1003, "Confirm before exiting")},
    {kS, "ConfirmCloseAll", 1, L, P, I<&O::confirmCloseAll>, Check(Pg::General, 1009, "Confirm \"Close All\"")},
    {kS, "SysTray", 0, L, P, I<&O::minimizeToTray>, Check(Pg::General, 1005, "Minimize to the system tray")},

    // Filters
    {kS, "EnablePop", 1, L, P, I<&O::usePopupList>, Check(Pg::Advanced, 1802, "Filter the popups of the popup list")},
    {kS, "EnableDupFilter", 1, L, P, I<&O::filterDuplicates>, Check(Pg::Advanced, 1803, "Filter duplicated windows")},
    {kS, "EnableAutoFilter", 1, L, P, I<&O::autoPopupFilter>, Check(Pg::Advanced, 1804, "Automatic popup filter")},
    {kS, "InAutoFilter", 0, L, P | SO, I<&O::autoFilterStartMark>},
    {kS, "FilteBlank", 0, L, NEVER, I<&O::reuseBlankWindows>},
    {kS, "UseUrlFilter", 0, L, P, I<&O::useContentFilter>, Check(Pg::Advanced, 1805, "Content filter")},
    {kS, "PopupBar", 1, L, P, I<&O::popupBar>, Check(Pg::Advanced, 1812, "Show a bar above the page when a popup window is blocked")},

    // Addresses
    {kS, "UseSC", 0, L, P, I<&O::useFunctionKeys>, Check(Pg::Others, 1701, "Use function-key shortcuts")},
    {kS, "UseAlias", 1, L, P, I<&O::useAliases>, Check(Pg::Others, 1702, "Use aliases")},
    {kS, "Div3721", 1, L, P, I<&O::useDefaultSearch>, Check(Pg::Others, 1703, "Use Default Search for words typed in the address bar")},
    {kS, "Secure", 0, L, NEVER, I<&O::refuseLocalFiles>},
    {"Shortcuts", "F2", SV(""), L, P, TA<&O::shortcuts, 0>},
    {"Shortcuts", "F3", SV(""), L, P, TA<&O::shortcuts, 1>},
    {"Shortcuts", "F4", SV(""), L, P, TA<&O::shortcuts, 2>},
    {"Shortcuts", "F5", SV(""), L, P, TA<&O::shortcuts, 3>},
    {"Shortcuts", "F6", SV(""), L, P, TA<&O::shortcuts, 4>},
    {"Shortcuts", "F7", SV(""), L, P, TA<&O::shortcuts, 5>},
    {"Shortcuts", "F8", SV(""), L, P, TA<&O::shortcuts, 6>},
    {"Shortcuts", "F9", SV(""), L, P, TA<&O::shortcuts, 7>},
    {"Shortcuts", "F10", SV(""), L, P, TA<&O::shortcuts, 8>},
    {"Shortcuts", "F11", SV(""), L, P, TA<&O::shortcuts, 9>},
    {"Shortcuts", "F12", SV(""), L, P, TA<&O::shortcuts, 10>},
    {"Domains", "CE1", SV("http://www."), L, P, T<&O::ce1>, Line(Pg::Others, 1704, "Ctrl+Enter prefix:")},
    {"Domains", "CE2", SV(".com"), L, P, T<&O::ce2>, Line(Pg::Others, 1705, "Ctrl+Enter suffix:")},
    {"Domains", "SE1", SV("http://www."), L, P, T<&O::se1>, Line(Pg::Others, 1706, "Shift+Enter prefix:")},
    {"Domains", "SE2", SV(".net"), L, P, T<&O::se2>, Line(Pg::Others, 1707, "Shift+Enter suffix:")},
    {"Domains", "CSE1", SV("http://www."), L, P, T<&O::cse1>, Line(Pg::Others, 1708, "Ctrl+Shift+Enter prefix:")},
    {"Domains", "CSE2", SV(".com.cn"), L, P, T<&O::cse2>, Line(Pg::Others, 1709, "Ctrl+Shift+Enter suffix:")},

    // Proxies
    {kS, "DefaultProxy", SV(""), L, P, T<&O::defaultProxy>},
    {kS, "ProxyByPass", SV("<local>"), L, P, T<&O::proxyByPass>},
    {kS, "ProxyList", 1, L, P, I<&O::proxyList>},
    {kS, "DefaultWebProxy", SV(""), L, P, T<&O::defaultWebProxy>},
    {kS, "EnableProxy", -1, S, X, I<&O::proxyInUse>},

    // Browser view
    {kS, "Silent", 1, L, P, I<&O::hideScriptErrors>, Check(Pg::General, 1007, "Disable Script Error")},
    {kS, "DefFontSize", 2, L, P, I<&O::defaultTextSize>, Choice(Pg::Others, 1719, "Default text size of new windows:", "Largest\nLarger\nMedium\nSmaller\nSmallest")},
    {kS, "NoScript", 0, LO, SO, I<&O::noScripts>, Check(Pg::Download, 1501, "New windows run no scripts")},
    {kS, "NoActivex", 0, LO, SO, I<&O::noPlugins>, Check(Pg::Download, 1502, "New windows run no plug-ins")},
    {kS, "NoJava", 0, LO, SO, I<&O::noJava>, Check(Pg::Download, 1503, "New windows run no Java")},
    {kS, "InPageDragSavePic", 1, LO, SO, I<&O::dragPicturesToSave>, Check(Pg::Download, 1504, "Drag pictures out of pages to save them")},
    {kS, "AutoRefresh", 60, L, P, I<&O::autoRefresh>, Number(Pg::Others, 1710, "Auto-refresh interval (seconds):", 1, 86400)},
    {kS, "MouseGestures", 1, L, P, I<&O::mouseGestures>, Check(Pg::Others, 1711, "Mouse gestures")},
    {kS, "UseAutoScroll", 0, L, P, I<&O::useAutoScroll>, Check(Pg::Others, 1712, "Auto-scroll")},
    {kS, "AutoScrollAfterDL", 0, L, P, I<&O::autoScrollAfterLoad>, Check(Pg::Others, 1713, "Start auto-scrolling after a page is loaded")},
    {kS, "SrSpeed", 1, L, P, I<&O::autoScrollSpeed>, Choice(Pg::Others, 1714, "Auto-scroll speed:", "Slow\nMedium\nFast", 1)},
    {kS, "SpeedSeed", 100, L, NEVER, I<&O::speedSeed>},
    {kS, "MouseCtrlSpeed", 0, L, P, I<&O::mouseControlsScrollSpeed>, Check(Pg::Others, 1715, "Use Mouse to Control Speed")},
    {kS, "BGColor", SV("#FFFFFF"), L, P, T<&O::bgColor>, Line(Pg::Others, 1716, "Background colour of pages (#RRGGBB):")},
    {kS, "AutoSetBG", 0, L, P, I<&O::autoSetBackground>, Check(Pg::Others, 1717, "Set the background colour automatically")},
    {kS, "LockHomepage", 0, L, P, I<&O::lockHomepage>, Check(Pg::Others, 1718, "Lock HomePage")},

    // Favorites and groups
    {kS, "StartFolder", SV(""), L, P, T<&O::startFolder>, Line(Pg::Favorites, 1201, "Startup favorites folder:")},
    {kS, "StartGroup", SV(""), L, P, T<&O::startGroup>, Line(Pg::Favorites, 1202, "Startup group:")},
    {kS, "MostFavChked", 0, L, P, I<&O::openMostFavorites>, Check(Pg::Favorites, 1203, "Most favorites")},
    {kS, "MenuSize", 26, C, P, I<&O::menuSize>, Number(Pg::Favorites, 1204, "Max menu width (characters):", 5, 255, kRestart)},
    {kS, "SingleMenu", 0, C, P, I<&O::singleColumnMenus>, Check(Pg::Favorites, 1205, "Favorites menu in a single column", kRestart)},
    {kS, "DisplayOpenAll", 1, C, P, I<&O::showOpenAll>, Check(Pg::Favorites, 1206, "Show \"Open All Favorites\"", kRestart)},
    {kS, "DisplayAddFav", 1, C, P, I<&O::showAddFavorite>, Check(Pg::Favorites, 1207, "Show \"Add to Favorites\"", kRestart)},
    {kS, "CompactFavBar", 0, C, P, I<&O::compactFavoritesBar>, Check(Pg::Favorites, 1208, "Compact favorites bar", kRestart)},
    {kS, "ShowHiddenFavorites", 0, L, P, I<&O::showHiddenFavorites>, Check(Pg::Favorites, 1209, "Show hidden favorites", kRestart)},
    {kS, "FileTypes", SV("*.htm;*.html;*.shtm;*.shtml;*.mht;*.txt;"), LO, SO, T<&O::fileTypes>},

    // Saving and page tools
    {kS, "DefaultDir", RD::DocumentsFolder, L, SO, T<&O::defaultDir>, Line(Pg::Save, 1601, "Default save folder:")},
    {kS, "ImagePath", RD::PicturesUnderDocuments, L, P, T<&O::imagePath>, Line(Pg::Save, 1602, "Image save folder:")},
    {kS, "AutoSave", 0, L, P, I<&O::autoSave>, Choice(Pg::Save, 1603, "Auto Save:", "Whole Web Page(.htm, .html)\nWhole Web Page(.mht)\nOriginal Page HTML\nQuick Save\nWeb Page HTML")},
    {kS, "CateWithSite", 0, L, P, I<&O::autoSaveBySite>, Check(Pg::Save, 1604, "Categorize pages by Site")},
    {kS, "collecttop", 400, LO, SO, I<&O::collectTop>},
    {kS, "collectleft", 600, LO, SO, I<&O::collectLeft>},
    {kS, "collectwidth", 180, LO, SO, I<&O::collectWidth>},
    {kS, "collectheight", 140, LO, SO, I<&O::collectHeight>},
    {kS, "LinkListtop", 100, LO, SO, I<&O::linkListTop>},
    {kS, "LinkListleft", 40, LO, SO, I<&O::linkListLeft>},
    {kS, "LinkListwidth", 300, LO, SO, I<&O::linkListWidth>},
    {kS, "LinkListheight", 430, LO, SO, I<&O::linkListHeight>},
    {kS, "FormDataKey", SV("5A3C96E1B4D20F87"), LO, P, T<&O::formDataKey>},

    // Chrome
    {kS, "SkinName", SV(""), C, P, T<&O::skinName>},
    {kS, "TextLabel", 0, C, P, I<&O::textLabel>},
    {kS, "ColorIcon", 1, C, P, I<&O::colorIcon>},
    {kS, "SmallToolbar", 1, C, P, I<&O::smallToolbar>},
    {kS, "LockToolbar", 0, C, P, I<&O::lockToolbar>},
    {kS, "IEExtensions", 0, C, P, I<&O::ieExtensions>},
    {kS, "ExpBar", SV(""), L, P, T<&O::expBar>},
    {kS, "ExpWidth", 200, L, P, I<&O::expWidth>},
    {kS, "DisplayIP", 0, C | L, P, I<&O::showIpPane>, Check(Pg::Advanced, 1806, "Show the local address in the status bar")},
    {kS, "DisplayMem", 1, C | L, P, I<&O::showMemoryPane>, Check(Pg::Advanced, 1807, "Show the memory in use in the status bar")},
    {kS, "DispSpeed", 1, C | L, P, I<&O::showSpeedPane>, Check(Pg::Advanced, 1808, "Show the connection speed in the status bar")},
    {kS, "DisScrollText", 0, L, P, I<&O::filterScrollingStatusText>, Check(Pg::Advanced, 1809, "Don't Display scroll text in Statusbar")},
    {kS, "AddressBookCommand", SV(""), L, P, T<&O::addressBookCommand>, Line(Pg::Advanced, 1810, "Address book program (empty: one found on the system):")},
    {kS, "SyncCommand", SV(""), L, P, T<&O::syncCommand>, Line(Pg::Advanced, 1811, "Synchronization program (empty: one found on the system):")},
    {kS, "bands", 7, LO, SO, I<&O::bandCount>},
    {"WinButtons", "W0", 1, C, P, IA<&O::winButtons, 0>},
    {"WinButtons", "W1", 1, C, P, IA<&O::winButtons, 1>},
    {"WinButtons", "W2", 1, C, P, IA<&O::winButtons, 2>},
    {"WinButtons", "W3", 1, C, P, IA<&O::winButtons, 3>},
    {"WinButtons", "W4", 1, C, P, IA<&O::winButtons, 4>},
    {"WinButtons", "W5", 1, C, P, IA<&O::winButtons, 5>},
    {"Bands", "Status", 1, C, X, I<&O::showStatusBar>},
    {"DownloadTool", "DefaultTool", SV("FlashGet"), C, X, T<&O::downloadTool>},
    {"DownloadTool", "FileExt", SV(".ZIP;.EXE;.BIN;.TGZ;.GZ;.Z;.TAR;.ARJ;.LZH;.MP3;.IMP;.COM;.RAR;.ACE;.RM;.A??"), C, X,
     T<&O::downloadFileExt>},
    // Downloads of files: the save folder (empty: the desktop's download
    // folder), whether downloads go there without a question, and the folder
    // the save question last chose.
    {"Download", "SaveFolder", SV(""), L, P, T<&O::downloadFolder>},
    {"Download", "DontAsk", 0, L, P, I<&O::downloadDontAsk>},
    {"Download", "LastFolder", SV(""), L, P, T<&O::downloadLastFolder>},
    {kS, "oldshell", SV(""), LO, SO, T<&O::oldShell>},
};

// Maps a colour kind to the value the front end filled in; the folder kinds have no number and
// give 0.
int RuntimeInt(RuntimeDefault which, const RuntimeDefaults& rt) {
  switch (which) {
    case RuntimeDefault::ButtonFaceColor: return rt.buttonFaceColor;
    case RuntimeDefault::ButtonTextColor: return rt.buttonTextColor;
    case RuntimeDefault::GrayTextColor: return rt.grayTextColor;
    default: return 0;
  }
}

// Maps a folder kind to a path; the colour kinds give an empty string. With documentsFolder
// "D:/Docs", PicturesUnderDocuments gives "D:/Docs/My Pictures/", which is why documentsFolder is
// kept without a trailing separator.
std::string RuntimeText(RuntimeDefault which, const RuntimeDefaults& rt) {
  switch (which) {
    case RuntimeDefault::DocumentsFolder: return rt.documentsFolder;
    case RuntimeDefault::PicturesUnderDocuments: return rt.documentsFolder + "/My Pictures/";
    default: return {};
  }
}

}  // namespace

// The span views the static array, so it stays valid for the whole run and keeps table order.
std::span<const KeySpec> KeyTable() { return kKeys; }

// Linear scan that compares both section and key without regard to case. On a duplicate pair the
// first entry wins, and an unknown pair gives nullptr.
const KeySpec* FindKey(std::string_view section, std::string_view key) {
  for (const KeySpec& k : kKeys)
    if (EqualsIgnoreCase(k.section, section) && EqualsIgnoreCase(k.key, key)) return &k;
  return nullptr;
}

// Picks the default by the variant's alternative. A text literal default on an int key falls
// through to 0.
int DefaultInt(const KeySpec& spec, const Options& current, const RuntimeDefaults& rt) {
  // A literal int default is returned as is, e.g. 778 for width.
  if (auto* v = std::get_if<int>(&spec.def)) return *v;
  if (auto* c = std::get_if<CopyOf>(&spec.def)) {
    // A CopyOf default takes the source key's value as it stands in current, so the source must
    // already have been read.
    const KeySpec* other = FindKey(c->section, c->key);
    // A missing source or a text source gives 0. E.g. when the file lacks BModes/ActiveNewWindow
    // and Settings/ActiveNew was read as 1, the default is 1.
    return other && other->type() == KeyType::Int ? other->IntOf(current) : 0;
  }
  // Colours come from rt; the folder kinds give 0 here.
  if (auto* r = std::get_if<RuntimeDefault>(&spec.def)) return RuntimeInt(*r, rt);
  return 0;
}

// Mirror of DefaultInt for text keys: an int literal default falls through to an empty string.
std::string DefaultText(const KeySpec& spec, const Options& current, const RuntimeDefaults& rt) {
  // A literal text default is copied into a new string.
  if (auto* v = std::get_if<std::string_view>(&spec.def)) return std::string(*v);
  if (auto* c = std::get_if<CopyOf>(&spec.def)) {
    const KeySpec* other = FindKey(c->section, c->key);
    // A missing source or an int source gives an empty string.
    return other && other->type() == KeyType::Text ? other->TextOf(current) : std::string();
  }
  // Folders come from rt; the colour kinds give an empty string here.
  if (auto* r = std::get_if<RuntimeDefault>(&spec.def)) return RuntimeText(*r, rt);
  return {};
}

// Computes the default before reading, from options as filled so far, so the caller must have read
// any CopyOf source first. SetInt goes through FromNumber, so a bool field becomes true for any
// nonzero number.
void ReadKey(const IniDocument& doc, const KeySpec& spec, Options& options, const RuntimeDefaults& rt) {
  // The key's type follows the accessor the entry holds, not the kind of its default.
  if (spec.type() == KeyType::Int)
    spec.SetInt(options, doc.GetInt(spec.section, spec.key, DefaultInt(spec, options, rt)));
  else
    spec.TextOf(options) = doc.GetString(spec.section, spec.key, DefaultText(spec, options, rt));
}

// Writes under WriteName, so an entry with a write spelling (height as Height) uses it. The
// default plays no part, so the current value is written even when it equals the default.
void WriteKey(IniDocument& doc, const KeySpec& spec, const Options& options) {
  if (spec.type() == KeyType::Int)
    doc.PutInt(spec.section, spec.WriteName(), spec.IntOf(options));
  else
    doc.PutString(spec.section, spec.WriteName(), spec.TextOf(options));
}

// An entry is read when any of its load bits is in loadMarks; kLoadAny reads all of them. Table
// order keeps CopyOf sources ahead of their copies.
void ReadKeys(const IniDocument& doc, Options& options, unsigned loadMarks, const RuntimeDefaults& rt) {
  for (const KeySpec& k : kKeys)
    if (k.load & loadMarks) ReadKey(doc, k, options, rt);
}

// An entry is written when any of its save bits is in saveMarks, so entries with save 0 are
// skipped for every mask.
void WriteKeys(IniDocument& doc, const Options& options, unsigned saveMarks) {
  for (const KeySpec& k : kKeys)
    if (k.save & saveMarks) WriteKey(doc, k, options);
}

namespace detail {
// Matches by pointer identity against the IntAccess object the table stores; the first match wins.
const KeySpec& EntryOf(IntField field) {
  for (const KeySpec& k : kKeys)
    if (const IntField* f = std::get_if<IntField>(&k.field); f && *f == field) return k;
  // Reached only when no entry holds this accessor, i.e. a field with no table entry.
  throw std::logic_error("an option without a key");
}
// Same search over the TextAt function pointers.
const KeySpec& EntryOf(TextField field) {
  for (const KeySpec& k : kKeys)
    if (const TextField* f = std::get_if<TextField>(&k.field); f && *f == field) return k;
  throw std::logic_error("an option without a key");
}
}  // namespace detail

// Reads one key outside the passes. Its default is computed against a default-constructed Options
// and an empty RuntimeDefaults, so a CopyOf default sees the source field's initial value rather
// than the loaded one, and runtime defaults see an empty folder and zero colours.
int StoredInt(const IniDocument& doc, const KeySpec& spec) {
  return doc.GetInt(spec.section, spec.key, DefaultInt(spec, Options{}, RuntimeDefaults{}));
}
// Text counterpart of StoredInt, with the same default rules.
std::string StoredText(const IniDocument& doc, const KeySpec& spec) {
  return doc.GetString(spec.section, spec.key, DefaultText(spec, Options{}, RuntimeDefaults{}));
}
// Writes under WriteName, while StoredInt, StoredText and DeleteStored address the key by its read
// spelling.
void StoreInt(IniDocument& doc, const KeySpec& spec, int value) { doc.PutInt(spec.section, spec.WriteName(), value); }
// Text counterpart of StoreInt; the value goes through as given.
void StoreText(IniDocument& doc, const KeySpec& spec, std::string_view value) {
  doc.PutString(spec.section, spec.WriteName(), value);
}
// Removes the key under its read spelling, not under the write spelling.
void DeleteStored(IniDocument& doc, const KeySpec& spec) { doc.DeleteKey(spec.section, spec.key); }

// Reading an empty document makes every lookup miss, so each table field takes its default.
// kLoadAny covers all four load bits and every entry carries at least one, so none is skipped.
// Fields outside the table keep Options' own initial values.
Options DefaultOptions(const RuntimeDefaults& rt) {
  Options options;
  // Nothing is parsed; the document exists only to make every read fall back to its default.
  const IniDocument empty;
  ReadKeys(empty, options, kLoadAny, rt);
  return options;
}

}  // namespace tavi::settings
