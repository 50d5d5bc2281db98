#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "commands/CommandId.h"
#include "commands/MessageId.h"
#include "settings/IniDocument.h"
#include "settings/KeyTable.h"
#include "settings/Options.h"

namespace tavi::settings {

// Registry key and value that receive the default save folder.
inline constexpr const char* kBrowserMainKey = "Software\\Microsoft\\Internet Explorer\\Main";
inline constexpr const char* kSaveDirectoryValue = "Save Directory";

// Commands that open an explorer bar, with the messages holding the bar's
// caption: Search, History, Favorites, Folder, Resource.
struct ExplorerBarCommand {
  int message;
  int command;
};
inline constexpr ExplorerBarCommand kExplorerBarCommands[] = {
    {messages::kSearch, commands::ToInt(commands::CommandId::ExplorerSearch)},
    {messages::kHistory, commands::ToInt(commands::CommandId::ExplorerHistory)},
    {messages::kFavorites, commands::ToInt(commands::CommandId::ExplorerFavorites)},
    {messages::kFolder, commands::ToInt(commands::CommandId::ExplorerFolder)},
    {messages::kResource, commands::ToInt(commands::CommandId::ExplorerResource)}};

// What the load pass needs from outside the settings store.
struct PassEnvironment {
  platform::Registry& registry;
  RuntimeDefaults defaults;                                  // documents folder, system colours
  std::function<std::string(int)> message;                   // language text of a message number
  std::function<void(int)> postCommand;                      // posts a command to the main frame
  std::function<void(const std::string&)> setCurrentFolder;  // may be empty
};

struct MainPlacement {
  bool apply = false;  // move the hidden frame to (left, top), width x height
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximised = false;  // show maximised
};

// Run-time values the load pass derives from the options.
struct LoadResult {
  MainPlacement placement;
  bool popupListChecked = false;    // check mark of "E&nable Popup Filter List" (32820)
  bool autoFilterSuspended = false; // "InAutoFilter" was set: the auto popup filter is off for this run
  std::string saveFolder;           // "DefaultDir" or the documents folder, ending in '/'
  std::string imageFolder;          // "ImagePath" or documents folder + "/My Pictures/"
  bool imageFolderIsDefault = false; // the folder in use is the documents-based default
  int explorerBarCommand = 0;       // command posted to reopen the explorer bar; 0 = none
  float autoScrollFactor = 1.0f;    // SpeedSeed x 0.01, or 1.0 when SpeedSeed is 0
};

// Reads the load-pass keys into `options` and derives the run-time values.
// Side effects: the registry's "Save Directory", the current folder, and the
// explorer-bar command posted through the environment.
LoadResult LoadPass(const IniDocument& settings, Options& options, const PassEnvironment& env);

// A feature's list sections, written during the save pass.
using SectionWriter = std::function<void(IniDocument& settings, IniDocument& filter)>;

struct SectionWriters {
  // Writes the popup list as "popup1"... into "Popups" of both stores (the
  // pass deletes both sections first).
  SectionWriter popups;
  // Writes the content-filter list as "url0"... into "Filter" of the filter
  // store (the pass deletes that section first).
  SectionWriter contentFilter;
  // Every other list section (utilities, aliases, ...), in registration order.
  std::vector<SectionWriter> others;
};

// The save pass in memory: popups, the three popup-filter switches, the
// content filter and "UseUrlFilter", every other key marked for the save pass
// and the other writers, then "InAutoFilter" = 0. A section of a writer that
// is not registered is left alone.
void ApplySavePass(IniDocument& settings, IniDocument& filter, const Options& options,
                   const SectionWriters& writers);

// ApplySavePass, then flushes the settings store and then the filter store.
// True when both were written.
bool SavePass(IniDocument& settings, IniDocument& filter, const Options& options, const SectionWriters& writers);

}  // namespace tavi::settings
