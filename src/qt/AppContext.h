#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "commands/MenuModel.h"
#include <string>

#include "app/AppPaths.h"
#include "settings/Passes.h"

namespace tavi::settings {
class IniDocument;
class SettingsSaver;
struct Options;
}  // namespace tavi::settings
namespace tavi::chrome {
class LanguagePack;
}
namespace tavi::commands {
class CommandRouter;
}
namespace tavi::filter {
class FilterLists;
}
namespace tavi::platform {
class Registry;
class Poster;
class Timers;
class Clock;
}  // namespace tavi::platform
class QWebEngineProfile;

namespace tavi::qt {

class QtFrameUi;

// What lasts the whole run, owned by the application and lent to the main
// window and its parts.
struct AppContext {
  app::AppPaths paths;
  settings::IniDocument& settings;
  settings::IniDocument& filter;
  settings::Options& options;
  settings::SettingsSaver& saver;
  chrome::LanguagePack& language;
  platform::Registry& registry;
  platform::Poster& poster;
  platform::Timers& timers;
  platform::Clock& clock;
  QtFrameUi& frameUi;
  QWebEngineProfile* profile;
  std::string welcomeAddress;
  commands::CommandRouter& router;
  // Sets the settings-changed flag: the settings are saved at the next idle time.
  std::function<void()> settingsChanged;
  // The save pass's writers of the list sections that have been read.
  std::function<settings::SectionWriters()> sectionWriters;
  // The popup list's test (empty until the lists are read).
  std::function<bool(const std::string&)> popupListMatch;
  // The popup and content filter lists.
  filter::FilterLists& filters;
  // Installs (true) or removes (false) the content filter's request hook.
  std::function<void(bool)> switchContentFilter;
  // Tells the user (once per file) that a file could not be written.
  std::function<void(const std::string& path)> reportWriteFailure = {};
  // The off-the-record profile of private windows, made when first asked
  // for (one per run); null when it cannot be had.
  std::function<QWebEngineProfile*()> privateProfile = {};
  // The last private window has gone: what the private profile holds is dropped.
  std::function<void()> privateWindowsClosed = {};
  // Drop-downs of toolbar buttons the program fills (see MainFrame::DropdownItems).
  std::function<std::optional<std::vector<commands::MenuItem>>(int)> dropdownItems = {};
};

}  // namespace tavi::qt
