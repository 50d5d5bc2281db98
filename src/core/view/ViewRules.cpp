/*
 * Implements the browser view's decisions as free functions that read only their arguments and
 * return a value, so BrowserView applies them and each can be called on its own. Three local
 * string helpers (prefix test, substring test, replace-all) serve the address and status-text
 * rules. Timing reads the counter's low 32 bits through base::ElapsedSeconds. The other rules turn
 * control events into progress and tab image numbers, judge link targets, status text and secure
 * protocols, rewrite typed addresses for search or a web proxy, and pick keys, download targets
 * and the control's bounds.
 */
#include "view/ViewRules.h"

#include "base/Ticks.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace tavi::view {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// An empty `from` returns the text unchanged, since find would match at every position and never
// advance. Moving `pos` past the inserted `to` keeps a replacement that itself contains `from`
// from being matched again: replacing "+" with "%2B" in "a+b" gives "a%2Bb" in one pass.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

}  // namespace

std::optional<double> ElapsedSeconds32(uint32_t stamp, uint32_t now, uint64_t frequency) {
  // The frequency is taken on 32 bits as well, as the stamps are.
  return base::ElapsedSeconds(stamp, now, static_cast<uint32_t>(frequency));
}

LinkTiming FollowedLinkTiming(const LinkTimingInput& in) {
  if (!(in.linkInNewWindow || in.locked) || in.leftClickTime == 0 || in.hasPostData) {
    return LinkTiming::NotApplicable;
  }
  const auto t = ElapsedSeconds32(in.leftClickTime, in.now, in.frequency);
  if (!t) return LinkTiming::NotApplicable;
  // A zero or negative reading also counts as stale: a stamp equal to `now` gives 0.0 and so
  // Stale, while 0.3 s gives Recent.
  if (*t >= 0.6 || *t <= 0.0) return LinkTiming::Stale;
  return LinkTiming::Recent;
}

bool LinkMayOpenElsewhere(std::string_view url, std::string_view currentUrl) {
  if (Contains(url, "mailto:") || Contains(url, "javascript:")) return false;
  const std::size_t hash = url.find('#');
  if (hash == std::string_view::npos) return true;
  // A fragment counts only when the address before it is the current page's.
  const bool samePage = currentUrl.size() >= hash && currentUrl.compare(0, hash, url.substr(0, hash)) == 0;
  return !samePage;
}

// Scales to percent by dividing by a hundredth of the maximum: 450 of 1000 gives 450 / 10 = 45,
// capped at kLoadingEnd. A maximum below 100 would make that divisor 0, so it gives
// kFinishedUnseen, as do a negative progress and a maximum below 1.
int ProgressFromEvent(int progress, int progressMax) {
  if (progressMax < 1 || progress < 0 || progressMax / 100 < 1) return ProgressState::kFinishedUnseen;
  return std::min(progress / (progressMax / 100), ProgressState::kLoadingEnd);
}

int LoadingIcon(int progress) {
  if (progress < 0) return TabImage::kNone;
  return std::min(progress / 25, TabImage::kLoadingLast);
}

int FinishedIcon(bool active, bool locked, bool isProtected) {
  if (!active) return TabImage::kFinishedInBackground;
  if (locked) return TabImage::kLocked;
  if (isProtected) return TabImage::kProtected;
  return TabImage::kNone;
}

// A product below 1 means one value is 0 or the two have opposite signs, as from -1 to 40 giving
// -40; widening to int64_t keeps large values from overflowing. The image must also really change,
// and only flat-button tabs are re-laid out.
bool ProgressNeedsRelayout(int oldProgress, int newProgress, int oldIcon, int newIcon, bool fbTab) {
  const int64_t progressProduct = static_cast<int64_t>(oldProgress) * newProgress;
  const int64_t iconProduct = static_cast<int64_t>(oldIcon) * newIcon;
  return progressProduct < 1 && iconProduct < 1 && oldIcon != newIcon && fbTab;
}

bool ShowStatusText(std::string_view text, bool disScrollText) {
  if (!disScrollText || text.empty()) return true;
  // The control's own messages (shortcut targets, "Done", addresses, progress
  // words) stay; anything else is page text such as a scrolling marquee.
  if (StartsWith(text, "Shortcut") || Contains(text, "的快捷方式") || Contains(text, "地址已")) return true;
  if (text == "Done") return true;
  std::size_t marker = std::string_view::npos;
  if (StartsWith(text, "about:")) {
    marker = 0;
  } else if ((marker = text.find("://")) == std::string_view::npos &&
             (marker = text.find("mailto:")) == std::string_view::npos) {
    marker = text.find("javascript:");
  }
  if (marker != std::string_view::npos && marker <= 10) return true;
  for (std::string_view word : {"正在", "完成", "完毕", "Wait", "Start", "Open", "Connect", "Find", "download", "Web"}) {
    if (StartsWith(text, word)) return true;
  }
  if (Contains(text, "项剩余") || Contains(text, "remain")) return true;
  return false;
}

bool IsSecureProtocol(std::string_view protocol) {
  if (protocol == "HyperText Transfer Protocol with Privacy") return true;
  for (std::string_view word : {"私人验证", "保密"}) {
    const std::size_t at = protocol.find(word);
    if (at != std::string_view::npos && at > 0) return true;
  }
  return false;
}

std::string TabTextForTitle(const std::string& title, const std::string& blankText) {
  return title == "about:blank" ? blankText : title;
}

bool ShouldCloseRefusedWindow(std::string_view location, std::string_view filteredUrl,
                              bool mainWindowVisible, bool frameVisible) {
  if (mainWindowVisible && !frameVisible) return true;
  const std::string cancelPage = "navcancl.htm#" + std::string(filteredUrl);
  if (location.size() >= cancelPage.size() &&
      location.compare(location.size() - cancelPage.size(), cancelPage.size(), cancelPage) == 0) {
    return true;
  }
  return location == "about:NavigationCanceled" || location == filteredUrl;
}

std::string TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::optional<std::string> ApplyDefaultSearch(const std::string& text, bool enabled,
                                              const std::string& searchTemplate) {
  if (!enabled || searchTemplate.empty()) return std::nullopt;
  const std::string_view firstWord = std::string_view(text).substr(0, text.find(' '));
  if (Contains(firstWord, ":") || Contains(firstWord, ".")) return std::nullopt;
  // The "+" escape runs after the substitution, so pluses from the template are escaped as well:
  // text "a+b" with template "q=%s" becomes "q=a+b" and then "q=a%2Bb".
  return ReplaceAll(ReplaceAll(searchTemplate, "%s", text), "+", "%2B");
}

std::optional<std::string> RewriteForWebProxy(const std::string& address,
                                              const std::string& proxyTemplate) {
  const std::string_view head = std::string_view(address).substr(0, 4);
  if (head != "http" && head != "www.") return std::nullopt;
  if (Contains(address, proxyTemplate)) return std::nullopt;
  std::string original = address;
  if (StartsWith(address, "www.")) original = "http://" + address;
  if (proxyTemplate.find("%s", 1) != std::string::npos) {
    const std::string escaped = ReplaceAll(ReplaceAll(original, ":", "%3A"), "/", "%2F");
    return ReplaceAll(proxyTemplate, "%s", escaped);
  }
  if (proxyTemplate.find("%S", 1) != std::string::npos) return ReplaceAll(proxyTemplate, "%S", original);
  return proxyTemplate + original;
}

bool IsDownloadToolExtension(std::string_view address, std::string_view fileExtList) {
  const std::size_t dot = address.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string ext(address.substr(dot));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (Contains(ext, "/") || ext == ".HTM" || ext == ".HTML" || ext == ".ASP") return false;
  if (ext.size() > fileExtList.size()) return false;
  // The list is scanned as plain text at every position, '?' matching any one character; as the
  // extension is upper-cased, list letters match only in upper case. Example: ".ZIP" matches at
  // position 5 of ".EXE;.ZIP".
  for (std::size_t start = 0; start + ext.size() <= fileExtList.size(); ++start) {
    bool match = true;
    for (std::size_t i = 0; i < ext.size() && match; ++i) {
      const char listChar = fileExtList[start + i];
      match = listChar == '?' || listChar == ext[i];
    }
    if (match) return true;
  }
  return false;
}

bool DownloadToolMayTake(std::string_view address) {
  if (!Contains(address, "?")) return true;
  const std::size_t jsp = address.find(".jsp?");
  return jsp != std::string_view::npos && jsp > 0;
}

KeyRouting RouteKey(const KeyEvent& event) {
  KeyRouting r;
  const Key k = event.key;
  r.offerToControl = (k != Key::Backspace && event.aimedAtControl) || k == Key::Tab;
  r.alsoToFrameWhenControlTakes =
      (event.ctrl && (k == Key::Tab || k == Key::Left || k == Key::Right || k == Key::O)) || k == Key::F6;
  r.countsAsClick = k == Key::Enter;
  const bool functionKey = k >= Key::F1 && k <= Key::F12;
  const bool ctrlAllowed = !event.ctrl || k == Key::Control || k == Key::C || k == Key::X ||
                           k == Key::V || k == Key::Z || k == Key::Insert;
  r.dialogTranslation = k != Key::Escape && !functionKey && k != Key::Enter && ctrlAllowed;
  return r;
}

// The control overhangs the client area by 2 pixels on every side: 800 x 600 gives {-2, -2, 804,
// 604}.
ControlRect ControlBoundsFor(int width, int height) { return {-2, -2, width + 4, height + 4}; }

}  // namespace tavi::view
