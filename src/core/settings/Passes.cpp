/*
 * Runs the settings passes over INI documents. LoadPass reads the load-pass keys, then derives the
 * window placement, filter state, folders, the explorer bar to reopen and the scroll factor.
 * ApplySavePass writes the popup-filter keys at fixed steps between the list writers, then every
 * other save-pass key, and clears "InAutoFilter" last.
 */
#include "settings/Passes.h"

#include <string_view>

namespace tavi::settings {

namespace {

constexpr std::string_view kSettings = "Settings";

// Keys the save pass writes at a fixed step rather than with the rest.
constexpr std::string_view kStepKeys[] = {"EnablePop", "EnableDupFilter", "EnableAutoFilter", "UseUrlFilter",
                                          "InAutoFilter"};

// The generic save loop skips these keys, so each one is written once, at its own step.
bool IsStepKey(const KeySpec& k) {
  if (!EqualsIgnoreCase(k.section, kSettings)) return false;
  for (std::string_view s : kStepKeys)
    if (EqualsIgnoreCase(k.key, s)) return true;
  return false;
}

void WriteNamed(IniDocument& doc, std::string_view key, const Options& options) {
  if (const KeySpec* spec = FindKey(kSettings, key)) WriteKey(doc, *spec, options);
}

}  // namespace

LoadResult LoadPass(const IniDocument& settings, Options& options, const PassEnvironment& env) {
  LoadResult r;
  // Keys defaulting to another key's value come after it in the table, and
  // "InAutoFilter" after "EnableAutoFilter".
  ReadKeys(settings, options, kLoadPass, env.defaults);

  r.placement.maximised = options.maximized != 0;
  // Placement applies only with a nonzero width and a top in -20..1999, so a top of -30 leaves the
  // frame where it is. The maximised flag is kept either way.
  if (options.width != 0 && options.top >= -20 && options.top < 2000) {
    r.placement.apply = true;
    r.placement.left = options.left;
    r.placement.top = options.top;
    r.placement.width = options.width;
    r.placement.height = options.height;
  }

  r.popupListChecked = options.usePopupList != 0;
  if (options.autoFilterStartMark != 0) {
    r.autoFilterSuspended = true;
    options.autoPopupFilter = 0;  // and saved so at the next save pass
  }

  if (!options.defaultDir.empty()) {
    if (env.setCurrentFolder) env.setCurrentFolder(options.defaultDir);
    env.registry.SetString(kBrowserMainKey, kSaveDirectoryValue, options.defaultDir);
    r.saveFolder = options.defaultDir;
  } else {
    r.saveFolder = env.defaults.documentsFolder;
  }
  // An empty documents folder gives "/".
  if (r.saveFolder.empty() || r.saveFolder.back() != '/') r.saveFolder += '/';

  const std::string defaultImageFolder = env.defaults.documentsFolder + "/My Pictures/";
  r.imageFolder = options.imagePath.empty() ? defaultImageFolder : options.imagePath;
  r.imageFolderIsDefault = r.imageFolder == defaultImageFolder;

  if (!options.expBar.empty() && env.message) {
    for (const ExplorerBarCommand& bar : kExplorerBarCommands) {
      // The stored value is the bar's caption in the current language. Only the first matching row
      // is posted.
      if (options.expBar == env.message(bar.message)) {
        r.explorerBarCommand = bar.command;
        if (env.postCommand) env.postCommand(bar.command);
        break;
      }
    }
  }

  // A SpeedSeed of 150 gives 1.5.
  r.autoScrollFactor = options.speedSeed == 0 ? 1.0f : static_cast<float>(options.speedSeed) * 0.01f;
  return r;
}

void ApplySavePass(IniDocument& settings, IniDocument& filter, const Options& options,
                   const SectionWriters& writers) {
  if (writers.popups) {
    settings.DeleteSection("Popups");
    filter.DeleteSection("Popups");
    writers.popups(settings, filter);
  }
  WriteNamed(settings, "EnablePop", options);
  WriteNamed(settings, "EnableDupFilter", options);
  WriteNamed(settings, "EnableAutoFilter", options);

  if (writers.contentFilter) {
    filter.DeleteSection("Filter");
    writers.contentFilter(settings, filter);
  }
  WriteNamed(settings, "UseUrlFilter", options);

  // "InAutoFilter" is a step key, so only the last line writes it.
  for (const KeySpec& k : KeyTable())
    if ((k.save & kSavePass) && !IsStepKey(k)) WriteKey(settings, k, options);
  for (const SectionWriter& w : writers.others)
    if (w) w(settings, filter);

  Store<&Options::autoFilterStartMark>(settings, 0);
}

bool SavePass(IniDocument& settings, IniDocument& filter, const Options& options, const SectionWriters& writers) {
  ApplySavePass(settings, filter, options, writers);
  // Both flushes run before the results are combined, so a failed settings write still lets the
  // filter store be written.
  const bool settingsOk = settings.Flush();
  const bool filterOk = filter.Flush();
  return settingsOk && filterOk;
}

}  // namespace tavi::settings
