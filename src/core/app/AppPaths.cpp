/*
 * Picks the program folder from command-line, environment and executable-folder inputs, then
 * derives every file and folder path of the program from it. Each folder path ends in "/".
 */
#include "app/AppPaths.h"

namespace tavi::app {

std::string WithSlash(std::string folder) {
  // A slash is added only when missing, so a folder already ending in "/" is unchanged.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

ProgramFolderChoice ChooseProgramFolder(const ProgramFolderInputs& in) {
  // The earliest source that is set wins. Only the per-user fallback is marked as installed and as
  // needing seeding.
  if (in.homeOption && !in.homeOption->empty()) return {WithSlash(*in.homeOption), false, false};
  if (in.homeEnv && !in.homeEnv->empty()) return {WithSlash(*in.homeEnv), false, false};
  if (in.executableFolderWritable && !in.executableFolder.empty())
    return {WithSlash(in.executableFolder), false, false};
  // Example: userHome "/home/u" with no usable XDG value gives "/home/u/.config/tavi/".
  std::string base;
  if (in.xdgConfigHome && !in.xdgConfigHome->empty() && (*in.xdgConfigHome)[0] == '/')
    base = WithSlash(*in.xdgConfigHome);  // relative values are ignored, as the XDG rule says
  else
    base = WithSlash(in.userHome) + ".config/";
  return {base + "tavi/", true, true};
}

AppPaths AppPaths::FromProgramFolder(std::string folder) {
  AppPaths p;
  p.programFolder = WithSlash(std::move(folder));
  p.languageFolder = p.programFolder + "Language/";
  p.configFolder = p.programFolder + "Config/";
  p.settingsFile = p.configFolder + "vorn.ini";
  p.skinFolder = p.programFolder + "skin/";
  p.groupsFolder = p.programFolder + "groups/";
  p.quickSearchFile = p.configFolder + "QuickSearch.ini";
  p.formDataFile = p.configFolder + "FormData.ini";
  p.savedTextFile = p.configFolder + "SaveText.txt";
  p.linkListTemplate = p.programFolder + "urllist.htm";
  p.filterFile = p.configFolder + "urlfilter.ini";
  p.defaultsFile = p.configFolder + "Default.ini";
  p.registryFile = p.configFolder + "registry.ini";
  p.profileFolder = p.programFolder + "Profile/";
  return p;
}

}  // namespace tavi::app
