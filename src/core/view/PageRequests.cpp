/*
 * Decides what page scripts and permission requests may do. ScriptDialogGate rules on message
 * boxes per page, across windows. PermissionSite reduces an address to the site a permission is
 * kept for. SitePermissions stores yes/no answers under "<site> <keyword>" keys in the settings
 * file, which AnswerFromMemory reads to allow, deny or ask.
 */
#include "view/PageRequests.h"

#include <algorithm>
#include <vector>

#include "base/Text.h"
#include "settings/IniDocument.h"

namespace tavi::view {

ScriptDialogDecision ScriptDialogGate::Decide(uint64_t page, bool ctrlHeld) {
  ScriptDialogDecision d;
  // A stopped page's box is never shown, but its request still becomes the last one.
  if (stopped_.count(page)) {
    d.show = false;
  } else if (!ctrlHeld || !last_ || *last_ != page) {
    d.show = true;
    d.showCtrlHint = true;
  } else {
    d.show = false;
  }
  last_ = page;
  return d;
}

void ScriptDialogGate::Forget(uint64_t page) {
  stopped_.erase(page);
  // Clearing the last page means the next box from that id is shown even with Ctrl held.
  if (last_ && *last_ == page) last_.reset();
}

std::optional<std::string> ScriptErrorStatusText(int silentSetting) {
  // Any non-zero setting counts as on.
  if (silentSetting == 0) return std::nullopt;
  return std::string(kScriptErrorStatus);
}

std::string_view PermissionKeyword(SitePermission permission) {
  switch (permission) {
    case SitePermission::Camera: return "camera";
    case SitePermission::Microphone: return "microphone";
    case SitePermission::CameraAndMicrophone: return "camera+microphone";
    case SitePermission::Location: return "location";
    case SitePermission::Notifications: return "notifications";
    case SitePermission::ScreenSharing: return "screen";
    case SitePermission::ScreenAndAudioSharing: return "screen+audio";
    case SitePermission::Clipboard: return "clipboard";
    case SitePermission::FullScreen: return "fullscreen";
    case SitePermission::MouseLock: return "mouselock";
  }
  // Reached only for values outside the enumerators; the 0 below likewise.
  return "unknown";
}

int PermissionMessage(SitePermission permission) {
  switch (permission) {
    case SitePermission::Camera: return 2101;
    case SitePermission::Microphone: return 2102;
    case SitePermission::CameraAndMicrophone: return 2103;
    case SitePermission::Location: return 2104;
    case SitePermission::Notifications: return 2105;
    case SitePermission::ScreenSharing: return 2106;
    case SitePermission::ScreenAndAudioSharing: return 2107;
    case SitePermission::Clipboard: return 2108;
    case SitePermission::FullScreen: return 2109;
    case SitePermission::MouseLock: return 2115;
  }
  return 0;
}

std::optional<std::string> PermissionSite(std::string_view address) {
  // Only the first "://" splits scheme from rest, and the scheme must be http or https in any
  // letter case.
  const size_t colon = address.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string scheme = base::LowerAscii(address.substr(0, colon));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view rest = address.substr(colon + 3);
  // The authority ends at the first '/', '?' or '#'; min also covers the case where none is found.
  rest = rest.substr(0, std::min(rest.size(), rest.find_first_of("/?#")));
  // User info up to the last '@' is dropped.
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (rest.empty()) return std::nullopt;
  for (char c : rest) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '=' || c == ';' || c == '\\') return std::nullopt;
  }
  std::string host(rest);
  std::string port;
  const size_t close = host.rfind(']');
  const size_t portColon = host.rfind(':');
  // A colon counts as a port only after the last ']', so the colons of a bracketed IPv6 address
  // stay in the host.
  if (portColon != std::string::npos && (close == std::string::npos || portColon > close)) {
    port = host.substr(portColon + 1);
    host.resize(portColon);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    // Leading zeros go but one digit stays: "0080" becomes "80" and "000" becomes "0". At most
    // five digits keep stoi in range.
    port.erase(0, std::min(port.find_first_not_of('0'), port.size() - 1));
    if (std::stoi(port) > 65535) return std::nullopt;
    if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443")) port.clear();
  }
  if (host.empty() || host == "[]") return std::nullopt;
  std::string site = scheme + "://" + base::LowerAscii(host);
  if (!port.empty()) site += ":" + port;
  return site;
}

namespace {
std::string KeyOf(std::string_view site, SitePermission permission) {
  return std::string(site) + " " + std::string(PermissionKeyword(permission));
}
}  // namespace

std::optional<bool> SitePermissions::Remembered(std::string_view site, SitePermission permission) const {
  const std::string key = KeyOf(site, permission);
  if (!store_.HasKey(kSection, key)) return std::nullopt;
  // Surrounding white space is ignored, and any value other than 0 or 1 counts as no answer.
  const std::string value(base::TrimWhite(store_.GetString(kSection, key)));
  if (value == "1") return true;
  if (value == "0") return false;
  return std::nullopt;  // damaged: asked again
}

bool SitePermissions::Remember(std::string_view site, SitePermission permission, bool allowed) {
  const std::optional<std::string> normal = PermissionSite(site);
  // Only a site already in PermissionSite's form is stored, so the key matches what
  // AnswerFromMemory looks up.
  if (!normal || *normal != site) return false;
  store_.PutString(kSection, KeyOf(site, permission), allowed ? "1" : "0");
  return true;
}

std::size_t SitePermissions::ClearAll() {
  const settings::IniSection* section = store_.FindSection(kSection);
  if (!section) return 0;
  std::size_t n = 0;
  // Entries marked verbatim are not counted as answers.
  for (const auto& entry : section->entries) n += entry.verbatim ? 0 : 1;
  store_.DeleteSection(kSection);
  return n;
}

PermissionAnswer AnswerFromMemory(const SitePermissions& memory, std::string_view pageAddress,
                                  SitePermission permission) {
  // The page address is reduced to its site first; without a site the user is always asked.
  const std::optional<std::string> site = PermissionSite(pageAddress);
  if (!site) return PermissionAnswer::Ask;
  const std::optional<bool> remembered = memory.Remembered(*site, permission);
  if (!remembered) return PermissionAnswer::Ask;
  return *remembered ? PermissionAnswer::Allow : PermissionAnswer::Deny;
}

}  // namespace tavi::view
