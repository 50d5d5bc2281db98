#pragma once

namespace tavi::commands {

// Tavi's numeric command ids. Menus, toolbar buttons, accelerators and language
// packs ("MENU_MAIN" key "32779") address commands by these numbers, so the
// values are fixed. Commands created at run time (favorites, groups, proxies,
// utilities, ...) use the ranges at the end; see CommandTable.h for their scope.
enum class CommandId : int {
  // Address bar
  Go = 1,  // Go button and Enter in the address field

  // File > New, start page, instances
  NewBlank = 32772,            // "&Blank"
  NewCurrentPage = 32773,      // "&Current Page"
  NewHomePage = 32852,         // "&Home Page\tCtrl+Shift+H"
  NewWindow = 32980,           // Ctrl+N, by "NewWindow"
  NewFromClipboard = 32873,    // "&From Clipboard\tCtrl+Shift+N"
  NewInstance = 32891,         // "New &Tavi"
  StartPage = 32789,           // "&Start Page" (Alt+Home)
  OpenFile = 32892,            // "&Open...\tCtrl+O"
  NewPrivateWindow = 33503,    // "New &Private Window\tCtrl+Shift+P"

  // Closing, undo, locks, protection
  TabClose = 32774,                   // tab menu "&Close\tCtrl+W"
  CloseAll = 32775,                   // "Close &All\tCtrl+Shift+W"
  Close = 32776,                      // "&Close\tCtrl+W"
  CloseAllKeepCurrent = 32874,        // "Close All - &Keep Current"
  TabCloseAllOtherUnlocked = 32864,   // "Close All other Unlocked Window"
  UndoClose = 32975,                  // "&UnClose the recently closed window\tAlt+Z"
  TabLock = 32815,                    // "Tab &Locked\tAlt+X"
  Lock = 33008,                       // "&Lock\tAlt+X"
  TabProtect = 32955,                 // "Pr&otect this Tab"
  TabSetStickyName = 32930,           // "Set Sticky Name"
  Hidden = 32963,                     // "H&idden\tAlt +`"
  Exit = 57665,                       // "E&xit"

  // Window switching and arrangement
  PreviousWindow = 32934,  // Ctrl+Left, "Pre Window"
  NextWindow = 32935,      // Ctrl+Right, "Next Window"
  RestoreWindow = 32882,   // "Restore"
  MinimizeWindow = 32884,  // "Minimize"
  ArrangeIcons = 57649,    // "&Arrange Icons" (standard window-menu id)
  Cascade = 57650,         // "&Cascade"
  TileHorizontal = 57651,  // "&Tile Horizontal"
  TileVertical = 57652,    // "Tile &Vertical\tCtrl+T"
  SystemButtonPrevious = 33031,  // "Customize System Buttons" items, W0 .. W5
  SystemButtonNext = 33032,
  SystemButtonCloseAll = 33033,
  SystemButtonMinimize = 33034,
  SystemButtonRestore = 33035,
  SystemButtonClose = 33036,

  // Refresh and stop
  Stop = 32778,          // "Sto&p\tEsc"
  Refresh = 32779,       // "&Refresh\tF5"
  TabRefresh = 32950,    // tab menu "Refresh\tF5"
  TabStop = 32951,       // tab menu "Stop\tEsc"
  RefreshAll = 32876,    // "Refres&h All"
  StopAll = 32879,       // "Stop All"
  StopOpenWindows = 32962,

  // Window-opening rules and browse modes
  ActivateNewWindow = 32854,
  NewWindowForAddresses = 32877,   // "New Addresses"
  NewWindowForFavorites = 32982,   // "Favorites&&Links"
  NewWindowForHistories = 32984,   // "Histories"
  NewWindowForLocalFiles = 32985,  // "Local Files"
  NewWindowForLinks = 32965,       // "Links in Pages"
  BrowseModeUserDefault = 32966,
  BrowseModeNews = 32967,
  BrowseModeStandard = 32968,
  BrowseModeButton = 32800,        // toolbar "B/Mode"

  // Start-up mode
  StartupBlank = 32855,          // "Open &Blank Window"
  StartupHomePage = 32927,       // "Open &Homepage"
  StartupResume = 32856,         // "&Resume Last Visited Pages"
  StartupFavorites = 32857,      // "Open Startup &Favorites"
  StartupMostFavorites = 32928,  // "Open &Most Favorites in Startup Group"
  StartupGroup = 32979,          // "Open Startup &Group"
  StartupNone = 33039,           // "Don't Open Any Window"

  // Page commands (active view)
  Back = 32787,
  Forward = 32788,
  Copy = 57634,
  Cut = 57635,
  Find = 57636,
  Paste = 57637,
  SelectAll = 57642,
  PageSetup = 57606,
  Print = 57607,
  PrintPreview = 32952,    // toolbar "Preview"
  PageProperties = 33022,  // "Property..."
  FindNext = 32878,        // toolbar "Next"
  TextSizeLargest = 32782,
  TextSizeLarge = 32783,
  TextSizeMedium = 32784,
  TextSizeSmall = 32785,
  TextSizeSmallest = 32786,
  TextSizeButton = 32795,  // toolbar "Font"
  ViewSource = 32794,      // "S&ource"
  InternetOptions = 32796,
  FullScreen = 32845,      // "&Full Screen\tF11"

  // Encodings
  EncodingButton = 32799,           // toolbar "Encode"
  EncodingWestern = 32836,          // "Western European"
  EncodingChineseSimplified = 32837,
  EncodingChineseTraditional = 32838,
  EncodingJapaneseShiftJis = 32839,
  EncodingJapaneseEuc = 33001,
  EncodingJapaneseAuto = 33002,

  // Background colour
  UseDefaultBackgroundColor = 32991,   // "Use Current Default Color"
  ChooseBackgroundColor = 32992,
  BackgroundColorAllWindows = 33010,
  AutoSetBackgroundColor = 33020,

  // Download control
  LoadImages = 32808,
  LoadVideos = 32809,
  LoadSounds = 32810,
  AllowScripts = 32812,
  AllowJava = 32832,
  AllowActiveX = 32833,

  // Auto-scroll and auto-refresh
  AutoScrollAfterDownload = 32970,
  ScrollSlow = 32971,
  ScrollMedium = 32972,
  ScrollFast = 32973,
  AutoScrollCurrentWindow = 32974,
  MouseControlsScrollSpeed = 33037,
  AllWindowsAutoScroll = 33043,
  UseAutoRefresh = 33004,
  SetRefreshFrequency = 33005,
  TabUseAutoRefresh = 33006,
  TabSetRefreshFrequency = 33007,

  // Bars
  ViewToolBar = 59392,          // "&Tool Bar"
  ViewAddressBar = 32781,       // "&Address Bar"
  ViewLinksBar = 32866,         // "&Links Bar"
  ViewFavoritesBar = 32953,     // "&Favorites Bar"
  ViewExternalToolBar = 32959,  // "External Tool Bar"
  ViewSystemBar = 32792,        // "&System Bar"
  CustomizeToolbar = 32925,     // "Customize Tool Bar ..."
  ToggleAddressDropDown = 32848,
  FocusAddressField = 32849,    // Alt+D
  DisplayLocalIp = 32881,
  DisplayMemory = 33000,
  DisplayModemSpeed = 33040,
  ExtensionBand = 33045,        // a toolbar extension band of the system browser

  // Explorer bar
  ExplorerSearch = 32844,
  ExplorerHistory = 32842,
  ExplorerFavorites = 32793,
  ExplorerFolder = 32964,
  ExplorerResource = 32969,

  // Address shortcuts
  UseUrlAlias = 32903,
  EditUrlAlias = 32904,
  UseUrlShortcut = 32905,
  EditUrlShortcut = 32906,
  UseDefaultSearch = 32929,
  EditQuickSearch = 33011,
  TabAssignAlias = 33029,
  TabAssignShortcut = 33030,
  FunctionKeyF2 = 32913,
  FunctionKeyF3 = 32914,
  FunctionKeyF4 = 32915,
  FunctionKeyF5 = 32916,
  FunctionKeyF6 = 32917,
  FunctionKeyF7 = 32918,
  FunctionKeyF8 = 32919,
  FunctionKeyF9 = 32920,
  FunctionKeyF10 = 32921,
  FunctionKeyF11 = 32922,
  FunctionKeyF12 = 32923,

  // Filters
  AddToPopupFilter = 32818,      // "Add to &Popup Filter\tCtrl+Q"
  TabAddToPopupFilter = 32816,
  EnablePopupFilterList = 32820,
  EditFilterList = 32819,
  AutoPopupFilter = 33009,       // "Enable Auto Popup Filter(Current Window)\tAlt+P"
  EnableContentFilter = 33038,

  // Proxies
  UseProxy = 32828,              // "Use &Proxy Server"
  QuickProxySetting = 32829,
  UseWebProxy = 32830,           // "Use Web Proxy/Translate"
  ExportProxyList = 32998,
  ImportProxyList = 32999,
  SpeedInvalid = 32895,          // "MENU_SPEED"
  SpeedSlower = 32896,
  SpeedSlow = 32897,
  SpeedNormal = 32898,
  SpeedFast = 32899,
  SpeedFaster = 32900,

  // Favorites
  AddToFavorites = 32803,
  OrganizeFavorites = 32804,
  ImportFavorites = 32805,
  ExportFavorites = 32806,
  TabAddToFavorite = 32865,
  OpenAllLinks = 32872,
  OpenFavoriteLinks = 32907,
  OpenStartupFavorites = 32901,
  FavoritesBarFolder = 32847,
  LinksBarFolder = 32868,
  FavoritesBest = 32894,
  // favorites tree, favorite item ("MENU_RFAVURL")
  FavAddToStartup = 32858,
  FavOpenInNewWindow = 32890,
  FavSetMostFavorite = 32908,
  FavAddAlias = 32909,
  FavAddShortcut = 32924,
  FavCopyAddress = 32859,
  FavDelete = 32860,
  FavRename = 32989,
  FavProperties = 32861,
  // favorites tree, folder ("MENU_RFAVFOLDER")
  FavFolderOpenAll = 32862,
  FavFolderOpenMost = 32910,
  FavFolderSetStartup = 32867,
  FavFolderSetMostFavorite = 32954,
  FavFolderFind = 32957,
  FavFolderResetOrder = 32981,
  // a favorites menu item's or bar button's own menu (and "New Folder" of the tree)
  FavOpen = 33504,
  FavNewFolder = 33502,
  // history tree
  HistoryFolderDelete = 32994,
  HistoryUrlAddToFavorites = 32996,
  HistoryUrlDelete = 32995,
  HistoryUrlProperties = 32997,

  // Groups
  OrganizeGroups = 32977,
  SaveWindowsAsGroup = 33023,
  GroupButton = 33024,

  // Page output
  SaveAs = 32777,
  SaveHtml = 32798,
  QuickSave = 32987,
  AutoSave = 33025,
  TabAutoSave = 33028,
  PageByEmail = 32986,
  LinkByEmail = 32988,
  LinksList = 33019,
  SimpleCollector = 33016,
  FillForm = 33015,
  SaveFormData = 33013,
  SaveFormDataGeneral = 33014,
  CleanFormData = 33026,

  // System
  Options = 32807,              // "Tavi Options..."
  UtilityManager = 32843,
  UtilitiesButton = 33046,
  SkinNone = 32888,
  CleanCookies = 32824,
  CleanCache = 32826,
  CleanAddresses = 33018,
  CleanHistory = 32825,
  CleanAll = 32827,
  ClearSitePermissions = 33500,  // the answers remembered for sites' permission requests
  ShowDownloads = 33501,         // the downloads window
  WorkOffline = 32780,
  SetDefaultBrowser = 32846,
  Email = 32821,
  AddressBook = 32822,
  Synchronize = 33012,
  EditButton = 32960,           // toolbar "Edit"
  About = 57664,                // standard about id

  // Ranges of commands created at run time (first and last, inclusive).
  WindowListFirst = 3072,          // 3072 + tab index
  WindowListLast = 3327,
  UtilityFirst = 3328,             // 3328 + entry index
  UtilityLast = 3583,
  SkinFirst = 3584,                // 3584 + position in the skin list
  SkinLast = 4095,
  FavoriteFolderOpenAllFirst = 4096,   // 4096 + k, folder k
  FavoriteFolderOpenAllLast = 4351,
  TranslateFirst = 4352,           // 4352 + entry of the translation category
  TranslateLast = 4607,
  WebProxyFirst = 4608,            // 4608 + entry of the web-proxy category
  WebProxyLast = 4735,
  FavoriteFolderOpenMostFirst = 4736,  // 4736 + k
  FavoriteFolderOpenMostLast = 4991,
  FavoriteItemFirst = 4992,        // 4992 + running item number
  FavoriteItemLast = 24575,
  GroupOpenFirst = 24577,          // 24577 + i, the (i+1)-th group
  GroupOpenLast = 24831,
  AddToGroupFirst = 24833,         // 24833 + i
  AddToGroupLast = 25087,
  UndoListFirst = 25088,           // 25088 + ring slot
  UndoListLast = 25103,
  FavoriteFolderAddHereFirst = 25120,  // 25120 + k, "Add URL here..."
  FavoriteFolderAddHereLast = 25375,
  ProxyEntryFirst = 25376,         // 25376 + menuId
  ProxyEntryLast = 26368,
  ExtensionBandFirst = 34045,      // toolbar extension bands of the system browser
  ExtensionBandLast = 34300,

  // Fixed families addressed by offset.
  TextSizeFirst = TextSizeLargest,
  TextSizeLast = TextSizeSmallest,
  FunctionKeyFirst = FunctionKeyF2,
  FunctionKeyLast = FunctionKeyF12,
  ScrollSpeedFirst = ScrollSlow,
  ScrollSpeedLast = ScrollFast,
  SpeedFirst = SpeedInvalid,
  SpeedLast = SpeedFaster,
  SystemButtonFirst = SystemButtonPrevious,
  SystemButtonLast = SystemButtonClose,
};

constexpr int ToInt(CommandId id) { return static_cast<int>(id); }

}  // namespace tavi::commands
