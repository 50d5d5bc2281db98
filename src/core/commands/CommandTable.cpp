/*
 * Defines the program's fixed commands and its run-time id ranges as constant arrays, with the
 * lookups over them. Each kCommands row gives a fixed id its scope, menu text, optional key chord
 * and message number, while kRanges gives scopes to ids numbered at run time. FindCommand
 * binary-searches a pointer index sorted by id, which Sorted() builds on first use; ScopeOf tries
 * that first, then the ranges. The accelerator table is also built once, from the rows' chords
 * plus extra second keys, and FindAccelerator scans it in order.
 */
#include "commands/CommandTable.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tavi::commands {
namespace {

using C = CommandId;
// Short aliases for the three scopes, used in every row of kCommands and kRanges.
constexpr Scope M = Scope::MainFrame;
constexpr Scope V = Scope::ActiveView;
constexpr Scope T = Scope::TabWindow;

// The text is stored as given and is not derived from the chord; lookups compare only the chord.
constexpr Accelerator A(Key key, unsigned modifiers, std::string_view text) { return {{key, modifiers}, text}; }
// LetterKey upper-cases a lower-case letter, so Ctrl('n', ...) and Ctrl('N', ...) give the same
// chord. Digits pass through unchanged, as in Alt('1', ...).
constexpr Accelerator Ctrl(char c, std::string_view text) { return A(LetterKey(c), kCtrl, text); }
constexpr Accelerator Alt(char c, std::string_view text) { return A(LetterKey(c), kAlt, text); }
constexpr Accelerator CtrlShift(char c, std::string_view text) { return A(LetterKey(c), kCtrl | kShift, text); }
// FunctionKey counts from F1, so FKey(5, ...) yields Key::F5 with no modifier.
constexpr Accelerator FKey(int n, std::string_view text) { return A(FunctionKey(n), kNoModifier, text); }

// A defaulted accelerator has Key::None, which BuildAcceleratorTable skips. The message defaults
// to 0, meaning no prompt or tip.
constexpr CommandDescriptor D(C id, Scope scope, std::string_view text, Accelerator accel = {}, int message = 0) {
  return {ToInt(id), scope, text, accel, message};
}
// Overload for rows that carry a message number but no key. An int fourth argument cannot become
// an Accelerator, so it selects this form.
constexpr CommandDescriptor D(C id, Scope scope, std::string_view text, int message) {
  return {ToInt(id), scope, text, {}, message};
}

// Rows are grouped by menu area, not ordered by id, so lookups go through the index from Sorted().
// The element type and count are deduced from the initializer. A new row here is enough for
// FindCommand and ScopeOf, and for the accelerator table when it carries a chord.
constexpr std::array kCommands{
    D(C::Go, M, ""),

    // New windows and files
    D(C::NewBlank, M, "&Blank"),
    D(C::NewCurrentPage, M, "&Current Page"),
    D(C::NewHomePage, M, "&Home Page\tCtrl+Shift+H", CtrlShift('H', "Ctrl+Shift+H")),
    D(C::NewWindow, M, "", Ctrl('N', "Ctrl+N")),
    D(C::NewFromClipboard, M, "&From Clipboard\tCtrl+Shift+N", CtrlShift('N', "Ctrl+Shift+N")),
    D(C::NewInstance, M, "New &Tavi"),
    D(C::NewPrivateWindow, M, "New &Private Window\tCtrl+Shift+P", CtrlShift('P', "Ctrl+Shift+P")),
    D(C::StartPage, M, "&Start Page", A(Key::Home, kAlt, "Alt+Home")),
    D(C::OpenFile, M, "&Open...\tCtrl+O", Ctrl('O', "Ctrl+O"), 32892),

    // Closing, undo, locks, protection
    D(C::TabClose, T, "&Close\tCtrl+W"),
    D(C::CloseAll, M, "Close &All\tCtrl+Shift+W", CtrlShift('W', "Ctrl+Shift+W")),
    D(C::Close, M, "&Close\tCtrl+W", Ctrl('W', "Ctrl+W")),
    D(C::CloseAllKeepCurrent, M, "Close All - &Keep Current"),
    D(C::TabCloseAllOtherUnlocked, T, "Close All other Unlocked Window"),
    D(C::UndoClose, M, "&UnClose the recently closed window\tAlt+Z", Alt('Z', "Alt+Z"), 32976),
    D(C::TabLock, T, "Tab &Locked\tAlt+X"),
    D(C::Lock, M, "&Lock\tAlt+X", Alt('X', "Alt+X")),
    D(C::TabProtect, T, "Pr&otect this Tab"),
    D(C::TabSetStickyName, T, "Set Sticky Name"),
    D(C::Hidden, M, "H&idden\tAlt +`", A(Key::Backquote, kAlt, "Alt +`")),
    D(C::Exit, M, "E&xit"),

    // Window switching and arrangement
    D(C::PreviousWindow, M, "", A(Key::Left, kCtrl, "Ctrl+Left")),
    D(C::NextWindow, M, "", A(Key::Right, kCtrl, "Ctrl+Right")),
    D(C::RestoreWindow, M, "Restore"),
    D(C::MinimizeWindow, M, "Minimize"),
    D(C::ArrangeIcons, M, "&Arrange Icons"),
    D(C::Cascade, M, "&Cascade"),
    D(C::TileHorizontal, M, "&Tile Horizontal"),
    D(C::TileVertical, M, "Tile &Vertical\tCtrl+T", Ctrl('T', "Ctrl+T")),
    D(C::SystemButtonPrevious, M, "Pre Window"),
    D(C::SystemButtonNext, M, "Next Window"),
    D(C::SystemButtonCloseAll, M, "Close All"),
    D(C::SystemButtonMinimize, M, "Minimize"),
    D(C::SystemButtonRestore, M, "Restore"),
    D(C::SystemButtonClose, M, "Close"),

    // Refresh and stop
    D(C::Stop, M, "Sto&p\tEsc", A(Key::Escape, kNoModifier, "Esc")),
    D(C::Refresh, M, "&Refresh\tF5"),  // F5 reaches it through FunctionKeyF5
    D(C::TabRefresh, T, "Refresh\tF5"),
    D(C::TabStop, T, "Stop\tEsc"),
    D(C::RefreshAll, M, "Refres&h All", 32876),
    D(C::StopAll, M, "Stop All", 32879),
    D(C::StopOpenWindows, M, "Stop Open Windows", 32962),

    // Window-opening rules and browse modes
    D(C::ActivateNewWindow, M, "Activate New Window"),
    D(C::NewWindowForAddresses, M, "New Addresses"),
    D(C::NewWindowForFavorites, M, "Favorites&&Links"),
    D(C::NewWindowForHistories, M, "Histories"),
    D(C::NewWindowForLocalFiles, M, "Local Files"),
    D(C::NewWindowForLinks, M, "Links in Pages"),
    D(C::BrowseModeUserDefault, M, "User Default"),
    D(C::BrowseModeNews, M, "News"),
    D(C::BrowseModeStandard, M, "Standard"),
    D(C::BrowseModeButton, M, ""),

    // Start-up mode
    D(C::StartupBlank, M, "Open &Blank Window"),
    D(C::StartupHomePage, M, "Open &Homepage"),
    D(C::StartupResume, M, "&Resume Last Visited Pages"),
    D(C::StartupFavorites, M, "Open Startup &Favorites"),
    D(C::StartupMostFavorites, M, "Open &Most Favorites in Startup Group"),
    D(C::StartupGroup, M, "Open Startup &Group"),
    D(C::StartupNone, M, "Don't Open Any Window"),

    // Page commands
    D(C::Back, V, "&Back\tAlt+Left Arrow", A(Key::Left, kAlt, "Alt+Left Arrow")),
    D(C::Forward, V, "&Forward\tAlt+Right Arrow", A(Key::Right, kAlt, "Alt+Right Arrow")),
    D(C::Copy, V, "&Copy\tCtrl+C", Ctrl('C', "Ctrl+C"), 57634),
    D(C::Cut, V, "C&ut\tCtrl+X", Ctrl('X', "Ctrl+X")),
    D(C::Find, V, "&Find on this page...\tCtrl+F", Ctrl('F', "Ctrl+F"), 57636),
    D(C::Paste, V, "&Paste\tCtrl+V", Ctrl('V', "Ctrl+V")),
    D(C::SelectAll, V, "Select All...\tCtrl+A", Ctrl('A', "Ctrl+A")),
    D(C::PageSetup, V, "Pa&ge Setup"),
    D(C::Print, V, "&Print..."),
    D(C::PrintPreview, V, "Print Pre&view...", 32952),
    D(C::PageProperties, V, "Property..."),
    D(C::FindNext, V, "", 32878),
    D(C::TextSizeLargest, V, "Largest"),
    D(C::TextSizeLarge, V, "Large"),
    D(C::TextSizeMedium, V, "Medium"),
    D(C::TextSizeSmall, V, "Small"),
    D(C::TextSizeSmallest, V, "Smallest"),
    D(C::TextSizeButton, M, ""),
    D(C::ViewSource, M, "S&ource"),
    D(C::InternetOptions, M, "Internet Options..."),
    D(C::ShowDownloads, M, "&Downloads\tCtrl+J", Ctrl('J', "Ctrl+J")),
    D(C::FullScreen, M, "&Full Screen\tF11", 32845),  // F11 reaches it through FunctionKeyF11

    // Encodings (the main frame sets the active window's charset)
    D(C::EncodingButton, M, ""),
    D(C::EncodingWestern, M, "Western European"),
    D(C::EncodingChineseSimplified, M, "Chinese Simplified"),
    D(C::EncodingChineseTraditional, M, "Chinese Traditional"),
    D(C::EncodingJapaneseAuto, M, "Japanese(Auto Select)"),
    D(C::EncodingJapaneseShiftJis, M, "Japanese(Shift-JIS)"),
    D(C::EncodingJapaneseEuc, M, "Japanese(EUC)"),

    // Background colour
    D(C::UseDefaultBackgroundColor, M, "Use Current Default Color", 32991),
    D(C::ChooseBackgroundColor, M, "Choose Background Color..."),
    D(C::BackgroundColorAllWindows, M, "Set Default Background Color for All Windows"),
    D(C::AutoSetBackgroundColor, M, "Auto Set Background Color"),

    // Download control
    D(C::LoadImages, V, "Load &Images"),
    D(C::LoadVideos, V, "Load &Videos"),
    D(C::LoadSounds, V, "Load &Sounds"),
    D(C::AllowScripts, V, "Allow S&cripts"),
    D(C::AllowJava, V, "Allow Java Applet"),
    D(C::AllowActiveX, V, "Allow ActiveX"),

    // Auto-scroll and auto-refresh
    D(C::AutoScrollAfterDownload, V, "Auto Scrolling after downloading"),
    D(C::ScrollSlow, M, "&Slow"),
    D(C::ScrollMedium, M, "&Medium"),
    D(C::ScrollFast, M, "&Fast"),
    D(C::AutoScrollCurrentWindow, V, "&Current Window Uses Auto Scrolling"),
    D(C::MouseControlsScrollSpeed, M, "Use Mouse to Control Speed"),
    D(C::AllWindowsAutoScroll, M, "All Windows Use Auto Scrolling"),
    D(C::UseAutoRefresh, V, "Use Auto Refresh"),
    D(C::SetRefreshFrequency, V, "Set Refresh Frequency"),
    D(C::TabUseAutoRefresh, T, "Use Auto Refresh"),
    D(C::TabSetRefreshFrequency, T, "Set Refresh Frequency"),

    // Bars
    D(C::ViewToolBar, M, "&Tool Bar"),
    D(C::ViewAddressBar, M, "&Address Bar"),
    D(C::ViewLinksBar, M, "&Links Bar"),
    D(C::ViewFavoritesBar, M, "&Favorites Bar"),
    D(C::ViewExternalToolBar, M, "External Tool Bar"),
    D(C::ViewSystemBar, M, "&System Bar"),
    D(C::CustomizeToolbar, M, "Customize Tool Bar ..."),
    D(C::ToggleAddressDropDown, M, ""),
    D(C::FocusAddressField, M, "", Alt('D', "Alt+D")),
    D(C::DisplayLocalIp, M, "Display Local IP Address"),
    D(C::DisplayMemory, M, "Display Available Memory Resource"),
    D(C::DisplayModemSpeed, M, "Display Modem Speed"),
    D(C::ExtensionBand, M, ""),

    // Explorer bar
    D(C::ExplorerSearch, M, "&Search"),
    D(C::ExplorerHistory, M, "&History"),
    D(C::ExplorerFavorites, M, "&Favorites"),
    D(C::ExplorerFolder, M, "F&older"),
    D(C::ExplorerResource, M, "&Resource"),

    // Address shortcuts
    D(C::UseUrlAlias, M, "Use URL Alias"),
    D(C::EditUrlAlias, M, "Edit URL Alias"),
    D(C::UseUrlShortcut, M, "Use URL Shortcut"),
    D(C::EditUrlShortcut, M, "Edit URL Shortcut"),
    D(C::UseDefaultSearch, M, "Use Default Search"),
    D(C::EditQuickSearch, M, "Edit Quick Search..."),
    D(C::TabAssignAlias, T, "Assign Alias..."),
    D(C::TabAssignShortcut, T, "Assign Shortcut..."),
    D(C::FunctionKeyF2, M, "", FKey(2, "F2")),
    D(C::FunctionKeyF3, M, "", FKey(3, "F3")),
    D(C::FunctionKeyF4, M, "", FKey(4, "F4")),
    D(C::FunctionKeyF5, M, "", FKey(5, "F5")),
    D(C::FunctionKeyF6, M, "", FKey(6, "F6")),
    D(C::FunctionKeyF7, M, "", FKey(7, "F7")),
    D(C::FunctionKeyF8, M, "", FKey(8, "F8")),
    D(C::FunctionKeyF9, M, "", FKey(9, "F9")),
    D(C::FunctionKeyF10, M, "", FKey(10, "F10")),
    D(C::FunctionKeyF11, M, "", FKey(11, "F11")),
    D(C::FunctionKeyF12, M, "", FKey(12, "F12")),

    // Filters
    D(C::AddToPopupFilter, M, "Add to &Popup Filter\tCtrl+Q", Ctrl('Q', "Ctrl+Q")),
    D(C::TabAddToPopupFilter, T, "Add to &Popup Filter\tCtrl+Q"),
    D(C::EnablePopupFilterList, M, "E&nable Popup Filter List"),
    D(C::EditFilterList, M, "&Edit Filter List..."),
    D(C::AutoPopupFilter, V, "Enable Auto Popup Filter(Current Window)\tAlt+P", Alt('P', "Alt+P")),
    D(C::EnableContentFilter, M, "Enable Content Filter"),

    // Proxies
    D(C::UseProxy, M, "Use &Proxy Server"),
    D(C::QuickProxySetting, M, "Quick P&roxy Setting", 32829),
    D(C::UseWebProxy, V, "Use Web Proxy/Translate"),
    D(C::ExportProxyList, M, "Export Proxy List..."),
    D(C::ImportProxyList, M, "Import Proxy List..."),
    D(C::SpeedInvalid, M, "Invalid"),
    D(C::SpeedSlower, M, "Slower"),
    D(C::SpeedSlow, M, "Slow"),
    D(C::SpeedNormal, M, "Normal"),
    D(C::SpeedFast, M, "Fast"),
    D(C::SpeedFaster, M, "Faster"),

    // Favorites
    D(C::AddToFavorites, M, "&Add To Favorites...\tCtrl+D", Ctrl('D', "Ctrl+D")),
    D(C::OrganizeFavorites, M, "Organize Favorites..."),
    D(C::ImportFavorites, M, "Import Favorites..."),
    D(C::ExportFavorites, M, "Export Favorites..."),
    D(C::TabAddToFavorite, T, "Add to Favorite"),
    D(C::OpenAllLinks, M, "&Open All Links"),
    D(C::OpenFavoriteLinks, M, "Open &Favorite Links"),
    D(C::OpenStartupFavorites, M, "Open &Startup Favorites"),
    D(C::FavoritesBarFolder, M, ""),
    D(C::LinksBarFolder, M, ""),
    D(C::FavoritesBest, M, ""),
    D(C::FavAddToStartup, M, "Add To Startup Favorites"),
    D(C::FavOpenInNewWindow, M, "Open in New Window"),
    D(C::FavSetMostFavorite, M, "Set as Most Favorite"),
    D(C::FavAddAlias, M, "Add Alias to the URL"),
    D(C::FavAddShortcut, M, "Add Shortcut to the URL"),
    D(C::FavCopyAddress, M, "Copy Address"),
    D(C::FavDelete, M, "Delete"),
    D(C::FavRename, M, "Rename"),
    D(C::FavProperties, M, "Property..."),
    D(C::FavFolderOpenAll, M, "Open All Links"),
    D(C::FavFolderOpenMost, M, "Open Most Favorites"),
    D(C::FavFolderSetStartup, M, "Set As Startup Favorites"),
    D(C::FavFolderSetMostFavorite, M, "Set As Most Favorite Folder"),
    D(C::FavFolderFind, M, "Find..."),
    D(C::FavFolderResetOrder, M, "Reset Order"),
    D(C::FavOpen, M, "&Open"),
    D(C::FavNewFolder, M, "&New Folder..."),
    D(C::HistoryFolderDelete, M, "&Delete"),
    D(C::HistoryUrlAddToFavorites, M, "&Add to Favorites..."),
    D(C::HistoryUrlDelete, M, "&Delete"),
    D(C::HistoryUrlProperties, M, "&Properties"),

    // Groups
    D(C::OrganizeGroups, M, "&Organize Groups..."),
    D(C::SaveWindowsAsGroup, M, "Save Windows As Group..."),
    D(C::GroupButton, M, "", 33024),

    // Page output
    D(C::SaveAs, V, "&Save As...\tCtrl+S", Ctrl('S', "Ctrl+S")),
    D(C::SaveHtml, V, "Save &HTML...\tAlt+S", Alt('S', "Alt+S")),
    D(C::QuickSave, M, "Quick Save...\tCtrl+E", Ctrl('E', "Ctrl+E")),
    D(C::AutoSave, V, "Auto Save\tCtrl+Alt+S", A(LetterKey('S'), kCtrl | kAlt, "Ctrl+Alt+S")),
    D(C::TabAutoSave, T, "Auto Save"),
    D(C::PageByEmail, M, "Page by Email..."),
    D(C::LinkByEmail, M, "Link by Email..."),
    D(C::LinksList, M, "Links List...\tAlt+L", Alt('L', "Alt+L")),
    D(C::SimpleCollector, M, "Simple Collector...\tCtrl+G", Ctrl('G', "Ctrl+G")),
    D(C::FillForm, M, "Fill Current Form\tAlt+Q", Alt('Q', "Alt+Q")),
    D(C::SaveFormData, M, "Save Current Form Data\tAlt+1", Alt('1', "Alt+1")),
    D(C::SaveFormDataGeneral, M, "Save Current Form Data as General Form\tAlt+2", Alt('2', "Alt+2")),
    D(C::CleanFormData, M, "Clean Tavi Form Data"),

    // System
    D(C::Options, M, "Tavi Options...", 32807),
    D(C::UtilityManager, M, "Utility &Manager"),
    D(C::UtilitiesButton, M, ""),
    D(C::SkinNone, M, "None"),
    D(C::CleanCookies, M, "&Clean Cookies"),
    D(C::CleanCache, M, "Clean C&ache"),
    D(C::CleanAddresses, M, "Clean A&ddresses"),
    D(C::CleanHistory, M, "Clean &History"),
    D(C::CleanAll, M, "Clean A&ll", 32827),
    D(C::ClearSitePermissions, M, "Clear Site &Permissions"),
    D(C::WorkOffline, M, "&Work Offline", 32780),
    D(C::SetDefaultBrowser, M, "Set as Default Browser..."),
    D(C::Email, M, "E-&Mail", 32821),
    D(C::AddressBook, M, "Address &Book"),
    D(C::Synchronize, M, "&Synchronize..."),
    D(C::EditButton, M, "", 32960),
    D(C::About, M, "&About Tavi..."),
};

// Bounds are inclusive, taken straight from the first and last enum values.
constexpr CommandRange R(C first, C last, Scope scope, std::string_view what) {
  return {ToInt(first), ToInt(last), scope, what};
}

// FindCommandRange searches these rows in this order. Every row is MainFrame, so
// RegisterWindowCommands cannot claim a range id; only Register can route one.
constexpr std::array kRanges{
    R(C::WindowListFirst, C::WindowListLast, M, "window list"),
    R(C::UtilityFirst, C::UtilityLast, M, "external utilities"),
    R(C::SkinFirst, C::SkinLast, M, "skins"),
    R(C::FavoriteFolderOpenAllFirst, C::FavoriteFolderOpenAllLast, M, "open all favorites of a folder"),
    R(C::TranslateFirst, C::TranslateLast, M, "translation services"),
    R(C::WebProxyFirst, C::WebProxyLast, M, "web proxies"),
    R(C::FavoriteFolderOpenMostFirst, C::FavoriteFolderOpenMostLast, M, "open most favorites of a folder"),
    R(C::FavoriteItemFirst, C::FavoriteItemLast, M, "favorites"),
    R(C::GroupOpenFirst, C::GroupOpenLast, M, "groups"),
    // The main frame decides between the active window and the tab-menu window.
    R(C::AddToGroupFirst, C::AddToGroupLast, M, "add to group"),
    R(C::UndoListFirst, C::UndoListLast, M, "recently closed windows"),
    R(C::FavoriteFolderAddHereFirst, C::FavoriteFolderAddHereLast, M, "add URL here"),
    R(C::ProxyEntryFirst, C::ProxyEntryLast, M, "proxy servers"),
    R(C::ExtensionBandFirst, C::ExtensionBandLast, M, "toolbar extension bands"),
};

// Holds one pointer per kCommands row, ordered by id so FindCommand can binary-search it.
struct SortedCommands {
  std::array<const CommandDescriptor*, kCommands.size()> byId{};
  SortedCommands() {
    for (std::size_t i = 0; i < kCommands.size(); ++i) byId[i] = &kCommands[i];
    // Sorting pointers leaves kCommands in its grouped order while the index ascends by id.
    std::sort(byId.begin(), byId.end(), [](auto* a, auto* b) { return a->id < b->id; });
  }
};

// The function-local static is constructed on the first call only, and the language guarantees a
// single construction even when first calls run concurrently.
const SortedCommands& Sorted() {
  static const SortedCommands sorted;
  return sorted;
}

// Second keys of commands whose first key is the descriptor's accelerator.
constexpr std::array<AcceleratorEntry, 1> kExtraAccelerators{{
    {{LetterKey('L'), kCtrl}, ToInt(C::OpenFile)},
}};

// Descriptor chords come first in row order, then the extra second keys. FindAccelerator returns
// the first match, so a descriptor's chord takes precedence over an extra entry with the same
// chord.
std::vector<AcceleratorEntry> BuildAcceleratorTable() {
  std::vector<AcceleratorEntry> table;
  for (const CommandDescriptor& d : kCommands) {
    // Rows with the default empty chord add no entry.
    if (!d.accel.chord.empty()) table.push_back({d.accel.chord, d.id});
  }
  table.insert(table.end(), kExtraAccelerators.begin(), kExtraAccelerators.end());
  return table;
}

}  // namespace

// Modifiers are always written in the order Ctrl, Shift, Alt, so {Key::Left, kCtrl | kAlt} gives
// "Ctrl+Alt+Left". An empty chord returns an empty string even when modifier bits are set.
std::string ChordText(KeyChord chord) {
  if (chord.empty()) return {};
  std::string text;
  if (chord.modifiers & kCtrl) text += "Ctrl+";
  if (chord.modifiers & kShift) text += "Shift+";
  if (chord.modifiers & kAlt) text += "Alt+";
  const int key = static_cast<int>(chord.key);
  // Function keys are contiguous from F1, so the offset plus one is the key's number: for F11 that
  // is 10 + 1, giving "F11".
  if (key >= static_cast<int>(Key::F1) && key <= static_cast<int>(Key::F12)) {
    return text + "F" + std::to_string(key - static_cast<int>(Key::F1) + 1);
  }
  switch (chord.key) {
    case Key::Escape: return text + "Esc";
    case Key::Enter: return text + "Enter";
    case Key::Tab: return text + "Tab";
    case Key::Left: return text + "Left";
    case Key::Right: return text + "Right";
    case Key::Up: return text + "Up";
    case Key::Down: return text + "Down";
    case Key::Home: return text + "Home";
    case Key::End: return text + "End";
    case Key::PageUp: return text + "PgUp";
    case Key::PageDown: return text + "PgDown";
    case Key::Insert: return text + "Ins";
    case Key::Delete: return text + "Del";
    default: break;
  }
  // Printable ASCII other than space is written as the character itself; this covers letters,
  // digits and the back-quote ('`' is 0x60). Any other key gives "?".
  if (key > 0x20 && key < 0x7F) return text + static_cast<char>(key);
  return text + "?";
}

// Spans over the static arrays, so they stay valid for the program's lifetime.
std::span<const CommandDescriptor> AllCommands() { return kCommands; }
std::span<const CommandRange> AllCommandRanges() { return kRanges; }

// Ids inside a run-time range are not rows of kCommands and return nullptr here, which is why
// ScopeOf checks the ranges next.
const CommandDescriptor* FindCommand(int id) {
  const auto& byId = Sorted().byId;
  auto it = std::lower_bound(byId.begin(), byId.end(), id, [](const CommandDescriptor* d, int v) { return d->id < v; });
  return it != byId.end() && (*it)->id == id ? *it : nullptr;
}

// A linear scan in kRanges order that returns the first range containing id.
const CommandRange* FindCommandRange(int id) {
  for (const CommandRange& r : kRanges) {
    if (r.Contains(id)) return &r;
  }
  return nullptr;
}

// Fixed descriptors are consulted before ranges. CommandRouter::Add uses this to refuse spans with
// unknown ids or with a different scope.
std::optional<Scope> ScopeOf(int id) {
  if (const CommandDescriptor* d = FindCommand(id)) return d->scope;
  if (const CommandRange* r = FindCommandRange(id)) return r->scope;
  return std::nullopt;
}

// Built on first use and kept for the program's lifetime, so the returned span stays valid.
std::span<const AcceleratorEntry> AcceleratorTable() {
  static const std::vector<AcceleratorEntry> table = BuildAcceleratorTable();
  return table;
}

// Matches key and modifiers exactly, so {Key::F5, kCtrl} does not hit the plain F5 entry; 0 when
// no entry matches.
int FindAccelerator(KeyChord chord) {
  for (const AcceleratorEntry& e : AcceleratorTable()) {
    if (e.chord == chord) return e.id;
  }
  return 0;
}

}  // namespace tavi::commands
