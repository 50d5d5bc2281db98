/*
 * Routes the main frame's favorites and groups commands: RegisterWith hands the router single ids
 * and inclusive id ranges, Query reports each id's enabled or checked state, and Execute carries
 * it out. Group ids are mapped through groupNames_, the list cached by the last GroupsMenu or
 * AddToGroupMenu call, and the other ranged ids through the favorites menu model's Resolve. Fixed
 * ids fall through to a switch. Most Deps callbacks are tested for emptiness before each call, so
 * a front end may leave dialogs and notifications unset. Edits to the favorites end in
 * FavoritesChanged.
 */
#include "favorites/FavoritesCommands.h"

#include "commands/CommandId.h"
#include "favorites/FavoritesTree.h"
#include "favorites/FileOps.h"
#include "favorites/SafeName.h"
#include "settings/Options.h"

namespace tavi::favorites {

namespace {

using commands::CommandId;
using commands::CommandState;
using commands::ToInt;

// Inclusive on both ends: with first 10 and last 12, the ids 10, 11 and 12 pass.
bool In(int id, CommandId first, CommandId last) { return id >= ToInt(first) && id <= ToInt(last); }

// Only `enabled` is set; every other field, such as `checked`, keeps its default.
CommandState Enabled(bool on) {
  CommandState s;
  s.enabled = on;
  return s;
}

}  // namespace

bool AddFavoriteDialogModel::OkEnabled() const {
  // OK needs a name that still yields a non-empty safe file stem, an address with something after
  // its leading blanks, and a folder; the same trimming is applied when the favorite is written.
  return !FavoriteFileStem(name).empty() && !TrimLeftBlanks(url).empty() && !folder.empty();
}

FavoritesCommands::FavoritesCommands(Deps deps) : d_(std::move(deps)) {}

// Fixed ids are registered one by one; the ranged commands follow as inclusive first/last pairs.
void FavoritesCommands::RegisterWith(commands::CommandRouter& router) {
  for (CommandId id : {CommandId::AddToFavorites, CommandId::OrganizeFavorites, CommandId::ImportFavorites,
                       CommandId::ExportFavorites, CommandId::OpenAllLinks, CommandId::OpenFavoriteLinks,
                       CommandId::OpenStartupFavorites, CommandId::FavoritesBest, CommandId::OrganizeGroups,
                       CommandId::SaveWindowsAsGroup})
    router.Register(*this, id);
  router.Register(*this, CommandId::FavoriteFolderOpenAllFirst, CommandId::FavoriteFolderOpenAllLast);
  router.Register(*this, CommandId::FavoriteFolderOpenMostFirst, CommandId::FavoriteFolderOpenMostLast);
  router.Register(*this, CommandId::FavoriteItemFirst, CommandId::FavoriteItemLast);
  router.Register(*this, CommandId::FavoriteFolderAddHereFirst, CommandId::FavoriteFolderAddHereLast);
  router.Register(*this, CommandId::GroupOpenFirst, CommandId::GroupOpenLast);
  router.Register(*this, CommandId::AddToGroupFirst, CommandId::AddToGroupLast);
}

// Ranged ids are tested before the switch because their values are not switch cases; an id that is
// in no range and matches no case gets a default-constructed state.
CommandState FavoritesCommands::Query(int id) const {
  // Enabled only while the id maps into the cached groupNames_, so an id from an older, longer
  // menu is disabled.
  if (In(id, CommandId::GroupOpenFirst, CommandId::GroupOpenLast))
    return Enabled(GroupOfCommand(groupNames_, id).has_value());
  if (In(id, CommandId::AddToGroupFirst, CommandId::AddToGroupLast))
    return Enabled(GroupOfCommand(groupNames_, id).has_value());
  // "Add URL here" also needs an active page, because the new favorite is made from that page's
  // title and address.
  if (In(id, CommandId::FavoriteFolderAddHereFirst, CommandId::FavoriteFolderAddHereLast))
    return Enabled(d_.menu.Resolve(id).has_value() && d_.activePage && d_.activePage().has_value());
  if (In(id, CommandId::FavoriteItemFirst, CommandId::FavoriteItemLast) ||
      In(id, CommandId::FavoriteFolderOpenAllFirst, CommandId::FavoriteFolderOpenAllLast) ||
      In(id, CommandId::FavoriteFolderOpenMostFirst, CommandId::FavoriteFolderOpenMostLast))
    return Enabled(d_.menu.Resolve(id).has_value());
  switch (static_cast<CommandId>(id)) {
    case CommandId::AddToFavorites: return Enabled(d_.activePage && d_.activePage().has_value());
    case CommandId::OpenStartupFavorites: return Enabled(!d_.options.startFolder.empty());
    case CommandId::FavoritesBest: {
      CommandState s = Enabled(true);
      // Checked mirrors openMostFavorites being non-zero.
      s.checked = d_.options.openMostFavorites != 0;
      return s;
    }
    case CommandId::OrganizeFavorites:
    case CommandId::ImportFavorites:
    case CommandId::ExportFavorites:
    case CommandId::OpenAllLinks:
    case CommandId::OpenFavoriteLinks:
    case CommandId::OrganizeGroups:
    case CommandId::SaveWindowsAsGroup: return Enabled(true);
    default: return {};
  }
}

// Returns true for every id it owns, even when nothing happens (an unknown group, no active page);
// false only when the id is none of its commands.
bool FavoritesCommands::Execute(int id, const commands::CommandContext& context) {
  if (In(id, CommandId::GroupOpenFirst, CommandId::GroupOpenLast)) {
    if (auto name = GroupOfCommand(groupNames_, id)) OpenGroup(*name);
    return true;
  }
  if (In(id, CommandId::AddToGroupFirst, CommandId::AddToGroupLast)) {
    AddToGroup(id, context);
    return true;
  }
  // Any id the menu model resolves is handled here, and the resolved command's kind picks the
  // action.
  if (auto command = d_.menu.Resolve(id)) {
    switch (command->kind) {
      case FavoriteCommand::Kind::OpenItem: OpenItem(*command); break;
      case FavoriteCommand::Kind::OpenFolder: OpenFolder(command->path, command->mostFavoritesOnly); break;
      case FavoriteCommand::Kind::AddHere:
        // With no active page, nothing is added.
        if (auto page = d_.activePage ? d_.activePage() : std::nullopt) AddFavoriteIn(command->path, *page);
        break;
    }
    return true;
  }
  switch (static_cast<CommandId>(id)) {
    case CommandId::AddToFavorites:
      if (auto page = d_.activePage ? d_.activePage() : std::nullopt) AddToFavorites(*page);
      return true;
    // OpenFolder returns at once while startFolder is empty.
    case CommandId::OpenStartupFavorites: OpenFolder(d_.options.startFolder, false); return true;
    case CommandId::OrganizeFavorites:
      if (d_.organizeFavorites) d_.organizeFavorites();
      // Runs even when organizeFavorites is unset, so a rebuild is still requested.
      FavoritesChanged();
      return true;
    case CommandId::ImportFavorites: ImportFavorites(); return true;
    case CommandId::ExportFavorites: ExportFavorites(); return true;
    case CommandId::FavoritesBest:
      // Only the favoritesChanged callback follows; no menu rebuild is requested for the switch.
      settings::FlipSwitch(d_.options.openMostFavorites, d_.settingsChanged);
      if (d_.favoritesChanged) d_.favoritesChanged();
      return true;
    case CommandId::SaveWindowsAsGroup: SaveWindowsAsGroup(); return true;
    case CommandId::OrganizeGroups: OrganizeGroups(); return true;
    default: return false;
  }
}

// DecideFavoriteOpen picks navigate, new window or start file from the item, the new-window
// option, Ctrl and whether a page is active.
void FavoritesCommands::OpenItem(const FavoriteCommand& item) {
  const bool ctrl = d_.ctrlHeld && d_.ctrlHeld();
  const bool active = d_.activePage && d_.activePage().has_value();
  const FavoriteOpen open = DecideFavoriteOpen(item, d_.options.favoritesInNewWindow, ctrl, active);
  switch (open.action) {
    case FavoriteOpen::Action::NavigateActive: d_.navigateActive(open.target); break;
    case FavoriteOpen::Action::OpenWindow: d_.openWindow(open.target); break;
    case FavoriteOpen::Action::StartFile: d_.startFile(open.target); break;
  }
}

void FavoritesCommands::OpenFolder(const std::string& folder, bool mostFavoritesOnly) {
  if (folder.empty()) return;
  // FolderPages caps the list at maxWins; an empty result opens nothing.
  const std::vector<NamedPage> pages = FolderPages(folder, mostFavoritesOnly, d_.options.maxWins);
  if (!pages.empty()) d_.openAll(pages);
}

void FavoritesCommands::OpenGroup(const std::string& name) {
  if (name.empty()) return;
  std::vector<NamedPage> pages;  // a group opens whole; its members have no names
  // Addresses are moved into the pages, each with an empty name.
  for (std::string& address : d_.groups.Addresses(name)) pages.push_back({std::move(address), {}});
  if (!pages.empty()) d_.openAll(pages);
}

bool FavoritesCommands::AddToFavorites(const PageRef& page) {
  return AddFavoriteIn(WithSlash(d_.favoritesRoot), page);
}

bool FavoritesCommands::AddFavoriteIn(const std::string& folder, const PageRef& page) {
  // The dialog starts with the title made a safe stem, the raw address and the folder with a
  // trailing slash, and may edit all three.
  AddFavoriteDialogModel model{FavoriteFileStem(page.title), page.url, WithSlash(folder)};
  // Fails when no dialog is set, it is cancelled, or the edited values no longer pass OkEnabled.
  if (!d_.runAddFavorite || !d_.runAddFavorite(model) || !model.OkEnabled()) return false;
  // AddFavorite makes the name safe again; an empty optional becomes false.
  if (!AddFavorite(model.folder, model.name, std::string(TrimLeftBlanks(model.url)))) return false;
  FavoritesChanged();
  return true;
}

void FavoritesCommands::FavoritesChanged() {
  // The rebuild is requested before the front end is told.
  d_.rebuild.Request();
  if (d_.favoritesChanged) d_.favoritesChanged();
}

std::vector<GroupMenuItem> FavoritesCommands::GroupsMenu() {
  d_.groups.Ensure();
  // Replaces the cached names, so the ids of later commands index this list.
  groupNames_ = d_.groups.Names();
  return GroupsMenuItems(groupNames_);
}

std::vector<GroupMenuItem> FavoritesCommands::AddToGroupMenu() {
  d_.groups.Ensure();
  groupNames_ = d_.groups.Names();
  return AddToGroupMenuItems(groupNames_);
}

void FavoritesCommands::AddToGroup(int id, const commands::CommandContext& context) {
  const auto group = GroupOfCommand(groupNames_, id);
  if (!group || !d_.pageFor) return;
  // `context` decides whether the tab-menu window's page or the active one is used.
  const auto page = d_.pageFor(context);
  if (!page) return;
  // The dialog starts from the page's title and address; the group gets the page only when the
  // dialog is accepted with values that pass OkEnabled.
  GroupUrlDialogModel model{page->title, page->url, true};
  if (!d_.runGroupUrl || !d_.runGroupUrl(model) || !model.OkEnabled()) return;
  d_.groups.AddPage(*group, model.name, model.url);
}

void FavoritesCommands::SaveWindowsAsGroup() {
  const std::vector<OpenPage> pages = d_.openPages ? d_.openPages() : std::vector<OpenPage>{};
  // Nothing happens with no open pages or no file chooser; the groups folder is ensured before the
  // chooser opens in it.
  if (pages.empty() || !d_.chooseGroupFile) return;
  d_.groups.Ensure();
  const auto chosen = d_.chooseGroupFile();
  if (!chosen || chosen->empty()) return;
  // The members come from the open pages in tab order; the group's second field is left empty.
  WriteGroupFile(GroupPathFromDialog(*chosen), GroupSection{MembersFromPages(pages), {}});
  if (d_.groupsChanged) d_.groupsChanged();
}

void FavoritesCommands::OrganizeGroups() {
  if (!d_.runOrganizeGroups) return;
  d_.groups.Ensure();
  // The model is opened before the dialog runs and closed only after "Close".
  OrganizeGroupsModel model(d_.groups, d_.options.startGroup);
  model.Open();
  if (!d_.runOrganizeGroups(model)) return;  // Esc: the shown group and the startup group stay
  const std::string startGroup = model.Close();
  // The startup group is saved only when Close returns a different one, while groupsChanged
  // follows every Close.
  if (startGroup != d_.options.startGroup) {
    d_.options.startGroup = startGroup;
    if (d_.settingsChanged) d_.settingsChanged();
  }
  if (d_.groupsChanged) d_.groupsChanged();
}

void FavoritesCommands::ImportFavorites() {
  const auto request = d_.chooseImport ? d_.chooseImport() : std::nullopt;
  if (!request) return;
  bool readable = false;
  // An empty folder imports into the favorites root.
  const ImportResult result =
      ImportBookmarkFile(request->file, request->folder.empty() ? d_.favoritesRoot : request->folder, &readable);
  // The menus are rebuilt only when a folder or favorite was imported; the imported callback hears
  // the result either way.
  if (result.folders > 0 || result.favorites > 0) FavoritesChanged();
  if (d_.imported) d_.imported(result, readable);
}

void FavoritesCommands::ExportFavorites() {
  const auto request = d_.chooseExport ? d_.chooseExport() : std::nullopt;
  if (!request) return;
  // The export follows showHidden and the stored order; an empty folder exports the whole root.
  const bool written = ExportBookmarkFile(
      d_.favoritesRoot, request->folder.empty() ? d_.favoritesRoot : request->folder, request->file, d_.showHidden, d_.order);
  if (d_.exported) d_.exported(written);
}

}  // namespace tavi::favorites
