#pragma once
#include <array>
#include <string>
#include <type_traits>

namespace tavi::settings {

// What the program opens when it starts ([Settings] "goHome"). A stored value
// outside 0..6 is kept as it is and behaves as Blank.
enum class StartupMode : int {
  Blank = 0,
  HomePage = 1,
  Resume = 2,
  StartupFavorites = 3,
  MostFavorites = 4,
  StartupGroup = 5,
  Nothing = 6,
};

// Where the tab bar sits ("TabPos").
enum class TabPosition : int { Bottom = 0, Top = 1 };

// The window activated after the active one closes ("Sequence").
enum class AfterClose : int { Default = 0, NextWindow = 1, PreviousWindow = 2 };

// What a new window opens ("NewWindow", "NewWindow2").
enum class NewWindowPage : int { Blank = 0, HomePage = 1, CurrentPage = 2 };

// What a click on a tab does ("AllowDBC", "AllowMC", "AllowRC").
enum class TabClickAction : int { None = 0, CloseWindow = 1, SaveAs = 2, SaveHtml = 3, AutoSave = 4, LockWindow = 5 };

// Every single-valued key of the settings file as a typed field. The field
// initialisers are placeholders only: defaults live in the key table
// (KeyTable.h), which also holds each key's spelling in the file; obtain a
// defaulted value with DefaultOptions(). List-valued sections (aliases,
// popups, filters, utilities, undo list, toolbar, bands, "lastvisit") belong to
// their own features and are not here.
//
// Switches are bools (a stored 0 is off, anything else on). Colours are
// 0x00BBGGRR. An enumeration keeps a stored value it has no name for.
struct Options {
  // Start-up and instance
  bool oneInstance = false;
  StartupMode startupMode = StartupMode::Blank;
  bool running = false;  // the last run has not ended normally
  int version = 0;
  bool addUserAgent = false;
  std::string language;
  bool fullScreen = false;
  int resumeCrashes = 0;     // abnormal ends in a row after resuming the same pages
  std::string resumedPages;  // the mark of the pages last resumed

  // Main window placement
  int top = 0;
  int left = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;

  // Opening windows
  bool addressInNewWindow = false;
  bool favoritesInNewWindow = false;
  bool historyInNewWindow = false;
  bool fileInNewWindow = false;
  bool linksInNewWindow = false;
  bool activateNewWindows = false;
  AfterClose afterClose = AfterClose::Default;
  NewWindowPage newWindowPage = NewWindowPage::Blank;         // "New Window" (Ctrl+N)
  NewWindowPage gestureNewWindowPage = NewWindowPage::Blank;  // the mouse gesture's new window
  int maxWins = 0;
  int interval = 0;
  // Windows opened in the background by resume, a group or a folder load
  // their page when first shown.
  bool loadTabsWhenShown = false;
  // [BModes]: the "User Default" browse mode
  bool userModeActivateNew = false;
  bool userModeAddressInNewWindow = false;
  AfterClose userModeAfterClose = AfterClose::Default;
  bool userModeLinksInNewWindow = false;

  // Tab bar
  TabPosition tabPosition = TabPosition::Bottom;
  bool tabsNextToCurrent = false;
  int tabSize = 0;
  int maxTabWidth = 0;
  int minTabWidth = 0;
  bool autoTabWidth = false;
  bool multiRowTabs = false;
  bool flatButtonTabs = false;
  bool tabCloseButton = false;  // a close button on the tab under the mouse
  TabClickAction tabDoubleClick = TabClickAction::None;
  TabClickAction tabMiddleClick = TabClickAction::None;
  TabClickAction tabCtrlRightClick = TabClickAction::None;
  bool animateIcon = false;
  // [TAB]
  int selectedTabBkColor = 0;
  int unselectedTabBkColor = 0;
  int selectedTabTextColor = 0;
  int unselectedTextBkColor = 0;
  bool boldSelectedTitle = false;

  // Closing and the tray
  bool confirmExit = false;
  bool confirmCloseAll = false;
  bool minimizeToTray = false;

  // Filters
  bool usePopupList = false;
  bool filterDuplicates = false;
  bool autoPopupFilter = false;
  bool autoFilterStartMark = false;  // set while the auto filter starts; found set, it stays off for the run
  bool reuseBlankWindows = false;    // a script's second blank window reuses its first
  bool useContentFilter = false;
  bool popupBar = false;  // a bar above the page tells of the popups refused there

  // Addresses
  bool useFunctionKeys = false;
  bool useAliases = false;
  bool useDefaultSearch = false;  // words typed in the address field go to the default search
  bool refuseLocalFiles = false;
  std::array<std::string, 11> shortcuts;  // [Shortcuts] "F2" ... "F12"
  // [Domains]
  std::string ce1, ce2;
  std::string se1, se2;
  std::string cse1, cse2;

  // Proxies
  std::string defaultProxy;
  std::string proxyByPass;
  int proxyList = 0;
  std::string defaultWebProxy;
  int proxyInUse = 0;  // at the last exit: 1 a proxy, 0 none, -1 never recorded

  // Browser view
  bool hideScriptErrors = false;
  int defaultTextSize = 0;  // 0 largest .. 4 smallest
  bool noScripts = false;
  bool noPlugins = false;
  bool noJava = false;
  bool dragPicturesToSave = false;
  int autoRefresh = 0;  // seconds
  bool mouseGestures = false;
  bool useAutoScroll = false;
  bool autoScrollAfterLoad = false;
  int autoScrollSpeed = 0;  // 0 slow, 1 medium, 2 fast
  int speedSeed = 0;
  bool mouseControlsScrollSpeed = false;
  std::string bgColor;
  bool autoSetBackground = false;
  bool lockHomepage = false;

  // Favorites and groups
  std::string startFolder;
  std::string startGroup;
  bool openMostFavorites = false;
  int menuSize = 0;
  bool singleColumnMenus = false;
  bool showOpenAll = false;
  bool showAddFavorite = false;
  bool compactFavoritesBar = false;
  bool showHiddenFavorites = false;  // hidden files of the favorites folder are listed
  std::string fileTypes;

  // Saving and page tools
  std::string defaultDir;
  std::string imagePath;
  int autoSave = 0;
  bool autoSaveBySite = false;
  int collectTop = 0;
  int collectLeft = 0;
  int collectWidth = 0;
  int collectHeight = 0;
  int linkListTop = 0;
  int linkListLeft = 0;
  int linkListWidth = 0;
  int linkListHeight = 0;
  std::string formDataKey;  // 16 hex digits: the key of the form data file's value encoding

  // Chrome
  std::string skinName;
  int textLabel = 0;  // the toolbar's text mode
  bool colorIcon = false;
  bool smallToolbar = false;
  bool lockToolbar = false;
  bool ieExtensions = false;
  std::string expBar;
  int expWidth = 0;
  bool showIpPane = false;
  bool showMemoryPane = false;
  bool showSpeedPane = false;
  bool filterScrollingStatusText = false;
  int bandCount = 0;
  std::array<bool, 6> winButtons{};  // [WinButtons] "W0" ... "W5"
  bool showStatusBar = false;        // [Bands] "Status"
  // [DownloadTool]
  std::string downloadTool;
  std::string downloadFileExt;
  // [Download]
  std::string downloadFolder;
  bool downloadDontAsk = false;
  std::string downloadLastFolder;
  std::string oldShell;
  // The address book and the synchronisation tool: a program and its
  // arguments; empty: one found on the system.
  std::string addressBookCommand;
  std::string syncCommand;

  bool operator==(const Options&) const = default;
};

// Flips a switch of the options; returns its new state. The second form also
// tells `changed` (the settings-changed mark), when it holds a function.
inline bool FlipSwitch(bool& on) {
  on = !on;
  return on;
}
template <typename Changed>
bool FlipSwitch(bool& on, const Changed& changed) {
  FlipSwitch(on);
  if constexpr (std::is_constructible_v<bool, const Changed&>) {
    if (changed) changed();  // a std::function may be empty
  } else {
    changed();
  }
  return on;
}

}  // namespace tavi::settings
