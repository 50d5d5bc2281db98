/*
 * Pure helpers behind the tab bar: UTF-8 aware cutting and eliding of tab titles, the "AutoTab"
 * width, item geometry, the mapping from a mouse event and the click settings to a command or the
 * tab menu, and the paint style and border rules. CharLength is the shared step for the three text
 * functions, so they all agree on where a character ends. None of the functions keeps state; each
 * result depends only on its arguments.
 */
#include "windows/TabBarRules.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "commands/CommandId.h"
#include "settings/Options.h"

namespace tavi::windows {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length in bytes of the character starting at `text[i]`: the lead
// byte's length when the following bytes are its continuation bytes, else 1.
size_t CharLength(std::string_view text, size_t i) {
  // Lead bytes 0xC2..0xDF, 0xE0..0xEF and 0xF0..0xF4 start 2-, 3- and 4-byte sequences; any other
  // byte, including a stray continuation byte, counts alone.
  const auto c = static_cast<unsigned char>(text[i]);
  size_t n = 1;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  // A sequence cut off by the end of the text, or one with a byte that is not a continuation,
  // falls back to 1, so a malformed lead byte never swallows its neighbours. For example, "é" (C3
  // A9) gives 2, while a lone C3 at the end gives 1.
  if (i + n > text.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return 1;
  return n;
}

// The largest character boundary at or before `limit` (limit < size).
size_t BoundaryAtOrBefore(std::string_view text, size_t limit) {
  size_t i = 0;
  // Steps whole characters until the next one would cross `limit`. For example, on "aéb" with
  // limit 2: 'a' brings i to 1; "é" would end at 3 > 2, so the result is 1.
  while (i < text.size()) {
    const size_t n = CharLength(text, i);
    if (i + n > limit) break;
    i += n;
  }
  return i;
}

}  // namespace

std::string CutTabTitle(std::string_view title, int maxBytes) {
  if (maxBytes <= 0) return {};
  const auto limit = static_cast<size_t>(maxBytes);
  // The whole title already fits, so no boundary search is needed. Otherwise "aéb" with maxBytes 2
  // gives "a".
  if (title.size() <= limit) return std::string(title);
  return std::string(title.substr(0, BoundaryAtOrBefore(title, limit)));
}

std::string CutToCharacters(std::string_view text, int maxChars) {
  size_t i = 0;
  // A zero or negative `maxChars` never enters the loop and yields an empty string.
  for (int count = 0; count < maxChars && i < text.size(); ++count) i += CharLength(text, i);
  return std::string(text.substr(0, i));
}

std::string ElideTabText(std::string_view text, int width, const std::function<int(std::string_view)>& measure) {
  if (measure(text) <= width) return std::string(text);
  // Character boundaries, so the cut can walk back one character at a time.
  std::vector<size_t> ends;
  // ends[k] is the byte offset just after character k, so a prefix ending at any ends[k] never
  // splits a character.
  for (size_t i = 0; i < text.size();) {
    i += CharLength(text, i);
    ends.push_back(i);
  }
  // Longest prefix that fits with "..." after it (binary search: widths grow
  // with the prefix).
  size_t lo = 0, hi = ends.size();  // candidates: ends[0..hi)
  // If not even the first character fits beside "...", `best` is never replaced.
  std::string best = "...";
  // The search relies on measure growing with the prefix length; when a candidate fits, only
  // longer prefixes remain to try.
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    std::string candidate = std::string(text.substr(0, ends[mid])) + "...";
    if (measure(candidate) <= width) {
      best = std::move(candidate);
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return best;
}

int AutoTabWidth(int barWidth, int tabCount, bool flatButtons, int maxTabWidth, int minTabWidth) {
  int width = maxTabWidth;
  // With 5 tabs in a 505-pixel bar the width is (505 - 5) / 5 = 100, or 505 / 5 - 11 = 90 with
  // flat buttons.
  if (tabCount > 0) width = flatButtons ? barWidth / tabCount - 11 : (barWidth - 5) / tabCount;
  if (width > maxTabWidth) width = maxTabWidth;
  // The minimum is applied last, so it wins when the minimum is larger than the maximum.
  if (width < minTabWidth) width = minTabWidth;
  return width;
}

TabRect QuickCloseArea(const TabRect& tab) {
  // For a tab with right 100 and top 0 this gives {80, 2, 96, 18}.
  return TabRect{tab.right - 20, tab.top + 2, tab.right - 4, tab.top + 18};
}

int TabBarHeight(std::span<const TabRect> items) {
  if (items.empty()) return 0;
  int top = items.front().top, bottom = items.front().bottom;
  for (const TabRect& r : items) {
    top = std::min(top, r.top);
    bottom = std::max(bottom, r.bottom);
  }
  const int distance = bottom - top;
  // Two rows spanning 0..20 and 20..40 give 41; a single row 0..20 gives 21.
  return distance == 0 ? items.front().bottom : distance + 1;
}

TabPadding TabItemPadding(bool flatButtons) { return flatButtons ? TabPadding{3, 2} : TabPadding{6, 4}; }

TabItemLayout LayoutTabItem(const TabRect& item, bool hasIcon, int iconSize) {
  TabItemLayout out;
  TabRect text = item;
  if (hasIcon) {
    // Centres the icon; a 20-pixel item with a 16-pixel icon puts it 2 pixels below the top.
    const int top = item.top + (item.height() - iconSize) / 2;
    out.icon = TabRect{item.left + 2, top, item.left + 2 + iconSize, top + iconSize};
    text.left += 16;
  }
  text.left += 3;
  text.right -= 3;
  // A narrow item would otherwise get a text rectangle of negative width.
  if (text.right < text.left) text.right = text.left;
  out.text = text;
  return out;
}

int TabActionCommand(settings::TabClickAction action) {
  using commands::CommandId;
  using settings::TabClickAction;
  switch (action) {
    case TabClickAction::CloseWindow: return commands::ToInt(CommandId::TabClose);
    case TabClickAction::SaveAs: return commands::ToInt(CommandId::SaveAs);
    case TabClickAction::SaveHtml: return commands::ToInt(CommandId::SaveHtml);
    case TabClickAction::AutoSave: return commands::ToInt(CommandId::AutoSave);
    case TabClickAction::LockWindow: return commands::ToInt(CommandId::TabLock);
    default: return 0;
  }
}

TabClickSettings TabClickSettingsFrom(const settings::Options& options) {
  return TabClickSettings{options.tabDoubleClick, options.tabMiddleClick, options.tabCtrlRightClick,
                          options.tabCloseButton};
}

TabClickDecision DecideTabClick(TabMouse mouse, int hitIndex, bool ctrl, bool overQuickClose,
                                const TabClickSettings& clicks) {
  TabClickDecision d;
  // A click outside every tab decides nothing and keeps tabIndex at -1.
  if (hitIndex < 0) return d;
  d.tabIndex = hitIndex;
  settings::TabClickAction action = settings::TabClickAction::None;
  switch (mouse) {
    case TabMouse::DoubleLeft: action = clicks.doubleClick; break;
    case TabMouse::MiddleDown: action = clicks.middleClick; break;
    case TabMouse::RightUp:
      // The quick-close check comes before the Ctrl check, so Ctrl plus a release over the icon
      // still closes the tab.
      if (clicks.quickClose && overQuickClose) {
        d.kind = TabClickKind::Command;
        d.commandId = commands::ToInt(commands::CommandId::TabClose);
        return d;
      }
      if (!ctrl) {
        d.kind = TabClickKind::TabMenu;
        return d;
      }
      action = clicks.ctrlRightClick;
      break;
  }
  d.commandId = TabActionCommand(action);
  d.kind = d.commandId != 0 ? TabClickKind::Command : TabClickKind::None;
  // A decision with nothing to run carries no tab index, whichever tab was hit.
  if (d.kind == TabClickKind::None) d.tabIndex = -1;
  return d;
}

TabDrawMode InitialTabDrawMode(bool flatButtons) { return flatButtons ? TabDrawMode::None : TabDrawMode::Tab; }

std::optional<TabDrawMode> ParseTabDrawMode(std::string_view text) {
  std::string upper(text);
  // The characters are cast to unsigned char before std::toupper, because passing a negative char
  // to it is undefined.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "NONE") return TabDrawMode::None;
  if (upper == "TAB") return TabDrawMode::Tab;
  if (upper == "ALL") return TabDrawMode::All;
  return std::nullopt;
}

TabFontWeights TabFontWeightsFor(bool boldSelected) {
  TabFontWeights w;
  w.active = boldSelected ? 600 : 400;
  w.inactive = 500;
  // With bold on, control is 600; with it off, control is 500.
  w.control = std::max(w.active, w.inactive);
  return w;
}

TabPaintStyle TabPaintStyleFromOptions(const settings::Options& options, bool flatButtons) {
  TabPaintStyle s;
  s.mode = InitialTabDrawMode(flatButtons);
  // The mask keeps only the low 24 colour bits, dropping the top byte. The borders keep their
  // defaults, which have width 0.
  s.selectedBk = static_cast<std::uint32_t>(options.selectedTabBkColor) & 0xFFFFFFu;
  s.unselectedBk = static_cast<std::uint32_t>(options.unselectedTabBkColor) & 0xFFFFFFu;
  s.selectedText = static_cast<std::uint32_t>(options.selectedTabTextColor) & 0xFFFFFFu;
  s.unselectedText = static_cast<std::uint32_t>(options.unselectedTextBkColor) & 0xFFFFFFu;
  s.mainBk = s.unselectedBk;
  s.boldSelected = options.boldSelectedTitle != 0;
  return s;
}

TabBorderSides InactiveTabBorderSides(int index, int activeIndex) {
  TabBorderSides s;
  s.top = s.bottom = true;
  // With activeIndex 2, tab 3 loses its left border and tab 1 its right border. With -1 (no active
  // tab), every side is drawn.
  s.left = !(activeIndex >= 0 && index == activeIndex + 1);
  s.right = !(activeIndex >= 0 && index + 1 == activeIndex);
  return s;
}

TabRect AllModeItemRect(const TabRect& item, bool active, bool tabsAtTop) {
  TabRect r = item;
  if (active) {
    if (tabsAtTop) r.top -= 2;
    else r.bottom += 2;
  } else {
    const int shift = tabsAtTop ? 1 : -1;
    r.top += shift;
    r.bottom += shift;
  }
  return r;
}

}  // namespace tavi::windows
