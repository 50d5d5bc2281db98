#pragma once

namespace tavi::messages {

// The numbers of the program's messages and texts: the keys of the built-in
// string table and of a language pack's [String] section, so the values are
// fixed. The enumeration is unscoped on purpose: a lookup takes the number a
// pack is keyed by, and a range (the weekdays) is counted from its first entry.
enum MessageId : int {
  kBlank = 131,                      // "Blank": the title of a window without one
  kConfirmCloseAll = 132,            // "Do you really want to close all windows?"
  kAddToPopupFilterQuestion = 133,   // "Are you really want to add this URL to Popup Filter?"
  kMailClientFailed = 135,           // "Fail to run email client."
  kCleanAllQuestion = 136,           // "Are you sure you want to clean all temporary internet files?"
  kTranslationTemplate = 137,        // the built-in translation web proxy
  kNoProxySet = 138,                 // "You haven't set a proxy at all."
  kProxyRefused = 139,               // "Fail to set proxy server. ..."
  kUtilityFailed = 141,              // "Fail to run this external utility."
  kHistory = 142,                    // "History"
  kSearch = 143,                     // "Search"
  kWeeksAgo = 144,                   // n + " Weeks ago"
  kSunday = 145,                     // "Sunday"; 146..151 the other days in order
  kToday = 152,                      // "Today"
  kLastWeek = 153,                   // "Last Week"
  kUseProxyServer = 154,             // "Use &Proxy Server"
  kUnsetStartupFavorites = 156,      // "Unset Startup Favorites"
  kUnsetMostFavorite = 164,          // "Unset Most Favorite"
  kNotAUrl = 165,                    // "Can't set as most favorite, it isn't a URL."
  kUnsetMostFolder = 166,            // "Unset Most Favorite Folder"
  kDeleteGroupQuestion = 167,        // "Do you really want to Delete this Group?"
  kProxyAdded = 168,                 // "The proxy is added successfully."
  kResumeQuestion = 169,             // "Do you want to resume the last visited pages?"
  kDeleteCategoryQuestion = 171,     // "Do you really want to delete this category?"
  kCannotMoveProxy = 172,            // "Can't move this proxy."
  kTranslationName = 173,            // the built-in translation web proxy's name
  kNameHasSpace = 174,               // "Name can't contain SPACE."
  kTemplateNeedsPercentS = 175,      // "Search Engine must use %s to indicate the keyword."
  kFormDataSaved = 176,              // "Form data are saved."
  kOptionsCaption = 177,             // "Tavi Options"
  kDefaultSettingsText = 178,        // the text of a new settings file
  kCannotSaveImage = 179,            // "Can't save this image."
  kFilterSheetCaption = 180,         // "Edit Filters(All Windows)"
  kDownload = 184,                   // "Download"
  kPopupList = 188,                  // "Popup List"
  kContentFilter = 189,              // "Content Filter"
  kAddress = 757,                    // "Address"
  kMyComputer = 759,                 // "My Computer"
  kDefaultBrowserQuestion = 760,     // set Tavi as the default browser (Yes) or go back (No)
  kFavorites = 761,                  // "Favorites"
  kAdd = 762,                        // "Add"
  kOrganize = 763,                   // "Organize"
  kOpenAllFavorites = 766,           // "Open All Favorites"
  kInvalidSpeed = 769,               // "Invalid": a proxy speed that is not one
  kOpenMostFavorites = 775,          // "Open Most Favorites"
  kBest = 776,                       // "Best"
  kAlias = 777,                      // "Alias"
  kSeparator = 778,                  // "Separator"
  kWindowsProtected = 779,           // "Can't minimizing or restoring window because some windows are in protected."
  kFolder = 781,                     // "Folder"
  kResource = 782,                   // "Resource"
  kSaveAs = 785,                     // "Save As"
  kAddUrlHere = 787,                 // "Add URL here..."
  kSavedTo = 789,                    // "Saved to"
  kHoldCtrlForMessages = 790,        // "Hold Ctrl to prevent MessageBox on this page"
  kDropOpens = 791,                  // "Open link (Hold Ctrl to save)"
  kDropSaves = 794,                  // "Save (Release Ctrl to open)"
  kAddFiltersQuestion = 796,         // "Do you want to add these filters?"
  kHelpWebTemplate = 797,            // how to write a web-proxy template
  kHelpServer = 798,                 // how to write a proxy server
  kOverwriteQuestion = 799,          // "Overwrite current setting?"
  kHelpByPass = 800,                 // how to write the by-pass list
  kBrowseFilter = 1201,              // the file types of the Open dialog
  kArgumentTooLong = 2001,           // an address too long to hand to the running Tavi
  kStoreSetAside = 2002,             // "%1" could not be read, kept as "%2"
  kStoreLeftAlone = 2003,            // "%1" could not be read nor moved
  kStoreWriteFailed = 2004,          // "%1" could not be saved
  kBookmarksPartlyWritten = 2005,    // some favorites of a bookmark file could not be written
  kBookmarksUnreadable = 2006,       // a bookmark file could not be read
  kBookmarksNotWritten = 2007,       // a bookmark file could not be written
  kNothingImported = 2010,           // the file holds no proxy server
  kLinesSkipped = 2011,              // some lines were not proxy servers
  kBadServer = 2012,                 // the server text is not a proxy server
  kUtilityBadCommand = 2013,         // an utility command with an unbalanced quote or no program
  kDesktopToolNotStarted = 2014,     // "%1 could not be started.": the mail client, address book or synchronisation tool
  kOptionOutOfRange = 2020,          // "%1 must be a whole number from %2 to %3."
  kToolNotStarted = 2040,            // the download tool could not be started
  kFolderNotWritable = 2041,         // the save folder is missing or cannot be written
  kStartPageInvalid = 2060,          // a start page that is no address without spaces
  kLanguagesInvalid = 2061,          // a language list that is no language codes separated by commas
  kPermissionQuestion = 2100,        // "%1 wants to %2."
  kPermissionAllow = 2110,           // "Allow"
  kPermissionDeny = 2111,            // "Deny"
  kPermissionRemember = 2112,        // "Remember for this site"
  kStopPageDialogs = 2113,           // "Don't let this page show more dialogs"
  kPermissionsCleared = 2114,        // "The answers remembered for sites were cleared."
  kMenuLinkToPopupFilter = 2116,     // "Add Link to Popup Filter"
  kMenuLinkToContentFilter = 2117,   // "Add Link to Content Filter"
  kMenuImageToContentFilter = 2118,  // "Add Image to Content Filter"
  kResumePagesExplanation = 2900,    // the explanation above the list of pages to open again
  kResumePagesCaption = 2901,        // "Open Pages Again"
  kAdListsPage = 2902,               // "Ad Lists"
  kNotAListAddress = 2903,           // rows of "Ad Lists" that are no http(s) addresses
  kPopupSitesPage = 2904,            // "Allowed Popups"
  kNotASite = 2905,                  // rows of "Allowed Popups" that are no site names
  kPopupBlockedOne = 2906,           // "A popup window of this page was blocked: %1"
  kPopupBlockedMany = 2907,          // "%1 popup windows of this page were blocked. The last: %2"
  kPopupAllowOnce = 2908,            // "Allow once"
  kPopupAlwaysAllow = 2909,          // "Always allow for this site"
  kPrivateMark = 2910,               // "(Private)": the mark of a private window on its tab and caption
  kWrongPassword = 32893,            // "Password is incorrect."
};

// Every message above, for checks that each has a built-in text.
inline constexpr MessageId kAllMessages[] = {
    kBlank, kConfirmCloseAll, kAddToPopupFilterQuestion, kMailClientFailed, kCleanAllQuestion,
    kTranslationTemplate, kNoProxySet, kProxyRefused, kUtilityFailed, kHistory, kSearch, kWeeksAgo, kSunday,
    kToday, kLastWeek, kUseProxyServer, kUnsetStartupFavorites, kUnsetMostFavorite, kNotAUrl,
    kUnsetMostFolder, kDeleteGroupQuestion, kProxyAdded, kResumeQuestion, kDeleteCategoryQuestion,
    kCannotMoveProxy, kTranslationName, kNameHasSpace, kTemplateNeedsPercentS, kFormDataSaved,
    kOptionsCaption, kDefaultSettingsText, kCannotSaveImage, kFilterSheetCaption, kDownload, kPopupList,
    kContentFilter, kAddress, kMyComputer, kDefaultBrowserQuestion, kFavorites, kAdd, kOrganize,
    kOpenAllFavorites, kInvalidSpeed, kOpenMostFavorites, kBest, kAlias, kSeparator, kWindowsProtected,
    kFolder, kResource, kSaveAs, kAddUrlHere, kSavedTo, kHoldCtrlForMessages, kDropOpens, kDropSaves,
    kAddFiltersQuestion, kHelpWebTemplate, kHelpServer, kOverwriteQuestion, kHelpByPass, kBrowseFilter,
    kArgumentTooLong, kStoreSetAside, kStoreLeftAlone, kStoreWriteFailed, kBookmarksPartlyWritten,
    kBookmarksUnreadable, kBookmarksNotWritten, kNothingImported, kLinesSkipped, kBadServer,
    kUtilityBadCommand, kDesktopToolNotStarted, kOptionOutOfRange, kToolNotStarted, kFolderNotWritable,
    kStartPageInvalid, kLanguagesInvalid, kPermissionQuestion, kPermissionAllow, kPermissionDeny,
    kPermissionRemember, kStopPageDialogs, kPermissionsCleared, kMenuLinkToPopupFilter,
    kMenuLinkToContentFilter, kMenuImageToContentFilter, kResumePagesExplanation, kResumePagesCaption,
    kAdListsPage, kNotAListAddress, kPopupSitesPage, kNotASite, kPopupBlockedOne, kPopupBlockedMany,
    kPopupAllowOnce, kPopupAlwaysAllow, kPrivateMark, kWrongPassword,
};

}  // namespace tavi::messages
