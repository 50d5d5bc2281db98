#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include "settings/Options.h"

namespace tavi::platform {
class Registry;
}
// What a browser window may load and run (its download-control flags), and
// the browse modes: presets of the window-opening rules.

namespace tavi::view {

// A window's download-control flags.
namespace dlctl {
inline constexpr uint32_t kImages = 0x10;
inline constexpr uint32_t kVideos = 0x20;
inline constexpr uint32_t kSounds = 0x40;
inline constexpr uint32_t kNoScripts = 0x80;
inline constexpr uint32_t kNoJava = 0x100;
inline constexpr uint32_t kNoActiveX = 0x200;
}  // namespace dlctl

// Values of the browser's own defaults (under settings::kBrowserMainKey).
inline constexpr const char* kDisplayImagesValue = "Display Inline Images";
inline constexpr const char* kDisplayVideosValue = "Display Inline Videos";
inline constexpr const char* kBackgroundSoundsValue = "Play_Background_Sounds";
inline constexpr const char* kAnimationsValue = "Play_Animations";

// The flags of a new window: images, videos and sounds when their registry
// values are exactly "yes", then no Java / ActiveX / scripts by "NoJava",
// "NoActivex" and "NoScript".
uint32_t InitialDownloadControl(const platform::Registry& registry, const settings::Options& options);
// Writes "yes" for each of the four values that the registry does not hold
// yet (the browser's own defaults: a fresh registry loads images, videos,
// sounds and animations).
void SeedBrowserDefaults(platform::Registry& registry);

// One command of the download-control menu.
struct DownloadControlCommand {
  int id;
  uint32_t bit;
  bool checkedWhenSet;  // false: the item is checked while the bit is clear
  bool reloads;         // the page is loaded again after the change
};
// The command with this id; nothing for other ids.
std::optional<DownloadControlCommand> FindDownloadControlCommand(int id);
// Whether the command's item shows its check mark for `flags`.
bool DownloadControlChecked(const DownloadControlCommand& command, uint32_t flags);

// The four window-opening values a browse mode sets.
struct BrowseModeValues {
  bool activateNew = false;
  bool addressInNewWindow = false;
  bool linksInNewWindow = false;
  settings::AfterClose afterClose = settings::AfterClose::Default;
  bool operator==(const BrowseModeValues&) const = default;
};
// The values of the mode of command `id` ("User Default", "News",
// "Standard"); nothing for other ids.
std::optional<BrowseModeValues> BrowseModePreset(int id, const settings::Options& options);
// The current values of the window-opening rules.
BrowseModeValues CurrentBrowseValues(const settings::Options& options);
void ApplyBrowseMode(const BrowseModeValues& values, settings::Options& options);

}  // namespace tavi::view
