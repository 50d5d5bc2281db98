/*
 * Builds and queries a browser window's download-control flags and the browse-mode presets. A new
 * window's flags come from three registry values under the browser's main key plus three options.
 * SeedBrowserDefaults fills absent registry values with "yes", so a fresh registry allows loading.
 * The menu table pairs each command id with one flag bit, says whether the check mark means the
 * bit is set or clear, and says whether the page reloads. Browse modes are read from the options
 * or from fixed presets and written back as the four window-opening options.
 */
#include "view/DownloadControl.h"

#include <array>

#include "commands/CommandId.h"
#include "platform/Registry.h"
#include "settings/Options.h"
#include "settings/Passes.h"

namespace tavi::view {
namespace {

using commands::CommandId;

// Fields are command id, flag bit, checked when set, reloads. The three Allow entries use the No
// bits with checkedWhenSet false, so they show checked while the bit is clear.
constexpr std::array kCommands{
    DownloadControlCommand{commands::ToInt(CommandId::LoadImages), dlctl::kImages, true, true},
    DownloadControlCommand{commands::ToInt(CommandId::LoadVideos), dlctl::kVideos, true, false},
    DownloadControlCommand{commands::ToInt(CommandId::LoadSounds), dlctl::kSounds, true, true},
    DownloadControlCommand{commands::ToInt(CommandId::AllowScripts), dlctl::kNoScripts, false, true},
    DownloadControlCommand{commands::ToInt(CommandId::AllowJava), dlctl::kNoJava, false, false},
    DownloadControlCommand{commands::ToInt(CommandId::AllowActiveX), dlctl::kNoActiveX, false, false},
};

bool RegistryYes(const platform::Registry& registry, const char* name) {
  // Exactly "yes": other spellings and unreadable values count as no.
  const std::optional<std::string> value = registry.GetString(settings::kBrowserMainKey, name);
  return value && *value == "yes";
}

}  // namespace

uint32_t InitialDownloadControl(const platform::Registry& registry, const settings::Options& options) {
  uint32_t flags = 0;
  if (RegistryYes(registry, kDisplayImagesValue)) flags |= dlctl::kImages;
  if (RegistryYes(registry, kDisplayVideosValue)) flags |= dlctl::kVideos;
  if (RegistryYes(registry, kBackgroundSoundsValue)) flags |= dlctl::kSounds;
  // These three option bits forbid content, unlike the three registry bits above, which allow it.
  // For example, images "yes" plus noScripts gives 0x10 | 0x80 = 0x90.
  if (options.noJava) flags |= dlctl::kNoJava;
  if (options.noPlugins) flags |= dlctl::kNoActiveX;
  if (options.noScripts) flags |= dlctl::kNoScripts;
  return flags;
}

void SeedBrowserDefaults(platform::Registry& registry) {
  // Animations are seeded here but not read by InitialDownloadControl. A value already present,
  // whatever it holds, is left alone.
  for (const char* name : {kDisplayImagesValue, kDisplayVideosValue, kBackgroundSoundsValue, kAnimationsValue})
    if (!registry.GetString(settings::kBrowserMainKey, name)) registry.SetString(settings::kBrowserMainKey, name, "yes");
}

// Linear search over the six-entry table; the first match wins.
std::optional<DownloadControlCommand> FindDownloadControlCommand(int id) {
  for (const DownloadControlCommand& c : kCommands)
    if (c.id == id) return c;
  return std::nullopt;
}

bool DownloadControlChecked(const DownloadControlCommand& command, uint32_t flags) {
  // Compares bit presence with checkedWhenSet. For AllowJava (0x100, false) with flags 0, the bit
  // is absent, false == false, so the item is checked.
  return ((flags & command.bit) != 0) == command.checkedWhenSet;
}

std::optional<BrowseModeValues> BrowseModePreset(int id, const settings::Options& o) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::BrowseModeUserDefault:
      return BrowseModeValues{o.userModeActivateNew, o.userModeAddressInNewWindow, o.userModeLinksInNewWindow,
                              o.userModeAfterClose};
    // Standard activates new windows and keeps typed addresses and links in the same window. News
    // reverses all three. Both move to the next window after a close.
    case CommandId::BrowseModeStandard: return BrowseModeValues{true, false, false, settings::AfterClose::NextWindow};
    case CommandId::BrowseModeNews: return BrowseModeValues{false, true, true, settings::AfterClose::NextWindow};
    default: return std::nullopt;
  }
}

BrowseModeValues CurrentBrowseValues(const settings::Options& o) {
  return {o.activateNewWindows, o.addressInNewWindow, o.linksInNewWindow, o.afterClose};
}

// Writes exactly the four fields CurrentBrowseValues reads, so applying CurrentBrowseValues(o) to
// o leaves it unchanged.
void ApplyBrowseMode(const BrowseModeValues& v, settings::Options& o) {
  o.activateNewWindows = v.activateNew;
  o.addressInNewWindow = v.addressInNewWindow;
  o.linksInNewWindow = v.linksInNewWindow;
  o.afterClose = v.afterClose;
}

}  // namespace tavi::view
