/*
 * Pure decisions for the tool windows: whether stored numbers give a placement, and what the
 * collector command should do; nothing is kept.
 */
#include "output/ToolWindows.h"

namespace tavi::output {

std::optional<WindowPlacement> StoredPlacement(int top, int left, int width, int height) {
  if (width == 0 || top < 1 || top > 999) return std::nullopt;
  return WindowPlacement{left, top, width, height};
}

CollectorToggle ToggleCollector(bool exists, bool visible) {
  if (!exists) return CollectorToggle::Create;
  return visible ? CollectorToggle::Close : CollectorToggle::Show;
}

}  // namespace tavi::output
