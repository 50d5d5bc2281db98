#include "chrome/StringTable.h"

#include <algorithm>
#include <array>
#include <string>

#include "settings/DefaultSettings.h"
#include "commands/MessageId.h"

namespace tavi::chrome {
namespace {

using namespace std::string_view_literals;

// Sorted by number. Texts are the program's own English wording.
constexpr std::array kTable = std::to_array<BuiltInEntry>({
    // Tab bar, window list and window lifecycle
    {131, "Blank"sv},
    {132, "Do you really want to close all windows?"sv},
    // Popup filter: asked after the address of the page
    {133, "\r\nAre you really want to add this URL to Popup Filter?"sv},
    // Mail
    {135, "Fail to run email client."sv},
    // Cleaning
    {136, "Are you sure you want to clean all temporary internet files?"sv},
    // Proxy management: the built-in English-to-Chinese page translation
    // template (the page address is appended after "url=")
    {137, "https://translate.yandex.com/translate?lang=en-zh&url="sv},
    {138, "You haven't set a proxy at all."sv},
    {139, "Fail to set proxy server. Please use Internet Option to try again."sv},
    // External programs (utilities, a new instance)
    {141, "Fail to run this external utility."sv},
    // Explorer bars and the history tree
    {142, "History"sv},
    {143, "Search"sv},
    {144, " Weeks ago"sv},
    {145, "Sunday"sv},
    {146, "Monday"sv},
    {147, "Tuesday"sv},
    {148, "Wednesday"sv},
    {149, "Thursday"sv},
    {150, "Friday"sv},
    {151, "Saturday"sv},
    {152, "Today"sv},
    {153, "Last Week"sv},
    // Proxy menu item
    {154, "Use &Proxy Server"sv},
    // Favorites context menus
    {156, "Unset Startup Favorites"sv},
    // Toolbar captions
    {160, "HTile"sv},
    {161, "WProxy"sv},
    {162, "Proxy"sv},
    {163, "Encode"sv},
    // Favorites context menus
    {164, "Unset Most Favorite"sv},
    {165, "Can't set as most favorite, it isn't a URL."sv},
    {166, "Unset Most Favorite Folder"sv},
    // Groups
    {167, "Do you really want to Delete this Group?"sv},
    // Proxy management
    {168, "The proxy is added successfully."sv},
    // Start-up
    {169, "Do you want to resume the last visited pages?"sv},
    // Proxy management
    {171, "Do you really want to delete this category?"sv},
    {172, "Can't move this proxy."sv},
    {173, "English->Chinese"sv},
    // Quick search list
    {174, "Name can't contain SPACE."sv},
    {175, "Search Engine must use %s to indicate the keyword."sv},
    // Form auto-fill
    {176, "Form data are saved."sv},
    // Options sheet caption
    {177, "Tavi Options"sv},
    // 178: the default settings text, answered by BuiltInString from the
    // settings subsystem.
    // Image saving
    {179, "Can't save this image."sv},
    // Filter sheet
    {180, "Edit Filters(All Windows)"sv},
    // Options pages
    {181, "Window"sv},
    {182, "General"sv},
    {183, "Advanced"sv},
    {184, "Download"sv},
    {185, "TAB"sv},
    {186, "Save"sv},
    {187, "Others"sv},
    // Filter sheet pages
    {188, "Popup List"sv},
    {189, "Content Filter"sv},
    // Toolbar captions
    {748, "Back"sv},
    {749, "Forward"sv},
    {750, "Stop"sv},
    {751, "Refresh"sv},
    {752, "Home"sv},
    {753, "Search"sv},
    {754, "Favorites"sv},
    {755, "Print"sv},
    {756, "Font"sv},
    // Address bar band label
    {757, "Address"sv},
    // History tree
    {759, "My Computer"sv},
    // Default-browser registration
    {760, "Do you want to set Tavi as the default Web Browser?\n\nYes, to set Tavi as default Browser. \n"
          "No, to back to original setting."sv},
    // Favorites pane
    {761, "Favorites"sv},
    {762, "Add"sv},
    {763, "Organize"sv},
    // Favorites menus
    {766, "Open All Favorites"sv},
    // Toolbar captions
    {767, "New"sv},
    {768, "Image"sv},
    // Proxy speeds 0..5
    {769, "Invalid"sv},
    {770, "Slower"sv},
    {771, "Slow"sv},
    {772, "Normal"sv},
    {773, "Fast"sv},
    {774, "Faster"sv},
    // Favorites menus and pane
    {775, "Open Most Favorites"sv},
    {776, "Best"sv},
    // Alias list column
    {777, "Alias"sv},
    // Customize toolbar
    {778, "Separator"sv},
    // Window arrangement while windows are protected
    {779, "Can't minimizing or restoring window because some windows are in protected."sv},
    // Toolbar captions and explorer bars
    {780, "Utilities"sv},
    {781, "Folder"sv},
    {782, "Resource"sv},
    {783, "B/Mode"sv},
    {784, "Scroll"sv},
    {785, "Save As"sv},
    // Favorites menus
    {787, "Add URL here..."sv},
    // Auto Save status line
    {789, "Saved to"sv},
    // Status hints of the page host
    {790, "Hold Ctrl to prevent MessageBox on this page"sv},
    {791, "Open link (Hold Ctrl to save)"sv},
    {794, "Save (Release Ctrl to open)"sv},
    // Content filter
    {796, "Do you want to add these filters?"sv},
    // Proxy dialog help texts
    {797, "Web proxy: enter a template such as http://webproxy.example.com/browse?url=%s. "
          "%s is replaced by the page address with its special characters converted, %S by the "
          "address as it is. The web proxy applies to all windows."sv},
    {798, "Proxy server: enter IP:PORT, e.g. 192.168.0.1:8080, or Protocol=IP:PORT, e.g. "
          "socks=192.168.0.1:1080. The proxy server applies to all windows."sv},
    // Quick search list and proxy dialog
    {799, "Overwrite current setting?"sv},
    // Proxy dialog help text
    {800, "By-pass list: addresses that are reached without the proxy, separated by spaces. "
          "\"*\" matches any text, e.g. *.example.com; \"<local>\" stands for local addresses."sv},
    // Options page
    {801, "Apparence"sv},
    // Open File dialog: file filter
    {1201, "HTML Files|*.htm;*.html|Text Files|*.txt|GIF Files|*.gif|JPEG Files|*.jpg;*.jpeg|"
           "AU Files|*.au|AIFF Files|*.aif;*.aiff|XBM Files|*.xbm|All Files|*.*||"sv},
    // Start-up: an address too long to hand to the running instance
    {2001, "The address is too long to hand to the running Tavi (at most 2,559 characters). Nothing was opened."sv},
    // Files the program rewrites that could not be read or written
    {2002, "Tavi could not read %1.\nThe file was kept as %2; Tavi goes on with default values for it."sv},
    {2003, "Tavi could not read %1 and could not move it aside.\nIt is left as it is, and Tavi will not "
           "save it while it runs."sv},
    {2004, "Tavi could not save %1.\nChanges to it may be lost when Tavi ends."sv},
    // Proxy lists: an import that found no proxy server, or skipped lines
    // Importing and exporting favorites
    {2005, "Some favorites of the bookmark file could not be written."sv},
    {2006, "The bookmark file could not be read. Nothing was imported."sv},
    {2007, "The bookmark file could not be written."sv},
    {2010, "The file holds no proxy server. Nothing was imported."sv},
    {2011, "Some lines of the file are not proxy servers; they were skipped."sv},
    // Proxy Server dialog: an address that is not a proxy server
    {2012, "This is not a proxy server. Write host:port (an IPv6 address in brackets, e.g. [::1]:3128), "
           "or Protocol=host:port items separated by spaces."sv},
    // External utilities: a command line that cannot be run
    {2013, "The command of this external utility cannot be run: a double quote is not closed, "
           "or no program is named."sv},
    // The desktop's mail client, address book or synchronisation tool did not start
    {2014, "%1 could not be started."sv},
    // Options dialog: a typed number outside its range
    {2020, "%1 must be a whole number from %2 to %3."sv},
    // Downloads: a download tool that cannot be started, a folder that cannot be written
    {2040, "The download tool could not be started. Tavi downloads the file itself."sv},
    {2041, "The file cannot be saved in %1: the folder is missing or cannot be written."sv},
    // Internet Options: a start page or a language list that cannot be used
    {2060, "The start page must be an address without spaces, such as http://www.example.com/."sv},
    {2061, "Languages must be language codes separated by commas, such as en-US,en."sv},
    // A page's requests: the permission bar (the site, then what it asks) and
    // the script message boxes
    {2100, "%1 wants to %2."sv},
    {2101, "use your camera"sv},
    {2102, "use your microphone"sv},
    {2103, "use your camera and microphone"sv},
    {2104, "know your location"sv},
    {2105, "show notifications"sv},
    {2106, "share your screen"sv},
    {2107, "share your screen and its sound"sv},
    {2108, "use the clipboard"sv},
    {2109, "fill the whole screen"sv},
    {2110, "Allow"sv},
    {2111, "Deny"sv},
    {2112, "Remember for this site"sv},
    {2113, "Don't let this page show more dialogs"sv},
    {2114, "The answers remembered for sites were cleared."sv},
    {2115, "hide and lock the mouse pointer"sv},
    // The page's context menu: Tavi's items after the engine's own
    {2116, "Add Link to Popup Filter"sv},
    {2117, "Add Link to Content Filter"sv},
    {2118, "Add Image to Content Filter"sv},
    // Start-up: the same resumed pages ended the program twice in a row
    {2900, "Tavi ended twice in a row without closing normally after opening these pages again.\n"
           "Tick the pages to open again; leave out the one that may cause it."sv},
    {2901, "Open Pages Again"sv},
    // The filter sheet's subscribed ad lists
    {2902, "Ad Lists"sv},
    {2903, "These rows are not http or https addresses of ad lists; they were left out:"sv},
    // The filter sheet's sites allowed to open popup windows
    {2904, "Allowed Popups"sv},
    {2905, "These rows are not site names; they were left out:"sv},
    // The bar above a page whose popup windows were blocked
    {2906, "A popup window of this page was blocked: %1"sv},
    {2907, "%1 popup windows of this page were blocked. The last: %2"sv},
    {2908, "Allow once"sv},
    {2909, "Always allow for this site"sv},
    // Private windows: the mark on their tabs and in the main window's title
    {2910, "(Private)"sv},
    // Command texts: status prompt, a line break, then the toolbar caption
    {32780, "\nOffline"sv},
    {32807, "\nOptions"sv},
    {32821, "Launch Email Client.\nEmail"sv},
    {32827, "\nClean Histories"sv},
    {32829, "\nSet Proxy"sv},
    {32845, "\nFull Screen"sv},
    {32876, "\nRefresh All"sv},
    {32878, "\nNext"sv},
    {32879, "\nStop All"sv},
    {32892, "\nOpen"sv},
    // Protected windows
    {32893, "Password is incorrect."sv},
    {32952, "\nPreview"sv},
    {32960, "\nEdit"sv},
    {32962, "\nStop Open"sv},
    {32976, "\nUndo"sv},
    {32991, "\nBG Color"sv},
    {33024, "\nGroup"sv},
    {57634, "\nCopy"sv},
    {57636, "\nFind"sv},
});

constexpr bool SortedAndUnique() {
  for (std::size_t i = 1; i < kTable.size(); ++i) {
    if (kTable[i - 1].number >= kTable[i].number) return false;
  }
  return true;
}
static_assert(SortedAndUnique(), "the string table must be sorted by number without duplicates");

}  // namespace

std::string_view BuiltInString(int number) {
  if (number == messages::kDefaultSettingsText) return settings::DefaultSettingsText();
  auto it = std::lower_bound(kTable.begin(), kTable.end(), number,
                             [](const BuiltInEntry& e, int n) { return e.number < n; });
  if (it == kTable.end() || it->number != number) return {};
  return it->text;
}

std::span<const BuiltInEntry> BuiltInStrings() { return kTable; }

}  // namespace tavi::chrome
