#include "filter/PopupFilter.h"

#include "base/Ticks.h"

#include "platform/BrowserControl.h"
#include "platform/Clock.h"
#include "settings/IniDocument.h"
#include "settings/KeyTable.h"

namespace tavi::filter {
namespace {


// A request this soon after a left press is the user's.
constexpr double kLeftClickSeconds = 0.7;
// Up to this long after a left press the element pressed may still vouch for it.
constexpr double kLeftClickLookSeconds = 4.0;
// A request this soon after a right press (a context-menu command) is the user's.
constexpr double kRightClickSeconds = 5.0;

constexpr int kIdle = kSettledProgress;

}  // namespace

std::optional<double> SecondsBetween(uint32_t stamp, uint32_t now, uint64_t frequency) {
  return base::ElapsedSeconds(stamp, now, static_cast<uint32_t>(frequency));
}

AutoFilterDecision DecideAutoFilter(const AutoFilterInput& in) {
  AutoFilterDecision out{false, in.progress};
  if (!in.sinceLeftClick || !in.sinceRightClick) {
    out.allow = true;
    return out;
  }
  const double left = *in.sinceLeftClick;
  const double right = *in.sinceRightClick;

  // The element under the press counts only for a page that is loading and a
  // press neither very recent nor long gone; a settled page whose control is
  // busy is loading again.
  std::string_view tag;
  if ((left > kLeftClickSeconds && left < kLeftClickLookSeconds && in.leftClickPending) || out.progress == kIdle) {
    if (out.progress < 0) {
      if (in.busy) out.progress = 0;
    } else {
      tag = in.clickTag;
    }
  }

  if (in.leftClickPending) {
    if (left >= 0 && left <= kLeftClickSeconds) out.allow = true;
    if (tag == "A") out.allow = true;
    if (out.progress == kIdle) out.allow = true;
  }
  if (right >= 0 && right <= kRightClickSeconds && in.rightClickPending) out.allow = true;
  if (out.progress == kIdle) out.allow = true;
  return out;
}

PopupFilter::PopupFilter(const platform::Clock& clock, settings::IniDocument& settings)
    : clock_(clock), settings_(settings) {}

void PopupFilter::SetMarker(int value) { settings::Store<&settings::Options::autoFilterStartMark>(settings_, value); }

bool PopupFilter::Allow(PopupOpener& opener, const platform::BrowserControl& control) {
  if (!opener.autoPopupFilter) return true;
  if (opener.closing) return false;

  SetMarker(1);
  const uint32_t now = clock_.CounterLow32();
  const uint64_t frequency = clock_.CounterFrequency();
  AutoFilterInput in;
  in.leftClickPending = opener.leftClickPending;
  in.rightClickPending = opener.rightClickPending;
  in.sinceLeftClick = SecondsBetween(opener.leftClickTime, now, frequency);
  in.sinceRightClick = SecondsBetween(opener.rightClickTime, now, frequency);
  in.progress = opener.progress;
  in.busy = in.sinceLeftClick && control.Busy();
  in.clickTag = opener.clickElementTag;
  const AutoFilterDecision decision = DecideAutoFilter(in);
  SetMarker(0);

  opener.progress = decision.progress;
  if (!decision.allow) opener.leftClickPending = false;
  return decision.allow;
}

}  // namespace tavi::filter
