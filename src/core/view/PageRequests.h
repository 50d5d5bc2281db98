#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tavi::settings {
class IniDocument;
}

namespace tavi::view {

// The status text of a script error while "Silent" is on.
inline constexpr std::string_view kScriptErrorStatus = "Script Error!";

// What happens to a script's message box (alert, confirm, prompt).
struct ScriptDialogDecision {
  bool show = true;            // false: suppressed, the script gets the "cancel" answer at once
  bool showCtrlHint = false;   // hint 790 goes to the status bar
};

// The rule for a page's message boxes, shared by all windows. A box is shown
// unless Ctrl is held and the request comes from the same page as the last
// one; that keeps the first box of a page always visible, and a page raising
// boxes in a loop is stopped by holding Ctrl. The user may also stop a page's
// boxes altogether until that page is left ("stop this page's dialogs").
class ScriptDialogGate {
 public:
  // `page` identifies the document that asks (a window and its page
  // generation, given by the caller).
  ScriptDialogDecision Decide(uint64_t page, bool ctrlHeld);
  // The user chose to stop this page's dialogs.
  void StopDialogs(uint64_t page) { stopped_.insert(page); }
  bool Stopped(uint64_t page) const { return stopped_.count(page) != 0; }
  // The page is gone (left or its window closed): its stop is forgotten.
  void Forget(uint64_t page);

 private:
  std::optional<uint64_t> last_;
  std::set<uint64_t> stopped_;
};

// What a script error does: with "Silent" on the status bar shows
// kScriptErrorStatus and nothing else happens; off, the engine's own handling
// goes on. Returns the status text, or nothing when the error is not ours.
std::optional<std::string> ScriptErrorStatusText(int silentSetting);

// Things a page may ask to use.
enum class SitePermission {
  Camera,
  Microphone,
  CameraAndMicrophone,
  Location,
  Notifications,
  ScreenSharing,
  ScreenAndAudioSharing,
  Clipboard,
  FullScreen,
  MouseLock,
};

// The key word a permission is stored under ("camera", "location", ...).
std::string_view PermissionKeyword(SitePermission permission);
// Message number of the words naming what the page asks ("use your camera").
int PermissionMessage(SitePermission permission);

// The site a permission belongs to: "scheme://host[:port]" in lower case, the
// port only when it is not the scheme's default. Nothing for addresses that
// have no site to remember (no host, "file:", "about:", "data:", opaque
// origins, or text with control characters or spaces).
std::optional<std::string> PermissionSite(std::string_view address);

// The answers the user asked to remember, per site, kept in their own section
// of the settings file ("SitePermissions": "<site> <keyword>=1" allowed, =0
// denied). A request with no remembered answer is asked; one nobody answers
// is denied.
class SitePermissions {
 public:
  static constexpr std::string_view kSection = "SitePermissions";

  explicit SitePermissions(settings::IniDocument& store) : store_(store) {}

  // The remembered answer for `site` (true allowed, false denied).
  std::optional<bool> Remembered(std::string_view site, SitePermission permission) const;
  // Remembers an answer; false (and nothing stored) for a site PermissionSite
  // would not give.
  bool Remember(std::string_view site, SitePermission permission, bool allowed);
  // Forgets every remembered answer; returns how many there were.
  std::size_t ClearAll();

 private:
  settings::IniDocument& store_;
};

// One request of a page as the permission bar handles it.
enum class PermissionAnswer { Allow, Deny, Ask };

// The answer to give at once (remembered), or Ask. Addresses without a site
// are asked every time.
PermissionAnswer AnswerFromMemory(const SitePermissions& memory, std::string_view pageAddress,
                                  SitePermission permission);

}  // namespace tavi::view
