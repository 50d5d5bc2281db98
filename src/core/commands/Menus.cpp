/*
 * Builds the program's menus as trees of MenuItem. Each command item takes its text and its shown
 * key from the command table by id. Pop-ups nest item lists, and named pop-ups carry a name by
 * which items are found and added at run time. MainMenu puts the nine menu-bar pop-ups together,
 * and the other public functions return context menus, some of which share item lists with it.
 * FreeAcceleratorMnemonics then rewrites the menu-bar titles in place, so that no title's mnemonic
 * is a letter that Alt already runs as an accelerator.
 */
#include "commands/Menus.h"

#include <utility>

#include "commands/CommandTable.h"

namespace tavi::commands {
namespace {

using C = CommandId;
using Items = std::vector<MenuItem>;

// A command item with its table text; a key bound to the command itself is
// shown after a tab when the text does not show one already.
MenuItem Cmd(C id) {
  // FindCommand may return null. The item then gets empty text but still carries the numeric id,
  // so it still dispatches.
  const CommandDescriptor* d = FindCommand(id);
  std::string text(d ? d->menuText : std::string_view{});
  // The key is added only when the accelerator has a chord and the text has no tab of its own, so
  // it is never shown twice. For example, a text "&Find" with key text "Ctrl+F" becomes
  // "&Find\tCtrl+F".
  if (d && !d->accel.chord.empty() && text.find('\t') == std::string::npos) {
    text += '\t';
    text += d->accel.text;
  }
  return MenuItem::Command(ToInt(id), std::move(text));
}

// Named differs from Pop only in the name it attaches, which lets the pop-up be looked up later.
MenuItem Sep() { return MenuItem::Separator(); }
MenuItem Pop(std::string text, Items items) { return MenuItem::Popup(std::move(text), std::move(items)); }
MenuItem Named(const char* name, std::string text, Items items) {
  return MenuItem::NamedPopup(name, std::move(text), std::move(items));
}

// Shared by View > "Te&xt Size" and FontMenu, so both list the same sizes in the same order.
Items TextSizeItems() {
  return {Cmd(C::TextSizeLargest), Cmd(C::TextSizeLarge), Cmd(C::TextSizeMedium), Cmd(C::TextSizeSmall),
          Cmd(C::TextSizeSmallest)};
}

// Shared by View > "&Encoding" and EncodingMenu.
Items EncodingItems() {
  return {Cmd(C::EncodingWestern),      Cmd(C::EncodingChineseSimplified), Cmd(C::EncodingChineseTraditional),
          Cmd(C::EncodingJapaneseAuto), Cmd(C::EncodingJapaneseShiftJis),  Cmd(C::EncodingJapaneseEuc)};
}

// The same three places hold an "&Add To Group" pop-up filled before it shows.
MenuItem AddToGroup(std::string text) { return Named(popup::kAddToGroup, std::move(text), {}); }

// "&New" is named so that a toolbar drop-down can show the same pop-up.
MenuItem FileMenu() {
  return Pop("&File", {
      Named(popup::kNew, "&New", {Cmd(C::NewBlank), Cmd(C::NewHomePage), Cmd(C::NewCurrentPage),
                                  Cmd(C::NewFromClipboard), Sep(), Cmd(C::NewInstance)}),
      Cmd(C::NewPrivateWindow),
      Cmd(C::OpenFile),
      Sep(),
      Cmd(C::Close), Cmd(C::CloseAll), Cmd(C::CloseAllKeepCurrent), Cmd(C::Lock),
      Sep(),
      Cmd(C::SaveAs), Cmd(C::SaveHtml), Cmd(C::QuickSave), Cmd(C::AutoSave),
      Sep(),
      Cmd(C::PageByEmail), Cmd(C::LinkByEmail),
      Sep(),
      Cmd(C::PageSetup), Cmd(C::Print), Cmd(C::PrintPreview), Cmd(C::PageProperties),
      Sep(),
      Cmd(C::WorkOffline),
      Sep(),
      Cmd(C::Exit),
  });
}

// Closed windows are added after the UndoClose command and its separator. The header documents
// this pop-up as the first item of &Edit, so it must stay first.
MenuItem EditMenu() {
  return Pop("&Edit", {
      Named(popup::kUndoClose, "Undo Close", {Cmd(C::UndoClose), Sep()}),
      Sep(),
      Cmd(C::Cut), Cmd(C::Copy), Cmd(C::Paste), Cmd(C::SelectAll),
      Sep(),
      Cmd(C::Find),
      Sep(),
      Cmd(C::LinksList), Cmd(C::SimpleCollector),
      Sep(),
      Cmd(C::FillForm), Cmd(C::SaveFormData), Cmd(C::SaveFormDataGeneral),
  });
}

MenuItem ViewMenu() {
  return Pop("&View", {
      Pop("&Toolbars", {
          Cmd(C::ViewToolBar), Cmd(C::ViewAddressBar), Cmd(C::ViewLinksBar), Cmd(C::ViewFavoritesBar),
          Cmd(C::ViewExternalToolBar), Cmd(C::ViewSystemBar),
          Sep(),
          Cmd(C::CustomizeToolbar),
          Pop("Customize System Buttons",
              {Cmd(C::SystemButtonPrevious), Cmd(C::SystemButtonNext), Cmd(C::SystemButtonCloseAll),
               Cmd(C::SystemButtonMinimize), Cmd(C::SystemButtonRestore), Cmd(C::SystemButtonClose)}),
      }),
      Pop("Status &Bar", {Cmd(C::DisplayLocalIp), Cmd(C::DisplayMemory), Cmd(C::DisplayModemSpeed)}),
      Pop("E&xplorer Bar", {Cmd(C::ExplorerSearch), Cmd(C::ExplorerFavorites), Cmd(C::ExplorerHistory),
                            Cmd(C::ExplorerFolder), Cmd(C::ExplorerResource)}),
      Sep(),
      Pop("&Go To", {Cmd(C::Back), Cmd(C::Forward), Cmd(C::StartPage)}),
      Cmd(C::Stop), Cmd(C::Refresh), Cmd(C::StopAll), Cmd(C::RefreshAll),
      Sep(),
      Named(popup::kTextSize, "Te&xt Size", TextSizeItems()),
      Named(popup::kEncoding, "&Encoding", EncodingItems()),
      Cmd(C::ViewSource),
      Cmd(C::FullScreen),
      Sep(),
      Named(popup::kBackgroundColor, "Background &Color",
            {Cmd(C::ChooseBackgroundColor), Cmd(C::UseDefaultBackgroundColor), Cmd(C::BackgroundColorAllWindows),
             Cmd(C::AutoSetBackgroundColor)}),
      Named(popup::kAutoScroll, "Auto Scro&ll",
            {Cmd(C::AutoScrollCurrentWindow), Cmd(C::AllWindowsAutoScroll), Cmd(C::AutoScrollAfterDownload), Sep(),
             Cmd(C::ScrollSlow), Cmd(C::ScrollMedium), Cmd(C::ScrollFast), Sep(), Cmd(C::MouseControlsScrollSpeed)}),
      Pop("Auto R&efresh", {Cmd(C::UseAutoRefresh), Cmd(C::SetRefreshFrequency)}),
  });
}

// A named top-level pop-up whose fixed items end with a separator; the favorites build adds its
// entries after that separator.
MenuItem FavoritesMenu() {
  return Named(popup::kFavorites, "F&avorites", {
      Cmd(C::AddToFavorites),
      Cmd(C::OrganizeFavorites),
      Pop("Import/Export", {Cmd(C::ImportFavorites), Cmd(C::ExportFavorites)}),
      Sep(),
  });
}

// Groups are added after the trailing separator of "&Groups". The empty "&Add To Group" pop-up is
// filled before it shows.
MenuItem ShortcutsMenu() {
  return Pop("Short&cuts", {
      Named(popup::kGroups, "&Groups",
            {Cmd(C::OrganizeGroups), Cmd(C::SaveWindowsAsGroup), AddToGroup("&Add To Group"), Sep()}),
      Sep(),
      Cmd(C::OpenAllLinks), Cmd(C::OpenFavoriteLinks), Cmd(C::OpenStartupFavorites),
      Sep(),
      Cmd(C::UseUrlAlias), Cmd(C::EditUrlAlias),
      Sep(),
      Cmd(C::UseUrlShortcut), Cmd(C::EditUrlShortcut),
      Sep(),
      Cmd(C::UseDefaultSearch), Cmd(C::EditQuickSearch),
  });
}

// Counting from 0, UseProxy and QuickProxySetting come first, so Translate and WebProxy sit at 2
// and 3, the positions the header promises. Inserting an item above them moves them.
MenuItem OptionsMenu() {
  return Pop("&Options", {
      Cmd(C::UseProxy),
      Cmd(C::QuickProxySetting),
      Named(popup::kTranslate, "Translate(Current Window)", {}),
      Named(popup::kWebProxy, "&Web Proxy(Current Window)", {}),
      Cmd(C::UseWebProxy),
      Cmd(C::ExportProxyList), Cmd(C::ImportProxyList),
      Sep(),
      Cmd(C::AddToPopupFilter), Cmd(C::EnablePopupFilterList), Cmd(C::AutoPopupFilter), Cmd(C::EnableContentFilter),
      Cmd(C::EditFilterList),
      Sep(),
      Named(popup::kDownloadControl, "&Download Control",
            {Cmd(C::LoadImages), Cmd(C::LoadVideos), Cmd(C::LoadSounds), Cmd(C::AllowScripts), Cmd(C::AllowJava),
             Cmd(C::AllowActiveX)}),
      Pop("Open New Window When", {Cmd(C::NewWindowForAddresses), Cmd(C::NewWindowForFavorites),
                                   Cmd(C::NewWindowForHistories), Cmd(C::NewWindowForLocalFiles),
                                   Cmd(C::NewWindowForLinks)}),
      Cmd(C::ActivateNewWindow),
      Named(popup::kBrowseMode, "&Browse Mode",
            {Cmd(C::BrowseModeUserDefault), Cmd(C::BrowseModeStandard), Cmd(C::BrowseModeNews)}),
      Cmd(C::StopOpenWindows),
      Sep(),
      Named(popup::kStartup, "&Startup",
            {Cmd(C::StartupBlank), Cmd(C::StartupHomePage), Cmd(C::StartupResume), Cmd(C::StartupFavorites),
             Cmd(C::StartupMostFavorites), Cmd(C::StartupGroup), Cmd(C::StartupNone)}),
      Sep(),
      Cmd(C::Options),
  });
}

// Utilities are added after UtilityManager and its separator; skins are added after SkinNone.
MenuItem ToolsMenu() {
  return Pop("&Tools", {
      Named(popup::kCleanSystem, "&Clean System",
            {Cmd(C::CleanCookies), Cmd(C::CleanCache), Cmd(C::CleanAddresses), Cmd(C::CleanHistory),
             Cmd(C::CleanFormData), Sep(), Cmd(C::CleanAll), Sep(), Cmd(C::ClearSitePermissions)}),
      Sep(),
      Cmd(C::Email), Cmd(C::AddressBook), Cmd(C::Synchronize),
      Sep(),
      Named(popup::kUtilities, "External &Utilities", {Cmd(C::UtilityManager), Sep()}),
      Named(popup::kSkins, "&Select Skin", {Cmd(C::SkinNone)}),
      Sep(),
      Cmd(C::ShowDownloads),
      Sep(),
      Cmd(C::Hidden),
      Sep(),
      Cmd(C::SetDefaultBrowser), Cmd(C::InternetOptions),
  });
}

// The tab list is added after the arrange commands and the separator.
MenuItem WindowMenu() {
  return Named(popup::kWindowList, "&Window", {
      Cmd(C::Cascade), Cmd(C::TileVertical), Cmd(C::TileHorizontal), Cmd(C::ArrangeIcons),
      Cmd(C::RestoreWindow), Cmd(C::MinimizeWindow), Sep(),
  });
}

MenuItem HelpMenu() { return Pop("&Help", {Cmd(C::About)}); }

}  // namespace

// Favorites must stay at index 3 and Short&cuts at index 4, the fourth and fifth pop-ups the
// header names.
Menu MainMenu() {
  return Menu{{FileMenu(), EditMenu(), ViewMenu(), FavoritesMenu(), ShortcutsMenu(), OptionsMenu(), ToolsMenu(),
               WindowMenu(), HelpMenu()}};
}

Menu TabMenu(bool tabsAtTop) {
  // The items are listed for the default case; the Close item is placed by the branch below.
  Items items{
      Cmd(C::TabRefresh), Cmd(C::TabStop),
      Sep(),
      Cmd(C::TabLock), Cmd(C::TabProtect), Cmd(C::TabSetStickyName),
      Sep(),
      Cmd(C::TabUseAutoRefresh), Cmd(C::TabSetRefreshFrequency),
      Sep(),
      Cmd(C::TabAutoSave),
      Pop("Add to", {AddToGroup("&Add to Group"), Cmd(C::TabAddToFavorite), Cmd(C::TabAddToPopupFilter)}),
      Cmd(C::TabAssignAlias), Cmd(C::TabAssignShortcut),
      Sep(),
      Cmd(C::TabCloseAllOtherUnlocked),
  };
  // With tabs at the top, Close and a separator go in front of TabRefresh, in that order.
  // Otherwise a separator and then Close are appended, so Close is last.
  if (tabsAtTop) {
    items.insert(items.begin(), {Cmd(C::TabClose), Sep()});
  } else {
    items.push_back(Sep());
    items.push_back(Cmd(C::TabClose));
  }
  return Menu{std::move(items)};
}

// Uses the same AddToGroup name as the other two places, so it is filled the same way.
Menu FavoriteItemMenu() {
  return Menu{{AddToGroup("&Add to Group"), Cmd(C::FavAddToStartup), Cmd(C::FavOpenInNewWindow),
               Cmd(C::FavSetMostFavorite), Cmd(C::FavAddAlias), Cmd(C::FavAddShortcut), Cmd(C::FavCopyAddress),
               Cmd(C::FavDelete), Cmd(C::FavRename), Cmd(C::FavProperties)}};
}

Menu FavoriteFolderMenu() {
  return Menu{{Cmd(C::FavFolderOpenAll), Cmd(C::FavFolderOpenMost), Cmd(C::FavFolderSetStartup),
               Cmd(C::FavFolderSetMostFavorite), Cmd(C::FavFolderFind), Cmd(C::FavFolderResetOrder)}};
}

// Reuses Fav command ids, so these entries run the same commands as the tree menus.
Menu FavoriteEntryMenu() {
  return Menu{{Cmd(C::FavOpen), Cmd(C::FavOpenInNewWindow), Cmd(C::FavCopyAddress), Sep(), Cmd(C::FavRename),
               Cmd(C::FavDelete), Sep(), Cmd(C::FavProperties)}};
}

Menu FavoriteEntryFolderMenu() {
  return Menu{{Cmd(C::FavFolderOpenAll), Cmd(C::FavFolderOpenMost), Sep(), Cmd(C::FavNewFolder), Cmd(C::FavRename),
               Cmd(C::FavDelete)}};
}

// A history folder offers only deletion.
Menu HistoryFolderMenu() { return Menu{{Cmd(C::HistoryFolderDelete)}}; }

Menu HistoryUrlMenu() {
  return Menu{{Cmd(C::HistoryUrlAddToFavorites), Cmd(C::HistoryUrlDelete), Cmd(C::HistoryUrlProperties)}};
}

// SpeedInvalid is listed first, ahead of the five real speeds.
Menu SpeedMenu() {
  return Menu{{Cmd(C::SpeedInvalid), Cmd(C::SpeedSlower), Cmd(C::SpeedSlow), Cmd(C::SpeedNormal), Cmd(C::SpeedFast),
               Cmd(C::SpeedFaster)}};
}

// Both menus wrap the shared lists, so they match the View pop-ups item for item.
Menu FontMenu() { return Menu{TextSizeItems()}; }
Menu EncodingMenu() { return Menu{EncodingItems()}; }

namespace {

// Only a to z are mapped. Bytes of non-ASCII characters pass unchanged, so the comparisons below
// ignore case only for ASCII.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// Only these characters may become a new mnemonic, so a byte inside a UTF-8 character is never
// picked.
bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The mnemonic of a title: the character after the first single "&".
std::string::size_type MnemonicAt(const std::string& text) {
  // The loop stops one short of the end, so a trailing "&" is no mnemonic, and "&&" is skipped as
  // an escaped ampersand. For "A&&B&C", i jumps from 1 past 2, and the result is 4, the index of
  // the "&", not of the letter.
  for (std::string::size_type i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return i;
  }
  return std::string::npos;
}

}  // namespace

void FreeAcceleratorMnemonics(Menu& menuBar) {
  // Scans the whole accelerator table for an entry whose modifiers are exactly kAlt and whose key
  // is the upper-cased letter. Only whether such an entry exists matters.
  auto altTaken = [](char c) {
    const AcceleratorEntry* hit = nullptr;
    for (const AcceleratorEntry& e : AcceleratorTable())
      if (e.chord.modifiers == kAlt && e.chord.key == LetterKey(UpperAscii(c))) hit = &e;
    return hit != nullptr;
  };
  // Every title's mnemonic is collected before anything changes, so a replacement never takes a
  // letter that a later title already uses.
  std::string used;  // the mnemonics of the titles, upper case
  for (const MenuItem& item : menuBar.items) {
    const auto at = MnemonicAt(item.text);
    // A conflicting letter stays in used after its "&" is removed below, so no other title is
    // given it either.
    if (at != std::string::npos) used += UpperAscii(item.text[at + 1]);
  }
  for (MenuItem& item : menuBar.items) {
    const auto at = MnemonicAt(item.text);
    // Titles with no mnemonic, or with one that Alt does not run, are left unchanged.
    if (at == std::string::npos || !altTaken(item.text[at + 1])) continue;
    std::string title = item.text;
    // Only the mnemonic's own "&" is removed. For "&Datei" with Alt+D taken, this gives "Datei". D
    // is then skipped, and "a" becomes the mnemonic, "D&atei", if Alt+A is free and no title uses
    // A.
    title.erase(at, 1);
    for (std::string::size_type i = 0; i < title.size(); ++i) {
      const char c = title[i];
      if (!IsAsciiLetterOrDigit(c) || altTaken(c) || used.find(UpperAscii(c)) != std::string::npos) continue;
      // Inserting at i puts "&" just before the chosen character. The break keeps it to one
      // mnemonic; if no character qualifies, the title has none.
      title.insert(i, 1, '&');
      used += UpperAscii(c);
      break;
    }
    // The new title is written back in place, so the caller's menu bar changes.
    item.text = std::move(title);
  }
}

}  // namespace tavi::commands
