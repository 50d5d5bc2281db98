#pragma once
#include <array>
#include <string>

namespace tavi::settings {

// Every single-valued key of the settings file as a typed field. The field
// initialisers are placeholders only: defaults live in the key table
// (KeyTable.h); obtain a defaulted value with DefaultOptions(). List-valued
// sections (aliases, popups, filters, utilities, undo list, toolbar, bands,
// "lastvisit") belong to their own features and are not here.
//
// Switches are ints: 0 off, anything else on. Colours are 0x00BBGGRR.
struct Options {
  // Start-up and instance
  int oneInstance = 0;
  int goHome = 0;  // start-up mode 0-6
  int running = 0;
  int version = 0;
  int addUserAgent = 0;
  std::string language;
  int fullScreen = 0;

  // Main window placement
  int top = 0;
  int left = 0;
  int width = 0;
  int height = 0;
  int zoomed = 0;

  // Opening windows
  int addressInNewWindow = 0;
  int favInNewWindow = 0;
  int hisInNewWindow = 0;
  int fileInNewWindow = 0;
  int linkInNewWindow = 0;
  int activeNew = 0;
  int sequence = 0;
  int newWindow = 0;
  int newWindow2 = 0;
  int maxWins = 0;
  int interval = 0;
  // Windows opened in the background by resume, a group or a folder load
  // their page when first shown.
  int loadTabsWhenShown = 0;
  // [BModes]: the "User Default" browse mode
  int bmActiveNewWindow = 0;
  int bmAlwaysNewWindow = 0;
  int bmSeq = 0;
  int bmLinkInNewWin = 0;

  // Tab bar
  int tabPos = 0;
  int nextTab = 0;
  int tabSize = 0;
  int maxTabWidth = 0;
  int minTabWidth = 0;
  int autoTab = 0;
  int multiLineTab = 0;
  int fbTab = 0;
  int tabQuickClose = 0;
  int allowDbc = 0;
  int allowMc = 0;
  int allowRc = 0;
  int animateIcon = 0;
  // [TAB]
  int selectedTabBkColor = 0;
  int unselectedTabBkColor = 0;
  int selectedTabTextColor = 0;
  int unselectedTextBkColor = 0;
  int boldSelectedTitle = 0;

  // Closing and the tray
  int confirmExit = 0;
  int confirmCloseAll = 0;
  int sysTray = 0;

  // Filters
  int enablePop = 0;
  int enableDupFilter = 0;
  int enableAutoFilter = 0;
  int inAutoFilter = 0;
  int filteBlank = 0;
  int useUrlFilter = 0;

  // Addresses
  int useSc = 0;
  int useAlias = 0;
  int div3721 = 0;
  int secure = 0;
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
  int enableProxy = 0;

  // Browser view
  int silent = 0;
  int defFontSize = 0;
  int noScript = 0;
  int noActivex = 0;
  int noJava = 0;
  int inPageDragSavePic = 0;
  int autoRefresh = 0;
  int mouseGestures = 0;
  int useAutoScroll = 0;
  int autoScrollAfterDl = 0;
  int srSpeed = 0;
  int speedSeed = 0;
  int mouseCtrlSpeed = 0;
  std::string bgColor;
  int autoSetBg = 0;
  int lockHomepage = 0;

  // Favorites and groups
  std::string startFolder;
  std::string startGroup;
  int mostFavChked = 0;
  int menuSize = 0;
  int singleMenu = 0;
  int displayOpenAll = 0;
  int displayAddFav = 0;
  int compactFavBar = 0;
  int showHiddenFavorites = 0;  // hidden files of the favorites folder are listed
  std::string fileTypes;

  // Saving and page tools
  std::string defaultDir;
  std::string imagePath;
  int autoSave = 0;
  int cateWithSite = 0;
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
  int textLabel = 0;
  int colorIcon = 0;
  int smallToolbar = 0;
  int lockToolbar = 0;
  int ieExtensions = 0;
  std::string expBar;
  int expWidth = 0;
  int displayIp = 0;
  int displayMem = 0;
  int dispSpeed = 0;
  int disScrollText = 0;
  int bands = 0;
  std::array<int, 6> winButtons{};  // [WinButtons] "W0" ... "W5"
  int statusBand = 0;               // [Bands] "Status"
  // [DownloadTool]
  std::string downloadTool;
  std::string downloadFileExt;
  // [Download]
  std::string downloadFolder;
  int downloadDontAsk = 0;
  std::string downloadLastFolder;
  std::string oldShell;

  bool operator==(const Options&) const = default;
};

}  // namespace tavi::settings
