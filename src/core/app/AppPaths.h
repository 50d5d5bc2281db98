#pragma once
#include <optional>
#include <string>

namespace tavi::app {

// Where the program folder is, and why.
struct ProgramFolderChoice {
  std::string folder;       // always ends in "/"
  bool installed = false;   // the per-user folder of an installed program
  bool needsSeeding = false;// copy the shipped defaults into it first
};

// Inputs of the program-folder rule; the desktop layer reads them from the
// command line and the environment.
struct ProgramFolderInputs {
  std::optional<std::string> homeOption;  // --home DIR
  std::optional<std::string> homeEnv;     // TAVI_HOME
  std::string executableFolder;           // folder of the running program
  bool executableFolderWritable = false;
  std::optional<std::string> xdgConfigHome;
  std::string userHome;                   // $HOME
};

// --home, then TAVI_HOME, then a writable executable folder (portable and
// build-tree runs), else $XDG_CONFIG_HOME/tavi (~/.config/tavi).
ProgramFolderChoice ChooseProgramFolder(const ProgramFolderInputs& in);

// Every path of the program, derived from the program folder.
struct AppPaths {
  std::string programFolder;  // with trailing "/"
  std::string languageFolder; // "Language/"
  std::string configFolder;   // "Config/"
  std::string settingsFile;   // "Config/vorn.ini"
  std::string skinFolder;     // "skin/"
  std::string groupsFolder;   // "groups/"
  std::string quickSearchFile;// "Config/QuickSearch.ini"
  std::string formDataFile;   // "Config/FormData.ini"
  std::string savedTextFile;  // "Config/SaveText.txt"
  std::string linkListTemplate; // "urllist.htm"
  std::string filterFile;     // "Config/urlfilter.ini"
  std::string defaultsFile;   // "Config/Default.ini"
  std::string registryFile;   // "Config/registry.ini": values kept outside the settings
  std::string profileFolder;  // "Profile/": the page engine's storage

  static AppPaths FromProgramFolder(std::string folder);
};

// Ensures a trailing "/".
std::string WithSlash(std::string folder);

}  // namespace tavi::app
